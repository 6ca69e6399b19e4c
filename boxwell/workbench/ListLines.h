// The lines of the main list: one Tab-separated line per picking-list entry, key columns first.
//
// Column positions that readers rely on (1-based):
//   file folder    file number 1-20, Tab, part 22-25, Tab, disposition from 27, location, box
//   box            box number 1-20, status word, description
//   loose document registration number 1-10 (padded to 10 or 20), box number, author
//   other content  box number 1-20, the first 100 characters of the text, trimmed, then "..."
//   attached doc   registration number 1-10, file number, part, box number
// Padding is the caller's: the builders append exactly what they are given. None of them traps
// errors; a list that refuses a further line raises run-time error 7 in the caller. The builders
// that read their record raise General::StoreFailure when the store fails the read.
#pragma once

#include <string>

namespace ui {
class ListBox;
}

namespace Archive {

void AddBoxLine(ui::ListBox& list, const std::string& boxNo, const std::string& statusWord,
                const std::string& description);
void AddDocLine(ui::ListBox& list, const std::string& regNo, const std::string& boxNo,
                const std::string& author);
void AddFileLine(ui::ListBox& list, const std::string& fileNo, const std::string& partNo,
                 const std::string& disposition, const std::string& location, const std::string& boxNo);
// boxNo Tab (the first 100 characters of text, trimmed) "...".
void AddContentLine(ui::ListBox& list, const std::string& boxNo, const std::string& text);

// Put one item's line into the list: the first line that begins with the item's key (exactly, at
// position 1) is replaced in place, else the line is appended; either way it becomes the current
// line. Pass numbers padded as they stand at the start of the lines (box and file numbers to 20,
// registration numbers to 10), or a number that begins a longer one matches that one's line.
//
// Reads BOX by key 0: boxNo Tab BOX.Status Tab BOX.Description (CR and LF as blanks); empty
// columns when the box is missing. These two do not raise on a read that the store fails: the
// item's line is taken out of the list and what could not be read is said (General::ShowMsg).
void AddOrReplaceBoxLine(ui::ListBox& list, const std::string& boxNo);
// Reads DOCS by key 2: regNo Tab boxNo Tab DOCS.Author. The box column shows only while the
// operation is intermediate storage (5) or archive (6).
void AddOrReplaceDocLine(ui::ListBox& list, const std::string& regNo, const std::string& boxNo);
// fileNo Tab partNo Tab disposition (3) Tab location (4) Tab boxNo; key fileNo Tab partNo.
void AddOrReplaceFileLine(ui::ListBox& list, const std::string& fileNo, const std::string& partNo,
                          const std::string& disposition, const std::string& location,
                          const std::string& boxNo);
void AddOrReplaceContentLine(ui::ListBox& list, const std::string& boxNo, const std::string& text);

void AddAttachedDocLine(ui::ListBox& list, const std::string& regNo, const std::string& fileNo,
                        const std::string& partNo, const std::string& boxNo);

// The texts of the lines above, for a writer that finds the line to replace itself.
std::string BoxLine(const std::string& boxNo, const std::string& statusWord, const std::string& description);
std::string DocLine(const std::string& regNo, const std::string& boxNo, const std::string& author);
std::string FileLine(const std::string& fileNo, const std::string& partNo, const std::string& disposition,
                     const std::string& location, const std::string& boxNo);
std::string ContentLine(const std::string& boxNo, const std::string& text);
// AddOrReplaceBoxLine's line (reads BOX by key 0).
std::string StoredBoxLine(const std::string& boxNo);
// regNo Tab boxNo Tab DOCS.Author, the document read by key 2; AddOrReplaceDocLine's line
// without its rule for the box column.
std::string StoredDocLine(const std::string& regNo, const std::string& boxNo);

}  // namespace Archive
