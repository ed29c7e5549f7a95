// A diagnostics provider of the tests' own, as an in-process COM server
// registered under the system provider's class id in the end-to-end tests'
// prefix (make-provider-prefix.sh). The tests' fake provider answers 9.0b;
// TEST_PROVIDER_BEHAVIOUR says what its Initialize does first, as a broken
// driver's code might:
//   1 waits a few seconds, then answers
//   2 crashes with an access violation
//   3 loads a library whose DllMain never returns (hang-dllmain.dll, beside
//     this one), holding the loader lock for ever
//   4 never returns
#include <windows.h>

#include <ole2.h>

// The class and interface ids: this library links no other definition.
#include <initguid.h>

#include <dxdiag.h>

#include <string>

#include "tests/version/FakeDxDiag.h"

namespace {

constexpr DWORD kDelayMs = 3000;

HMODULE g_module = nullptr;

// Beside this library.
std::wstring SiblingPath(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(g_module, path, MAX_PATH);
    std::wstring folder(path, length);
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder + name;
}

void WhileInitializing()
{
    switch (TEST_PROVIDER_BEHAVIOUR) {
    case 1:
        ::Sleep(kDelayMs);
        break;
    case 2:
        *static_cast<volatile int*>(nullptr) = 1;
        break;
    case 3:
        ::LoadLibraryW(SiblingPath(L"hang-dllmain.dll").c_str());
        break;
    default:
        for (;;)
            ::Sleep(INFINITE);
    }
}

FakeDxDiag& Provider()
{
    // Never freed: it lives as long as the process that asks.
    static FakeDxDiag* fake = [] {
        FakeDxDiagAnswers answers;
        answers.whileInitializing = &WhileInitializing;
        answers.properties[L"szDirectXVersionLetter"] = Text(L"b");
        return new FakeDxDiag(answers);
    }();
    return *fake;
}

class Factory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        if (riid != IID_IUnknown && riid != IID_IDxDiagProvider)
            return E_NOINTERFACE;
        IDxDiagProvider* provider = nullptr;
        const HRESULT created = Provider().Seam()(&provider);
        *object = provider;
        return created;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_DxDiagProvider)
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, object);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return S_FALSE;
}
