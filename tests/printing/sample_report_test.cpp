// The sample report written as PDF, HTML and RTF and read back: the same text, the same cells,
// the same page break, in every output.
#include <gtest/gtest.h>

#include <QProcess>

#include "printing/document.h"
#include "support.h"

namespace printing::test {
namespace {

using Lines = std::vector<std::string>;

std::string Status(int r) {
    return r % 3 == 0 ? "ARCHIVED" : "ACTIVE";
}

// The lines of the box table for rows first..last, as the PDF reads.
Lines BoxLines(int first, int last) {
    Lines lines{"Box Status Description"};
    for (int r = first; r <= last; ++r) {
        const std::string box = "BX" + std::to_string(1000 + r);
        lines.push_back(r % 20 == 0 ? box + " Spans two columns " + std::to_string(r)
                                    : box + " " + Status(r) + " Minutes and papers " + std::to_string(r));
    }
    return lines;
}

// The cells of the box table for rows first..last; header cells marked '#' when `th`.
std::vector<Lines> BoxCells(int first, int last, bool th) {
    const std::string h = th ? "#" : "";
    std::vector<Lines> rows{{h + "Box", h + "Status", h + "Description"}};
    for (int r = first; r <= last; ++r) {
        const std::string box = "BX" + std::to_string(1000 + r);
        if (r % 20 == 0) {
            rows.push_back({box, "Spans two columns " + std::to_string(r) + "[2]"});
        } else {
            rows.push_back({box, Status(r), "Minutes and papers " + std::to_string(r)});
        }
    }
    return rows;
}

Tables ExpectedTables(bool th) {
    return {BoxCells(1, 55, th), BoxCells(56, 60, th), {{"Total number of boxes listed:", "60"}}};
}

Lines Header(int page) {
    return {"12 Mar 2024 Records Office PAGE: " + std::to_string(page), "SAMPLE REPORT"};
}

class SampleReport : public ::testing::Test {
  protected:
    void SetUp() override { EnsureApp(); }
    std::string Write(int format, const std::string& name) {
        Document doc;
        doc.SetExportFormat(format);
        doc.SetExportFile(dir.File(name));
        WriteSampleReport(doc);
        EXPECT_EQ(doc.PageCount(), 2);
        return dir.File(name);
    }
    TempDir dir;
};

TEST_F(SampleReport, PdfReadsBackAsTheExpectedTextPageByPage) {
    const auto pages = PdfPages(Write(kExportPdf, "report.pdf"));
    ASSERT_TRUE(pages) << "pdftotext failed";
    ASSERT_EQ(pages->size(), 2u);

    Lines first = Header(1);
    first.push_back(
        "This sample report lists the boxes that are due for a decision. Each box shows its number, its "
        "status "
        "and a description; the totals follow the");
    first.push_back(
        "list, and the signature block closes the report so that the decision can be recorded by hand.");
    for (const std::string& l : BoxLines(1, 55))
        first.push_back(l);

    Lines second = Header(2);
    for (const std::string& l : BoxLines(56, 60))
        second.push_back(l);
    for (const char* l : {"Total number of boxes listed: 60", "Signatures",
                          "Name:_______________________________", "Date:_______________________________"})
        second.push_back(l);

    EXPECT_EQ((*pages)[0], first);
    EXPECT_EQ((*pages)[1], second);
}

TEST_F(SampleReport, HtmlHasTheCellsOfEveryPageAndBreaksWhereThePdfBroke) {
    const std::string html = ReadFile(Write(kExportHtml, "report.htm"));
    EXPECT_EQ(HtmlTables(html), ExpectedTables(true));
    // The header of page 2 follows the page break, between the two parts of the table.
    const size_t br = html.find("<div class=\"pb\"></div>");
    ASSERT_NE(br, std::string::npos);
    EXPECT_EQ(html.find("<div class=\"pb\">", br + 1), std::string::npos) << "one page break only";
    EXPECT_LT(html.find("BX1055"), br);
    EXPECT_LT(br, html.find("PAGE: 2"));
    EXPECT_LT(html.find("PAGE: 2"), html.find("BX1056"));
}

TEST_F(SampleReport, RtfOpenedByLibreOfficeHasTheSameCellsAndPages) {
    const std::string soffice = FindProgram("soffice");
    if (soffice.empty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the RTF file is not read back";
    const std::string rtf = Write(kExportRtf, "report.rtf");
    auto convert = [&](const char* to) {
        QProcess p;
        p.start(
            QString::fromStdString(soffice),
            {QStringLiteral("-env:UserInstallation=file://") + QString::fromStdString(dir.File("lo-profile")),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QLatin1String(to),
             QStringLiteral("--outdir"), QString::fromStdString(dir.Path()), QString::fromStdString(rtf)});
        return p.waitForFinished(180000) && p.exitCode() == 0;
    };
    ASSERT_TRUE(convert("xhtml:XHTML Writer File:UTF8"));
    EXPECT_EQ(HtmlTables(ReadFile(dir.File("report.xhtml"))), ExpectedTables(false));

    ASSERT_TRUE(convert("pdf"));
    const auto pages = PdfPages(dir.File("report.pdf"));
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->size(), 2u);
    EXPECT_EQ((*pages)[1].at(0), Header(2).at(0));
    EXPECT_EQ((*pages)[0].back(), BoxLines(55, 55).back());
    EXPECT_EQ((*pages)[1].at(3), BoxLines(56, 56).back());
}

TEST(PageNumbers, EveryPageHeaderCountsThroughThePageBeginHandler) {
    EnsureApp();
    TempDir dir;
    Document doc;
    doc.SetExportFormat(kExportPdf);
    doc.SetExportFile(dir.File("pages.pdf"));
    int page = 0;
    std::vector<int> begun;
    doc.OnNewPage = [&](int n) {
        begun.push_back(n);
        doc.SetTextAlign(kAlignRight);
        doc.Paragraph("PAGE: " + std::to_string(++page));
        doc.SetTextAlign(kAlignLeft);
    };
    doc.StartDoc();
    for (int i = 1; i <= 400; ++i)
        doc.Paragraph("Line " + std::to_string(i));
    doc.EndDoc();

    const int n = doc.PageCount();
    ASSERT_GT(n, 5);
    std::vector<int> expected(n);
    for (int i = 0; i < n; ++i)
        expected[i] = i + 1;
    EXPECT_EQ(begun, expected);
    const auto pages = PdfPages(dir.File("pages.pdf"));
    ASSERT_TRUE(pages);
    ASSERT_EQ(static_cast<int>(pages->size()), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ((*pages)[i].at(0), "PAGE: " + std::to_string(i + 1));
    // Nothing is lost or repeated at the breaks.
    int next = 1;
    for (const Lines& p : *pages) {
        for (size_t k = 1; k < p.size(); ++k)
            EXPECT_EQ(p[k], "Line " + std::to_string(next++));
    }
    EXPECT_EQ(next, 401);
}

}  // namespace
}  // namespace printing::test
