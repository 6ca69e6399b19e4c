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

enum class ReadStatus { Ok, CannotOpen, ReadError };

// Reads every line of the file `name`; *bytes gets the file's size.
ReadStatus ReadTextLines(const std::string& name, std::vector<std::string>* lines, std::uintmax_t* bytes);

// The size of the file in bytes; 0 when it cannot be opened.
std::uintmax_t FileByteSize(const std::string& name);

bool FileExists(const std::string& name);

// Deletes the file; a missing file or any other error is passed over.
void DeleteFileQuietly(const std::string& name);

// Renames `from` to `to` only when `to` does not exist yet. Returns false with *error (an errno
// value, EEXIST when `to` exists) otherwise.
bool RenameNoReplace(const std::string& from, const std::string& to, int* error);

}  // namespace qvcomms
