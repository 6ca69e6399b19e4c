// The disposal-action reports: the user's picking list (table PL) printed through the report
// layer, one report per object kind, each a table of its entries (or a card per entry) followed by
// the totals and the signature block.
//
//   main window Print -> modArchiveRender::PrintDisposalList -> PrintPickList(title, kind)
//     -> options, StartReport, one walk (PrintBoxList, PrintLooseDocList, PrintAttachedDocList or
//        PrintFileList), EndReport
//
// A walk browses PL from the first entry of its type (on a shared picking list, of the signed-on
// user), prints every entry whose record exists and that the user may see, and stops at the first
// entry of another type or user, at the end of the table, or when the user stops the report. A
// read that the store fails (any status but found and not found) is no end of the list: it stops
// the report, so that nothing is written, and the user is told once what failed. Every
// browse a walk begins is ended on every way out, and the file-folder walk leaves the tables and
// the data set as start-up left them. UI thread only; the box and document walks yield to the
// message loop after each entry, so that Cancel and Close arrive.
#pragma once

#include <cstdint>
#include <string>

namespace printing {
class Document;
}

namespace modArchiveRender {

// The report of the kind the main window's option buttons show (file folders, boxes or their
// other content, loose or attached documents); nothing when none is chosen. Errors of the report
// are shown by it; `programList` is not used.
void PrintDisposalList(bool programList);

}  // namespace modArchiveRender

namespace modPickListArchive {

// The report titles.
inline constexpr char kFileTitle[] = "FILE FOLDERS REQUIRING DISPOSAL ACTION - ";
inline constexpr char kBoxTitle[] = "BOXES REQUIRING DISPOSAL ACTION";
inline constexpr char kLooseTitle[] = "LOOSE DOCUMENTS REQUIRING DISPOSAL ACTION";
inline constexpr char kAttachedTitle[] = "ATTACHED DOCUMENTS REQUIRING DISPOSAL ACTION";

// The report of `kind` (modvsPrinter::kReport*) under `title`; the file-folder report asks its
// options first and appends its order to the title. True when a walk ran. Errors are shown.
bool PrintPickList(std::string& title, int16_t kind);

// The walks, each with its totals. True when the walk ended without an error.
bool PrintBoxList(printing::Document& engine);
bool PrintLooseDocList(printing::Document& engine);
bool PrintAttachedDocList(printing::Document& engine);
void PrintFileList(printing::Document& engine);

// Ends an open table, opens a section and lays out the table of the kind (the box card's when
// `detailed` for boxes) with its header row bold.
void TitleBreak(printing::Document& engine, int16_t kind, bool detailed);
// The totals table: the kind's label and `count`.
void PrintListTotals(printing::Document& engine, int32_t count, int16_t kind);
// Opens the tables the file cards read: FILE, LOCN, AO, CONF and MOVE in the user's data set,
// BXCT and BXMV in the standard one. Leaves the standard data set selected; errors reach the caller.
void OpenFileReportTables();

}  // namespace modPickListArchive
