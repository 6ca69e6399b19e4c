// The suite's shared-value store: named byte values of one sign-on session, shared by the host and
// the modules it starts.
//
// A session is a folder (mode 0700, owned by the user) that the host creates and names to its
// modules in the environment variable VELWIN_SESSION. The store is one file in it (mode 0600).
// Every call opens, locks and closes the file, so each read, write or extract is atomic across
// processes and threads; nothing is cached.
//
// Values are bytes of exact length. Window handles are stored as 4 bytes, window positions as 2
// bytes, both little-endian (EncodeInt32, EncodeInt16). A handle is a host-link endpoint number.
//
// Thread safety: every function and every Store method may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sharedvalues {

inline constexpr const char* kSessionVariable = "VELWIN_SESSION";
inline constexpr std::size_t kMaxNameLength = 255;
inline constexpr std::size_t kMaxValueLength = 32767;

// Results of every call. 0 is success; callers of the call list compare with 0 only.
enum Status : int16_t {
    kOk = 0,
    kNotFound = 1,        // no value under that name
    kNoSession = 2,       // VELWIN_SESSION unset, or its folder missing, not a folder or not ours
    kBadStore = 3,        // the store file is truncated or not a store file; it is left as it is
    kBufferTooSmall = 4,  // the value is longer than the caller's buffer; nothing was copied or removed
    kBadArgument = 5,     // empty name, name over 255 bytes or holding a NUL, bad length
    kBusy = 6,            // another process held the store locked past the time-out
    kIoError = 7,         // the file system refused a read or write
};

// A short English text for a status ("no such value", ...).
const char* StatusText(int16_t status);

// ---- The call list ----------------------------------------------------------------------------
// These use the session VELWIN_SESSION names.

// Copies the value under `name` into the start of `buffer` and sets `length` to its length.
// The rest of `buffer` is left as it was. A value longer than `buffer` gives kBufferTooSmall with
// `length` set to the value's length and `buffer` untouched.
int16_t ipc_read(std::string_view name, std::span<char> buffer, int16_t& length);
// Stores the first `length` bytes of `value` under `name`, replacing any earlier value.
// REQUIRES: 0 <= length <= value.size() (else kBadArgument).
int16_t ipc_write(std::string_view name, std::string_view value, int16_t length);
// As ipc_read, and the value is removed from the store in the same step. A value that does not
// fit the buffer is not removed.
int16_t ipc_extract(std::string_view name, std::span<char> buffer, int16_t& length);

// The whole value under `name`, in one read. kNotFound (or any failure) leaves `value` unchanged.
int16_t ipc_read(std::string_view name, std::string& value);

// A 4-byte or 2-byte little-endian integer under `name`. A stored value of another width gives
// kBadArgument and leaves `value` unchanged.
int16_t ipc_read_int32(std::string_view name, int32_t& value);
int16_t ipc_write_int32(std::string_view name, int32_t value);
int16_t ipc_read_int16(std::string_view name, int16_t& value);
int16_t ipc_write_int16(std::string_view name, int16_t value);

// The exact byte forms of handles and positions.
std::string EncodeInt32(int32_t value);
std::string EncodeInt16(int16_t value);
// False unless `bytes` has exactly the integer's width.
bool DecodeInt32(std::string_view bytes, int32_t& value);
bool DecodeInt16(std::string_view bytes, int16_t& value);

// ---- One session's store ----------------------------------------------------------------------

// The store of the session in `folder`. Holds only the folder's name; cheap to make and copy.
class Store {
  public:
    explicit Store(std::string folder) : folder_(std::move(folder)) {}
    const std::string& Folder() const { return folder_; }

    // The whole value under `name`. Any failure leaves `value` unchanged.
    int16_t Read(std::string_view name, std::string& value) const;
    // Sets `name` to `value`, replacing any earlier value.
    int16_t Write(std::string_view name, std::string_view value) const;
    // Reads the value under `name` and removes it, in one step. When the value is longer than
    // `capacity` the result is kBufferTooSmall, the store is unchanged and `value` receives the
    // stored value (so the caller learns its length).
    int16_t Extract(std::string_view name, std::string& value, std::size_t capacity = kMaxValueLength) const;

  private:
    std::string folder_;
};

// ---- Sessions ---------------------------------------------------------------------------------

// The folder VELWIN_SESSION names, checked as by CheckSessionFolder.
int16_t SessionFolder(std::string& folder);
// kOk when `folder` is an existing folder owned by this user; kNoSession otherwise.
int16_t CheckSessionFolder(const std::string& folder);
// Creates a fresh, empty session folder (mode 0700) under `parent`; an empty `parent` means
// $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp.
int16_t CreateSession(const std::string& parent, std::string& folder);
// Removes the session folder and everything in it. Does nothing to a folder that is not ours.
void RemoveSession(const std::string& folder);
// Hands out the session's next endpoint number: 1, 2, 3, ..., never the same one twice.
int16_t NextEndpointNumber(const std::string& folder, int32_t& number);

}  // namespace sharedvalues
