// Conversion of the terminal's upload records into the comma-separated export lines.
#pragma once

#include <string>
#include <string_view>

#include "FormFiles.h"
#include "Operation.h"

namespace qvcomms {

namespace FormReFormatTextFile {

// The export line of one upload record: fields at positions 1, 2-13, 14-33 and 34-53, each trimmed
// of blanks and control characters; fields 1 and 2 bare, 3 and 4 in double quotes. A double quote
// inside a quoted field is doubled, and field 1 or 2 is quoted too when it holds a comma or a double
// quote, so that every line splits into the same four columns.
std::string ReformatRecord(std::string_view line);

}  // namespace FormReFormatTextFile

// The conversion of a receive file into export lines; its counter follows the records converted.
// Borrows the files and the messages. UI thread only.
class TFrmReFormatTextFile {
  public:
    // The only layout of upload records there is.
    static constexpr int kUploadRecordLayout = 1;

    TFrmReFormatTextFile(TFrmFiles& files, UserMessages& messages) : files_(files), messages_(messages) {}

    // Converts every line of `inputName` into `outputName` (appended to when it exists). True when
    // every line was converted and stored; otherwise the reason has been shown, except for an input
    // that could not be opened or was empty.
    bool ReformatFile(const std::string& inputName, const std::string& outputName, int reformatType);

    // The number of records the last conversion has converted, as decimal text.
    std::string counterText() const { return std::to_string(counter_); }

  private:
    TFrmFiles& files_;
    UserMessages& messages_;
    long long counter_ = 0;
};

}  // namespace qvcomms
