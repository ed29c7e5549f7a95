/*
 * Converts in two calls each way: the first, without a buffer, asks for the length, and the second
 * fills a string of that size.
 */
#include "tests/support/Text.h"

std::string ToCodePage(const std::wstring& text, UINT codePage)
{
    // The API treats a length of 0 as an error, so empty text is answered here.
    if (text.empty())
        return {};
    // With an explicit length instead of -1, no terminator is counted or written.
    const int length = static_cast<int>(text.size());
    const int n = ::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        ::WideCharToMultiByte(codePage, 0, text.data(), length, out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring FromCodePage(const std::string& text, UINT codePage)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int n = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    std::wstring out(n > 0 ? static_cast<size_t>(n) : 0, L'\0');
    if (n > 0)
        ::MultiByteToWideChar(codePage, 0, text.data(), length, out.data(), n);
    return out;
}
