// Line-by-line text files for the export conversion: one input and one output file, each open at
// most once at a time.
#pragma once

#include <string>

#include "Operation.h"
#include "TextFile.h"

namespace qvcomms {

// A windowless module; borrows `messages`. UI thread only.
class TFrmFiles {
  public:
    explicit TFrmFiles(UserMessages& messages) : messages_(messages) {}

    // True when `name` is open for reading and holds at least one line. An empty file is closed
    // and deleted; a file that cannot be opened, or is no regular file, gives false.
    bool OpenInputFile(const std::string& name);
    // The next line without its line end; false at the end of the file or on a read error.
    bool ReadInputLine(std::string* line);
    // True when the last ReadInputLine stopped on a read error rather than the end of the file.
    bool InputError() const { return inputError_; }
    void CloseInputFile();

    // Creates or empties `name` for writing; false after the error box "File Open Error " + name.
    bool CreateOutputFile(const std::string& name);
    // Opens the existing `name` for writing at its end; false after the same error box.
    bool AppendOutputFile(const std::string& name);
    // Writes the line and CR LF; on a write error closes the output file and returns false.
    bool WriteOutputLine(const std::string& line);
    // Closes the output file, synced to the disk. False when what was written could not all be
    // stored.
    bool CloseOutputFile();

  private:
    bool OpenOutput(const std::string& name, const char* mode);

    UserMessages& messages_;
    FilePtr input_;
    bool inputError_ = false;
    FilePtr output_;
};

}  // namespace qvcomms
