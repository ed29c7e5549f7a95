/*
 * Reads a window's client area and the background bitmap into COLORREF arrays that can be compared
 * pixel by pixel. Both go through one routine, which blits a device context into a 32-bit DIB
 * section and repacks it. A failed load or capture yields an empty result.
 */
#include "tests/support/Pixels.h"

#include "framework/Gdi.h"
#include "resource.h"
#include "tests/support/WindowHelpers.h"

namespace {

// Copies `width` x `height` pixels at (0, 0) of `source` into 32-bit pixels.
Pixels CopyPixels(HDC source, int width, int height)
{
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const CGdiObject<HBITMAP> dib(::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib)
        return pixels;
    CMemoryDC memory(source);
    const CSelectObject select(memory.GetSafeHdc(), dib.get());
    ::BitBlt(memory.GetSafeHdc(), 0, 0, width, height, source, 0, 0, SRCCOPY);
    ::GdiFlush();
    // The flush has finished any batched blit, so the bits can be read directly. Rows of 32-bit
    // pixels have no padding, so (x, y) lies at y * width + x.
    const auto* quads = static_cast<const RGBQUAD*>(bits);
    pixels.data.reserve(static_cast<size_t>(width) * height);
    for (int i = 0; i < width * height; ++i)
        pixels.data.push_back(RGB(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue));
    return pixels;
}

} // namespace

Pixels CaptureClient(HWND hWnd)
{
    Pixels pixels;
    // Capturing locals by reference works because the call returns only once the work has ended or
    // can no longer start.
    RunOnWindowThread(hWnd, [&] {
        RECT client{};
        ::GetClientRect(hWnd, &client);
        const CClientDC dc(hWnd);
        pixels = CopyPixels(dc.GetSafeHdc(), client.right, client.bottom);
    });
    return pixels;
}

Pixels LoadPicture()
{
    CBitmap picture;
    if (!picture.LoadBitmap(::GetModuleHandleW(nullptr), IDB_BACKGROUND))
        return {};
    const SIZE size = picture.GetSize();
    const CClientDC screen(nullptr);
    CMemoryDC memory(screen.GetSafeHdc());
    const CSelectObject select(memory.GetSafeHdc(), picture.m_hBitmap);
    return CopyPixels(memory.GetSafeHdc(), size.cx, size.cy);
}

bool NoDarkerThan(COLORREF pixel, COLORREF under)
{
    // One darker channel is enough to fail: RGB(255, 255, 9) over RGB(0, 0, 10) gives false.
    return GetRValue(pixel) >= GetRValue(under) && GetGValue(pixel) >= GetGValue(under) &&
           GetBValue(pixel) >= GetBValue(under);
}
