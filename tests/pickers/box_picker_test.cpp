// The box picker: its rows, paging, keys, its two ways to OK, and what it leaves for the opener.
#include <functional>
#include <string>
#include <vector>

#include "picker_support.h"
#include "pickers/Common.h"
#include "session/Grid.h"
#include "session/TextUtils.h"

namespace {

using namespace picker_support;

class BoxPicker : public PickerTest {
  protected:
    // B01..B30 the user may see; withheld boxes between them and after the last.
    void AddThirty() {
        InOneGo([&] {
            for (int i = 1; i <= 30; ++i)
                AddBox(Numbered("B", i, 2));
            AddBox("B05X", kDenied);
            AddBox("B31X", kDenied);
        });
    }
    void CtrlClick(BoxNumberList& f, int item) { ClickWith(f.lsvTable, item, ui::vbCtrlMask); }
};

TEST_F(BoxPicker, PagesTheBoxesTheUserMaySee) {
    AddThirty();
    BoxNumberList& f = OpenBox();
    ASSERT_EQ(f.Pager().PageSize(), 15);
    EXPECT_EQ(f.Caption(), "Select / Enter User Box No");
    struct Case {
        const char* name;
        const char* typed;
        std::function<void()> then;
        const char* rows;
        const char* buttons;
        const char* entry;
    };
    const std::vector<Case> cases = {
        {"blank key", nullptr, {}, "B01..B15 (15)", "--dN Ok", ""},
        {"key between records, a withheld one skipped", "B055", {}, "B06..B20 (15)", "PudN Ok", "B055"},
        {"after the last: the last one alone, the typed text kept", "C", {}, "B30", "Pu-- Ok", "C"},
        {"next near the end", "B13", [&] { ui::test::Click(f.Nxt); }, "B16..B30 (15)", "Pu-- Ok", "B16"},
        {"previous at the start", "B04", [&] { ui::test::Click(f.Prv); }, "B01..B15 (15)", "--dN Ok", "B01"},
        {"one row up to the start", "B02", [&] { ui::test::Click(f.up); }, "B01..B15 (15)", "--dN Ok", "B01"},
        // A withheld box is the table's last: Next stays on until a fill finds nothing.
        {"one row down to the last box", "B15", [&] { ui::test::Click(f.down); }, "B16..B30 (15)", "PudN Ok",
         "B16"},
        {"next finds nothing more", nullptr, [&] { ui::test::Click(f.Nxt); }, "B16..B30 (15)", "Pu-- Ok",
         "B16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.typed) TypeAndWait(f.boxno, f.Timer1, c.typed);
        if (c.then) c.then();
        EXPECT_EQ(Span(f.lsvTable), c.rows);
        EXPECT_EQ(Buttons(f), c.buttons);
        EXPECT_EQ(f.boxno.Text(), c.entry);
    }
}

TEST_F(BoxPicker, ItsFillsTraceNoSelect) {
    AddThirty();
    FillTrace trace(fx());
    BoxNumberList& f = OpenBox();
    ui::test::Click(f.Nxt);
    ui::test::Click(f.Prv);
    const std::vector<std::string> picks = trace.Picks();
    EXPECT_FALSE(picks.empty());  // the trace was written
    for (const std::string& line : picks)
        EXPECT_TRUE(line.starts_with("start BOX")) << line;
}

TEST_F(BoxPicker, ShrunkTooFarTakesTheLeastOuterSize) {
    AddThirty();
    BoxNumberList& f = OpenBox();
    f.Move(f.Left(), f.Top(), 3000, 1500);
    const double minH = f.Nxt.Top() + f.Nxt.Height() + 500;
    const double minW = f.Cancel.Width() + f.Label1.Width() + f.Label1.Left() + 3020;
    EXPECT_EQ(f.Height(), minH);
    EXPECT_EQ(f.Width(), minW);
    EXPECT_EQ(f.lsvTable.Height(), minH - f.lsvTable.Top() - 500);
    EXPECT_EQ(f.lsvTable.Width(), minW - 2 * f.lsvTable.Left() - f.Cancel.Width() - 450);
    EXPECT_LE(f.Nxt.Top() + f.Nxt.Height(), f.ScaleHeight());
    EXPECT_LE(f.Ok.Left() + f.Ok.Width(), f.ScaleWidth());
    EXPECT_GT(f.Ok.Left(), f.lsvTable.Left() + f.lsvTable.Width());
    EXPECT_EQ(Span(f.lsvTable), "B01..B08 (8)");
}

TEST_F(BoxPicker, AnEmptyListStillLeadsToOk) {
    AddBox("B1", kDenied);
    ui.AnswerMsgBox(ui::vbOK, "Invalid box number");
    PickBox(false, [&](BoxNumberList& f) {
        EXPECT_EQ(Span(f.lsvTable), "-");
        EXPECT_EQ(Buttons(f), "---- Ok");
        ui::test::Type(f.boxno, "B1");
        ui::test::Click(f.Ok);
        EXPECT_TRUE(f.IsShown());
    });
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Invalid box number"}));
    EXPECT_EQ(modMain::PickAccepted, 0);
}

TEST_F(BoxPicker, ARowShowsTheDescriptionAndTheFirstLineOfOtherContent) {
    AddBox("B1", 0, "Shelf 4", 41);
    AddContent(41, 1, "Minutes 1990-1995");
    AddContent(41, 2, "second line, not shown");
    AddBox("B2", 0, "Loose papers", 42);
    AddBox("B3", 0, "", 43);
    AddContent(43, 1, std::string("Plans\tand\x01maps ") + std::string(120, 'x'));
    AddBox("B4", 0, "", 44);
    BoxNumberList& f = OpenBox();
    EXPECT_EQ(Items(f.lsvTable, 1), "B1/Shelf 4 - Minutes 1990-1995 B2/Loose papers - B3/Plans and maps " +
                                        std::string(100 - 15, 'x') + " B4/");
}

TEST_F(BoxPicker, ArrowKeysTakeTheRowAndSlideAtTheEdges) {
    AddThirty();
    BoxNumberList& f = OpenBox();
    ui::test::Focus(f.lsvTable);
    ui::test::PressKey(f, 40);
    EXPECT_EQ(f.boxno.Text(), "B02");
    EXPECT_EQ(f.lsvTable.SelectedItem(), 2);
    for (int i = 2; i < 15; ++i)
        ui::test::PressKey(f, 40);
    EXPECT_EQ(f.boxno.Text(), "B15");
    ui::test::PressKey(f, 40);
    EXPECT_EQ(Span(f.lsvTable), "B02..B16 (15)");
    EXPECT_EQ(f.lsvTable.SelectedItem(), 15);
    EXPECT_EQ(f.boxno.Text(), "B16");
    // Page Down with Shift pages as a plain one does, and shows the box it takes.
    ui::test::PressKey(f, 34, ui::vbShiftMask);
    EXPECT_EQ(Span(f.lsvTable), "B16..B30 (15)");
    EXPECT_EQ(f.boxno.Text(), "B16");
    EXPECT_EQ(f.lsvTable.SelectedItem(), 1);
}

// ---- OK ----------------------------------------------------------------------------------------

TEST_F(BoxPicker, OneRowClicked) {
    AddThirty();
    PickBox(false, [&](BoxNumberList& f) {
        ui::test::ClickItem(f.lsvTable, 3);
        EXPECT_EQ(f.boxno.Text(), "B03");
        ui::test::Click(f.Ok);
        EXPECT_FALSE(f.IsShown());
        // Hidden, laid out again from the box just published.
        EXPECT_EQ(Span(f.lsvTable), "B03..B17 (15)");
    });
    EXPECT_EQ(modMain::PickAccepted, 1);
    EXPECT_EQ(modMain::PickedValue, "B03");
    EXPECT_EQ(modFnolist::SelectedFiles(), (std::vector<std::string>{"B03"}));
    EXPECT_EQ(Shared(SharedKey::DefaultBoxNo), General::CutOrPad("B03", 20));
}

TEST_F(BoxPicker, SeveralRowsGoToTheBasketTheFirstToPickedValue) {
    AddThirty();
    modMain::PickedValue = "STALE";
    PickBox(false, [&](BoxNumberList& f) {
        ui::test::ClickItem(f.lsvTable, 5);
        CtrlClick(f, 2);
        CtrlClick(f, 3);
        EXPECT_EQ(f.boxno.Text(), "B03");
        ui::test::Click(f.Ok);
    });
    EXPECT_EQ(modMain::PickAccepted, 1);
    EXPECT_EQ(modFnolist::SelectedFiles(), (std::vector<std::string>{"B02", "B03", "B05"}));
    EXPECT_EQ(modMain::PickedValue, "B02");
}

TEST_F(BoxPicker, AnOpenerTakingOneBoxRefusesSeveral) {
    AddThirty();
    ui.AnswerMsgBox(ui::vbOK, "Please select one box only.");
    PickBox(true, [&](BoxNumberList& f) {
        ui::test::ClickItem(f.lsvTable, 2);
        CtrlClick(f, 4);
        ui::test::Click(f.Ok);
        EXPECT_TRUE(f.IsShown());
        // One row left selected: taken.
        CtrlClick(f, 2);
        ui::test::Click(f.Ok);
        EXPECT_FALSE(f.IsShown());
    });
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Please select one box only."}));
    EXPECT_EQ(modMain::PickAccepted, 1);
    EXPECT_EQ(modMain::PickedValue, "B04");
    EXPECT_EQ(modFnolist::SelectedFiles(), (std::vector<std::string>{"B04"}));
}

TEST_F(BoxPicker, ATypedNumberIsReadFromTheTable) {
    AddThirty();
    struct Case {
        const char* typed;
        const char* message;  // nullptr: accepted
    };
    const std::vector<Case> cases = {
        {"", "Invalid box number"},
        {"B99", "Invalid box number"},
        {"B05X", "Invalid box number"},  // withheld
        {"B28", nullptr},                // not on the page: the list plays no part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.message) ui.AnswerMsgBox(ui::vbOK, c.message);
        PickBox(false, [&](BoxNumberList& f) {
            ui::test::ClickItem(f.lsvTable, 2);
            ui::test::Type(f.boxno, c.typed);  // the typed number replaces the row picked
            ui::test::Click(f.Ok);
            if (c.message) {
                EXPECT_EQ(f.boxno.Text(), "");
            }
        });
        EXPECT_EQ(modMain::PickAccepted, c.message ? 0 : 1);
        if (c.message) {
            EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbCritical);
        }
    }
    EXPECT_EQ(modMain::PickedValue, "B28");
    EXPECT_TRUE(modFnolist::SelectedFiles().empty());
}

TEST_F(BoxPicker, AScannedBarcodeIsAcceptedAtOnceAndAnUnknownOneEndsQuietly) {
    AddThirty();
    fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B77"}, {Fld::BOX_BarcodeNo, "BX77"}});
    PickBox(false, [&](BoxNumberList& f) {
        ui::test::Type(f.boxno, "NOSUCH[%]");
        EXPECT_TRUE(f.IsShown());
        EXPECT_TRUE(f.Timer1.TimerEnabled());
        ui::test::Type(f.boxno, "BX77[%]");
        EXPECT_FALSE(f.IsShown());
    });
    EXPECT_TRUE(ui.MsgBoxes().empty());
    EXPECT_EQ(modMain::PickAccepted, 1);
    EXPECT_EQ(modMain::PickedValue, "B77");
}

TEST_F(BoxPicker, CancelUnloadsAndTheNextOpeningStartsFromTheDefault) {
    AddThirty();
    Publish(SharedKey::DefaultBoxNo, General::CutOrPad("B12", 20));
    PickBox(false, [&](BoxNumberList& f) {
        EXPECT_EQ(f.boxno.Text(), "B12");
        EXPECT_EQ(Span(f.lsvTable), "B12..B26 (15)");
        ui::test::Click(f.Nxt);
        ui::test::Click(f.Cancel);
        EXPECT_FALSE(f.IsLoaded());
    });
    EXPECT_EQ(modMain::PickAccepted, 0);
    PickBox(false, [&](BoxNumberList& f) { EXPECT_EQ(Span(f.lsvTable), "B12..B26 (15)"); });
}

TEST_F(BoxPicker, TheColumnLayoutIsKeptAcrossAnAcceptance) {
    AddThirty();
    PickBox(false, [&](BoxNumberList& f) {
        f.lsvTable.SetColumnWidth(1, 2400);
        ui::test::ClickItem(f.lsvTable, 1);
        ui::test::Click(f.Ok);
        EXPECT_EQ(f.lsvTable.ColumnWidth(1), 2400);
    });
    ASSERT_TRUE(
        fx().Read(Tbl::UCFG, 0, {{Fld::UCFG_UserId, "TESTER"}, {Fld::UCFG_ListNo, Grid::ListNo::BoxPicker}}));
    EXPECT_EQ(Vb_io::GetNumberArray(Fld::UCFG_ColumnWidth)[0], 2400);
}

}  // namespace
