#include "recordio/internal/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "recordio/internal/user_folder.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"

namespace recordio {
namespace {

constexpr int kChannels = 9;

struct TraceState {
    int fd = -1;
    std::string path;
    bool channel[kChannels] = {};
    bool calls = false;  // io_setTrace
};

TraceState& State() {
    static TraceState state;
    return state;
}

std::string TraceFilePath() {
    const std::string& configured = Settings().traceFile;
    if (!configured.empty()) return configured;
    return internal::UserFile("XDG_STATE_HOME", ".local/state", "boxwell.trace");
}

}  // namespace

namespace internal {

void TraceLine(int channel, std::string_view text) {
    TraceState& t = State();
    if (t.fd < 0 || channel < 0 || channel >= kChannels || !t.channel[channel]) return;
    struct timeval tv {};
    ::gettimeofday(&tv, nullptr);
    struct tm local {};
    ::localtime_r(&tv.tv_sec, &local);
    char head[64];
    int n =
        std::snprintf(head, sizeof head, "%04d-%02d-%02d %02d:%02d:%02d.%03d %d %d ", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                      static_cast<int>(tv.tv_usec / 1000), static_cast<int>(::getpid()), channel);
    std::string line(head, n);
    for (char c : text)
        line.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
    line.push_back('\n');
    // One write per line: lines of several processes sharing the file never interleave.
    [[maybe_unused]] ssize_t ignored = ::write(t.fd, line.data(), line.size());
}

bool CallTraceOn() {
    const TraceState& t = State();
    return t.calls && t.fd >= 0 && t.channel[0];
}

}  // namespace internal

void TRACE_Init() {
    TraceState& t = State();
    std::string path = TraceFilePath();
    if (t.fd >= 0 && path == t.path) return;
    if (t.fd >= 0) ::close(t.fd);
    t.path = path;
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !std::filesystem::exists(parent, ec)) {
        std::filesystem::create_directories(parent, ec);
        ::chmod(parent.c_str(), 0700);
    }
    // Only a regular file takes the trace: without O_NONBLOCK the open of a named pipe waits for a
    // reader for ever, and a device is not the owner's to make private.
    t.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st {};
    const bool regular = t.fd >= 0 && ::fstat(t.fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!regular) {
        // ENXIO: a named pipe that no one reads.
        const char* why = t.fd >= 0 || errno == ENXIO ? "it is not a regular file" : std::strerror(errno);
        if (t.fd >= 0) ::close(t.fd);
        t.fd = -1;
        std::fprintf(stderr, "boxwell: no trace is written: cannot write the trace file %s: %s\n",
                     path.c_str(), why);
        return;
    }
    ::fcntl(t.fd, F_SETFL, ::fcntl(t.fd, F_GETFL) & ~O_NONBLOCK);
    ::fchmod(t.fd, 0600);
}

void TRACE_Enable(int16_t channel, int16_t on) {
    if (channel >= 0 && channel < kChannels) State().channel[channel] = on != 0;
}

void TRACE_Msg6(std::string& text) {
    internal::TraceLine(6, text);
}
void TRACE_Msg8(std::string& text) {
    internal::TraceLine(8, text);
}

void io_setTrace(int16_t on) {
    State().calls = on != 0;
}

}  // namespace recordio
