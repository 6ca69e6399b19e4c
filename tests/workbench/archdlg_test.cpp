// The disposition dialog's form as the main window's layouts find it: its rows at their design
// places, its fields' limits, loaded hidden with the main window; and the handlers its events run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/RecordFixture.h"
#include "session/conffld.h"
#include "startup/neighbours_support.h"
#include "ui/gtest_ui.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/Neighbours.h"

namespace {

TEST(ArchDlgForm, LoadsHiddenWithTheMainWindowInItsDesignState) {
    ui::test::TestUi ui;
    fixtures::RecordFixture fx;
    fx.Open(Tbl::PL);
    neighbours_support::Install();
    ui::The<Archiving>().Load();
    ArchDlg& d = ui::The<ArchDlg>();
    ASSERT_TRUE(d.IsLoaded());
    EXPECT_FALSE(d.IsShown());
    EXPECT_EQ(d.Caption(), "Close File");
    EXPECT_EQ(d.ScaleWidth(), 8070);
    EXPECT_EQ(d.ScaleHeight(), 1680);
    EXPECT_TRUE(ui::FocusHelper::Instance().IsRegistered(d));

    struct Row {
        ui::Control& control;
        double top;
    };
    for (const Row& r :
         {Row{d.Label1, 150}, Row{d.EFileNr, 120}, Row{d.FileNumber, 105}, Row{d.Label7, 540},
          Row{d.EffectiveDate, 480}, Row{d.lblNextReviewDate, 855}, Row{d.dtNextReviewDate, 810},
          Row{d.Label5, 840}, Row{d.LocCombo, 840}, Row{d.Label2, 1200}, Row{d.BoxNumber, 1200},
          Row{d.Box_button, 1200}, Row{d.Ok, 30}, Row{d.Cancel, 480}, Row{d.ClearButton, 1200}}) {
        EXPECT_EQ(r.control.Top(), r.top) << r.control.Name();
    }
    for (ui::Control* c : {static_cast<ui::Control*>(&d.Ok), static_cast<ui::Control*>(&d.Cancel),
                           static_cast<ui::Control*>(&d.ClearButton)})
        EXPECT_EQ(c->Left(), 6780) << c->Name();
    EXPECT_EQ(d.EFileNr.MaxLength(), 23);  // 20 characters and the scan suffix "[%]"
    EXPECT_EQ(d.EPartNr.MaxLength(), 4);
    EXPECT_EQ(d.BoxNumber.MaxLength(), 20);
    EXPECT_EQ(d.EffectiveDate.Mask(), "##/##/####");
    EXPECT_EQ(d.dtNextReviewDate.Mask(), "##/##/####");
    EXPECT_FALSE(d.EDocNo.Visible());
    EXPECT_FALSE(d.ArchMsg.Visible());
    EXPECT_EQ(d.ClearButton.Caption(), "Clea&r");
    EXPECT_EQ(d.Label7.Caption(), "Movement  date:");
    contracts::Install({});
}

// Each handler, as "<handler> <the form it was handed>"; the movement date's validation and the
// unload cancel while told to.
class RecordedEvents : public contracts::ArchDlgEvents {
  public:
    std::vector<std::string> calls;
    bool cancel = false;

    void Form_Load(ArchDlg& f) override { Seen("Form_Load", f); }
    void Form_Activate(ArchDlg& f) override { Seen("Form_Activate", f); }
    void Form_Unload(ArchDlg& f, int& c) override {
        Seen("Form_Unload", f);
        c = cancel;
    }
    void EFileNr_Change(ArchDlg& f) override { Seen("EFileNr_Change", f); }
    void EFileNr_GotFocus(ArchDlg& f) override { Seen("EFileNr_GotFocus", f); }
    void EFileNr_LostFocus(ArchDlg& f) override { Seen("EFileNr_LostFocus", f); }
    void EPartNr_Change(ArchDlg& f) override { Seen("EPartNr_Change", f); }
    void EPartNr_LostFocus(ArchDlg& f) override { Seen("EPartNr_LostFocus", f); }
    void BoxNumber_Change(ArchDlg& f) override { Seen("BoxNumber_Change", f); }
    void EDocNo_Change(ArchDlg& f) override { Seen("EDocNo_Change", f); }
    void FileNumber_Click(ArchDlg& f) override { Seen("FileNumber_Click", f); }
    void DocNumber_Click(ArchDlg& f) override { Seen("DocNumber_Click", f); }
    void Box_button_Click(ArchDlg& f) override { Seen("Box_button_Click", f); }
    void EffectiveDate_GotFocus(ArchDlg& f) override { Seen("EffectiveDate_GotFocus", f); }
    void EffectiveDate_Validate(ArchDlg& f, bool& c) override {
        Seen("EffectiveDate_Validate", f);
        c = cancel;
    }
    void EffectiveDate_LostFocus(ArchDlg& f) override { Seen("EffectiveDate_LostFocus", f); }
    void LocCombo_Change(ArchDlg& f) override { Seen("LocCombo_Change", f); }
    void LocCombo_GotFocus(ArchDlg& f) override { Seen("LocCombo_GotFocus", f); }
    void ClearButton_Click(ArchDlg& f) override { Seen("ClearButton_Click", f); }
    void Cancel_Click(ArchDlg& f) override { Seen("Cancel_Click", f); }
    void Ok_Click(ArchDlg& f) override { Seen("Ok_Click", f); }

  private:
    void Seen(const char* handler, ArchDlg& f) { calls.push_back(std::string(handler) + " " + f.Name()); }
};

// Every event of the dialog's controls, raised once, with the handler it must reach.
struct ControlEvent {
    const char* handler;
    std::function<void(ArchDlg&)> raise;
};
std::vector<ControlEvent> ControlEvents() {
    return {
        {"EFileNr_Change", [](ArchDlg& d) { d.EFileNr.Change(); }},
        {"EFileNr_GotFocus", [](ArchDlg& d) { d.EFileNr.GotFocus(); }},
        {"EFileNr_LostFocus", [](ArchDlg& d) { d.EFileNr.LostFocus(); }},
        {"EPartNr_Change", [](ArchDlg& d) { d.EPartNr.Change(); }},
        {"EPartNr_LostFocus", [](ArchDlg& d) { d.EPartNr.LostFocus(); }},
        {"BoxNumber_Change", [](ArchDlg& d) { d.BoxNumber.Change(); }},
        {"EDocNo_Change", [](ArchDlg& d) { d.EDocNo.Change(); }},
        {"FileNumber_Click", [](ArchDlg& d) { d.FileNumber.Click(); }},
        {"DocNumber_Click", [](ArchDlg& d) { d.DocNumber.Click(); }},
        {"Box_button_Click", [](ArchDlg& d) { d.Box_button.Click(); }},
        {"EffectiveDate_GotFocus", [](ArchDlg& d) { d.EffectiveDate.GotFocus(); }},
        {"EffectiveDate_Validate",
         [](ArchDlg& d) {
             bool cancel = false;
             d.EffectiveDate.Validate(cancel);
         }},
        {"EffectiveDate_LostFocus", [](ArchDlg& d) { d.EffectiveDate.LostFocus(); }},
        {"LocCombo_Change", [](ArchDlg& d) { d.LocCombo.Change(); }},
        {"LocCombo_GotFocus", [](ArchDlg& d) { d.LocCombo.GotFocus(); }},
        {"ClearButton_Click", [](ArchDlg& d) { d.ClearButton.Click(); }},
        {"Cancel_Click", [](ArchDlg& d) { d.Cancel.Click(); }},
        {"Ok_Click", [](ArchDlg& d) { d.Ok.Click(); }},
    };
}

TEST(ArchDlgForm, EachEventRunsItsInstalledHandlerWithTheForm) {
    ui::test::TestUi ui;
    RecordedEvents events;
    contracts::Install({.archDlg = &events});
    ArchDlg& d = ui::The<ArchDlg>();
    d.Load();
    EXPECT_EQ(events.calls, std::vector<std::string>{"Form_Load ArchDlg"});
    for (const ControlEvent& e : ControlEvents()) {
        events.calls.clear();
        e.raise(d);
        EXPECT_EQ(events.calls, std::vector<std::string>{std::string(e.handler) + " ArchDlg"});
    }

    // The flags the form hands on come back to the layer.
    events.cancel = true;
    bool cancel = false;
    d.EffectiveDate.Validate(cancel);
    EXPECT_TRUE(cancel);
    events.calls.clear();
    EXPECT_FALSE(d.Unload());
    EXPECT_EQ(events.calls, std::vector<std::string>{"Form_Unload ArchDlg"});
    EXPECT_TRUE(d.IsLoaded());
    events.cancel = false;

    events.calls.clear();
    ui.OnModal<ArchDlg>([](ArchDlg& f) { f.Hide(); });
    d.Show(ui::vbModal);
    // Shown, the form puts the focus on its first field.
    EXPECT_EQ(events.calls, (std::vector<std::string>{"Form_Activate ArchDlg", "EFileNr_GotFocus ArchDlg"}));
    events.calls.clear();
    EXPECT_TRUE(d.Unload());
    EXPECT_EQ(events.calls, std::vector<std::string>{"Form_Unload ArchDlg"});
    contracts::Install({});
}

TEST(ArchDlgForm, WithNoHandlersInstalledItsEventsDoNothing) {
    ui::test::TestUi ui;
    contracts::Install({});
    ArchDlg& d = ui::The<ArchDlg>();
    d.Load();
    EXPECT_FALSE(ui::FocusHelper::Instance().IsRegistered(d));  // the handlers' step, not the form's
    for (const ControlEvent& e : ControlEvents()) {
        SCOPED_TRACE(e.handler);
        EXPECT_NO_THROW(e.raise(d));
    }
    bool cancel = false;
    d.EffectiveDate.Validate(cancel);
    EXPECT_FALSE(cancel);
    ui.OnModal<ArchDlg>([](ArchDlg& f) { f.Hide(); });
    d.Show(ui::vbModal);
    EXPECT_FALSE(d.IsShown());
    EXPECT_TRUE(d.Unload());
}

}  // namespace

// ---- Layouts and presets -------------------------------------------------------------------------

#include <cstdlib>

#include "session/FormUtils.h"
#include "workbench/archdlg_support.h"
#include "workbench/window_support.h"

namespace {

using archdlg_support::Clipped;
using archdlg_support::Disagreements;
using archdlg_support::Rows;
using window_support::Pad;
using Texts = std::vector<std::string>;

using Layout = void (*)(ArchDlg&);

class ArchDlgLayout : public window_support::WindowTest {
  protected:
    // The dialog in its design state.
    ArchDlg& Fresh() {
        ArchDlg& d = ui::The<ArchDlg>();
        d.Unload();
        d.Load();
        return d;
    }
    static void LayOut(ArchDlg& d, Layout layout, int16_t operation) {
        modMain::OperationCode = operation;
        layout(d);
    }
    static std::string Size(ArchDlg& d) {
        return archdlg_support::Number(d.Width()) + "x" + archdlg_support::Number(d.Height());
    }
    // Saves a picture of the dialog when BOXWELL_SCREENSHOT_DIR names a folder (by hand).
    static void Shoot(ArchDlg& d, const std::string& name) {
        if (const char* dir = std::getenv("BOXWELL_SCREENSHOT_DIR"))
            ui::test::SaveScreenshot(d, std::string(dir) + "/archdlg-" + name + ".png");
    }
};

TEST_F(ArchDlgLayout, EachLayoutShowsTheRowsCaptionAndSizeOfItsAction) {
    const Layout files = Archiving::SetupArchDlgForFiles, loose = Archiving::SetupArchDlgForLooseDocs,
                 attached = Archiving::SetupArchDlgForAttachedDocs, boxes = Archiving::SetupArchDlgForBoxes;
    struct Case {
        const char* name;
        Layout layout;
        int16_t operation;
        std::string caption, label1, rows, size;
    } cases[] = {
        {"files-close", files, 4, "Close File", "File/Part no", "number part file... date clear",
         "8050x1900"},
        {"files-intermediate", files, 5, "Move File to Intermediate storage", "File/Part no",
         "number part file... date location box@1200 clear", "8190x1965"},
        {"files-archive", files, 6, "Move File to Archive Storage", "File/Part no",
         "number part file... date location box@1200 clear", "8190x1965"},
        {"files-destroy", files, 7, "File Destruction", "File/Part no", "number part file... date clear",
         "8190x1965"},
        {"files-review", files, 8, "Close File", "File/Part no", "number part file... date review clear",
         "8190x1965"},
        {"loose-intermediate", loose, 5, "Move document to intermediate storage", "Reg No.",
         "number doc... date location box@1200 clear", "8190x1965"},
        {"loose-archive", loose, 6, "Move loose document to Archive Storage", "Reg No.",
         "number doc... date location box@1200 clear", "8190x1965"},
        {"loose-destroy", loose, 7, "Loose Document Destruction", "Reg No.", "number doc... date clear",
         "8190x1965"},
        {"loose-review", loose, 8, "Close File", "Reg No.", "number doc... date review clear", "8190x1965"},
        // Close is an action on file folders: the document layouts leave what it would set.
        {"loose-close", loose, 4, "Close File", "Reg No.", "number doc... date location box@1200 clear",
         "8160x2055"},
        {"attached-intermediate", attached, 5, "Move document to intermediate storage", "Reg No.",
         "number doc... date location box@1200 clear", "8190x1965"},
        {"attached-archive", attached, 6, "Move attached document to Archive Storage", "Reg No.",
         "number doc... date location box@1200 clear", "8190x1965"},
        {"attached-destroy", attached, 7, "Attached Document Destruction", "Reg No.",
         "number doc... date clear", "8190x1965"},
        {"attached-review", attached, 8, "Close File", "Reg No.", "number doc... date review clear",
         "8190x1965"},
        {"boxes-archive", boxes, 6, "Move Box to Archive Storage", "File/Part No:", "date box@120 clear",
         "8160x2055"},
        {"boxes-destroy", boxes, 7, "Box Destruction", "File/Part No:", "date box@120 clear", "8160x2055"},
        {"boxes-review", boxes, 8, "Close File", "File/Part No:", "date review box@120 clear", "8160x2055"},
        // The box move has a dialog of its own: the boxes layout only hides the number row.
        {"boxes-intermediate", boxes, 5, "Close File",
         "File/Part No:", "file... date location box@1200 clear", "8160x2055"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchDlg& d = Fresh();
        LayOut(d, c.layout, c.operation);
        EXPECT_EQ(d.Caption(), c.caption);
        EXPECT_EQ(d.Label1.Caption(), c.label1);
        EXPECT_EQ(Rows(d), c.rows);
        EXPECT_EQ(Size(d), c.size);
        EXPECT_EQ(d.EffectiveDate.Text(), "05/03/2024");  // today
        EXPECT_EQ(Disagreements(d), Texts{});
        EXPECT_EQ(Clipped(d), Texts{});
        if (c.layout != boxes) {
            EXPECT_EQ(d.Label1.Top(), 120);
        }
        EXPECT_FALSE(d.dtNextReviewDate.Enabled() && c.layout != attached);
        Shoot(d, c.name);
    }
}

TEST_F(ArchDlgLayout, TheDialogCarriesWhatALayoutDoesNotSetIntoTheNextAction) {
    ArchDlg& d = Fresh();
    // Close after an archive: the close size, the location, next-review and box rows hidden.
    LayOut(d, Archiving::SetupArchDlgForFiles, 6);
    LayOut(d, Archiving::SetupArchDlgForFiles, 4);
    EXPECT_EQ(Rows(d), "number part file... date clear");
    EXPECT_EQ(Size(d), "8050x1900");
    EXPECT_TRUE(d.Ok.Visible() && d.Cancel.Visible());
    EXPECT_EQ(Clipped(d), Texts{});
    Shoot(d, "close-after-archive");

    // Boxes right after: the box row at the top, the close size kept.
    LayOut(d, Archiving::SetupArchDlgForBoxes, 6);
    EXPECT_EQ(Rows(d), "date box@120 clear");
    EXPECT_EQ(Size(d), "8050x1900");
    EXPECT_EQ(Clipped(d), Texts{});
    Shoot(d, "boxes-after-close");
    Archiving::RestoreArchDlgBoxRow(d);
    EXPECT_EQ(d.Label2.Top(), 1200);
    EXPECT_EQ(d.Box_button.Top(), 1200);
    EXPECT_EQ(Disagreements(d), Texts{});

    // The review leaves the caption of the action before it; only the intermediate storage puts
    // OK and Cancel back at their place.
    LayOut(d, Archiving::SetupArchDlgForLooseDocs, 7);
    d.Ok.SetLeft(100);
    d.Cancel.SetLeft(100);
    LayOut(d, Archiving::SetupArchDlgForLooseDocs, 8);
    EXPECT_EQ(d.Caption(), "Loose Document Destruction");
    EXPECT_EQ(d.Ok.Left(), 100);
    LayOut(d, Archiving::SetupArchDlgForAttachedDocs, 5);
    EXPECT_EQ(d.Ok.Left(), 6780);
    EXPECT_EQ(d.Cancel.Left(), 6780);

    // The attached documents' review shows the next review date and leaves its enabled state.
    d.dtNextReviewDate.SetEnabled(true);
    LayOut(d, Archiving::SetupArchDlgForAttachedDocs, 8);
    EXPECT_TRUE(d.dtNextReviewDate.Visible());
    EXPECT_TRUE(d.dtNextReviewDate.Enabled());
    LayOut(d, Archiving::SetupArchDlgForFiles, 8);
    EXPECT_FALSE(d.dtNextReviewDate.Enabled());
    LayOut(d, Archiving::SetupArchDlgForAttachedDocs, 8);
    EXPECT_TRUE(d.dtNextReviewDate.Visible());
    EXPECT_FALSE(d.dtNextReviewDate.Enabled());
    // An action the layout has no rule for leaves the rows and the size.
    LayOut(d, Archiving::SetupArchDlgForAttachedDocs, 4);
    EXPECT_EQ(Rows(d), "number doc... date review clear");
}

TEST_F(ArchDlgLayout, TheBoxPresetTakesTheBoxOfTheFileOrDocumentElseThePublishedOne) {
    AddContent("B-FILE", "F1", "0001");
    AddContent("B-LOOSE", "", "", "D1");
    AddContent("B-ATTACHED", "", "", "A1");
    fx().Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, "B-OTHERDB"},
                         {Fld::BXCT_FileNo, "F2"},
                         {Fld::BXCT_PartNo, "0001"},
                         {Fld::BXCT_DatabaseName, "DB2"}});
    Archiving& w = Window();
    ArchDlg& d = ui::The<ArchDlg>();
    struct Case {
        int16_t kind;
        std::string number, published, box;  // published "": nothing published
    } cases[] = {
        {ObjectKinds::Files, "F1", "", Pad("B-FILE", 20)},
        {ObjectKinds::Files, "F2", "B-PUBLISHED", Pad("B-PUBLISHED", 20)},  // another database's box
        {ObjectKinds::Files, "F2", "", ""},  // nothing: emptied, not the last action's box
        {ObjectKinds::LooseDocuments, "D1", "B-PUBLISHED", Pad("B-LOOSE", 20)},
        {ObjectKinds::LooseDocuments, "D2", "B-PUBLISHED", Pad("B-PUBLISHED", 20)},
        {ObjectKinds::LooseDocuments, "D2", "", ""},
        {ObjectKinds::AttachedDocuments, "A1", "", Pad("B-ATTACHED", 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number + " published " + c.published);
        Withdraw(SharedKey::DefaultBoxNo);
        if (!c.published.empty()) Publish(SharedKey::DefaultBoxNo, c.published);
        modMain::ObjectKind = c.kind;
        // The loose and attached arrays both hold a number: the kind decides, not the option.
        w.OptLD.SetValue(c.kind != ObjectKinds::LooseDocuments);
        modMain::SelectedFileNos = {c.number};
        modMain::SelectedPartNos = {"0001"};
        modMain::SelectedLooseDocNos = {c.kind == ObjectKinds::LooseDocuments ? c.number : "D9"};
        modMain::SelectedAttachedDocNos = {c.kind == ObjectKinds::AttachedDocuments ? c.number : "A9"};
        d.BoxNumber.SetText("LAST ACTION'S BOX");
        EXPECT_TRUE(c.kind == ObjectKinds::Files ? Archiving::PresetBoxForFile()
                                                 : Archiving::PresetBoxForDocument());
        EXPECT_EQ(d.BoxNumber.Text(), c.box);
    }
}

TEST_F(ArchDlgLayout, TheOtherContentPresetTakesTheLinesBoxAndPublishesIt) {
    AddBox("B1", "");
    AddBox("B2", "");
    Archiving& w = Window();
    ui::test::Click(w.OptOC);
    EXPECT_TRUE(w.PresetOtherContBox(1));
    EXPECT_EQ(dialogs.otherContentBox, Pad("B2", 20));
    EXPECT_EQ(dialogs.published, 1);
    EXPECT_EQ(SharedText(SharedKey::DefaultBoxNo), Pad("B2", 20));

    // No current line: the published box, or nothing; nothing is published.
    w.List.SetListIndex(-1);
    EXPECT_TRUE(w.PresetOtherContBox(1));
    EXPECT_EQ(dialogs.otherContentBox, Pad("B2", 20));
    Withdraw(SharedKey::DefaultBoxNo);
    EXPECT_TRUE(w.PresetOtherContBox(1));
    EXPECT_EQ(dialogs.otherContentBox, "");
    EXPECT_EQ(dialogs.published, 1);
}

TEST_F(ArchDlgLayout, PresetsPutTheNumberBeforeThePartAndAreNeverTakenForAScan) {
    ArchDlg& d = ui::The<ArchDlg>();
    Texts scans;
    archdlg_support::WatchScans(d, scans);
    d.PresetNumber("AB[%]", "0002");
    d.PresetBox("BOX[%]");
    EXPECT_EQ(d.EFileNr.Text(), "AB[%]");
    EXPECT_EQ(d.EPartNr.Text(), "0002");
    EXPECT_EQ(scans, Texts{});
    EXPECT_FALSE(d.Presetting());
    d.EFileNr.SetText("CD[%]");  // typed or scanned
    EXPECT_EQ(scans, Texts{"CD[%]"});
}

}  // namespace
