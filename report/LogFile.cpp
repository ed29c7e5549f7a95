#include "report/LogFile.h"

#include <cstdio>
#include <memory>

#include "report/LogWriter.h"

namespace {

struct StreamCloser {
    void operator()(FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<FILE, StreamCloser>;

} // namespace

bool WriteLog(const char* path, const std::vector<LogLine>& lines)
{
    Stream stream(std::fopen(path, "wt"));
    if (!stream)
        return false;

    CLogWriter log;
    for (const LogLine& line : lines) {
        log.WriteText(stream.get(), line.label.c_str());
        log.WriteLine(stream.get(), line.value.c_str());
    }

    // The whole report sits in the stream's buffer until now, so a full disk
    // shows only when it is flushed. The flush is asked for and checked on its
    // own: not every runtime's fclose reports the failure of the flush it
    // makes (Wine's returns 0). A report cut short is not a report: remove it
    // and do not claim success.
    const bool flushed = std::fflush(stream.get()) == 0;
    const bool written = flushed && std::ferror(stream.get()) == 0;
    const bool closed = std::fclose(stream.release()) == 0;
    if (written && closed)
        return true;
    std::remove(path);
    return false;
}
