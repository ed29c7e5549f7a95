#pragma once

#include <string>

// A path as Windows programs under Wine take it: Unix paths (from the build
// system) go through Wine's own mapping; anything else is returned unchanged.
std::wstring WindowsPath(const std::wstring& path);
