#include "FormFiles.h"

#include <stdio.h>

namespace qvcomms {

bool TFrmFiles::OpenInputFile(const std::string& name) {
    CloseInputFile();
    ReadStatus status;
    std::uintmax_t bytes = 0;
    input_ = OpenRegularFile(name, &status, &bytes);
    if (!input_) return false;
    int first = std::fgetc(input_.get());
    if (first == EOF) {
        bool empty = !std::ferror(input_.get());
        input_.reset();
        if (empty) DeleteFileQuietly(name);
        return false;
    }
    std::ungetc(first, input_.get());
    return true;
}

bool TFrmFiles::ReadInputLine(std::string* line) {
    inputError_ = false;
    if (!input_) return false;
    if (ReadLine(input_.get(), line)) return true;
    inputError_ = std::ferror(input_.get()) != 0;
    return false;
}

void TFrmFiles::CloseInputFile() {
    input_.reset();
}

bool TFrmFiles::OpenOutput(const std::string& name, const char* mode) {
    CloseOutputFile();
    output_.reset(std::fopen(name.c_str(), mode));
    if (output_) return true;
    messages_.ShowError("File Open Error " + name, name);
    return false;
}

bool TFrmFiles::CreateOutputFile(const std::string& name) {
    return OpenOutput(name, "wb");
}

bool TFrmFiles::AppendOutputFile(const std::string& name) {
    return OpenOutput(name, "ab");
}

bool TFrmFiles::WriteOutputLine(const std::string& line) {
    if (!output_) return false;
    std::FILE* f = output_.get();
    if (std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fwrite("\r\n", 1, 2, f) == 2)
        return true;
    output_.reset();
    return false;
}

bool TFrmFiles::CloseOutputFile() {
    if (!output_) return true;
    // Synced before anyone renames it into place: a power cut then leaves all of it or no name.
    bool stored = std::fflush(output_.get()) == 0 && !std::ferror(output_.get()) &&
                  FileSystem().Sync(::fileno(output_.get())) == 0;
    stored = std::fclose(output_.release()) == 0 && stored;
    return stored;
}

}  // namespace qvcomms
