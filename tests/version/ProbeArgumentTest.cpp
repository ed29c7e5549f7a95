// The internal argument as the probe reads it: only the exact argument makes
// a start a probe's, and only the write end of a pipe is taken as its answer
// pipe; anything else is no pipe, and the probe ends having asked nothing.
#include <gtest/gtest.h>

#include <string>

#include "checks/DxDiagProbeMain.h"
#include "framework/Handle.h"

namespace {

// Writes the handle as the argument carries it: lowercase hex digits with no prefix, so handle
// 0x1c becomes "1c". A 64-bit value takes at most 16 digits, well within the buffer.
std::wstring Hex(HANDLE handle)
{
    wchar_t text[32] = {};
    swprintf(text, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
    return text;
}

// Quoted and with a blank in the path, so the program's name has to be skipped as a whole before
// the arguments are looked at.
const wchar_t kProgram[] = L"\"C:\\Program Files\\Tarnix\\TarnixChecker.exe\"";

struct StartCase {
    const char* name;
    // Appended directly to the program's name, so each text brings its own leading blank.
    std::wstring arguments;
    bool probe;
};

TEST(ProbeArgument, OnlyTheExactArgumentMakesAProbe)
{
    // The argument has to come first and match in full. The bare and the empty form count as a
    // probe's start although they carry no handle; the test below shows that they yield no pipe.
    const StartCase cases[] = {
        {"none", L"", false},
        {"another", L" /help", false},
        {"longer name", L" --dxdiag-probes=1", false},
        {"second argument", L" x --dxdiag-probe=1", false},
        {"bare", L" --dxdiag-probe", true},
        {"empty", L" --dxdiag-probe=", true},
        {"number", L" --dxdiag-probe=1c", true},
        {"blank after the name", L" --dxdiag-probe 1c", true},
    };
    for (const StartCase& c : cases) {
        const std::wstring line = kProgram + c.arguments;
        EXPECT_EQ(IsDxDiagProbeStart(line.c_str()), c.probe) << c.name;
    }
    EXPECT_TRUE(IsDxDiagProbeStart(L"TarnixChecker.exe  --dxdiag-probe=1c")) << "unquoted name";
    EXPECT_FALSE(IsDxDiagProbeStart(nullptr));
}

TEST(ProbeArgument, TakesOnlyThePipesWriteEnd)
{
    CHandle readEnd;
    CHandle writeEnd;
    ASSERT_TRUE(::CreatePipe(readEnd.put(), writeEnd.put(), nullptr, 0));
    // An open handle of this process that is not a pipe, so being valid is not enough to be taken.
    const CHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const std::wstring prefix = std::wstring(kProgram) + L" --dxdiag-probe=";
    // The lines are built from the live handles, so the pipe and the event have to exist before
    // this table. The row with 7ffc relies on this process having no handle of that value.
    const struct {
        const char* name;
        std::wstring line;
        HANDLE expected;
    } cases[] = {
        {"the write end", prefix + Hex(writeEnd.get()), writeEnd.get()},
        {"a leading zero", prefix + L"0" + Hex(writeEnd.get()), writeEnd.get()},
        {"no handle", std::wstring(kProgram) + L" --dxdiag-probe", nullptr},
        {"empty", prefix, nullptr},
        {"not a number", prefix + L"pipe", nullptr},
        {"zero", prefix + L"0", nullptr},
        {"more after it", prefix + Hex(writeEnd.get()) + L" x", nullptr},
        {"too many digits", prefix + L"00000000000000001", nullptr},
        {"the read end", prefix + Hex(readEnd.get()), nullptr},
        {"an event", prefix + Hex(event.get()), nullptr},
        {"no handle of this process", prefix + L"7ffc", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DxDiagProbeAnswerPipe(c.line.c_str()), c.expected) << c.name;
}

} // namespace
