// Text-file helpers shared by the transfers, the download and the export conversion. Names are
// local paths used exactly as given; file contents are bytes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qvcomms {

// The system calls through which the file layer reads the files it sends, writes, syncs and cuts
// back the files it keeps, and renames them into place. Each answers as the system call does: -1
// (or a short count) with errno set. Tests put their own in place to fail a call or to see the
// order of the calls.
class FileCalls {
  public:
    virtual ~FileCalls() = default;
    virtual ssize_t Read(int fd, void* buffer, std::size_t size);
    virtual ssize_t Write(int fd, const void* data, std::size_t size);
    virtual int Sync(int fd);  // fsync
    virtual int Truncate(int fd, off_t length);
    // Renames only when `to` does not exist (renameat2 with RENAME_NOREPLACE).
    virtual int RenameNoReplace(const char* from, const char* to);
};

// The calls in use: the system's, unless SetFileCalls has put others in place.
FileCalls& FileSystem();
// Puts `calls` in place of the system's; null puts the system's back. For tests and benchmarks;
// not thread-safe. REQUIRES: `calls` outlives its use.
void SetFileCalls(FileCalls* calls);

// An open file descriptor, closed with the object.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release();
    void reset(int fd = -1);

  private:
    int fd_ = -1;
};

// Writes every byte of `bytes` through FileSystem(); false with *error (an errno) when the system
// refused part of it.
bool WriteAll(int fd, std::string_view bytes, int* error);

// Syncs a folder, so that the names made or removed in it are on the disk. A file system that
// cannot sync a folder answers EINVAL, which counts as done. Returns 0 or the errno.
int SyncFolder(int folderFd);

// The folder part of `name`, its last slash included; empty when the name has none.
std::string FolderOf(const std::string& name);

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Reads the next line of `f` into *line without its line end (LF, or CR LF). Returns false at the
// end of the file or on a read error (tell them apart with std::ferror).
bool ReadLine(std::FILE* f, std::string* line);

enum class ReadStatus {
    Ok,
    CannotOpen,  // missing, or no permission
    NotRegular,  // a folder, a named pipe, a device: nothing is read from it
    TooLarge,    // larger than the limit asked for
    ReadError,
};

// The largest picking list or program file sent to a terminal.
inline constexpr std::uintmax_t kMaxTextFileBytes = 16u << 20;

// Opens `name` for reading when it is a regular file, without waiting on a named pipe or a device.
// Returns null with *status set otherwise; *bytes gets the file's size.
FilePtr OpenRegularFile(const std::string& name, ReadStatus* status, std::uintmax_t* bytes);

// Reads every line of the regular file `name` of at most `maxBytes`; *bytes gets the file's size.
// On ReadError errno holds the system's reason.
ReadStatus ReadTextLines(const std::string& name, std::vector<std::string>* lines, std::uintmax_t* bytes,
                         std::uintmax_t maxBytes = kMaxTextFileBytes);

// The size of the file in bytes; 0 when it cannot be opened.
std::uintmax_t FileByteSize(const std::string& name);

bool FileExists(const std::string& name);

// Deletes the file; a missing file or any other error is passed over.
void DeleteFileQuietly(const std::string& name);

// Cuts the regular file `name` back to the end of its last line (its last LF), dropping a piece of
// line that has no end. *size gets what is left. False with *error (an errno) when the file cannot
// be read or cut.
bool CutToLastLineEnd(const std::string& name, std::uintmax_t* size, int* error);

// Creates a file that did not exist, named `folder` + `prefix` + six random letters and digits +
// `suffix`, mode 0666 less the umask. Returns its name, or an empty name with *error (an errno).
std::string CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                             int* error);

// Renames `from` to `to` only when `to` does not exist yet. Returns false with *error (an errno
// value, EEXIST when `to` exists) otherwise.
bool RenameNoReplace(const std::string& from, const std::string& to, int* error);

// A lock on a data folder that every receive into it holds shared while it runs, so that the files
// it works on are never taken for what an earlier receive left: only a program that holds the lock
// alone may judge them. Locks are the system's (flock): they end with the process that holds them.
class FolderLock {
  public:
    // The lock alone, when no receive runs in `folder` (empty: the current folder); otherwise, or
    // when the folder cannot be locked, an object that holds nothing.
    static FolderLock Exclusive(const std::string& folder);
    // The lock shared with the other receives, waiting while a program holds it alone; an object
    // that holds nothing when the folder cannot be opened or locked.
    static FolderLock Shared(const std::string& folder);

    bool Held() const { return static_cast<bool>(fd_); }
    // Shares a lock held alone; the lock may pass to another program for a moment on the way.
    void Share();

  private:
    static FolderLock Take(const std::string& folder, int operation);
    UniqueFd fd_;
};

}  // namespace qvcomms
