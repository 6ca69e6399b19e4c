#include "support.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "printing/document.h"
#include "ui/testing.h"

namespace printing::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "printing-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void EnsureApp() {
    ui::test::EnsureApplication();
}

std::string Squeeze(const std::string& line) {
    std::string out;
    bool blank = false;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::optional<std::vector<std::vector<std::string>>> PdfPages(const std::string& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    const std::string text = p.readAllStandardOutput().toStdString();
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    auto endLine = [&] {
        const std::string s = Squeeze(line);
        if (!s.empty()) pages.back().push_back(s);
        line.clear();
    };
    for (char c : text) {
        if (c == '\f') {
            endLine();
            pages.emplace_back();
        } else if (c == '\n') {
            endLine();
        } else {
            line += c;
        }
    }
    endLine();
    while (!pages.empty() && pages.back().empty())
        pages.pop_back();
    return pages;
}

Tables HtmlTables(const std::string& html) {
    Tables tables;
    QXmlStreamReader xml(QString::fromUtf8(html.c_str()));
    std::string cell;
    bool inCell = false;
    int span = 1;
    bool header = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("table")) tables.emplace_back();
            if (name == QLatin1String("tr") && !tables.empty()) tables.back().emplace_back();
            if (name == QLatin1String("td") || name == QLatin1String("th")) {
                inCell = true;
                header = name == QLatin1String("th");
                cell.clear();
                const auto s = xml.attributes().value(QLatin1String("colspan"));
                span = s.isEmpty() ? 1 : s.toInt();
            }
            if (name == QLatin1String("br") && inCell) cell += '\n';
        } else if (xml.isCharacters() && inCell) {
            cell += xml.text().toString().toStdString();
        } else if (xml.isEndElement()) {
            const auto name = xml.name();
            if ((name == QLatin1String("td") || name == QLatin1String("th")) && !tables.empty() &&
                !tables.back().empty()) {
                std::string v = (header ? "#" : "") + cell;
                if (span > 1) v += "[" + std::to_string(span) + "]";
                tables.back().back().push_back(v);
                inCell = false;
            }
        }
    }
    if (xml.hasError()) throw std::runtime_error("HTML does not parse: " + xml.errorString().toStdString());
    return tables;
}

QImage RenderPdfPage(const std::string& pdf, int page, int dpi) {
    TempDir out;
    const QString number = QString::number(page);
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), number,
                  QStringLiteral("-l"), number, QStringLiteral("-png"), QString::fromStdString(pdf),
                  QString::fromStdString(out.File("page"))});
    if (!render.waitForFinished(60000)) return QImage();
    // pdftoppm pads the page number to the width of the last page's.
    for (const std::string& name : out.Files())
        return QImage(QString::fromStdString(out.File(name)));
    return QImage();
}

int RedPixels(const QImage& image) {
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) ++red;
        }
    }
    return red;
}

namespace {

// Dark enough to be ink: a grid line of one pixel comes out grey where it is smoothed.
bool Dark(const uchar* row, int x) {
    return row[x] < 192;
}

}  // namespace

std::vector<DrawnLine> HorizontalLines(const QImage& image, int minLength) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<DrawnLine> lines;
    bool previous = false;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        int best = 0, bestLeft = 0;
        for (int x = 0; x < grey.width();) {
            if (!Dark(row, x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < grey.width() && Dark(row, x))
                ++x;
            if (x - start > best) {
                best = x - start;
                bestLeft = start;
            }
        }
        const bool line = best >= minLength;
        if (line && previous) {
            DrawnLine& l = lines.back();
            l.bottom = y;
            l.left = std::min(l.left, bestLeft);
            l.right = std::max(l.right, bestLeft + best - 1);
        } else if (line) {
            lines.push_back(DrawnLine{y, y, bestLeft, bestLeft + best - 1});
        }
        previous = line;
    }
    return lines;
}

int DarkPixels(const QImage& image, int y, int left, int right) {
    if (y < 0 || y >= image.height()) return 0;
    const QImage grey = image.copy(0, y, image.width(), 1).convertToFormat(QImage::Format_Grayscale8);
    const uchar* row = grey.constScanLine(0);
    int dark = 0;
    for (int x = std::max(0, left); x <= right && x < grey.width(); ++x)
        dark += Dark(row, x);
    return dark;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string FindProgram(const std::string& name) {
    return QStandardPaths::findExecutable(QString::fromStdString(name)).toStdString();
}

void WriteSampleReport(Document& doc) {
    int page = 0;
    doc.OnNewPage = [&doc, &page](int) {
        doc.ApplyStyle("Title");
        doc.SetTextAlign(kAlignLeft);
        doc.Text("12 Mar 2024");
        doc.SetTextAlign(kAlignCenter);
        doc.Text("Records Office");
        doc.SetTextAlign(kAlignRight);
        doc.Text("PAGE: " + std::to_string(++page));
        doc.SetTextAlign(kAlignLeft);
        doc.Paragraph("");
        doc.SetTextAlign(kAlignCenter);
        doc.Text("SAMPLE REPORT");
        doc.SetTextAlign(kAlignLeft);
        doc.Paragraph("");
        doc.Paragraph("");
        doc.SetPenWidth(25);
        doc.DrawLine(doc.MarginLeft(), doc.CurrentY(), doc.PageWidth() - doc.MarginRight(), doc.CurrentY());
        doc.ApplyStyle("Normal");
    };
    doc.SetFontName("MS Serif");
    doc.SetFontBold(true);
    doc.SetFontSize(10);
    doc.AddStyle("Title", 7);
    doc.SetFontBold(false);
    doc.SetFontSize(8);
    doc.AddStyle("Normal", 7);
    doc.StartDoc();

    doc.Paragraph(
        "This sample report lists the boxes that are due for a decision. Each box shows its number, its "
        "status and a description; the totals follow the list, and the signature block closes the report "
        "so that the decision can be recorded by hand.");
    doc.Paragraph("");

    doc.StartTable();
    doc.AddTable("20%|20%|60%", "Box|Status|Description", "");
    for (int r = 1; r <= 60; ++r) {
        doc.SetTableCell(kTableRows, kAll, kAll, r);
        doc.SetTableCell(kCellText, r, 1, "BX" + std::to_string(1000 + r));
        if (r % 20 == 0) {
            doc.SetTableCell(kCellSpan, r, 2, 2);
            doc.SetTableCell(kCellText, r, 2, "Spans two columns " + std::to_string(r));
            doc.SetTableCell(kCellBold, r, 2, true);
        } else {
            doc.SetTableCell(kCellText, r, 2, r % 3 == 0 ? "ARCHIVED" : "ACTIVE");
            doc.SetTableCell(kCellText, r, 3, "Minutes and papers " + std::to_string(r));
        }
    }
    for (int c = 1; c <= 3; ++c)
        doc.SetTableCell(kCellBold, 0, c, true);
    doc.EndTable();

    doc.Paragraph("");
    doc.StartTable();
    doc.SetTableCell(kTableCols, kAll, kAll, 2);
    doc.SetTableCell(kColWidth, kAll, 1, "50%");
    doc.SetTableCell(kColWidth, kAll, 2, "10%");
    doc.SetTableCell(kTableRows, kAll, kAll, 1);
    doc.SetTableCell(kCellText, 1, 1, "Total number of boxes listed:");
    doc.SetTableCell(kCellText, 1, 2, 60);
    doc.EndTable();

    // The signature block: a heading and fill-in lines in a frame.
    doc.SetFontName("Courier New");
    doc.SetFontSize(10);
    const double top = doc.CurrentY();
    doc.SetCurrentY(doc.CurrentY() + doc.TextHeight("Testing"));
    doc.SetFontBold(true);
    doc.SetTextAlign(kAlignCenter);
    doc.Paragraph("Signatures");
    doc.SetTextAlign(kAlignLeft);
    doc.SetFontBold(false);
    for (const char* line :
         {"Name:_______________________________", "Date:_______________________________"}) {
        doc.SetCurrentX(doc.CurrentX() + doc.TextWidth("W"));
        doc.Paragraph(std::string(line) + "\r\n");
    }
    doc.DrawRectangle(doc.MarginLeft(), top, doc.PageWidth() - doc.MarginRight(), doc.CurrentY());
    doc.EndDoc();
    doc.OnNewPage = nullptr;
}

}  // namespace printing::test
