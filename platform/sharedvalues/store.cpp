// The store file: "SVS1", a 32-bit count, then per value a 16-bit name length, the name, a 16-bit
// value length and the value, all little-endian, nothing after the last value. A change writes a
// new file beside it and renames it into place, so a reader never sees half a store and a failed
// write leaves the old one. The lock is a separate file, since the rename replaces the store's inode.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "sharedvalues/filelock.h"
#include "sharedvalues/sharedvalues.h"

namespace sharedvalues {
namespace {

constexpr char kMagic[4] = {'S', 'V', 'S', '1'};
// Far beyond any store we write; a bigger file is not ours.
constexpr off_t kMaxStoreBytes = 64 << 20;

using Entries = std::vector<std::pair<std::string, std::string>>;

bool NameIsValid(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameLength && name.find('\0') == std::string_view::npos;
}

std::string StorePath(const std::string& folder) {
    return folder + "/values";
}
std::string LockPath(const std::string& folder) {
    return folder + "/values.lock";
}
std::string TempPath(const std::string& folder) {
    return folder + "/values.tmp";
}

uint32_t GetLE(const std::string& s, std::size_t at, int width) {
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

void PutLE(std::string& s, uint32_t v, int width) {
    for (int i = 0; i < width; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Parses a whole store file; false when it is truncated, over-long or not a store file at all.
bool Parse(const std::string& bytes, Entries& out) {
    if (bytes.size() < 8 || bytes.compare(0, 4, kMagic, 4) != 0) return false;
    const uint32_t count = GetLE(bytes, 4, 4);
    std::size_t at = 8;
    Entries entries;
    for (uint32_t i = 0; i < count; ++i) {
        if (bytes.size() - at < 2) return false;
        const std::size_t nameLen = GetLE(bytes, at, 2);
        at += 2;
        if (nameLen == 0 || nameLen > kMaxNameLength || bytes.size() - at < nameLen + 2) return false;
        std::string name = bytes.substr(at, nameLen);
        at += nameLen;
        const std::size_t valueLen = GetLE(bytes, at, 2);
        at += 2;
        if (valueLen > kMaxValueLength || bytes.size() - at < valueLen) return false;
        if (!NameIsValid(name)) return false;
        for (const auto& e : entries)
            if (e.first == name) return false;
        entries.emplace_back(std::move(name), bytes.substr(at, valueLen));
        at += valueLen;
    }
    if (at != bytes.size()) return false;
    out = std::move(entries);
    return true;
}

std::string Serialize(const Entries& entries) {
    std::string s(kMagic, 4);
    PutLE(s, static_cast<uint32_t>(entries.size()), 4);
    for (const auto& [name, value] : entries) {
        PutLE(s, static_cast<uint32_t>(name.size()), 2);
        s += name;
        PutLE(s, static_cast<uint32_t>(value.size()), 2);
        s += value;
    }
    return s;
}

// Reads the store file under the caller's lock. A missing file is an empty store.
int16_t Load(const std::string& folder, Entries& entries) {
    entries.clear();
    // Without O_NONBLOCK the open of a named pipe waits for a writer, for ever.
    const int fd = ::open(StorePath(folder).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? kOk : kIoError;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return kIoError;
    }
    if (!S_ISREG(st.st_mode) || st.st_size > kMaxStoreBytes) {
        ::close(fd);
        return kBadStore;
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(have);
    return Parse(bytes, entries) ? kOk : kBadStore;
}

// Replaces the store file under the caller's exclusive lock.
int16_t Save(const std::string& folder, const Entries& entries) {
    const std::string bytes = Serialize(entries);
    const std::string temp = TempPath(folder);
    // Only a regular file is written: a named pipe left there would hold the open for ever.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return kIoError;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kIoError;
    }
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), StorePath(folder).c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok ? kOk : kIoError;
}

Entries::iterator Find(Entries& entries, std::string_view name) {
    auto it = entries.begin();
    while (it != entries.end() && it->first != name)
        ++it;
    return it;
}

// Checks the name and the session, takes the lock and loads the store, then runs `body` on
// its values; the lock is held until `body` returns.
template <typename Body>
int16_t WithStore(const std::string& folder, std::string_view name, bool exclusive, Body body) {
    if (!NameIsValid(name)) return kBadArgument;
    if (int16_t s = CheckSessionFolder(folder); s != kOk) return s;
    detail::FileLock lock(LockPath(folder), exclusive);
    if (lock.Status() != kOk) return lock.Status();
    Entries entries;
    if (int16_t s = Load(folder, entries); s != kOk) return s;
    return body(entries);
}

}  // namespace

int16_t Store::Read(std::string_view name, std::string& value) const {
    return WithStore(folder_, name, false, [&](Entries& entries) -> int16_t {
        auto it = Find(entries, name);
        if (it == entries.end()) return kNotFound;
        value = std::move(it->second);
        return kOk;
    });
}

int16_t Store::Write(std::string_view name, std::string_view value) const {
    if (value.size() > kMaxValueLength) return kBadArgument;
    return WithStore(folder_, name, true, [&](Entries& entries) {
        auto it = Find(entries, name);
        if (it == entries.end())
            entries.emplace_back(std::string(name), std::string(value));
        else
            it->second.assign(value);
        return Save(folder_, entries);
    });
}

int16_t Store::Extract(std::string_view name, std::string& value, std::size_t capacity) const {
    return WithStore(folder_, name, true, [&](Entries& entries) -> int16_t {
        auto it = Find(entries, name);
        if (it == entries.end()) return kNotFound;
        if (it->second.size() > capacity) {
            value = it->second;
            return kBufferTooSmall;
        }
        std::string taken = std::move(it->second);
        entries.erase(it);
        if (int16_t s = Save(folder_, entries); s != kOk) return s;
        value = std::move(taken);
        return kOk;
    });
}

const char* StatusText(int16_t status) {
    switch (status) {
        case kOk:
            return "ok";
        case kNotFound:
            return "no such value";
        case kNoSession:
            return "no session (VELWIN_SESSION unset, or its folder missing or not ours)";
        case kBadStore:
            return "the store file is damaged or not a store file";
        case kBufferTooSmall:
            return "the value is longer than the buffer";
        case kBadArgument:
            return "bad name or length";
        case kBusy:
            return "the store stayed locked by another process";
        case kIoError:
            return "the store file could not be read or written";
        default:
            return "unknown status";
    }
}

}  // namespace sharedvalues
