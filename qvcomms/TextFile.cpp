#include "TextFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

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

FilePtr OpenRegularFile(const std::string& name, ReadStatus* status, std::uintmax_t* bytes) {
    *bytes = 0;
    // Without O_NONBLOCK the open of a named pipe waits for a writer.
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *status = ReadStatus::CannotOpen;
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *status = ReadStatus::NotRegular;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FilePtr f(::fdopen(fd, "rb"));
    if (!f) {
        ::close(fd);
        *status = ReadStatus::CannotOpen;
        return nullptr;
    }
    *bytes = static_cast<std::uintmax_t>(st.st_size);
    *status = ReadStatus::Ok;
    return f;
}

ReadStatus ReadTextLines(const std::string& name, std::vector<std::string>* lines, std::uintmax_t* bytes,
                         std::uintmax_t maxBytes) {
    lines->clear();
    ReadStatus status;
    FilePtr f = OpenRegularFile(name, &status, bytes);
    if (!f) return status;
    if (*bytes > maxBytes) return ReadStatus::TooLarge;
    std::string line;
    while (ReadLine(f.get(), &line)) {
        if (static_cast<std::uintmax_t>(std::ftell(f.get())) > maxBytes) {  // grown since it was measured
            lines->clear();
            return ReadStatus::TooLarge;
        }
        lines->push_back(line);
    }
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

std::string CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                             int* error) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    *error = EEXIST;
    for (int attempt = 0; attempt < 100 && *error == EEXIST; ++attempt) {
        std::string name = folder + prefix;
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(random)];
        name += suffix;
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        *error = errno;
    }
    return {};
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
