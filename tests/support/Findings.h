/*
 * Turns a compact set of values into a CheckResults, filling the caller's or a new one;
 * SetFindings leaves fields it does not name as they were.
 */
#pragma once

#include <windows.h>

#include "checks/CheckResults.h"

// The findings a report test starts from.
struct Findings {
    CheckMode checkMode;
    int vertexShader[2]; // major, minor
    int pixelShader[2];
    UINT dxMajor;
    const char* dxText;
    bool windowed[GameModeCount];
    bool fullscreen[GameModeCount];
};

inline void SetFindings(CheckResults& r, const Findings& f)
{
    r.checkMode = f.checkMode;
    r.vertexShaderMajor = f.vertexShader[0];
    r.vertexShaderMinor = f.vertexShader[1];
    r.pixelShaderMajor = f.pixelShader[0];
    r.pixelShaderMinor = f.pixelShader[1];
    r.dxVersion = {f.dxMajor, 0, 0};
    // Text longer than the buffer is cut and still null-terminated; sizeof gives the full room
    // only while dxVersionText is an array.
    lstrcpynA(r.dxVersionText, f.dxText, sizeof r.dxVersionText);
    for (size_t i = 0; i < GameModeCount; ++i) {
        r.windowedModeOk[i] = f.windowed[i];
        r.fullscreenModeOk[i] = f.fullscreen[i];
    }
}

inline CheckResults MakeFindings(const Findings& f)
{
    CheckResults r;
    SetFindings(r, f);
    return r;
}
