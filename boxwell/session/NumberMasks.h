// Number masks: a typed file number or registration number completed against the site's pattern
// in configuration record "C00" (SystemConfig.FileNumberMask, 20 characters; DocNumberMask, 10).
//
// Mask characters: "9", "Y" and "S" take a digit; "A" a letter (A-Z, a-z); "X" any character but a
// blank; "*" any character; every other character, a blank inside the mask included, is fixed and
// is written into the number where the user left it out. No digits are ever invented.
//
// A number that already exists, one that does not fit the mask, or a missing "C00" is handed back
// as typed, in upper case. Neither routine shows a message; callers validate the result themselves.
#pragma once

#include <string>

namespace General {

// True while GenerateFileNo runs; a nested call returns at once without touching its number.
inline bool InGenerateFileNo = false;

// Completes a typed file number in place. An empty or all-blank number is left as it is. A file
// mask whose rest is blank takes the rest of the typed text as it stands. The FILE buffer is as it
// was afterwards.
void GenerateFileNo(std::string& number);

// Completes a typed registration number in place (looked up as DOCS.RegNo by key 2). Blanks in the
// mask are fixed characters, so typed characters left over after the mask's placeholders are
// dropped. A mask that is all blanks leaves the number as typed. The DOCS buffer is as it was
// afterwards.
void GenerateDocNo(std::string& number);

}  // namespace General
