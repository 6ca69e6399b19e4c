// What the openers take over after a pick: the selected-number arrays and the entry fields, as
// the disposition dialog's picker buttons run it, and the one kind lstFilesSelected holds.
#include <functional>
#include <string>
#include <vector>

#include "picker_support.h"
#include "pickers/Common.h"
#include "session/Grid.h"
#include "session/TextUtils.h"

namespace {

using namespace picker_support;

using General::CutOrPad;

class HandOver : public PickerTest {
  protected:
    void SetUp() override {
        PickerTest::SetUp();
        InOneGo([&] {
            for (int i = 1; i <= 12; ++i) {
                AddFile(Numbered("F", i, 2), "0001");
                AddDoc(Numbered("D", i, 2), "N");
                AddBox(Numbered("B", i, 2));
            }
            AddFile("F50", "0012");
        });
    }
    static contracts::Pickers& pickers() { return contracts::Picking(); }
    // The file picker's page back at F01.
    static void Home(FileNumberList& f) {
        ui::test::Type(f.file_no, "F01");
        f.Timer1.Tick();
    }
    void CtrlClick(ui::ListView& list, int item) { ClickWith(list, item, ui::vbCtrlMask); }
};

TEST_F(HandOver, FilesFromTheBasketOrFromTheValuePicked) {
    using Fields = contracts::Pickers::Fields;
    struct Case {
        const char* name;
        std::function<void(FileNumberList&)> pick;
        std::vector<std::string> numbers;
        std::vector<std::string> parts;
        const char* number;
        const char* part;
    };
    const std::vector<Case> cases = {
        {"typed, nothing picked",
         [](FileNumberList& f) { ui::test::Type(f.file_no, "F50"); },
         {CutOrPad("F50", 20)},
         {"0012"},
         "F50",
         "0012"},
        // One left in the basket (F03) while the fields show another row (F05).
        {"one picked",
         [this](FileNumberList& f) {
             Home(f);
             CtrlClick(f.lsvTable, 3);
             CtrlClick(f.lsvTable, 5);
             CtrlClick(f.lsvTable, 5);
         },
         {CutOrPad("F03", 20)},
         {"0001"},
         "F03",
         "0001"},
        {"two picked",
         [this](FileNumberList& f) {
             Home(f);
             CtrlClick(f.lsvTable, 7);
             CtrlClick(f.lsvTable, 3);
         },
         {CutOrPad("F03", 20), CutOrPad("F07", 20)},
         {"0001", "0001"},
         "MULTIPLE SELECTION",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickFile([&](FileNumberList& f) {
            c.pick(f);
            ui::test::Click(f.Ok);
        });
        ASSERT_EQ(modMain::PickAccepted, 1);
        const Fields fields = pickers().TakeFilePick();
        EXPECT_EQ(modMain::SelectedFileNos, c.numbers);
        EXPECT_EQ(modMain::SelectedPartNos, c.parts);
        EXPECT_EQ(fields.number, c.number);
        EXPECT_EQ(fields.part, c.part);
        EXPECT_TRUE(pickers().FileBasket().empty());
    }

    // Cancelled: nothing is taken.
    PickFile([&](FileNumberList& f) { ui::test::ClickItem(f.lsvTable, 2); });
    EXPECT_EQ(modMain::PickAccepted, 0);
    const Fields none = pickers().TakeFilePick();
    EXPECT_EQ(none.number, "");
    EXPECT_EQ(modMain::SelectedFileNos, (std::vector<std::string>{CutOrPad("F03", 20), CutOrPad("F07", 20)}));
}

TEST_F(HandOver, DocumentsFromTheBasketOrFromTheValuePicked) {
    struct Case {
        const char* name;
        std::function<void(DocNumberList&)> pick;
        std::vector<std::string> docNos;
        const char* number;
    };
    const std::vector<Case> cases = {
        {"typed, nothing picked",
         [](DocNumberList& f) { ui::test::Type(f.RegNo, "D04"); },
         {"D04       "},
         "D04"},
        {"one picked",
         [this](DocNumberList& f) {
             CtrlClick(f.lsvTable, 6);
             CtrlClick(f.lsvTable, 2);
             CtrlClick(f.lsvTable, 2);
         },
         {"D06       "},
         "D06"},
        {"two picked, in the order picked",
         [this](DocNumberList& f) {
             CtrlClick(f.lsvTable, 6);
             CtrlClick(f.lsvTable, 2);
         },
         {"D06       ", "D02       "},
         "MULTIPLE SELECTION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickDoc(true, [&](DocNumberList& f) {
            c.pick(f);
            ui::test::Click(f.Ok);
        });
        ASSERT_EQ(modMain::PickAccepted, 1);
        std::vector<std::string> docNos{"left over"};
        const auto fields = pickers().TakeDocPick(docNos);
        EXPECT_EQ(docNos, c.docNos);
        EXPECT_EQ(fields.number, c.number);
        EXPECT_EQ(fields.part, "");
        EXPECT_TRUE(pickers().DocBasket().empty());
    }
}

TEST_F(HandOver, ABoxPickAfterAFilePickAndTheReverse) {
    // A file pick the opener did not take over ...
    PickFile([&](FileNumberList& f) {
        CtrlClick(f.lsvTable, 2);
        CtrlClick(f.lsvTable, 4);
        ui::test::Click(f.Ok);
    });
    ASSERT_EQ(pickers().FileBasket().size(), 2U);
    // ... is gone when the box picker opens: a typed box comes back alone.
    PickBox(false, [&](BoxNumberList& f) {
        EXPECT_TRUE(pickers().FileBasket().empty());
        ui::test::Type(f.boxno, "B09");
        ui::test::Click(f.Ok);
    });
    EXPECT_TRUE(pickers().FileBasket().empty());
    EXPECT_EQ(modMain::PickedValue, "B09");

    // Boxes chosen in the list stay in lstFilesSelected ...
    PickBox(false, [&](BoxNumberList& f) {
        ui::test::ClickItem(f.lsvTable, 1);
        CtrlClick(f.lsvTable, 2);
        ui::test::Click(f.Ok);
    });
    EXPECT_EQ(pickers().FileBasket(), (std::vector<std::string>{"B09", "B10"}));
    EXPECT_EQ(modMain::PickedValue, "B09");
    // ... until the file picker opens: only file keys come back from it.
    PickFile([&](FileNumberList& f) {
        EXPECT_TRUE(pickers().FileBasket().empty());
        Home(f);
        ui::test::ClickItem(f.lsvTable, 4);
        ui::test::Click(f.Ok);
    });
    pickers().TakeFilePick();
    EXPECT_EQ(modMain::SelectedFileNos, (std::vector<std::string>{CutOrPad("F04", 20)}));
}

}  // namespace
