// The error reporter, the traced message box, trace lines and the help calls.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "session/General.h"
#include "ui/gtest_ui.h"
#include "ui/services.h"

namespace {

using Line = std::pair<int, std::string>;

// Scripted message boxes and a trace sink that keeps the lines.
class ErrorReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = General::SetTraceSink(
            [this](int channel, const std::string& text) { trace.emplace_back(channel, text); });
    }
    void TearDown() override { General::SetTraceSink(previous_); }

    ui::test::TestUi ui;
    std::vector<Line> trace;

  private:
    General::TraceSink previous_;
};

constexpr const char* kTooManyForms =
    "Cannot proceed due to too many forms open.  Please close some before proceeding.";

TEST_F(ErrorReportTest, AnOrdinaryErrorShowsOneBoxAndLeavesTwoTraceLines) {
    ui.AnswerMsgBox();
    try {
        vb::Raise(vb::kSubscriptOutOfRange);
    } catch (...) {
        General::HandleError("MAIN", "init");
    }
    const std::string report = "Boxwell Run Time Error: 9 Subscript out of range in MAIN-init";
    ASSERT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_EQ(ui.MsgBoxes()[0].text, report);
    EXPECT_EQ(ui.MsgBoxes()[0].style, 0);
    EXPECT_EQ(ui.MsgBoxes()[0].title, "Vurazeviv");
    EXPECT_EQ(trace, (std::vector<Line>{{6, "MsgBox: : " + report}, {8, report}}));
    EXPECT_EQ(ui.Beeps(), 1);
}

TEST_F(ErrorReportTest, Error7ShowsTheTooManyFormsTextSystemModal) {
    ui.AnswerMsgBox();
    try {
        vb::Raise(vb::kOutOfMemory);
    } catch (...) {
        General::HandleError("ARCHIVE", "FillFilePickList");
    }
    ASSERT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_EQ(ui.MsgBoxes()[0].text, kTooManyForms);
    EXPECT_EQ(ui.MsgBoxes()[0].style, 4096);
    EXPECT_EQ(ui.MsgBoxes()[0].title, "Vurazeviv");
    EXPECT_EQ(trace, (std::vector<Line>{{6, std::string("MsgBox: : ") + kTooManyForms}, {8, kTooManyForms}}));
}

TEST_F(ErrorReportTest, ErrorsOfTheStandardLibraryAreReportedAsTheirVbErrors) {
    struct Case {
        std::function<void()> fail;
        std::string report;
    };
    const std::vector<Case> cases = {
        {[] { throw std::out_of_range("vector"); },
         "Boxwell Run Time Error: 9 Subscript out of range in GENERAL-x"},
        {[] { throw std::overflow_error("int"); }, "Boxwell Run Time Error: 6 Overflow in GENERAL-x"},
        {[] { vb::Raise(vb::kTypeMismatch, "Type mismatch"); },
         "Boxwell Run Time Error: 13 Type mismatch in GENERAL-x"},
    };
    for (const Case& c : cases) {
        ui.AnswerMsgBox();
        try {
            c.fail();
        } catch (...) {
            General::HandleError("GENERAL", "x");
        }
        EXPECT_EQ(ui.MsgBoxes().back().text, c.report);
    }
}

TEST_F(ErrorReportTest, ShowMsgTracesTheTitleAsPassedAndShowsTheAppTitleForNone) {
    struct Case {
        std::string title, traced, shown;
    };
    const std::vector<Case> cases = {
        {"", "MsgBox: : Invalid file number", "Vurazeviv"},
        {"Vellmor Message", "MsgBox: Vellmor Message: Invalid file number", "Vellmor Message"},
    };
    for (const Case& c : cases) {
        trace.clear();
        ui.AnswerMsgBox(ui::vbOK);
        General::ShowMsg("Invalid file number", 0, c.title);
        EXPECT_EQ(trace, (std::vector<Line>{{6, c.traced}}));
        EXPECT_EQ(ui.MsgBoxes().back().title, c.shown);
    }
}

TEST_F(ErrorReportTest, TheHandlerTrapReportsARunTimeErrorWithSourceAndProcedureAndReturns) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string report;
    };
    const std::vector<Case> cases = {
        {"run-time error", [] { vb::Raise(vb::kInvalidPropertyValue); },
         "Boxwell Run Time Error: 380 Invalid property value in PICKBOX-Ok_Click"},
        {"standard library", [] { (void)std::string().at(1); },
         "Boxwell Run Time Error: 9 Subscript out of range in PICKBOX-Ok_Click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = ui.MsgBoxes().size();
        ui.AnswerMsgBox(ui::vbOK);
        bool after = false;
        General::TrapErrors("PICKBOX", "Ok_Click", [&] {
            c.fail();
            after = true;
        });
        EXPECT_FALSE(after);
        ASSERT_EQ(ui.MsgBoxes().size(), before + 1);
        EXPECT_EQ(ui.MsgBoxes().back().text, c.report);
    }
    int runs = 0;
    General::TrapErrors("PICKBOX", "Ok_Click", [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ui.MsgBoxes().size(), 2u);
}

TEST_F(ErrorReportTest, NothingLeavesTheHandlerTrapButTheEndOfTheProgram) {
    // The report itself fails (its trace line cannot be written): dropped, the handler returns.
    General::TraceSink kept =
        General::SetTraceSink([](int, const std::string&) { vb::Raise(vb::kPermissionDenied); });
    EXPECT_NO_THROW(General::TrapErrors("ARCHDLG", "Ok_Click", [] { vb::Raise(vb::kTypeMismatch); }));
    General::SetTraceSink(kept);
    EXPECT_TRUE(ui.MsgBoxes().empty());
    EXPECT_EQ(ui.Beeps(), 1);

    // The program's end is no error: it goes through, unreported.
    EXPECT_THROW(General::TrapErrors("ARCHDLG", "Cancel_Click", [] { ui::End(0); }), ui::test::ProgramEnded);
    EXPECT_EQ(ui.EndedWith(), 0);
    EXPECT_TRUE(ui.MsgBoxes().empty());
}

TEST_F(ErrorReportTest, MessagesPutThePointerBackOrLeaveItAndAreTracedOrNot) {
    struct Case {
        const char* name;
        std::function<void()> say;
        int pointer;  // after the message
        bool traced;
        std::string title;  // as shown
        int style;
    };
    const std::vector<Case> cases = {
        {"AppMsgBox", [] { General::AppMsgBox("Record not found", ui::vbInformation); }, ui::vbHourglass,
         false, "Vurazeviv", ui::vbInformation},
        {"ReadyMsgBox", [] { General::ReadyMsgBox("Record not found"); }, ui::vbDefault, false, "Vurazeviv",
         ui::vbOKOnly},
        {"ReadyShowMsg", [] { General::ReadyShowMsg("Record not found", ui::vbCritical, "Vellmor Message"); },
         ui::vbDefault, true, "Vellmor Message", ui::vbCritical},
        {"ReadyShowMsg without a title", [] { General::ReadyShowMsg("Record not found"); }, ui::vbDefault,
         true, "Vurazeviv", ui::vbOKOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        General::SetScreenPointer(ui::vbHourglass);
        ui.AnswerMsgBox(ui::vbOK);
        c.say();
        EXPECT_EQ(ui.ScreenPointer(), c.pointer);
        EXPECT_EQ(!trace.empty(), c.traced);
        ASSERT_FALSE(ui.MsgBoxes().empty());
        EXPECT_EQ(ui.MsgBoxes().back().text, "Record not found");
        EXPECT_EQ(ui.MsgBoxes().back().title, c.title);
        EXPECT_EQ(ui.MsgBoxes().back().style, c.style);
    }
}

TEST_F(ErrorReportTest, TraceMsgWritesTheBareTextOnChannel8) {
    General::TraceMsg("FNUMLIST Load Start");
    General::TraceMsg("");
    EXPECT_EQ(trace, (std::vector<Line>{{8, "FNUMLIST Load Start"}, {8, ""}}));
    EXPECT_TRUE(ui.MsgBoxes().empty());
}

TEST_F(ErrorReportTest, DisplayHelpPassesNumericContextsAsWholeNumbers) {
    ui::App().HelpFile = "/opt/boxwell/BOXWELL.HLP";
    struct Case {
        General::HelpContext context;
        int32_t data;
    };
    const std::vector<Case> cases = {
        {12.0, 12},
        {std::string("12"), 12},
        {std::string(" 12 "), 12},
        {std::string("12abc"), 0},
        {std::string(""), 0},
        {2.5, 2},  // halves to even
        {3.5, 4},
        {std::string("-7"), -7},
    };
    for (const Case& c : cases) {
        std::string file;
        General::DisplayHelp(77, 1, c.context, file);
        EXPECT_EQ(ui.HelpCalls().back().data, c.data);
        EXPECT_EQ(file, "/opt/boxwell/BOXWELL.HLP");  // stored back into the caller's variable
    }
    std::string own = "OTHER.HLP";
    General::DisplayHelp(77, 1, 3.0, own);
    EXPECT_EQ(ui.HelpCalls().back().helpFile, "OTHER.HLP");
    EXPECT_EQ(ui.HelpCalls().back().command, 1);
    EXPECT_EQ(ui.HelpCalls().back().window, 77);
    EXPECT_TRUE(ui.MsgBoxes().empty());
}

TEST_F(ErrorReportTest, DisplayHelpReportsARefusedCallAndAnErrorAndGoesOn) {
    std::string file;
    ui.SetHelpResult(0);
    ui.AnswerMsgBox(ui::vbOK, "Can't load Help File - insufficient memory");
    General::DisplayHelp(1, 1, 5.0, file);
    EXPECT_EQ(ui.MsgBoxes().back().text, "Can't load Help File - insufficient memory");
    // A context too large for 32 bits: an overflow reported, then help is still called with 0.
    ui.SetHelpResult(1);
    ui.AnswerMsgBox();
    General::DisplayHelp(1, 1, 1e12, file);
    EXPECT_EQ(ui.MsgBoxes().back().text, "Boxwell Run Time Error: 6 Overflow in GENERAL-DisplayHelp");
    EXPECT_EQ(ui.HelpCalls().back().data, 0);
}

TEST_F(ErrorReportTest, CloseHelpQuitsTheApplicationsHelpFile) {
    ui::App().HelpFile = "BOXWELL.HLP";
    General::CloseHelp(42);
    ASSERT_EQ(ui.HelpCalls().size(), 1u);
    EXPECT_EQ(ui.HelpCalls()[0].command, 2);
    EXPECT_EQ(ui.HelpCalls()[0].helpFile, "BOXWELL.HLP");
    EXPECT_EQ(ui.HelpCalls()[0].data, 0);
    General::UnloadLibrary("CBLWIN.DLL");  // nothing is loaded: nothing happens
    EXPECT_TRUE(ui.MsgBoxes().empty());
}

TEST(ProductionHelp, SucceedsWithoutAViewer) {
    EXPECT_NE(ui::ProductionServices().WinHelp(1, "BOXWELL.HLP", 1, 12), 0);
}

}  // namespace

namespace {

// Without a sink of its own the reporter writes to the record store's trace file.
TEST(ErrorReportTrace, LinesReachTheRecordStoresTraceInOrder) {
    ui::test::TestUi ui;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = (dir.path() + "/boxwell.trace").toStdString();
    recordio::InstallationSettings settings = recordio::Settings();
    settings.traceFile = path;
    recordio::SetSettings(settings);
    recordio::TRACE_Init();
    for (int16_t channel = 0; channel <= 8; ++channel)
        recordio::TRACE_Enable(channel, 1);
    General::SetTraceSink({});
    ui.AnswerMsgBox();
    General::ShowMsg("Box number is mandatory", 0, "");
    General::TraceMsg("Terminating BOXWELL module");
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("MsgBox: : Box number is mandatory")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("Terminating BOXWELL module")) << lines[1].toStdString();
}

}  // namespace
