/*
 * Answers the DxDiag COM interfaces from a FakeDxDiagAnswers and writes down the calls it is asked
 * to track. Control runs from the seam to the provider, from there to the root container and on to
 * the system-information container, and each hand-over takes one reference for the caller. The
 * three objects share the owner's answers and its call list, which no lock guards. The owner holds
 * them by unique_ptr, so it has to outlive every pointer it has handed out.
 */
#include "tests/version/FakeDxDiag.h"

#include "tests/support/Text.h"

// One class plays both containers. Which one an instance is follows from comparing this with the
// owner's m_root and m_systemInfo, not from the name, which serves the records alone.
class FakeDxDiag::Container final : public IDxDiagContainer {
public:
    Container(FakeDxDiag& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}

    long References() const { return m_references; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (riid != IID_IUnknown && riid != IID_IDxDiagContainer) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // A successful QueryInterface shows in the records only as this AddRef.
        AddRef();
        *object = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        m_owner.Record(m_name + ".AddRef");
        // The count starts at zero, so the AddRef made at the hand-over brings it to 1.
        return static_cast<ULONG>(++m_references);
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        m_owner.RecordRelease(m_name);
        // Reaching zero deletes nothing. One Release too many takes the count to -1, which lowers
        // Outstanding().
        return static_cast<ULONG>(--m_references);
    }

    // Counting and enumerating are neither supported nor recorded: callers have to ask for
    // children and properties by name.
    HRESULT STDMETHODCALLTYPE GetNumberOfChildContainers(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumChildContainerNames(DWORD, LPWSTR, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNumberOfProps(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumPropNames(DWORD, LPWSTR, DWORD) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetChildContainer(LPCWSTR name, IDxDiagContainer** child) override
    {
        // Recorded before the arguments are checked, so refused calls appear too; a null name
        // shows as empty parentheses.
        m_owner.Record(m_name + ".GetChildContainer(" + Utf8(name != nullptr ? name : L"") + ")");
        if (child == nullptr)
            return E_POINTER;
        *child = nullptr;
        // Only the root has a child, and only under this exact name. With hasSystemInfo off, the
        // right name is refused just like a wrong one.
        if (this != m_owner.m_root.get() || !m_owner.m_answers.hasSystemInfo || name == nullptr ||
            std::wstring(name) != L"DxDiag_SystemInfo")
            return E_INVALIDARG;
        m_owner.m_systemInfo->AddRef();
        *child = m_owner.m_systemInfo.get();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetProp(LPCWSTR name, VARIANT* value) override
    {
        m_owner.Record(m_name + ".GetProp(" + Utf8(name != nullptr ? name : L"") + ")");
        if (name == nullptr || value == nullptr)
            return E_INVALIDARG;
        // The root has no properties; only the system-information container goes on to the map.
        if (this != m_owner.m_systemInfo.get())
            return E_INVALIDARG;
        const auto found = m_owner.m_answers.properties.find(name);
        if (found == m_owner.m_answers.properties.end())
            return E_INVALIDARG;
        const FakeProperty& property = found->second;
        // The VARIANT's old contents are overwritten, not cleared, so a string still held in it
        // would be lost to the caller.
        value->vt = property.type;
        if (property.type == VT_BSTR) {
            // A fresh copy that the caller has to free. Passing the length keeps embedded null
            // characters and makes an empty text an empty string rather than a null one.
            value->bstrVal = ::SysAllocStringLen(property.text.data(), static_cast<UINT>(property.text.size()));
            return value->bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
        }
        // Every numeric type goes through the same 32 bits of the union: Number(9, VT_I4) reads
        // back as 9 from lVal.
        value->ulVal = property.number;
        return S_OK;
    }

private:
    FakeDxDiag& m_owner;
    std::string m_name;
    long m_references = 0;
};

class FakeDxDiag::Provider final : public IDxDiagProvider {
public:
    explicit Provider(FakeDxDiag& owner) : m_owner(owner) {}

    long References() const { return m_references; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (riid != IID_IUnknown && riid != IID_IDxDiagProvider) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        m_owner.Record("provider.AddRef");
        return static_cast<ULONG>(++m_references);
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        m_owner.RecordRelease("provider");
        return static_cast<ULONG>(--m_references);
    }

    HRESULT STDMETHODCALLTYPE Initialize(DXDIAG_INIT_PARAMS* params) override
    {
        m_owner.Record("provider.Initialize");
        if (params == nullptr)
            return E_POINTER;
        // Copied before the gate below runs, so the parameters are kept even if that call never
        // returns.
        m_owner.m_initParams = *params;
        // Calling an empty std::function would throw, hence the test.
        if (m_owner.m_answers.whileInitializing)
            m_owner.m_answers.whileInitializing();
        return m_owner.m_answers.initialize;
    }

    HRESULT STDMETHODCALLTYPE GetRootContainer(IDxDiagContainer** root) override
    {
        m_owner.Record("provider.GetRootContainer");
        if (root == nullptr)
            return E_POINTER;
        *root = nullptr;
        // Only failure codes are passed on; any success code hands out the root with S_OK. Whether
        // Initialize came first is not checked here, but Calls() shows it.
        if (FAILED(m_owner.m_answers.rootContainer))
            return m_owner.m_answers.rootContainer;
        m_owner.m_root->AddRef();
        *root = m_owner.m_root.get();
        return S_OK;
    }

private:
    FakeDxDiag& m_owner;
    long m_references = 0;
};

// The objects receive *this while it is still being built, so their constructors may do no more
// than keep the reference.
FakeDxDiag::FakeDxDiag(FakeDxDiagAnswers answers)
    : m_answers(std::move(answers)), m_provider(std::make_unique<Provider>(*this)),
      m_root(std::make_unique<Container>(*this, "root")),
      m_systemInfo(std::make_unique<Container>(*this, "DxDiag_SystemInfo"))
{
}

// Defined here because unique_ptr needs the complete Provider and Container to delete them, and
// the header only declares the two.
FakeDxDiag::~FakeDxDiag() = default;

std::function<HRESULT(IDxDiagProvider**)> FakeDxDiag::Seam()
{
    // Captures this, so the returned function must not be called after the fake is gone.
    return [this](IDxDiagProvider** provider) {
        Record("create");
        APTTYPEQUALIFIER qualifier{};
        // Asked on the thread that calls the seam, and before the failure branch, so the apartment
        // is known for a refused creation as well.
        m_apartmentResult = ::CoGetApartmentType(&m_apartment, &qualifier);
        if (FAILED(m_answers.create)) {
            *provider = nullptr;
            return m_answers.create;
        }
        m_provider->AddRef();
        *provider = m_provider.get();
        return S_OK;
    };
}

void FakeDxDiag::RecordRelease(const std::string& object)
{
    Record(object + ".Release");
    // A thread that never entered COM reads as an implicit member of the
    // multi-threaded apartment while another thread of the process is in it.
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    const HRESULT hr = ::CoGetApartmentType(&type, &qualifier);
    // The call fails when the thread is in no apartment and the process has no multi-threaded one.
    if (FAILED(hr) || qualifier == APTTYPEQUALIFIER_IMPLICIT_MTA)
        m_releasedOutsideCom.push_back(object);
}

std::vector<std::string> FakeDxDiag::Releases() const
{
    const std::string suffix = ".Release";
    std::vector<std::string> releases;
    for (const std::string& call : m_calls) {
        // "root.Release" is 12 characters and the suffix 8, which leaves "root". Entries with an
        // argument end in a parenthesis, so a property name cannot be mistaken for a release.
        if (call.size() > suffix.size() && call.compare(call.size() - suffix.size(), suffix.size(), suffix) == 0)
            releases.push_back(call.substr(0, call.size() - suffix.size()));
    }
    return releases;
}

long FakeDxDiag::Outstanding() const
{
    // Provider, root and system information handed out once each and not released give 3.
    return m_provider->References() + m_root->References() + m_systemInfo->References();
}
