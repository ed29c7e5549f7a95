#pragma once

#include "checks/DirectXVersionDetector.h"

// Version sources that find nothing at once: no diagnostics provider, no
// system directory. The detection settles on 0.0 without touching the system,
// for tests about something else.
inline DirectXVersionSources NoDirectXSources()
{
    DirectXVersionSources sources;
    sources.createProvider = [](IDxDiagProvider** provider) {
        *provider = nullptr;
        return E_FAIL;
    };
    sources.systemDirectory = [](char*, UINT) { return UINT{0}; };
    return sources;
}

// A probe program that cannot be started ('?' is in no file name): the run
// counts the provider as failed at once, and no process is started.
inline constexpr wchar_t kNoProbeProgram[] = L"?";
