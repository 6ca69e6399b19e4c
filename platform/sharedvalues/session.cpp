#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "sharedvalues/filelock.h"
#include "sharedvalues/sharedvalues.h"

namespace sharedvalues {

int16_t CheckSessionFolder(const std::string& folder) {
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0) return kNoSession;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return kNoSession;
    return kOk;
}

int16_t SessionFolder(std::string& folder) {
    const char* named = std::getenv(kSessionVariable);
    if (named == nullptr) return kNoSession;
    if (int16_t s = CheckSessionFolder(named); s != kOk) return s;
    folder = named;
    return kOk;
}

int16_t CreateSession(const std::string& parent, std::string& folder) {
    std::string base = parent;
    for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        if (!base.empty()) break;
        const char* v = std::getenv(var);
        struct stat st {};
        if (v != nullptr && *v != '\0' && ::stat(v, &st) == 0 && S_ISDIR(st.st_mode)) base = v;
    }
    if (base.empty()) base = "/tmp";
    std::string pattern = base + "/velwin-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) return kIoError;
    if (::chmod(name.data(), 0700) != 0) {
        ::rmdir(name.data());
        return kIoError;
    }
    folder = name.data();
    return kOk;
}

void RemoveSession(const std::string& folder) {
    if (CheckSessionFolder(folder) != kOk) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

int16_t NextEndpointNumber(const std::string& folder, int32_t& number) {
    if (int16_t s = CheckSessionFolder(folder); s != kOk) return s;
    detail::FileLock lock(folder + "/endpoints", true);
    if (lock.Status() != kOk) return lock.Status();
    unsigned char bytes[4] = {0, 0, 0, 0};
    const ssize_t got = ::pread(lock.Fd(), bytes, sizeof bytes, 0);
    if (got != 0 && got != 4) return got < 0 ? kIoError : kBadStore;
    uint32_t last = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    if (last >= 0x7FFFFFFF) return kBadStore;
    const uint32_t next = last + 1;
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>((next >> (8 * i)) & 0xFF);
    if (::pwrite(lock.Fd(), bytes, sizeof bytes, 0) != 4) return kIoError;
    number = static_cast<int32_t>(next);
    return kOk;
}

}  // namespace sharedvalues
