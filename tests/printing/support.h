// Helpers of the printing tests: scratch folders, a PDF read back as text, the cells of an HTML
// file, and a sample report that uses every part of the layout.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QImage;

namespace printing {
class Document;
}

namespace printing::test {

// A scratch folder, removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Names of the files in it.
    std::vector<std::string> Files() const;

  private:
    std::string path_;
};

// Makes the QApplication (offscreen) once.
void EnsureApp();

// `pdftotext -layout` of a PDF: per page, its lines with runs of blanks squeezed to one and the
// ends trimmed; empty lines left out. nullopt when pdftotext failed.
std::optional<std::vector<std::vector<std::string>>> PdfPages(const std::string& pdf);
// A line as PdfPages gives it.
std::string Squeeze(const std::string& line);

// The tables of an HTML file: each row's cells as "text", or "text[span]" for a cell spanning
// more than one column. Header cells (th) as "#text".
using Tables = std::vector<std::vector<std::vector<std::string>>>;
Tables HtmlTables(const std::string& html);

// Page `page` of a PDF as pdftoppm renders it at `dpi`; a null image when that failed.
QImage RenderPdfPage(const std::string& pdf, int page, int dpi);
// The red pixels of an image: the find mark is drawn in red, the document in black.
int RedPixels(const QImage& image);
// A horizontal line of a rendered page: the rows it covers and the columns of its dark run.
struct DrawnLine {
    int top, bottom, left, right;
};
// The horizontal lines of an image, top to bottom: rows whose longest run of dark pixels is at
// least `minLength` long; such rows next to each other make one line.
std::vector<DrawnLine> HorizontalLines(const QImage& image, int minLength);
// The dark pixels of row `y` from column `left` to column `right`.
int DarkPixels(const QImage& image, int y, int left, int right);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// The program on PATH, or empty.
std::string FindProgram(const std::string& name);

// The sample report: a header on every page ("PAGE: n" right, numbered by the page-begin handler),
// a wrapped paragraph, a table of 60 rows with spans that breaks across a page, a totals table
// without a header, and a framed signature block.
void WriteSampleReport(Document& doc);

}  // namespace printing::test
