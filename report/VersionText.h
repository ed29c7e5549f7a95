#pragma once

#include <cstdio>
#include <string>

// A version as both reports show it: signed decimals, so 3 and 0 give "3.0".
inline std::string VersionText(int major, int minor)
{
    char text[256];
    std::snprintf(text, sizeof text, "%d.%d", major, minor);
    return text;
}
