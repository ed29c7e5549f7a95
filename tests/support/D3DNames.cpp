/*
 * Turns a Direct3D format into short text for call records and failure messages, through one
 * switch with a numeric fallback.
 */
#include "tests/support/D3DNames.h"

std::string FormatName(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_UNKNOWN:
        return "UNKNOWN";
    case D3DFMT_R8G8B8:
        return "R8G8B8";
    case D3DFMT_A8R8G8B8:
        return "A8R8G8B8";
    case D3DFMT_X8R8G8B8:
        return "X8R8G8B8";
    case D3DFMT_R5G6B5:
        return "R5G6B5";
    case D3DFMT_X1R5G5B5:
        return "X1R5G5B5";
    case D3DFMT_A1R5G5B5:
        return "A1R5G5B5";
    case D3DFMT_A4R4G4B4:
        return "A4R4G4B4";
    case D3DFMT_D16_LOCKABLE:
        return "D16_LOCKABLE";
    case D3DFMT_D32:
        return "D32";
    case D3DFMT_D15S1:
        return "D15S1";
    case D3DFMT_D24S8:
        return "D24S8";
    case D3DFMT_D24X8:
        return "D24X8";
    case D3DFMT_D24X4S4:
        return "D24X4S4";
    case D3DFMT_D16:
        return "D16";
    // Formats without a case stay distinguishable by their value: D3DFMT_A8 gives "28".
    default:
        return std::to_string(static_cast<int>(format));
    }
}
