// The report browser on a finished report: Find through the document, printing and page setup,
// the window's smallest size, and screenshots of the preview with a found text and of the
// options dialog.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <cstdlib>

#include "report_support.h"

namespace {

using namespace report_support;
using printing::test::RedPixels;
using printing::test::RenderPdfPage;

// Where a screenshot goes: the test's scratch folder when ctest names one.
std::string ScreenshotPath(const std::string& name) {
    const char* tmp = std::getenv("BOXWELL_TEST_TMP");
    return std::string(tmp ? tmp : "/tmp") + "/" + name;
}

class Browsing : public ReportTest {
  protected:
    // Seven pages of numbered lines under the header. "needle" stands twice on one line of page
    // 3 and nowhere else; "thread" once on page 2 and once on page 6.
    void SetUp() override {
        ReportTest::SetUp();
        report.body = [this](printing::Document& e) {
            int line = 0;
            auto until = [&](int page) {
                while (e.PageCount() < page)
                    modvsPrinter::VSPrintLine(e, "hay " + std::to_string(++line));
            };
            until(2);
            modvsPrinter::VSPrintLine(e, "a thread on page two");
            // Print does nothing while the document is being written.
            ui::test::Click(Browser().cmdAll(frmBrowser::kPrint));
            printedEarly = std::filesystem::exists(dir.File("printed.pdf"));
            until(3);
            modvsPrinter::VSPrintLine(e, "a needle here and a NEEDLE there");
            until(6);
            modvsPrinter::VSPrintLine(e, "the thread again");
            until(7);
        };
        printers->PrintTo(dir.File("printed.pdf"));
        AnswerForPreview();
        Print();
        ASSERT_TRUE(Browser().IsShown());
        ASSERT_EQ(Engine().PageCount(), 7);
        preview = Browser().Preview();
        ASSERT_NE(preview, nullptr);
    }
    void Find() { ui::test::Click(Browser().cmdAll(frmBrowser::kFind)); }
    // The user pages the preview down until page `page` is shown.
    void TurnTo(int page) {
        for (int i = 0; i < 400 && preview->PreviewPage() < page; ++i)
            preview->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        ASSERT_EQ(preview->PreviewPage(), page);
    }
    struct Hit {
        int page;
        double left, top;
    };
    Hit Shown() { return {preview->PreviewPage(), Engine().FoundLeft(), Engine().FoundTop()}; }

    printing::Preview* preview = nullptr;
    bool printedEarly = false;
};

TEST_F(Browsing, RepeatedFindWalksThroughTheHitsThenStartsOver) {
    frmBrowser& b = Browser();
    ASSERT_EQ(preview->PreviewPage(), 1);
    ui::test::Type(b.txtFind, "needle");
    Find();
    const Hit first = Shown();
    EXPECT_EQ(first.page, 3);
    Find();
    const Hit second = Shown();
    EXPECT_EQ(second.page, 3);
    EXPECT_EQ(second.top, first.top) << "the second hit is on the same line";
    EXPECT_GT(second.left, first.left);

    ui.AnswerMsgBox(ui::vbOK, "Cannot find the string 'needle'");
    Find();
    ASSERT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_EQ(ui.MsgBoxes()[0].text, "Cannot find the string 'needle'");
    EXPECT_EQ(ui.MsgBoxes()[0].title, "Not Found");
    EXPECT_EQ(ui.MsgBoxes()[0].style, ui::vbInformation);
    EXPECT_EQ(b.FindPage(), 0);
    EXPECT_EQ(b.FindPosition(), 0);

    Find();
    EXPECT_EQ(Shown().page, 3);
    EXPECT_EQ(Shown().left, first.left) << "from the beginning again";
}

TEST_F(Browsing, TurningThePageOrTypingStartsTheSearchOnThePageShown) {
    frmBrowser& b = Browser();
    ui::test::Type(b.txtFind, "thread");
    Find();
    EXPECT_EQ(Shown().page, 2);
    TurnTo(5);
    EXPECT_EQ(b.FindPage(), 5);
    EXPECT_EQ(b.FindPosition(), 0);
    Find();
    EXPECT_EQ(Shown().page, 6) << "the hit on page 2 lies before the page shown";

    // Typing restarts at the top of the page shown, too.
    b.Preview()->SetPreviewPage(1);
    ui::test::Type(b.txtFind, "thread again");
    EXPECT_EQ(b.FindPage(), 1);
    Find();
    EXPECT_EQ(Shown().page, 6);
}

TEST_F(Browsing, FindIsEnabledOnlyForTextThatIsNotBlank) {
    frmBrowser& b = Browser();
    ui::CommandButton& find = b.cmdAll(frmBrowser::kFind);
    EXPECT_FALSE(find.Enabled());
    ui::test::Type(b.txtFind, "hay");
    EXPECT_TRUE(find.Enabled());
    b.txtFind.SetText("");
    EXPECT_FALSE(find.Enabled());
    ui::test::Type(b.txtFind, "   ");
    EXPECT_FALSE(find.Enabled());
    // The caret goes after the text when the box takes the focus.
    b.txtFind.SetText("hay  ");
    ui::test::Focus(b.cmdAll(frmBrowser::kClose));
    ui::test::Focus(b.txtFind);
    EXPECT_EQ(b.txtFind.SelStart(), 3);
}

TEST_F(Browsing, PrintPrintsTheFinishedDocumentWithoutTheFindMark) {
    EXPECT_FALSE(printedEarly);
    frmBrowser& b = Browser();
    ui::test::Type(b.txtFind, "needle");
    Find();
    ASSERT_EQ(Shown().page, 3);
    // The mark is on the preview.
    EXPECT_GT(RedPixels(preview->viewport()->grab().toImage()), 20);

    ui::test::Click(b.cmdAll(frmBrowser::kPrint));
    const auto pages = PdfText(dir.File("printed.pdf"));
    ASSERT_EQ(pages.size(), 7u);
    EXPECT_EQ(pages[2][0], "05 Mar 2024 City Records Office PAGE: 3");
    EXPECT_NE(std::find(pages[2].begin(), pages[2].end(), "a needle here and a NEEDLE there"),
              pages[2].end());
    const QImage printed = RenderPdfPage(dir.File("printed.pdf"), 3, 50);
    ASSERT_FALSE(printed.isNull());
    EXPECT_EQ(RedPixels(printed), 0);
    EXPECT_TRUE(b.IsShown()) << "printing leaves the preview open";
}

TEST_F(Browsing, APrinterThatFailsIsReportedAndThePreviewStays) {
    // The page setup points the printer where nothing can be written.
    printers->PrintTo("/proc/printed.pdf");
    ui::test::Click(Browser().cmdAll(frmBrowser::kPageSetup));
    ui.AnswerMsgBox(ui::vbOK, "The printer could not start printing");
    ui::test::Click(Browser().cmdAll(frmBrowser::kPrint));
    ASSERT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_EQ(ui.MsgBoxes()[0].title, "Vurazeviv");
    EXPECT_EQ(ui.MsgBoxes()[0].style, ui::vbInformation);
    EXPECT_TRUE(Browser().IsShown());
    EXPECT_EQ(Engine().State(), printing::kDocReady);
    EXPECT_FALSE(modvsPrinter::ReportStopped);
}

TEST_F(Browsing, PageSetupOpensTheDialog) {
    printers->AnswerPageSetupDialog(false);
    ui::test::Click(Browser().cmdAll(frmBrowser::kPageSetup));
    EXPECT_EQ(printers->PageSetupDialogs(), 1);
    EXPECT_EQ(Engine().State(), printing::kDocReady);
}

TEST_F(Browsing, TheWindowKeepsItsSmallestSizeAndThePreviewFillsIt) {
    frmBrowser& b = Browser();
    b.SetWidth(3000);
    EXPECT_EQ(b.Width(), 6200);
    b.SetHeight(1000);
    EXPECT_EQ(b.Height(), 2500);
    const double tolerance = 2 * ui::TwipsPerPixelX();
    EXPECT_NEAR(b.VSPrinter1.Width(), b.ScaleWidth() - 60, tolerance);
    EXPECT_NEAR(b.VSPrinter1.Height(), b.ScaleHeight() - 540 - 30, tolerance);
    b.Move(b.Left(), b.Top(), 9000, 7000);
    EXPECT_NEAR(b.VSPrinter1.Width(), b.ScaleWidth() - 60, tolerance);
    EXPECT_NEAR(b.VSPrinter1.Height(), b.ScaleHeight() - 570, tolerance);
    const double width = b.VSPrinter1.Width(), height = b.VSPrinter1.Height();
    b.SetWindowState(ui::vbMinimized);
    EXPECT_EQ(b.VSPrinter1.Width(), width);
    EXPECT_EQ(b.VSPrinter1.Height(), height);
}

// The user drags the window below its smallest size: the side that is too small grows back to it
// alone, the other keeps what the user gave it, and the window stays where the user put it.
TEST_F(Browsing, ResizingByTheUserRaisesOnlyTheSideThatIsTooSmallAndKeepsThePlace) {
    frmBrowser& b = Browser();
    struct Case {
        const char* name;
        int width, height;  // pixels, as dragged
        bool widthKept, heightKept;
    };
    const Case cases[] = {
        {"too low", 900, 100, true, false},
        {"too narrow", 200, 600, false, true},
        {"both", 150, 80, false, false},
        {"neither", 950, 640, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* window = b.Window();
        window->move(200, 150);
        window->resize(c.width, c.height);
        EXPECT_EQ(window->pos(), QPoint(200, 150));
        EXPECT_EQ(b.Left(), ui::PixelsToTwipsX(200));
        EXPECT_EQ(b.Top(), ui::PixelsToTwipsY(150));
        if (c.widthKept) {
            EXPECT_EQ(window->width(), c.width);
        } else {
            EXPECT_NEAR(b.Width(), 6200, ui::TwipsPerPixelX());
        }
        if (c.heightKept) {
            EXPECT_EQ(window->height(), c.height);
        } else {
            EXPECT_NEAR(b.Height(), 2500, ui::TwipsPerPixelY());
        }
        // The preview fills what there is, with its margin.
        const double tolerance = 2 * ui::TwipsPerPixelX();
        EXPECT_NEAR(b.VSPrinter1.Width(), b.ScaleWidth() - 60, tolerance);
        EXPECT_NEAR(b.VSPrinter1.Height(), b.ScaleHeight() - 570, tolerance);
    }
}

TEST_F(Browsing, ScreenshotOfThePreviewWithAFoundText) {
    frmBrowser& b = Browser();
    ui::test::Type(b.txtFind, "needle");
    Find();
    Find();
    ASSERT_EQ(Shown().page, 3);
    const std::string path = ScreenshotPath("reports_preview_find.png");
    ASSERT_TRUE(ui::test::SaveScreenshot(b, path));
    std::printf("screenshot: %s\n", path.c_str());
}

TEST_F(ReportTest, FindWhileTheReportIsWrittenLeavesTheReportsPenAlone) {
    int foundOn = -1;
    double pen = 0;
    report.body = [&](printing::Document& e) {
        for (int i = 1; i <= 80; ++i)
            modvsPrinter::VSPrintLine(e, "line " + std::to_string(i));
        modvsPrinter::DrawRule(e, 25);
        ui::test::Type(Browser().txtFind, "line 7");
        ui::test::Click(Browser().cmdAll(frmBrowser::kFind));
        foundOn = Browser().FindPage();
        pen = e.PenWidth();
        modvsPrinter::VSPrintLine(e, "the last line");
    };
    AnswerForPreview();
    Print();
    EXPECT_EQ(foundOn, 1);
    EXPECT_EQ(pen, 25);
    EXPECT_EQ(Engine().State(), printing::kDocReady);
}

TEST_F(ReportTest, ScreenshotsOfTheOptionsDialog) {
    for (int16_t kind : {modvsPrinter::kReportBoxes, modvsPrinter::kReportFileFolders, int16_t{7}}) {
        const std::string path = ScreenshotPath("reports_options_" + std::to_string(kind) + ".png");
        ui.OnModal<frmVSPQuestion>([&](frmVSPQuestion& f) {
            EXPECT_TRUE(ui::test::SaveScreenshot(f, path));
            ui::test::Click(f.cmdAll(1));
        });
        modvsPrinter::ShowPrintOptions(kind);
        std::printf("screenshot: %s\n", path.c_str());
    }
}

TEST_F(ReportTest, ScreenshotOfTheProgressWindow) {
    const std::string path = ScreenshotPath("reports_progress.png");
    report.onRow = [&](int row) {
        if (row == 1) {
            EXPECT_TRUE(ui::test::SaveScreenshot(Progress(), path));
        }
    };
    AnswerForPreview();
    Print();
    std::printf("screenshot: %s\n", path.c_str());
}

}  // namespace
