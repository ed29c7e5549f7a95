#include <windows.h>

#include <ole2.h>

// The provider's class id is in no import library; this file defines it and
// the ids of its interfaces, and no other file may.
#include <initguid.h>

#include <dxdiag.h>

#include "checks/DirectXVersionDetector.h"
#include "framework/ComApartment.h"
#include "framework/ComPtr.h"
#include "framework/SystemLibrary.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr char kBlank = ' ';
constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BD;

// One property of a diagnostics container, found only with the expected
// variant type; the variant is cleared on scope exit whatever was found.
class ContainerProperty {
public:
    ContainerProperty(IDxDiagContainer* container, const wchar_t* name, VARTYPE type)
    {
        ::VariantInit(&m_value);
        m_found = SUCCEEDED(container->GetProp(name, &m_value)) && m_value.vt == type;
    }
    ~ContainerProperty() { ::VariantClear(&m_value); }
    ContainerProperty(const ContainerProperty&) = delete;
    ContainerProperty& operator=(const ContainerProperty&) = delete;

    bool Found() const { return m_found; }
    const VARIANT& Value() const { return m_value; }

private:
    VARIANT m_value;
    bool m_found = false;
};

HRESULT CreateSystemProvider(IDxDiagProvider** provider)
{
    return ::CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                              reinterpret_cast<void**>(provider));
}

// The letter is the first byte of the string in the ANSI code page. A string
// that needs more than the 9 bytes the buffer holds is cut to its first
// character: the letter is still that character, and giving up on it would
// send the detection to the coarser file estimate.
bool ConvertLetter(BSTR text, char* letter)
{
    char converted[10] = {};
    if (::WideCharToMultiByte(CP_ACP, 0, text, -1, converted, sizeof converted, nullptr, nullptr) == 0 &&
        ::WideCharToMultiByte(CP_ACP, 0, text, 1, converted, sizeof converted, nullptr, nullptr) == 0)
        return false;
    if (letter != nullptr)
        *letter = converted[0];
    return true;
}

char Lowered(char letter)
{
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

DWORD LetterNumber(char lowered)
{
    return lowered >= 'a' && lowered <= 'z' ? static_cast<DWORD>(lowered - 'a' + 1) : 0;
}

// A file version a.b.c.d as the fixed version information holds it.
struct FileVersion {
    DWORD low;
    DWORD high;
};

constexpr FileVersion Version(WORD a, WORD b, WORD c, WORD d)
{
    return {static_cast<DWORD>(c) << 16 | d, static_cast<DWORD>(a) << 16 | b};
}

bool AtLeast(const FileVersion& version, const FileVersion& minimum)
{
    return CDirectXVersionDetector::CompareVersion64(version.low, version.high, minimum.low, minimum.high) >= 0;
}

// One test of the estimate. A plain row passes at `minimum` or above. A row
// split by first part passes only for first part 4 (at `minimum` or above)
// or first part 5 (at `minimumFor5` or above): DirectX 8 shipped both
// numberings, and a later numbering says nothing about these releases.
struct EstimateRow {
    const char* file;
    bool splitByFirstPart;
    FileVersion minimum;
    FileVersion minimumFor5;
    DWORD major;
    DWORD minor;
    char letter;
};

// In release order: the last passing row decides.
constexpr EstimateRow kEstimateRows[] = {
    {"ddraw.dll", false, Version(4, 2, 0, 95), {}, 1, 0, kBlank},
    {"ddraw.dll", false, Version(4, 3, 0, 1096), {}, 2, 0, kBlank},
    {"ddraw.dll", false, Version(4, 4, 0, 68), {}, 3, 0, kBlank},
    {"d3drg8x.dll", false, Version(4, 4, 0, 70), {}, 3, 0, 'a'},
    {"ddraw.dll", false, Version(4, 5, 0, 155), {}, 5, 0, kBlank},
    {"ddraw.dll", false, Version(4, 6, 0, 318), {}, 6, 0, kBlank},
    {"ddraw.dll", false, Version(4, 6, 0, 436), {}, 6, 1, kBlank},
    {"dplayx.dll", false, Version(4, 6, 3, 518), {}, 6, 1, 'a'},
    {"ddraw.dll", false, Version(4, 7, 0, 700), {}, 7, 0, kBlank},
    {"dinput.dll", false, Version(4, 7, 0, 716), {}, 7, 0, 'a'},
    {"ddraw.dll", true, Version(4, 8, 0, 400), Version(5, 1, 2258, 400), 8, 0, kBlank},
    {"d3d8.dll", true, Version(4, 8, 1, 881), Version(5, 1, 2600, 881), 8, 1, kBlank},
    {"d3d8.dll", true, Version(4, 8, 1, 901), Version(5, 1, 2600, 901), 8, 1, 'a'},
    {"mpg2splt.ax", false, Version(6, 3, 1, 885), {}, 8, 1, 'b'},
    {"dpnet.dll", true, Version(4, 9, 0, 134), Version(5, 2, 3677, 134), 8, 2, kBlank},
};

// Any readable version of this library means DirectX 9, whatever the rows say.
constexpr char kDirectX9Library[] = "d3d9.dll";

bool Passes(const EstimateRow& row, const FileVersion& version)
{
    if (!row.splitByFirstPart)
        return AtLeast(version, row.minimum);
    switch (HIWORD(version.high)) {
    case 4:
        return AtLeast(version, row.minimum);
    case 5:
        return AtLeast(version, row.minimumFor5);
    default:
        return false;
    }
}

// The version of `file` in `directory`; false when it cannot be read.
bool ReadLibraryVersion(const char* directory, const char* file, FileVersion* version)
{
    char path[512];
    snprintf(path, sizeof path, "%s\\%s", directory, file);
    DWORD halves[2] = {};
    if (FAILED(CDirectXVersionDetector::ReadFileVersion(path, halves)))
        return false;
    *version = {halves[0], halves[1]};
    return true;
}

} // namespace

HRESULT CDirectXVersionDetector::DetectDirectXVersion(DWORD* packed, char* text, int capacity)
{
    DxDiagAnswer asked;
    asked.result = QueryDxDiagVersion(&asked.major, &asked.minor, &asked.letter);
    return DetectDirectXVersion(asked, packed, text, capacity);
}

HRESULT CDirectXVersionDetector::DetectDirectXVersion(const DxDiagAnswer& asked, DWORD* packed, char* text,
                                                      int capacity)
{
    if (packed != nullptr)
        *packed = 0;
    const bool wantText = text != nullptr && capacity > 0;
    if (wantText)
        text[0] = '\0';

    // What the provider wrote before it failed is overwritten by the file route.
    DWORD major = asked.major;
    DWORD minor = asked.minor;
    char letter = asked.letter;
    if (FAILED(asked.result))
        EstimateVersionFromFiles(&major, &minor, &letter);
    letter = Lowered(letter);

    if (packed != nullptr)
        *packed = major * 65536 + minor * 256 + LetterNumber(letter);
    if (wantText) {
        const int majorNumber = static_cast<int>(major);
        const int minorNumber = static_cast<int>(minor);
        if (letter == kBlank)
            snprintf(text, static_cast<size_t>(capacity), "%d.%d", majorNumber, minorNumber);
        else
            snprintf(text, static_cast<size_t>(capacity), "%d.%d%c", majorNumber, minorNumber, letter);
    }
    return S_OK;
}

HRESULT CDirectXVersionDetector::QueryDxDiagVersion(DWORD* major, DWORD* minor, char* letter)
{
    // Declared first so that it ends last, after every object below is
    // released: leaving the apartment may unload the provider's library.
    const CComApartment apartment;

    ComPtr<IDxDiagProvider> provider;
    const HRESULT created =
        m_sources.createProvider ? m_sources.createProvider(provider.put()) : CreateSystemProvider(provider.put());
    if (FAILED(created) || !provider)
        return E_FAIL;

    // dwSize is the structure's size on this platform, which the provider
    // checks: 16 bytes in a 32-bit process, 24 in a 64-bit one.
    DXDIAG_INIT_PARAMS params = {};
    params.dwSize = sizeof params;
    params.dwDxDiagHeaderVersion = DXDIAG_DX9_SDK_VERSION;
    params.bAllowWHQLChecks = FALSE;
    params.pReserved = nullptr;
    if (FAILED(provider->Initialize(&params)))
        return E_FAIL;

    ComPtr<IDxDiagContainer> root;
    if (FAILED(provider->GetRootContainer(root.put())) || !root)
        return E_FAIL;
    ComPtr<IDxDiagContainer> systemInfo;
    if (FAILED(root->GetChildContainer(L"DxDiag_SystemInfo", systemInfo.put())) || !systemInfo)
        return E_FAIL;

    bool majorRead = false;
    bool minorRead = false;
    bool letterRead = false;
    {
        const ContainerProperty value(systemInfo.get(), L"dwDirectXVersionMajor", VT_UI4);
        if (value.Found()) {
            if (major != nullptr)
                *major = value.Value().ulVal;
            majorRead = true;
        }
    }
    {
        const ContainerProperty value(systemInfo.get(), L"dwDirectXVersionMinor", VT_UI4);
        if (value.Found()) {
            if (minor != nullptr)
                *minor = value.Value().ulVal;
            minorRead = true;
        }
    }
    {
        const ContainerProperty value(systemInfo.get(), L"szDirectXVersionLetter", VT_BSTR);
        if (value.Found() && ::SysStringLen(value.Value().bstrVal) != 0)
            letterRead = ConvertLetter(value.Value().bstrVal, letter);
    }
    return majorRead && minorRead && letterRead ? S_OK : E_FAIL;
}

HRESULT CDirectXVersionDetector::EstimateVersionFromFiles(DWORD* major, DWORD* minor, char* letter)
{
    DWORD foundMajor = 0;
    DWORD foundMinor = 0;
    char foundLetter = kBlank;

    char directory[MAX_PATH] = {};
    const UINT length = m_sources.systemDirectory ? m_sources.systemDirectory(directory, MAX_PATH)
                                                  : ::GetSystemDirectoryA(directory, MAX_PATH);
    // A length of MAX_PATH or more means the buffer was too small and was
    // left unwritten: that is no directory either.
    if (length != 0 && length < MAX_PATH) {
        directory[MAX_PATH - 1] = '\0';
        for (const EstimateRow& row : kEstimateRows) {
            FileVersion version{};
            if (!ReadLibraryVersion(directory, row.file, &version) || !Passes(row, version))
                continue;
            foundMajor = row.major;
            foundMinor = row.minor;
            foundLetter = row.letter;
        }
        FileVersion version{};
        if (ReadLibraryVersion(directory, kDirectX9Library, &version)) {
            foundMajor = 9;
            foundMinor = 0;
            foundLetter = kBlank;
        }
    }

    if (major != nullptr)
        *major = foundMajor;
    if (minor != nullptr)
        *minor = foundMinor;
    if (letter != nullptr)
        *letter = foundLetter;
    return S_OK;
}

std::vector<const char*> CDirectXVersionDetector::LibraryFiles()
{
    std::vector<const char*> files;
    const auto add = [&files](const char* file) {
        for (const char* known : files) {
            if (std::strcmp(known, file) == 0)
                return;
        }
        files.push_back(file);
    };
    for (const EstimateRow& row : kEstimateRows)
        add(row.file);
    add(kDirectX9Library);
    return files;
}

HRESULT CDirectXVersionDetector::ReadFileVersion(const char* path, DWORD version[2])
{
    if (path == nullptr || version == nullptr)
        return E_INVALIDARG;

    // version.dll is not among the product's imports; it comes from the
    // system directory only, so a planted copy is never used.
    const CSystemLibrary library(L"version.dll");
    const auto getSize = library.Function<decltype(&::GetFileVersionInfoSizeA)>("GetFileVersionInfoSizeA");
    const auto getInfo = library.Function<decltype(&::GetFileVersionInfoA)>("GetFileVersionInfoA");
    const auto queryValue = library.Function<decltype(&::VerQueryValueA)>("VerQueryValueA");
    if (getSize == nullptr || getInfo == nullptr || queryValue == nullptr)
        return E_FAIL;

    DWORD ignored = 0;
    const DWORD size = getSize(path, &ignored);
    if (size == 0)
        return E_FAIL;
    // Zeroed, so that no byte of it is ever read unset, whatever a damaged
    // resource claims.
    const std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]());
    if (!block)
        return E_OUTOFMEMORY;
    if (!getInfo(path, 0, size, block.get()))
        return E_FAIL;

    // A damaged resource can report a fixed part shorter than the structure,
    // or something else entirely, and the lengths reported are its own: read
    // the fixed part only when it is whole, signed, and lies inside the
    // version block that was filled, which is as long as the block's first
    // word says and never longer than the buffer.
    void* value = nullptr;
    UINT valueLength = 0;
    if (!queryValue(block.get(), "\\", &value, &valueLength) || value == nullptr)
        return E_FAIL;
    if (valueLength < sizeof(VS_FIXEDFILEINFO))
        return E_FAIL;
    WORD blockLength = 0;
    if (size >= sizeof blockLength)
        std::memcpy(&blockLength, block.get(), sizeof blockLength);
    const uintptr_t filled = blockLength < size ? blockLength : size;
    // Unsigned: a value before the block comes out larger than any offset inside it.
    const uintptr_t offset = reinterpret_cast<uintptr_t>(value) - reinterpret_cast<uintptr_t>(block.get());
    if (offset > filled || filled - offset < sizeof(VS_FIXEDFILEINFO))
        return E_FAIL;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    if (info->dwSignature != kFixedFileInfoSignature)
        return E_FAIL;

    version[0] = info->dwFileVersionLS;
    version[1] = info->dwFileVersionMS;
    return S_OK;
}

int CDirectXVersionDetector::CompareVersion64(DWORD lowA, DWORD highA, DWORD lowB, DWORD highB)
{
    if (highA != highB)
        return highA > highB ? 1 : -1;
    if (lowA != lowB)
        return lowA > lowB ? 1 : -1;
    return 0;
}
