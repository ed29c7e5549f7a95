#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/ListRowPrinting.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/Text.h"
#include "tests/support/WinePath.h"
#include "tools/CheckerDriver.h"

// A session with the product built next to these tests.
inline DriveOptions CheckerSession(int answer)
{
    DriveOptions options;
    const std::string exe = TARNIX_CHECKER_EXE;
    options.checker.assign(exe.begin(), exe.end());
    options.answer = answer;
    return options;
}

// The session reached the dialog, closed it and saw the process end by
// itself with the framework's exit code and no window left behind.
inline void ExpectCleanEnd(const DriveReport& r)
{
    EXPECT_EQ(r.failure, "");
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.windowsLeft, 0);
}

inline void ExpectQuestion(const MessageBoxInfo& box)
{
    EXPECT_EQ(box.caption, kQuestionCaption);
    EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(box.defaultButton, IDYES);
}
