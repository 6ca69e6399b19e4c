// The report layer: the one way the program produces printed reports. It holds the state of the
// running report and its document, asks for the print options and for a report file, records the
// text styles, prints the page header, opens report sections with their tables, prints the totals
// table and the signature block, draws rules, and shows the report code's run-time errors.
//
// A report, as the report code writes it (one at a time; the main window's Print reaches it
// through reports::ReportDesk, which runs it inside a ReportRun):
//
//   modvsPrinter::SetReportTitle("BOXES REQUIRING DISPOSAL ACTION");
//   if (modvsPrinter::StartReport(modvsPrinter::kReportBoxes, "To stop report, press Cancel")) {
//       printing::Document& engine = modvsPrinter::Engine();
//       if (!modvsPrinter::ReportStopped) {
//           modvsPrinter::StartReportSection(engine, "");       // blank line, block, new table
//           engine.AddTable("20%|80%", "Box|Title", "");         // the section's columns
//           int16_t columns = -1;
//           modvsPrinter::FormatTableRow(engine, false, true, false, 0, 0, columns);  // bold header
//           for (each entry, while !modvsPrinter::ReportStopped) {
//               ++modvsPrinter::ReportRows;
//               engine.SetTableCell(printing::kTableRows, printing::kAll, printing::kAll,
//                                   modvsPrinter::ReportRows);
//               engine.SetTableCell(printing::kCellText, modvsPrinter::ReportRows, 1, number);
//               ui::DoEvents();                                  // Cancel and Close get their turn
//           }
//           engine.EndTable();
//           modvsPrinter::ReportTableOpen = false;
//           modvsPrinter::PrintTotalsTable(engine, {{}, {"Total number of boxes listed:", n}},
//                                          "50%", "10%");
//       }
//       modvsPrinter::EndReport(engine);
//   }
//
// StartReport asks the options, chooses the output (preview and printer, or a report file through
// the save dialog), starts the document and shows the progress window; every page then begins
// with the header (title, licensee, "PAGE: n", time, product and version). EndReport ends the
// document (the report file is written then; the preview stays open until the user closes it) or,
// once ReportStopped is set, discards it. The user stops a report with the progress window's
// Cancel or the browser's Close (also from their title bars); the report code tests ReportStopped
// between entries and yields to the message loop so that those clicks arrive.
//
// Errors: each operation traps the run-time errors raised inside it, shows them (ReportVbError) and
// returns, except SetReportTitle, EnableAuthorityBlock, PrintAuthorityBlock and EndReport, whose
// errors reach the caller. Everything runs on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace printing {
class Document;
}
namespace ui {
class CommonDialog;
}

namespace modvsPrinter {

// The report kinds (StartReport, ShowPrintOptions). Any other value gives the options dialog
// without its format and order frames.
inline constexpr int16_t kReportBoxes = 0;
inline constexpr int16_t kReportLooseDocuments = 1;
inline constexpr int16_t kReportAttachedDocuments = 2;
inline constexpr int16_t kReportFileFolders = 3;

// ---- The state of the running report --------------------------------------------------------------
// None is reset between reports except as said: the options of one report are the next one's
// until its options dialog is answered.

// Title of the running report (the header's second line, the progress window's second line).
inline std::string ReportTitle;
// The page number the next header prints: 1 at the document's start, one more after each header.
inline int32_t ReportPage = 0;
// The options of the running report, set by the options dialog's OK. ReportToFile: a report file
// instead of preview and printer (also set when no printer is installed and the user agrees).
inline bool ReportToFile = false;
inline bool ReportLandscape = false;
inline bool ReportDetailed = false;
inline bool ReportLocationOrder = false;
// True once the running report was cancelled, failed to start or its preview was closed; cleared
// by either answer of the options dialog. The report code stops at its next test of it.
inline bool ReportStopped = false;
// True once a StartReport got past the options dialog; never cleared.
inline bool ReportStarted = false;
// A table opened by StartReportSection and not yet ended, and the rows written into it.
inline bool ReportTableOpen = false;
inline int32_t ReportRows = 0;
// True when the next section is not to print the signature block (false at each StartReport).
inline bool AuthorityBlockDone = false;
// The header's values ("STAMP_LICENCEE", the product word, "STAMP_VERSION"); a value that cannot
// be read keeps what it was (empty in a fresh program).
inline std::string HeaderLicencee;
inline std::string HeaderProduct;
inline std::string HeaderVersion;

// The report's document: one for the program, written by each report in turn. The report browser
// shows it; Close discards what it holds but never frees it, so a report that goes on writing
// after a Close writes into nothing.
printing::Document& Engine();

// ---- Operations -----------------------------------------------------------------------------------

// ReportTitle := title.
void SetReportTitle(const std::string& title);

// Starts a report: the options dialog (not for file folders, whose report asks it first), the
// progress window and the browser loaded, the orientation, the output (the print dialog before a
// preview; with no printer the offer to print to a file; the save dialog until a usable path or
// Cancel), then the document: page 1, styles, header values, the progress window shown. True when
// the report may be produced (not ReportStopped). When it returns false nothing of the report is
// left (no window, no open document) and the caller must not call EndReport.
bool StartReport(int16_t kind, const std::string& message);

// Lays out "Print Options" for `kind` and shows it modal; the answer lands in the report flags.
void ShowPrintOptions(int16_t kind);

// False only when the output is not a file and no printer is installed.
bool PrinterInstalled(printing::Document& engine);

// Reads the header values (see above).
void LoadHeaderValues();

// Keeps the engine's left margin, right margin and page width for DrawRule.
void SavePageMetrics(printing::Document& engine);

// Only while ReportToFile: the save dialog "Save Report" on `dialog`; `path` gets the chosen file
// (when one was chosen); Cancel sets ReportStopped.
void AskReportFileName(std::string& path, printing::Document& engine, ui::CommonDialog& dialog);

// True for an absolute path with a file name whose folder exists. The file need not exist.
bool ValidReportPath(const std::string& path);
// The path up to and including its last "/"; false when it has none.
bool GetFolderPart(const std::string& path, std::string& folder);

// The report file's format by the name's extension, letter case ignored: .htm and .html HTML,
// .pdf PDF, anything else RTF.
void SetReportFileFormat(const std::string& path, printing::Document& engine);

// Records the styles "Default" (the engine's settings now), "Title", "Title2", "Title3", "Normal"
// and "Small", then applies "Normal".
void DefineReportStyles(printing::Document& engine);

// The page header: date, licensee, "PAGE: n"; time, title, product and version; a blank line and a
// rule. Then "Normal". Only the browser's page-begin handler calls it.
void DisplayHeader(printing::Document& engine);

// Prints the text as one paragraph. False when the engine refused it (the error was shown).
bool VSPrintLine(printing::Document& engine, const std::string& text);

// A rule of pen width `width` across the printable width at the current position. False after
// an error (shown).
bool DrawRule(printing::Document& engine, double width);

// A blank line; the title in "Title2" when it is not blank; the signature block when it is still
// due; then a new table in "Title3" (ReportRows 0, ReportTableOpen); "Normal" afterwards.
void StartReportSection(printing::Document& engine, const std::string& title);

// Cell settings on columns 1..columns of `row`: flagA and flagC the two kept cell flags, bold, and
// the font size when above 0. Columns -1 becomes the table's column count, also for the caller.
void FormatTableRow(printing::Document& engine, bool flagA, bool bold, bool flagC, int16_t fontSize,
                    int32_t row, int16_t& columns);

// One line of the totals table. An element left empty (no label, count 0) writes no cells.
struct TotalsRow {
    std::string label;
    int32_t count = 0;
};
// The totals table in a section of its own: an open table is ended first; element i of `rows`
// goes to row i (row 0 is the header row, not drawn when empty), label in column 1 and count in
// column 2, whose widths are `width1` and `width2` (width texts such as "50%").
void PrintTotalsTable(printing::Document& engine, const std::vector<TotalsRow>& rows,
                      const std::string& width1, const std::string& width2);

// The boxed signature block "Authority to mark records as destroyed" with its ten fill-in lines,
// kept on one page. Errors reach the caller.
void PrintAuthorityBlock(printing::Document& engine);

// AuthorityBlockDone := not enable: true makes the next section print the block.
void EnableAuthorityBlock(bool enable);

// Ends the report: when it was stopped, discards the document and closes the browser; otherwise
// ends the document (writing the report file) and leaves the preview open when it was shown. The
// progress window closes either way. A report file that cannot be written stops the report and
// its error reaches the caller. Call it only after StartReport returned true.
void EndReport(printing::Document& engine);

// Inside a catch block: traces "Error: <number> <description>" and shows the description in a
// message box of `style` with the application title. Outside one: nothing.
void ReportVbError(int16_t style);

// ---- One report at a time ---------------------------------------------------------------------------

// True while a report is being produced (inside a ReportRun) or its preview is open.
bool ReportInProgress();
// Brings the running report's window forward: the preview, else the progress window.
void BringReportForward();

// The span of one report, from before its options to the end of its walk: the module is busy
// (modMain::IsIdle false) and ReportInProgress is true. When it ends, the idle flag is put back and
// nothing of the report outlives it but an open preview: a document still open is discarded
// (ReportStopped), the progress window and a browser that is not shown are unloaded.
class ReportRun {
  public:
    ReportRun();
    ~ReportRun();
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

  private:
    bool wasIdle_;
};

}  // namespace modvsPrinter
