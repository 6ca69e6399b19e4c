// Internal to the record store: record locks as byte locks on a lock file beside the database.
//
// Each LockFile is its own open file description, and the locks are open-file-description locks
// (F_OFD_SETLK): they belong to this object, exclude every other LockFile of the same file (in
// this process or another) and vanish when it is closed or its process dies.
#pragma once

#include <cstdint>
#include <string>

namespace recordio::internal {

class LockFile {
  public:
    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Opens the lock file, which must exist: a lock file made afresh beside a database in use would
    // not see the locks other processes hold on the one it replaces. False with `error` set.
    bool Open(const std::string& path, std::string* error);
    // Makes the lock file of a new database: mode `mode` and group `group`, whatever the umask.
    // False with `error` set; nothing is left behind then.
    static bool Create(const std::string& path, unsigned mode, unsigned group, std::string* error);
    // Takes the lock of (table, record) without waiting. False when another owner holds it, or
    // when the lock cannot be taken at all (errno set).
    bool TryLock(uint32_t table, int64_t record);
    void Unlock(uint32_t table, int64_t record);
    // Releases every lock this object holds on the table.
    void UnlockTable(uint32_t table);

  private:
    int fd_ = -1;
};

}  // namespace recordio::internal
