#pragma once

#include <cstdio>

// Writes the log's texts to an open stream, whole and unchanged: no character
// in a piece has a special meaning (nothing is a format).
class CLogWriter {
public:
    // The piece, without a line end.
    void WriteText(FILE* stream, const char* text);
    // The piece and a line end.
    void WriteLine(FILE* stream, const char* text);
};
