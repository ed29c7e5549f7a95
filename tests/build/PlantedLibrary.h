#pragma once

// The planted library's name in a current folder that is not the program's
// own: no system folder and no program folder holds a file of that name, so a
// load by the bare name finds it only where the current folder is searched.
inline constexpr wchar_t kOnlyInCurrentFolder[] = L"planted_start_in.dll";
