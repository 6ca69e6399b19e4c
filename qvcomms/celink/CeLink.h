// What the terminal operations need of a Windows CE device: a connection test, file copies both
// ways with progress and cancel, folder creation, file search and a call of a function in a
// library on the device. Device paths are backslash-separated ("\BACKUP\TWData\UPLOAD.TXT");
// device names compare without regard to letter case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qvcomms::celink {

enum class CopyDirection { DesktopToDevice, DeviceToDesktop };

// What a running copy reports. Called on the thread that started the copy, never after CopyEnded.
class CopyObserver {
  public:
    virtual ~CopyObserver() = default;
    // After each block: `percent` of `totalBytes` done, `bytesDone` of them.
    virtual void CopyProgress(int percent, std::uint64_t bytesDone, std::uint64_t totalBytes) = 0;
    // Asked after each progress report; true stops the copy, which then ends as failed.
    virtual bool CopyCancelQuery(int percent, std::uint64_t bytesDone, std::uint64_t totalBytes) = 0;
    // The copy is over; on failure the target is as it was before the copy.
    virtual void CopyEnded(bool succeeded) = 0;
};

struct DeviceFile {
    std::string fullName;  // the directory searched, as given, and the entry's own name
    std::uint64_t size = 0;
};

struct FindAnswer {
    bool connected = false;  // false: the device could not be reached, entries is empty
    std::vector<DeviceFile> entries;
};

// How a call of a device library function ended.
struct RemoteCallAnswer {
    enum class Status {
        NotConnected,  // the device could not be reached
        Succeeded,     // the call reported success
        Error,         // the call reported failure with `errorCode`
    };
    Status status = Status::NotConnected;
    std::uint32_t errorCode = 0;
};

// One device. Not thread-safe; lives on the UI thread.
class Link {
  public:
    virtual ~Link() = default;

    // Where the device is, for messages (a folder link: its folder).
    virtual std::string Name() const = 0;

    // True when the device answers within `timeoutMs`; the test connection is closed again.
    virtual bool TestConnection(int timeoutMs) = 0;
    // Starts copying `source` to `target` (a desktop file and a device path, in the order of
    // `direction`). Ends, now or later, with exactly one observer.CopyEnded.
    // REQUIRES: observer outlives the copy; no other copy runs.
    virtual void StartCopy(const std::string& source, const std::string& target, CopyDirection direction,
                           CopyObserver& observer) = 0;
    virtual bool CopyRunning() const = 0;
    // Creates the device folder and the folders above it; true when it exists afterwards.
    virtual bool CreateFolder(const std::string& devicePath) = 0;
    // The plain files in `directory` (ending with a backslash) whose name is `name`, letter case
    // aside.
    virtual FindAnswer Find(const std::string& directory, const std::string& name) = 0;
    // Calls `function` of the device library `library` with `input` bytes.
    virtual RemoteCallAnswer CallFunction(const std::string& library, const std::string& function,
                                          const std::string& input) = 0;
};

// A folder that stands for the device's file system: device path "\A\B.TXT" is file "B.TXT" (any
// letter case) in folder "A" (any letter case) of `rootFolder`. The device is connected while
// `rootFolder` exists. A folder has no device library to call: CallFunction answers
// Error kFolderLinkCallError.
std::unique_ptr<Link> NewFolderLink(std::string rootFolder);

// ERROR_NOT_SUPPORTED: the answer of the folder link to every function call.
inline constexpr std::uint32_t kFolderLinkCallError = 50;

// Bytes copied between two progress reports.
inline constexpr std::size_t kCopyBlockBytes = 16384;

// The percentage of `done` in `total`, rounded down; 100 when `total` is 0.
int CopyPercent(std::uint64_t done, std::uint64_t total);

// "\BACKUP\TWData\" of "\BACKUP\TWData\UPLOAD.TXT" (up to and including the last backslash).
std::string_view DeviceDirectory(std::string_view devicePath);
// "UPLOAD.TXT" of the same.
std::string_view DeviceFileName(std::string_view devicePath);

// Device names are equal when they differ at most in the case of ASCII letters.
bool SameDeviceName(std::string_view a, std::string_view b);

}  // namespace qvcomms::celink
