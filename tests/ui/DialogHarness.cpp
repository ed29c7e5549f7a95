/*
 * Runs the main dialog modally on the calling thread while a second thread waits for its window,
 * acts on it and sees that it closes. The fake adapter and the empty DirectX sources are hooked in
 * before the dialog starts. Window captures and the background bitmap go through the same copy
 * into 32-bit pixels, so their colours can be compared directly.
 */
#include "tests/ui/DialogHarness.h"

#include <chrono>
#include <thread>

#include "resource.h"
#include "tests/support/DirectXSources.h"
#include "tests/support/FakeDirect3D9.h"

namespace {

using Clock = std::chrono::steady_clock;

FakeDirect3D9& Adapter()
{
    // Built on first use and kept until the program ends, so a pointer handed to one dialog stays
    // valid through later runs.
    static FakeDirect3D9 fake;
    return fake;
}

IDirect3D9* CreateFakeDirect3D(UINT)
{
    // Gives the caller a reference of its own, as the real creation function does, for its later
    // Release to balance.
    Adapter().AddRef();
    return &Adapter();
}

HWND WaitForShownDialog(DWORD timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        // The result list tells the main dialog from other visible windows of this process, such
        // as the start-up message box.
        HWND found = FindVisibleWindow(::GetCurrentProcessId(),
                                       [](HWND hWnd) { return ::GetDlgItem(hWnd, IDC_RESULT_LIST) != nullptr; });
        if (found != nullptr)
            return found;
        ::Sleep(10);
    }
    return nullptr;
}

} // namespace

DialogRun RunDialog(CCheckerDlg& dlg, const std::function<void(HWND, DWORD)>& act)
{
    dlg.Hooks().createDirect3D = &CreateFakeDirect3D;
    dlg.Hooks().dxSources = NoDirectXSources();

    // comctl32 loaded while the threads below make their first user32 calls
    // can hang Wine (seen with the application test); load it before them.
    AfxInitCommonControls();

    DialogRun run;
    // Must exist before DoModal, because the start-up question comes up inside that call.
    MessageBoxWatcher watcher({IDNO});
    // Taken outside the lambda, where the same call would give the acting thread's id.
    const DWORD uiThread = ::GetCurrentThreadId();
    std::thread actor([&] {
        HWND dialog = WaitForShownDialog(30000);
        if (dialog == nullptr)
            return;
        run.shown = true;
        act(dialog, uiThread);
        // Without this fallback, a dialog that `act` leaves open would keep DoModal from returning
        // and the test would hang.
        if (!WaitForDestroyed(dialog, 5000)) {
            run.leftOpen = true;
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    });
    run.result = dlg.DoModal();
    // The thread writes to `run` by reference, so it has to finish before `run` is returned.
    actor.join();
    run.boxes = watcher.Seen();
    return run;
}

void Repaint(HWND dialog)
{
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

bool WaitForDestroyed(HWND hWnd, DWORD timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (::IsWindow(hWnd)) {
        if (Clock::now() > deadline)
            return false;
        ::Sleep(10);
    }
    return true;
}


RECT ChildRect(HWND dialog, int id)
{
    // MapWindowPoints takes the rectangle as two points, its top left and bottom right corners.
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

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
    HBITMAP dib = ::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The size is already set here but `data` is empty, so At must not be used on such a result.
    if (dib == nullptr)
        return pixels;
    HDC memory = ::CreateCompatibleDC(source);
    HGDIOBJ old = ::SelectObject(memory, dib);
    ::BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    ::GdiFlush();
    // GdiFlush has completed the batched copy, so the bits can be read directly. Rows of 32-bit
    // pixels have no padding, which lets one index run through the whole image. RGBQUAD stores
    // blue first and COLORREF red, hence the repacking.
    const auto* quads = static_cast<const RGBQUAD*>(bits);
    pixels.data.reserve(static_cast<size_t>(width) * height);
    for (int i = 0; i < width * height; ++i)
        pixels.data.push_back(RGB(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(dib);
    return pixels;
}

} // namespace

Pixels CaptureClient(HWND hWnd)
{
    RECT client{};
    ::GetClientRect(hWnd, &client);
    HDC dc = ::GetDC(hWnd);
    Pixels pixels = CopyPixels(dc, client.right, client.bottom);
    ::ReleaseDC(hWnd, dc);
    return pixels;
}

Pixels LoadPicture()
{
    auto bitmap = static_cast<HBITMAP>(
        ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_BACKGROUND), IMAGE_BITMAP, 0, 0, 0));
    // A bitmap that fails to load gives a picture of size 0 x 0.
    if (bitmap == nullptr)
        return {};
    BITMAP bm{};
    ::GetObjectW(bitmap, sizeof bm, &bm);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    Pixels pixels = CopyPixels(memory, bm.bmWidth, bm.bmHeight);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(bitmap);
    return pixels;
}

bool NoDarkerThan(COLORREF pixel, COLORREF under)
{
    // Each channel counts by itself: over RGB(100, 120, 90), RGB(200, 200, 200) passes, but
    // RGB(255, 119, 255) fails on green.
    return GetRValue(pixel) >= GetRValue(under) && GetGValue(pixel) >= GetGValue(under) &&
           GetBValue(pixel) >= GetBValue(under);
}
