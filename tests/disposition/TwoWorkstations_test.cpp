// Two workstations working through their picking lists at the same time, each in a process of its
// own from its main window, on one store: file parts archived (halves of their own, or the same
// ones), boxes of many contents destroyed, and file parts archived on one while the other looks at
// the details of others. Every item is changed exactly once, every viewing is on record or said,
// and the audit numbers of each data set are unique and follow each other from the counter on,
// however the two runs interleave. Then the two meeting at one chosen moment: a file part frozen
// while its archive asks a question or its review writes, a box moved between the other's check
// and its locks, a file part unfrozen between the other's check and its unfreeze, and a box archived
// while the other archives a file part into it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ado/ado.h"
#include "disposition/disposition_support.h"
#include "disposition/killed_worker.h"
#include "disposition/offsite.h"
#include "recordio/store_fixture.h"
#include "workbench/FreezeSql.h"
#include "workbench/frmFrzReason.h"
#include "workbench/modFreeze.h"

namespace {

using disposition_support::DispositionTest;
using Texts = std::vector<std::string>;

// What a workstation's process is told, by its environment.
constexpr const char* kUser = "BOXWELL_WORKSTATION_USER";  // its user id
// "F": archive file parts, "B": destroy boxes, "V": view the details of each line; for a meeting
// at one moment (Workstation.MeetsTheOtherAtOneMoment) "archive", "review", "freeze", "move-late",
// "move", "unfreeze-late", "unfreeze", "archive-into", "box-archive", "box-archive-late",
// "make-active"
constexpr const char* kWork = "BOXWELL_WORKSTATION_WORK";
constexpr const char* kEngine = "BOXWELL_WORKSTATION_ENGINE";    // the store's engine
constexpr const char* kStore = "BOXWELL_WORKSTATION_STORE";      // its database file, or conninfo
constexpr const char* kMeeting = "BOXWELL_WORKSTATION_MEETING";  // the folder both look at

constexpr auto kPatience = std::chrono::seconds(60);

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Waits until `path` exists; false after `patience`.
bool AwaitFile(const std::filesystem::path& path, std::chrono::milliseconds patience = kPatience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Every message box answered as the user who wants the run done would (OK, Yes), and kept;
// `before` sees each text before it is answered.
class AnswerEverything final : public ui::ForwardingServices {
  public:
    Texts told;
    std::function<void(const std::string& text)> before;
    int MsgBox(const std::string& text, int style, const std::string&) override {
        if (before) before(text);
        told.push_back(text);
        const int buttons = style & 7;
        return buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK;
    }
};

// One workstation: the main window on the store the parent made, signed on as its user, whose
// picking list holds its work. It selects every line, presses the action's button and OK, once
// the other workstation is ready too.
class Workstation : public DispositionTest {
  protected:
    void SetUp() override {
        DispositionTest::SetUp();
        if (Env(kUser).empty()) GTEST_SKIP() << "run by TwoWorkstations";
        // The parent's store in place of the fresh one.
        fixtures::RecordFixture::Options options;
        options.userId = Env(kUser);
        options.engine = Env(kEngine);
        (options.engine == "postgres" ? options.conninfo : options.databaseFile) = Env(kStore);
        options.create = false;
        fx_.reset();
        fx_ = std::make_unique<fixtures::RecordFixture>(options);
        OpenTables();
        for (int t : {Tbl::MOVE, Tbl::LOCN, Tbl::BUP, Tbl::FACT, Tbl::CIDI, Tbl::CIT, Tbl::DOMV})
            fx().Open(t);
        // The box tables live in the standard data set, as start-up opens them.
        for (int t : {Tbl::BOX, Tbl::BXCT})
            Vb_io::vb_io_close(t);
        Vb_io::vb_io_setDirectory(modMain::DbHandle, "data", "std");
        for (int t : {Tbl::BOX, Tbl::BXCT, Tbl::BXMV, Tbl::SPCE, Tbl::DB, Tbl::RPST})
            Vb_io::vb_io_open(t, "");
        Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
        // The runs meet as often as they can: no banner between items.
        Disposition::BannerWait = [] {};
        offsite::BannerMilliseconds = 0;
        // No stored password from a settings file outside the test (the freeze's SQL connection).
        ::setenv("BOXWELL_SETTINGS", (fx().Folder() + "/no-settings.ini").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("BOXWELL_SETTINGS");
        offsite::BeforeLocks = nullptr;
        modFreeze::BeforeStep = nullptr;
        DispositionTest::TearDown();
    }
    // The file written for the other workstation to see.
    static void Tell(const char* what) { std::ofstream(std::filesystem::path(Env(kMeeting)) / what); }
    static bool Await(const char* what, std::chrono::milliseconds patience = kPatience) {
        return AwaitFile(std::filesystem::path(Env(kMeeting)) / what, patience);
    }
};

TEST_F(Workstation, RunsItsPickingList) {
    const std::filesystem::path meeting = Env(kMeeting);
    const std::string work = Env(kWork);
    Archiving& w = Window();
    if (work == "B") ui::test::Click(w.OptB);
    std::vector<int> lines;
    for (int i = 0; i < w.List.ListCount(); ++i)
        lines.push_back(i);
    ASSERT_FALSE(lines.empty());
    AnswerEverything answers;
    // With a viewer beside it, the two meet at the first viewing's audit record: the viewer
    // writes it while the archive's first item has begun (the viewer waits a moment for that),
    // and the archive begins its first item only once the viewer has reached that record.
    const bool meet = std::filesystem::exists(meeting / "viewer");
    bool met = false;
    if (meet) {
        Disposition::BeforeChange = [&](std::string_view change) -> int16_t {
            if (met) return 0;
            if (work == "V" && change == "AUD add") {
                met = true;
                std::ofstream(meeting / "viewer-writes");
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
                while (!std::filesystem::exists(meeting / "item-begun") &&
                       std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            } else if (work == "F" && change == "FILE rewrite") {
                met = true;
                std::ofstream(meeting / "item-begun");
            }
            return 0;
        };
    }
    std::ofstream(meeting / ("ready-" + Env(kUser)));
    ASSERT_TRUE(AwaitFile(meeting / "go"));
    if (work == "V") {
        for (int i : lines) {
            Select(w, {i}, i);
            ui::test::Click(w.DetailsBtn);
        }
        std::ofstream shown(meeting / ("shown-" + Env(kUser)));
        for (const std::string& v : views.calls)
            shown << v << "\n";
    } else {
        if (meet) {
            ASSERT_TRUE(AwaitFile(meeting / "viewer-writes"));
        }
        RunAction(w, work == "B" ? w.DestroyBtn : w.ArchiveBtn, lines,
                  [](ArchDlg& d) { ui::test::Click(d.Ok); });
    }
    std::ofstream told(meeting / ("told-" + Env(kUser)));
    for (const std::string& t : answers.told)
        told << t << "\n";
}

// One side of a meeting at one moment, from the main window, on the first line of its list:
// "archive" archives it and answers the longer-retention question only once the other has frozen
// the file part ("freeze"); "review" reviews it and, between its read of the part inside the item
// and the rewrite, lets the other freeze it, waiting long enough for a freeze that is not kept off;
// "move-late" moves its box to space S3 and, between the box's check and its locks, lets the
// other move it to S2 ("move"); "unfreeze-late" unfreezes its file part and, once it found the part
// frozen and before its transaction, lets the other unfreeze it ("unfreeze"); "archive-into"
// archives its file part into box B1 and, between its check of the box inside the item and the
// box content's write, lets the other archive B1 ("box-archive"), waiting a moment for that;
// "box-archive-late" archives its box and, once its transaction has checked the contents and
// before the box's rewrite, lets the other make its file part active ("make-active"), waiting a
// moment for that.
TEST_F(Workstation, MeetsTheOtherAtOneMoment) {
    const std::string work = Env(kWork);
    Archiving& w = Window();
    AnswerEverything answers;
    std::ofstream(std::filesystem::path(Env(kMeeting)) / ("ready-" + Env(kUser)));
    ASSERT_TRUE(Await("go"));
    if (work == "archive") {
        answers.before = [](const std::string& text) {
            if (text.find("retention period longer") == std::string::npos) return;
            Tell("asking");
            EXPECT_TRUE(Await("frozen"));
        };
        RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    } else if (work == "review") {
        bool met = false;
        Disposition::BeforeChange = [&met](std::string_view change) -> int16_t {
            if (met || change != "FILE rewrite") return 0;
            met = true;
            Tell("asking");
            EXPECT_TRUE(Await("freezing"));
            Await("frozen", std::chrono::milliseconds(500));  // a moment at most: it may wait for this one
            return 0;
        };
        RunAction(w, w.cmdVRReview, {0}, [](ArchDlg& d) {
            d.EffectiveDate.SetText("01/03/2024");
            ui::test::Click(d.Ok);
        });
        Disposition::BeforeChange = nullptr;
        EXPECT_TRUE(met);
    } else if (work == "archive-into") {
        bool met = false;
        Disposition::BeforeChange = [&met](std::string_view change) -> int16_t {
            if (met || change != "BXCT add") return 0;
            met = true;
            Tell("boxing");
            Await("archived", std::chrono::milliseconds(1500));  // a moment at most: it may wait for this one
            return 0;
        };
        RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) {
            ui::test::Type(d.BoxNumber, "B1");
            ui::test::Click(d.Ok);
        });
        Disposition::BeforeChange = nullptr;
        EXPECT_TRUE(met);
    } else if (work == "box-archive-late") {
        bool met = false;
        Disposition::BeforeChange = [&met](std::string_view change) -> int16_t {
            if (met || change != "BOX rewrite") return 0;
            met = true;
            Tell("checked");
            Await("activated", std::chrono::milliseconds(1500));  // a moment at most: it may wait for this one
            return 0;
        };
        ui::test::Click(w.OptB);
        RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
        Disposition::BeforeChange = nullptr;
        EXPECT_TRUE(met);
    } else if (work == "make-active") {
        ASSERT_TRUE(Await("checked"));
        Select(w, {0}, 0);
        ui::test::Click(w.cmdActive);
        Tell("activated");
    } else if (work == "box-archive") {
        ASSERT_TRUE(Await("boxing"));
        ui::test::Click(w.OptB);
        RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
        Tell("archived");
    } else if (work == "unfreeze-late" || work == "unfreeze") {
        const bool late = work == "unfreeze-late";
        if (late) {
            modFreeze::BeforeStep = [](std::string_view step) {
                if (step != "transaction") return;
                modFreeze::BeforeStep = nullptr;
                Tell("checked");
                EXPECT_TRUE(Await("unfrozen"));
            };
        } else {
            ASSERT_TRUE(Await("checked"));
        }
        Select(w, {0}, 0);
        ui.OnModal<frmFrzReason>([late](frmFrzReason& f) {
            f.frzReason.SetText(late ? "released late" : "released");
            ui::test::Click(f.Ok);
        });
        ui::test::Click(w.unfreezeBtn);
        if (!late) Tell("unfrozen");
    } else if (work == "freeze") {
        ASSERT_TRUE(Await("asking"));
        Tell("freezing");
        Select(w, {0}, 0);
        ui.OnModal<frmFrzReason>([](frmFrzReason& f) {
            f.frzReason.SetText("audit hold");
            ui::test::Click(f.Ok);
        });
        ui::test::Click(w.freezeBtn);
        Tell("frozen");
    } else {
        const bool late = work == "move-late";
        if (late) {
            offsite::BeforeLocks = [](const std::string&) {
                Tell("checked");
                EXPECT_TRUE(Await("moved"));
                offsite::BeforeLocks = nullptr;
            };
        } else {
            ASSERT_TRUE(Await("checked"));
        }
        // The real box move dialog.
        neighbours_support::Install([this](contracts::Neighbours& n) {
            n.views = &views;
            n.pickers = &pickers;
        });
        ui::test::Click(w.OptB);
        Select(w, {0}, 0);
        w.IntStoBtn.SetEnabled(true);
        ui.OnModal<offsite>([late](offsite& d) {
            ui::test::Type(d.Space_No, late ? "S3" : "S2");
            ui::test::Click(d.Ok);
            ui::test::Click(d.Cancel);
        });
        ui::test::Click(w.IntStoBtn);
        if (!late) Tell("moved");
    }
    std::ofstream told(std::filesystem::path(Env(kMeeting)) / ("told-" + Env(kUser)));
    for (const std::string& t : answers.told)
        told << t << "\n";
}

// The parent: the store with both workstations' work, the two runs at once, and what the store
// holds afterwards.
class TwoWorkstations : public testing::Test {
  protected:
    virtual std::string Engine() const = 0;

    void SetUp() override {
        if (killed_worker::InWorker()) GTEST_SKIP() << "a workstation's own run";
        if (Engine() == "postgres") {
            if (storetest::TestServer().empty())
                GTEST_SKIP() << "no PostgreSQL server given (BOXWELL_PG_CONNINFO)";
            std::string error;
            ASSERT_TRUE(server_.Create(&error)) << error;
        }
        fixtures::RecordFixture::Options options;
        options.engine = Engine();
        options.conninfo = server_.conninfo();
        fx_ = std::make_unique<fixtures::RecordFixture>(options);
        for (int t : {Tbl::FILE, Tbl::PL, Tbl::AUD, Tbl::CONF, Tbl::MOVE, Tbl::LOCN})
            fx_->Open(t);
        meeting_ = std::filesystem::path(fx_->Folder()) / "meeting";
        std::filesystem::create_directories(meeting_);
    }
    void TearDown() override {
        fx_.reset();
        server_.Drop();
    }

    fixtures::RecordFixture& fx() { return *fx_; }
    void Begin() { ASSERT_EQ(Vb_io::vb_io_begin(modMain::DbHandle), 0); }
    void Commit() { ASSERT_EQ(Vb_io::vb_io_commit(modMain::DbHandle), 0); }

    static std::string Number(const char* prefix, int i) {
        char text[16];
        std::snprintf(text, sizeof text, "%s%03d", prefix, i);
        return text;
    }
    void Config(const std::string& counter) {
        fx().Add(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"},
                             {Fld::SystemConfig_AuditCounter, counter},
                             {Fld::SystemConfig_AuditLimit, "999999"},
                             {Fld::SystemConfig_AuditSwitch, "Y"}});
    }
    void AddFile(const std::string& fileNo) {
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, fileNo},
                             {Fld::FILE_PartNo, "0001"},
                             {Fld::FILE_Disposition, "002"},
                             {Fld::FILE_LocationCode, "LOC1"}});
    }
    void Pick(const char* user, const char* type, const std::string& number, const std::string& part = "") {
        fx().Add(Tbl::PL, {{Fld::PL_UserId, user},
                           {Fld::PL_EntryType, type},
                           {Fld::PL_Number, number},
                           {Fld::PL_Part, part}});
    }

    // Both workstations' runs at once, BETA's work `betaWork` when given, each the worker test
    // `worker`; false when one did not pass. What each was told, and the views it showed, are kept.
    bool RunBoth(const char* work, const char* betaWork = nullptr,
                 const char* worker = "Workstation.RunsItsPickingList") {
        std::vector<std::unique_ptr<killed_worker::Worker>> workers;
        for (const char* user : kUsers) {
            const char* its = betaWork && std::string(user) == "BETA" ? betaWork : work;
            workers.push_back(std::make_unique<killed_worker::Worker>(
                worker, Texts{std::string(kUser) + "=" + user, std::string(kWork) + "=" + its,
                              std::string(kEngine) + "=" + Engine(),
                              std::string(kStore) + "=" +
                                  (Engine() == "postgres" ? server_.conninfo() : fx().DatabaseFile()),
                              std::string(kMeeting) + "=" + meeting_.string()}));
        }
        for (const char* user : kUsers)
            EXPECT_TRUE(AwaitFile(meeting_ / ("ready-" + std::string(user)))) << user << " not ready";
        std::ofstream(meeting_ / "go");
        bool passed = true;
        for (auto& w : workers)
            passed = w->Passed() && passed;
        for (const char* user : kUsers) {
            std::ifstream in(meeting_ / ("told-" + std::string(user)));
            for (std::string line; std::getline(in, line);)
                told[user].push_back(line);
            std::ifstream views(meeting_ / ("shown-" + std::string(user)));
            for (std::string line; std::getline(views, line);)
                shown[user].push_back(line);
        }
        return passed;
    }

    // Every audit record of the data set now selected: each number once, following each other
    // from after `counter` to the counter stored now; the events per object key ("F001 44 D").
    std::map<std::string, std::string> AuditedOnce(int counter) {
        std::map<std::string, std::string> events;
        std::vector<int> numbers;
        for (const std::string& r : audit_support::AuditRecords(fx())) {
            const Texts f = audit_support::Fields(r);
            numbers.push_back(std::stoi(f.at(0)));
            std::string& e = events[f.at(1)];
            e += (e.empty() ? "" : " ") + f.at(3);
        }
        for (size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(numbers[i], counter + 1 + static_cast<int>(i)) << "audit numbers";
        EXPECT_EQ(std::stoi(audit_support::StoredCounter(fx())), counter + static_cast<int>(numbers.size()));
        return events;
    }
    // What each file part's record and movements say, by its number ("003 1": archived, one move).
    std::map<std::string, std::string> FileStates() {
        fx().Open(Tbl::FILE);
        fx().Open(Tbl::MOVE);
        std::map<std::string, int> moves;
        Vb_io::ClearRecord(Tbl::MOVE);
        Vb_io::vb_io_start(Tbl::MOVE, 0, 0, 1);
        for (Vb_io::vb_io_next(Tbl::MOVE, 0); Vb_io::IoStatus == 0; Vb_io::vb_io_next(Tbl::MOVE, 0))
            ++moves[General::RTrim(Vb_io::GetText(Fld::MOVE_FileNo))];
        Vb_io::vb_io_endstart(Tbl::MOVE);
        std::map<std::string, std::string> out;
        Vb_io::ClearRecord(Tbl::FILE);
        Vb_io::vb_io_start(Tbl::FILE, 0, 0, 1);
        for (Vb_io::vb_io_next(Tbl::FILE, 0); Vb_io::IoStatus == 0; Vb_io::vb_io_next(Tbl::FILE, 0)) {
            const std::string no = General::RTrim(Vb_io::GetText(Fld::FILE_FileNo));
            out[no] = Vb_io::GetText(Fld::FILE_Disposition) + " " + std::to_string(moves[no]);
        }
        Vb_io::vb_io_endstart(Tbl::FILE);
        return out;
    }

    static constexpr const char* kUsers[] = {"ALPHA", "BETA"};
    storetest::ScratchDatabase server_;
    std::unique_ptr<fixtures::RecordFixture> fx_;
    std::filesystem::path meeting_;
    std::map<std::string, Texts> told;
    std::map<std::string, Texts> shown;
};

// File parts 1 to `files`, ALPHA's list holding the first `alphaTo` of them and BETA's those from
// `betaFrom` on, archived by both at once.
struct Lists {
    const char* name;
    int files, alphaTo, betaFrom;
};
void PrintTo(const Lists& l, std::ostream* os) {
    *os << l.name;
}
const Lists kLists[] = {
    {"halves", 60, 30, 31},
    {"the_same_parts", 40, 40, 1},
    {"a_third_in_both", 60, 40, 21},
};

class ArchivedAtOnce : public TwoWorkstations,
                       public testing::WithParamInterface<std::tuple<Lists, std::string>> {
  protected:
    std::string Engine() const override { return std::get<1>(GetParam()); }
};

TEST_P(ArchivedAtOnce, EachFilePartOnceWithNumbersThatFollowEachOther) {
    const Lists& c = std::get<0>(GetParam());
    Begin();
    fx().Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "LOC1"}});
    Config("000100");
    for (int i = 1; i <= c.files; ++i) {
        AddFile(Number("F", i));
        if (i <= c.alphaTo) Pick("ALPHA", "F", Number("F", i), "0001");
        if (i >= c.betaFrom) Pick("BETA", "F", Number("F", i), "0001");
    }
    Commit();

    EXPECT_TRUE(RunBoth("F"));

    std::map<std::string, std::string> expected, audited;
    for (int i = 1; i <= c.files; ++i) {
        expected[Number("F", i)] = "003 1";
        audited[Number("F", i)] = "44 D";
    }
    EXPECT_EQ(FileStates(), expected);
    EXPECT_EQ(AuditedOnce(100), audited);
    // The only refusals are of the other workstation's items: in use, or done already.
    for (const auto& [user, texts] : told)
        for (const std::string& t : texts)
            EXPECT_TRUE(t == "Record in Use (locked)" || t.ends_with(" already archived!"))
                << user << ": " << t;
}

INSTANTIATE_TEST_SUITE_P(Lists, ArchivedAtOnce,
                         testing::Combine(testing::ValuesIn(kLists), testing::ValuesIn(storetest::Engines())),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + std::string("_") + std::get<1>(info.param);
                         });

class ArchivedWhileViewed : public TwoWorkstations, public testing::WithParamInterface<std::string> {
  protected:
    std::string Engine() const override { return GetParam(); }
};

// ALPHA archives file parts while BETA looks at the details of others. They meet where the lock
// orders of the two writers could cross: BETA's record under way while ALPHA's item has begun.
// Each viewing is on record before its view shows, or BETA is told and sees no view.
TEST_P(ArchivedWhileViewed, EveryViewingIsOnRecordOrSaidAndTheNumbersFollowEachOther) {
    constexpr int kFiles = 8;
    Begin();
    fx().Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "LOC1"}});
    Config("000100");
    for (int i = 1; i <= 2 * kFiles; ++i) {
        AddFile(Number("F", i));
        Pick(i <= kFiles ? "ALPHA" : "BETA", "F", Number("F", i), "0001");
    }
    Commit();
    std::ofstream(meeting_ / "viewer");

    EXPECT_TRUE(RunBoth("F", "V"));

    std::map<std::string, std::string> expected;
    for (int i = 1; i <= kFiles; ++i)
        expected[Number("F", i)] = "003 1";
    for (int i = kFiles + 1; i <= 2 * kFiles; ++i)
        expected[Number("F", i)] = "002 0";
    EXPECT_EQ(FileStates(), expected);
    const std::map<std::string, std::string> audited = AuditedOnce(100);
    Texts viewed;
    for (int i = kFiles + 1; i <= 2 * kFiles; ++i) {
        auto it = audited.find(Number("F", i));
        if (it == audited.end()) continue;
        EXPECT_EQ(it->second, "4V") << Number("F", i);
        viewed.push_back("FIC0 " + Number("F", i) + "/0001");
    }
    for (int i = 1; i <= kFiles; ++i)
        EXPECT_EQ(audited.count(Number("F", i)) ? audited.at(Number("F", i)) : "", "44 D") << Number("F", i);
    // Every view shown is on record; every viewing not on record was said.
    EXPECT_EQ(shown["BETA"], viewed);
    int said = 0;
    for (const std::string& t : told["BETA"]) {
        EXPECT_NE(t.find("The audit record of the viewing could not be written"), std::string::npos) << t;
        ++said;
    }
    EXPECT_EQ(static_cast<int>(viewed.size()) + said, kFiles) << "each viewing on record or said";
    EXPECT_TRUE(told["ALPHA"].empty()) << testing::PrintToString(told["ALPHA"]);
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchivedWhileViewed, testing::ValuesIn(storetest::Engines()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

class DestroyedAtOnce : public TwoWorkstations, public testing::WithParamInterface<std::string> {
  protected:
    std::string Engine() const override { return GetParam(); }
};

// Two boxes of 120 file parts each, one on each workstation's list, destroyed at once.
TEST_P(DestroyedAtOnce, BoxesOfManyContentsWithNumbersThatFollowEachOther) {
    constexpr int kContents = 120;
    Begin();
    fx().Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "LOC1"}});
    Config("000100");
    for (int i = 1; i <= 2 * kContents; ++i)
        AddFile(Number("F", i));
    Pick("ALPHA", "B", "BOX1");
    Pick("BETA", "B", "BOX2");
    Commit();
    fx().InStandardSet([&] {
        Begin();
        Config("000500");
        for (int box = 1; box <= 2; ++box) {
            fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "BOX" + std::to_string(box)}});
            for (int i = 1; i <= kContents; ++i)
                fx().Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, "BOX" + std::to_string(box)},
                                     {Fld::BXCT_FileNo, Number("F", (box - 1) * kContents + i)},
                                     {Fld::BXCT_PartNo, "0001"},
                                     {Fld::BXCT_DatabaseName, "DB1"}});
        }
        Commit();
    });

    EXPECT_TRUE(RunBoth("B"));

    std::map<std::string, std::string> expected, audited;
    for (int i = 1; i <= 2 * kContents; ++i) {
        expected[Number("F", i)] = "005 1";
        audited[Number("F", i)] = "48 D";
    }
    audited["BOX1"] = audited["BOX2"] = "5B";
    EXPECT_EQ(FileStates(), expected);
    EXPECT_EQ(AuditedOnce(100), audited);
    fx().InStandardSet([&] {
        EXPECT_EQ(AuditedOnce(500), (std::map<std::string, std::string>{{"BOX1", "R"}, {"BOX2", "R"}}));
        fx().Open(Tbl::BOX);
        for (const char* box : {"BOX1", "BOX2"}) {
            ASSERT_TRUE(fx().Read(Tbl::BOX, 0, {{Fld::BOX_BoxNo, box}}));
            EXPECT_EQ(Vb_io::GetText(Fld::BOX_Status), "DESTROYED") << box;
        }
    });
    for (const auto& [user, texts] : told)
        EXPECT_EQ(texts, (Texts{"Destruction Requires Authority - Please confirm that you have the necessary "
                                "written and signed authority to mark these records as Destroyed.",
                                "Marking records as destroyed, are you sure?"}))
            << user;
}

INSTANTIATE_TEST_SUITE_P(Engines, DestroyedAtOnce, testing::ValuesIn(storetest::Engines()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

class MetAtOneMoment : public TwoWorkstations, public testing::WithParamInterface<std::string> {
  protected:
    std::string Engine() const override { return GetParam(); }
    // F1/0001, closed (or of the code given), with an internal number for the freeze and the
    // vital-record type given.
    void AddF1(const char* vitalType, const char* code = "002") {
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, "F1"},
                             {Fld::FILE_PartNo, "0001"},
                             {Fld::FILE_Field84, 17},
                             {Fld::FILE_Disposition, code},
                             {Fld::FILE_Disposition2, code},
                             {Fld::FILE_Disposition3, code},
                             {Fld::FILE_VitalRecordType, vitalType},
                             {Fld::FILE_LocationCode, "LOC1"}});
    }
};

// ALPHA's archive of F1 asks about its longer-kept document; meanwhile BETA freezes F1, which takes
// no lock. ALPHA's Yes finds the part frozen: the freeze stays, and ALPHA is told so.
TEST_P(MetAtOneMoment, AFreezeWhileTheArchiveAsksStaysAndTheArchiveIsRefused) {
    Begin();
    fx().Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "LOC1"}});
    Config("000100");
    AddF1("");
    fx().Open(Tbl::DOCS);
    fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R1"},
                         {Fld::DOCS_FileNo, "F1"},
                         {Fld::DOCS_PartNo, "0001"},
                         {Fld::DOCS_SeqInFile, "0001"},
                         {Fld::DOCS_Attached, "Y"},
                         {Fld::DOCS_ActiveUntil, vbdate::Date::Serial(2040, 1, 1)}});
    Pick("ALPHA", "F", "F1", "0001");
    Pick("BETA", "F", "F1", "0001");
    Commit();

    EXPECT_TRUE(RunBoth("archive", "freeze", "Workstation.MeetsTheOtherAtOneMoment"));

    EXPECT_EQ(FileStates(), (std::map<std::string, std::string>{{"F1", "007 0"}}));
    ASSERT_TRUE(fx().Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}}));
    EXPECT_EQ(Vb_io::GetText(Fld::FILE_Disposition2) + Vb_io::GetText(Fld::FILE_Disposition3), "007007");
    ASSERT_TRUE(fx().Read(Tbl::DOCS, 2, {{Fld::DOCS_RegNo, "R1"}}));
    EXPECT_EQ(General::RTrim(Vb_io::GetText(Fld::DOCS_Status)), "");
    EXPECT_TRUE(AuditedOnce(100).empty());
    EXPECT_EQ(told["ALPHA"].size(), 2u) << testing::PrintToString(told["ALPHA"]);
    EXPECT_EQ(told["ALPHA"].back(), "File F1 Part 0001 is frozen and cannot be changed!");
    EXPECT_TRUE(told["BETA"].empty()) << testing::PrintToString(told["BETA"]);
}

// ALPHA's review of F1 has read the part inside its item when BETA freezes it. The freeze waits for
// the review's end (or lands before its read): F1 stays frozen and carries the review's date.
TEST_P(MetAtOneMoment, AFreezeWhileTheReviewWritesStaysAndTheDateGoesOnIt) {
    Begin();
    Config("000100");
    AddF1("V1");
    Pick("ALPHA", "F", "F1", "0001");
    Pick("BETA", "F", "F1", "0001");
    Commit();

    EXPECT_TRUE(RunBoth("review", "freeze", "Workstation.MeetsTheOtherAtOneMoment"));

    ASSERT_TRUE(fx().Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}}));
    EXPECT_EQ(Vb_io::GetText(Fld::FILE_Disposition) + Vb_io::GetText(Fld::FILE_Disposition2) +
                  Vb_io::GetText(Fld::FILE_Disposition3),
              "007007007");
    const std::optional<vbdate::Date> reviewed = Vb_io::GetDate(Fld::FILE_LastReviewDate);
    ASSERT_TRUE(reviewed.has_value());
    EXPECT_EQ(*reviewed, vbdate::Date::Serial(2024, 3, 1));
    EXPECT_EQ(told["ALPHA"], Texts{"The Last Review dates of the selected records have been updated."});
    EXPECT_TRUE(told["BETA"].empty()) << testing::PrintToString(told["BETA"]);
}

// BETA moves box B1 from S1 to S2 while ALPHA's move of B1 to S3 has checked the box but not yet
// locked it. ALPHA's move takes the box from where it stands under its lock: every space counts
// the boxes it holds.
TEST_P(MetAtOneMoment, TwoMovesOfOneBoxKeepEverySpacesCounts) {
    Begin();
    Config("000100");
    Pick("ALPHA", "B", "B1");
    Pick("BETA", "B", "B1");
    Commit();
    struct Space {
        const char* number;
        int left, present;
    };
    fx().InStandardSet([&] {
        Begin();
        Config("000500");
        for (const Space& s : {Space{"S1", 8, 2}, Space{"S2", 10, 0}, Space{"S3", 10, 0}})
            fx().Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, s.number},
                                 {Fld::SPCE_Capacity, 10},
                                 {Fld::SPCE_SpaceLeft, s.left},
                                 {Fld::SPCE_BoxesPresent, s.present}});
        for (const char* box : {"B1", "B2"})
            fx().Add(Tbl::BOX,
                     {{Fld::BOX_BoxNo, box}, {Fld::BOX_SpaceNo, "S1"}, {Fld::BOX_Status, "ACTIVE"}});
        Commit();
    });

    EXPECT_TRUE(RunBoth("move-late", "move", "Workstation.MeetsTheOtherAtOneMoment"));

    fx().InStandardSet([&] {
        fx().Open(Tbl::BOX);
        fx().Open(Tbl::SPCE);
        std::map<std::string, std::string> spaces, held;
        for (const char* box : {"B1", "B2"}) {
            ASSERT_TRUE(fx().Read(Tbl::BOX, 0, {{Fld::BOX_BoxNo, box}}));
            held[General::RTrim(Vb_io::GetText(Fld::BOX_SpaceNo))] += box;
        }
        EXPECT_EQ(held, (std::map<std::string, std::string>{{"S1", "B2"}, {"S3", "B1"}}));
        // "left/present holding": each space's counts are the boxes it holds.
        for (const char* space : {"S1", "S2", "S3"}) {
            ASSERT_TRUE(fx().Read(Tbl::SPCE, 0, {{Fld::SPCE_SpaceNo, space}}));
            spaces[space] = std::to_string(Vb_io::GetNumber(Fld::SPCE_SpaceLeft)) + "/" +
                            std::to_string(Vb_io::GetNumber(Fld::SPCE_BoxesPresent)) + " " + held[space];
        }
        EXPECT_EQ(spaces,
                  (std::map<std::string, std::string>{{"S1", "9/1 B2"}, {"S2", "10/0 "}, {"S3", "9/1 B1"}}));
        EXPECT_EQ(AuditedOnce(500), (std::map<std::string, std::string>{{"B1", "R R"}}));
    });
    for (const auto& [user, texts] : told)
        EXPECT_TRUE(texts.empty()) << user << ": " << testing::PrintToString(texts);
}

// BETA archives F1 into box B1 and has checked the box inside its item when ALPHA archives B1. One
// waits for the other: B1 is not archived without F1 among its contents.
TEST_P(MetAtOneMoment, ABoxArchivedWhileAFilePartGoesIntoItHoldsItOrWaits) {
    Begin();
    fx().Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "LOC1"}});
    Config("000100");
    AddF1("");
    Pick("ALPHA", "B", "B1");
    Pick("BETA", "F", "F1", "0001");
    Commit();
    fx().InStandardSet([&] {
        Begin();
        Config("000500");
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}});
        Commit();
    });

    EXPECT_TRUE(RunBoth("box-archive", "archive-into", "Workstation.MeetsTheOtherAtOneMoment"));

    EXPECT_EQ(FileStates(), (std::map<std::string, std::string>{{"F1", "003 1"}}));
    fx().InStandardSet([&] {
        fx().Open(Tbl::BOX);
        fx().Open(Tbl::BXCT);
        ASSERT_TRUE(fx().Read(Tbl::BOX, 0, {{Fld::BOX_BoxNo, "B1"}}));
        EXPECT_EQ(General::RTrim(Vb_io::GetText(Fld::BOX_Status)), "");
        ASSERT_TRUE(fx().Read(
            Tbl::BXCT, 0,
            {{Fld::BXCT_FileNo, "F1"}, {Fld::BXCT_PartNo, "0001"}, {Fld::BXCT_DatabaseName, "DB1"}}));
        EXPECT_EQ(General::RTrim(Vb_io::GetText(Fld::BXCT_BoxNo)), "B1");
    });
    EXPECT_EQ(told["ALPHA"], Texts{"Box Record in Use (locked)"});
    EXPECT_TRUE(told["BETA"].empty()) << testing::PrintToString(told["BETA"]);
}

// Box B1 holds F1, archived already, which its archive leaves out. ALPHA's archive of B1 has found
// F1 still archived inside its transaction when BETA makes F1 active. One waits for the other or
// refuses: B1 is never archived after F1 was made active with F1 in it.
TEST_P(MetAtOneMoment, AFilePartMadeActiveWhileItsBoxIsArchivedIsSeenByTheBoxOrAfterIt) {
    Begin();
    fx().Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "LOC1"}});
    Config("000100");
    AddF1("", "003");
    Pick("ALPHA", "B", "B1");
    Pick("BETA", "F", "F1", "0001");
    Commit();
    fx().InStandardSet([&] {
        Begin();
        Config("000500");
        fx().Open(Tbl::DB);
        fx().Add(Tbl::DB,
                 {{Fld::DB_DatabaseName, "DB1"}, {Fld::DB_DataDirectory, "db1"}, {Fld::DB_Prefix, "tst"}});
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}});
        fx().Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, "B1"},
                             {Fld::BXCT_FileNo, "F1"},
                             {Fld::BXCT_PartNo, "0001"},
                             {Fld::BXCT_DatabaseName, "DB1"}});
        Commit();
    });

    EXPECT_TRUE(RunBoth("box-archive-late", "make-active", "Workstation.MeetsTheOtherAtOneMoment"));

    // The audit trail in its numbers' order: the box's archive, then F1's make active if it came.
    Texts events;
    for (const std::string& r : audit_support::AuditRecords(fx())) {
        const Texts f = audit_support::Fields(r);
        events.push_back(f.at(3) + " " + f.at(1));
    }
    const std::string code = FileStates()["F1"];
    if (code.rfind("003", 0) == 0)
        EXPECT_EQ(events, (Texts{"47 B1"}));
    else
        EXPECT_EQ(events, (Texts{"47 B1", "C F1"}));
    fx().InStandardSet([&] {
        fx().Open(Tbl::BOX);
        ASSERT_TRUE(fx().Read(Tbl::BOX, 0, {{Fld::BOX_BoxNo, "B1"}}));
        EXPECT_EQ(General::RTrim(Vb_io::GetText(Fld::BOX_Status)), "ARCHIVED");
    });
    EXPECT_TRUE(told["ALPHA"].empty()) << testing::PrintToString(told["ALPHA"]);
}

// F1 frozen; ALPHA's unfreeze has found it frozen when BETA unfreezes it. ALPHA's unfreeze then
// finds it unfrozen and says so: one unfreeze row, and the code of the freeze back.
TEST_P(MetAtOneMoment, TwoUnfreezesAtOnceWriteOneRow) {
    Begin();
    AddF1("", "007");
    fx().Open(Tbl::FRZ);
    Pick("ALPHA", "F", "F1", "0001");
    Pick("BETA", "F", "F1", "0001");
    Commit();
    ado::Connection cn;
    ASSERT_TRUE(cn.Open("DSN=inhqsbl6;UID=;PWD=").ok());
    const FreezeSql::HistoryRow frozen{"F",    "F",     "00000017",   vbdate::Date::Serial(2024, 3, 1),
                                       "0900", "GAMMA", "audit hold", "002"};
    ASSERT_TRUE(cn.Execute(FreezeSql::InsertHistory(frozen)).ok());

    EXPECT_TRUE(RunBoth("unfreeze-late", "unfreeze", "Workstation.MeetsTheOtherAtOneMoment"));

    EXPECT_EQ(FileStates(), (std::map<std::string, std::string>{{"F1", "002 0"}}));
    ado::Recordset rs;
    ASSERT_TRUE(rs.Open("select HEXTOCHAR(RAWTOHEX(frz_type)) as t, HEXTOCHAR(RAWTOHEX(frz_reason)) as r, "
                        "HEXTOCHAR(RAWTOHEX(frz_prev_disposition)) as p from tst_frz order by bookmark",
                        cn)
                    .ok());
    Texts rows;
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back(rs.Value("t").value_or("") + " " + rs.Value("r").value_or("") + " " +
                       rs.Value("p").value_or(""));
    EXPECT_EQ(rows, (Texts{"F audit hold 002", "U released 007"}));
    EXPECT_EQ(told["ALPHA"], Texts{"The record is already Unfrozen."});
    EXPECT_TRUE(told["BETA"].empty()) << testing::PrintToString(told["BETA"]);
}

INSTANTIATE_TEST_SUITE_P(Engines, MetAtOneMoment, testing::ValuesIn(storetest::Engines()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
