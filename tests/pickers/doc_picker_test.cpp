// The document picker: loose or attached documents by registration number, its rows, paging and OK.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "picker_support.h"
#include "records/VbDate.h"

namespace {

using namespace picker_support;

class DocPicker : public PickerTest {
  protected:
    // D01..D30 loose; attached ones between and after them, and a withheld loose one.
    void AddThirty() {
        InOneGo([&] {
            for (int i = 1; i <= 30; ++i)
                AddDoc(Numbered("D", i, 2), "N");
            AddDoc("D05A", "Y");
            AddDoc("D10X", "N", kDenied);
            AddDoc("D20A", "Y");
            AddDoc("D31A", "Y");
        });
    }
};

TEST_F(DocPicker, PagesTheLooseDocumentsTheUserMaySee) {
    AddThirty();
    DocNumberList& f = OpenDoc();
    ASSERT_EQ(f.Pager().PageSize(), 15);
    EXPECT_EQ(f.Caption(), "Search document by Reg No");
    struct Case {
        const char* name;
        const char* typed;
        std::function<void()> then;
        const char* rows;
        const char* buttons;
        const char* entry;
    };
    const std::vector<Case> cases = {
        // The first fill comes before the list shows anything: no default button yet.
        {"blank key", nullptr, {}, "D01..D15 (15)", "--dN none", ""},
        {"key between records, attached and withheld ones skipped",
         "D055",
         {},
         "D06..D20 (15)",
         "PudN Ok",
         "D055"},
        {"after the last: the last one alone, which the field takes", "E", {}, "D30", "Pu-- Ok", "D30"},
        {"next near the end", "D13", [&] { ui::test::Click(f.Nxt); }, "D16..D30 (15)", "Pu-- Ok", "D16"},
        {"previous at the start", "D04", [&] { ui::test::Click(f.Prv); }, "D01..D15 (15)", "--dN Ok", "D01"},
        {"one row up to the start", "D02", [&] { ui::test::Click(f.up); }, "D01..D15 (15)", "--dN Ok", "D01"},
        // The table goes on (an attached document): Next stays on until a fill finds nothing.
        {"one row down to the last loose one", "D15", [&] { ui::test::Click(f.down); }, "D16..D30 (15)",
         "PudN Ok", "D16"},
        {"next finds nothing more", nullptr, [&] { ui::test::Click(f.Nxt); }, "D16..D30 (15)", "Pu-- Ok",
         "D16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.typed) TypeAndWait(f.RegNo, f.Timer1, c.typed);
        if (c.then) c.then();
        EXPECT_EQ(Span(f.lsvTable), c.rows);
        EXPECT_EQ(Buttons(f), c.buttons);
        EXPECT_EQ(f.RegNo.Text(), c.entry);
    }
}

TEST_F(DocPicker, AnEmptyListLeadsToNoButton) {
    AddDoc("D1", "Y");
    DocNumberList& f = OpenDoc();
    EXPECT_EQ(Span(f.lsvTable), "-");
    EXPECT_EQ(Buttons(f), "---- none");
    ui::test::Click(f.Ok);
    EXPECT_TRUE(f.IsShown());
    EXPECT_TRUE(ui.MsgBoxes().empty());
}

TEST_F(DocPicker, WalksEachModeOnceEachWay) {
    std::vector<std::string> loose, attached;
    InOneGo([&] {
        for (int i = 1; i <= 1000; ++i) {
            const std::string no = Numbered("R", i, 4);
            const char* flag = i % 3 == 0 ? "Y" : i % 3 == 1 ? "N" : "";
            const bool denied = i % 7 == 0;
            AddDoc(no, flag, denied ? kDenied : 0);
            if (denied) continue;
            if (i % 3 != 0) loose.push_back(no);
            if (i % 3 != 1) attached.push_back(no);
        }
    });
    for (bool attachedMode : {false, true}) {
        SCOPED_TRACE(attachedMode ? "attached" : "loose");
        contracts::Picking().SetAttachedDocsMode(attachedMode);
        ui::ResetDefaultForms();
        const WalkedRows walked = Walk(OpenDoc());
        EXPECT_EQ(walked.forward, attachedMode ? attached : loose);
        EXPECT_EQ(walked.backward, attachedMode ? attached : loose);
    }
}

TEST_F(DocPicker, ARowShowsDateImagesFlagAuthorAndAPrintableAbstract) {
    fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "D1"},
                         {Fld::DOCS_Attached, "N"},
                         {Fld::DOCS_Dated, vbdate::Date::Serial(2024, 3, 5)},
                         {Fld::DOCS_Field627, 2},
                         {Fld::DOCS_Author, "A. Writer"},
                         {Fld::DOCS_Abstract, std::string("Line one\r\nline two\t\xA9 caf\xE9")}});
    AddDoc("D2", "", 0, 0, "", "");  // a blank flag is listed for loose and attached documents
    DocNumberList& f = OpenDoc();
    EXPECT_EQ(Items(f.lsvTable, 5), "D1/05/03/2024/\xA7/N/A. Writer/Line one  line two   caf\xE9 D2/ / ///");
}

TEST_F(DocPicker, OkOnARowOfThePage) {
    AddThirty();
    struct Case {
        const char* name;
        std::function<void(DocNumberList&)> act;
        const char* message;  // nullptr: accepted
        const char* picked;
        const char* regNoAfter;
    };
    const std::vector<Case> cases = {
        {"a listed number", [](DocNumberList& f) { ui::test::Type(f.RegNo, "D03"); }, nullptr, "D03       ",
         ""},
        {"in other letters, taken as stored", [](DocNumberList& f) { ui::test::Type(f.RegNo, "d04"); },
         nullptr, "D04       ", ""},
        {"not on the page and nothing picked", [](DocNumberList& f) { ui::test::Type(f.RegNo, "D29"); },
         "Invalid reg number", "", ""},
        // The picks decide what is processed; the number in the field what is handed back.
        {"picks made with Ctrl",
         [this](DocNumberList& f) {
             ClickWith(f.lsvTable, 2, ui::vbCtrlMask);
             ClickWith(f.lsvTable, 4, ui::vbCtrlMask);
         },
         nullptr, "D04       ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modMain::PickedValue.clear();
        if (c.message) ui.AnswerMsgBox(ui::vbOK, c.message);
        PickDoc(true, [&](DocNumberList& f) {
            c.act(f);
            ui::test::Click(f.Ok);
            if (c.message) {
                EXPECT_EQ(f.RegNo.Text(), c.regNoAfter);
            }
        });
        EXPECT_EQ(modMain::PickAccepted, c.message ? 0 : 1);
        EXPECT_EQ(modMain::PickedValue, c.picked);
        if (c.message) {
            EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbCritical);
            EXPECT_EQ(ui.MsgBoxes().back().title, "Vurazeviv");
        } else {
            EXPECT_EQ(Shared(SharedKey::DefaultRegNo), c.picked);
        }
    }
    EXPECT_EQ(modDnolist::SelectedDocs(), (std::vector<std::string>{"D02       ", "D04       "}));
}

TEST_F(DocPicker, OkWithoutTheRowPath) {
    AddThirty();
    struct Case {
        const char* typed;
        const char* message;
        const char* picked;
    };
    const std::vector<Case> cases = {
        {"", "Record not selected", ""},  {"D99", "Record not found", ""},
        {"D10X", "Record not found", ""},  // withheld
        {"d07", "Record not found", ""},   // read as typed
        {"D07", nullptr, "D07       "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.message) ui.AnswerMsgBox(ui::vbOK, c.message);
        PickDoc(false, [&](DocNumberList& f) {
            ui::test::Type(f.RegNo, c.typed);
            ui::test::Click(f.Ok);
        });
        EXPECT_EQ(modMain::PickAccepted, c.message ? 0 : 1);
        if (!c.message) {
            EXPECT_EQ(modMain::PickedValue, c.picked);
        }
    }
}

TEST_F(DocPicker, AScannedBarcodeOnThePageIsAcceptedAtOnce) {
    AddThirty();
    fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "D02B"}, {Fld::DOCS_Attached, "N"}, {Fld::DOCS_BarcodeNo, "BC2"}});
    PickDoc(true, [&](DocNumberList& f) {
        ui::test::Type(f.RegNo, "BC2[%]");
        EXPECT_FALSE(f.IsShown());
    });
    EXPECT_EQ(modMain::PickAccepted, 1);
    EXPECT_EQ(modMain::PickedValue, "D02B      ");
}

TEST_F(DocPicker, ARunTimeErrorInAFillIsReportedAndThePickerGoesOn) {
    AddThirty();
    // A document whose date reads as the year 50: reading it raises run-time error 5.
    fx().Set(Tbl::DOCS, {{Fld::DOCS_RegNo, "D17B"}, {Fld::DOCS_Attached, "N"}});
    const char badDate[] = {0, 50, 1, 1};
    std::copy(std::begin(badDate), std::end(badDate), Vb_io::Tables[Tbl::DOCS].Buffer + 85);
    Vb_io::vb_io_add(Tbl::DOCS);
    ASSERT_EQ(Vb_io::IoStatus, 0);

    DocNumberList& f = OpenDoc();
    ui.AnswerMsgBox(ui::vbOK, "Run Time Error: 5 ");
    ui::test::Click(f.Nxt);
    ASSERT_EQ(ui.MsgBoxes().size(), 1U);
    EXPECT_NE(ui.MsgBoxes()[0].text.find("DNUMLIST-Nxt_Click"), std::string::npos) << ui.MsgBoxes()[0].text;
    EXPECT_TRUE(f.IsShown());
    // The fill that failed is over: the next one runs.
    EXPECT_FALSE(f.Pager().Filling());
    TypeAndWait(f.RegNo, f.Timer1, "D20");
    EXPECT_EQ(Span(f.lsvTable), "D20..D30 (11)");
}

TEST_F(DocPicker, CancelKeepsThePageButNoPicks) {
    AddThirty();
    modMain::PickedValue = "EARLIER";
    PickDoc(true, [&](DocNumberList& f) {
        ui::test::Click(f.Nxt);
        ui::test::ClickItem(f.lsvTable, 2);
        EXPECT_EQ(modDnolist::SelectedDocs(), (std::vector<std::string>{"D17       "}));
        ui::test::Click(f.Cancel);
    });
    EXPECT_EQ(modMain::PickAccepted, 0);
    EXPECT_EQ(modMain::PickedValue, "EARLIER");
    EXPECT_TRUE(modDnolist::SelectedDocs().empty());
    PickDoc(true, [&](DocNumberList& f) { EXPECT_EQ(Span(f.lsvTable), "D16..D30 (15)"); });
}

}  // namespace
