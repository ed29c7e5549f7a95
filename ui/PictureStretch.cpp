#include "ui/PictureStretch.h"

void StretchPicture(HDC target, const RECT& dest, HDC picture, SIZE size)
{
    const int oldMode = ::SetStretchBltMode(target, HALFTONE);
    // Halftone patterns are aligned to the brush origin, which its mode change
    // leaves undefined.
    POINT oldOrigin{};
    ::SetBrushOrgEx(target, 0, 0, &oldOrigin);
    ::StretchBlt(target, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, picture, 0, 0, size.cx,
                 size.cy, SRCCOPY);
    ::SetBrushOrgEx(target, oldOrigin.x, oldOrigin.y, nullptr);
    ::SetStretchBltMode(target, oldMode);
}
