// The report layer's routines: the report as it comes out (header on every page, section,
// signature block, table, totals), styles, header values, sections and the signature block,
// totals, row formats, paths and formats, and the error box.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "report_support.h"
#include "session/ErrorReport.h"
#include "session/SharedValues.h"

namespace {

using namespace report_support;
using namespace modvsPrinter;

// ---- The report as it comes out --------------------------------------------------------------------

TEST_F(ReportTest, AReportFileHoldsTheHeaderOnEveryPageTheBlockTheTableAndTheTotals) {
    report.rows = 70;
    AnswerForFile(dir.File("items.pdf"));
    Print();
    const auto pages = PdfText(dir.File("items.pdf"));
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<std::string> top = {
        "05 Mar 2024 City Records Office PAGE: 1",
        "09:07:41 TEST ITEMS REQUIRING DISPOSAL ACTION VELLMOR 7.1",
        "Authority to mark records as destroyed",
        "Name:_______________________________________________________",
        "Title:______________________________________________________",
        "Organisation:_______________________________________________",
        "Type of disposal required:__________________________________",
        "Proposed disposal action date:______________________________",
        "Approved by name:___________________________________________",
        "Approved by title:__________________________________________",
        "Approved by organisation:___________________________________",
        "Approved by date/time:______________________________________",
        "Date/time disposal action carried out:______________________",
        "Number Title",
        "N1001 Item 1",
        "N1002 Item 2",
    };
    ASSERT_GE(pages[0].size(), top.size());
    EXPECT_EQ(std::vector<std::string>(pages[0].begin(), pages[0].begin() + top.size()), top);
    // Page 2: its own header, the table's header row again, the rest of the rows, the totals.
    const std::vector<std::string>& last = pages[1];
    ASSERT_GE(last.size(), 5u);
    EXPECT_EQ(last[0], "05 Mar 2024 City Records Office PAGE: 2");
    EXPECT_EQ(last[1], "09:07:41 TEST ITEMS REQUIRING DISPOSAL ACTION VELLMOR 7.1");
    EXPECT_EQ(last[2], "Number Title");
    EXPECT_EQ(last[last.size() - 2], "N1070 Item 70");
    EXPECT_EQ(last.back(), "Total number of items listed: 70");
    // Every row once, in order.
    std::vector<std::string> rows;
    for (const auto& page : pages)
        for (const std::string& line : page)
            if (line.rfind("N1", 0) == 0) rows.push_back(line);
    ASSERT_EQ(rows.size(), 70u);
    EXPECT_EQ(rows[41], "N1042 Item 42");
}

TEST_F(ReportTest, PagesAreNumberedOneToTheLast) {
    report.rows = 400;
    AnswerForFile(dir.File("items.pdf"));
    Print();
    const auto pages = PdfText(dir.File("items.pdf"));
    ASSERT_GT(pages.size(), 5u);
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].at(0), "05 Mar 2024 City Records Office PAGE: " + std::to_string(i + 1));
    EXPECT_EQ(ReportPage, static_cast<int32_t>(pages.size()) + 1);
}

// ---- Styles and header values ---------------------------------------------------------------------

TEST(ReportLayer, TheStylesAreRecordedAndNormalIsApplied) {
    ui::test::TestUi ui;
    printing::Document doc;
    doc.StartDoc();
    doc.SetFontName("Arial");
    doc.SetFontSize(12);
    DefineReportStyles(doc);
    EXPECT_EQ(doc.FontName(), "MS Serif");
    EXPECT_EQ(doc.FontSize(), 8);
    EXPECT_FALSE(doc.FontBold());
    struct Style {
        const char* name;
        const char* font;
        double size;
        bool bold;
    };
    for (const Style& s : {Style{"Title", "MS Serif", 10, true}, Style{"Title2", "MS Serif", 10, true},
                           Style{"Title3", "MS Serif", 8, true}, Style{"Normal", "MS Serif", 8, false},
                           Style{"Small", "MS Serif", 6, false}, Style{"Default", "Arial", 12, false}}) {
        SCOPED_TRACE(s.name);
        doc.SetFontUnderline(true);
        doc.ApplyStyle(s.name);
        EXPECT_EQ(doc.FontName(), s.font);
        EXPECT_EQ(doc.FontSize(), s.size);
        EXPECT_EQ(doc.FontBold(), s.bold);
        EXPECT_FALSE(doc.FontUnderline());
    }
}

TEST_F(ReportTest, HeaderValuesComeFromTheSessionAndAMissingOneKeepsItsValue) {
    LoadHeaderValues();
    EXPECT_EQ(HeaderLicencee, "City Records Office");
    EXPECT_EQ(HeaderVersion, "7.1");
    EXPECT_EQ(HeaderProduct, "VELLMOR");
    Withdraw("STAMP_LICENCEE");
    Withdraw("STAMP_VERSION");
    General::IsQueryProduct = true;
    LoadHeaderValues();
    General::IsQueryProduct = false;
    EXPECT_EQ(HeaderLicencee, "City Records Office");
    EXPECT_EQ(HeaderVersion, "7.1");
    EXPECT_EQ(HeaderProduct, "SEEKFOLD");
}

// ---- Sections, the signature block and the totals -------------------------------------------------

class Sections : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetReportState();
        doc.StartDoc();
        DefineReportStyles(doc);
    }
    // Lines of page `page`.
    std::vector<std::string> Lines(int page = 1) {
        std::vector<std::string> out;
        const std::string text = doc.PageText(page);
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = text.find('\n', start);
            out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return out;
    }
    int Count(const std::string& what) {
        int n = 0;
        for (int p = 1; p <= doc.PageCount(); ++p)
            for (const std::string& l : Lines(p))
                n += l == what;
        return n;
    }
    ui::test::TestUi ui;
    printing::Document doc;
};

TEST_F(Sections, TheSignatureBlockComesOnceUnlessEnabledAgain) {
    StartReportSection(doc, "");
    EXPECT_TRUE(ReportTableOpen);
    EXPECT_TRUE(AuthorityBlockDone);
    doc.EndTable();
    StartReportSection(doc, "  ");
    doc.EndTable();
    EXPECT_EQ(Count("Authority to mark records as destroyed"), 1);
    EnableAuthorityBlock(true);
    EXPECT_FALSE(AuthorityBlockDone);
    StartReportSection(doc, "Second part");
    doc.EndTable();
    EXPECT_EQ(Count("Authority to mark records as destroyed"), 2);
    EXPECT_EQ(Count("Second part"), 1);

    // Turned off before the first section of a report, the block does not come.
    printing::Document other;
    other.StartDoc();
    DefineReportStyles(other);
    EnableAuthorityBlock(false);
    StartReportSection(other, "Only a table");
    other.EndTable();
    EXPECT_EQ(other.PageText(1).find("Authority"), std::string::npos);
    EXPECT_EQ(other.FontName(), "MS Serif");
    EXPECT_EQ(other.FontSize(), 8) << "Normal after the section";
}

TEST_F(Sections, ASectionTitleIsPrintedInTitle2AboveTheTable) {
    EnableAuthorityBlock(false);
    const double before = doc.CurrentY();
    StartReportSection(doc, "Boxes");
    doc.AddTable("50%|50%", "A|B", "");
    doc.EndTable();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Boxes", "A", "B"}));
    ASSERT_EQ(doc.FindText("Boxes", 1, 0), 1);
    // A blank line of the body font, then the title.
    doc.ApplyStyle("Normal");
    EXPECT_NEAR(doc.FoundTop() - before, doc.TextHeight("X"), doc.TextHeight("X") * 0.3);
    doc.ApplyStyle("Title2");
    EXPECT_NEAR(doc.FoundBottom() - doc.FoundTop(), doc.TextHeight("X"), doc.TextHeight("X") * 0.3);
}

TEST_F(Sections, TheSignatureBlockStaysOnOnePageInsideItsFrame) {
    // Fill page 1 to a few lines above its foot.
    while (doc.CurrentY() < doc.PageHeight() - doc.MarginBottom() - 1500)
        doc.Paragraph("filler");
    PrintAuthorityBlock(doc);
    ASSERT_EQ(doc.PageCount(), 2);
    EXPECT_EQ(doc.PageText(1).find("Authority"), std::string::npos);
    ASSERT_EQ(doc.FindText("Authority to mark records as destroyed", 1, 0), 2);
    const double headingTop = doc.FoundTop();
    ASSERT_EQ(doc.FindText("Date/time disposal action carried out", 1, 0), 2);
    const double lastBottom = doc.FoundBottom();
    EXPECT_EQ(doc.FontName(), "MS Serif") << "the font is put back";
    EXPECT_EQ(doc.FontSize(), 8);

    // The frame's left edge on each page, at one pixel per 20 twips.
    auto leftEdge = [&](int page) {
        QImage image(static_cast<int>(doc.PageWidth() / 20), static_cast<int>(doc.PageHeight() / 20),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.scale(1.0 / 20, 1.0 / 20);
            doc.PaintPage(p, page, false);
        }
        const int x = static_cast<int>(doc.MarginLeft() / 20);
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) first = y;
                last = y;
            }
        }
        return std::pair<double, double>(first * 20.0, last * 20.0);
    };
    EXPECT_EQ(leftEdge(1).first, -20.0) << "nothing of the frame on page 1";
    const auto [top, bottom] = leftEdge(2);
    EXPECT_LT(top, headingTop);
    EXPECT_GT(top, headingTop - 600);
    EXPECT_GT(bottom, lastBottom);
    EXPECT_LT(bottom, lastBottom + 600);
}

TEST_F(Sections, TheTotalsEndTheOpenTableAndTakeASectionOfTheirOwn) {
    EnableAuthorityBlock(false);
    StartReportSection(doc, "");
    doc.AddTable("50%|50%", "Number|Title", "B1|First box");
    ASSERT_TRUE(ReportTableOpen);
    PrintTotalsTable(doc, {{}, {"Total number of boxes listed:", 1}}, "50%", "10%");
    EXPECT_FALSE(ReportTableOpen);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Number", "Title", "B1", "First box",
                                                 "Total number of boxes listed:", "1"}))
        << "the empty row 0 of the totals is not drawn";
    ASSERT_EQ(doc.FindText("Total number", 1, 0), 1);
    const double totalsTop = doc.FoundTop();
    ASSERT_EQ(doc.FindText("First box", 1, 0), 1);
    EXPECT_GT(totalsTop, doc.FoundBottom() + 100) << "a blank line between the tables";
    EXPECT_EQ(doc.FontSize(), 8);
}

TEST_F(Sections, FormatTableRowSetsEveryColumnOfTheRow) {
    StartReportSection(doc, "");
    doc.AddTable("25%|25%|50%", "A|B|C", "1|2|3");
    int16_t columns = -1;
    FormatTableRow(doc, true, true, false, 12, 1, columns);
    EXPECT_EQ(columns, 3);
    for (int col = 1; col <= 3; ++col) {
        SCOPED_TRACE(col);
        EXPECT_NE(doc.TableCell(printing::kCellBold, 1, col).Number(), 0);
        EXPECT_EQ(doc.TableCell(printing::kCellFontSize, 1, col).Number(), 12);
        EXPECT_NE(doc.TableCell(printing::kKept27, 1, col).Number(), 0);
        EXPECT_EQ(doc.TableCell(printing::kKept26, 1, col).Number(), 0);
        EXPECT_EQ(doc.TableCell(printing::kCellBold, 0, col).Number(), 0) << "other rows untouched";
    }
    // Two columns asked: the third stays.
    columns = 2;
    FormatTableRow(doc, false, true, false, 0, 0, columns);
    EXPECT_NE(doc.TableCell(printing::kCellBold, 0, 2).Number(), 0);
    EXPECT_EQ(doc.TableCell(printing::kCellBold, 0, 3).Number(), 0);
}

// ---- Paths and formats ------------------------------------------------------------------------------

TEST(ReportLayer, AReportPathIsAnAbsoluteFileNameInAFolderThatExists) {
    printing::test::TempDir dir;
    printing::test::WriteFile(dir.File("plain"), "x");
    struct Case {
        std::string path;
        bool valid;
    };
    const Case cases[] = {
        {dir.File("items.rtf"), true},
        {dir.File("exists-or-not.html"), true},
        {dir.File("missing/items.rtf"), false},
        {dir.File("plain/items.rtf"), false},
        {dir.Path() + "/", false},
        {"items.rtf", false},
        {"./items.rtf", false},
        {"C:\\items.rtf", false},
        {"\\\\server\\share\\items.rtf", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidReportPath(c.path), c.valid) << c.path;
    std::string folder;
    EXPECT_TRUE(GetFolderPart("/a/b/c.rtf", folder));
    EXPECT_EQ(folder, "/a/b/");
    EXPECT_FALSE(GetFolderPart("c.rtf", folder));
}

TEST(ReportLayer, TheFileFormatFollowsTheExtension) {
    ui::test::TestUi ui;
    printing::Document doc;
    const std::pair<const char*, int> cases[] = {
        {"/r/a.htm", printing::kExportHtml},    {"/r/a.HTM", printing::kExportHtml},
        {"/r/a.Html", printing::kExportHtml},   {"/r/a.pdf", printing::kExportPdf},
        {"/r/a.PDF", printing::kExportPdf},     {"/r/a.rtf", printing::kExportRtf},
        {"/r/a.htm.rtf", printing::kExportRtf}, {"/r/a.htmx", printing::kExportRtf},
        {"/r.htm/a", printing::kExportRtf},     {"/r/a", printing::kExportRtf},
    };
    for (const auto& [path, format] : cases) {
        doc.SetExportFormat(printing::kExportPdf == format ? printing::kExportRtf : printing::kExportPdf);
        SetReportFileFormat(path, doc);
        EXPECT_EQ(doc.ExportFormat(), format) << path;
    }
}

// ---- Errors -----------------------------------------------------------------------------------------

TEST(ReportLayer, ATrappedErrorIsTracedAndShownWithTheApplicationTitle) {
    ui::test::TestUi ui;
    std::vector<std::string> trace;
    General::SetTraceSink([&](int, const std::string& line) { trace.push_back(line); });
    ReportVbError(ui::vbInformation);
    EXPECT_TRUE(ui.MsgBoxes().empty()) << "no error, no box";
    ui.AnswerMsgBox(ui::vbOK);
    try {
        vb::Raise(380);
    } catch (const std::exception&) {
        ReportVbError(ui::vbInformation);
    }
    General::SetTraceSink({});
    ASSERT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_EQ(ui.MsgBoxes()[0].text, "Invalid property value");
    EXPECT_EQ(ui.MsgBoxes()[0].title, "Vurazeviv");
    EXPECT_EQ(ui.MsgBoxes()[0].style, ui::vbInformation);
    EXPECT_EQ(trace, std::vector<std::string>{"Error: 380 Invalid property value"});
}

TEST(ReportLayer, AnOperationThatFailsShowsItsErrorAndReturns) {
    ui::test::TestUi ui;
    ResetReportState();
    printing::Document doc;  // never started: writing raises error 5
    ui.AnswerMsgBox(ui::vbOK, "No document is open");
    EXPECT_FALSE(VSPrintLine(doc, "text"));
    ui.AnswerMsgBox(ui::vbOK, "No document is open");
    EXPECT_FALSE(DrawRule(doc, 25));
    // A section stops at the failing step and still puts "Normal" back.
    doc.StartDoc();
    doc.AddStyle("Normal", 7);
    ui.AnswerMsgBox(ui::vbOK, "Title3");
    StartReportSection(doc, "");
    EXPECT_FALSE(ReportTableOpen);
}

}  // namespace
