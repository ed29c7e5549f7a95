#include "checks/DirectXVersionDetector.h"

#include <cstdio>

HRESULT CDirectXVersionDetector::DetectDirectXVersion(DWORD* packed, char* text, int capacity)
{
    if (packed != nullptr)
        *packed = 0;
    if (text != nullptr && capacity > 0)
        snprintf(text, static_cast<size_t>(capacity), "%d.%d", 0, 0);
    return S_OK;
}

HRESULT CDirectXVersionDetector::QueryDxDiagVersion(DWORD*, DWORD*, char*)
{
    return E_FAIL;
}

HRESULT CDirectXVersionDetector::EstimateVersionFromFiles(DWORD*, DWORD*, char*)
{
    return S_OK;
}

HRESULT CDirectXVersionDetector::ReadFileVersion(const char*, DWORD[2])
{
    return E_FAIL;
}

int CDirectXVersionDetector::CompareVersion64(DWORD lowA, DWORD highA, DWORD lowB, DWORD highB)
{
    if (highA != highB)
        return highA > highB ? 1 : -1;
    if (lowA != lowB)
        return lowA > lowB ? 1 : -1;
    return 0;
}
