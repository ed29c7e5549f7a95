#include "report/LogWriter.h"

#include <string>

void CLogWriter::WriteText(FILE* stream, const char* text)
{
    std::fputs(text, stream);
}

void CLogWriter::WriteLine(FILE* stream, const char* text)
{
    // One call for the piece and its line end: a line end written on its own
    // becomes fputc, and some runtimes flush the stream at every fputc of a
    // line end (Wine's does). The report then stays in the stream's buffer
    // until its close wherever it runs, as it does on Windows, and a full
    // disk shows in the same place.
    const std::string line = std::string(text) + '\n';
    std::fputs(line.c_str(), stream);
}
