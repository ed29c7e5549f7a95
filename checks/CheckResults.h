#pragma once

#include <windows.h>

#include <d3d9.h>

#include <cstddef>
#include <vector>

#include "framework/ComPtr.h"

// An ordered list of formats, appended to in the order they were found.
class FormatList {
public:
    // Drops every entry and gives the storage back.
    void Clear() { std::vector<D3DFORMAT>().swap(m_formats); }
    void Append(D3DFORMAT format) { m_formats.push_back(format); }
    size_t GetCount() const { return m_formats.size(); }
    bool IsEmpty() const { return m_formats.empty(); }
    // Element `index`, 0 to GetCount() - 1.
    D3DFORMAT operator[](size_t index) const { return m_formats[index]; }

private:
    std::vector<D3DFORMAT> m_formats;
};

// One of the game's display resolutions.
struct GameMode {
    UINT width;
    UINT height;
};

// The game's resolutions, in the order they are tried and reported.
inline constexpr GameMode GameModes[] = {{640, 480}, {800, 600}, {1024, 768}};
inline constexpr size_t GameModeCount = sizeof GameModes / sizeof GameModes[0];

// The answer to the start-up question as the message box returned it: the full
// check when it is IDYES, the simple check for anything else (IDNO, or 0 when
// the box failed or was never asked).
using CheckMode = int;

inline bool IsFullCheck(CheckMode mode)
{
    return mode == IDYES;
}

// The installed DirectX release: 9.0c is major 9, minor 0, letterNumber 3.
struct DirectXVersion {
    UINT major;
    UINT minor;
    UINT letterNumber; // 1-26 for a-z, 0 for none
};

// Unpacks major << 16 | minor << 8 | letterNumber.
inline DirectXVersion UnpackDirectXVersion(DWORD packed)
{
    return {packed >> 16, (packed >> 8) & 0xFFu, packed & 0xFFu};
}

// Everything one check run found. Written during the run only; read unchanged
// afterwards by the result table and the log.
struct CheckResults {
    // Used only while the run lasts; released at its end.
    ComPtr<IDirect3D9> direct3d;
    CheckMode checkMode = 0;

    D3DCAPS9 halCaps{};
    D3DDISPLAYMODE desktopMode{};
    FormatList fullscreenBackBufferFormats;
    FormatList windowedBackBufferFormats;
    UINT adapterModeCount = 0;
    D3DDISPLAYMODE largestMode{};
    FormatList fullscreenDepthFormats;
    FormatList windowedDepthFormats;

    // Indexed like GameModes; written by the full check only.
    bool windowedModeOk[GameModeCount]{};
    bool fullscreenModeOk[GameModeCount]{};

    int vertexShaderMajor = 0;
    int vertexShaderMinor = 0;
    int pixelShaderMajor = 0;
    int pixelShaderMinor = 0;

    DirectXVersion dxVersion{};
    char dxVersionText[256]{};
};
