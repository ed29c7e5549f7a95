#pragma once

#include <windows.h>

#include <string>

// Text between UTF-16 and a byte encoding: UTF-8 for printing, the ANSI code
// page for the narrow paths the product takes.
std::string ToCodePage(const std::wstring& text, UINT codePage);
std::wstring FromCodePage(const std::string& text, UINT codePage);

inline std::string Utf8(const std::wstring& text)
{
    return ToCodePage(text, CP_UTF8);
}
