// The print document: the layout engine that a report writes into, and the finished pages that
// the preview shows, the printer prints and the report files are written from.
//
// Units and page
// --------------
// Every position and size is in twips (1440 per inch), measured from the paper's top-left corner.
// The paper is A4 unless SetPaperSize or the print dialog chose another; the orientation is
// portrait or landscape; the margins are 1440 twips on every side. The paper, orientation and
// margins in force at StartDoc lay out the whole document.
//
// Text is measured once, at 1440 dots per inch, with the unhinted metrics of the face that lays
// it out; the preview, the printer and the PDF file all draw those same positions, so wraps and
// page breaks are the same in every output. Font names map onto installed faces: "MS Serif" is
// Liberation Serif, "Courier New" Liberation Mono, "Arial" Liberation Sans, each with its DejaVu
// face when Liberation is missing; another installed family is used as it is, any other name
// becomes Liberation Sans (DejaVu Sans). Text is single-byte Windows-1252, as the program keeps it.
//
// Writing a document
// ------------------
//   printing::Document doc;
//   doc.OnNewPage = [&](int page) { doc.Paragraph("Page " + std::to_string(page)); };
//   doc.StartDoc();                        // page 1 begins: OnNewPage(1) writes its header
//   doc.SetFontName("MS Serif"); doc.SetFontSize(10);
//   doc.Paragraph("A paragraph wraps at the right margin.");
//   doc.StartTable();
//   doc.AddTable("60%|20%", "Name|Count", "");
//   doc.SetTableCell(printing::kTableRows, printing::kAll, printing::kAll, 1);
//   doc.SetTableCell(printing::kCellText, 1, 1, "Boxes");
//   doc.EndTable();                        // the table is laid out here
//   doc.EndDoc();                          // writes the report file when one was named
//
// The flow. Text goes onto the current line at the current position (CurrentX, CurrentY: the top
// of the line). Text() adds a piece without ending the line, Paragraph() adds its text and ends
// the line. The pieces of one line are placed by their alignment: left pieces one after the other
// from the position where each was added, centred pieces as a group centred between the margins,
// right pieces as a group ending at the right margin. CR, LF or CR LF in a text breaks the line
// there; a line that runs past the right margin wraps at a blank (inside a word only when the word
// alone is wider than the line). A paragraph is kept whole: when its lines do not fit above the
// bottom margin a new page begins and the paragraph goes below that page's header. An empty
// paragraph is a blank line of the current font. Lines and frames are drawn where they are asked,
// on the current page, with the pen width in force.
//
// Pages. Each page that begins (page 1 at StartDoc, later ones when content does not fit) raises
// OnNewPage with its number, with CurrentX and CurrentY at the top-left margin. What the handler
// writes (the page header) goes at the top of the new page, above the content that broke the page;
// the font, alignment and pen width the content was using are put back afterwards, so a header
// never changes the body's font. Content that the handler itself writes never breaks a page.
//
// Tables. StartTable opens a table; AddTable or the table-cell settings define its columns (a width
// per column as a text: "20%" a share of the width between the margins, "1440" twips; shares that
// add up to more than the whole width are scaled down to fit), its rows (row 0 the header row,
// 1..n the body) and cells (text, span over the next columns, font size, bold). EndTable lays it
// out at CurrentY in the font then in force: cells wrap inside their column; rows are kept whole;
// a row that does not fit starts a page, below whose header the header row is repeated; a header
// row whose cells are all empty is never drawn. Rows chained by kRowKeepWithNext (a card) go on
// one page: when the chain does not fit on this page it starts the next; a chain taller than a
// whole page is split between rows, and its first row (the card's caption row) is repeated below
// the header row at the top of each page it continues on. The header row keeps company with the
// first row, or the first chain, of the body.
//
// Ownership and threads: the caller (the report layer) owns the document for the whole report
// and longer; a preview only shows it (see preview.h). Everything runs on the GUI thread, and a
// QGuiApplication must exist. Callbacks run inside the call that caused them and may call the
// document: writing the page header from OnNewPage, or KillDoc from OnProgress (the user pressed
// Close while the events ran): the call that raised the event then stops writing and returns.
//
// Errors: a caller's mistake (an unknown style, a cell outside the table, a width that is no
// width, writing with no document open) and a report file that cannot be written raise
// vb::RuntimeError (vb/error.h), which the report code's error traps catch.
#pragma once

#include <QPageSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

class QPainter;

namespace printing {

// ---- Values of the call list --------------------------------------------------------------------

enum Align : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };
enum Orientation : int { kPortrait = 0, kLandscape = 1 };

// What the document holds (State()).
enum DocState : int {
    kDocEmpty = 0,  // no document, or a killed one
    kDocOpen = 1,   // between StartDoc and EndDoc
    kDocReady = 2,  // ended: it can be printed, searched and shown
};

// Format of the report file (SetExportFormat).
enum ExportFormat : int { kExportHtml = 1, kExportRtf = 4, kExportPdf = 5 };

// The dialogs of PrintDialog.
enum DialogType : int { kPrintDialogBox = 0, kPageSetupDialogBox = 1 };

// The table-cell settings (SetTableCell, TableCell). Columns count from 1, rows from 0 (the
// header row); kAll stands for a row or a column that is omitted.
enum CellSetting : int {
    kTableRows = 1,      // number of body rows (whole table)
    kTableCols = 2,      // number of columns (whole table)
    kColWidth = 13,      // a column's width text ("25%", "1440"); row omitted
    kCellSpan = 17,      // the cell spans this many columns, itself included (1: no span)
    kCellText = 18,      // the cell's text; a number becomes its decimal text
    kCellFontSize = 24,  // the cell's font size in points; 0: the table's
    kCellBold = 25,      // the cell's text is bold (non-zero) or not
    // A row setting (column omitted): non-zero keeps the row on the page of the row after it.
    kRowKeepWithNext = 100,
    // Kept as set and read back, with no effect on the layout.
    kKept19 = 19,
    kKept26 = 26,
    kKept27 = 27,
    kKept32 = 32,
    kKept40 = 40,
};
constexpr int kAll = -1;

// Members that the report code sets or calls but that change nothing here. Set values are kept and
// read back (so that a caller can restore what it found); a call is accepted and does nothing.
enum KeptMember : int { kKept37 = 37, kKept68 = 68, kKept74 = 74, kKept75 = 75, kKept132 = 132 };

// The value of a table-cell setting: a number (flags are numbers, non-zero on) or a text.
class CellValue {
  public:
    CellValue(int v) : v_(static_cast<double>(v)) {}
    CellValue(long v) : v_(static_cast<double>(v)) {}
    CellValue(long long v) : v_(static_cast<double>(v)) {}
    CellValue(bool v) : v_(v ? -1.0 : 0.0) {}
    CellValue(double v) : v_(v) {}
    CellValue(const char* v) : v_(std::string(v)) {}
    CellValue(std::string v) : v_(std::move(v)) {}
    bool IsText() const { return std::holds_alternative<std::string>(v_); }
    // A number as its shortest decimal text ("12", "2.5"); a text as it is.
    std::string Text() const;
    // A text as the number it spells (blanks around it allowed); raises error 13 (type mismatch)
    // when it spells none.
    double Number() const;
    bool operator==(const CellValue& other) const { return v_ == other.v_; }

  private:
    std::variant<double, std::string> v_;
};

class PrintService;

// Why a report file may not be written at `path`, as the write itself would refuse it: something
// that is not a regular file stands there ("it is a named pipe, not a file"), which a report never
// replaces; the user may not write the file; or its folder takes no file (the system's reason,
// "Permission denied"). A link is judged by the file it leads to, and the reason then names it
// ("it links to '/srv/reports/items.rtf': Permission denied"); a link that leads nowhere is
// refused. Empty when the report may be written there. Makes and removes a probe file in the
// folder of the file replaced.
std::string WhyNotAReportFile(const std::string& path);

// ---- The document -------------------------------------------------------------------------------

class Document {
  public:
    // `service` gives the printers and the print dialogs; nullptr uses the one in force at each
    // call (printing::Service(), printservice.h). Not owned.
    explicit Document(PrintService* service = nullptr);
    // Previews that show the document go blank.
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // ---- Events -----------------------------------------------------------------------------
    // A page begins (its number, from 1): the place to write the page header.
    std::function<void(int page)> OnNewPage;
    // Raised while a long call works (writing, laying out a table, writing a file, printing), at
    // most once every 100 ms: the place to let the user's events run.
    std::function<void()> OnProgress;
    // EndDoc ended the document.
    std::function<void()> OnEndDoc;
    // The millisecond clock that paces OnProgress (a steady clock unless a test sets its own).
    void SetClock(std::function<int64_t()> milliseconds);

    // ---- Paper (the values at StartDoc lay out the document) ----------------------------------
    QPageSize PaperSize() const;
    void SetPaperSize(const QPageSize& size);
    int Orientation() const;               // kPortrait or kLandscape
    void SetOrientation(int orientation);  // anything non-zero is landscape
    // The paper's width and height in the current orientation, and the margins.
    double PageWidth() const;
    double PageHeight() const;
    double MarginLeft() const;
    double MarginRight() const;
    double MarginTop() const;
    double MarginBottom() const;

    // ---- The document ---------------------------------------------------------------------------
    // Starts a new, empty document (an earlier one is dropped); page 1 begins (OnNewPage(1)). The
    // report file named now (SetExportFile) is the one EndDoc writes.
    void StartDoc();
    // Ends the open document: the pending line and an open table are laid out; the report file is
    // written (under a temporary name in its folder, renamed over the file's name once complete,
    // the folder synced; only a regular file the user may write is replaced, through a link the
    // file it leads to); then OnEndDoc. A file that cannot be written (WhyNotAReportFile) raises
    // error 75 with the path and the system's reason ("No space left on device"), after OnEndDoc;
    // the document is ended all the same. Nothing happens unless a document is open.
    void EndDoc();
    // Drops the document: its pages go, and every write until the next StartDoc does nothing (a
    // report that goes on writing after Close is harmless). Safe inside any callback; no report
    // file is written.
    void KillDoc();
    int State() const;  // DocState
    // Pages of the document so far.
    int PageCount() const;

    // ---- Text settings ----------------------------------------------------------------------
    // The font as asked for ("MS Serif"); FontFace() is the family that lays it out.
    std::string FontName() const;
    void SetFontName(const std::string& name);
    std::string FontFace() const;
    double FontSize() const;          // points
    void SetFontSize(double points);  // raises error 380 unless 1 to 1638 points
    bool FontBold() const;
    void SetFontBold(bool bold);
    bool FontUnderline() const;
    void SetFontUnderline(bool underline);
    int TextAlign() const;         // Align
    void SetTextAlign(int align);  // raises error 380 unless 0, 1 or 2
    double PenWidth() const;       // twips; lines and frames
    void SetPenWidth(double twips);

    // Named styles: a style keeps the font name, size, bold and underline in force when it is
    // added (again under the same name: replaced; names ignore letter case). The attribute
    // selection is kept with it and changes nothing. Applying an unknown name raises error 380.
    void AddStyle(const std::string& name, int selection);
    void ApplyStyle(const std::string& name);

    // Width of the text's widest line, and the height of its lines, in the current font.
    double TextWidth(const std::string& text) const;
    double TextHeight(const std::string& text) const;

    // ---- The flow (see above). Raise error 5 when no document is open, unless it was killed ----
    double CurrentX() const;
    void SetCurrentX(double x);
    // The top of the current line. Setting it places the pieces waiting on the line where they are
    // and starts a new line at `y`.
    double CurrentY() const;
    void SetCurrentY(double y);
    // Adds the text to the current line and ends the line.
    void Paragraph(const std::string& text);
    // Adds the text to the current line; CurrentX moves past it.
    void Text(const std::string& text);
    // Ends the page: what follows begins the next page, below its header. The pending line and an
    // open table are laid out first. Nothing happens on a page that holds nothing yet below its
    // header, nor inside OnNewPage.
    void NewPage();
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawRectangle(double x1, double y1, double x2, double y2);

    // ---- Tables ---------------------------------------------------------------------------------
    // Opens a table (laying out one that is still open).
    void StartTable();
    // Columns from the widths of `format` ("20%|14%|..."), the header row from `header` ("A|B|..."),
    // body rows from `body` (rows separated by ';', cells by '|'), appended after the rows there
    // are. Names and cells past the last column are dropped. Raises error 5 with no open table and
    // error 380 for a width that is none.
    void AddTable(const std::string& format, const std::string& header, const std::string& body);
    // Lays the open table out (see above); nothing when none is open.
    void EndTable();
    // Sets a setting of the open table. kTableRows and kTableCols grow or shrink the table (cells
    // kept where they stay); a cell setting with the row or the column kAll sets every row or
    // column. Raises error 5 with no open table, error 381 for a row or column outside the table,
    // error 380 for a bad width or count.
    void SetTableCell(CellSetting setting, int row, int col, const CellValue& value);
    // The setting as set (0 or an empty text when never set); same errors.
    CellValue TableCell(CellSetting setting, int row = kAll, int col = kAll) const;

    // ---- Members kept without effect ------------------------------------------------------------
    void SetKept(KeptMember member, int32_t value);
    int32_t Kept(KeptMember member) const;
    void CallKept(KeptMember member);

    // ---- Report file ----------------------------------------------------------------------------
    std::string ExportFile() const;
    void SetExportFile(const std::string& path);  // empty: none
    int ExportFormat() const;
    void SetExportFormat(int format);  // raises error 380 unless an ExportFormat

    // ---- Printers ---------------------------------------------------------------------------------
    // Printers installed (the print service's list).
    int PrinterCount() const;
    // kPrintDialogBox: the print dialog (printer, paper, orientation); kPageSetupDialogBox: the
    // page-setup dialog (paper, orientation). The paper and orientation chosen lay out the next
    // document; one already laid out keeps its own. Returns non-zero when the user accepted;
    // raises error 380 for another type.
    int PrintDialog(int type);
    // Prints the ended document on the printer the print dialog chose (showDialog: asks first), on
    // sheets of the document's own paper and orientation, page for page as the preview shows it.
    // The preview's find mark is never printed; a printer that takes another paper gets the pages
    // scaled to fit. Returns false when nothing was printed (no ended document, dialog cancelled,
    // the document killed meanwhile); raises error 482 with the reason when the printer fails or
    // the print system refuses the job.
    bool PrintDoc(bool showDialog = false);

    // ---- Find -------------------------------------------------------------------------------------
    // Searches the laid-out text in reading order (each page top to bottom, a line left to right,
    // a table row cell by cell), ignoring letter case, from `position` (a character offset in the
    // page's text, 0 its start) on page `page` (values below 1 mean page 1) to the end of the
    // document. Returns the page of the hit, or 0 when there is none. After a hit, FoundLeft..
    // FoundBottom frame the found text and FoundPosition is the offset just after it on that page,
    // where the next search goes on (so a second hit on one line is found). An empty text finds
    // nothing.
    int FindText(const std::string& text, int page, int position);
    double FoundLeft() const;
    double FoundTop() const;
    double FoundRight() const;
    double FoundBottom() const;
    int FoundPosition() const;

    // ---- Marks over the preview -----------------------------------------------------------------
    // Between StartOverlay(page) and EndOverlay, DrawLine and DrawRectangle draw the mark on that
    // page of the ended document instead of into it: only the preview shows marks, never the
    // printout or a file. StartOverlay clears the earlier mark, so the preview frames the latest
    // find alone. A page outside the document raises error 381.
    void StartOverlay(int page);
    void EndOverlay();

    // ---- Drawing pages (for the preview and the tests) ------------------------------------------
    // Paints page `page` (from 1) in twips onto `painter`; with `marks`, the mark over it.
    void PaintPage(QPainter& painter, int page, bool marks) const;
    // The text of a page as FindText searches it.
    std::string PageText(int page) const;

    // Private parts shared with the preview and the file writers.
    struct Impl;
    Impl& impl() { return *d_; }
    const Impl& impl() const { return *d_; }

  private:
    std::unique_ptr<Impl> d_;
};

}  // namespace printing
