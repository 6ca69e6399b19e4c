#include "recordio/internal/lock_file.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace recordio::internal {
namespace {

// A table owns the 2^32 bytes from table << 32; a record the one byte at its record number.
// Table numbers begin at 1: the range of table 0 holds the lock file's own bytes.
constexpr int kRecordBits = 32;
constexpr off_t kPublisherByte = 0xFFFFFFFF;

// The kept records' table: a header page, then the slots, each 0 or a (table, record) key.
constexpr size_t kHeaderBytes = 4096;
constexpr uint64_t kFirstCapacity = 4096;  // slots: 32 KiB, never given back
constexpr size_t kSlotBytes = sizeof(uint64_t);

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

uint64_t Key(uint32_t table, int64_t record) {
    return static_cast<uint64_t>(RecordByte(table, record));
}

// The slot a key's probe begins at.
uint64_t Home(uint64_t key, uint64_t capacity) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return key & (capacity - 1);
}

// The shared words are read and written whole, by processes that map the same pages.
uint64_t Load(uint64_t& word) {
    return std::atomic_ref<uint64_t>(word).load();
}
void Store(uint64_t& word, uint64_t value) {
    std::atomic_ref<uint64_t>(word).store(value);
}

// The file holds at least `bytes`, with its blocks: a page of a mapping written on a full disk
// would otherwise end the process. The file never shrinks, whoever asks for what.
bool Allocated(int fd, size_t bytes) {
    if (::fallocate(fd, 0, 0, static_cast<off_t>(bytes)) == 0) return true;
    if (errno != EOPNOTSUPP) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    return static_cast<size_t>(st.st_size) >= bytes || ::ftruncate(fd, static_cast<off_t>(bytes)) == 0;
}

}  // namespace

struct LockFile::Header {
    uint64_t live;      // 1 from a publisher's first Keep until it has cleared its entries
    uint64_t epoch;     // odd while the publisher moves its entries into more slots
    uint64_t capacity;  // slots in use, a power of two
};

LockFile::~LockFile() {
    EndKept();
    if (map_ != nullptr) ::munmap(map_, mapped_);
    if (fd_ >= 0) ::close(fd_);
}

bool LockFile::Open(const std::string& path, std::string* error) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == ENOENT) {
            *error = "the lock file " + path +
                     " is missing: it is made with the database. If it was deleted, make an empty one "
                     "with the database file's owner, group and mode while no program uses the database";
        } else {
            *error = "cannot open the lock file " + path + ": " + std::strerror(errno);
        }
        return false;
    }
    if (Mapped(0)) return true;
    *error = "cannot map the lock file " + path + ": " + std::strerror(errno);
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

// Maps the first `bytes` of the file at least (the header and the first slots always).
bool LockFile::Mapped(size_t bytes) {
    if (map_ != nullptr && mapped_ >= bytes) return true;
    const size_t want = std::max(bytes, kHeaderBytes + kFirstCapacity * kSlotBytes);
    if (!Allocated(fd_, want)) return false;
    void* map = ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (map == MAP_FAILED) return false;
    if (map_ != nullptr) ::munmap(map_, mapped_);
    map_ = map;
    mapped_ = want;
    return true;
}

LockFile::Header* LockFile::header() const {
    return static_cast<Header*>(map_);
}

uint64_t* LockFile::slots() const {
    return reinterpret_cast<uint64_t*>(static_cast<char*>(map_) + kHeaderBytes);
}

// Whether another LockFile holds the publisher byte (one that cannot be asked counts as held).
bool LockFile::PublisherAlive() const {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kPublisherByte;
    fl.l_len = 1;
    fl.l_pid = 0;
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return true;
    return fl.l_type != F_UNLCK;
}

bool LockFile::StartPublishing() {
    // The publisher before may still be clearing its entries after its transaction's end.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!SetLock(fd_, F_WRLCK, kPublisherByte, 1)) {
        if ((errno != EAGAIN && errno != EACCES) || std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    Header* h = header();
    const uint64_t epoch = Load(h->epoch) | 1;
    Store(h->epoch, epoch);
    if (Load(h->live) != 0) {
        // Left by a publisher that died: its entries count for nothing.
        // Those beyond the first slots are cleared as the slots grow into them again.
        for (uint64_t i = 0; i < kFirstCapacity; ++i)
            Store(slots()[i], 0);
    }
    Store(h->capacity, kFirstCapacity);
    Store(h->live, 1);
    Store(h->epoch, epoch + 1);
    publishing_ = true;
    return true;
}

void LockFile::Insert(uint64_t key, uint64_t capacity) {
    uint64_t* s = slots();
    for (uint64_t i = Home(key, capacity);; i = (i + 1) & (capacity - 1)) {
        const uint64_t at = Load(s[i]);
        if (at == key) return;
        if (at == 0) {
            Store(s[i], key);
            used_.push_back(static_cast<uint32_t>(i));
            return;
        }
    }
}

// Twice the slots: the entries move while the epoch is odd, and readers wait for its end.
bool LockFile::Grow() {
    const uint64_t bigger = Load(header()->capacity) * 2;
    if (bigger > (uint64_t{1} << 31)) {
        errno = ENOMEM;
        return false;
    }
    if (!Mapped(kHeaderBytes + bigger * kSlotBytes)) return false;
    Header* h = header();
    uint64_t* s = slots();
    const uint64_t epoch = Load(h->epoch) | 1;
    Store(h->epoch, epoch);
    const uint64_t capacity = Load(h->capacity);
    for (uint64_t i = capacity; i < bigger; ++i)
        Store(s[i], 0);
    std::vector<uint64_t> keys;
    keys.reserve(used_.size());
    for (uint32_t i : used_) {
        keys.push_back(Load(s[i]));
        Store(s[i], 0);
    }
    used_.clear();
    Store(h->capacity, bigger);
    for (uint64_t key : keys)
        Insert(key, bigger);
    Store(h->epoch, epoch + 1);
    return true;
}

bool LockFile::Keep(uint32_t table, int64_t record) {
    if (!publishing_ && !StartPublishing()) return false;
    if ((used_.size() + 1) * 2 > Load(header()->capacity) && !Grow()) return false;
    Insert(Key(table, record), Load(header()->capacity));
    return true;
}

void LockFile::EndKept() {
    if (!publishing_) return;
    Header* h = header();
    uint64_t* s = slots();
    for (uint32_t i : used_)
        Store(s[i], 0);
    std::vector<uint32_t>().swap(used_);
    const uint64_t capacity = Load(h->capacity);
    Store(h->live, 0);
    if (capacity > kFirstCapacity) {
        // The slots beyond the first go back to the file system, zero as they read now.
        const uint64_t epoch = Load(h->epoch) | 1;
        Store(h->epoch, epoch);
        Store(h->capacity, kFirstCapacity);
        const off_t first = static_cast<off_t>(kHeaderBytes + kFirstCapacity * kSlotBytes);
        ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, first,
                    static_cast<off_t>((capacity - kFirstCapacity) * kSlotBytes));
        Store(h->epoch, epoch + 1);
    }
    SetLock(fd_, F_UNLCK, kPublisherByte, 1);
    publishing_ = false;
}

bool LockFile::KeptElsewhere(uint32_t table, int64_t record, bool* kept) {
    *kept = false;
    if (Load(header()->live) == 0) return true;
    const uint64_t key = Key(table, record);
    for (;;) {
        const uint64_t epoch = Load(header()->epoch);
        if (epoch & 1) {
            // Entries on the move; a publisher that died meanwhile left them for nothing.
            if (!PublisherAlive()) return true;
            sched_yield();
            continue;
        }
        const uint64_t capacity = Load(header()->capacity);
        if (capacity < kFirstCapacity || (capacity & (capacity - 1)) != 0) return true;
        if (!Mapped(kHeaderBytes + capacity * kSlotBytes)) return false;
        bool found = false;
        uint64_t* s = slots();
        for (uint64_t i = Home(key, capacity), n = 0; n < capacity; i = (i + 1) & (capacity - 1), ++n) {
            const uint64_t at = Load(s[i]);
            if (at == 0) break;
            if (at == key) {
                found = true;
                break;
            }
        }
        if (Load(header()->epoch) != epoch) continue;
        *kept = found && PublisherAlive();
        return true;
    }
}

}  // namespace recordio::internal
