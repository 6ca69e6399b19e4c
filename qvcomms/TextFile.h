// Text-file helpers shared by the transfers, the download and the export conversion. Names are
// local paths used exactly as given; file contents are bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qvcomms {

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
ReadStatus ReadTextLines(const std::string& name, std::vector<std::string>* lines, std::uintmax_t* bytes,
                         std::uintmax_t maxBytes = kMaxTextFileBytes);

// The size of the file in bytes; 0 when it cannot be opened.
std::uintmax_t FileByteSize(const std::string& name);

bool FileExists(const std::string& name);

// Deletes the file; a missing file or any other error is passed over.
void DeleteFileQuietly(const std::string& name);

// Creates a file that did not exist, named `folder` + `prefix` + six random letters and digits +
// `suffix`, mode 0666 less the umask. Returns its name, or an empty name with *error (an errno).
std::string CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                             int* error);

// Renames `from` to `to` only when `to` does not exist yet. Returns false with *error (an errno
// value, EEXIST when `to` exists) otherwise.
bool RenameNoReplace(const std::string& from, const std::string& to, int* error);

}  // namespace qvcomms
