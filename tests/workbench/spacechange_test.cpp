// Changing a box's space: the counts of both spaces, the box record, the list line, the locks
// and what a failure leaves behind, for the box move (update true) and the box destruction
// (update false, inside its own transaction).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

#include "recordio/settings.h"

#include "workbench/SpaceChange.h"
#include "workbench/window_support.h"

extern char** environ;

namespace {

using window_support::Pad;

constexpr const char* kWorkerDatabase = "BOXWELL_SPACE_LOCK_WORKER_DB";

// Runs this test program's worker in a process of its own: a locking read of `space` in the
// database; its status (the process's exit code).
int LockInAnotherProcess(const std::string& database, const std::string& space) {
    const std::string db = std::string(kWorkerDatabase) + "=" + database;
    const std::string sp = "BOXWELL_SPACE_LOCK_WORKER_SPACE=" + space;
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(const_cast<char*>(db.c_str()));
    envp.push_back(const_cast<char*>(sp.c_str()));
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=SpaceLockWorker.LocksTheSpace";
    char* argv[] = {const_cast<char*>("workbench_tests"), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Run by the test below in a process of its own.
TEST(SpaceLockWorker, LocksTheSpace) {
    const char* database = std::getenv(kWorkerDatabase);
    if (!database)
        GTEST_SKIP() << "run by SpaceChange.ASecondProcessLockingTheOldSpaceWhileTheNewOneIsRewrittenGets84";
    recordio::InstallationSettings s;
    s.engine = "sqlite";
    s.databaseFile = database;
    recordio::SetSettings(s);
    int16_t connection = -1;
    if (recordio::io_connect(1, connection) != recordio::kOk) std::_Exit(200);
    std::string dir = "db1", prefix = "tst", path;
    if (recordio::io_setDirectory(connection, dir, prefix) != recordio::kOk) std::_Exit(201);
    recordio::TableControlBlock b;
    std::memset(&b, 0, sizeof b);
    std::memcpy(b.Code, "SPCE", 4);
    b.ConnectionNo = connection;
    std::memset(b.Buffer, ' ', sizeof b.Buffer);
    const std::string space = Pad(std::getenv("BOXWELL_SPACE_LOCK_WORKER_SPACE"), 20);
    std::memcpy(b.Buffer, space.data(), 20);
    if (recordio::io_open(b, path) != recordio::kOk) std::_Exit(202);
    std::_Exit(recordio::io_read(b, 0, 2));
}

class SpaceChange : public window_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        fx().Open(Tbl::SPCE);
        ui::test::Click(Window().OptB);
    }
    void TearDown() override {
        Archive::BeforeSpaceWrite = nullptr;
        other_.reset();
        WindowTest::TearDown();
    }

    void AddSpace(const std::string& space, int capacity, int left, int present,
                  const std::string& centre = "RC1") {
        fx().Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, space},
                             {Fld::SPCE_RecordsCenter, centre},
                             {Fld::SPCE_Capacity, capacity},
                             {Fld::SPCE_SpaceLeft, left},
                             {Fld::SPCE_BoxesPresent, present}});
    }
    void AddBoxIn(const std::string& box, const std::string& space) {
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, box}, {Fld::BOX_SpaceNo, space}, {Fld::BOX_Status, "ACTIVE"}});
    }
    // "left/present" of a space (centre blank: the first of the number).
    std::string Counts(const std::string& space, const std::string& centre = "") {
        const bool found =
            centre.empty()
                ? fx().Read(Tbl::SPCE, 0, {{Fld::SPCE_SpaceNo, space}})
                : fx().Read(Tbl::SPCE, 1, {{Fld::SPCE_SpaceNo, space}, {Fld::SPCE_RecordsCenter, centre}});
        if (!found) return "(none)";
        return std::to_string(Vb_io::GetNumber(Fld::SPCE_SpaceLeft)) + "/" +
               std::to_string(Vb_io::GetNumber(Fld::SPCE_BoxesPresent));
    }
    // A locking read of the space by another user; a lock taken is held until the test ends.
    int16_t OtherLocks(const std::string& space) {
        if (!other_) other_ = std::make_unique<audit_support::OtherConnection>(fx());
        return other_->Lock("SPCE", {{0, Pad(space, 20)}});
    }
    std::unique_ptr<audit_support::OtherConnection> other_;

    std::string SpaceOf(const std::string& box) {
        return fx().Read(Tbl::BOX, 0, {{Fld::BOX_BoxNo, box}}) ? Vb_io::GetText(Fld::BOX_SpaceNo) : "(none)";
    }
    // As the box move calls it: the box locked into the buffer, its old space in OldSpaceNo.
    bool Move(const std::string& box, const std::string& to, Archive::SpaceChangeSteps steps = {}) {
        Vb_io::ClearRecord(Tbl::BOX);
        Vb_io::SetField(Fld::BOX_BoxNo, box);
        Vb_io::vb_io_read(Tbl::BOX, 0, 2);
        EXPECT_EQ(Vb_io::IoStatus, 0);
        modMain::OldSpaceNo = Vb_io::GetText(Fld::BOX_SpaceNo);
        for (const std::string& space : {to, modMain::OldSpaceNo}) {
            if (space.empty()) continue;
            Vb_io::ClearRecord(Tbl::SPCE);
            Vb_io::SetField(Fld::SPCE_SpaceNo, space);
            Vb_io::vb_io_read(Tbl::SPCE, 0, 2);
        }
        const bool moved = Archive::PerformChanging(Pad(box, 20), Pad(to, 20), true, steps);
        Vb_io::vb_io_unlock(Tbl::BOX);
        Vb_io::vb_io_unlock(Tbl::SPCE);
        return moved;
    }
};

TEST_F(SpaceChange, TheCountsOfBothSpacesFollowTheBox) {
    struct Case {
        const char* what;
        int oldCapacity, oldLeft, oldPresent;
        int newLeft, newPresent;
        const char* oldAfter;
        const char* newAfter;
    };
    const Case cases[] = {
        {"an ordinary move", 10, 3, 7, 5, 5, "4/6", "4/6"},
        {"an over-full old space gets no free place back", 5, 0, 6, 5, 5, "0/5", "4/6"},
        {"an old space counting no box stays at 0", 5, 5, 0, 5, 5, "6/0", "4/6"},
        {"a full new space taken on Yes stays full", 10, 3, 7, 0, 9, "4/6", "0/10"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string box = "B" + std::to_string(++n), from = "OLD" + std::to_string(n),
                          to = "NEW" + std::to_string(n);
        AddSpace(from, c.oldCapacity, c.oldLeft, c.oldPresent);
        AddSpace(to, 10, c.newLeft, c.newPresent);
        AddBoxIn(box, from);
        if (c.newLeft == 0) ui.AnswerMsgBox(ui::vbYes, "already full");
        int flashes = 0;
        EXPECT_TRUE(Move(box, to, Archive::SpaceChangeSteps([&] { ++flashes; })));
        EXPECT_EQ(Counts(from), c.oldAfter);
        EXPECT_EQ(Counts(to), c.newAfter);
        EXPECT_EQ(SpaceOf(box), to);
        EXPECT_EQ(flashes, 1);
        EXPECT_EQ(Window().List.List(Window().List.ListIndex()).substr(0, 20), Pad(box, 20));
    }
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"SpaceNo specified is already full. Do you want to proceed?"});
}

TEST_F(SpaceChange, RefusedChangesLeaveEverythingAsItWas) {
    AddSpace("S1", 10, 3, 7);
    AddSpace("FULL", 10, 0, 10);
    AddBoxIn("B1", "S1");
    int focused = 0;
    Archive::SpaceChangeSteps steps;
    steps.focusSpace = [&] { ++focused; };

    ui.AnswerMsgBox(ui::vbOK, "Movement aborted");
    EXPECT_FALSE(Move("B1", "s1", steps));  // letter case ignored
    ui.AnswerMsgBox(ui::vbNo, "already full");
    EXPECT_FALSE(Move("B1", "FULL", steps));
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{
                  "Movement aborted - Box No. B1\rThe old Space No. is the same as the new Space No.",
                  "SpaceNo specified is already full. Do you want to proceed?"}));
    EXPECT_EQ(focused, 1);
    EXPECT_EQ(Counts("S1"), "3/7");
    EXPECT_EQ(Counts("FULL"), "0/10");
    EXPECT_EQ(SpaceOf("B1"), "S1");
    EXPECT_EQ(Window().List.ListCount(), 0);
}

TEST_F(SpaceChange, AFailedWriteUndoesTheWholeChangeAndIsSaidOnce) {
    AddSpace("OLD", 10, 3, 7);
    AddSpace("NEW", 10, 5, 5);
    AddBoxIn("B1", "OLD");
    struct Case {
        const char* failing;
        const char* said;
    };
    for (const Case& c : {Case{"BOX", "The box record could not be written (status 110)."},
                          Case{"SPCE old", "The old space's record could not be written (status 110)."},
                          Case{"also", "The movement record could not be written (status 5)."}}) {
        SCOPED_TRACE(c.failing);
        const std::size_t before = ui.MsgBoxes().size();
        ui.AnswerMsgBox(ui::vbOK, c.said);
        Archive::BeforeSpaceWrite = [&](std::string_view w) -> int16_t { return w == c.failing ? 110 : 0; };
        Archive::SpaceChangeSteps steps([] { ADD_FAILURE() << "no message after a failure"; });
        steps.alsoWrite = [&]() -> std::string {
            return std::string(c.failing) == "also" ? "The movement record could not be written (status 5)."
                                                    : "";
        };
        EXPECT_FALSE(Move("B1", "NEW", steps));
        ASSERT_EQ(ui.MsgBoxes().size(), before + 1);
        EXPECT_EQ(ui.MsgBoxes().back().text, std::string("Movement aborted - Box No. B1\r") + c.said);
        EXPECT_EQ(Counts("OLD"), "3/7");
        EXPECT_EQ(Counts("NEW"), "5/5");
        EXPECT_EQ(SpaceOf("B1"), "OLD");
        EXPECT_EQ(Window().List.ListCount(), 0);
        // Nothing stays locked.
        EXPECT_EQ(OtherLocks("OLD"), 0);
        EXPECT_EQ(OtherLocks("NEW"), 0);
        other_->UnlockAll();
    }
}

// A count of either space that holds no number (letters, a digit and NUL bytes: read as 0) is not
// counted on from 0: the move stops, says which space's counts could not be read, and changes and
// locks nothing.
TEST_F(SpaceChange, CountsThatHoldNoNumberStopTheMove) {
    struct Case {
        Fld::FieldId field;
        bool ofTheOld;
    };
    const Case cases[] = {{Fld::SPCE_SpaceLeft, false}, {Fld::SPCE_BoxesPresent, false},
                          {Fld::SPCE_SpaceLeft, true},  {Fld::SPCE_BoxesPresent, true},
                          {Fld::SPCE_Capacity, true}};
    int n = 0;
    for (const Case& c : cases) {
        for (const std::string& stored : {std::string("X"), std::string("7\0\0", 3)}) {
            const std::string box = "B" + std::to_string(++n), from = "OLD" + std::to_string(n),
                              to = "NEW" + std::to_string(n), damaged = c.ofTheOld ? from : to;
            SCOPED_TRACE(Vb_io::FieldName(c.field) + " of " + damaged);
            AddSpace(from, 10, 3, 7);
            AddSpace(to, 10, 5, 5);
            AddBoxIn(box, from);
            ASSERT_TRUE(fx().Read(Tbl::SPCE, 0, {{Fld::SPCE_SpaceNo, damaged}}));
            const std::string counts = Counts(damaged);
            ASSERT_TRUE(fx().Read(Tbl::SPCE, 0, {{Fld::SPCE_SpaceNo, damaged}}));
            Vb_io::SetField(c.field, stored);
            Vb_io::vb_io_rewrite(Tbl::SPCE);
            ASSERT_EQ(Vb_io::IoStatus, 0);
            const std::string said = "Movement aborted - Box No. " + box + "\rThe counts of space " + damaged +
                                     " could not be read (it holds no number).";
            ui.AnswerMsgBox(ui::vbOK, said);
            const std::size_t before = ui.MsgBoxes().size();
            EXPECT_FALSE(Move(box, to, Archive::SpaceChangeSteps([] { ADD_FAILURE() << "said done"; })));
            ASSERT_EQ(ui.MsgBoxes().size(), before + 1);
            EXPECT_EQ(ui.MsgBoxes().back().text, said);
            EXPECT_EQ(Counts(c.ofTheOld ? to : from), c.ofTheOld ? "5/5" : "3/7");
            EXPECT_EQ(SpaceOf(box), from);
            EXPECT_EQ(OtherLocks(from), 0);
            EXPECT_EQ(OtherLocks(to), 0);
            other_->UnlockAll();
        }
    }
    EXPECT_EQ(Window().List.ListCount(), 0);
}

TEST_F(SpaceChange, BothSpacesStayLockedUntilBothCountsAreWritten) {
    AddSpace("OLD", 10, 3, 7);
    AddSpace("NEW", 10, 5, 5);
    AddBoxIn("B1", "OLD");
    std::vector<std::string> seen;
    Archive::BeforeSpaceWrite = [&](std::string_view w) -> int16_t {
        // The new space is rewritten by now when the old one's turn comes.
        seen.push_back(std::string(w) + " " + std::to_string(OtherLocks("OLD")) + " " +
                       std::to_string(OtherLocks("NEW")));
        return 0;
    };
    EXPECT_TRUE(Move("B1", "NEW"));
    EXPECT_EQ(seen, (std::vector<std::string>{"SPCE new 84 84", "SPCE old 84 84", "BOX 84 84"}));
    EXPECT_EQ(Counts("OLD"), "4/6");
    EXPECT_EQ(Counts("NEW"), "4/6");
    EXPECT_EQ(OtherLocks("OLD"), 0);  // released after the commit
}

TEST_F(SpaceChange, ASecondProcessLockingTheOldSpaceWhileTheNewOneIsRewrittenGets84) {
    if (std::getenv(kWorkerDatabase)) GTEST_SKIP() << "the worker's own run";
    AddSpace("OLD", 10, 3, 7);
    AddSpace("NEW", 10, 5, 5);
    AddBoxIn("B1", "OLD");
    int status = -1;
    Archive::BeforeSpaceWrite = [&](std::string_view w) -> int16_t {
        if (w == "SPCE old") status = LockInAnotherProcess(fx().DatabaseFile(), "OLD");
        return 0;
    };
    EXPECT_TRUE(Move("B1", "NEW"));
    EXPECT_EQ(status, 84);
    EXPECT_EQ(Counts("OLD"), "4/6");
    EXPECT_EQ(Counts("NEW"), "4/6");
    EXPECT_EQ(LockInAnotherProcess(fx().DatabaseFile(), "OLD"), 0);
}

TEST_F(SpaceChange, ASpaceNumberOfTwoCentresIsReadInTheCentreGiven) {
    AddSpace("S1", 10, 5, 5, "RC1");
    AddSpace("S1", 10, 5, 5, "RC2");
    AddBoxIn("B1", "");
    Archive::SpaceChangeSteps steps;
    steps.recordsCentre = "RC2";
    EXPECT_TRUE(Move("B1", "S1", steps));
    EXPECT_EQ(Counts("S1", "RC1"), "5/5");
    EXPECT_EQ(Counts("S1", "RC2"), "4/6");
}

TEST_F(SpaceChange, WithoutUpdateItChangesTheCountsInsideTheCallersTransaction) {
    AddSpace("OLD", 10, 3, 7);
    AddBoxIn("B1", "OLD");
    auto destroy = [&](bool commit) {
        ASSERT_EQ(Vb_io::vb_io_begin(modMain::DbHandle), 0);
        Vb_io::SetField(Fld::BOX_BoxNo, "B1");
        Vb_io::vb_io_read(Tbl::BOX, 0, 2);
        modMain::OldSpaceNo = Vb_io::GetText(Fld::BOX_SpaceNo);
        Vb_io::SetField(Fld::BOX_Status, "DESTROYED");
        EXPECT_TRUE(Archive::PerformChanging("B1", std::string(20, ' '), false));
        EXPECT_EQ(Vb_io::GetText(Fld::BOX_SpaceNo), "");
        EXPECT_EQ(Vb_io::GetText(Fld::BOX_Status), "DESTROYED");  // the caller's buffer is kept
        // The old space stays locked until the caller lets it go.
        EXPECT_EQ(OtherLocks("OLD"), 84);
        Vb_io::vb_io_rewrite(Tbl::BOX);
        EXPECT_EQ(commit ? Vb_io::vb_io_commit(modMain::DbHandle) : Vb_io::vb_io_rollback(modMain::DbHandle),
                  0);
        Vb_io::vb_io_unlock(Tbl::SPCE);
    };
    destroy(false);
    EXPECT_EQ(Counts("OLD"), "3/7");
    EXPECT_EQ(SpaceOf("B1"), "OLD");
    destroy(true);
    EXPECT_EQ(Counts("OLD"), "4/6");
    EXPECT_EQ(SpaceOf("B1"), "");
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(Window().List.ListCount(), 0);  // the caller puts the line in

    // A space locked by another user refuses the change without a word.
    AddSpace("HELD", 10, 3, 7);
    AddBoxIn("B2", "HELD");
    ASSERT_EQ(OtherLocks("HELD"), 0);
    ASSERT_EQ(Vb_io::vb_io_begin(modMain::DbHandle), 0);
    modMain::OldSpaceNo = "HELD";
    EXPECT_FALSE(Archive::PerformChanging("B2", "", false));
    EXPECT_EQ(Vb_io::vb_io_rollback(modMain::DbHandle), 0);
    EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
