#pragma once

#include <string>

// This test program's own file: its full path, the folder it lies in (no
// trailing backslash) and its name without folder and extension.
std::wstring ProgramPath();
std::wstring ProgramFolder();
std::wstring ProgramName();
