#pragma once

#include <windows.h>

#include <d3d9.h>

#include <cstddef>

// Colour formats a back buffer may have, best first. The survey keeps the
// accepted ones in this order, so element 0 of a list is the best usable one.
inline constexpr D3DFORMAT CandidateBackBufferFormats[] = {
    D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
};
inline constexpr size_t CandidateBackBufferFormatCount =
    sizeof CandidateBackBufferFormats / sizeof CandidateBackBufferFormats[0];

// Depth formats, best first.
inline constexpr D3DFORMAT CandidateDepthFormats[] = {
    D3DFMT_D32, D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D15S1, D3DFMT_D16,
};
inline constexpr size_t CandidateDepthFormatCount = sizeof CandidateDepthFormats / sizeof CandidateDepthFormats[0];
