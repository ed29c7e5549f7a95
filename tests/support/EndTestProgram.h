#pragma once

#include <string>

// Ends this test program at once with exit code 3, after one line on the
// error stream: the test that was running, `why`, and the windows the
// program still shows. For a wait that cannot be given up any other way, such
// as a modal run that will never return: the program fails now and says
// where, instead of hanging until the test runner's time-out kills it
// without a word.
[[noreturn]] void EndTestProgram(const std::string& why);
