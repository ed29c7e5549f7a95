#pragma once

// The golden cases: findings and what both reports must say of them, read
// from golden/cases.txt, and each case's log, golden/NAME.log. Both travel
// inside the test programs as resources (GoldenLogs.rc); golden/make_golden.py
// writes the logs and the resource script from the tables.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <deque>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ExpectedTexts.h"
#include "tests/support/Findings.h"

inline constexpr int kGameModeRows = 6; // window, then full screen
inline constexpr int kFirstGameModeRow = 6;

struct GoldenCase {
    std::string name;
    Findings findings{};
    std::string vertexShader; // as the table writes it, "2.0"
    std::string pixelShader;
    std::wstring gameModeWords[kGameModeRows];
    std::vector<int> markedRows;
    bool runs = false;  // the verdict: the game runs
    std::string golden; // the name of its log's resource
};

// GoogleTest finds this through the argument's namespace and uses it in place of a byte dump.
inline void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.name;
}

// A resource of the test program; empty when it is missing.
inline std::string GoldenResource(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    HRSRC found = ::FindResourceA(nullptr, upper.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (found == nullptr)
        return {};
    const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(nullptr, found)));
    return std::string(bytes, ::SizeofResource(nullptr, found));
}

// A case's expected log, byte for byte.
inline std::string GoldenLog(const std::string& golden)
{
    return GoldenResource(golden);
}

namespace golden_detail {

inline std::wstring Wide(const std::string& utf8)
{
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::wstring wide(static_cast<size_t>(length - 1), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), length);
    return wide;
}

inline std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Findings hold a plain pointer to their DirectX text: the texts live as long
// as the program.
inline const char* Kept(const std::string& text)
{
    static std::deque<std::string> kept;
    kept.push_back(text);
    return kept.back().c_str();
}

inline bool Version(const std::string& text, int version[2])
{
    char end = 0;
    return std::sscanf(text.c_str(), "%d.%d%c", &version[0], &version[1], &end) == 2;
}

inline bool Trials(const std::string& text, bool trials[GameModeCount])
{
    if (text.size() != GameModeCount)
        return false;
    for (size_t i = 0; i < GameModeCount; ++i) {
        if (text[i] != '+' && text[i] != '-')
            return false;
        trials[i] = text[i] == '+';
    }
    return true;
}

inline bool CheckModeOf(const std::string& text, CheckMode* mode)
{
    if (text == "yes")
        *mode = IDYES;
    else if (text == "no")
        *mode = IDNO;
    else if (text == "none")
        *mode = 0;
    else
        return false;
    return true;
}

// One line of the table: "name check directx major vertex pixel window full |
// six words | marked rows | verdict".
inline bool ParseCase(const std::string& line, GoldenCase* c)
{
    std::vector<std::string> parts;
    std::istringstream in(line);
    for (std::string part; std::getline(in, part, '|');)
        parts.push_back(part);
    if (parts.size() != 4)
        return false;
    const std::vector<std::string> findings = Words(parts[0]);
    const std::vector<std::string> words = Words(parts[1]);
    const std::vector<std::string> marked = Words(parts[2]);
    const std::vector<std::string> verdict = Words(parts[3]);
    if (findings.size() != 8 || words.size() != kGameModeRows || marked.empty() || verdict.size() != 1)
        return false;

    c->name = findings[0];
    c->golden = findings[0];
    Findings& f = c->findings;
    f.dxText = Kept(findings[2]);
    c->vertexShader = findings[4];
    c->pixelShader = findings[5];
    char end = 0;
    if (!CheckModeOf(findings[1], &f.checkMode) || std::sscanf(findings[3].c_str(), "%u%c", &f.dxMajor, &end) != 1 ||
        !Version(findings[4], f.vertexShader) || !Version(findings[5], f.pixelShader) ||
        !Trials(findings[6], f.windowed) || !Trials(findings[7], f.fullscreen))
        return false;
    for (int i = 0; i < kGameModeRows; ++i)
        c->gameModeWords[i] = Wide(words[i]);
    if (marked != std::vector<std::string>{"-"}) {
        for (const std::string& row : marked) {
            int number = -1;
            if (std::sscanf(row.c_str(), "%d%c", &number, &end) != 1 || number < 0 || number >= kResultRows)
                return false;
            c->markedRows.push_back(number);
        }
    }
    if (verdict[0] != "runs" && verdict[0] != "fails")
        return false;
    c->runs = verdict[0] == "runs";
    return true;
}

struct Table {
    std::vector<GoldenCase> cases;
    std::vector<std::string> problems; // what could not be read, by line
};

inline const Table& ReadTable()
{
    static const Table table = [] {
        Table read;
        const std::string text = GoldenResource("GOLDEN_CASES");
        if (text.empty())
            read.problems.push_back("the program carries no golden/cases.txt (GoldenLogs.rc)");
        std::istringstream in(text);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::vector<std::string> words = Words(line);
            if (words.empty() || words[0][0] == '#')
                continue;
            GoldenCase c;
            if (ParseCase(line, &c))
                read.cases.push_back(c);
            else
                read.problems.push_back("golden/cases.txt:" + std::to_string(number) + ": cannot read \"" + line +
                                        "\"");
        }
        return read;
    }();
    return table;
}

} // namespace golden_detail

// Every case of the table, in its order.
inline const std::vector<GoldenCase>& GoldenCases()
{
    return golden_detail::ReadTable().cases;
}
inline const std::vector<GoldenCase>& kGoldenCases = GoldenCases();

// The lines of the table that could not be read; a test fails on each.
inline const std::vector<std::string>& GoldenTableProblems()
{
    return golden_detail::ReadTable().problems;
}

// The case of that name; one named "missing NAME", whose log is empty, when
// the table has none.
inline const GoldenCase& GoldenCaseNamed(const std::string& name)
{
    for (const GoldenCase& c : GoldenCases()) {
        if (c.name == name)
            return c;
    }
    static std::deque<GoldenCase> missing;
    missing.emplace_back();
    missing.back().name = "missing " + name;
    return missing.back();
}

// One row of the result list as the case expects it.
struct GoldenRow {
    std::wstring label;
    std::wstring value;
    bool marked;
};

// The list's twelve rows: the labels every case shares, the case's values and
// its marks.
inline std::vector<GoldenRow> GoldenRows(const GoldenCase& c)
{
    std::vector<GoldenRow> rows;
    for (int row = 0; row < kResultRows; ++row)
        rows.push_back({kRowLabels[row], L"", false});
    rows[1].value = golden_detail::Wide(c.findings.dxText != nullptr ? c.findings.dxText : "");
    rows[2].value = golden_detail::Wide(c.vertexShader);
    rows[3].value = golden_detail::Wide(c.pixelShader);
    for (int i = 0; i < kGameModeRows; ++i)
        rows[kFirstGameModeRow + i].value = c.gameModeWords[i];
    for (int row : c.markedRows)
        rows[row].marked = true;
    return rows;
}

// The verdict's text as the player reads it.
inline const wchar_t* GoldenVerdict(const GoldenCase& c)
{
    return c.runs ? kVerdictRuns : kVerdictFails;
}
