// Comparisons and printing for the Direct3D records the checks keep, so that a
// failing expectation shows the values instead of bytes.
#pragma once

#include <windows.h>

#include <d3d9.h>

#include <ostream>
#include <vector>

#include "checks/CheckResults.h"
#include "tests/support/D3DNames.h"

inline bool operator==(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    return a.Width == b.Width && a.Height == b.Height && a.RefreshRate == b.RefreshRate && a.Format == b.Format;
}

inline void PrintTo(const D3DDISPLAYMODE& m, std::ostream* os)
{
    *os << m.Width << "x" << m.Height << "@" << m.RefreshRate << " " << FormatName(m.Format);
}

inline std::vector<D3DFORMAT> Formats(const FormatList& list)
{
    std::vector<D3DFORMAT> formats;
    for (size_t i = 0; i < list.GetCount(); ++i)
        formats.push_back(list[i]);
    return formats;
}
