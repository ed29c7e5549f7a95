#pragma once

#include <vector>

#include "report/LogText.h"

// Relative to the current directory: the log lands where the tool was started.
inline constexpr char LogFileName[] = "output.log";

// Writes the lines to `path` in text mode, so that every line end reaches the
// disk as CR LF, replacing whatever the file held. True only when the whole
// report reached the disk; a report cut short is removed again.
bool WriteLog(const char* path, const std::vector<LogLine>& lines);
