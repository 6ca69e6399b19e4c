// The space picker as the box move dialog opens it: one records centre's spaces of one box type,
// paged, typed ahead and scanned; OK on a space that exists, and the default space it publishes
// and starts from.
#include <functional>
#include <string>
#include <vector>

#include "pickers/SpaceNoList2.h"
#include "pickers/picker_support.h"
#include "session/Grid.h"
#include "session/TextUtils.h"

namespace {

using namespace picker_support;

// A space number as the shared value holds it: 20 characters.
std::string SpaceField(const std::string& spaceNo) {
    return General::CutOrPad(spaceNo, 20);
}

class SpacePicker : public PickerTest {
  protected:
    void SetUp() override {
        PickerTest::SetUp();
        fx().Open(Tbl::SPCE);
        conffld::SpaceLabels.clear();
    }
    void TearDown() override {
        ui::The<SpaceNoList2>().Unload();
        PickerTest::TearDown();
    }

    void AddSpace(const std::string& centre, const std::string& spaceNo, const std::string& boxType = "STD",
                  int capacity = 10, int left = 4, const std::string& barcode = "") {
        fx().Add(Tbl::SPCE, {{Fld::SPCE_RecordsCenter, centre},
                             {Fld::SPCE_SpaceNo, spaceNo},
                             {Fld::SPCE_BoxType, boxType},
                             {Fld::SPCE_Capacity, capacity},
                             {Fld::SPCE_SpaceLeft, left},
                             {Fld::SPCE_BarcodeNo, barcode}});
    }
    // Centre RC1: S01..S30 of box type STD, with a space of another type among them and two after
    // the last; centres RC0 and RC2 on either side, whose numbers interleave with RC1's.
    void AddCentres() {
        InOneGo([&] {
            AddSpace("RC0", "S10");
            AddSpace("RC0", "T99");
            for (int i = 1; i <= 30; ++i)
                AddSpace("RC1", Numbered("S", i, 2));
            AddSpace("RC1", "S05X", "BIG");
            AddSpace("RC1", "S31X", "BIG");
            AddSpace("RC1", "S32X", "BIG");
            AddSpace("RC2", "A01");
            AddSpace("RC2", "S15", "STD", 8, 8);  // a number that recurs in another centre
            AddSpace("RC2", "S055");
        });
    }

    // Opens the picker as the move dialog does, on its records centre and box type, with `script`
    // acting in it; a picker the script leaves open is cancelled.
    void Pick(const std::function<void(SpaceNoList2&)>& script, std::string centre = "RC1",
              std::string boxType = "STD") {
        ui.OnModal<SpaceNoList2>([&](SpaceNoList2& f) {
            script(f);
            if (f.IsShown()) ui::test::Click(f.Cancel);
        });
        pickers::ShowSpaceNoList2({[=] { return centre; }, [=] { return boxType; }});
    }
};

TEST_F(SpacePicker, PagesTheCentresSpacesOfTheBoxType) {
    AddCentres();
    Pick([&](SpaceNoList2& f) {
        ASSERT_EQ(f.Pager().PageSize(), 15);
        EXPECT_EQ(f.Caption(), "Select / Enter Space No");
        struct Case {
            const char* name;
            const char* typed;
            std::function<void()> then;
            const char* rows;
            const char* buttons;
            const char* entry;
        };
        const std::vector<Case> cases = {
            {"blank key", nullptr, {}, "S01..S15 (15)", "--dN Ok", "S01"},
            {"key between spaces: the other type skipped, the typed text kept",
             "S055",
             {},
             "S06..S20 (15)",
             "PudN Ok",
             "S055"},
            {"after the last: the last one alone", "T", {}, "S30", "Pu-- Ok", "S30"},
            {"next near the end", "S12", [&] { ui::test::Click(f.Nxt); }, "S16..S30 (15)", "Pu-- Ok", "S30"},
            // A page that ends on the last space of the type, with spaces of another type after it:
            // Next stays on until a fill finds nothing, and that fill keeps the page.
            {"a full page at the end", "S16", {}, "S16..S30 (15)", "PudN Ok", "S16"},
            {"next finds only the other type", nullptr, [&] { ui::test::Click(f.Nxt); }, "S16..S30 (15)",
             "Pu-- Ok", "S30"},
            {"previous at the start", "S04", [&] { ui::test::Click(f.Prv); }, "S01..S15 (15)", "--dN Ok",
             "S15"},
            {"one row up to the start", "S02", [&] { ui::test::Click(f.up); }, "S01..S15 (15)", "--dN Ok",
             "S15"},
            {"one row down", "S02", [&] { ui::test::Click(f.down); }, "S03..S17 (15)", "PudN Ok", "S17"},
            {"before the first", "A", {}, "S01..S15 (15)", "--dN Ok", "A"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.typed) TypeAndWait(f.spaceNo, f.Timer1, c.typed);
            if (c.then) c.then();
            EXPECT_EQ(Span(f.Table1), c.rows);
            EXPECT_EQ(Buttons(f), c.buttons);
            EXPECT_EQ(f.spaceNo.Text(), c.entry);
            EXPECT_EQ(f.Table1.SelectedItem(), 1);
        }
    });
}

TEST_F(SpacePicker, ARowShowsTheSpaceItsTypeCentreCapacityAndSpaceLeft) {
    AddSpace("RC1", "S1", "STD", 12, 0);
    AddSpace("RC1", "S2", "std  ", 9999, 37);  // the type matches ignoring case and blanks
    AddSpace("RC1", "S3", "BIG", 5, 5);
    AddSpace("RC1", "S4", std::string("S\0TD", 4), 1, 1);  // the NUL is not part of the text
    AddSpace("RC1", "S5", "STDX");
    AddSpace("RC1", "S6", "ST");
    AddSpace("RC1", "S7", " STD");
    Pick([&](SpaceNoList2& f) {
        EXPECT_EQ(Items(f.Table1, 4), "S1/STD/RC1/12/0 S2/std/RC1/9999/37 S4/STD/RC1/1/1");
        EXPECT_EQ(f.Table1.Item(2).Key(), "SpcNo2");
        EXPECT_EQ(f.Table1.ColumnCount(), 5);
        EXPECT_EQ(f.Table1.ColumnText(5), "Space Left");
    });
}

// A capacity or space left that holds no number (letters, a digit and NUL bytes: read as 0) is
// shown empty, never as 0: a space that looks full, or of no capacity, when nothing says so.
TEST_F(SpacePicker, ACountThatHoldsNoNumberIsShownEmpty) {
    AddSpace("RC1", "S1", "STD", 12, 3);
    AddSpace("RC1", "S2", "STD", 12, 3);
    AddSpace("RC1", "S3", "STD", 12, 3);
    AddSpace("RC1", "S4", "STD", 12, 3);
    const auto store = [&](const char* space, Fld::FieldId field, const std::string& stored) {
        ASSERT_TRUE(fx().Read(Tbl::SPCE, 0, {{Fld::SPCE_SpaceNo, space}}));
        Vb_io::SetField(field, stored);
        Vb_io::vb_io_rewrite(Tbl::SPCE);
        ASSERT_EQ(Vb_io::IoStatus, 0);
    };
    store("S1", Fld::SPCE_Capacity, "TWELVE");
    store("S2", Fld::SPCE_SpaceLeft, "THREE");
    store("S3", Fld::SPCE_SpaceLeft, std::string("3\0\0", 3));
    store("S4", Fld::SPCE_SpaceLeft, "");  // blanks: 0, as the codec reads them
    Pick([&](SpaceNoList2& f) {
        EXPECT_EQ(Items(f.Table1, 4), "S1/STD/RC1//3 S2/STD/RC1/12/ S3/STD/RC1/12/ S4/STD/RC1/12/0");
    });
}

TEST_F(SpacePicker, ABlankOrNulBoxTypeFiltersNothing) {
    AddCentres();
    for (const std::string& type : {std::string(), std::string(10, ' '), std::string(10, '\0')}) {
        Pick([&](SpaceNoList2& f) { EXPECT_EQ(Span(f.Table1), "S01..S14 (15)"); }, "RC1", type);
    }
}

TEST_F(SpacePicker, TheTypeAheadWaitsForAPauseOf700Milliseconds) {
    AddCentres();
    Pick([&](SpaceNoList2& f) {
        ui::test::Type(f.spaceNo, "S2");
        EXPECT_TRUE(f.Timer1.TimerEnabled());
        EXPECT_EQ(f.Timer1.Interval(), 700);
        // Nothing moves while the typing goes on.
        EXPECT_EQ(Span(f.Table1), "S01..S15 (15)");
        ui::test::Wait(1500);
        EXPECT_FALSE(f.Timer1.TimerEnabled());
        EXPECT_EQ(Span(f.Table1), "S20..S30 (11)");
        EXPECT_EQ(Buttons(f), "Pu-- Ok");
        EXPECT_EQ(f.spaceNo.Text(), "S2");
    });
}

TEST_F(SpacePicker, ACentreWithoutSpacesOfTheTypeLeavesCancelAsTheDefault) {
    AddCentres();
    struct Case {
        const char* centre;
        const char* type;
        const char* buttons;
    };
    // No records centre at all: nothing is read (the buttons stay as the load left them), and
    // typing still restarts the type-ahead.
    for (const Case& c : {Case{"RC9", "STD", "---- Cancel"}, Case{"RC1", "HUGE", "---- Cancel"},
                          Case{"", "STD", "---- Ok"}}) {
        SCOPED_TRACE(c.centre);
        Pick(
            [&](SpaceNoList2& f) {
                EXPECT_EQ(Span(f.Table1), "-");
                EXPECT_EQ(Buttons(f), c.buttons);
                TypeAndWait(f.spaceNo, f.Timer1, "S10");
                EXPECT_EQ(Span(f.Table1), "-");
                EXPECT_EQ(Buttons(f), c.buttons);
                TypeAndWait(f.spaceNo, f.Timer1, "S20");
            },
            c.centre, c.type);
    }
}

TEST_F(SpacePicker, ListKeysPageAndSlideAtTheEdges) {
    AddCentres();
    Pick([&](SpaceNoList2& f) {
        ui::test::Focus(f.Table1);
        // Page Up on the first page does nothing.
        ui::test::PressKey(f, 33);
        EXPECT_EQ(Span(f.Table1), "S01..S15 (15)");
        ui::test::PressKey(f, 40);
        EXPECT_EQ(f.spaceNo.Text(), "S02");
        // Down on the last row: the first row leaves, the next space comes in and is taken.
        f.Table1.SetSelectedItem(15);
        ui::test::PressKey(f, 40);
        EXPECT_EQ(Span(f.Table1), "S02..S16 (15)");
        EXPECT_EQ(f.Table1.SelectedItem(), 15);
        EXPECT_EQ(f.spaceNo.Text(), "S16");
        f.Table1.SetSelectedItem(1);
        ui::test::PressKey(f, 38);
        EXPECT_EQ(Span(f.Table1), "S01..S15 (15)");
        EXPECT_EQ(f.spaceNo.Text(), "S01");
        // Page Down with Shift pages as a plain one does.
        ui::test::PressKey(f, 34, ui::vbShiftMask);
        EXPECT_EQ(Span(f.Table1), "S16..S30 (15)");
        EXPECT_EQ(f.spaceNo.Text(), "S30");
    });
}

// ---- OK, Cancel and the default space --------------------------------------------------------------

TEST_F(SpacePicker, OkTakesASpaceThatExistsAndPublishesIt) {
    AddCentres();
    struct Case {
        const char* name;
        std::function<void(SpaceNoList2&)> choose;
        const char* picked;  // nullptr: refused, the picker stays open
    };
    const std::vector<Case> cases = {
        {"a row clicked", [](SpaceNoList2& f) { ui::test::ClickItem(f.Table1, 3); }, "S03"},
        {"a row double-clicked", [](SpaceNoList2& f) { ui::test::DoubleClickItem(f.Table1, 4); }, "S04"},
        {"typed, not on the page", [](SpaceNoList2& f) { ui::test::Type(f.spaceNo, "S28"); }, "S28"},
        {"typed, of another centre: the move dialog refuses it",
         [](SpaceNoList2& f) { ui::test::Type(f.spaceNo, "A01"); }, "A01"},
        {"typed, no such space", [](SpaceNoList2& f) { ui::test::Type(f.spaceNo, "S99"); }, nullptr},
        {"blank", [](SpaceNoList2& f) { f.spaceNo.SetText(""); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Publish(SharedKey::DefaultSpaceNo, std::string(20, ' '));
        modMain::PickedValue = "STALE";
        if (!c.picked) ui.AnswerMsgBox(ui::vbOK, "No record found with specified space number");
        Pick([&](SpaceNoList2& f) {
            c.choose(f);
            const std::string typed = f.IsShown() ? f.spaceNo.Text() : "";
            if (f.IsShown()) ui::test::Click(f.Ok);
            if (!c.picked) {
                EXPECT_TRUE(f.IsShown());
                EXPECT_EQ(f.spaceNo.Text(), typed);
                EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbOKOnly);
            } else {
                EXPECT_FALSE(f.IsLoaded());
            }
        });
        if (c.picked) {
            EXPECT_EQ(modMain::PickAccepted, 1);
            EXPECT_EQ(modMain::PickedValue, c.picked);
            EXPECT_EQ(Shared(SharedKey::DefaultSpaceNo), SpaceField(c.picked));
        } else {
            EXPECT_EQ(modMain::PickAccepted, 0);
            EXPECT_EQ(modMain::PickedValue, "");  // Cancel
            EXPECT_EQ(Shared(SharedKey::DefaultSpaceNo), std::string(20, ' '));
        }
    }
}

TEST_F(SpacePicker, AScannedBarcodeIsAcceptedAtOnce) {
    AddCentres();
    AddSpace("RC1", "S40", "STD", 10, 4, "SP000040");
    ui.AnswerMsgBox(ui::vbOK, "Invalid Space barcode number.");
    Pick([&](SpaceNoList2& f) {
        ui::test::Type(f.spaceNo, "SP999[%]");
        EXPECT_TRUE(f.IsShown());
        EXPECT_EQ(f.spaceNo.Text(), "");
        ui::test::Type(f.spaceNo, "SP000040[%]");
        EXPECT_FALSE(f.IsLoaded());
    });
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Invalid Space barcode number."}));
    EXPECT_EQ(modMain::PickAccepted, 1);
    EXPECT_EQ(modMain::PickedValue, "S40");
}

TEST_F(SpacePicker, TheSpaceAcceptedLastIsWhereTheNextOpeningStarts) {
    AddCentres();
    Pick([&](SpaceNoList2& f) {
        TypeAndWait(f.spaceNo, f.Timer1, "S12");
        ui::test::Click(f.Ok);
    });
    ASSERT_EQ(modMain::PickedValue, "S12");
    // Again, for a second box into the same space: OK at once takes the same space.
    Pick([&](SpaceNoList2& f) {
        EXPECT_EQ(f.spaceNo.Text(), "S12");
        EXPECT_EQ(Span(f.Table1), "S12..S26 (15)");
        EXPECT_EQ(Buttons(f), "PudN Ok");
        ui::test::Click(f.Ok);
    });
    EXPECT_EQ(modMain::PickAccepted, 1);
    EXPECT_EQ(modMain::PickedValue, "S12");
}

TEST_F(SpacePicker, ADefaultOfAnotherCentreOrTypeStartsThePageButNotTheEntry) {
    AddCentres();
    struct Case {
        const char* name;
        const char* def;
        const char* rows;
        const char* entry;
    };
    const std::vector<Case> cases = {
        {"another centre's space", "A01", "S01..S15 (15)", "S01"},
        {"another box type", "S05X", "S06..S20 (15)", "S06"},
        // S15 is also RC2's: the one in the move dialog's centre counts.
        {"a number in both centres", "S15", "S15..S29 (15)", "S15"},
        {"no such space", "S155", "S16..S30 (15)", "S16"},
        {"after the centre's last", "T", "S30", "S30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Publish(SharedKey::DefaultSpaceNo, SpaceField(c.def));
        Pick([&](SpaceNoList2& f) {
            EXPECT_EQ(Span(f.Table1), c.rows);
            EXPECT_EQ(f.spaceNo.Text(), c.entry);
        });
    }
}

TEST_F(SpacePicker, CancelLeavesNoChoiceAndTheLayoutIsKept) {
    AddCentres();
    modMain::PickedValue = "STALE";
    Pick([&](SpaceNoList2& f) {
        f.Table1.SetColumnWidth(1, 2400);
        ui::test::ClickItem(f.Table1, 2);
        ui::test::Click(f.Cancel);
        EXPECT_FALSE(f.IsLoaded());
    });
    EXPECT_EQ(modMain::PickAccepted, 0);
    EXPECT_EQ(modMain::PickedValue, "");
    EXPECT_EQ(Shared(SharedKey::DefaultSpaceNo), "(none)");
    ASSERT_TRUE(fx().Read(Tbl::UCFG, 0,
                          {{Fld::UCFG_UserId, "TESTER"}, {Fld::UCFG_ListNo, Grid::ListNo::SpacePicker}}));
    EXPECT_EQ(Vb_io::GetNumberArray(Fld::UCFG_ColumnWidth)[0], 2400);
    Pick([&](SpaceNoList2& f) { EXPECT_EQ(f.Table1.ColumnWidth(1), 2400); });
}

}  // namespace
