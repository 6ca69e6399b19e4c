// The picking list in table PL (both storage kinds) and the main list's line builders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/RecordFixture.h"
#include "records/Vb_io.h"
#include "recordio/store_faults.h"
#include "session/SharedState.h"
#include "session/modMain.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"
#include "workbench/ListLines.h"
#include "workbench/PickList.h"

namespace {

using fixtures::RecordFixture;

// Every PL entry in key-1 order as "user|type|number|part|extra", blanks trimmed.
std::vector<std::string> Entries() {
    std::vector<std::string> out;
    Vb_io::ClearRecord(Tbl::PL);
    Vb_io::vb_io_start(Tbl::PL, 1, 0, 1);
    for (;;) {
        Vb_io::vb_io_next(Tbl::PL, 0);
        if (Vb_io::IoStatus != 0) break;
        out.push_back(Vb_io::GetText(Fld::PL_UserId) + "|" + Vb_io::GetText(Fld::PL_EntryType) + "|" +
                      Vb_io::GetText(Fld::PL_Number) + "|" + Vb_io::GetText(Fld::PL_Part) + "|" +
                      Vb_io::GetText(Fld::PL_Extra));
    }
    Vb_io::vb_io_endstart(Tbl::PL);
    return out;
}

void AddOtherUsersEntry(RecordFixture& fx, const std::string& type, const std::string& number,
                        const std::string& part) {
    fx.Add(Tbl::PL, {{Fld::PL_UserId, "OTHER"},
                     {Fld::PL_EntryType, type},
                     {Fld::PL_Number, number},
                     {Fld::PL_Part, part},
                     {Fld::PL_Extra, "XX"}});
}

// The writers of the storage kind in force, as every caller chooses them.
int16_t AddBox(const std::string& b) {
    return Uplist::Shared() ? Uplist::AddBoxToPickList(b) : Uplstis::AddBoxToPickList(b);
}
int16_t AddDoc(const std::string& d) {
    return Uplist::Shared() ? Uplist::AddDocToPickList(d) : Uplstis::AddDocToPickList(d);
}
int16_t AddFile(const std::string& f, const std::string& p, const std::string& x) {
    return Uplist::Shared() ? Uplist::AddFileToPickList(f, p, x) : Uplstis::AddFileToPickList(f, p, x);
}

class PickListWriters : public ::testing::TestWithParam<int> {
  protected:
    RecordFixture fx{RecordFixture::Options{.storageKind = GetParam()}};
    // The user column as the entries show it.
    std::string me() const { return GetParam() == 4 ? "TESTER" : ""; }
    void SetUp() override { fx.Open(Tbl::PL); }
};

TEST_P(PickListWriters, EachKindReplacesOrKeepsOneEntryPerKey) {
    ASSERT_EQ(Uplist::Shared(), GetParam() == 4);
    EXPECT_EQ(AddBox("B1"), 0);
    EXPECT_EQ(AddBox("B1"), 0);  // already listed: still one entry, and not a failure
    EXPECT_EQ(AddDoc("D1"), 0);
    EXPECT_EQ(AddDoc("D1"), 0);
    EXPECT_EQ(AddFile("F1", "0001", "LOC1"), 0);
    EXPECT_EQ(AddFile("F1", "0001", "LOC2"), 0);  // replaced: the new location is kept
    EXPECT_EQ(AddFile("F1", "0002", "LOC3"), 0);  // another part of the same file: a second entry
    EXPECT_EQ(AddFile("F10", "0001", "LOC4"), 0);
    EXPECT_EQ(Vb_io::IoStatus, 0);
    const std::string u = me();
    EXPECT_EQ(Entries(), (std::vector<std::string>{u + "|B|B1||", u + "|D|D1||", u + "|F|F1|0001|LOC2",
                                                   u + "|F|F1|0002|LOC3", u + "|F|F10|0001|LOC4"}));
}

TEST_P(PickListWriters, ClearDeletesOneTypeOnly) {
    AddBox("B1");
    AddBox("B2");
    AddDoc("D1");
    AddFile("F1", "0001", "L");
    EXPECT_EQ(Archive::ClearPickList("B"), 0);
    EXPECT_EQ(Archive::ClearPickList("B"), 0);  // nothing left of the type: no error
    const std::string u = me();
    EXPECT_EQ(Entries(), (std::vector<std::string>{u + "|D|D1||", u + "|F|F1|0001|L"}));
}

TEST_P(PickListWriters, AFailedWriteIsReported) {
    // The entry to replace is locked by another connection of the same user: the old entry
    // stays and the writer says so instead of answering success.
    AddFile("F1", "0001", "OLD");
    int16_t second = -1;
    Vb_io::vb_io_connect(1, second);
    ASSERT_EQ(Vb_io::IoStatus, 0);
    int16_t mine = modMain::DbHandle;
    Vb_io::SetConnection(second);
    Vb_io::vb_io_setDirectory(second, modMain::DatabaseDir, modMain::DbPrefix);
    Vb_io::vb_io_open(Tbl::PL, modMain::UserId);
    Vb_io::ClearRecord(Tbl::PL);
    if (Uplist::Shared()) Vb_io::SetField(Fld::PL_UserId, modMain::UserId);
    Vb_io::SetField(Fld::PL_EntryType, "F");
    Vb_io::SetField(Fld::PL_Number, "F1");
    Vb_io::SetField(Fld::PL_Part, "0001");
    Vb_io::vb_io_read(Tbl::PL, 1, 1);
    ASSERT_EQ(Vb_io::IoStatus, 0);
    Vb_io::SetConnection(mine);

    const int16_t status = AddFile("F1", "0001", "NEW");
    EXPECT_NE(status, 0);
    EXPECT_EQ(Vb_io::IoStatus, status);
    EXPECT_EQ(Entries(), (std::vector<std::string>{me() + "|F|F1|0001|OLD"}));

    Vb_io::SetConnection(second);
    Vb_io::vb_io_unlock(Tbl::PL);
    Vb_io::vb_io_close(Tbl::PL);
    Vb_io::vb_io_disconnect(1, second);
    Vb_io::SetConnection(mine);
}

// A writer whose first write the store fails (the old entry's delete where the writer replaces one)
// answers the store's failure, never success or "duplicate", and the listed entry stays as it was.
TEST_P(PickListWriters, AFailedDeleteOfTheEntryReplacedIsTheWritersAnswer) {
    AddBox("B1");
    AddDoc("D1");
    AddFile("F1", "0001", "OLD");
    const std::vector<std::string> listed = Entries();
    struct Case {
        const char* name;
        int16_t (*write)();
    };
    const Case cases[] = {{"box", [] { return AddBox("B1"); }},
                          {"document", [] { return AddDoc("D1"); }},
                          {"file", [] { return AddFile("F1", "0001", "NEW"); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int16_t status = 0;
        {
            storefaults::Armed first({.kind = storefaults::Kind::kWrite, .mode = storefaults::Mode::kOnce, .nth = 1});
            status = c.write();
            EXPECT_EQ(storefaults::Failed(), 1u);
        }
        EXPECT_EQ(status, recordio::kEngineError);
        EXPECT_EQ(Vb_io::IoStatus, status);
        EXPECT_EQ(Entries(), listed);
    }
}

INSTANTIATE_TEST_SUITE_P(StorageKinds, PickListWriters, ::testing::Values(4, 0),
                         [](const auto& info) { return info.param == 4 ? "Shared" : "PerUser"; });

TEST(PickListSharedTable, OtherUsersEntriesAreNeverTouched) {
    RecordFixture fx;  // shared table
    AddOtherUsersEntry(fx, "F", "F1", "0001");
    AddOtherUsersEntry(fx, "B", "B1", "");
    AddOtherUsersEntry(fx, "D", "D1", "");
    // Our user has nothing yet: the scans start among our entries and must not step into the
    // next user's.
    EXPECT_EQ(Uplist::AddFileToPickList("F1", "0001", "MINE"), 0);
    EXPECT_EQ(Uplist::AddBoxToPickList("B1"), 0);
    EXPECT_EQ(Uplist::AddDocToPickList("D1"), 0);
    const std::vector<std::string> both = {"OTHER|B|B1||XX", "OTHER|D|D1||XX", "OTHER|F|F1|0001|XX",
                                           "TESTER|B|B1||",  "TESTER|D|D1||",  "TESTER|F|F1|0001|MINE"};
    EXPECT_EQ(Entries(), both);
    for (const char* type : {"F", "B", "D"})
        EXPECT_EQ(Archive::ClearPickList(type), 0);
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"OTHER|B|B1||XX", "OTHER|D|D1||XX", "OTHER|F|F1|0001|XX"}));
}

// ---- Line builders ---------------------------------------------------------------------------

class ListForm : public ui::Form {
  public:
    ListForm() : Form("ListForm") {}
    ui::ListBox List{this, "List", ui::vbMultiSelectExtended};
};

class ListLines : public ::testing::Test {
  protected:
    ui::test::TestUi ui;
    RecordFixture fx;
    ui::ListBox& list = ui::The<ListForm>().List;
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (int i = 0; i < list.ListCount(); ++i)
            out.push_back(list.List(i));
        return out;
    }
    void TearDown() override { modMain::OperationCode = 0; }
};

TEST_F(ListLines, BuildersAppendExactlyWhatTheyAreGiven) {
    Archive::AddFileLine(list, "F1", "0001", "003", "L1", "B1");
    Archive::AddBoxLine(list, "B1", "ARCHIVED", "");
    Archive::AddDocLine(list, "D1", "", "Smith");
    Archive::AddAttachedDocLine(list, "D2", "F1", "0001", "B1");
    Archive::AddContentLine(list, "B1", "");
    Archive::AddContentLine(list, "B2", "  " + std::string(98, 'a') + "bbbb  ");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"F1\t0001\t003\tL1\tB1", "B1\tARCHIVED\t", "D1\t\tSmith",
                                                 "D2\tF1\t0001\tB1", "B1\t...",
                                                 "B2\t" + std::string(98, 'a') + "..."}));
}

TEST_F(ListLines, AddOrReplaceMatchesTheKeyAtTheStartOfALine) {
    struct Case {
        std::vector<std::string> before;
        std::string fileNo;
        std::vector<std::string> after;
        int current;
    };
    const std::string f1 = "F1" + std::string(18, ' ');
    const std::string f10 = "F10" + std::string(17, ' ');
    const Case cases[] = {
        {{}, f1, {f1 + "\t0001\t003\tL   \tB"}, 0},
        {{f10 + "\t0001\told", f1 + "\t0001\told", f1 + "\t0001\tdup"},
         f1,
         {f10 + "\t0001\told", f1 + "\t0001\t003\tL   \tB", f1 + "\t0001\tdup"},
         1},
        {{f1 + "\t0002\told"}, f1, {f1 + "\t0002\told", f1 + "\t0001\t003\tL   \tB"}, 1},
    };
    for (const Case& c : cases) {
        list.Clear();
        for (const auto& line : c.before)
            list.AddItem(line);
        Archive::AddOrReplaceFileLine(list, c.fileNo, "0001", "003", "L", "B");
        EXPECT_EQ(Lines(), c.after);
        EXPECT_EQ(list.ListIndex(), c.current);
    }
}

TEST_F(ListLines, RecordLinesReadTheirRecord) {
    fx.Add(Tbl::BOX,
           {{Fld::BOX_BoxNo, "B1"}, {Fld::BOX_Status, "ARCHIVED"}, {Fld::BOX_Description, "two\r\nlines"}});
    fx.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "D1"}, {Fld::DOCS_Author, "Smith"}});
    Archive::AddOrReplaceBoxLine(list, "B1");
    Archive::AddOrReplaceBoxLine(list, "B9");  // no such box
    modMain::OperationCode = Operations::Destroy;
    Archive::AddOrReplaceDocLine(list, "D1", "BOX");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"B1\tARCHIVED\ttwo  lines", "B9\t\t", "D1\t\tSmith"}));
    for (int16_t op : {Operations::Intermediate, Operations::Archive}) {
        modMain::OperationCode = op;
        Archive::AddOrReplaceDocLine(list, "D1", "BOX");
        EXPECT_EQ(list.List(2), "D1\tBOX\tSmith");
    }
}

}  // namespace
