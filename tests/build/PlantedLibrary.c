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

/* Leaves "<its own path>.loaded" beside itself, so that a test can tell from
   outside that a program ran this copy's code. */
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    WCHAR path[MAX_PATH + 8];
    const DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return TRUE;
    lstrcpyW(path + length, L".loaded");
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return TRUE;
}
