#include "recordio/internal/lock_file.h"

#include <fcntl.h>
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

bool LockFile::Open(const std::string& path, unsigned mode, std::string* error) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    if (fd_ < 0) {
        *error = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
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
