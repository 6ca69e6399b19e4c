// The pages of a report as drawn, printed to PDF from the main window and rendered: the rule under
// the page header in either orientation, whatever the report before it used, and a signature block
// that starts a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_support.h"

namespace {

using namespace report_support;

TEST_F(ReportTest, TheHeaderRuleSpansThePrintableWidthOnEveryPageInEitherOrientation) {
    report.rows = 100;
    // Each report after one of the other orientation, as a user prints them one after the other.
    int n = 0;
    for (bool landscape : {false, true, false, true}) {
        SCOPED_TRACE(std::to_string(++n) + (landscape ? " landscape" : " portrait"));
        const std::string pdf = dir.File("items" + std::to_string(n) + ".pdf");
        AnswerOptions({.toFile = true, .landscape = landscape});
        ui.AnswerFileDialog(pdf);
        Print();
        ASSERT_GE(PdfText(pdf).size(), 3u);
        const QImage first = printing::test::RenderPdfPage(pdf, 1, 20);
        EXPECT_EQ(first.width() > first.height(), landscape);
        EXPECT_EQ(ExpectPagesInPlace(pdf), std::vector<int>{1});
    }
    EXPECT_TRUE(ui.MsgBoxes().empty());
}

TEST_F(ReportTest, ASignatureBlockThatStartsAPageBeginsBelowTheHeadersRule) {
    // Lines until the block no longer fits on page 1, then the totals' section, which prints it.
    report.body = [](printing::Document& engine) {
        using namespace modvsPrinter;
        EnableAuthorityBlock(false);
        const double bottom = engine.PageHeight() - engine.MarginBottom();
        for (int i = 1; engine.CurrentY() < bottom - 3000; ++i)
            VSPrintLine(engine, "Line " + std::to_string(i));
        EnableAuthorityBlock(true);
        PrintTotalsTable(engine, {{}, {"Total number of items listed:", 0}}, "50%", "10%");
    };
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        const std::string pdf = dir.File(landscape ? "landscape.pdf" : "portrait.pdf");
        AnswerOptions({.toFile = true, .landscape = landscape});
        ui.AnswerFileDialog(pdf);
        Print();
        const auto pages = PdfText(pdf);
        ASSERT_EQ(pages.size(), 2u);
        ASSERT_GE(pages[1].size(), 4u);
        EXPECT_EQ(pages[1][2], "Authority to mark records as destroyed");
        EXPECT_EQ(pages[1].back(), "Total number of items listed: 0");
        EXPECT_EQ(ExpectPagesInPlace(pdf), std::vector<int>{2});
    }
}

}  // namespace
