#include "TextFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qvcomms {

bool ReadLine(std::FILE* f, std::string* line) {
    char* buffer = nullptr;
    std::size_t capacity = 0;
    ssize_t n = ::getline(&buffer, &capacity, f);
    if (n < 0) {
        std::free(buffer);
        return false;
    }
    std::size_t len = static_cast<std::size_t>(n);
    if (len > 0 && buffer[len - 1] == '\n') --len;
    if (len > 0 && buffer[len - 1] == '\r') --len;
    line->assign(buffer, len);
    std::free(buffer);
    return true;
}

ReadStatus ReadTextLines(const std::string& name, std::vector<std::string>* lines, std::uintmax_t* bytes) {
    lines->clear();
    *bytes = 0;
    FilePtr f(std::fopen(name.c_str(), "rb"));
    if (!f) return ReadStatus::CannotOpen;
    std::string line;
    while (ReadLine(f.get(), &line))
        lines->push_back(line);
    if (std::ferror(f.get())) return ReadStatus::ReadError;
    long end = std::ftell(f.get());
    *bytes = end > 0 ? static_cast<std::uintmax_t>(end) : 0;
    return ReadStatus::Ok;
}

std::uintmax_t FileByteSize(const std::string& name) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<std::uintmax_t>(st.st_size);
}

bool FileExists(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0;
}

void DeleteFileQuietly(const std::string& name) {
    ::unlink(name.c_str());
}

bool RenameNoReplace(const std::string& from, const std::string& to, int* error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {
        *error = errno;
        return false;
    }
    // File systems without the no-replace rename: a hard link fails when `to` exists.
    if (::link(from.c_str(), to.c_str()) != 0) {
        *error = errno;
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

}  // namespace qvcomms
