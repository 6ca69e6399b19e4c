// The baskets: the click rules, ranges over the table, the limit and what empties them.
#include <functional>
#include <string>
#include <vector>

#include "picker_support.h"
#include "pickers/frmMsgNbMax.h"
#include "session/Grid.h"

namespace {

using namespace picker_support;

std::string Key(const std::string& fileNo) {
    return Grid::MakeFileKey(fileNo, "0001");
}

// The file keys of these file numbers, part 0001.
std::vector<std::string> Keys(std::initializer_list<const char*> numbers) {
    std::vector<std::string> out;
    for (const char* n : numbers)
        out.push_back(Key(n));
    return out;
}

// The file keys of F<from>..F<to>, part 0001.
std::vector<std::string> KeyRange(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i)
        out.push_back(Key(Numbered("F", i, 2)));
    return out;
}

class Baskets : public PickerTest {
  protected:
    void AddThirty() {
        InOneGo([&] {
            for (int i = 1; i <= 30; ++i)
                AddFile(Numbered("F", i, 2), "0001");
            AddFile("F05X", "0001", kDenied);
            AddFile("F20X", "0001", kDenied);
        });
    }
};

TEST_F(Baskets, TheClickRules) {
    AddThirty();
    constexpr int S = ui::vbShiftMask, C = ui::vbCtrlMask, A = ui::vbAltMask;
    struct Case {
        const char* name;
        int row;
        int shift;
        std::vector<std::string> basket;
        const char* anchor;
    };
    const std::vector<Case> cases = {
        {"plain", 7, 0, Keys({"F07"}), "F07"},
        {"Ctrl on a row not picked adds it", 7, C, Keys({"F02", "F04", "F07"}), "F07"},
        {"Ctrl on a picked row removes it", 2, C, Keys({"F04"}), "F02"},
        {"Ctrl on the row selected removes it", 4, C, Keys({"F02"}), "F04"},
        {"Shift: the range from the anchor, earlier picks dropped", 7, S, Keys({"F04", "F05", "F06", "F07"}),
         "F04"},
        {"Shift above the anchor", 1, S, Keys({"F01", "F02", "F03", "F04"}), "F04"},
        {"Shift and Ctrl: the range added", 7, S | C, Keys({"F02", "F04", "F05", "F06", "F07"}), "F04"},
        {"Alt", 7, A, Keys({"F07"}), "F07"},
        {"Shift and Alt", 7, S | A, Keys({"F07"}), "F07"},
        {"Ctrl and Alt", 7, C | A, Keys({"F07"}), "F07"},
        {"Shift, Ctrl and Alt", 7, S | C | A, Keys({"F07"}), "F07"},
    };
    FileNumberList& f = OpenFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickWith(f.lsvTable, 2, 0);
        ClickWith(f.lsvTable, 4, C);
        ASSERT_EQ(modFnolist::SelectedFiles(), Keys({"F02", "F04"}));
        ClickWith(f.lsvTable, c.row, c.shift);
        EXPECT_EQ(modFnolist::SelectedFiles(), c.basket);
        EXPECT_EQ(modFnolist::AnchorKey, Key(c.anchor));
        EXPECT_EQ(f.file_no.Text(), f.lsvTable.Item(c.row).Text());
    }
    // A number typed replaces the picks, as a plain click does.
    ui::test::Type(f.file_no, "F1");
    EXPECT_TRUE(modFnolist::SelectedFiles().empty());
}

TEST_F(Baskets, ARangeCoversTheTableNotThePage) {
    AddThirty();
    FileNumberList& f = OpenFile();
    ClickWith(f.lsvTable, 3, 0);
    ui::test::Click(f.Nxt);
    ASSERT_EQ(f.lsvTable.Item(10).Text(), "F25");
    ClickWith(f.lsvTable, 10, ui::vbShiftMask);
    EXPECT_EQ(modFnolist::SelectedFiles(), KeyRange(3, 25));  // the withheld ones are not in it
}

TEST_F(Baskets, AFirstShiftClickRunsFromTheStartOfTheTable) {
    AddThirty();
    FileNumberList& f = OpenFile();
    ClickWith(f.lsvTable, 6, ui::vbShiftMask);
    EXPECT_EQ(modFnolist::SelectedFiles(), KeyRange(1, 6));
}

TEST_F(Baskets, ARangeToAVanishedAnchorEndsBeyondIt) {
    AddThirty();
    FileNumberList& f = OpenFile();
    TypeAndWait(f.file_no, f.Timer1, "F10");
    ClickWith(f.lsvTable, 11, 0);  // F20
    ASSERT_EQ(modFnolist::AnchorKey, Key("F20"));
    ASSERT_TRUE(fx().Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, "F20"}, {Fld::FILE_PartNo, "0001"}}));
    Vb_io::vb_io_read(Tbl::FILE, 0, 1);
    Vb_io::vb_io_delete(Tbl::FILE);
    ASSERT_EQ(Vb_io::IoStatus, 0);
    ClickWith(f.lsvTable, 1, ui::vbShiftMask);  // F10
    EXPECT_EQ(modFnolist::SelectedFiles(), KeyRange(10, 19));
}

TEST_F(Baskets, TheFileBasketStandsInKeyOrderTheDocumentBasketInPickOrder) {
    AddThirty();
    for (const char* no : {"R1", "R2", "R3"})
        AddDoc(no, "N");
    FileNumberList& f = OpenFile();
    ClickWith(f.lsvTable, 7, 0);
    ClickWith(f.lsvTable, 2, ui::vbCtrlMask);
    EXPECT_EQ(modFnolist::SelectedFiles(), Keys({"F02", "F07"}));
    DocNumberList& d = OpenDoc();
    ClickWith(d.lsvTable, 3, 0);
    ClickWith(d.lsvTable, 1, ui::vbCtrlMask);
    EXPECT_EQ(modDnolist::SelectedDocs(), (std::vector<std::string>{"R3        ", "R1        "}));
}

TEST_F(Baskets, WithoutMultiSelectionClicksPickNothing) {
    AddThirty();
    modFnolist::MultiSelect = false;
    FileNumberList& f = OpenFile();
    ClickWith(f.lsvTable, 5, 0);
    ClickWith(f.lsvTable, 8, ui::vbShiftMask);
    EXPECT_TRUE(modFnolist::SelectedFiles().empty());
    EXPECT_EQ(modFnolist::AnchorKey, Key("F05"));
}

TEST_F(Baskets, TheFileLimitIsNoticedOnceUntilARemoval) {
    InOneGo([&] {
        for (int i = 1; i <= 1001; ++i)
            AddFile(Numbered("L", i, 4), "0001");
    });
    int notices = 0;
    ui.OnEveryModal<frmMsgNbMax>([&](frmMsgNbMax& n) {
        ++notices;
        EXPECT_EQ(n.Caption(), "Vellmor for Windows");
        EXPECT_EQ(n.Label1.Caption(), "Only up to  1000 files or documents  can be selected.");
        EXPECT_EQ(n.Label2.Caption(), "No more files will be selected.");
        ui::test::Click(n.cmdOK);
    });
    FileNumberList& f = OpenFile();
    ClickWith(f.lsvTable, 1, 0);
    TypeAndWait(f.file_no, f.Timer1, "L1001");  // the anchor stays where it was
    ASSERT_EQ(Span(f.lsvTable), "L1001");
    ClickWith(f.lsvTable, 1, ui::vbShiftMask);
    EXPECT_EQ(modFnolist::SelectedFileCount(), 1000);
    EXPECT_FALSE(modFnolist::IsFileSelected(Key("L1001")));
    EXPECT_EQ(notices, 1);

    ClickWith(f.lsvTable, 1, ui::vbCtrlMask);  // refused without a word
    EXPECT_EQ(modFnolist::SelectedFileCount(), 1000);
    EXPECT_EQ(notices, 1);

    ui::test::Click(f.Prv);
    ASSERT_EQ(Span(f.lsvTable), "L0986..L1000 (15)");
    ClickWith(f.lsvTable, 1, ui::vbCtrlMask);  // one out ...
    EXPECT_EQ(modFnolist::SelectedFileCount(), 999);
    ui::test::Click(f.down);
    ASSERT_EQ(Span(f.lsvTable), "L0987..L1001 (15)");
    ClickWith(f.lsvTable, 15, ui::vbCtrlMask);  // ... and the basket full again
    EXPECT_TRUE(modFnolist::IsFileSelected(Key("L1001")));
    EXPECT_EQ(notices, 2);
}

TEST_F(Baskets, TheDocumentLimitSaysSoOnce) {
    InOneGo([&] {
        for (int i = 1; i <= 1002; ++i)
            AddDoc(Numbered("R", i, 4), "N");
    });
    ui.AnswerMsgBox(ui::vbOK, "Too many documents have seen selected, the maximum amount is 1000 ");
    DocNumberList& d = OpenDoc();
    ClickWith(d.lsvTable, 1, 0);
    ui::test::Type(d.RegNo, "R1001");
    d.Timer1.Tick();
    ClickWith(d.lsvTable, 1, ui::vbShiftMask);
    EXPECT_EQ(modDnolist::SelectedDocCount(), 1000);
    ClickWith(d.lsvTable, 2, ui::vbCtrlMask);
    EXPECT_EQ(modDnolist::SelectedDocCount(), 1000);
    EXPECT_EQ(
        MessageTexts(),
        (std::vector<std::string>{"Too many documents have seen selected, the maximum amount is 1000 "}));
}

TEST_F(Baskets, ADocumentRangeEndsBeyondAnAnchorOfTheOtherKind) {
    InOneGo([&] {
        for (int i = 1; i <= 10; ++i)
            AddDoc(Numbered("R", i, 2), i == 5 ? "Y" : "N");
    });
    modDnolist::AttachedDocsMode = true;
    DocNumberList& d = OpenDoc();
    ASSERT_EQ(Span(d.lsvTable), "R05");
    ClickWith(d.lsvTable, 1, 0);
    ASSERT_EQ(modDnolist::AnchorKey, "R05       ");

    modDnolist::AttachedDocsMode = false;
    ui::test::Type(d.RegNo, "R01");
    d.Timer1.Tick();
    ASSERT_EQ(Span(d.lsvTable), "R01..R10 (9)");
    ClickWith(d.lsvTable, 2, ui::vbShiftMask);  // R02, below the anchor
    EXPECT_EQ(modDnolist::SelectedDocs(),
              (std::vector<std::string>{"R02       ", "R03       ", "R04       "}));
    ClickWith(d.lsvTable, 7, ui::vbShiftMask);  // R08, above it
    EXPECT_EQ(modDnolist::SelectedDocs(),
              (std::vector<std::string>{"R06       ", "R07       ", "R08       "}));
}

}  // namespace
