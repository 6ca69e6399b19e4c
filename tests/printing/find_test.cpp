// Find walks the laid-out text in reading order; the mark it leads to is the preview's alone.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "printing/document.h"
#include "printing/testing.h"
#include "support.h"

namespace printing::test {
namespace {

// Four pages of numbered lines; page 3 holds "Needle" twice on one line, nowhere else.
void WriteHaystack(Document& doc) {
    doc.OnNewPage = [&doc](int page) { doc.Paragraph("Header of page " + std::to_string(page)); };
    doc.StartDoc();
    int line = 0;
    while (doc.PageCount() < 4) {
        ++line;
        if (doc.PageCount() == 3 && line % 10 == 5) {
            doc.Paragraph("a needle here and a NEEDLE there");
            while (doc.PageCount() == 3)
                doc.Paragraph("hay " + std::to_string(++line));
        } else {
            doc.Paragraph("hay " + std::to_string(line));
        }
    }
    doc.EndDoc();
    doc.OnNewPage = nullptr;
}

class Find : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApp();
        doc.SetFontName("Arial");
        doc.SetFontSize(10);
        WriteHaystack(doc);
    }
    Document doc;
};

TEST_F(Find, TwoHitsOnOneLineOfPageThreeThenNoneThenFromTheStartAgain) {
    // As the browser drives it: from the page shown and position 0, then on from each hit.
    int page = doc.FindText("needle", 1, 0);
    ASSERT_EQ(page, 3);
    const double firstLeft = doc.FoundLeft(), firstTop = doc.FoundTop();
    const int after = doc.FoundPosition();
    EXPECT_EQ(doc.PageText(3).substr(after - 6, 6), "needle");

    page = doc.FindText("needle", page, doc.FoundPosition());
    ASSERT_EQ(page, 3) << "the second hit on the same line";
    EXPECT_EQ(doc.FoundTop(), firstTop);
    EXPECT_GT(doc.FoundLeft(), firstLeft);
    EXPECT_EQ(doc.PageText(3).substr(doc.FoundPosition() - 6, 6), "NEEDLE");

    EXPECT_EQ(doc.FindText("needle", page, doc.FoundPosition()), 0);
    // The browser starts again at (0, 0): the first hit comes back.
    EXPECT_EQ(doc.FindText("needle", 0, 0), 3);
    EXPECT_EQ(doc.FoundLeft(), firstLeft);
}

TEST_F(Find, TheFrameHoldsExactlyTheTextFound) {
    ASSERT_EQ(doc.FindText("a needle", 1, 0), 3);
    const double w = doc.FoundRight() - doc.FoundLeft();
    doc.SetFontName("Arial");
    doc.SetFontSize(10);
    EXPECT_NEAR(w, doc.TextWidth("a needle"), 0.5);
    EXPECT_NEAR(doc.FoundLeft(), doc.MarginLeft(), 0.5);
    EXPECT_NEAR(doc.FoundBottom() - doc.FoundTop(), doc.TextHeight("X"), doc.TextHeight("X") * 0.2);
}

TEST_F(Find, StartsOnTheGivenPageAndFindsNothingForTextThatIsNotThere) {
    EXPECT_EQ(doc.FindText("Header of page", 2, 0), 2);
    EXPECT_EQ(doc.FindText("Header of page 1", 2, 0), 0);
    EXPECT_EQ(doc.FindText("haystack", 1, 0), 0);
    EXPECT_EQ(doc.FindText("", 1, 0), 0);
    EXPECT_EQ(doc.FindText("hay", 9, 0), 0) << "past the last page";
}

TEST(FindAcrossLines, AHitMayRunOverAWrapButNotIntoAnotherParagraph) {
    EnsureApp();
    Document doc;
    doc.StartDoc();
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "lorem ipsum ";
    doc.Paragraph(text + "dolor");
    doc.Paragraph("sit amet");
    doc.EndDoc();
    // Somewhere the paragraph wrapped between "lorem" and "ipsum" or "ipsum" and "lorem".
    int wraps = 0;
    for (const char* s : {"lorem ipsum", "ipsum lorem"}) {
        for (int page = 1, pos = 0; (page = doc.FindText(s, page, pos)) > 0; pos = doc.FoundPosition()) {
            if (doc.FoundBottom() - doc.FoundTop() > 1.5 * doc.TextHeight("X")) ++wraps;
        }
    }
    EXPECT_GE(wraps, 1);
    EXPECT_EQ(doc.FindText("dolor sit", 1, 0), 0);
    EXPECT_EQ(doc.FindText("dolor\nsit", 1, 0), 1);
}

TEST_F(Find, TheMarkShowsOnThePageButNeverInThePrintout) {
    const int page = doc.FindText("needle", 1, 0);
    ASSERT_EQ(page, 3);
    const int pages = doc.PageCount();
    doc.SetPenWidth(50);
    doc.StartOverlay(page);
    doc.DrawRectangle(doc.FoundLeft(), doc.FoundTop(), doc.FoundRight(), doc.FoundBottom());
    doc.EndOverlay();
    EXPECT_EQ(doc.PageCount(), pages);

    QImage shown(600, 850, QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        QPainter p(&shown);
        p.scale(600 / doc.PageWidth(), 600 / doc.PageWidth());
        doc.PaintPage(p, 3, true);
    }
    EXPECT_GT(RedPixels(shown), 50);

    TempDir dir;
    ScriptedPrintService printers({"Office"});
    printers.PrintTo(dir.File("printed.pdf"));
    ASSERT_EQ(doc.PrintDialog(kPrintDialogBox), 1);
    ASSERT_TRUE(doc.PrintDoc());
    const QImage printed = RenderPdfPage(dir.File("printed.pdf"), 3, 50);
    ASSERT_FALSE(printed.isNull());
    EXPECT_EQ(RedPixels(printed), 0);
    const auto text = PdfPages(dir.File("printed.pdf"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 4u);

    // A new mark replaces the old one.
    doc.StartOverlay(1);
    doc.EndOverlay();
    shown.fill(Qt::white);
    {
        QPainter p(&shown);
        p.scale(600 / doc.PageWidth(), 600 / doc.PageWidth());
        doc.PaintPage(p, 3, true);
    }
    EXPECT_EQ(RedPixels(shown), 0);
}

}  // namespace
}  // namespace printing::test
