// Printers, the print dialogs and printing, through the scripted print service.
#include <gtest/gtest.h>

#include "printing/document.h"
#include "printing/testing.h"
#include "support.h"

namespace printing::test {
namespace {

class Printing : public ::testing::Test {
  protected:
    void SetUp() override { EnsureApp(); }
    TempDir dir;
};

TEST_F(Printing, ThePrinterCountComesFromTheServicesList) {
    ScriptedPrintService printers;
    Document doc;
    EXPECT_EQ(doc.PrinterCount(), 0);
    printers.SetPrinters({"Office", "Basement"});
    EXPECT_EQ(doc.PrinterCount(), 2);
    // A service given to the document wins over the one in force.
    ScriptedPrintService own({"Only"});
    Document mine(&printers);
    EXPECT_EQ(mine.PrinterCount(), 2);
}

TEST_F(Printing, TheDialogsAnswerAndTheirPaperLaysOutTheNextDocument) {
    ScriptedPrintService printers({"Office"});
    Document doc;
    printers.AnswerPrintDialog(false);
    EXPECT_EQ(doc.PrintDialog(kPrintDialogBox), 0);
    printers.ChoosePaper(QPageSize(QPageSize::Letter));
    EXPECT_NE(doc.PrintDialog(kPrintDialogBox), 0);
    EXPECT_EQ(printers.PrintDialogs(), 2);
    doc.StartDoc();
    EXPECT_NEAR(doc.PageWidth(), 12240, 1);
    EXPECT_NEAR(doc.PageHeight(), 15840, 1);
    doc.EndDoc();
    printers.AnswerPageSetupDialog(false);
    EXPECT_EQ(doc.PrintDialog(kPageSetupDialogBox), 0);
    EXPECT_EQ(printers.PageSetupDialogs(), 1);
}

TEST_F(Printing, OnlyAnEndedDocumentPrintsAndItPrintsEveryPage) {
    ScriptedPrintService printers({"Office"});
    printers.PrintTo(dir.File("printed.pdf"));
    Document doc;
    EXPECT_FALSE(doc.PrintDoc());
    doc.StartDoc();
    for (int i = 1; i <= 120; ++i)
        doc.Paragraph("line " + std::to_string(i));
    EXPECT_FALSE(doc.PrintDoc()) << "still being written";
    doc.EndDoc();
    ASSERT_EQ(doc.PrintDialog(kPrintDialogBox), 1);
    ASSERT_TRUE(doc.PrintDoc());
    const auto pages = PdfPages(dir.File("printed.pdf"));
    ASSERT_TRUE(pages);
    ASSERT_EQ(static_cast<int>(pages->size()), doc.PageCount());
    EXPECT_EQ(pages->front().front(), "line 1");
    EXPECT_EQ(pages->back().back(), "line 120");

    // Asking first: a cancelled dialog prints nothing.
    printers.AnswerPrintDialog(false);
    EXPECT_FALSE(doc.PrintDoc(true));
}

}  // namespace
}  // namespace printing::test
