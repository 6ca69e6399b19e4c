// Printers, the print dialogs and printing, through the scripted print service.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <filesystem>

#include "printing/document.h"
#include "printing/printservice.h"
#include "printing/testing.h"
#include "support.h"
#include "vb/error.h"

namespace printing::test {
namespace {

class Printing : public ::testing::Test {
  protected:
    void SetUp() override { EnsureApp(); }
    // The printer chosen in the print dialog, then an ended document of `lines` lines.
    static void PrintableLines(Document& doc, int lines) {
        ASSERT_EQ(doc.PrintDialog(kPrintDialogBox), 1);
        doc.StartDoc();
        for (int i = 1; i <= lines; ++i)
            doc.Paragraph("line " + std::to_string(i));
        doc.EndDoc();
    }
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

// A page setup made after the document was laid out changes the next document's paper, never the
// sheets this one prints on.
TEST_F(Printing, APageSetupAfterTheLayoutLeavesTheSheetsOfTheDocumentLaidOut) {
    ScriptedPrintService printers({"Office"});
    printers.PrintTo(dir.File("printed.pdf"));
    Document doc;
    PrintableLines(doc, 80);
    ASSERT_EQ(doc.PageCount(), 2);

    printers.ChoosePaper(QPageSize(QPageSize::Letter));
    printers.ChooseOrientation(QPageLayout::Landscape);
    ASSERT_EQ(doc.PrintDialog(kPageSetupDialogBox), 1);
    ASSERT_TRUE(doc.PrintDoc());
    ASSERT_EQ(printers.Jobs().size(), 1u);
    const ScriptedPrintService::Job& job = printers.Jobs()[0];
    EXPECT_EQ(job.pages, 2);
    EXPECT_EQ(job.layout.orientation(), QPageLayout::Portrait);
    EXPECT_TRUE(job.layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A4)));
    const QImage sheet = RenderPdfPage(dir.File("printed.pdf"), 2, 20);
    EXPECT_EQ(sheet.size(), QSize(166, 234)) << "A4 portrait at 20 dots per inch";

    doc.StartDoc();
    EXPECT_NEAR(doc.PageWidth(), 15840, 1) << "Letter landscape lays out the next document";
    EXPECT_NEAR(doc.PageHeight(), 12240, 1);
}

TEST_F(Printing, AJobThePrintSystemRefusesIsThePrintersErrorWithItsReason) {
    ScriptedPrintService printers({"Office"});
    printers.PrintTo(dir.File("printed.pdf"));
    Document doc;
    PrintableLines(doc, 1);
    printers.RefuseJobs("Service Unavailable");
    try {
        doc.PrintDoc();
        ADD_FAILURE() << "a refused job raised nothing";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.Number(), 482);
        EXPECT_EQ(e.Description(), "Service Unavailable");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("printed.pdf")));
    EXPECT_EQ(doc.State(), kDocReady);
    printers.RefuseJobs("");
    EXPECT_TRUE(doc.PrintDoc());
    EXPECT_TRUE(std::filesystem::exists(dir.File("printed.pdf")));
}

// The production service prints a job to a file printer, and says why a printer cannot start.
TEST_F(Printing, TheProductionServicePaintsEveryPageOrSaysWhyNot) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.File("job.pdf")));
    int painted = 0;
    const PagePainter page = [&](QPainter& painter, int n) {
        ++painted;
        painter.drawText(QPointF(600, 600), QString("sheet %1").arg(n));
        return true;
    };
    EXPECT_EQ(ProductionService().Print(printer, 3, page), "");
    EXPECT_EQ(painted, 3);
    const auto pages = PdfPages(dir.File("job.pdf"));
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->size(), 3u);

    // A job dropped on its second page stops there.
    painted = 0;
    EXPECT_EQ(ProductionService().Print(printer, 3, [&](QPainter&, int n) { return ++painted < 2; }), "");
    EXPECT_EQ(painted, 2);

    printer.setOutputFileName(QStringLiteral("/proc/job.pdf"));
    EXPECT_EQ(ProductionService().Print(printer, 1, page), "The printer could not start printing");
}

}  // namespace
}  // namespace printing::test
