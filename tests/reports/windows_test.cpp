// A report started from the main window's Print: the options dialog, the choice of output with
// no printer and with one, the progress window, stopping a report from either window, and one
// report at a time.
#include <gtest/gtest.h>

#include "report_support.h"

namespace {

using namespace report_support;
using modvsPrinter::ReportStopped;

// What is left of a report once the main window has it back.
struct Left {
    bool progress;
    bool browserLoaded;
    bool browserShown;
    int documentState;
};
Left WhatIsLeft() {
    return {ui::The<frmPrint>().IsLoaded(), ui::The<frmBrowser>().IsLoaded(), ui::The<frmBrowser>().IsShown(),
            modvsPrinter::Engine().State()};
}
void ExpectNothingLeft() {
    const Left l = WhatIsLeft();
    EXPECT_FALSE(l.progress);
    EXPECT_FALSE(l.browserLoaded);
    EXPECT_NE(l.documentState, printing::kDocOpen);
}

// ---- The options dialog -------------------------------------------------------------------------

TEST_F(ReportTest, TheOptionsDialogSetsTheFlagsOfItsVisibleFramesOnly) {
    using namespace modvsPrinter;
    struct Case {
        const char* name;
        int16_t kind;
        Options options;
        bool toFile, landscape, detailed, locationOrder;
        double height;
    };
    const Case cases[] = {
        {"box report to a file, landscape, detailed",
         kReportBoxes,
         {.toFile = true, .landscape = true, .detailed = true},
         true,
         true,
         true,
         false,
         3015},
        {"loose documents, first choices", kReportLooseDocuments, {}, false, false, false, false, 3015},
        {"file folders in location order",
         kReportFileFolders,
         {.locationOrder = true},
         false,
         false,
         false,
         true,
         3015},
        {"another kind: output and orientation only",
         7,
         {.landscape = true},
         false,
         true,
         false,
         false,
         2160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportStopped = true;
        ReportLocationOrder = !c.locationOrder;
        bool formatShown = false, sortShown = false;
        double width = 0, height = 0, left = 0, top = 0;
        ui.OnModal<frmVSPQuestion>([&](frmVSPQuestion& f) {
            formatShown = f.fmeFormat.Visible();
            sortShown = f.fmeSort.Visible();
            width = f.Width();
            height = f.Height();
            left = f.Left();
            top = f.Top();
            // What a hidden frame holds never counts.
            if (!formatShown) f.OptionDetail.SetValue(true);
            if (!sortShown) f.LocationOrder.SetValue(true);
            if (c.options.toFile) ui::test::Click(f.optAll(1));
            if (c.options.landscape) ui::test::Click(f.optLandscape);
            if (c.options.detailed) ui::test::Click(f.OptionDetail);
            if (c.options.locationOrder) ui::test::Click(f.LocationOrder);
            ui::test::Click(f.cmdAll(0));
        });
        ShowPrintOptions(c.kind);
        EXPECT_EQ(formatShown, c.kind <= kReportAttachedDocuments);
        EXPECT_EQ(sortShown, c.kind == kReportFileFolders);
        EXPECT_EQ(width, 4065);
        EXPECT_EQ(height, c.height);
        // Centred on the screen.
        EXPECT_NEAR(left, (ui::ScreenWidthTwips() - width) / 2, 2 * ui::TwipsPerPixelX());
        EXPECT_NEAR(top, (ui::ScreenHeightTwips() - height) / 2, 2 * ui::TwipsPerPixelY());
        EXPECT_FALSE(ReportStopped);
        EXPECT_EQ(ReportToFile, c.toFile);
        EXPECT_EQ(ReportLandscape, c.landscape);
        EXPECT_EQ(ReportDetailed, c.detailed);
        EXPECT_EQ(ReportLocationOrder, c.locationOrder);
        EXPECT_FALSE(ui::The<frmVSPQuestion>().IsLoaded());
    }
}

TEST_F(ReportTest, EveryWayOfCancellingTheOptionsStopsTheReportAndKeepsTheOtherFlags) {
    using namespace modvsPrinter;
    for (Options::Answer answer :
         {Options::Answer::Cancel, Options::Answer::Escape, Options::Answer::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(answer));
        ReportToFile = true;
        ReportLandscape = true;
        ReportDetailed = true;
        AnswerOptions({.answer = answer});
        Print();
        EXPECT_EQ(report.runs, 1);
        EXPECT_TRUE(ReportStopped);
        EXPECT_FALSE(report.walked);
        EXPECT_TRUE(ReportToFile && ReportLandscape && ReportDetailed)
            << "the previous report's options stay";
        ExpectNothingLeft();
        EXPECT_TRUE(Window().Enabled());
        report.runs = 0;
    }
}

TEST_F(ReportTest, EnterInTheOptionsDialogIsOk) {
    printers->AnswerPrintDialog(true);
    AnswerOptions({.landscape = true, .answer = Options::Answer::Enter});
    Print();
    EXPECT_TRUE(report.walked);
    EXPECT_TRUE(modvsPrinter::ReportLandscape);
    EXPECT_EQ(Engine().Orientation(), printing::kLandscape);
}

TEST_F(ReportTest, TheFileFolderReportAsksItsOptionsItself) {
    // Kind 3's caller shows the options first, to learn the order for its title.
    report.kind = modvsPrinter::kReportFileFolders;
    printers->AnswerPrintDialog(true);
    Print();  // no options dialog is scripted: one would fail the test
    EXPECT_TRUE(report.walked);
}

// ---- Output: preview and printer ----------------------------------------------------------------

TEST_F(ReportTest, APreviewStaysOpenAfterItsReportUntilClosedAndTheMainWindowLearnsOfIt) {
    AnswerForPreview();
    Print();
    EXPECT_EQ(printers->PrintDialogs(), 1);
    ASSERT_TRUE(report.walked);
    EXPECT_EQ(report.printed, 3);
    // The report ended: the progress window is gone, the preview holds the finished document.
    EXPECT_FALSE(Progress().IsLoaded());
    EXPECT_TRUE(Browser().IsShown());
    EXPECT_EQ(Engine().State(), printing::kDocReady);
    EXPECT_EQ(Browser().txtFromPage.Text(), "1");
    EXPECT_EQ(Browser().txtToPage.Text(), std::to_string(Engine().PageCount()));
    EXPECT_NE(Engine().PageText(1).find("Item 3"), std::string::npos);
    // The main window is usable while the preview is open; its timer waits for the preview.
    Archiving& w = Window();
    EXPECT_TRUE(w.Enabled());
    EXPECT_TRUE(w.Timer1.TimerEnabled());
    ui::test::Wait(600);
    EXPECT_TRUE(w.Timer1.TimerEnabled());
    EXPECT_FALSE(ReportStopped);

    ui::test::Click(Browser().cmdAll(frmBrowser::kClose));
    EXPECT_TRUE(ReportStopped);
    EXPECT_FALSE(Browser().IsLoaded());
    EXPECT_EQ(Engine().State(), printing::kDocEmpty);
    ui::test::Wait(600);
    EXPECT_FALSE(w.Timer1.TimerEnabled());
}

TEST_F(ReportTest, ThePreviewsTitleBarCloseActsAsClose) {
    AnswerForPreview();
    Print();
    ASSERT_TRUE(Browser().IsShown());
    ui::test::CloseBox(Browser());
    EXPECT_TRUE(ReportStopped);
    EXPECT_FALSE(Browser().IsLoaded());
    EXPECT_EQ(Engine().State(), printing::kDocEmpty);
    ui::test::Wait(600);
    EXPECT_FALSE(Window().Timer1.TimerEnabled());
}

TEST_F(ReportTest, ThePrintDialogCancelledStopsTheReportWithoutAMessage) {
    AnswerOptions({});
    printers->AnswerPrintDialog(false);
    Print();
    EXPECT_TRUE(ReportStopped);
    EXPECT_FALSE(report.walked);
    EXPECT_TRUE(ui.MsgBoxes().empty());
    ExpectNothingLeft();
}

TEST_F(ReportTest, PrintToFileWithAPrinterGoesStraightToTheSaveDialog) {
    AnswerForFile(dir.File("items.rtf"));
    Print();
    EXPECT_EQ(printers->PrintDialogs(), 0);
    EXPECT_TRUE(report.walked);
    EXPECT_TRUE(std::filesystem::exists(dir.File("items.rtf")));
    ExpectNothingLeft();
    EXPECT_EQ(Engine().State(), printing::kDocReady);
    ui::test::Wait(600);
    EXPECT_FALSE(Window().Timer1.TimerEnabled()) << "a report to a file is over when it ends";
}

// ---- Output with no printer ---------------------------------------------------------------------

TEST_F(ReportTest, WithNoPrinterOkPrintsToAFileThroughTheSaveDialog) {
    printers->SetPrinters({});
    AnswerOptions({});
    ui.AnswerMsgBox(ui::vbOK, "There is no printing device installed, Press OK to print to file");
    ui.AnswerFileDialog(dir.File("items.pdf"));
    Print();
    ASSERT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_EQ(ui.MsgBoxes()[0].title, "Print");
    EXPECT_EQ(ui.MsgBoxes()[0].style, ui::vbOKCancel | ui::vbInformation);
    EXPECT_TRUE(modvsPrinter::ReportToFile);
    EXPECT_TRUE(report.walked);
    const auto pages = PdfText(dir.File("items.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0][0], "05 Mar 2024 City Records Office PAGE: 1");
    ExpectNothingLeft();
}

TEST_F(ReportTest, WithNoPrinterCancelOrACancelledSaveDialogStopsTheReport) {
    printers->SetPrinters({});
    AnswerOptions({});
    ui.AnswerMsgBox(ui::vbCancel, "There is no printing device installed");
    Print();
    EXPECT_TRUE(ReportStopped);
    EXPECT_FALSE(modvsPrinter::ReportToFile);
    EXPECT_TRUE(ui.FileDialogs().empty());
    ExpectNothingLeft();

    AnswerOptions({});
    ui.AnswerMsgBox(ui::vbOK, "There is no printing device installed");
    ui.AnswerFileDialog(std::nullopt);
    Print();
    EXPECT_EQ(report.runs, 2);
    EXPECT_TRUE(ReportStopped);
    EXPECT_FALSE(report.walked);
    EXPECT_EQ(ui.FileDialogs().size(), 1u);
    ExpectNothingLeft();
    EXPECT_TRUE(dir.Files().empty());
}

// ---- Stopping a running report ------------------------------------------------------------------

TEST_F(ReportTest, CancelOnTheProgressWindowStopsTheReportAtItsNextTest) {
    struct Case {
        const char* name;
        bool preview;
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"Cancel, preview", true, [] { ui::test::Click(ui::The<frmPrint>().cmdCancel); }},
        {"Esc, report file", false, [] { ui::test::PressKey(ui::The<frmPrint>(), 27); }},
        {"title-bar close, preview", true, [] { ui::test::CloseBox(ui::The<frmPrint>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report.rows = 8;
        bool goneAtOnce = false;
        report.onRow = [&](int row) {
            if (row != 3) return;
            EXPECT_TRUE(Progress().IsShown());
            c.stop();
            goneAtOnce = !Progress().IsLoaded();
        };
        if (c.preview) {
            AnswerForPreview();
        } else {
            AnswerForFile(dir.File("stopped.rtf"));
        }
        Print();
        EXPECT_TRUE(goneAtOnce);
        EXPECT_TRUE(ReportStopped);
        EXPECT_EQ(report.printed, 3);
        EXPECT_EQ(Engine().State(), printing::kDocEmpty) << "the document is discarded";
        ExpectNothingLeft();
        EXPECT_FALSE(std::filesystem::exists(dir.File("stopped.rtf")));
        ui::test::Wait(600);
        EXPECT_TRUE(Window().Enabled());
        EXPECT_FALSE(Window().Timer1.TimerEnabled());
    }
}

TEST_F(ReportTest, ClosingThePreviewDuringTheReportStopsItAndTheProgressWindowGoesWithIt) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "title-bar close" : "Close");
        report.rows = 8;
        report.onRow = [&](int row) {
            if (row != 2) return;
            if (closeBox) {
                ui::test::CloseBox(Browser());
            } else {
                ui::test::Click(Browser().cmdAll(frmBrowser::kClose));
            }
            EXPECT_TRUE(ReportStopped);
        };
        AnswerForPreview();
        Print();
        EXPECT_EQ(report.printed, 2);
        ExpectNothingLeft();
        EXPECT_EQ(Engine().State(), printing::kDocEmpty);
    }
}

// ---- One report at a time -------------------------------------------------------------------------

TEST_F(ReportTest, TheModuleIsBusyAndTheMainWindowDisabledWhileTheReportIsWritten) {
    Archiving& w = Window();
    std::vector<std::string> during;
    report.onRow = [&](int row) {
        if (row != 2) return;
        during.push_back(modMain::IsIdle ? "idle" : "busy");
        during.push_back(w.Enabled() ? "enabled" : "disabled");
        // Print reached while the report runs starts no second one.
        w.Print_Btn_Click();
        during.push_back(std::to_string(report.runs));
    };
    AnswerForPreview();
    Print();
    EXPECT_EQ(during, (std::vector<std::string>{"busy", "disabled", "1"}));
    EXPECT_TRUE(modMain::IsIdle);
    EXPECT_TRUE(w.Enabled());
}

TEST_F(ReportTest, PrintWhileThePreviewIsOpenBringsItForwardAndStartsNone) {
    AnswerForPreview();
    Print();
    ASSERT_TRUE(Browser().IsShown());
    Browser().SetWindowState(ui::vbMinimized);
    Print();  // no options dialog scripted: one would fail the test
    EXPECT_EQ(report.runs, 1);
    EXPECT_EQ(Browser().WindowState(), ui::vbNormal);
    EXPECT_EQ(Engine().State(), printing::kDocReady);

    // Once the preview is closed, the next Print starts a report.
    ui::test::Click(Browser().cmdAll(frmBrowser::kClose));
    AnswerForPreview();
    Print();
    EXPECT_EQ(report.runs, 2);
    EXPECT_TRUE(report.walked);
}

TEST_F(ReportTest, AnErrorThatEscapesTheReportLeavesNothingOpen) {
    report.body = [](printing::Document&) { vb::Raise(9); };
    // The test report shows its own error; the desk still closes what the report left open.
    report.rows = 1;
    AnswerForPreview();
    ui.AnswerMsgBox(ui::vbOK, "ERROR: Subscript out of range");
    Print();
    EXPECT_TRUE(ReportStopped);
    ExpectNothingLeft();
    EXPECT_TRUE(modMain::IsIdle);
    EXPECT_TRUE(Window().Enabled());
}

}  // namespace
