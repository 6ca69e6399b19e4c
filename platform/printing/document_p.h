// The inside of a document: the laid-out pages (display lists), the blocks the report files are
// written from, and the state of the flow.
#pragma once

#include <QPageSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "printing/document.h"
#include "printing/fonts_p.h"

class QPrinter;

namespace printing {
class Preview;
}

namespace printing::internal {

// ---- Pages: what the preview, the printer and the PDF draw ---------------------------------------

// How a run's text follows the run before it in the page's reading order.
enum Join : uint8_t {
    kJoinNone,   // the same line goes on (a change of font)
    kJoinSpace,  // the line wrapped: the blank it wrapped at
    kJoinBreak,  // a new line, cell or piece
};

struct TextRun {
    float x;
    float baseline;
    uint32_t start;  // in Page::text
    uint32_t length;
    uint16_t face;  // index into Impl::faces
    Join join;
};

struct Shape {
    enum Kind : uint8_t { kLine, kRect } kind;
    float x1, y1, x2, y2, pen;
};

struct Page {
    std::string text;  // the bytes of every run, one after the other
    std::vector<TextRun> runs;
    std::vector<Shape> shapes;
};

// A page's text as Find searches it, with where each run begins in it.
struct PageFindText {
    QString text;
    std::vector<int> runStart;
    size_t runs = 0;  // runs when it was built (a page being written grows)
};

// ---- Blocks: what the report files are written from -----------------------------------------------

struct Piece {
    std::string text;
    uint16_t face;
    int align;
    double indent;  // a left piece's distance from the left margin
};
struct ParagraphBlock {
    std::vector<Piece> pieces;  // none: an empty paragraph
    uint16_t face;              // the font of an empty paragraph
    double centre = -1;         // the middle of the centred pieces from the left margin; -1: halfway
};
// A paragraph's pieces by alignment, for the files: `kinds` alignments are present; with one,
// `only` is it.
struct AlignedPieces {
    std::vector<const Piece*> by[3];
    int kinds = 0;
    int only = kAlignLeft;
    explicit AlignedPieces(const ParagraphBlock& p) {
        for (const Piece& piece : p.pieces)
            by[piece.align].push_back(&piece);
        for (int a = 2; a >= 0; --a) {
            if (!by[a].empty()) {
                ++kinds;
                only = a;
            }
        }
    }
};
struct RuleBlock {
    double pen;
};
struct PageBreakBlock {};

struct Cell {
    std::string text;
    int span = 1;
    double points = 0;  // 0: the table's
    int8_t bold = -1;   // -1: the table's
};

// A table as laid out: the column widths in twips and the cells, row 0 the header row.
struct TableData {
    std::vector<double> widths;
    std::vector<std::vector<Cell>> cells;
    uint16_t face;
    bool headerDrawn;
};
// The rows of a table on one page: the header row first when `header`, then the caption row
// `repeat` of rows kept together that the page break split (when above 0), then rows first..last.
struct TableSlice {
    std::shared_ptr<const TableData> table;
    bool header;
    int first;
    int last;
    int repeat = -1;
};

using Block = std::variant<ParagraphBlock, RuleBlock, PageBreakBlock, TableSlice>;

// ---- The state of the flow ------------------------------------------------------------------------

struct TextState {
    std::string fontName = "Arial";
    double points = 10;
    bool bold = false;
    bool underline = false;
    int align = kAlignLeft;
    double pen = 15;
};

struct Style {
    std::string name;
    TextState font;
    int selection;
};

struct PendingPiece {
    std::string text;
    uint16_t face;
    int align;
    double x;
};

struct OpenTable {
    std::vector<std::string> widths;       // per column; empty: a share of what is left
    std::vector<std::vector<Cell>> cells;  // rows + 1 (header) by columns
    std::vector<char> keepWithNext;        // per row (rows + 1)
    std::map<std::tuple<int, int, int>, CellValue> kept;
    int Rows() const { return static_cast<int>(cells.size()) - 1; }
    int Cols() const { return static_cast<int>(widths.size()); }
};

// A marker of the preview: shapes over one page.
struct Mark {
    int page = 0;
    std::vector<Shape> shapes;
};

// Layout constants (twips).
constexpr double kMargin = 1440;
constexpr double kCellPadX = 60;
constexpr double kCellPadY = 20;
constexpr double kGridPen = 10;
constexpr double kPieceGap = 144;  // at least this between pieces of other alignments on a line
constexpr int kProgressMs = 100;

}  // namespace printing::internal

namespace printing {

struct Document::Impl {
    using Face = internal::Face;

    PrintService* service = nullptr;
    PrintService& Printers() const;

    // Paper for the next document, and the geometry of this one (from StartDoc).
    QPageSize paper{QPageSize::A4};
    int orientation = kPortrait;
    QPageSize docPaper{QPageSize::A4};
    int docOrientation = kPortrait;
    double pageW = 0;
    double pageH = 0;
    double NextPageWidth() const;
    double NextPageHeight() const;
    double Left() const { return internal::kMargin; }
    double Right() const { return pageW - internal::kMargin; }
    double Top() const { return internal::kMargin; }
    double Bottom() const { return pageH - internal::kMargin; }

    int state = kDocEmpty;
    bool killed = false;
    int depth = 0;            // calls of the document in progress (callbacks re-enter)
    bool clearLater = false;  // KillDoc inside a call: the pages go when the outermost call returns

    internal::TextState ts;
    std::vector<const Face*> faces;
    std::map<const Face*, uint16_t> faceIds;
    uint16_t FaceId(const Face& face);
    uint16_t CurrentFace();
    const Face& FaceAt(uint16_t id) const { return *faces[id]; }
    std::vector<internal::Style> styles;

    double curX = internal::kMargin;
    double curY = internal::kMargin;
    double pageContentTop = 0;  // where the current page's content began, below its header
    bool inHandler = false;
    std::vector<internal::PendingPiece> pending;
    std::vector<internal::Page> pages;
    std::vector<internal::Block> blocks;
    std::optional<internal::OpenTable> table;

    std::string exportFile;
    std::string exportFileOfDoc;  // named at StartDoc
    int exportFormat = kExportRtf;
    std::map<int, int32_t> kept;

    std::function<int64_t()> clock;
    int64_t lastProgress = 0;

    double found[4] = {0, 0, 0, 0};
    int foundPosition = 0;
    mutable std::vector<internal::PageFindText> findTexts;

    bool inOverlay = false;
    internal::Mark mark;

    std::vector<Preview*> previews;
    std::unique_ptr<QPrinter> printer;

    Document* owner = nullptr;

    // Guards a public call: counts its depth and drops the pages of a killed document once the
    // outermost call returns.
    struct Call {
        explicit Call(Document::Impl& d) : d(d) { ++d.depth; }
        ~Call();
        Document::Impl& d;
    };
    void Clear();

    // True when a write may go on; false when the document was killed (the write is dropped).
    // Raises error 5 when no document is open.
    bool Writable() const;
    void Progress();
    void Notify();
    // Draws into the current page, or into the mark between StartOverlay and EndOverlay. True when
    // it went into the page.
    bool AddShape(internal::Shape::Kind kind, double x1, double y1, double x2, double y2);

    // The flow (layout.cpp).
    void AddPiece(const std::string& text);
    void FlushLine();
    void BeginPage();
    bool Fresh() const;
    void LayOutTable();
    void AddRun(double x, double baseline, const std::string& text, uint16_t face, internal::Join join);

    // Find (find.cpp).
    const internal::PageFindText& FindTextOf(int page) const;

    // Files (files.cpp, html.cpp, rtf.cpp).
    void WriteFile(const std::string& path, int format);
    QByteArray Html() const;
    QByteArray Rtf() const;
    uint16_t KnownFaceId(const Face& face) const;  // of a face the layout used

    // Painting (paint.cpp).
    void Paint(QPainter& painter, int page, bool marks) const;

    QPrinter& Printer();
};

}  // namespace printing
