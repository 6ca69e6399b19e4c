// A whole-file lock with a time-out, shared by the store and the endpoint counter.
#pragma once

#include <cstdint>
#include <string>

namespace sharedvalues::detail {

// How long a call waits for another process to let go of a lock before it answers kBusy.
inline constexpr int kLockTimeoutMs = 5000;

// Opens `path` (created with mode 0600 when missing) and takes a shared or exclusive flock on
// it, waiting at most kLockTimeoutMs. The lock and the descriptor go with the object.
class FileLock {
  public:
    FileLock(const std::string& path, bool exclusive);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // kOk when the lock is held, else kBusy or kIoError.
    int16_t Status() const { return status_; }
    int Fd() const { return fd_; }

  private:
    int fd_ = -1;
    int16_t status_;
};

}  // namespace sharedvalues::detail
