// The resources as the program's module holds them, read back byte by byte:
// extended dialog templates, strings, picture and icon, all in Japanese, and
// the version resource and the manifest.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "TarnixVersion.h"
#include "framework/Gdi.h"
#include "framework/WinApp.h"
#include "resource.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/ProgramPath.h"

namespace {

// Compares the resources linked into the running test program with literal expected values.
// ReadTemplate pulls a dialog's bytes through ResourceBytes, walks them with a Reader and fills a
// Template, whose controls ExpectItems then checks one by one. The other tests either look at raw
// bytes or ask Windows for the loaded string, bitmap or version block. The tests share no mutable
// state and can run in any order. A deliberate change to a dialog, picture or text has to be made
// here too.
constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

// One control of a dialog. The expected rows in the tests are brace lists in this member order, so
// moving a member changes what their numbers mean.
struct Item {
    DWORD id;
    std::wstring cls;
    std::wstring text;
    short x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
    bool operator==(const Item&) const = default;
};

// A dialog's header and controls as read. The defaults matter: a missing dialog comes back all
// zero and empty, and the font members stay so when the template carries no font.
struct Template {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring menu, cls, caption;
    WORD pointSize = 0, weight = 0;
    BYTE italic = 0, charset = 0;
    std::wstring face;
    std::vector<Item> items;
};

// Asks for the Japanese resource and returns a copy of its bytes. An empty result means that none
// was found, which callers use as their test for presence.
std::vector<BYTE> ResourceBytes(LPCWSTR type, UINT id)
{
    HMODULE module = ::GetModuleHandleW(nullptr);
    HRSRC res = ::FindResourceExW(module, type, MAKEINTRESOURCEW(id), kJapanese);
    if (res == nullptr)
        return {};
    // Both calls lead to memory of the loaded module itself, so there is nothing to release.
    const BYTE* data = static_cast<const BYTE*>(::LockResource(::LoadResource(module, res)));
    return std::vector<BYTE>(data, data + ::SizeofResource(module, res));
}

// A cursor over a resource's packed fields. Each read moves the position on, so the order of the
// calls has to be the order of the fields in the data.
class Reader {
public:
    explicit Reader(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}
    template <class T> T Get()
    {
        T value{};
        // Copied rather than read through a cast pointer, so a field may lie at any offset,
        // aligned or not.
        std::memcpy(&value, m_bytes.data() + m_pos, sizeof value);
        m_pos += sizeof value;
        return value;
    }
    std::wstring String()
    {
        std::wstring s;
        // The closing zero is consumed but not stored, which leaves the position on the next
        // field. An empty string still takes two bytes.
        for (wchar_t c; (c = Get<wchar_t>()) != 0;)
            s += c;
        return s;
    }
    // A string or an ordinal (0xFFFF then the number); ordinals of the
    // predefined control classes become their names.
    std::wstring StringOrOrdinal()
    {
        // The first word decides the form. Zero is an empty entry, with nothing after it to read.
        // The words 0xFFFF, 0x0080 give "Button", and an ordinal without a name here, such as
        // 0x0081, gives "#129".
        const WORD first = Get<WORD>();
        if (first == 0)
            return {};
        if (first == 0xFFFF) {
            const WORD ordinal = Get<WORD>();
            switch (ordinal) {
            case 0x80:
                return L"Button";
            case 0x82:
                return L"Static";
            default:
                return L"#" + std::to_wstring(ordinal);
            }
        }
        // The word was already the first character of a string, so step back and read it again as
        // part of the whole.
        m_pos -= sizeof(WORD);
        return String();
    }
    // Rounds the position up to a multiple of four, counted from the start of the resource: 26
    // becomes 28, and 28 stays 28.
    void AlignDword() { m_pos = (m_pos + 3) & ~size_t{3}; }

private:
    // A reference, not a copy: the vector must outlive the reader, as the local one in
    // ReadTemplate does.
    const std::vector<BYTE>& m_bytes;
    size_t m_pos = 0;
};

// Reads the template strictly front to back. Fields of no interest are still read, because
// skipping one would shift all that follow. A missing dialog records a failure and returns the
// defaults, so the calling test goes on to its own comparisons.
Template ReadTemplate(UINT id)
{
    const std::vector<BYTE> bytes = ResourceBytes(RT_DIALOG, id);
    Template t;
    if (bytes.empty()) {
        ADD_FAILURE() << "no Japanese dialog " << id;
        return t;
    }
    Reader r(bytes);
    EXPECT_EQ(r.Get<WORD>(), 1) << "dialog " << id << " is an extended template";
    EXPECT_EQ(r.Get<WORD>(), 0xFFFF);
    r.Get<DWORD>(); // help id
    t.exStyle = r.Get<DWORD>();
    t.style = r.Get<DWORD>();
    const WORD count = r.Get<WORD>();
    t.x = r.Get<short>();
    t.y = r.Get<short>();
    t.cx = r.Get<short>();
    t.cy = r.Get<short>();
    t.menu = r.StringOrOrdinal();
    t.cls = r.StringOrOrdinal();
    t.caption = r.String();
    // The font fields are in the data only when this style bit (0x40) is set. Reading them without
    // it would eat into the first control.
    if (t.style & DS_SETFONT) {
        t.pointSize = r.Get<WORD>();
        t.weight = r.Get<WORD>();
        t.italic = r.Get<BYTE>();
        t.charset = r.Get<BYTE>();
        t.face = r.String();
    }
    for (WORD i = 0; i < count; ++i) {
        // Every control starts on a four-byte boundary, while the string or extra data before it
        // may end short of one. Aligning at the top of the loop covers the first control too,
        // after the header's strings.
        r.AlignDword();
        Item item{};
        r.Get<DWORD>(); // help id
        item.exStyle = r.Get<DWORD>();
        item.style = r.Get<DWORD>();
        item.x = r.Get<short>();
        item.y = r.Get<short>();
        item.cx = r.Get<short>();
        item.cy = r.Get<short>();
        item.id = r.Get<DWORD>();
        item.cls = r.StringOrOrdinal();
        item.text = r.StringOrOrdinal();
        // Length in bytes of the control's creation data. It is stepped over so that the next
        // control is found.
        const WORD extra = r.Get<WORD>();
        for (WORD b = 0; b < extra; ++b)
            r.Get<BYTE>();
        t.items.push_back(item);
    }
    return t;
}

// Compares by position, so the controls' order in the template, which is also their tab order, is
// held as well. The size assertion keeps the indexing in range; it leaves only this helper, and
// the calling test continues.
void ExpectItems(const std::vector<Item>& actual, const std::vector<Item>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Item& a = actual[i];
        const Item& e = expected[i];
        EXPECT_EQ(a.id, e.id) << "item " << i;
        // Class names are matched without regard to case (windres stores them in capitals).
        EXPECT_EQ(_wcsicmp(a.cls.c_str(), e.cls.c_str()), 0) << "item " << i << ": " << testing::PrintToString(a.cls);
        EXPECT_EQ(a.text, e.text) << "item " << i;
        EXPECT_EQ(a.x, e.x) << "item " << i;
        EXPECT_EQ(a.y, e.y) << "item " << i;
        EXPECT_EQ(a.cx, e.cx) << "item " << i;
        EXPECT_EQ(a.cy, e.cy) << "item " << i;
        EXPECT_EQ(a.style, e.style) << "item " << i << std::hex << " style 0x" << a.style;
        EXPECT_EQ(a.exStyle, e.exStyle) << "item " << i;
    }
}

// The style is a visible popup with caption and system menu, plus the modal frame (0x80) and font
// (0x40) bits. Sizes and positions are in dialog units, not pixels.
TEST(Resources, MainDialogTemplate)
{
    const Template t = ReadTemplate(IDD_TARNIXCHECKER_DIALOG);
    EXPECT_EQ(t.style, 0x90C800C0u);
    EXPECT_EQ(t.exStyle, static_cast<DWORD>(WS_EX_APPWINDOW));
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.cx, 199);
    EXPECT_EQ(t.cy, 139);
    EXPECT_EQ(t.menu, L"");
    EXPECT_EQ(t.cls, L"");
    EXPECT_EQ(t.caption, L"TarnixChecker");
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.weight, 0);
    EXPECT_EQ(t.italic, 0);
    EXPECT_EQ(t.charset, 1);
    EXPECT_EQ(t.face, L"MS UI Gothic");
    // The low bits of a button's style give its kind: 0x0B is owner-drawn, 7 a group box. Cancel
    // has 0x40010000, without the visible bit 0x10000000, so it starts hidden. The id 0xFFFFFFFF
    // is -1, the usual id of a control that is never addressed.
    ExpectItems(t.items, {
                             {1, L"Button", L"終了", 4, 114, 71, 16, 0x5001000B, 0},
                             {2, L"Button", L"キャンセル", 1, 101, 6, 6, 0x40010000, 0},
                             {1000, L"SysListView32", L"", 78, 10, 113, 120, 0x50800800, 0},
                             {1001, L"Button", L"ログ出力", 4, 98, 71, 16, 0x5001000B, 0},
                             {0xFFFFFFFF, L"Button", L"", 4, 6, 71, 90, 0x50000007, 0},
                             {1003, L"Static", L"スタティック", 8, 14, 62, 76, 0x50020000, 0},
                         });
}

// Unlike the main dialog's, this style lacks the visible bit 0x10000000, so the window does not
// show itself on creation.
TEST(Resources, ProbeWindowTemplate)
{
    const Template t = ReadTemplate(IDD_PROBE_WINDOW);
    EXPECT_EQ(t.style, 0x80C800C8u);
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ(t.cx, 186);
    EXPECT_EQ(t.cy, 95);
    EXPECT_EQ(t.caption, L"Dialog");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.weight, 400);
    EXPECT_EQ(t.italic, 0);
    EXPECT_EQ(t.charset, 1);
    EXPECT_EQ(t.face, L"MS Shell Dlg");
    ExpectItems(t.items, {
                             {1, L"Button", L"OK", 129, 7, 50, 14, 0x50010001, 0},
                             {2, L"Button", L"キャンセル", 129, 24, 50, 14, 0x50010000, 0},
                         });
}

// Windows stores strings in blocks of sixteen, numbered from one. Id 130 lies in block 130 / 16 +
// 1 = 9, which also holds the other ids of the table, up to 136.
TEST(Resources, StringTable)
{
    const struct {
        UINT id;
        const wchar_t* text;
    } strings[] = {
        {IDS_WINDOW_TITLE, kTitle},     {IDS_NO_DIRECTX, kNoDirectX},    {IDS_CHECK_QUESTION, kQuestion},
        {IDS_VERDICT_OK, kVerdictRuns}, {IDS_VERDICT_NG, kVerdictFails}, {IDS_LOG_BUTTON, kLogButton},
        {IDS_EXIT_BUTTON, kExitButton},
    };
    for (const auto& s : strings)
        EXPECT_EQ(AfxLoadString(s.id), s.text) << "string " << s.id;
    // No application title: message boxes carry the program file's name.
    EXPECT_EQ(AfxLoadString(57344), L"");
    // The strings live in the Japanese block (ids 128-143).
    EXPECT_FALSE(ResourceBytes(RT_STRING, IDS_WINDOW_TITLE / 16 + 1).empty());
}

TEST(Resources, PictureAndIcon)
{
    // Outlives the inner scope, so the size can be checked after the picture object is gone.
    BITMAP bm{};
    {
        CBitmap picture;
        picture.LoadBitmap(::GetModuleHandleW(nullptr), IDB_BACKGROUND);
        ASSERT_NE(picture.m_hBitmap, nullptr);
        ::GetObjectW(picture.m_hBitmap, sizeof bm, &bm);
    }
    EXPECT_EQ(bm.bmWidth, 349);
    EXPECT_EQ(bm.bmHeight, 233);
    // The colour depth is taken from the stored data, as a loaded bitmap may have another. A
    // bitmap resource has no file header, so the info header comes first.
    const std::vector<BYTE> dib = ResourceBytes(RT_BITMAP, IDB_BACKGROUND);
    ASSERT_GE(dib.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    EXPECT_EQ(header.biBitCount, 24);

    // One 32 x 32 image of 24 bits in the icon group.
    const std::vector<BYTE> group = ResourceBytes(RT_GROUP_ICON, IDR_MAINFRAME);
    // A six-byte header and fourteen bytes for each image, so 20 bytes mean exactly one. The
    // assertion also keeps the indexes below in range. Two-byte numbers are put together low byte
    // first.
    ASSERT_EQ(group.size(), 6u + 14u);
    EXPECT_EQ(group[4] | group[5] << 8, 1); // image count
    EXPECT_EQ(group[6], 32);                // width
    EXPECT_EQ(group[7], 32);                // height
    EXPECT_EQ(group[12] | group[13] << 8, 24);
}

// The names of the elements of an XML text, in order.
std::vector<std::string> ElementNames(const std::string& xml)
{
    std::vector<std::string> names;
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        // Passes over the declaration, closing tags and comments, and a '<' that ends the text. An
        // element therefore counts once, at its opening tag, and a prefix such as "asmv3:" stays
        // in its name.
        if (at + 1 >= xml.size() || xml[at + 1] == '?' || xml[at + 1] == '/' || xml[at + 1] == '!')
            continue;
        const size_t end = xml.find_first_of(" \t\r\n/>", at + 1);
        names.push_back(xml.substr(at + 1, end - at - 1));
    }
    return names;
}

// The attributes of the first element `name` of an XML text, by name, their
// values as written between double quotes.
std::map<std::string, std::string> ElementAttributes(const std::string& xml, const std::string& name)
{
    std::map<std::string, std::string> attributes;
    const size_t start = xml.find('<' + name);
    if (start == std::string::npos)
        return attributes;
    const size_t end = xml.find('>', start);
    const std::string tag = xml.substr(start + 1 + name.size(), end - start - 1 - name.size());
    for (size_t at = tag.find('='); at != std::string::npos; at = tag.find('=', at + 1)) {
        const size_t key = tag.find_last_of(" \t\r\n", at) + 1;
        const size_t open = tag.find('"', at);
        const size_t close = tag.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos)
            break;
        attributes[tag.substr(key, at - key)] = tag.substr(open + 1, close - open - 1);
        at = close;
    }
    return attributes;
}

// The manifest names the program, asks to run as its caller without UI
// access and declares system DPI awareness, and nothing else: no newer common
// controls, no per-monitor mode, no list of supported systems. The image check
// (check-pe.sh) holds its namespaces.
TEST(Resources, ManifestAsksForTheCallersRightsAndTheScreensDpi)
{
    HMODULE module = ::GetModuleHandleW(nullptr);
    HRSRC res = ::FindResourceExW(module, RT_MANIFEST, MAKEINTRESOURCEW(1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_NE(res, nullptr);
    const char* data = static_cast<const char*>(::LockResource(::LoadResource(module, res)));
    const std::string text(data, ::SizeofResource(module, res));

    EXPECT_EQ(ElementNames(text), (std::vector<std::string>{"assembly", "assemblyIdentity", "trustInfo", "security",
                                                            "requestedPrivileges", "requestedExecutionLevel",
                                                            "asmv3:application", "asmv3:windowsSettings", "dpiAware"}));
    // Every attribute of the execution level: Windows refuses to start a
    // program that asks for UI access from any folder outside Program Files
    // and System32.
    EXPECT_EQ(ElementAttributes(text, "requestedExecutionLevel"),
              (std::map<std::string, std::string>{{"level", "asInvoker"}, {"uiAccess", "false"}}));
    EXPECT_NE(text.find(std::string(R"(name="Tarnix.TarnixChecker" version=")") + TARNIX_VERSION_TEXT + ".0\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(">true</dpiAware>"), std::string::npos);
    for (const char* word : {"dependency", "dpiAwareness", "supportedOS", "compatibility", "file", "comctl"})
        EXPECT_EQ(text.find(word), std::string::npos) << word;
    // One manifest only, and never another id the loader might read.
    EXPECT_EQ(::FindResourceW(module, MAKEINTRESOURCEW(2), RT_MANIFEST), nullptr);
}

// The version resource as Explorer's Properties, Details read it.
TEST(Resources, VersionResource)
{
    EXPECT_FALSE(ResourceBytes(RT_VERSION, VS_VERSION_INFO).empty()) << "no Japanese version resource";

    const std::wstring path = ProgramPath();
    ASSERT_FALSE(path.empty());
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_NE(size, 0u);
    // The pointers that VerQueryValueW hands out below point into this block, so it has to live
    // until the end of the test.
    std::vector<BYTE> block(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

    // Three numbers are read and the fourth stays 0. Version 1.2.3 gives high 0x00010002 and low
    // 0x00030000.
    unsigned numbers[4] = {};
    ASSERT_EQ(std::sscanf(TARNIX_VERSION_TEXT, "%u.%u.%u", &numbers[0], &numbers[1], &numbers[2]), 3);
    const DWORD high = numbers[0] << 16 | numbers[1];
    const DWORD low = numbers[2] << 16 | numbers[3];

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // Japanese, Unicode.
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    const WORD* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x0411);
    EXPECT_EQ(translation[1], 1200);

    const std::wstring version(TARNIX_VERSION_TEXT, TARNIX_VERSION_TEXT + std::strlen(TARNIX_VERSION_TEXT));
    const struct {
        const wchar_t* name;
        std::wstring text;
    } strings[] = {
        {L"FileDescription", L"Tarnix Checker"}, {L"FileVersion", version},
        {L"InternalName", L"TarnixChecker"},     {L"OriginalFilename", L"TarnixChecker.exe"},
        {L"ProductName", L"Tarnix Checker"},     {L"ProductVersion", version},
    };
    for (const auto& s : strings) {
        // The middle part is the translation checked above in hexadecimal: language 0411, then
        // code page 1200 as 04B0. If either changes, this key has to change with it.
        const std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + s.name;
        wchar_t* text = nullptr;
        length = 0;
        ASSERT_TRUE(::VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&text), &length))
            << testing::PrintToString(std::wstring(s.name));
        EXPECT_EQ(std::wstring(text), s.text) << testing::PrintToString(std::wstring(s.name));
    }
}

} // namespace
