// Internal to the record store: record locks as byte locks on a lock file beside the database,
// and the records the open write transaction keeps from other owners until it ends.
//
// Each LockFile is its own open file description, and the locks are open-file-description locks
// (F_OFD_SETLK): they belong to this object, exclude every other LockFile of the same file (in
// this process or another) and vanish when it is closed or its process dies.
//
// A record the write transaction changed stays out of other owners' reach until the transaction
// ends, also once its lock is given back: a byte lock each would cost every later lock call of
// the file a walk of them all, so the transaction keeps them instead in a table in the lock file's
// first pages, shared by every process through a mapping. Only one write transaction is open on a
// database at a time (it holds the database's write lock from its begin), and it alone writes the
// table, while it holds the publisher byte; a record is entered while its lock is held, and looked
// up by another owner once it holds the lock, so that the two never meet on the same record. The
// entries of a publisher whose byte is free (it ended, or its process died) count for nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

    // Keeps (table, record), whose lock this object holds, from every other LockFile of the file
    // until EndKept, whether or not the lock is given back meanwhile. Called inside the database's
    // write transaction only. False (errno set) when the lock file cannot hold it.
    bool Keep(uint32_t table, int64_t record);
    // The write transaction has ended: what it kept is free again.
    void EndKept();
    // Whether another LockFile keeps (table, record) for a transaction that has not ended, into
    // *kept. False (errno set) when the lock file cannot be read.
    bool KeptElsewhere(uint32_t table, int64_t record, bool* kept);

  private:
    struct Header;
    bool Mapped(size_t bytes);
    Header* header() const;
    uint64_t* slots() const;
    bool PublisherAlive() const;
    bool StartPublishing();
    bool Grow();
    void Insert(uint64_t key, uint64_t capacity);

    int fd_ = -1;
    void* map_ = nullptr;
    size_t mapped_ = 0;
    bool publishing_ = false;
    std::vector<uint32_t> used_;  // the slots this object filled while publishing
};

}  // namespace recordio::internal
