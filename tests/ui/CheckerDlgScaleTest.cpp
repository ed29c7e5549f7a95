// The main dialog grown with its font: at a larger screen scale, or with a
// larger font standing in for the dialog's, its client area outgrows the
// picture. ctest runs this program in Wine prefixes made for that (TARNIX_DPI,
// TARNIX_DIALOG_FONT; see scripts/wine-env.sh) and once in the default one.
// The dialog is opened once; each test judges one side of what it showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/Gdi.h"
#include "framework/WinApp.h"
#include "resource.h"
#include "tests/support/BackgroundExpectation.h"
#include "tests/support/ControlAreas.h"
#include "tests/support/DialogHarness.h"
#include "tests/support/Pixels.h"
#include "tests/support/Text.h"
#include "tests/support/WindowHelpers.h"
#include "ui/PictureStretch.h"

namespace {

// The background three pixels apart, across a button's edge: the picture's
// gentle gradients change it by a few steps at most.
constexpr int kSeamTolerance = 6;

// A text as a control would draw it: its size broken into lines, and the
// control's client area it has to fit.
struct TextFit {
    UINT id = 0;
    SIZE needed{};
    SIZE room{};
};

struct DialogLook {
    bool shown = false;
    int dpi = 0;
    SIZE client{};
    Pixels screen; // the client area, children included
    std::vector<RECT> controls;
    RECT list{}, verdict{}, logButton{}, exitButton{};
    std::vector<TextFit> verdicts;
};

// The string `id` measured in `control`'s font, broken into lines as a
// left-aligned static control breaks it within its client width. A line that
// cannot be broken comes out wider than the client.
TextFit MeasureIn(HWND control, UINT id)
{
    RECT client{};
    ::GetClientRect(control, &client);
    const std::wstring text = AfxLoadString(id);
    const CClientDC dc(control);
    const CSelectObject font(dc.GetSafeHdc(), reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT needed = {0, 0, client.right, 0};
    ::DrawTextW(dc.GetSafeHdc(), text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    return {id, {needed.right, needed.bottom}, {client.right, client.bottom}};
}

DialogLook Look()
{
    CCheckerDlg dlg;
    DialogLook look;
    const DialogRun run = RunDialog(dlg, [&](HWND dialog, DWORD) {
        const CClientDC screen(nullptr);
        look.dpi = ::GetDeviceCaps(screen.GetSafeHdc(), LOGPIXELSY);
        RECT client{};
        ::GetClientRect(dialog, &client);
        look.client = {client.right, client.bottom};
        look.controls = ControlAreas(dialog);
        look.list = ChildRect(dialog, IDC_RESULT_LIST);
        look.verdict = ChildRect(dialog, IDC_VERDICT);
        look.logButton = ChildRect(dialog, IDC_LOG_BUTTON);
        look.exitButton = ChildRect(dialog, IDOK);
        for (const UINT id : {IDS_VERDICT_OK, IDS_VERDICT_NG})
            look.verdicts.push_back(MeasureIn(::GetDlgItem(dialog, IDC_VERDICT), id));
        // Read once the dialog and every control have drawn themselves afresh.
        Repaint(dialog);
        look.screen = CaptureClient(dialog);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    look.shown = run.shown;
    return look;
}

// A 32-bit top-down bitmap that the test draws and reads pixel by pixel.
struct Canvas {
    CGdiObject<HBITMAP> bitmap;
    const DWORD* bits = nullptr;
    SIZE size{};
    DWORD At(int x, int y) const { return bits[static_cast<size_t>(y) * size.cx + x]; }
};

// A canvas whose pixel (x, y) is paint(x, y), as 0x00RRGGBB.
template <class Paint> Canvas MakeCanvas(SIZE size, Paint paint)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB};
    void* bits = nullptr;
    Canvas canvas{CGdiObject<HBITMAP>(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)),
                  static_cast<const DWORD*>(bits), size};
    for (int y = 0; bits != nullptr && y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x)
            static_cast<DWORD*>(bits)[static_cast<size_t>(y) * size.cx + x] = paint(x, y);
    }
    return canvas;
}

// A line of a test picture (a column, or a row) told apart from its
// neighbours by any blend of them: red climbs four levels a line, starting
// again from 0 every 64 lines. Two client lines fall at least a third of a
// picture line apart at the scales tested, so that their blends differ by a
// level or more, except where they take in a restart.
constexpr int kRampLines = 64;
DWORD LineColour(int line)
{
    return static_cast<DWORD>(4 * (line % kRampLines)) << 16;
}

class CheckerDlgScale : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_picture = LoadPicture();
        s_look = Look();
    }
    void SetUp() override
    {
        ASSERT_EQ(s_picture.width, 349);
        ASSERT_EQ(s_picture.height, 233);
        ASSERT_TRUE(s_look.shown);
        ASSERT_EQ(s_look.screen.width, s_look.client.cx);
        ASSERT_EQ(s_look.screen.height, s_look.client.cy);
    }

    static SIZE PictureSize() { return {s_picture.width, s_picture.height}; }

    // The colours the background may show at client pixel (x, y).
    static ColourRange Background(int x, int y)
    {
        const PicturePlace place = BackgroundSource(PictureSize(), s_look.client, x, y);
        return PictureNear(s_picture, place.x, place.y, 1);
    }

    static bool OnAControl(int x, int y)
    {
        return std::any_of(s_look.controls.begin(), s_look.controls.end(),
                           [&](const RECT& r) { return Inside(r, x, y); });
    }

    static Pixels s_picture;
    static DialogLook s_look;
};

Pixels CheckerDlgScale::s_picture;
DialogLook CheckerDlgScale::s_look;

// The runs in the scaled prefixes are there to grow the client past the
// picture; the prefix must have given the program the scale that was asked.
TEST_F(CheckerDlgScale, ClientOutgrowsThePictureAtTheScaleAsked)
{
    const char* dpi = std::getenv("TARNIX_DPI");
    const char* font = std::getenv("TARNIX_DIALOG_FONT");
    if (dpi == nullptr && font == nullptr)
        GTEST_SKIP() << "the default prefix: the system's own scale and fonts";
    if (dpi != nullptr) {
        EXPECT_EQ(s_look.dpi, std::atoi(dpi));
    }
    EXPECT_TRUE(s_look.client.cx > s_picture.width || s_look.client.cy > s_picture.height)
        << "client " << s_look.client.cx << " x " << s_look.client.cy;
}

TEST_F(CheckerDlgScale, ListVerdictAndButtonsLieInsideTheClientArea)
{
    const struct {
        const char* name;
        RECT rect;
    } parts[] = {{"list", s_look.list},
                 {"verdict", s_look.verdict},
                 {"log button", s_look.logButton},
                 {"exit button", s_look.exitButton}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.name);
        EXPECT_LT(part.rect.left, part.rect.right);
        EXPECT_LT(part.rect.top, part.rect.bottom);
        EXPECT_GE(part.rect.left, 0);
        EXPECT_GE(part.rect.top, 0);
        EXPECT_LE(part.rect.right, s_look.client.cx);
        EXPECT_LE(part.rect.bottom, s_look.client.cy);
    }
}

// Either verdict fits its control at this scale: fonts do not grow in step
// with the dialog units the control is sized in, and a line that does not fit
// is cut off at the control's edge.
TEST_F(CheckerDlgScale, EitherVerdictFitsItsControl)
{
    ASSERT_EQ(s_look.verdicts.size(), 2u);
    for (const TextFit& fit : s_look.verdicts) {
        SCOPED_TRACE(Utf8(AfxLoadString(fit.id)));
        EXPECT_GT(fit.needed.cy, 0);
        EXPECT_LE(fit.needed.cx, fit.room.cx) << "a line wider than the control";
        EXPECT_LE(fit.needed.cy, fit.room.cy) << "lines below the control";
    }
}

// Every pixel between the controls shows the picture where it lands on the
// client: nothing is left unpainted, and a picture copied unscaled into a
// larger client shows its pixels in the wrong places.
TEST_F(CheckerDlgScale, PictureCoversTheWholeClientArea)
{
    int compared = 0;
    int wrong = 0;
    for (int y = 0; y < s_look.client.cy; ++y) {
        for (int x = 0; x < s_look.client.cx; ++x) {
            if (OnAControl(x, y))
                continue;
            ++compared;
            const COLORREF pixel = s_look.screen.At(x, y);
            if (Background(x, y).Holds(pixel, kFilterSlack))
                continue;
            if (++wrong <= 5)
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << pixel << ", the picture there "
                              << Background(x, y).Darkest();
        }
    }
    // The list and the verdict take up most of the client, but not all.
    EXPECT_GT(compared, s_look.client.cx * s_look.client.cy / 6);
    EXPECT_EQ(wrong, 0) << "of " << compared;
}

// The picture is stretched by averaging: each pixel a blend of the picture's
// pixels by where it falls between them, so that gradients grow smoothly.
// Pixel replication instead repeats a picture column or row wherever the
// client has more of them than the picture (at 125 %, about every fourth),
// which shows as steps. The background picture's neighbouring pixels differ
// by a level or two at most, too little for the screen to show which a
// stretch did (either way a colour of the picture near its place, which the
// coverage test accepts): the dialog's stretch is given a picture of the same
// size whose lines climb steeply, at this scale's client size, and no line of
// the result may copy its neighbour. At the picture's first and last lines a
// blend has nothing beyond to take in.
TEST_F(CheckerDlgScale, StretchAveragesThePicture)
{
    if (ClientFitsPicture(PictureSize(), s_look.client))
        GTEST_SKIP() << "the client fits inside the picture, which is copied unscaled";
    const CClientDC screen(nullptr);
    for (const bool columns : {true, false}) {
        const int clientLines = columns ? s_look.client.cx : s_look.client.cy;
        const int pictureLines = columns ? s_picture.width : s_picture.height;
        // Shrunk or kept, a picture repeats none of its lines.
        if (clientLines <= pictureLines)
            continue;
        SCOPED_TRACE(columns ? "columns" : "rows");
        const Canvas picture =
            MakeCanvas(PictureSize(), [&](int x, int y) { return LineColour(columns ? x : y); });
        const Canvas stretched = MakeCanvas(s_look.client, [](int, int) { return DWORD{0}; });
        ASSERT_TRUE(picture.bitmap && stretched.bitmap);
        {
            CMemoryDC from(screen.GetSafeHdc());
            CMemoryDC to(screen.GetSafeHdc());
            const CSelectObject pictureIn(from.GetSafeHdc(), picture.bitmap.get());
            const CSelectObject stretchedIn(to.GetSafeHdc(), stretched.bitmap.get());
            StretchPicture(to.GetSafeHdc(), {0, 0, s_look.client.cx, s_look.client.cy}, from.GetSafeHdc(),
                           PictureSize());
            ::GdiFlush();
        }
        const int length = columns ? s_look.client.cy : s_look.client.cx;
        int compared = 0;
        std::vector<int> copies;
        for (int i = 0; i + 1 < clientLines; ++i) {
            const double place = (i + 0.5) * pictureLines / clientLines - 0.5;
            const double next = (i + 1.5) * pictureLines / clientLines - 0.5;
            // The picture lines that the two client lines blend, with a line
            // more each way for where a stretch places its pixels.
            const int first = static_cast<int>(std::floor(place)) - 1;
            const int last = static_cast<int>(std::ceil(next)) + 1;
            if (first < 0 || last > pictureLines - 1 || first / kRampLines != last / kRampLines)
                continue;
            ++compared;
            bool copy = true;
            for (int j = 0; copy && j < length; ++j)
                copy = columns ? stretched.At(i, j) == stretched.At(i + 1, j) : stretched.At(j, i) == stretched.At(j, i + 1);
            if (copy)
                copies.push_back(i);
        }
        EXPECT_GT(compared, clientLines * 3 / 4);
        EXPECT_TRUE(copies.empty()) << copies.size() << " of " << compared
                                    << " lines copy the next one, the first at " << copies.front() << " (of "
                                    << clientLines << ")";
    }
}

// Each face continues the background: just inside its two-pixel edge it shows
// what the background shows just outside, and everywhere else the picture
// under it, apart from the white face text.
TEST_F(CheckerDlgScale, ButtonFacesContinueTheBackground)
{
    const struct {
        const char* name;
        RECT rect;
    } buttons[] = {{"log button", s_look.logButton}, {"exit button", s_look.exitButton}};
    auto channelsApart = [](COLORREF a, COLORREF b) {
        return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                         std::abs(GetBValue(a) - GetBValue(b))});
    };
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.name);
        const RECT& b = button.rect;
        ASSERT_GT(b.right - b.left, 10);
        ASSERT_GT(b.bottom - b.top, 10);

        // Across each side: the face two pixels in, the background one out,
        // where no control covers it (the two buttons touch).
        struct Seam {
            int insideX, insideY, outsideX, outsideY;
        };
        std::vector<Seam> seams;
        for (int x = b.left + 2; x < b.right - 2; ++x) {
            seams.push_back({x, b.top + 2, x, b.top - 1});
            seams.push_back({x, b.bottom - 3, x, b.bottom});
        }
        for (int y = b.top + 2; y < b.bottom - 2; ++y) {
            seams.push_back({b.left + 2, y, b.left - 1, y});
            seams.push_back({b.right - 3, y, b.right, y});
        }
        int seamsCompared = 0;
        int widest = 0;
        for (const Seam& s : seams) {
            if (s.outsideX < 0 || s.outsideY < 0 || s.outsideX >= s_look.client.cx || s.outsideY >= s_look.client.cy ||
                OnAControl(s.outsideX, s.outsideY))
                continue;
            ++seamsCompared;
            widest = std::max(widest, channelsApart(s_look.screen.At(s.insideX, s.insideY),
                                                    s_look.screen.At(s.outsideX, s.outsideY)));
        }
        EXPECT_GT(seamsCompared, b.right - b.left) << "the background around the button";
        EXPECT_LE(widest, kSeamTolerance) << "steps between the face and the background beside it";

        int face = 0, wrong = 0, text = 0, black = 0;
        for (int y = b.top + 2; y < b.bottom - 2; ++y) {
            for (int x = b.left + 2; x < b.right - 2; ++x) {
                ++face;
                const COLORREF pixel = s_look.screen.At(x, y);
                black += channelsApart(pixel, RGB(0, 0, 0)) < 8;
                const ColourRange under = Background(x, y);
                if (under.Holds(pixel, kFilterSlack))
                    continue;
                if (NoDarkerThan(pixel, under.Darkest())) {
                    ++text;
                    continue;
                }
                if (++wrong <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << pixel << " over " << under.Darkest();
            }
        }
        EXPECT_LT(black * 2, face) << "a face mostly black";
        EXPECT_EQ(wrong, 0) << "of " << face;
        EXPECT_GT(text, 0) << "no face text";
        EXPECT_LT(text * 3, face) << "face text covers a third of the face";
    }
}

} // namespace
