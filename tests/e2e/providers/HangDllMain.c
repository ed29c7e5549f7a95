/* A library whose start-up code never returns, as a broken driver's can:
   the thread that loads it holds the process's loader lock for ever. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* reserved)
{
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        for (;;)
            Sleep(INFINITE);
    }
    return TRUE;
}
