// What the main dialog looks like on screen: the picture as its background,
// white verdict text straight on it, button faces cut from the same picture.
// Pixels are read back from the real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/Gdi.h"
#include "framework/Handle.h"
#include "resource.h"
#include "tests/support/BackgroundExpectation.h"
#include "tests/support/ControlAreas.h"
#include "tests/support/DialogHarness.h"
#include "tests/support/GuiObjectCounts.h"
#include "tests/support/Pixels.h"
#include "tests/support/Text.h"
#include "tests/support/WindowHelpers.h"

namespace {

TEST(CheckerDlgPaint, BackgroundIsThePictureUnscaledAtTheOrigin)
{
    const Pixels picture = LoadPicture();
    ASSERT_EQ(picture.width, 349);
    ASSERT_EQ(picture.height, 233);

    CCheckerDlg dlg;
    Pixels screen;
    std::vector<RECT> controls;
    const DialogRun run = RunDialog(dlg, [&](HWND dialog, DWORD) {
        Repaint(dialog);
        screen = CaptureClient(dialog);
        controls = ControlAreas(dialog);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    ASSERT_TRUE(run.shown);
    ASSERT_GT(screen.width, 300);

    // Everywhere between the controls, inside the group box too, the picture
    // shows pixel for pixel.
    int compared = 0;
    int wrong = 0;
    for (int y = 0; y < std::min(screen.height, picture.height); ++y) {
        for (int x = 0; x < std::min(screen.width, picture.width); ++x) {
            if (std::any_of(controls.begin(), controls.end(), [&](const RECT& r) { return Inside(r, x, y); }))
                continue;
            ++compared;
            if (screen.At(x, y) != picture.At(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << screen.At(x, y) << " instead of "
                              << picture.At(x, y);
        }
    }
    EXPECT_GT(compared, 10000);
    EXPECT_EQ(wrong, 0);
}

// The verdict control's area, compared with the picture under it.
struct TextArea {
    int differing = 0; // pixels that are not the picture's
    int white = 0;
    int darker = 0; // differing pixels darker than the picture in some channel
    int total = 0;
};

TextArea MeasureTextArea(HWND dialog, const Pixels& picture)
{
    const Pixels screen = CaptureClient(dialog);
    const RECT r = ChildRect(dialog, IDC_VERDICT);
    TextArea area;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF pixel = screen.At(x, y);
            const COLORREF under = picture.At(x, y);
            ++area.total;
            if (pixel == under)
                continue;
            ++area.differing;
            area.white += pixel == RGB(255, 255, 255);
            area.darker += !NoDarkerThan(pixel, under);
        }
    }
    return area;
}

// The verdict's area once the dialog and its controls have drawn themselves
// afresh.
TextArea ReadTextArea(HWND dialog, const Pixels& picture)
{
    Repaint(dialog);
    return MeasureTextArea(dialog, picture);
}

TEST(CheckerDlgPaint, VerdictIsWhiteTextWithNoBoxBehindIt)
{
    const Pixels picture = LoadPicture();
    CCheckerDlg dlg;
    TextArea empty, verdict;
    const DialogRun run = RunDialog(dlg, [&](HWND dialog, DWORD) {
        ::SetDlgItemTextW(dialog, IDC_VERDICT, L"");
        empty = ReadTextArea(dialog, picture);
        ::SetDlgItemTextW(dialog, IDC_VERDICT, AfxLoadString(IDS_VERDICT_NG).c_str());
        verdict = ReadTextArea(dialog, picture);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    ASSERT_TRUE(run.shown);

    EXPECT_GT(empty.total, 1000);
    EXPECT_EQ(empty.differing, 0) << "with no text the control shows just the picture";
    EXPECT_GT(verdict.white, 100);
    EXPECT_EQ(verdict.darker, 0);
    // Five lines of glyphs cover far less than their line boxes would.
    EXPECT_LT(verdict.differing * 10, verdict.total * 3);
}

// The button faces at several client sizes, with the face text centred on
// them. While the client fits inside the picture, the face is the picture from
// the point under the button, scaled by client size over picture size; a
// larger client shows the picture stretched over it, and the face the piece of
// that stretch under the button.
struct FaceCase {
    const char* name;
    int scale; // client size over picture size; 0: the size the dialog opens with
    int reach; // picture pixels either side of the mapped point that may show there
};

class CheckerDlgButtonFace : public ::testing::TestWithParam<FaceCase> {};

struct FaceReading {
    RECT button{}; // in the dialog's client coordinates
    Pixels pixels;
    SIZE text{}; // the face text's size in the button's font
};

SIZE TextSize(HWND button, const std::wstring& text)
{
    const CClientDC dc(button);
    const CSelectObject font(dc.GetSafeHdc(), reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc.GetSafeHdc(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

TEST_P(CheckerDlgButtonFace, ContinuesThePictureUnderTheButton)
{
    const FaceCase& c = GetParam();
    const Pixels picture = LoadPicture();
    struct Button {
        int id;
        UINT face;
    } const buttons[] = {{IDC_LOG_BUTTON, IDS_LOG_BUTTON}, {IDOK, IDS_EXIT_BUTTON}};

    CCheckerDlg dlg;
    RECT client{};
    FaceReading readings[2];
    HWND focus = nullptr, exitButton = nullptr;
    const DialogRun run = RunDialog(dlg, [&](HWND dialog, DWORD uiThread) {
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        ::GetGUIThreadInfo(uiThread, &gui);
        focus = gui.hwndFocus;
        exitButton = ::GetDlgItem(dialog, IDOK);
        if (c.scale != 0) {
            RECT frame = {0, 0, picture.width * c.scale, picture.height * c.scale};
            ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                                 static_cast<DWORD>(::GetWindowLongW(dialog, GWL_EXSTYLE)));
            ::SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                           SWP_NOMOVE | SWP_NOZORDER);
        }
        ::GetClientRect(dialog, &client);
        Repaint(dialog);
        for (int i = 0; i < 2; ++i) {
            HWND button = ::GetDlgItem(dialog, buttons[i].id);
            readings[i] = {ChildRect(dialog, buttons[i].id), CaptureClient(button),
                           TextSize(button, AfxLoadString(buttons[i].face))};
        }
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    ASSERT_TRUE(run.shown);
    // The focused exit button shows no focus rectangle: its face is checked below.
    EXPECT_EQ(focus, exitButton);
    if (c.scale != 0) {
        ASSERT_EQ(client.right, picture.width * c.scale);
        ASSERT_EQ(client.bottom, picture.height * c.scale);
    }
    const SIZE pictureSize = {picture.width, picture.height};
    const SIZE clientSize = {client.right, client.bottom};
    const bool stretched = !ClientFitsPicture(pictureSize, clientSize);
    // The colours of the stretched background under face pixel (x, y).
    auto stretchedUnder = [&](const RECT& button, int x, int y) {
        const PicturePlace place = BackgroundSource(pictureSize, clientSize, button.left + x, button.top + y);
        return PictureNear(picture, place.x, place.y, c.reach);
    };
    // Picture pixels near where face pixel (x, y) maps to.
    auto shows = [&](const RECT& button, int x, int y, COLORREF pixel) {
        if (stretched)
            return stretchedUnder(button, x, y).Holds(pixel, kFilterSlack);
        const int px = button.left + x * picture.width / client.right;
        const int py = button.top + y * picture.height / client.bottom;
        for (int dy = -c.reach; dy <= c.reach; ++dy) {
            for (int dx = -c.reach; dx <= c.reach; ++dx) {
                const int sx = std::clamp(px + dx, 0, picture.width - 1);
                const int sy = std::clamp(py + dy, 0, picture.height - 1);
                if (picture.At(sx, sy) == pixel)
                    return true;
            }
        }
        return false;
    };

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("button " + std::to_string(buttons[i].id));
        const FaceReading& r = readings[i];
        const Pixels& face = r.pixels;
        ASSERT_GT(face.width, 10);
        // Inside the two-pixel edge, everything that is not the picture must
        // be face text: white-ish, in one box centred on the button.
        RECT text = {face.width, face.height, -1, -1};
        int wrong = 0;
        for (int y = 2; y < face.height - 2; ++y) {
            for (int x = 2; x < face.width - 2; ++x) {
                const COLORREF pixel = face.At(x, y);
                if (shows(r.button, x, y, pixel))
                    continue;
                const COLORREF under = stretched ? stretchedUnder(r.button, x, y).Darkest()
                                                 : picture.At(r.button.left + x * picture.width / client.right,
                                                              r.button.top + y * picture.height / client.bottom);
                if (!NoDarkerThan(pixel, under) && ++wrong <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << pixel << " over " << under;
                text = {std::min<LONG>(text.left, x), std::min<LONG>(text.top, y), std::max<LONG>(text.right, x + 1),
                        std::max<LONG>(text.bottom, y + 1)};
            }
        }
        EXPECT_EQ(wrong, 0);
        ASSERT_LT(text.left, text.right) << "no face text";
        EXPECT_NEAR(text.left, face.width - text.right, 2) << "face text centred across";
        EXPECT_NEAR(text.top, face.height - text.bottom, 3) << "face text centred down";
        EXPECT_NEAR(text.right - text.left, r.text.cx, 3) << "the face text is the string table's";
    }
}

INSTANTIATE_TEST_SUITE_P(ClientSizes, CheckerDlgButtonFace,
                         ::testing::Values(FaceCase{"AsLargeAsThePicture", 1, 0}, FaceCase{"TwiceThePicture", 2, 1},
                                           // 348 x 226 with IPAPGothic: shrunk a little, without
                                           // pixels that are in none of the picture's places.
                                           FaceCase{"AsTheDialogOpens", 0, 1}),
                         [](const ::testing::TestParamInfo<FaceCase>& info) { return info.param.name; });

// A disabled button's face text is drawn greyed (embossed in the shadow
// colours) instead of white.
TEST(CheckerDlgButtonFaceText, IsGreyedWhileTheButtonIsDisabled)
{
    const COLORREF shadow = ::GetSysColor(COLOR_3DSHADOW);
    auto shadowPixels = [&](HWND button) {
        const Pixels face = CaptureClient(button);
        int n = 0;
        for (int y = 2; y < face.height - 2; ++y) {
            for (int x = 2; x < face.width - 2; ++x)
                n += face.At(x, y) == shadow;
        }
        return n;
    };
    CCheckerDlg dlg;
    int enabled = -1, disabled = -1;
    const DialogRun run = RunDialog(dlg, [&](HWND dialog, DWORD) {
        HWND button = ::GetDlgItem(dialog, IDC_LOG_BUTTON);
        Repaint(dialog);
        enabled = shadowPixels(button);
        ::EnableWindow(button, FALSE);
        Repaint(dialog);
        disabled = shadowPixels(button);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(enabled, 0);
    EXPECT_GT(disabled, 20);
}

// What the windows of a dialog were given while a recorder was on: the
// paints, and the messages with which each control asked the dialog how to
// draw. Hooks on the dialog's thread see every message sent there and every
// one it takes from its queue (where a due paint may wait).
class PaintRecorder {
public:
    struct Seen {
        int erased = 0;   // WM_ERASEBKGND
        int painted = 0;  // WM_PAINT
        int askedHow = 0; // WM_CTLCOLOR*, WM_DRAWITEM or NM_CUSTOMDRAW to the dialog
    };

    PaintRecorder(HWND dialog, DWORD uiThread)
    {
        s_dialog = dialog;
        m_sent = ::SetWindowsHookExW(WH_CALLWNDPROC, &RecordSent, nullptr, uiThread);
        m_queued = ::SetWindowsHookExW(WH_GETMESSAGE, &RecordQueued, nullptr, uiThread);
    }
    ~PaintRecorder()
    {
        ::UnhookWindowsHookEx(m_sent);
        ::UnhookWindowsHookEx(m_queued);
        const std::lock_guard<std::mutex> lock(s_mutex);
        s_seen.clear();
    }
    PaintRecorder(const PaintRecorder&) = delete;
    PaintRecorder& operator=(const PaintRecorder&) = delete;

    bool Hooked() const { return m_sent != nullptr && m_queued != nullptr; }
    Seen Of(HWND window) const
    {
        const std::lock_guard<std::mutex> lock(s_mutex);
        const auto found = s_seen.find(window);
        return found == s_seen.end() ? Seen{} : found->second;
    }

private:
    // The control a message to the dialog speaks for, or null.
    static HWND Asker(UINT message, LPARAM lParam)
    {
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            return reinterpret_cast<HWND>(lParam);
        if (message == WM_DRAWITEM)
            return reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == NM_CUSTOMDRAW)
            return reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
        return nullptr;
    }
    static void Note(HWND window, UINT message, LPARAM lParam)
    {
        const std::lock_guard<std::mutex> lock(s_mutex);
        s_seen[window].erased += message == WM_ERASEBKGND;
        s_seen[window].painted += message == WM_PAINT;
        if (window != s_dialog)
            return;
        if (HWND asker = Asker(message, lParam))
            ++s_seen[asker].askedHow;
    }
    static LRESULT CALLBACK RecordSent(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION)
            Note(call.hwnd, call.message, call.lParam);
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK RecordQueued(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto& msg = *reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE)
            Note(msg.hwnd, msg.message, msg.lParam);
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline std::mutex s_mutex;
    static inline std::map<HWND, Seen> s_seen;
    static inline HWND s_dialog = nullptr;
    HHOOK m_sent = nullptr;
    HHOOK m_queued = nullptr;
};

BOOL CALLBACK AddWindow(HWND window, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
    return TRUE;
}

// A repaint as the object counts below make it reaches every control, erased
// and drawn, and each control asks the dialog how to draw itself, which is
// where a brush or a bitmap made per paint would leak; and all of it before
// the repaint returns, so the counts see it.
TEST(CheckerDlgPaint, ARepaintErasesAndDrawsEveryControlBeforeItReturns)
{
    struct Window {
        HWND hWnd;
        std::string name;
        bool control; // a visible child of the dialog
        PaintRecorder::Seen seen;
    };
    CCheckerDlg dlg;
    std::vector<Window> shown;
    bool hooked = false;
    const DialogRun run = RunDialog(dlg, [&](HWND dialog, DWORD uiThread) {
        std::vector<HWND> windows{dialog};
        ::EnumChildWindows(dialog, &AddWindow, reinterpret_cast<LPARAM>(&windows));
        WaitUntilHandled(dialog);
        {
            const PaintRecorder recorder(dialog, uiThread);
            hooked = recorder.Hooked();
            Repaint(dialog);
            for (HWND window : windows) {
                if (::IsWindowVisible(window))
                    shown.push_back({window,
                                     Utf8(WindowClassName(window)) + " " + std::to_string(::GetDlgCtrlID(window)),
                                     ::GetParent(window) == dialog, recorder.Of(window)});
            }
        }
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    ASSERT_TRUE(run.shown);
    ASSERT_TRUE(hooked);

    int controls = 0;
    for (const Window& w : shown) {
        SCOPED_TRACE(w.name);
        EXPECT_GE(w.seen.erased, 1);
        EXPECT_GE(w.seen.painted, 1);
        if (!w.control)
            continue;
        ++controls;
        EXPECT_GE(w.seen.askedHow, 1);
    }
    // Both buttons, the list, the verdict and the group box.
    EXPECT_EQ(controls, 5);
}

// Wine's cache of display DCs may take in two more (each a DC, a region and a
// bitmap) at any moment; a leak of one object per paint shows far beyond this.
constexpr long kWineDcCacheSlack = 6;

TEST(CheckerDlgPaint, RepaintsLeaveGdiAndUserObjectsAsTheyWere)
{
    CCheckerDlg dlg;
    GuiObjectCounts before, after;
    const DialogRun run = RunDialog(dlg, [&](HWND dialog, DWORD) {
        for (int i = 0; i < 5; ++i)
            Repaint(dialog);
        before = SettledGuiObjects(::GetCurrentProcess(), dialog).value_or(GuiObjectCounts{});
        for (int i = 0; i < 300; ++i)
            Repaint(dialog);
        after = SettledGuiObjects(::GetCurrentProcess(), dialog).value_or(GuiObjectCounts{});
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    ASSERT_TRUE(run.shown);
    EXPECT_GT(before.gdi, 0);
    EXPECT_GT(before.user, 0);
    EXPECT_LE(after.gdi, before.gdi + kWineDcCacheSlack);
    EXPECT_EQ(after.user, before.user);
}

// The counting itself, which under Wine is our own census: it must see
// objects come and go, or the test above could not fail.
TEST(GuiObjectCensus, SeesObjectsComeAndGo)
{
    const GuiObjectCounts start = CountGuiObjects(::GetCurrentProcess());
    GuiObjectCounts more;
    {
        CGdiObject<HBRUSH> brushes[10];
        for (CGdiObject<HBRUSH>& b : brushes)
            b.reset(::CreateSolidBrush(RGB(1, 2, 3)));
        const CWindowHandle window(
            ::CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
        more = CountGuiObjects(::GetCurrentProcess());
    }
    const GuiObjectCounts end = CountGuiObjects(::GetCurrentProcess());

    EXPECT_GE(more.gdi, start.gdi + 10);
    // Wine may give the thread an input-method window along with its first one.
    EXPECT_GT(more.user, start.user);
    EXPECT_EQ(end.user, start.user);
    EXPECT_LE(end.gdi, more.gdi - 10);
}

} // namespace
