/* A stand-in for a system library, planted beside a program as an attacker
   would in a downloads folder. It exports what the real one is asked for, so a
   program that loaded it would run it. */
#include <windows.h>

/* Tells a probe that this copy, not the system's, was loaded. */
__declspec(dllexport) int PlantedMarker(void)
{
    return 1;
}

__declspec(dllexport) void* WINAPI Direct3DCreate9(UINT sdk)
{
    (void)sdk;
    return NULL;
}

__declspec(dllexport) void WINAPI InitCommonControls(void) {}

__declspec(dllexport) DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle)
{
    (void)file;
    (void)handle;
    return 0;
}
