#pragma once

#include <cstdio>

// Writes the log's texts to an open stream, whole and unchanged.
class CLogWriter {
public:
    void WriteText(FILE* stream, const char* text);
    void WriteLine(FILE* stream, const char* text);
};
