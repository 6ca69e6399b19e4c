// The main window with the report layer behind its Print button: a test report written through
// the layer as the disposal-action reports write theirs, printers of the test's choosing, a scratch
// folder for report files, and the user's answers to the options dialog.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/ReportState.h"
#include "printing/document.h"
#include "printing/preview.h"
#include "printing/support.h"
#include "printing/testing.h"
#include "reports/ReportDesk.h"
#include "reports/frmBrowser.h"
#include "reports/frmPrint.h"
#include "reports/frmVSPQuestion.h"
#include "reports/modvsPrinter.h"
#include "session/modMain.h"
#include "startup/neighbours_support.h"
#include "workbench/window_support.h"

namespace report_support {

inline constexpr char kTitle[] = "TEST ITEMS REQUIRING DISPOSAL ACTION";

// A report as the disposal-action reports write one: title, start, one section with a table of
// `rows` items (or `body` instead), the totals, the end; an error that escapes is shown as
// "ERROR: " and its description. `onRow` runs after each row, where the walk yields and the
// user's clicks arrive.
struct TestReport {
    int16_t kind = modvsPrinter::kReportBoxes;
    int rows = 3;
    std::function<void(int row)> onRow;
    std::function<void(printing::Document&)> body;
    int runs = 0;     // times the report was started by the main window
    int printed = 0;  // rows written by the last run
    bool walked = false;

    void Run() {
        using namespace modvsPrinter;
        ++runs;
        printed = 0;
        walked = false;
        try {
            SetReportTitle(kTitle);
            if (!StartReport(kind, "To stop report, press Cancel")) return;
            printing::Document& engine = Engine();
            if (!ReportStopped) {
                walked = true;
                if (body) {
                    body(engine);
                } else {
                    Table(engine);
                }
            }
            EndReport(engine);
        } catch (const std::exception&) {
            ui::MsgBox("ERROR: " + vb::CurrentError().Description(), ui::vbInformation, "Vurazeviv");
        }
    }

    void Table(printing::Document& engine) {
        using namespace modvsPrinter;
        StartReportSection(engine, "");
        engine.AddTable("30%|70%", "Number|Title", "");
        int16_t columns = -1;
        FormatTableRow(engine, false, true, false, 0, 0, columns);
        while (printed < rows && !ReportStopped) {
            ++printed;
            ++ReportRows;
            engine.SetTableCell(printing::kTableRows, printing::kAll, printing::kAll, ReportRows);
            engine.SetTableCell(printing::kCellText, ReportRows, 1, "N" + std::to_string(1000 + printed));
            engine.SetTableCell(printing::kCellText, ReportRows, 2, "Item " + std::to_string(printed));
            if (onRow) onRow(printed);
            ui::DoEvents();
        }
        if (ReportTableOpen) {
            engine.EndTable();
            ReportTableOpen = false;
        }
        PrintTotalsTable(engine, {{}, {"Total number of items listed:", printed}}, "50%", "10%");
    }
};

// Pages rendered to be measured: 15 twips a pixel, the margins (an inch) 96 pixels.
inline constexpr int kPageDpi = 96;
inline constexpr int kTwipsPerPixel = 1440 / kPageDpi;

// Checks every page of a report's PDF as drawn. The rule under the page header, the first line
// from the top, spans the printable width, stands where it stands on page 1, and nothing touches
// it from below (a table carried over from the page before begins below it). On a page that the
// signature block starts, the block's frame begins below that rule, no lower than a blank line
// under it. Returns those pages.
inline std::vector<int> ExpectPagesInPlace(const std::string& pdf) {
    using namespace printing::test;
    std::vector<int> blockPages;
    const auto pages = PdfPages(pdf);
    if (!pages || pages->empty()) {
        ADD_FAILURE() << "pdftotext read no pages from " << pdf;
        return blockPages;
    }
    int ruleTop = -1;
    for (int page = 1; page <= static_cast<int>(pages->size()); ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const QImage image = RenderPdfPage(pdf, page, kPageDpi);
        if (image.isNull()) {
            ADD_FAILURE() << "pdftoppm rendered nothing";
            return blockPages;
        }
        const int left = kPageDpi, right = image.width() - 1 - kPageDpi;
        const std::vector<DrawnLine> lines = HorizontalLines(image, image.width() / 4);
        if (lines.empty()) {
            ADD_FAILURE() << "no rule under the header";
            continue;
        }
        const DrawnLine& rule = lines[0];
        EXPECT_NEAR(rule.left, left, 3);
        EXPECT_NEAR(rule.right, right, 3);
        EXPECT_EQ(DarkPixels(image, rule.bottom + 1, left, right), 0) << "something touches the rule from below";
        if (ruleTop < 0) ruleTop = rule.top;
        EXPECT_NEAR(rule.top, ruleTop, 1);
        const std::vector<std::string>& text = (*pages)[static_cast<std::size_t>(page) - 1];
        const auto firstLines = text.begin() + static_cast<long>(std::min<std::size_t>(text.size(), 3));
        if (std::find(text.begin(), firstLines, "Authority to mark records as destroyed") == firstLines) continue;
        blockPages.push_back(page);
        if (lines.size() < 2) {
            ADD_FAILURE() << "the signature block has no frame";
            continue;
        }
        const DrawnLine& frame = lines[1];
        EXPECT_GT(frame.top, rule.bottom + 1);
        EXPECT_LE(frame.top - rule.bottom, 400 / kTwipsPerPixel) << "the frame begins further down than the block";
        EXPECT_NEAR(frame.left, left, 3);
        EXPECT_NEAR(frame.right, right, 3);
    }
    return blockPages;
}

// The answers of the options dialog.
struct Options {
    enum class Answer { Ok, Cancel, CloseBox, Escape, Enter };
    bool toFile = false;
    bool landscape = false;
    bool detailed = false;
    bool locationOrder = false;
    Answer answer = Answer::Ok;
};

using fixtures::ResetReportState;

class ReportTest : public window_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ResetReportState();
        modMain::IsIdle = true;
        printers = std::make_unique<printing::test::ScriptedPrintService>(std::vector<std::string>{"Office"});
        neighbours_support::Install([this](contracts::Neighbours& n) {
            n.disposition = &dialogs;
            n.views = &views;
            n.reports = &desk;
        });
        AddFile("F1", "0001", "002");
        Publish("STAMP_LICENCEE", "  City Records Office ");
        Publish("STAMP_VERSION", "7.1");
        ui.SetNow(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 41)));
    }
    void TearDown() override {
        // Whatever a test left open goes before the forms do.
        frmBrowser& browser = ui::The<frmBrowser>();
        if (browser.IsLoaded()) browser.Dismiss();
        modvsPrinter::Engine().KillDoc();
        printers.reset();
        WindowTest::TearDown();
    }

    // The next options dialog answers so.
    void AnswerOptions(Options o) {
        ui.OnModal<frmVSPQuestion>([o](frmVSPQuestion& f) {
            if (o.toFile) ui::test::Click(f.optAll(1));
            if (o.landscape) ui::test::Click(f.optLandscape);
            if (o.detailed && f.fmeFormat.Visible()) ui::test::Click(f.OptionDetail);
            if (o.locationOrder && f.fmeSort.Visible()) ui::test::Click(f.LocationOrder);
            switch (o.answer) {
                case Options::Answer::Ok:
                    ui::test::Click(f.cmdAll(0));
                    break;
                case Options::Answer::Cancel:
                    ui::test::Click(f.cmdAll(1));
                    break;
                case Options::Answer::CloseBox:
                    ui::test::CloseBox(f);
                    break;
                case Options::Answer::Escape:
                    ui::test::PressKey(f, 27);
                    break;
                case Options::Answer::Enter:
                    ui::test::PressKey(f, 13);
                    break;
            }
        });
    }
    // Preview and printer: the options' first choices, the print dialog answered OK.
    void AnswerForPreview() {
        AnswerOptions({});
        printers->AnswerPrintDialog(true);
    }
    // A report file at `path`, chosen in the save dialog (under filter entry `filterIndex`, 0 the
    // one it opens with).
    void AnswerForFile(const std::string& path, int filterIndex = 0) {
        AnswerOptions({.toFile = true});
        ui.AnswerFileDialog(path, filterIndex);
    }

    // The user presses the main window's Print.
    void Print() { ui::test::Click(Window().Print_Btn); }

    static frmBrowser& Browser() { return ui::The<frmBrowser>(); }
    static frmPrint& Progress() { return ui::The<frmPrint>(); }
    static printing::Document& Engine() { return modvsPrinter::Engine(); }

    // The pages of a PDF as pdftotext reads them, blanks squeezed.
    static std::vector<std::vector<std::string>> PdfText(const std::string& path) {
        auto pages = printing::test::PdfPages(path);
        EXPECT_TRUE(pages) << "pdftotext failed on " << path;
        return pages ? *pages : std::vector<std::vector<std::string>>{};
    }

    TestReport report;
    reports::ReportDesk desk{[this](bool) { report.Run(); }};
    std::unique_ptr<printing::test::ScriptedPrintService> printers;
    printing::test::TempDir dir;
};

}  // namespace report_support
