// A box's other content: the free text kept in table CONT, line by line, under the box's
// internal number.
#pragma once

#include <string>

namespace Archive {

// The other-content text of the box (the lines joined without a separator; with firstLineOnly
// only the first line), empty for a missing box or a box without other content. Reads BOX by
// key 0 and browses CONT: both buffers are changed. A run-time error is reported and the text
// built so far returned. A read of BOX or CONT that the store fails raises General::StoreFailure
// (session/StoreFailure.h), `text` empty: the lines read so far are not the box's text.
void GetOtherContent(const std::string& boxNo, std::string& text, bool firstLineOnly);

}  // namespace Archive
