#include "FileCallsHook.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qvcomms::test {

std::string PathOf(int fd) {
    char target[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

bool HookedFileCalls::Let(std::string_view call, const std::string& what) {
    calls.push_back(std::string(call) + " " + what);
    int error = hook ? hook(call, what) : 0;
    if (error == 0) return true;
    errno = error;
    return false;
}

ssize_t HookedFileCalls::Read(int fd, void* buffer, std::size_t size) {
    if (!Let("read", PathOf(fd))) return -1;
    return FileCalls::Read(fd, buffer, readLimit ? std::min(size, readLimit) : size);
}

ssize_t HookedFileCalls::Write(int fd, const void* data, std::size_t size) {
    if (!Let("write", PathOf(fd))) return -1;
    if (space) {
        if (*space == 0 && size > 0) {
            errno = ENOSPC;
            return -1;
        }
        size = std::min(size, *space);
    }
    ssize_t n = FileCalls::Write(fd, data, size);
    if (space && n > 0) *space -= static_cast<std::size_t>(n);
    return n;
}

int HookedFileCalls::Sync(int fd) {
    return Let("sync", PathOf(fd)) ? FileCalls::Sync(fd) : -1;
}

int HookedFileCalls::Truncate(int fd, off_t length) {
    return Let("truncate", PathOf(fd)) ? FileCalls::Truncate(fd, length) : -1;
}

int HookedFileCalls::RenameNoReplace(const char* from, const char* to) {
    return Let("rename", std::string(from) + " -> " + to) ? FileCalls::RenameNoReplace(from, to) : -1;
}

}  // namespace qvcomms::test
