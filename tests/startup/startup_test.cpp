// Start-up from the shared values, the host's messages while the module runs, and the shutdown,
// with the scripted UI services and a stand-in host.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "keywordindex/keywordindex.h"
#include "records/Vb_io.h"
#include "reports/ReportDesk.h"
#include "session/General.h"
#include "session/HostMessages.h"
#include "session/SharedState.h"
#include "session/modMain.h"
#include "startup/Startup.h"
#include "startup_world.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"
#include "views/DetailCards.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"

namespace {

using world::Pad;
using world::World;

// Scripted services that can run something while a message box is open.
class HostUi : public ui::test::TestUi {
  public:
    std::function<void()> duringNextBox;
    int MsgBox(const std::string& text, int style, const std::string& title) override {
        if (auto f = std::move(duringNextBox)) {
            duringNextBox = nullptr;
            f();
        }
        return TestUi::MsgBox(text, style, title);
    }
};

std::vector<std::string> Lines(Archiving& w) {
    std::vector<std::string> out;
    for (int i = 0; i < w.List.ListCount(); ++i)
        out.push_back(w.List.List(i));
    return out;
}

// The picking-list entries of one user and type still in PL.
int Entries(const std::string& user, const std::string& type) {
    int n = 0;
    Vb_io::ClearRecord(Tbl::PL);
    Vb_io::vb_io_start(Tbl::PL, 1, 0, 1);
    for (;;) {
        Vb_io::vb_io_next(Tbl::PL, 0);
        if (Vb_io::IoStatus != 0) break;
        if (Vb_io::GetText(Fld::PL_UserId) == user && Vb_io::GetText(Fld::PL_EntryType) == type) ++n;
    }
    Vb_io::vb_io_endstart(Tbl::PL);
    return n;
}

int32_t Published(World& w) {
    std::string bytes;
    int32_t handle = 0;
    if (w.Store().Read(SharedKey::MainWindow, bytes) != sharedvalues::kOk) return 0;
    sharedvalues::DecodeInt32(bytes, handle);
    return handle;
}

const std::string kBlankBox(20, ' ');

TEST(StartUp, RunsOnTheOfficeAnswersTheHostAndShutsDownInOrder) {
    HostUi ui;
    World w;
    w.SignOn();
    std::vector<std::string> traced;
    General::SetTraceSink([&](int, const std::string& text) { traced.push_back(text); });

    startup::Main();

    Archiving& a = ui::The<Archiving>();
    ASSERT_TRUE(a.IsShown());
    EXPECT_TRUE(modMain::IsIdle);
    EXPECT_EQ(a.Caption(), "Vurazeviv");
    EXPECT_EQ(ui::App().Title, "Vurazeviv");
    EXPECT_EQ(modMain::UserId, "TESTER");
    EXPECT_EQ(a.Left(), 600);
    EXPECT_EQ(a.Top(), 450);
    EXPECT_NE(a.hWnd(), 0);
    EXPECT_EQ(Published(w), a.hWnd());
    EXPECT_EQ(General::WindowHandle(a), a.hWnd());
    EXPECT_TRUE(ui::The<ArchDlg>().IsLoaded());
    EXPECT_FALSE(ui::The<ArchDlg>().IsShown());
    EXPECT_TRUE(ui::FocusHelper::Instance().IsRegistered(ui::The<ArchDlg>()));  // by its handlers
    EXPECT_EQ(contracts::Installed().views, &views::DetailCards());  // Details opens the real cards
    // Print reaches the report desk, with nothing running yet.
    EXPECT_NE(dynamic_cast<reports::ReportDesk*>(contracts::Installed().reports), nullptr);
    EXPECT_TRUE(contracts::Installed().reports->ReportStopped());
    // Index options of "C00": the first empty important word ends the list.
    EXPECT_EQ(ornidx::ImportantWords(), (std::vector<std::string>{"ALPHA", "BETA"}));
    EXPECT_EQ(ornidx::Options().option1, 1);
    EXPECT_EQ(ornidx::Options().option3, 0);
    EXPECT_EQ(ornidx::Options().option2, 3);
    EXPECT_EQ(ornidx::Options().option4, 1);
    EXPECT_EQ(ornstop::NoiseWords(), (std::vector<std::string>{"AND", "THE"}));

    // The list of each kind, from the user's entries only.
    const std::string f1 = Pad("F1", 20), f9 = Pad("F9", 20), b1 = Pad("B1", 20), b2 = Pad("B2", 20),
                      b9 = Pad("B9", 20), deleted = Pad("Deleted", 20);
    EXPECT_EQ(Lines(a),
              (std::vector<std::string>{f1 + "\t0001\t001\tL1\t" + b1, f1 + "\t0002\t003\tL2\t" + kBlankBox,
                                        f9 + "\t0001\t\tOLD\t" + deleted}));
    EXPECT_EQ(a.List.ListIndex(), 0);
    EXPECT_TRUE(a.List.Selected(0));
    EXPECT_TRUE(a.DetailsBtn.Enabled());
    ui::test::Click(a.OptB);
    EXPECT_EQ(Lines(a), (std::vector<std::string>{b1 + "\tARCHIVED\tOld files  room 2", b2 + "\t\tCurrent",
                                                  b9 + "\t\tDeleted"}));
    ui::test::Click(a.OptLD);
    EXPECT_EQ(Lines(a), (std::vector<std::string>{Pad("D1", 20) + "\t" + kBlankBox + "\tSmith",
                                                  Pad("D5", 20) + "\t" + b2 + "\tJones",
                                                  Pad("D9", 20) + "\t" + deleted + "\t"}));
    ui::test::Click(a.OptOC);
    EXPECT_EQ(Lines(a), (std::vector<std::string>{b1 + "\tMinutes 1990...", b2 + "\t...", b9 + "\t..."}));
    ui::test::Click(a.OptAD);
    EXPECT_EQ(Lines(a), (std::vector<std::string>{Pad("D2", 10) + "\tF1\t0001\t" + b1,
                                                  Pad("D4", 10) + "\tF1\t0002\t" + kBlankBox}));
    EXPECT_FALSE(a.SelectBtn.Visible());

    // Clear in the box kind deletes the user's box entries, for the other-content kind too.
    ui::test::Click(a.OptB);
    ui.AnswerMsgBox(ui::vbOK, "Click OK to clear User Picking List");
    ui.AnswerMsgBox(ui::vbOK, "User Picking List was cleared");
    ui::test::Click(a.ClearPickListFile);
    EXPECT_EQ(a.List.ListCount(), 0);
    EXPECT_FALSE(a.ClearPickListFile.Enabled());
    ui::test::Click(a.OptOC);
    EXPECT_EQ(a.List.ListCount(), 0);
    EXPECT_EQ(Entries("TESTER", "B"), 0);
    EXPECT_EQ(Entries("ZED", "B"), 3);
    EXPECT_EQ(Entries("TESTER", "F"), 3);
    ui::test::Click(a.OptF);

    // Refused while busy, while a modal dialog is open and while a message box is open.
    modMain::IsIdle = false;
    hostlink::Answer busy = w.SendToModule(General::USER_MSG_CLOSE);
    EXPECT_TRUE(busy.handled);
    EXPECT_EQ(busy.result, 0);
    EXPECT_EQ(w.SendToModule(General::USER_MSG_PREPARE_TO_EXIT).result, 0);
    modMain::IsIdle = true;
    EXPECT_EQ(w.SendToModule(General::USER_MSG_PREPARE_TO_EXIT).result, -1);

    hostlink::Answer modal;
    ui.OnModal<ArchDlg>([&](ArchDlg& d) {
        modal = w.SendToModule(General::USER_MSG_CLOSE);
        d.Hide();
    });
    ui::The<ArchDlg>().Show(ui::vbModal);
    EXPECT_TRUE(modal.handled);
    EXPECT_EQ(modal.result, 0);

    hostlink::Answer boxOpen;
    ui.duringNextBox = [&] { boxOpen = w.SendToModule(General::USER_MSG_CLOSE); };
    ui.AnswerMsgBox(ui::vbCancel, "Click OK to clear User Picking List");
    ui::test::Click(a.ClearPickListFile);
    EXPECT_EQ(boxOpen.result, 0);
    EXPECT_EQ(modMain::DbHandle >= 0, true);
    EXPECT_EQ(a.List.ListCount(), 3);
    EXPECT_TRUE(w.HostReceived().empty());

    // Honoured while idle: the shutdown runs, then the program ends.
    traced.clear();
    hostlink::Answer idle = w.SendToModule(General::USER_MSG_CLOSE);
    EXPECT_TRUE(idle.handled);
    EXPECT_EQ(idle.result, -1);
    EXPECT_EQ(modMain::DbHandle, -1);
    EXPECT_EQ(Published(w), 0);
    const std::vector<world::Received> told = w.HostReceived(1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].message.message, General::USER_MSG_CLOSE);
    EXPECT_EQ(told[0].message.wParam, 12);
    EXPECT_FALSE(told[0].moduleWindowPublished);  // the key went before the host was told
    EXPECT_EQ(w.TablesOpenAtDisconnect(), std::set<std::string>{});
    EXPECT_EQ(traced, (std::vector<std::string>{"Before USER_MSG_CLOSE", "Terminate BOXWELL module Start",
                                                "Terminating BOXWELL module"}));
    ui::test::Wait(50);
    EXPECT_EQ(ui.EndedWith(), 0);

    // A second shutdown (the user closing the window) tells the host nothing more.
    EXPECT_THROW(a.Cancel_Click(), ui::test::ProgramEnded);
    EXPECT_EQ(w.HostReceived().size(), 1u);
    General::SetTraceSink({});
}

TEST(StartUp, HostMessagesWhileRunning) {
    HostUi ui;
    World w;
    w.SignOn();
    startup::Main();
    Archiving& a = ui::The<Archiving>();
    ui::The<ArchDlg>().Show();  // a second form, shown

    EXPECT_EQ(w.SendToModule(General::USER_MSG_HIDE).result, -1);
    EXPECT_FALSE(a.Visible());
    EXPECT_FALSE(ui::The<ArchDlg>().Visible());
    EXPECT_EQ(a.Tag(), "1");
    EXPECT_EQ(w.SendToModule(General::USER_MSG_SHOW).result, -1);
    EXPECT_TRUE(a.Visible());
    EXPECT_TRUE(ui::The<ArchDlg>().Visible());
    EXPECT_EQ(a.Tag(), "");

    w.Store().Write("FormPosX", sharedvalues::EncodeInt16(1500));
    w.Store().Write("FormPosY", sharedvalues::EncodeInt16(1200));
    hostlink::Answer moved = w.SendToModule(General::USER_MSG_REPOSITION);
    EXPECT_TRUE(moved.handled);
    EXPECT_EQ(moved.result, -1);
    EXPECT_EQ(a.Left(), 1500);
    EXPECT_EQ(a.Top(), 1200);

    EXPECT_EQ(w.SendToModule(General::USER_MSG_RELEASE_HANDLE).handled, true);
    hostlink::Answer unknown = w.SendToModule(4711);
    EXPECT_FALSE(unknown.handled);
    EXPECT_EQ(unknown.result, -1);
    EXPECT_THROW(a.Cancel_Click(), ui::test::ProgramEnded);
    EXPECT_EQ(w.HostReceived(1).size(), 1u);
}

// ---- Start-up failures -----------------------------------------------------------------------------

struct Failure {
    const char* name;
    std::function<void(World::Options&)> options;
    std::function<void(World&)> shape;  // after the build, before the sign-on
    std::string message;                // the one message box, or empty for none
    int icon;
    bool beep;
    bool hostTold;
};

void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.name;
}

class StartUpFails : public ::testing::TestWithParam<Failure> {};

TEST_P(StartUpFails, ShowsItsMessageAndEndsCleanly) {
    const Failure& f = GetParam();
    HostUi ui;
    World::Options o;
    if (f.options) f.options(o);
    World w(o);
    if (f.shape) f.shape(w);
    w.SignOn();
    if (!f.message.empty()) ui.AnswerMsgBox(ui::vbOK, f.message);

    EXPECT_THROW(startup::Main(), ui::test::ProgramEnded);

    EXPECT_EQ(ui.EndedWith(), 1);
    ASSERT_EQ(ui.MsgBoxes().size(), f.message.empty() ? 0u : 1u);
    if (!f.message.empty()) {
        EXPECT_EQ(ui.MsgBoxes()[0].text, f.message);
        EXPECT_EQ(ui.MsgBoxes()[0].style, f.icon);
        EXPECT_EQ(ui.MsgBoxes()[0].title, "Vurazeviv");
    }
    EXPECT_EQ(ui.Beeps() > 0, f.beep);
    EXPECT_EQ(modMain::DbHandle, -1);
    EXPECT_FALSE(modMain::IsIdle);
    EXPECT_EQ(w.TablesOpenAtDisconnect(), std::set<std::string>{});
    std::string ignored;
    EXPECT_NE(w.Store().Read(SharedKey::MainWindow, ignored), sharedvalues::kOk);
    const auto told = w.HostReceived(f.hostTold ? 1 : 0);
    ASSERT_EQ(told.size(), f.hostTold ? 1u : 0u);
    if (f.hostTold) {
        EXPECT_EQ(told[0].message.message, General::USER_MSG_CLOSE);
        EXPECT_EQ(told[0].message.wParam, 12);
    }
}

auto Drop(const char* key) {
    return [key](World& w) { w.values.erase(key); };
}
auto Value(const char* key, std::string bytes) {
    return [key, bytes](World& w) { w.values[key] = bytes; };
}

const Failure kFailures[] = {
    {"NoUserId", nullptr, Drop("USER_ID"), "No permission to run this program", 0, false, false},
    {"BlankUserId", nullptr, Value("USER_ID", "  "), "No permission to run this program", 0, false, false},
    {"NoPassword", nullptr, Drop("USER_PASSWORD"), "No permission to run this program", 0, false, false},
    {"NoSecurityLevel", nullptr, Drop("USER_SLEVEL"), " Unable to obtain user security information.", 0, true,
     false},
    {"NoActionOfficer", nullptr, Drop("USER_AONO"), "IPC read error (2)", 0, false, false},
    {"NoPrefix", nullptr, Drop("DB_PREFIX"), "Unable to obtain a valid database prefix (DB_PREFIX)", 0, false,
     false},
    {"PrefixNotAName", nullptr, Value("DB_PREFIX", "t;x"),
     "Unable to obtain a valid database prefix (DB_PREFIX)", 0, false, false},
    {"NoDatabaseDir", nullptr, Drop("DATABASEDIR"), "", 0, false, false},
    {"RightN", [](World::Options& o) { o.moduleRight = "N"; }, nullptr,
     "Your security level does not permit you to run this module.", ui::vbInformation, true, false},
    {"RightLowerCaseN", [](World::Options& o) { o.moduleRight = "n"; }, nullptr,
     "Your security level does not permit you to run this module.", ui::vbInformation, true, false},
    {"NoLevelRecord", [](World::Options& o) { o.levelRecord = false; }, nullptr,
     "Your security level does not permit you to run this module.", ui::vbInformation, true, false},
    {"UserIdNotATableName", [](World::Options& o) { o.storageKind = 0; }, Value("USER_ID", "te st"), "", 0,
     false, true},
    {"DatabaseMissing", nullptr,
     [](World& w) {
         w.settings.databaseFile = w.folder + "/gone/boxwell.db";
         recordio::SetSettings(w.settings);
     },
     "", 0, false, true},
    {"DatabaseUnreadable", nullptr,
     [](World& w) {
         std::filesystem::remove(w.databaseFile);
         std::ofstream(w.databaseFile) << std::string(4096, 'x');
     },
     "", 0, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartUpFails, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, WithoutConfigurationRunsAnswersTheHostAndStartsNoAction) {
    HostUi ui;
    World w(World::Options{.withC00 = false});
    w.SignOn();
    ornidx::clear_important();
    ornidx::index_important("EARLIER");
    startup::Main();
    Archiving& a = ui::The<Archiving>();
    EXPECT_TRUE(a.IsShown());
    EXPECT_EQ(a.Caption(), "Archiving");  // its design caption, at its design place
    EXPECT_EQ(a.Left(), 0);
    EXPECT_EQ(Published(w), a.hWnd());
    EXPECT_EQ(ornidx::ImportantWords(), std::vector<std::string>{"EARLIER"});  // no options given

    bool ran = false;
    a.SetAction(Archiving::Action::Archive, [&] { ran = true; });
    ui.AnswerMsgBox(ui::vbOK, "C00");
    ui::test::Click(a.ArchiveBtn);
    EXPECT_FALSE(ran);

    EXPECT_EQ(w.SendToModule(General::USER_MSG_CLOSE).result, -1);
    EXPECT_EQ(modMain::DbHandle, -1);
    EXPECT_EQ(w.HostReceived(1).size(), 1u);
}

TEST(StartUp, ValuesItCanDoWithout) {
    struct Case {
        const char* key;
        std::string bytes;  // empty: left out
    };
    for (const Case& c : {Case{"VELWIN_TRACE", ""}, Case{"hWndVELWIN", "\x01\x00"}, Case{"FormPosX", ""},
                          Case{"DATABASENAME", ""}, Case{"STAMP_EXENAME", ""}}) {
        SCOPED_TRACE(c.key);
        HostUi ui;
        World w;
        if (c.bytes.empty()) {
            w.values.erase(c.key);
        } else {
            w.values[c.key] = c.bytes;
        }
        w.SignOn();
        startup::Main();
        EXPECT_TRUE(modMain::IsIdle);
        EXPECT_TRUE(ui::The<Archiving>().IsShown());
        modMain::TerminateModule();
        EXPECT_EQ(modMain::DbHandle, -1);
    }
}

}  // namespace
