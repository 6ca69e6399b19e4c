#include "TextFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

namespace qvcomms {

namespace {

FileCalls systemCalls;
FileCalls* calls = &systemCalls;

// Opens `name` for reading when it is a regular file, without waiting on a named pipe or a device.
UniqueFd OpenRegularFd(const std::string& name, ReadStatus* status, std::uintmax_t* bytes) {
    *bytes = 0;
    // Without O_NONBLOCK the open of a named pipe waits for a writer.
    UniqueFd fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        *status = ReadStatus::CannotOpen;
        return fd;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *status = ReadStatus::NotRegular;
        return UniqueFd();
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    *bytes = static_cast<std::uintmax_t>(st.st_size);
    *status = ReadStatus::Ok;
    return fd;
}

}  // namespace

ssize_t FileCalls::Read(int fd, void* buffer, std::size_t size) {
    return ::read(fd, buffer, size);
}
ssize_t FileCalls::Write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int FileCalls::Sync(int fd) {
    return ::fsync(fd);
}
int FileCalls::Truncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}
int FileCalls::RenameNoReplace(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

FileCalls& FileSystem() {
    return *calls;
}

void SetFileCalls(FileCalls* replacement) {
    calls = replacement ? replacement : &systemCalls;
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

int UniqueFd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

bool WriteAll(int fd, std::string_view bytes, int* error) {
    while (!bytes.empty()) {
        ssize_t n = FileSystem().Write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = n == 0 ? EIO : errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

int SyncFolder(int folderFd) {
    if (FileSystem().Sync(folderFd) == 0 || errno == EINVAL) return 0;
    return errno;
}

std::string FolderOf(const std::string& name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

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
    UniqueFd fd = OpenRegularFd(name, status, bytes);
    if (!fd) return nullptr;
    FilePtr f(::fdopen(fd.get(), "rb"));
    if (!f) {
        *status = ReadStatus::CannotOpen;
        return nullptr;
    }
    fd.release();
    return f;
}

ReadStatus ReadTextLines(const std::string& name, std::vector<std::string>* lines, std::uintmax_t* bytes,
                         std::uintmax_t maxBytes) {
    lines->clear();
    ReadStatus status;
    UniqueFd fd = OpenRegularFd(name, &status, bytes);
    if (!fd) return status;
    if (*bytes > maxBytes) return ReadStatus::TooLarge;
    // The whole file first: a read that fails leaves no line behind.
    constexpr std::size_t kChunk = 64 * 1024;
    std::string content;
    for (;;) {
        std::size_t had = content.size();
        content.resize(had + kChunk);
        ssize_t n = FileSystem().Read(fd.get(), content.data() + had, kChunk);
        if (n < 0 && errno == EINTR) {
            content.resize(had);
            continue;
        }
        if (n < 0) {
            int error = errno;
            fd.reset();
            errno = error;  // the reason, for the caller
            return ReadStatus::ReadError;
        }
        content.resize(had + static_cast<std::size_t>(n));
        if (n == 0) break;
        if (content.size() > maxBytes) return ReadStatus::TooLarge;  // grown since it was measured
    }
    // Lines end with LF or CR LF; a last line without its end counts as well.
    for (std::size_t start = 0; start < content.size();) {
        std::size_t end = content.find('\n', start);
        std::size_t next = end == std::string::npos ? content.size() : end + 1;
        if (end == std::string::npos) end = content.size();
        if (end > start && content[end - 1] == '\r') --end;
        lines->emplace_back(content, start, end - start);
        start = next;
    }
    *bytes = content.size();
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

bool CutToLastLineEnd(const std::string& name, std::uintmax_t* size, int* error) {
    *size = 0;
    UniqueFd fd(::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        *error = errno;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = EINVAL;
        return false;
    }
    // From the end backwards, a block at a time, to the last LF.
    off_t keep = 0;
    char block[4096];
    for (off_t end = st.st_size; end > 0 && keep == 0;) {
        off_t from = end > static_cast<off_t>(sizeof block) ? end - static_cast<off_t>(sizeof block) : 0;
        ssize_t n = ::pread(fd.get(), block, static_cast<std::size_t>(end - from), from);
        if (n < 0 && errno == EINTR) continue;
        if (n != end - from) {
            *error = n < 0 ? errno : EIO;
            return false;
        }
        for (ssize_t i = n; i > 0 && keep == 0; --i)
            if (block[i - 1] == '\n') keep = from + i;
        end = from;
    }
    if (keep < st.st_size && FileSystem().Truncate(fd.get(), keep) != 0) {
        *error = errno;
        return false;
    }
    *size = static_cast<std::uintmax_t>(keep);
    return true;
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
    if (FileSystem().RenameNoReplace(from.c_str(), to.c_str()) == 0) return true;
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

FolderLock FolderLock::Take(const std::string& folder, int operation) {
    FolderLock lock;
    lock.fd_.reset(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock.fd_) return lock;
    int result;
    do {
        result = ::flock(lock.fd_.get(), operation);
    } while (result != 0 && errno == EINTR);
    if (result != 0) lock.fd_.reset();
    return lock;
}

FolderLock FolderLock::Exclusive(const std::string& folder) {
    return Take(folder, LOCK_EX | LOCK_NB);
}

FolderLock FolderLock::Shared(const std::string& folder) {
    return Take(folder, LOCK_SH);
}

void FolderLock::Share() {
    if (!fd_) return;
    int result;
    do {
        result = ::flock(fd_.get(), LOCK_SH);
    } while (result != 0 && errno == EINTR);
    if (result != 0) fd_.reset();
}

}  // namespace qvcomms
