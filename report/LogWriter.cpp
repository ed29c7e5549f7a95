#include "report/LogWriter.h"

void CLogWriter::WriteText(FILE* stream, const char* text)
{
    std::fputs(text, stream);
}

void CLogWriter::WriteLine(FILE* stream, const char* text)
{
    std::fputs(text, stream);
    std::fputc('\n', stream);
}
