// The checker as it starts on a Windows 7 without the 2011 library-search
// update: the same application, resources and start-up, with the search
// restricted only as far as such a system allows. The program's own folder
// stays searched there, so a library that a system library loads by its bare
// name later is taken from beside the program. Only tests build it.
#include <windows.h>

#include "framework/SystemLibrary.h"
#include "framework/WinApp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    AssumeNoLibrarySearchFlags();
    return AfxWinMain(instance);
}
