#pragma once

#include <windows.h>

#include "checks/CheckResults.h"

// What the game "Tarnix Trial" needs of the machine. Every report reads these
// and nothing else: the result list's marks, the verdict that follows from
// them and the log's game-mode words.

// A shader model as the adapter reports it: 2.0 is major 2, minor 0.
struct ShaderModel {
    int major;
    int minor;
};

inline constexpr UINT kMinimumDirectXMajor = 9;
inline constexpr ShaderModel kMinimumVertexShader = {2, 0};
inline constexpr ShaderModel kMinimumPixelShader = {2, 0};

// The survey records each number as a byte (0-255), so a plain comparison of
// major, then minor, orders them.
inline bool IsBelow(int major, int minor, ShaderModel minimum)
{
    if (major != minimum.major)
        return major < minimum.major;
    return minor < minimum.minor;
}

inline bool DirectXTooOld(const CheckResults& results)
{
    return results.dxVersion.major < kMinimumDirectXMajor;
}

// Also rules out every game mode, whatever the trials said.
inline bool VertexShaderTooOld(const CheckResults& results)
{
    return IsBelow(results.vertexShaderMajor, results.vertexShaderMinor, kMinimumVertexShader);
}

inline bool PixelShaderTooOld(const CheckResults& results)
{
    return IsBelow(results.pixelShaderMajor, results.pixelShaderMinor, kMinimumPixelShader);
}
