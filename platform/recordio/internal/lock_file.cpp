#include "recordio/internal/lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace recordio::internal {
namespace {

// A table owns the 2^32 bytes from table << 32; a record the one byte at its record number.
constexpr int kRecordBits = 32;

bool SetLock(int fd, short type, off_t start, off_t length) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    fl.l_pid = 0;  // required for open-file-description locks
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

off_t RecordByte(uint32_t table, int64_t record) {
    return static_cast<off_t>((static_cast<uint64_t>(table) << kRecordBits) |
                              (static_cast<uint64_t>(record) & 0xFFFFFFFFu));
}

}  // namespace

LockFile::~LockFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool LockFile::Open(const std::string& path, std::string* error) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ >= 0) return true;
    if (errno == ENOENT) {
        *error = "the lock file " + path +
                 " is missing: it is made with the database. If it was deleted, make an empty one "
                 "with the database file's owner, group and mode while no program uses the database";
    } else {
        *error = "cannot open the lock file " + path + ": " + std::strerror(errno);
    }
    return false;
}

bool LockFile::Create(const std::string& path, unsigned mode, unsigned group, std::string* error) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = "cannot make the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(group)) == 0 &&
              ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    if (!ok)
        *error =
            "cannot give the lock file " + path + " the database's group and mode: " + std::strerror(errno);
    ::close(fd);
    if (!ok) ::unlink(path.c_str());
    return ok;
}

bool LockFile::TryLock(uint32_t table, int64_t record) {
    return SetLock(fd_, F_WRLCK, RecordByte(table, record), 1);
}

void LockFile::Unlock(uint32_t table, int64_t record) {
    SetLock(fd_, F_UNLCK, RecordByte(table, record), 1);
}

void LockFile::UnlockTable(uint32_t table) {
    SetLock(fd_, F_UNLCK, RecordByte(table, 0), static_cast<off_t>(1) << kRecordBits);
}

}  // namespace recordio::internal
