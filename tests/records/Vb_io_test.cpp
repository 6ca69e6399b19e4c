// The record access layer over a scratch database: the wrappers' rules, the connection and
// directory calls, and the two access sequences every caller follows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/FailingReads.h"
#include "fixtures/OtherUser.h"
#include "fixtures/RaisedError.h"
#include "fixtures/RecordFixture.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "records/Messages.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/modMain.h"
#include "vb/error.h"

namespace {

using fixtures::OtherUser;
using fixtures::RaisedError;

using fixtures::RecordFixture;
using Vb_io::IoStatus;

std::string Code(int t) {
    return std::string(Vb_io::Tables[t].Code, 4);
}

// ---- The two access sequences, written once as every caller writes them ------------------------

struct Browse {
    int table;
    int16_t keyNo = 0;
    std::function<void()> setStart{};  // sets the key fields to the first value wanted
    std::function<void()> setBound{};  // optional: the bound handed to vb_io_startRange
    int16_t flag = 0;
    int16_t mode = 1;
    int16_t lock = 0;
    std::function<bool()> keyMatches{};  // the caller's own test of each record's key
    std::function<bool()> onRecord{};    // reads the fields wanted; false stores 9 to stop
};

// Set key, bound, start, step while the status is 0 and the key matches, end on every way out.
// Answers the status of the last step (saved across the end).
int16_t RangeBrowse(const Browse& b) {
    Vb_io::ClearRecord(b.table);
    b.setStart();
    if (b.setBound) {
        b.setBound();
        Vb_io::vb_io_startRange(b.table, b.keyNo);
        b.setStart();
    }
    Vb_io::vb_io_start(b.table, b.keyNo, b.flag, b.mode);
    const bool forward = b.mode == 1 || b.mode == 1025 || b.mode == 2049;
    if (IoStatus == 0) {
        for (;;) {
            if (forward) {
                Vb_io::vb_io_next(b.table, b.lock);
            } else {
                Vb_io::vb_io_prev(b.table, 0);
            }
            if (IoStatus != 0 || !b.keyMatches()) break;
            if (!b.onRecord()) IoStatus = Vb_io::EndOfScan;
            if (IoStatus != 0) break;
        }
    }
    const int16_t last = IoStatus;
    Vb_io::vb_io_endstart(b.table);
    return last;
}

// Read with a lock, change, rewrite; any way out after the locking read unlocks. Answers the
// status of the read (non-zero: nothing was changed) or of the rewrite.
int16_t LockedUpdate(int table, int16_t keyNo, int16_t lock, const std::function<void()>& setKey,
                     const std::function<bool()>& change) {
    Vb_io::ClearRecord(table);
    setKey();
    Vb_io::vb_io_read(table, keyNo, lock);
    if (IoStatus != 0) return IoStatus;
    if (!change()) {
        Vb_io::vb_io_unlock(table);
        return IoStatus;
    }
    Vb_io::vb_io_rewrite(table);
    return IoStatus;
}

// ---- Helpers -----------------------------------------------------------------------------------

void AddFile(RecordFixture& fx, const std::string& no, const std::string& part,
             const std::string& disposition) {
    fx.Add(Tbl::FILE,
           {{Fld::FILE_FileNo, no}, {Fld::FILE_PartNo, part}, {Fld::FILE_Disposition, disposition}});
}

void SetFileKey(const std::string& no, const std::string& part) {
    Vb_io::SetField(Fld::FILE_FileNo, no);
    Vb_io::SetField(Fld::FILE_PartNo, part);
}

// The disposition of a file part as stored, or "missing".
std::string Disposition(RecordFixture& fx, const std::string& no, const std::string& part) {
    if (!fx.Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, no}, {Fld::FILE_PartNo, part}})) return "missing";
    return Vb_io::GetText(Fld::FILE_Disposition);
}

// ---- Blocks, codes and connections -------------------------------------------------------------

TEST(TableCodes, EveryNumberedBlockGetsItsCodeAndThePickListsTheirSubTypes) {
    std::memcpy(Vb_io::Tables[0].Code, "XXXX", 4);
    Vb_io::Tables[0].SubType = 7;
    Vb_io::Tables[40].SubType = 3;
    Vb_io::InitTableCodes();
    struct Case {
        int t;
        const char* code;
        int16_t subType;
    } cases[] = {{1, "FACT", 0},  {3, "AUD ", 0},  {13, "FILE", 0}, {18, "PL  ", 0}, {27, "PL  ", 2},
                 {28, "PL  ", 1}, {40, "BUPO", 0}, {79, "RULE", 0}, {0, "XXXX", 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(Code(c.t), c.code) << c.t;
        EXPECT_EQ(Vb_io::Tables[c.t].SubType, c.subType) << c.t;
    }
    for (int t = 80; t <= 82; ++t)
        EXPECT_EQ(Code(t), std::string(4, '\0')) << t;
}

TEST(TableCodes, SetConnectionReachesBlocks1To82Only) {
    Vb_io::Tables[0].ConnectionNo = 5;
    Vb_io::SetConnection(9);
    int16_t c = 0;
    Vb_io::GetConnection(c);
    EXPECT_EQ(c, 9);
    EXPECT_EQ(Vb_io::Tables[0].ConnectionNo, 5);
    for (int t = 1; t <= 82; ++t)
        EXPECT_EQ(Vb_io::Tables[t].ConnectionNo, 9) << t;
}

TEST(TableCalls, NumbersOutsideTheBlocksRaiseAndCallNothing) {
    RecordFixture fx;
    const std::vector<std::pair<const char*, std::function<void(int)>>> calls = {
        {"open", [](int t) { Vb_io::vb_io_open(t, ""); }},
        {"close", [](int t) { Vb_io::vb_io_close(t); }},
        {"read", [](int t) { Vb_io::vb_io_read(t, 0, 0); }},
        {"find", [](int t) { Vb_io::vb_io_find(t, 0); }},
        {"startRange", [](int t) { Vb_io::vb_io_startRange(t, 0); }},
        {"start", [](int t) { Vb_io::vb_io_start(t, 0, 0, 1); }},
        {"next", [](int t) { Vb_io::vb_io_next(t, 0); }},
        {"prev", [](int t) { Vb_io::vb_io_prev(t, 0); }},
        {"endstart", [](int t) { Vb_io::vb_io_endstart(t); }},
        {"is_first", [](int t) { Vb_io::vb_io_is_first(t); }},
        {"is_last", [](int t) { Vb_io::vb_io_is_last(t); }},
        {"add", [](int t) { Vb_io::vb_io_add(t); }},
        {"write", [](int t) { Vb_io::vb_io_write(t); }},
        {"rewrite", [](int t) { Vb_io::vb_io_rewrite(t); }},
        {"delete", [](int t) { Vb_io::vb_io_delete(t); }},
        {"unlock", [](int t) { Vb_io::vb_io_unlock(t); }},
        {"get_bookmark",
         [](int t) {
             int32_t b = 0;
             Vb_io::vb_io_get_bookmark(t, b);
         }},
        {"rewrec", [](int t) { Vb_io::vb_io_rewrec(t, 1); }},
        {"readrec", [](int t) { Vb_io::vb_io_readrec(t, 1, 0); }},
    };
    for (const auto& [name, call] : calls) {
        for (int t : {83, -1}) {
            IoStatus = 1234;
            EXPECT_EQ(RaisedError([&] { call(t); }), vb::kSubscriptOutOfRange) << name << " " << t;
            EXPECT_EQ(IoStatus, 1234) << name << " " << t;
        }
    }
    // Block 0 is a block like the others; it has no code, so the store refuses it.
    IoStatus = 0;
    EXPECT_EQ(RaisedError([] { Vb_io::vb_io_open(0, ""); }), 0);
    EXPECT_NE(IoStatus, 0);
}

TEST(TableCalls, ARefusedOpenLeaves85AndOtherAnswersStand) {
    {
        RecordFixture fx;
        Vb_io::Tables[0].ConnectionNo = modMain::DbHandle;
        Vb_io::vb_io_open(0, "");  // no code: the store refuses the open
        EXPECT_EQ(IoStatus, Vb_io::OpenFailed);
        Vb_io::vb_io_open(Tbl::FILE, "");
        EXPECT_EQ(IoStatus, 0);
    }
    RecordFixture::Options perUser;
    perUser.storageKind = 2;
    RecordFixture fx(perUser);
    Vb_io::vb_io_open(Tbl::PL, "no such/user");
    EXPECT_EQ(IoStatus, recordio::kBadName);
}

TEST(Connect, SuccessSendsEveryTableToTheNewConnection) {
    RecordFixture fx;
    Vb_io::Tables[0].ConnectionNo = 77;
    std::vector<std::pair<int, std::string>> trace;
    auto previous =
        Vb_io::SetTraceSink([&](int channel, const std::string& text) { trace.emplace_back(channel, text); });
    int16_t second = -1;
    Vb_io::vb_io_connect(1, second);
    Vb_io::SetTraceSink(previous);
    EXPECT_EQ(IoStatus, 0);
    EXPECT_EQ(trace, (std::vector<std::pair<int, std::string>>{{8, "after io_connect"}}));
    EXPECT_NE(second, modMain::DbHandle);
    for (int t = 1; t <= 82; ++t)
        ASSERT_EQ(Vb_io::Tables[t].ConnectionNo, second) << t;
    EXPECT_EQ(Vb_io::Tables[0].ConnectionNo, 77);
    Vb_io::vb_io_disconnect(1, second);
    Vb_io::SetConnection(modMain::DbHandle);
}

TEST(Connect, FailureAnswers5001AndLeavesTheBlocksAlone) {
    RecordFixture fx;
    const int16_t before = Vb_io::Tables[13].ConnectionNo;
    recordio::InstallationSettings s = recordio::Settings();
    s.databaseFile = fx.Folder();  // a folder is no database
    recordio::SetSettings(s);
    int16_t second = -1;
    Vb_io::vb_io_connect(1, second);
    EXPECT_EQ(IoStatus, Vb_io::ConnectFailed);
    for (int t = 1; t <= 82; ++t)
        ASSERT_EQ(Vb_io::Tables[t].ConnectionNo, before) << t;
}

TEST(Directory, GetHandsBackWhatSetSelected) {
    RecordFixture fx;
    std::string dir, prefix;
    Vb_io::vb_io_getDirectory(modMain::DbHandle, dir, prefix);
    EXPECT_EQ(IoStatus, 0);
    EXPECT_EQ(dir, "db1");
    EXPECT_EQ(prefix, "tst");

    Vb_io::vb_io_setDirectory(modMain::DbHandle, "data", "std");
    Vb_io::vb_io_getDirectory(modMain::DbHandle, dir, prefix);
    EXPECT_EQ(dir, "data");
    EXPECT_EQ(prefix, "std");

    Vb_io::vb_io_setDirectory(modMain::DbHandle, "", "tst");
    Vb_io::vb_io_getDirectory(modMain::DbHandle, dir, prefix);
    EXPECT_EQ(dir, "");
    EXPECT_EQ(prefix, "tst");
}

TEST(Directory, AnOpenTableKeepsTheDataSetItWasOpenedIn) {
    RecordFixture fx;
    AddFile(fx, "MINE", "0001", "001");
    fx.InStandardSet([&] { AddFile(fx, "STD", "0001", "002"); });

    fx.Open(Tbl::FILE);
    Vb_io::vb_io_setDirectory(modMain::DbHandle, "data", "std");
    EXPECT_EQ(Disposition(fx, "MINE", "0001"), "001");
    EXPECT_EQ(Disposition(fx, "STD", "0001"), "missing");
    Vb_io::vb_io_close(Tbl::FILE);
    Vb_io::vb_io_open(Tbl::FILE, "");
    EXPECT_EQ(Disposition(fx, "STD", "0001"), "002");
    Vb_io::vb_io_close(Tbl::FILE);
    Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
}

TEST(StatusWord, CallsThatAnswerTheirOwnResultLeaveItAlone) {
    RecordFixture fx;
    AddFile(fx, "F1", "0001", "001");
    Vb_io::ClearRecord(Tbl::FILE);
    Vb_io::vb_io_start(Tbl::FILE, 0, 0, 1);
    Vb_io::vb_io_next(Tbl::FILE, 0);
    IoStatus = 1234;
    EXPECT_TRUE(Vb_io::vb_io_is_first(Tbl::FILE));
    EXPECT_TRUE(Vb_io::vb_io_is_last(Tbl::FILE));
    EXPECT_EQ(Vb_io::vb_io_db_type(), 4);
    Vb_io::vb_io_startClock();
    Vb_io::vb_io_stopClock();
    Vb_io::vb_io_setTrace(false);
    EXPECT_NE(Vb_io::vb_index_begin(0, modMain::DbHandle), 0);  // refused: no buffer
    EXPECT_EQ(IoStatus, 1234);
    Vb_io::vb_io_endstart(Tbl::FILE);
}

TEST(ReadScope, ReadsSeeOneStateOfTheRecordsUntilTheScopeEndsWhicheverWayItEnds) {
    RecordFixture fx;
    AddFile(fx, "F1", "0001", "001");
    OtherUser other("FILE");
    {
        Vb_io::ReadScope snapshot;
        EXPECT_EQ(Disposition(fx, "F1", "0001"), "001");
        other.SetDisposition("F1", "0001", "003");
        EXPECT_EQ(Disposition(fx, "F1", "0001"), "001") << "the scope's snapshot";
    }
    EXPECT_EQ(Disposition(fx, "F1", "0001"), "003");
    try {
        Vb_io::ReadScope snapshot;
        EXPECT_EQ(Disposition(fx, "F1", "0001"), "003");
        other.SetDisposition("F1", "0001", "005");
        vb::Raise(vb::kSubscriptOutOfRange);
    } catch (const vb::RuntimeError&) {
    }
    EXPECT_EQ(Disposition(fx, "F1", "0001"), "005") << "a run-time error ends the scope too";
}

TEST(ReadScope, OutsideAScopeTheReadsSeeTheRecordsAsTheyAreAndTheScopesComeBackAfter) {
    RecordFixture fx;
    AddFile(fx, "F1", "0001", "001");
    OtherUser other("FILE");
    {
        Vb_io::ReadScope outer;
        Vb_io::ReadScope inner;
        EXPECT_EQ(Disposition(fx, "F1", "0001"), "001");
        other.SetDisposition("F1", "0001", "002");
        {
            Vb_io::OutsideReadScope ask;
            EXPECT_EQ(Disposition(fx, "F1", "0001"), "002") << "no snapshot while the user is asked";
            EXPECT_NE(Vb_io::vb_io_endRead(modMain::DbHandle), 0) << "every scope ended";
        }
        EXPECT_EQ(Disposition(fx, "F1", "0001"), "002");
        other.SetDisposition("F1", "0001", "003");
        EXPECT_EQ(Disposition(fx, "F1", "0001"), "002") << "a fresh snapshot after the pause";
    }
    EXPECT_EQ(Disposition(fx, "F1", "0001"), "003");
    EXPECT_NE(Vb_io::vb_io_endRead(modMain::DbHandle), 0) << "both scopes ended once, no more";
    {
        Vb_io::OutsideReadScope ask;  // with no scope open: nothing to end or begin
    }
    EXPECT_NE(Vb_io::vb_io_endRead(modMain::DbHandle), 0);
}

// ---- Range browse ------------------------------------------------------------------------------

class Browsing : public ::testing::Test {
  protected:
    void SetUp() override {
        for (auto [type, code] : {std::pair{"E", "E1"}, {"F", "A1"}, {"F", "B2"}, {"F", "C3"}, {"G", "X9"}}) {
            fx.Add(Tbl::CODE,
                   {{Fld::CODE_CodeType, type}, {Fld::CODE_Code, code}, {Fld::CODE_Description, code}});
        }
        for (auto part : {"0001", "0002", "0003"})
            AddFile(fx, "F1", part, "001");
        AddFile(fx, "F2", "0001", "001");
    }

    // The codes of one type, bounded by the type and ten "Z" as the code-list fillers do.
    Browse CodesOfType(const std::string& type, std::vector<std::string>& got) {
        Browse b{Tbl::CODE};
        b.setStart = [=] {
            Vb_io::SetField(Fld::CODE_CodeType, type);
            Vb_io::SetField(Fld::CODE_Code, "");
        };
        b.setBound = [=] {
            Vb_io::SetField(Fld::CODE_CodeType, type);
            Vb_io::SetField(Fld::CODE_Code, "ZZZZZZZZZZ");
        };
        b.mode = 1025;
        b.keyMatches = [=] { return Vb_io::GetText(Fld::CODE_CodeType) == type; };
        b.onRecord = [&got] {
            got.push_back(Vb_io::GetText(Fld::CODE_Code));
            return true;
        };
        return b;
    }

    RecordFixture fx;
};

TEST_F(Browsing, ForwardScanOfABoundedRangeStopsAtTheKey) {
    fx.Open(Tbl::CODE);
    std::vector<std::string> got;
    const int16_t last = RangeBrowse(CodesOfType("F", got));
    EXPECT_EQ(got, (std::vector<std::string>{"A1", "B2", "C3"}));
    EXPECT_EQ(last, Vb_io::NotFound);  // the step past the bound, not the next type's record
    EXPECT_EQ(IoStatus, 0);            // then the end of the browse answered
}

TEST_F(Browsing, BackwardScanFindsTheHighestPartFirst) {
    fx.Open(Tbl::FILE);
    std::vector<std::string> parts;
    Browse b{Tbl::FILE};
    b.setStart = [] { SetFileKey("F1", "9999"); };
    b.mode = 2;
    b.keyMatches = [] { return Vb_io::GetText(Fld::FILE_FileNo) == "F1"; };
    b.onRecord = [&] {
        parts.push_back(Vb_io::GetText(Fld::FILE_PartNo));
        return true;
    };
    RangeBrowse(b);
    EXPECT_EQ(parts, (std::vector<std::string>{"0003", "0002", "0001"}));
}

TEST_F(Browsing, ACallerStoppingWith9StillEndsTheBrowse) {
    fx.Open(Tbl::CODE);
    std::vector<std::string> got;
    Browse b = CodesOfType("F", got);
    b.onRecord = [&got] {
        got.push_back(Vb_io::GetText(Fld::CODE_Code));
        return got.size() < 2;
    };
    EXPECT_EQ(RangeBrowse(b), Vb_io::EndOfScan);
    EXPECT_EQ(got, (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(IoStatus, 0);  // vb_io_endstart overwrote the 9

    // The browse really ended: a new one starts from scratch.
    got.clear();
    RangeBrowse(CodesOfType("F", got));
    EXPECT_EQ(got, (std::vector<std::string>{"A1", "B2", "C3"}));
}

TEST_F(Browsing, DeletingScanDropsSomeRecordsAndReleasesTheRest) {
    fx.Open(Tbl::FILE);
    Browse b{Tbl::FILE};
    b.setStart = [] { SetFileKey("F1", ""); };
    b.mode = 1025;
    b.lock = 1;
    b.keyMatches = [] { return Vb_io::GetText(Fld::FILE_FileNo) == "F1"; };
    b.onRecord = [] {
        if (Vb_io::GetText(Fld::FILE_PartNo) == "0002") {
            Vb_io::vb_io_unlock(Tbl::FILE);
        } else {
            Vb_io::vb_io_delete(Tbl::FILE);
            Vb_io::vb_io_unlock(Tbl::FILE);
        }
        return true;
    };
    RangeBrowse(b);
    EXPECT_EQ(Disposition(fx, "F1", "0001"), "missing");
    EXPECT_EQ(Disposition(fx, "F1", "0002"), "001");
    EXPECT_EQ(Disposition(fx, "F1", "0003"), "missing");
    EXPECT_EQ(Disposition(fx, "F2", "0001"), "001");
    OtherUser other("FILE");
    EXPECT_EQ(other.LockFile("F1", "0002"), 0);  // the kept record was released
}

// ---- Locked update -----------------------------------------------------------------------------

class Updating : public ::testing::Test {
  protected:
    void SetUp() override {
        AddFile(fx, "F1", "0001", "001");
        AddFile(fx, "F2", "0001", "001");
        fx.Open(Tbl::FILE);
    }
    RecordFixture fx;
};

TEST_F(Updating, ReadWithLockChangeRewriteUnlocks) {
    auto status = LockedUpdate(
        Tbl::FILE, 0, 2, [] { SetFileKey("F1", "0001"); },
        [] {
            Vb_io::SetField(Fld::FILE_Disposition, "003");
            return true;
        });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Disposition(fx, "F1", "0001"), "003");
    OtherUser other("FILE");
    EXPECT_EQ(other.LockFile("F1", "0001"), 0);
}

TEST_F(Updating, ARecordLockedByAnotherUserAnswers84AndStaysUnchanged) {
    OtherUser other("FILE");
    ASSERT_EQ(other.LockFile("F1", "0001"), 0);
    bool changed = false;
    auto status = LockedUpdate(
        Tbl::FILE, 0, 2, [] { SetFileKey("F1", "0001"); },
        [&] {
            changed = true;
            return true;
        });
    EXPECT_EQ(status, Vb_io::RecordInUse);
    EXPECT_FALSE(changed);
    other.UnlockAll();
    EXPECT_EQ(Disposition(fx, "F1", "0001"), "001");
}

TEST_F(Updating, AnAbandonedUpdateUnlocks) {
    auto status = LockedUpdate(
        Tbl::FILE, 0, 1, [] { SetFileKey("F1", "0001"); }, [] { return false; });
    EXPECT_EQ(status, 0);
    OtherUser other("FILE");
    EXPECT_EQ(other.LockFile("F1", "0001"), 0);
}

TEST_F(Updating, AFailedRewriteKeepsItsStatusAndStillUnlocks) {
    // Re-keying F1 onto F2's unique key fails; the lock must go all the same.
    auto status = LockedUpdate(
        Tbl::FILE, 0, 1, [] { SetFileKey("F1", "0001"); },
        [] {
            Vb_io::SetField(Fld::FILE_FileNo, "F2");
            return true;
        });
    EXPECT_EQ(status, Vb_io::DuplicateKey);
    EXPECT_EQ(IoStatus, Vb_io::DuplicateKey);
    OtherUser other("FILE");
    EXPECT_EQ(other.LockFile("F1", "0001"), 0);
    EXPECT_EQ(Disposition(fx, "F2", "0001"), "001");
}

TEST_F(Updating, UpdateByBookmark) {
    Vb_io::ClearRecord(Tbl::FILE);
    SetFileKey("F2", "0001");
    Vb_io::vb_io_read(Tbl::FILE, 0, 1);
    ASSERT_EQ(IoStatus, 0);
    int32_t bookmark = 0;
    Vb_io::vb_io_get_bookmark(Tbl::FILE, bookmark);
    ASSERT_EQ(IoStatus, 0);
    Vb_io::SetField(Fld::FILE_Disposition, "005");
    Vb_io::vb_io_rewrec(Tbl::FILE, bookmark);
    EXPECT_EQ(IoStatus, 0);
    Vb_io::vb_io_unlock(Tbl::FILE);

    Vb_io::ClearRecord(Tbl::FILE);
    Vb_io::vb_io_readrec(Tbl::FILE, bookmark, 0);
    ASSERT_EQ(IoStatus, 0);
    EXPECT_EQ(Vb_io::GetText(Fld::FILE_FileNo), "F2");
    EXPECT_EQ(Vb_io::GetText(Fld::FILE_Disposition), "005");
}

TEST_F(Updating, SaveAndRestoreAroundAReadOfTheSameTable) {
    Vb_io::ClearRecord(Tbl::FILE);
    SetFileKey("F1", "0001");
    Vb_io::vb_io_read(Tbl::FILE, 0, 0);
    ASSERT_EQ(IoStatus, 0);
    const std::string before(Vb_io::Tables[Tbl::FILE].Buffer, 1536);
    Vb_io::SaveRecord(Tbl::FILE);
    SetFileKey("F2", "0001");
    Vb_io::vb_io_read(Tbl::FILE, 0, 0);
    ASSERT_EQ(Vb_io::GetText(Fld::FILE_FileNo), "F2");
    Vb_io::RestoreRecord(Tbl::FILE);
    EXPECT_EQ(std::string(Vb_io::Tables[Tbl::FILE].Buffer, 1536), before);
}

TEST(Fixture, RefusesAFieldOfAnotherTable) {
    RecordFixture fx;
    try {
        fx.Set(Tbl::FILE, {{Fld::DOCS_RegNo, "R1"}});
        ADD_FAILURE() << "accepted";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.Number(), vb::kSubscriptOutOfRange);
        EXPECT_EQ(e.Description(), "DOCS.RegNo is not a field of table FILE (13)");
    }
}

// The read-failure fixture fails the reads of the one table it names, also after another
// connection's reads had the pages in its cache, and every table reads again after Restore.
TEST(Fixture, FailingReadsFailOneTableOnly) {
    RecordFixture fx;
    for (const char* reg : {"R1", "R2", "R3"}) {
        fx.Add(Tbl::DOMV, {{Fld::DOMV_DocInternalNo, "1"}, {Fld::DOMV_RegNo, reg}, {Fld::DOMV_Time, reg}});
        fx.Add(Tbl::BXMV, {{Fld::BXMV_BoxNo, reg}});
    }
    Vb_io::ClearRecord(Tbl::DOMV);
    Vb_io::vb_io_start(Tbl::DOMV, 0, 0, 1);
    ASSERT_EQ(IoStatus, 0);
    Vb_io::vb_io_next(Tbl::DOMV, 0);
    ASSERT_EQ(IoStatus, 0) << "cached before the failure";
    Vb_io::vb_io_endstart(Tbl::DOMV);

    fixtures::FailingReads reads(fx.DatabaseFile());
    reads.Fail("tst_domv");
    Vb_io::ClearRecord(Tbl::DOMV);
    Vb_io::vb_io_start(Tbl::DOMV, 0, 0, 1);
    if (IoStatus == 0) Vb_io::vb_io_next(Tbl::DOMV, 0);
    const int16_t failed = IoStatus;
    Vb_io::vb_io_endstart(Tbl::DOMV);
    EXPECT_NE(failed, 0);
    EXPECT_NE(failed, 4) << "a failed read is not the table's end";
    EXPECT_GT(reads.Failures(), 0);
    EXPECT_TRUE(fx.Read(Tbl::BXMV, 0, {{Fld::BXMV_BoxNo, "R2"}})) << "another table still reads";

    reads.Restore();
    EXPECT_TRUE(fx.Read(Tbl::DOMV, 0, {{Fld::DOMV_DocInternalNo, "1"}, {Fld::DOMV_Time, "R2"}}))
        << "reads again after Restore";
}

}  // namespace
