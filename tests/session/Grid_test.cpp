// Row buffers of the paged lists, the page size, file keys, and the users' column layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/RaisedError.h"
#include "fixtures/RecordFixture.h"
#include "recordio/store_faults.h"
#include "session/Grid.h"
#include "session/StoreFailure.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"

namespace {

using Texts = std::vector<std::string>;

// The first column of rows 1..Count, joined: "a b c".
std::string Firsts(const Grid::RowBuffer& b) {
    std::string s;
    for (int r = 1; r <= b.Count; ++r)
        s += (s.empty() ? "" : " ") + b.Rows[static_cast<std::size_t>(r)][0];
    return s;
}

Grid::RowBuffer Filled(const Texts& firsts) {
    Grid::RowBuffer b;
    Grid::InitGrid(0, 2, b);
    for (const std::string& f : firsts)
        Grid::InsertGridRow(-1, {f, f + "1", f + "2"}, b);
    return b;
}

TEST(RowBuffer, AppendingGrowsTheTableTwentyRowsAtATime) {
    Grid::RowBuffer b;
    Grid::InitGrid(0, 3, b);
    EXPECT_EQ(b.Count, 0);
    EXPECT_EQ(b.Capacity, 0);
    EXPECT_EQ(b.LastCol, 3);
    EXPECT_EQ(b.Cols, 3);
    Grid::InsertGridRow(-1, {"r1", "a", "b", "c", "ignored"}, b);
    EXPECT_EQ(b.Count, 1);
    EXPECT_EQ(b.Capacity, 20);
    EXPECT_EQ(b.Rows[1], (Texts{"r1", "a", "b", "c"}));
    for (int i = 2; i <= 20; ++i)
        Grid::InsertGridRow(-1, {"r" + std::to_string(i), "", "", ""}, b);
    EXPECT_EQ(b.Capacity, 20);
    Grid::InsertGridRow(-1, {"r21", "", "", ""}, b);
    EXPECT_EQ(b.Capacity, 40);
    EXPECT_EQ(b.Count, 21);
    EXPECT_EQ(b.Rows[21][0], "r21");
    EXPECT_EQ(b.Rows[20][0], "r20");

    Grid::InitGrid(5, 1, b);  // a refill starts empty
    EXPECT_EQ(b.Count, 0);
    EXPECT_EQ(b.Capacity, 5);
    EXPECT_EQ(b.InitialRows, 5);
    Grid::InsertGridRow(-1, {"x", "y"}, b);
    EXPECT_EQ(Firsts(b), "x");
    EXPECT_EQ(b.Capacity, 5);
}

TEST(RowBuffer, InsertingMovesTheLaterRowsDown) {
    Grid::RowBuffer b = Filled({"a", "b", "c"});
    Grid::InsertGridRow(1, {"top", "t1", "t2"}, b);
    EXPECT_EQ(Firsts(b), "top a b c");
    EXPECT_EQ(b.Rows[4], (Texts{"c", "c1", "c2"}));
    Grid::InsertGridRow(3, {"mid", "", ""}, b);
    EXPECT_EQ(Firsts(b), "top a mid b c");
    Grid::InsertGridRow(6, {"end", "", ""}, b);  // Count + 1 appends
    EXPECT_EQ(Firsts(b), "top a mid b c end");

    // Places outside the rows, and rows short of columns, are the caller's mistake.
    for (int position : {0, -2, 8}) {
        EXPECT_EQ(fixtures::RaisedError([&] {
                      Grid::InsertGridRow(position, {"x", "", ""}, b);
                  }),
                  9)
            << position;
    }
    EXPECT_EQ(fixtures::RaisedError([&] { Grid::InsertGridRow(-1, {"x", ""}, b); }), 9);
    EXPECT_EQ(Firsts(b), "top a mid b c end");
}

TEST(RowBuffer, DeletingMovesTheLaterRowsUp) {
    Grid::RowBuffer b = Filled({"a", "b", "c", "d"});
    for (int position : {0, -1, 5}) {
        Grid::DeleteGridRow(position, b);
        EXPECT_EQ(Firsts(b), "a b c d") << position;
    }
    Grid::DeleteGridRow(2, b);
    EXPECT_EQ(Firsts(b), "a c d");
    EXPECT_EQ(b.Rows[3], (Texts{"d", "d1", "d2"}));
    EXPECT_EQ(b.Rows[4], (Texts{"d", "d1", "d2"}));  // the old last row keeps its texts
    Grid::DeleteGridRow(3, b);
    Grid::DeleteGridRow(1, b);
    EXPECT_EQ(Firsts(b), "c");
    Grid::DeleteGridRow(1, b);
    Grid::DeleteGridRow(1, b);
    EXPECT_EQ(b.Count, 0);
    Grid::InsertGridRow(-1, {"again", "", ""}, b);
    EXPECT_EQ(Firsts(b), "again");
}

TEST(RowBuffer, GetGridRowCopiesOnlyRowsInUse) {
    Grid::RowBuffer b = Filled({"a", "b"});
    Texts out = {"kept", "kept", "kept", "extra"};
    for (int row : {0, -1, 3}) {
        Grid::GetGridRow(row, out, b);
        EXPECT_EQ(out, (Texts{"kept", "kept", "kept", "extra"})) << row;
    }
    Grid::GetGridRow(2, out, b);
    EXPECT_EQ(out, (Texts{"b", "b1", "b2", "extra"}));
    Texts empty;
    Grid::GetGridRow(1, empty, b);
    EXPECT_EQ(empty, (Texts{"a", "a1", "a2"}));
}

TEST(RowBuffer, CountsStopAtSixteenBits) {
    Grid::RowBuffer b;
    Grid::InitGrid(0, 0, b);
    int error = 0;
    while (error == 0)
        error = fixtures::RaisedError([&] { Grid::InsertGridRow(-1, {"r"}, b); });
    EXPECT_EQ(error, 6);
    EXPECT_EQ(b.Count, 32760);  // the last step of 20 that fits in 32,767
    EXPECT_EQ(b.Capacity, 32760);
}

TEST(Grid, FileKeysAreTwentyPlusFourCharacters) {
    EXPECT_EQ(Grid::MakeFileKey("123", "1"), "123" + std::string(17, ' ') + "1   ");
    std::string key;
    Grid::MakeFileKey("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "000123", key);
    EXPECT_EQ(key, "ABCDEFGHIJKLMNOPQRST0001");
    EXPECT_EQ(Grid::MakeFileKey("", "").size(), 24u);
}

// A picker-like form: one report list of four columns.
class ListForm : public ui::Form {
  public:
    ListForm() : Form("ListForm") {}
    ui::ListView List{this, "List"};

  protected:
    void Design() override {
        SetClientSize(9000, 5000);
        List.Move(0, 0, 9000, 3000);
        List.SetFontSize(8);
        List.AddColumn("file", "File", 2000);
        List.AddColumn("part", "Part", 700);
        List.AddColumn("title", "Title", 4000.6);  // shares of a width are seldom whole twips
        List.AddColumn("key", "Key", 0);
    }
};

TEST(Grid, RowsPerPageCountsTheLinesThatFit) {
    ui::test::TestUi ui;
    ListForm f;
    struct Case {
        double height;
        double font;
        int rows;
    };
    const std::vector<Case> cases = {
        {3000, 8, 11},                    // floor(3000 / 200 - 3.268...)
        {2000, 8, 7},                     // floor(10 - 3.268...) = 6, below 10: one more
        {2653, 8, 10},                    // 9 + 1
        {2854, 8, 11},  {4653.7, 8, 20},  // the margin is 3.2682926829268, not 3.27
        {3000, 10, 10},                   // 3000 / 240 - 3.268... = 9.23: 9, one more
        {500, 8, 1},                      // at least one row
        {0, 8, 1},
    };
    for (const Case& c : cases) {
        f.List.SetHeight(c.height);
        f.List.SetFontSize(c.font);
        EXPECT_EQ(Grid::RowsPerPage(f, f.List), c.rows) << c.height << " twips, " << c.font << " pt";
    }
}

TEST(Grid, StretchLastColumnGivesItTheListsWidth) {
    ui::test::TestUi ui;
    ListForm f;
    Grid::StretchLastColumn(f.List);
    EXPECT_DOUBLE_EQ(f.List.ColumnWidth(4), 9000);
    EXPECT_DOUBLE_EQ(f.List.ColumnWidth(3), 4000.6);
    f.List.ClearColumns();
    Grid::StretchLastColumn(f.List);  // nothing to stretch, no error
}

// ---- Column layouts ----------------------------------------------------------------------------

// A sign-on session of its own, with the user id in the shared values.
class Session {
  public:
    Session() {
        EXPECT_EQ(sharedvalues::CreateSession("", folder_), 0);
        setenv(sharedvalues::kSessionVariable, folder_.c_str(), 1);
    }
    ~Session() {
        unsetenv(sharedvalues::kSessionVariable);
        sharedvalues::RemoveSession(folder_);
    }
    void SignOn(const std::string& user) {
        EXPECT_EQ(sharedvalues::ipc_write("USER_ID", user, static_cast<int16_t>(user.size())), 0);
    }

  private:
    std::string folder_;
};

// "position:width" of each column in index order.
std::string Layout(ui::ListView& list) {
    std::string s;
    for (int i = 1; i <= list.ColumnCount(); ++i)
        s += (i > 1 ? " " : "") + std::to_string(list.ColumnPosition(i)) + ":" +
             std::to_string(std::lround(list.ColumnWidth(i)));
    return s;
}

// A second workstation holding the lock on one user's layout record.
class OtherWorkstation {
  public:
    OtherWorkstation() {
        recordio::io_connect(1, connection_);
        recordio::io_setup(connection_);
        std::string dir = modMain::DatabaseDir, prefix = modMain::DbPrefix, path;
        recordio::io_setDirectory(connection_, dir, prefix);
        std::memset(&block_, 0, sizeof block_);
        std::memcpy(block_.Code, "UCFG", 4);
        block_.ConnectionNo = connection_;
        EXPECT_EQ(recordio::io_open(block_, path), 0);
    }
    ~OtherWorkstation() { recordio::io_disconnect(1, connection_); }
    int16_t Lock(const std::string& user, int listNo) {
        std::memset(block_.Buffer, ' ', sizeof block_.Buffer);
        std::memcpy(block_.Buffer, user.data(), user.size());
        const std::string list = (listNo < 10 ? "00" : "0") + std::to_string(listNo);
        std::memcpy(block_.Buffer + 30, list.data(), 3);
        return recordio::io_read(block_, 0, 1);
    }

  private:
    int16_t connection_ = 0;
    recordio::TableControlBlock block_;
};

class ColumnLayouts : public ::testing::Test {
  protected:
    void SetUp() override { fx.Open(Tbl::UCFG); }

    // The stored positions and widths of a user's list, "position:width" per column; "none".
    std::string Stored(const std::string& user, int listNo, int columns = 4) {
        if (!fx.Read(Tbl::UCFG, 0, {{Fld::UCFG_UserId, user}, {Fld::UCFG_ListNo, listNo}})) return "none";
        const auto positions = Vb_io::GetNumberArray(Fld::UCFG_ColumnOrder);
        const auto widths = Vb_io::GetNumberArray(Fld::UCFG_ColumnWidth);
        std::string s;
        for (int i = 0; i < columns; ++i)
            s += (i ? " " : "") + std::to_string(positions[i]) + ":" + std::to_string(widths[i]);
        return s;
    }

    // A user who opens the list, lets `change` move its columns, and closes it.
    void OpenAndClose(const std::string& user, int listNo, const std::function<void(ui::ListView&)>& change) {
        session.SignOn(user);
        ListForm f;
        Grid::LoadColumnLayout(f.List, listNo);
        change(f.List);
        Grid::SaveColumnLayout(f.List, listNo);
    }

    // What a user sees on opening the list.
    std::string Opened(const std::string& user, int listNo) {
        session.SignOn(user);
        ListForm f;
        Grid::LoadColumnLayout(f.List, listNo);
        return Layout(f.List);
    }

    ui::test::TestUi ui;
    fixtures::RecordFixture fx;
    Session session;
};

// A stored layout that cannot be read is never taken for none: the save raises the store's
// failure and writes nothing, whether the first read or the locking one failed.
TEST_F(ColumnLayouts, ALayoutThatCannotBeReadIsNotSavedAndTheFailureRaised) {
    namespace sf = storefaults;
    OpenAndClose("alice", Grid::ListNo::FilePicker, [](ui::ListView& l) { l.SetColumnWidth(1, 2500); });
    const std::string stored = Stored("alice", Grid::ListNo::FilePicker);
    for (uint64_t nth : {1, 2}) {
        SCOPED_TRACE(nth);
        session.SignOn("alice");
        ListForm f;
        f.List.SetColumnWidth(1, 3000);
        {
            sf::Armed failing({.kind = sf::Kind::kRead, .mode = sf::Mode::kOnce, .nth = nth});
            EXPECT_THROW(Grid::SaveColumnLayout(f.List, Grid::ListNo::FilePicker), General::StoreFailure);
        }
        EXPECT_EQ(Stored("alice", Grid::ListNo::FilePicker), stored);
    }
}

// A layout the store does not take is never left unsaved without a word: the save raises the
// store's failure, with the database's reason, and what was stored stays, whether the layout was
// to be added (the first save) or rewritten.
TEST_F(ColumnLayouts, ALayoutThatCannotBeWrittenRaisesTheFailureAndLeavesWhatWasStored) {
    namespace sf = storefaults;
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "added" : "rewritten");
        if (!first)
            OpenAndClose("alice", Grid::ListNo::FilePicker, [](ui::ListView& l) { l.SetColumnWidth(1, 2500); });
        const std::string stored = Stored("alice", Grid::ListNo::FilePicker);
        session.SignOn("alice");
        ListForm f;
        f.List.SetColumnWidth(1, 3000);
        std::string told;
        {
            sf::Armed failing({.kind = sf::Kind::kWrite, .mode = sf::Mode::kOnce, .nth = 1});
            try {
                Grid::SaveColumnLayout(f.List, Grid::ListNo::FilePicker);
            } catch (const General::StoreFailure& e) {
                told = e.what();
            }
            EXPECT_EQ(sf::Failed(), 1u);
        }
        EXPECT_EQ(told, "the column layout of list " + std::to_string(Grid::ListNo::FilePicker) +
                            " could not be written (status 110: disk I/O error)");
        EXPECT_EQ(Stored("alice", Grid::ListNo::FilePicker), stored);
    }
}

TEST_F(ColumnLayouts, EachUserGetsBackTheLayoutTheyLeft) {
    EXPECT_EQ(Opened("alice", Grid::ListNo::FilePicker), "1:2000 2:700 3:4001 4:0");  // the design
    OpenAndClose("alice", Grid::ListNo::FilePicker, [](ui::ListView& l) {
        // An order that placing the columns one by one in column order would not rebuild.
        l.SetColumnPosition(4, 1);
        l.SetColumnPosition(3, 2);
        l.SetColumnPosition(1, 3);
        l.SetColumnWidth(1, 2500);
        l.SetColumnWidth(3, 12000);
    });
    OpenAndClose("Bob", Grid::ListNo::FilePicker, [](ui::ListView& l) {
        l.SetColumnPosition(2, 1);
        l.SetColumnWidth(2, 1111);
    });

    // The user id is kept as signed on; widths are whole twips, 9999 at most.
    EXPECT_EQ(Stored("alice", 0), "3:2500 4:700 2:9999 1:0");
    EXPECT_EQ(Stored("Bob", 0), "2:2000 1:1111 3:4001 4:0");
    EXPECT_EQ(Stored("ALICE", 0), "none");
    EXPECT_EQ(Stored("alice", 0, 10).substr(Stored("alice", 0).size()), " 0:0 0:0 0:0 0:0 0:0 0:0");

    EXPECT_EQ(Opened("alice", 0), "3:2500 4:700 2:9999 1:0");
    EXPECT_EQ(Opened("Bob", 0), "2:2000 1:1111 3:4001 4:0");
    EXPECT_EQ(Opened("alice", Grid::ListNo::DocumentPicker), "1:2000 2:700 3:4001 4:0");
    EXPECT_TRUE(ui.MsgBoxes().empty());
}

TEST_F(ColumnLayouts, ALaterChangeRewritesTheWholeRecord) {
    OpenAndClose("alice", 0, [](ui::ListView& l) { l.SetColumnWidth(2, 900); });
    OpenAndClose("alice", 0, [](ui::ListView& l) { l.SetColumnPosition(1, 4); });
    EXPECT_EQ(Stored("alice", 0), "4:2000 1:900 2:4001 3:0");
    EXPECT_EQ(Opened("alice", 0), "4:2000 1:900 2:4001 3:0");
}

TEST_F(ColumnLayouts, AnUnchangedListWritesNothingAndALockedRecordStaysAsItIs) {
    OpenAndClose("alice", 0, [](ui::ListView& l) { l.SetColumnWidth(2, 900); });
    OtherWorkstation other;
    ASSERT_EQ(other.Lock("alice", 0), 0);

    OpenAndClose("alice", 0, [](ui::ListView&) {});
    EXPECT_EQ(Vb_io::IoStatus, 0);  // no locked read was tried

    OpenAndClose("alice", 0, [](ui::ListView& l) { l.SetColumnWidth(2, 1500); });
    EXPECT_EQ(Vb_io::IoStatus, Vb_io::RecordInUse);
    EXPECT_EQ(Stored("alice", 0), "1:2000 2:900 3:4001 4:0");
    EXPECT_TRUE(ui.MsgBoxes().empty());
}

TEST_F(ColumnLayouts, StoredZerosLeaveTheDesign) {
    fx.Add(Tbl::UCFG, {{Fld::UCFG_UserId, "carol"}, {Fld::UCFG_ListNo, 17}});
    ASSERT_TRUE(fx.Read(Tbl::UCFG, 0, {{Fld::UCFG_UserId, "carol"}, {Fld::UCFG_ListNo, 17}}));
    Vb_io::vb_io_read(Tbl::UCFG, 0, 1);
    Vb_io::SetFieldArray(Fld::UCFG_ColumnOrder, std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    Vb_io::SetFieldArray(Fld::UCFG_ColumnWidth, std::vector<int>{0, 1234, 0, 0, 0, 0, 0, 0, 0, 0});
    Vb_io::vb_io_rewrite(Tbl::UCFG);
    ASSERT_EQ(Vb_io::IoStatus, 0);
    EXPECT_EQ(Opened("carol", 17), "2:2000 3:1234 1:4001 4:0");
}

TEST_F(ColumnLayouts, ListsOfMoreThanTenColumnsAreRefused) {
    session.SignOn("alice");
    ListForm f;
    for (int i = 5; i <= 11; ++i)
        f.List.AddColumn("c" + std::to_string(i), "", 500);
    EXPECT_EQ(fixtures::RaisedError([&] { Grid::LoadColumnLayout(f.List, 0); }), 9);
    EXPECT_EQ(fixtures::RaisedError([&] { Grid::SaveColumnLayout(f.List, 0); }), 9);
    EXPECT_EQ(Stored("alice", 0), "none");
}

TEST_F(ColumnLayouts, WithoutAUserIdTheLayoutIsKeptUnderAnEmptyId) {
    ListForm f;
    f.List.SetColumnWidth(1, 3000);
    Grid::SaveColumnLayout(f.List, 0);
    EXPECT_EQ(Stored("", 0), "1:3000 2:700 3:4001 4:0");
}

}  // namespace
