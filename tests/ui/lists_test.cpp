// List box and list view: current line against selection, capacity, order, clicks.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>

#include "ui/gtest_ui.h"
#include "ui/ui.h"

namespace {

using ui::test::TestUi;

class ListForm : public ui::Form {
  public:
    ListForm() : Form("ListForm") {
        List.Click = [this] { ++clicks; };
        List.DblClick = [this] { ++doubleClicks; };
        Table.Click = [this] { ++tableClicks; };
        Table.KeyDown = [this](int& code, int) {
            if (code == consume) code = 0;
        };
    }
    ui::ListBox List{this, "List", ui::vbMultiSelectExtended};
    ui::ListBox Sorted{this, "Sorted", ui::vbMultiSelectNone, ui::Sorting::Sorted};
    ui::ListView Table{this, "Table", ui::vbMultiSelectNone};
    int clicks = 0, doubleClicks = 0, tableClicks = 0;
    int consume = -1;

  protected:
    void Design() override {
        SetClientSize(6000, 6000);
        List.Move(0, 0, 3000, 3000);
        Sorted.Move(3000, 0, 3000, 3000);
        Table.Move(0, 3000, 6000, 3000);
    }
};

std::string Selection(ui::ListBox& l) {
    std::string s;
    for (int i = 0; i < l.ListCount(); ++i)
        s += l.Selected(i) ? '1' : '0';
    return s;
}

TEST(ListBox, CurrentLineAndSelectionAreIndependent) {
    TestUi ui;
    ListForm f;
    for (const char* line : {"a", "b", "c", "d"})
        f.List.AddItem(line);
    EXPECT_EQ(f.List.ListIndex(), -1);  // AddItem sets no current line
    f.List.SetListIndex(0);
    f.List.SetSelected(0, true);
    f.List.SetSelected(2, true);
    EXPECT_EQ(Selection(f.List), "1010");
    f.List.SetListIndex(3);  // moving the caret selects nothing
    EXPECT_EQ(Selection(f.List), "1010");
    f.List.SetListIndex(-1);  // no current line while lines stay selected
    EXPECT_EQ(f.List.ListIndex(), -1);
    EXPECT_EQ(f.List.SelCount(), 2);
    EXPECT_EQ(f.clicks, 0);  // code sets raise no Click
    // Focus alone does not make a line current.
    f.Show();
    ui::test::Focus(f.List);
    EXPECT_EQ(f.List.ListIndex(), -1);
    f.List.Clear();
    EXPECT_EQ(f.List.ListIndex(), -1);
    EXPECT_EQ(f.List.SelCount(), 0);
}

TEST(ListBox, InsertThenRemoveKeepsTheOtherLinesAndSelections) {
    TestUi ui;
    ListForm f;
    for (const char* line : {"a", "b", "c"})
        f.List.AddItem(line);
    f.List.SetSelected(0, true);
    f.List.SetSelected(2, true);
    // Replace "b" in place: insert the new line before it, then remove the old one.
    f.List.AddItem("B2", 1);
    f.List.RemoveItem(2);
    f.List.SetListIndex(1);
    EXPECT_EQ(f.List.List(0) + f.List.List(1) + f.List.List(2), "aB2c");
    EXPECT_EQ(Selection(f.List), "101");
    EXPECT_EQ(f.List.List(-1), "B2");
    EXPECT_EQ(f.List.List(3), "");  // past the end reads empty
}

TEST(ListBox, PastItsCapacityAddItemRaisesError7AndAddsNothing) {
    TestUi ui;
    ListForm f;
    for (int i = 0; i < ui::ListBox::kCapacity; ++i)
        f.List.AddItem("line");
    try {
        f.List.AddItem("one too many");
        FAIL() << "no error";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.Number(), vb::kOutOfMemory);
    }
    EXPECT_EQ(f.List.ListCount(), ui::ListBox::kCapacity);
    f.List.RemoveItem(f.List.ListCount() - 1);
    f.List.AddItem("fits again");
    EXPECT_EQ(f.List.List(ui::ListBox::kCapacity - 1), "fits again");
}

TEST(ListBox, ASortedListOrdersIgnoringLetterCase) {
    TestUi ui;
    ListForm f;
    for (const char* line : {"beta", "Alpha", "alpha2", "Beta", "\xC9t\xE9", "ZULU"})
        f.Sorted.AddItem(line);
    std::vector<std::string> lines;
    for (int i = 0; i < f.Sorted.ListCount(); ++i)
        lines.push_back(f.Sorted.List(i));
    EXPECT_EQ(lines, (std::vector<std::string>{"Alpha", "alpha2", "beta", "Beta", "ZULU", "\xC9t\xE9"}));
}

TEST(ListBox, UserClicksRaiseClickAndSelectAsTheModifiersSay) {
    TestUi ui;
    ListForm f;
    for (const char* line : {"a", "b", "c", "d"})
        f.List.AddItem(line);
    f.Show();
    ui::test::ClickLine(f.List, 1);
    EXPECT_EQ(Selection(f.List), "0100");
    EXPECT_EQ(f.List.ListIndex(), 1);
    ui::test::ClickLine(f.List, 3, ui::vbCtrlMask);
    EXPECT_EQ(Selection(f.List), "0101");
    EXPECT_EQ(f.clicks, 2);
    ui::test::DoubleClickLine(f.List, 2);
    EXPECT_EQ(f.doubleClicks, 1);
}

TEST(ListBox, SingleSelectListsSelectTheCurrentLine) {
    TestUi ui;
    ListForm f;
    for (const char* line : {"x", "y"})
        f.Sorted.AddItem(line);
    f.Sorted.SetSelected(1, true);
    EXPECT_EQ(f.Sorted.ListIndex(), 1);
    f.Sorted.SetListIndex(0);
    EXPECT_TRUE(f.Sorted.Selected(0));
    EXPECT_FALSE(f.Sorted.Selected(1));
    f.Sorted.SetSelected(0, false);
    EXPECT_EQ(f.Sorted.ListIndex(), -1);
}

TEST(ListView, TheFirstItemIsSelectedAfterARefill) {
    TestUi ui;
    ListForm f;
    f.Table.AddColumn("Folder", "File No", 1500);
    f.Table.AddColumn("Title", "Title", 3000);
    for (int round = 0; round < 2; ++round) {
        f.Table.ClearItems();
        EXPECT_EQ(f.Table.SelectedItem(), 0);
        for (int i = 1; i <= 3; ++i) {
            ui::ListItem item = f.Table.AddItem("File" + std::to_string(i), "F" + std::to_string(i));
            item.SetSubItems(1, "title " + std::to_string(i));
        }
        EXPECT_EQ(f.Table.SelectedItem(), 1);
    }
    EXPECT_EQ(f.Table.Item(2).SubItems(1), "title 2");
    EXPECT_EQ(f.Table.FindKey("File3"), 3);
    // Deselect the selected item, select the last: it becomes the selected item.
    f.Table.Item(f.Table.SelectedItem()).SetSelected(false);
    EXPECT_EQ(f.Table.SelectedItem(), 0);
    f.Table.Item(3).SetSelected(true);
    EXPECT_EQ(f.Table.SelectedItem(), 3);
    EXPECT_EQ(f.tableClicks, 0);
    try {
        f.Table.AddItem("File1", "again");
        FAIL() << "duplicate key taken";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.Number(), 35602);
    }
}

TEST(ListView, KeyCodeZeroInKeyDownStopsTheListMovingItsSelection) {
    TestUi ui;
    ListForm f;
    f.Table.AddColumn("A", "A", 1500);
    for (int i = 1; i <= 3; ++i)
        f.Table.AddItem("", "row" + std::to_string(i));
    f.Show();
    ui::test::Focus(f.Table);
    ui::test::PressKey(f, 40);  // Down: the list moves
    EXPECT_EQ(f.Table.SelectedItem(), 2);
    f.consume = 40;
    ui::test::PressKey(f, 40);
    EXPECT_EQ(f.Table.SelectedItem(), 2);
    ui::test::ClickItem(f.Table, 3);
    EXPECT_EQ(f.Table.SelectedItem(), 3);
    EXPECT_EQ(f.tableClicks, 1);
}

TEST(ListView, ColumnWidthsAndPositionsRoundTripInTwips) {
    TestUi ui;
    ListForm f;
    // Widths as shares of the list's width: not whole pixels.
    const double w = f.Table.Width();
    f.Table.AddColumn("Folder", "File", w * 18 / 85);
    f.Table.AddColumn("Part", "Part", w * 7 / 85);
    f.Table.AddColumn("Title", "Title", w * 60 / 85 - 80);
    EXPECT_DOUBLE_EQ(f.Table.ColumnWidth(1), w * 18 / 85);
    f.Table.SetColumnWidth(2, 1234);
    EXPECT_DOUBLE_EQ(f.Table.ColumnWidth(2), 1234);
    f.Table.SetColumnPosition(3, 1);
    EXPECT_EQ(f.Table.ColumnPosition(3), 1);
    EXPECT_EQ(f.Table.ColumnPosition(1), 2);
    // A column the user dragged wider reads its new width.
    static_cast<QTreeView*>(f.Table.Widget())->header()->resizeSection(0, 200);
    EXPECT_DOUBLE_EQ(f.Table.ColumnWidth(1), 3000);
    f.Table.ClearColumns();
    EXPECT_EQ(f.Table.ColumnCount(), 0);
}

TEST(ListBox, ManyLinesSelectedAtOnceAsOneByOne) {
    TestUi ui;
    ListForm f;
    for (const char* line : {"a", "b", "c", "d", "e", "f"})
        f.List.AddItem(line);
    f.List.SetListIndex(1);
    f.List.SetSelected(0, true);
    f.List.SetSelected(std::vector<int>{5, 2, 3, 3}, true);  // any order, twice the same
    EXPECT_EQ(Selection(f.List), "101101");
    EXPECT_EQ(f.List.SelCount(), 4);
    EXPECT_EQ(f.List.ListIndex(), 1);  // the current line stays
    f.List.SetSelected(std::vector<int>{0, 3}, false);
    EXPECT_EQ(Selection(f.List), "001001");
    f.List.SetSelected(std::vector<int>{}, true);
    EXPECT_EQ(Selection(f.List), "001001");
    // A line that is not there raises the error one line does, and changes nothing.
    try {
        f.List.SetSelected(std::vector<int>{1, 6}, true);
        ADD_FAILURE() << "no error";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.Number(), vb::kInvalidPropertyIndex);
    }
    EXPECT_EQ(Selection(f.List), "001001");
    // A single-select list takes the last as its one line.
    f.Sorted.AddItem("x");
    f.Sorted.AddItem("y");
    f.Sorted.SetSelected(std::vector<int>{0, 1}, true);
    EXPECT_EQ(f.Sorted.ListIndex(), 1);
}

}  // namespace
