#pragma once

#include <windows.h>

#include <dxdiag.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One property of the fake system-information container.
struct FakeProperty {
    VARTYPE type = VT_UI4;
    DWORD number = 0;  // for every type but VT_BSTR
    std::wstring text; // for VT_BSTR
};

inline FakeProperty Number(DWORD number, VARTYPE type = VT_UI4)
{
    return {type, number, {}};
}

inline FakeProperty Text(std::wstring text)
{
    return {VT_BSTR, 0, std::move(text)};
}

// What the fake provider answers; by default what a current system says, 9.0c.
struct FakeDxDiagAnswers {
    HRESULT create = S_OK; // a failure hands out no provider
    HRESULT initialize = S_OK;
    HRESULT rootContainer = S_OK;
    bool hasSystemInfo = true;
    // Runs inside Initialize, on the caller's thread, before it answers: a
    // test's gate for a provider that takes its time or never answers.
    std::function<void()> whileInitializing;
    std::map<std::wstring, FakeProperty> properties = {
        {L"dwDirectXVersionMajor", Number(9)},
        {L"dwDirectXVersionMinor", Number(0)},
        {L"szDirectXVersionLetter", Text(L"c")},
    };
};

// A diagnostics provider of the tests' own, with its root and
// system-information containers: answers from a FakeDxDiagAnswers and records
// every call, AddRef and Release among them, by object name ("provider",
// "root", "DxDiag_SystemInfo"). The objects live as long as this does;
// references only count.
class FakeDxDiag {
public:
    explicit FakeDxDiag(FakeDxDiagAnswers answers = {});
    ~FakeDxDiag();
    FakeDxDiag(const FakeDxDiag&) = delete;
    FakeDxDiag& operator=(const FakeDxDiag&) = delete;

    // A createProvider seam handing out the provider with one reference.
    std::function<HRESULT(IDxDiagProvider**)> Seam();

    // "provider.Initialize", "root.GetChildContainer(DxDiag_SystemInfo)",
    // "DxDiag_SystemInfo.GetProp(dwDirectXVersionMajor)", "root.Release", ...
    const std::vector<std::string>& Calls() const { return m_calls; }
    // The names of the objects released, in order.
    std::vector<std::string> Releases() const;
    // References handed out and not yet released, over all three objects.
    long Outstanding() const;
    // The parameters Initialize was given (zero when it was not called).
    const DXDIAG_INIT_PARAMS& InitParams() const { return m_initParams; }
    // The objects released while their thread was in no COM apartment (never
    // entered, or already left), in order: such a release may call into a
    // provider library that the last CoUninitialize has unloaded.
    const std::vector<std::string>& ReleasedOutsideCom() const { return m_releasedOutsideCom; }
    // What CoGetApartmentType said while the provider was being created.
    HRESULT ApartmentResult() const { return m_apartmentResult; }
    APTTYPE Apartment() const { return m_apartment; }

private:
    class Provider;
    class Container;
    friend class Provider;
    friend class Container;

    void Record(const std::string& call) { m_calls.push_back(call); }
    void RecordRelease(const std::string& object);

    FakeDxDiagAnswers m_answers;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_releasedOutsideCom;
    DXDIAG_INIT_PARAMS m_initParams{};
    HRESULT m_apartmentResult = E_PENDING;
    APTTYPE m_apartment = APTTYPE_CURRENT;
    std::unique_ptr<Provider> m_provider;
    std::unique_ptr<Container> m_root;
    std::unique_ptr<Container> m_systemInfo;
};
