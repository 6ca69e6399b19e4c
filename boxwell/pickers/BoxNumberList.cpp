#include "pickers/BoxNumberList.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "pickers/Common.h"
#include "pickers/frmFilesSelected.h"
#include "pickers/modBxnumlst.h"
#include "pickers/modFnolist.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/DefaultNumbers.h"
#include "session/General.h"
#include "session/Grid.h"
#include "session/SharedState.h"
#include "session/StoreFailure.h"
#include "session/modMain.h"

namespace {

constexpr const char kSource[] = "BNUMLIST";
constexpr std::size_t kContentShown = 100;

using Paging::Direction;
using Paging::Row;

Paging::Policy BoxPolicy() {
    Paging::Policy p;
    p.table = Tbl::BOX;
    p.keyNo = 0;
    p.lastColumn = 2;
    p.edges = Paging::Edges::TableEnds;
    p.setKey = [](const std::string& key, Direction) { Vb_io::SetField(Fld::BOX_BoxNo, key); };
    p.recordKey = [] { return Vb_io::GetText(Fld::BOX_BoxNo); };
    p.rowKey = [](const Row& r) { return r[1]; };
    p.listed = [] { return !General::BoxIsDenied(); };
    p.buildRow = [](Row& r, Direction d) {
        r[1] = Vb_io::GetText(Fld::BOX_BoxNo);
        std::string description = Vb_io::GetText(Fld::BOX_Description);
        General::ReplaceNonPrintable(description, " ");
        std::string content =
            modBxnumlst::GetContentText(Vb_io::GetNumber(Fld::BOX_InternalNo), kContentShown);
        General::ReplaceNonPrintable(content, " ");
        if (d == Direction::Forward) description = General::Trim(description);
        r[2] = description.empty() ? content : description + " - " + content;
    };
    return p;
}

}  // namespace

namespace modBxnumlst {

std::string GetContentText(int32_t ownerNo, std::size_t maxLength) {
    Vb_io::KeepStatus keep;
    std::string text;
    try {
        Vb_io::SetField(Fld::CONT_BoxInternalNo, ownerNo);
        Vb_io::SetField(Fld::CONT_SeqNo, 1);
        Vb_io::vb_io_read(Tbl::CONT, 0, 0);
        // The owner is a number: "00000042" and 42 are one owner.
        if (Vb_io::IoStatus == Vb_io::Ok && Vb_io::GetNumber(Fld::CONT_BoxInternalNo) == ownerNo)
            text += Vb_io::GetText(Fld::CONT_Text);
        if (maxLength != 0 && text.size() >= maxLength) text.resize(maxLength);
    } catch (const std::exception&) {
        try {
            // The picker's rows are built inside its fill's read scope.
            Vb_io::OutsideReadScope ask;
            ui::MsgBox("Can't extract other box content.", ui::vbCritical, General::AppTitle);
        } catch (const std::exception&) {
        }
    }
    return text;
}

}  // namespace modBxnumlst

BoxNumberList::BoxNumberList()
    : Form("BoxNumberList"), pager_(BoxPolicy(), {this, &lsvTable, &Prv, &Nxt, &up, &down, &Ok, &Cancel}) {
    pager_.defaultButton = Paging::DefaultButton::AlwaysOk;
    pager_.keys = Paging::Keys::FollowSelection;
    pager_.itemKey = "BoxNo";
    pager_.trimSubItems = true;
    pager_.syncEntry = [this](Direction d, const Paging::Fill& f) { SyncEntry(d, f); };
    pager_.takeRow = [this](int row) { TakeRow(row); };
    pager_.deferSteps = [this] { return lostFocusRunning_; };
    pager_.runDeferred = [this](Paging::Action a) { RunDeferred(a); };
    pager_.entryRow = [this] {
        const std::string entry = boxno.Text();
        for (int r = 1; r <= pager_.Count(); ++r)
            if (General::SameText(pager_.RowAt(r)[1], entry)) return r;
        return 0;
    };

    boxno.Change = [this] { General::TrapErrors(kSource, "boxno_Change", [this] { boxno_Change(); }); };
    const auto cut = [this] {
        General::TrapErrors(kSource, "boxno_Click", [this] {
            const std::string text = boxno.Text();
            if (text.size() > 20) boxno.SetText(text.substr(0, 20));
        });
    };
    boxno.Click = cut;
    boxno.DblClick = cut;
    boxno.LostFocus = [this] {
        General::TrapErrors(kSource, "boxno_LostFocus", [this] { boxno_LostFocus(); });
    };
    lsvTable.Click = [this] { General::TrapErrors(kSource, "lsvTable_Click", [this] { TakeClickedRow(); }); };
    lsvTable.DblClick = [this] {
        General::TrapErrors(kSource, "lsvTable_DblClick", [this] {
            if (lsvTable.ItemCount() > 0) TakeRow(pager_.ClampRow(lsvTable.SelectedItem()));
            Ok_Click();
        });
    };
    lsvTable.KeyDown = [this](int& keyCode, int) {
        General::TrapErrors(kSource, "lsvTable_KeyDown", [&] { HandleListKey(keyCode); });
    };
    Timer1.Tick = [this] {
        General::TrapErrors(kSource, "Timer1_Timer", [this] {
            Timer1.SetTimerEnabled(false);
            if (!IsShown()) return;
            RefillFromEntry();
            ShowPage();
        });
    };
    Ok.Click = [this] { Ok_Click(); };
    Cancel.Click = [this] { General::TrapErrors(kSource, "Cancel_Click", [this] { Cancel_Click(); }); };
    pickers::WirePagingButtons(
        {Ok, Cancel, Prv, up, down, Nxt},
        [this](Paging::Action a, const char* procedure) { PagingButton(a, procedure); });
}

void BoxNumberList::Design() {
    SetCaption("Select / Enter Box Number");
    SetBorderStyle(ui::vbSizable);
    SetClientSize(9600, 4800);
    Label1.Move(120, 150, 1455, 255);
    Label1.SetCaption("Box Number");
    boxno.Move(1620, 120, 2535, 285);
    boxno.SetMaxLength(23);
    lsvTable.Move(120, 540, 7880, 3760);
    pickers::PlaceButtons({Ok, Cancel, Prv, up, down, Nxt}, 8085);
    Ok.SetDefault(true);
    Timer1.SetInterval(pickers::kTypeAheadMs);
    Timer1.SetTimerEnabled(false);
}

// ---- Load, activation, layout --------------------------------------------------------------------

void BoxNumberList::Form_Load() {
    try {
        LoadSequence();
    } catch (...) {
        try {
            General::SetScreenPointer(ui::vbDefault);
            General::HandleError("BDETAILS", "Form_Load");
        } catch (...) {
        }
    }
}

void BoxNumberList::AddColumns() {
    const double w = lsvTable.Width();
    lsvTable.AddColumn("BoxNo", conffld::CaptionOr(conffld::BoxLabels, 0, "User Box No"), w * 15 / 87);
    lsvTable.AddColumn("BoxDes", conffld::CaptionOr(conffld::BoxLabels, 2, "Description"), w * 72 / 87);
}

// Runs at every load and again after each acceptance: the page from the default box number.
void BoxNumberList::LoadSequence() {
    ui::FocusHelper::Instance().Register(*this);
    modPosform::CenterFormIfOffScreen(*this);
    Vb_io::SetConnection(modMain::DbHandle);
    pager_.page().Clear();
    AddColumns();
    Grid::LoadColumnLayout(lsvTable, Grid::ListNo::BoxPicker);
    const std::string box = conffld::CaptionOr(conffld::BoxLabels, 0, "User Box No");
    SetCaption("Select / Enter " + box);
    General::FitCaption(box, Label1, *this);
    formReady_ = true;
    pager_.navigationActive = false;
    Timer1.SetTimerEnabled(false);

    std::string value;
    if (!General::ipcReadString(SharedKey::DefaultBoxNo, value)) value.clear();
    value = General::RTrim(value);
    WriteBoxNo(value);
    pager_.EnableNavigation(false);
    // The page starts at the default box itself, which the entry field shows.
    pager_.navigationActive = true;
    pager_.FillForward(value, pager_.PageSize());
    if (pager_.Count() == 0) {
        pager_.EnableNavigation(false);
        pager_.FillBackward(value, 1);
    }
}

void BoxNumberList::Form_Activate() {
    General::TrapErrors(kSource, "Form_Activate", [this] {
        // Each opening starts afresh: no box numbers or file keys left in lstFilesSelected, no
        // step left over.
        modFnolist::ClearFileSelection();
        pager_.deferred.Clear();
        if (boxno.Visible() && boxno.Enabled()) boxno.SetFocus();
        Grid::StretchLastColumn(lsvTable);
    });
}

void BoxNumberList::Form_Resize() {
    General::TrapErrors(kSource, "Form_Resize", [this] {
        ArrangeControls();
        ShowPage();
    });
}

void BoxNumberList::ArrangeControls() {
    if (!formReady_ || WindowState() == ui::vbMinimized) return;
    const double minW = Cancel.Width() + Label1.Width() + Label1.Left() + 3020;
    pickers::ArrangeLayout(*this, lsvTable, {Ok, Cancel, Prv, up, down, Nxt}, minW,
                           minW - 2 * lsvTable.Left() - Cancel.Width() - 450);
    RefillFromEntry();
    Grid::StretchLastColumn(lsvTable);
}

void BoxNumberList::Form_Unload(int&) {
    General::TrapErrors(kSource, "Form_Unload", [this] {
        Timer1.SetTimerEnabled(false);
        formReady_ = false;
        ui::FocusHelper::Instance().Unregister(*this);
        Grid::SaveColumnLayout(lsvTable, Grid::ListNo::BoxPicker);
    });
}

void BoxNumberList::Form_KeyDown(int& keyCode, int) {
    // Only keys that no control has: a key the list passes on is not handled twice.
    General::TrapErrors(kSource, "Form_KeyDown", [&] {
        if (ActiveControl() == nullptr) HandleListKey(keyCode);
    });
}

void BoxNumberList::Form_MouseDown(int button, int shift, float, float) {
    General::TrapErrors(kSource, "Form_MouseDown", [&] {
        if (pickers::IsFormNameClick(button, shift))
            ui::MsgBox("Form name: BoxNumberList", ui::vbOKOnly, General::AppTitle);
    });
}

// ---- The page ------------------------------------------------------------------------------------

void BoxNumberList::WriteBoxNo(const std::string& boxNo) {
    pickers::Raised quiet(pager_.navigationActive);
    boxno.SetText(boxNo);
}

void BoxNumberList::SyncEntry(Direction d, const Paging::Fill& f) {
    if (pager_.Count() == 0 || lsvTable.ItemCount() == 0) return;
    if (d == Direction::Forward) {
        if (pager_.navigationActive) return;
        pager_.navigationActive = true;
        boxno.SetText(pager_.RowAt(1)[1]);
        return;
    }
    if (typedRefill_) return;
    // The selected box keeps the entry while it stays on the page; otherwise the new first row.
    const int selected = lsvTable.SelectedItem();
    if (selected > 1 && selected + f.taken <= pager_.PageSize()) return;
    pager_.navigationActive = true;
    boxno.SetText(pager_.RowAt(1)[1]);
}

void BoxNumberList::ShowPage() {
    if (formReady_) pager_.ShowPage();
}

void BoxNumberList::RefillFromEntry() {
    Timer1.SetTimerEnabled(false);
    pickers::Raised typed(typedRefill_);
    pager_.Refill(boxno.Text());
}

void BoxNumberList::PagingButton(Paging::Action a, const char* procedure) {
    General::TrapErrors(kSource, procedure, [this, a] {
        pager_.Step(a);
        ShowPage();
    });
}

void BoxNumberList::RunDeferred(Paging::Action a) {
    pickers::RunDeferred(
        pager_, a, "boxno_LostFocus: calling OK_Click", [this] { Ok_Click(); }, [this] { ShowPage(); });
}

// ---- Typing --------------------------------------------------------------------------------------

void BoxNumberList::RestartTypeAhead() {
    pickers::RestartTypeAhead(Timer1);
}

void BoxNumberList::boxno_Change() {
    if (pager_.navigationActive) return;
    // A number typed or scanned replaces the rows picked.
    if (lsvTable.ItemCount() > 0) lsvTable.SetSelectedItem(0);
    bool scanned = false;
    {
        pickers::Raised quiet(pager_.navigationActive);
        scanned = modIndex::BoxBarcodeEntry(boxno);
    }
    if (scanned) Ok_Click();
    RestartTypeAhead();
}

void BoxNumberList::LeaveEntry() {
    if (lostFocusRunning_) return;
    lostFocusRunning_ = true;
    General::TraceMsg("BXNUMLST_boxno_LostFocus Start");
    // A box number is taken as typed: nothing to complete.
    lostFocusRunning_ = false;
    General::TraceMsg("BXNUMLST_boxno_LostFocus Exit");
}

void BoxNumberList::boxno_LostFocus() {
    LeaveEntry();
    pager_.RunDeferred();
}

// ---- Rows taken ----------------------------------------------------------------------------------

void BoxNumberList::TakeRow(int row) {
    WriteBoxNo(pager_.RowAt(row)[1]);
}

void BoxNumberList::HandleListKey(int& keyCode) {
    pager_.HandleKey(keyCode);
}

void BoxNumberList::TakeClickedRow() {
    if (lsvTable.ItemCount() == 0) return;
    const int i = lsvTable.SelectedItem();
    if (i > 0 && i <= pager_.Count()) TakeRow(i);
}

// ---- OK and Cancel -------------------------------------------------------------------------------

void BoxNumberList::Ok_Click() {
    try {
        const std::string entry = boxno.Text();
        const int selected = lsvTable.SelectedItem();
        if (lsvTable.ItemCount() > 0 && selected > 0 &&
            General::SameText(lsvTable.Item(selected).Text(), entry)) {
            // The list path: the rows selected, top to bottom.
            for (int i = 1; i <= lsvTable.ItemCount(); ++i) {
                if (!General::SameText(lsvTable.Item(i).Text(), entry)) continue;
                lsvTable.Item(i).SetSelected(true);
                break;
            }
            std::vector<std::string> boxes;
            for (int i = 1; i <= lsvTable.ItemCount(); ++i)
                if (lsvTable.Item(i).Selected()) boxes.push_back(lsvTable.Item(i).Text());
            modFnolist::ClearFileSelection();
            if (boxes.empty()) {
                ui::MsgBox("Invalid box number.", ui::vbCritical, General::AppTitle);
                boxno.SetText("");
                if (IsShown() && boxno.Visible() && boxno.Enabled()) boxno.SetFocus();
                return;
            }
            if (modBxnumlst::SingleBox && boxes.size() > 1) {
                ui::MsgBox("Please select one box only.", ui::vbExclamation, General::AppTitle);
                return;
            }
            frmFilesSelected& baskets = ui::The<frmFilesSelected>();
            for (const std::string& b : boxes)
                baskets.lstFilesSelected.AddItem(b);
            baskets.SetHolds(frmFilesSelected::FileEntries::BoxNumbers);
            modMain::PickedValue = baskets.lstFilesSelected.List(0);
            modMain::PickAccepted = 1;
            General::PublishDefaultBoxNo(General::CutOrPad(boxno.Text(), 20));
            Finish();
            return;
        }

        // The typed path.
        if (General::IsBlank(entry)) {
            ui::MsgBox("Invalid box number", ui::vbCritical, General::AppTitle);
            boxno.SetText("");
            if (IsShown() && boxno.Visible() && boxno.Enabled()) boxno.SetFocus();
            return;
        }
        General::TraceMsg("BNUMLIST OK_Click");
        if (lostFocusRunning_) {
            General::TraceMsg("OK_Click: Lost focus running");
            pager_.deferred.Set(Paging::Action::Ok);
            return;
        }
        SetMousePointer(ui::vbHourglass);
        LeaveEntry();
        const std::string typed = boxno.Text();
        Vb_io::SetField(Fld::BOX_BoxNo, typed);
        if (General::IsBlank(typed)) {
            General::ShowReady(*this);
            General::ShowMsg("Box Record not selected", General::kStylePlain, "");
            return;
        }
        Vb_io::vb_io_read(Tbl::BOX, 0, 0);
        if (General::ReadFailed()) {
            // Not an invalid number: what could not be read is said, and the number stays.
            General::ShowReady(*this);
            ui::MsgBox(General::StoreFailure("the box " + General::RTrim(typed), Vb_io::IoStatus).Sentence(),
                       ui::vbCritical, General::AppTitle);
            return;
        }
        if (Vb_io::IoStatus != Vb_io::Ok || General::BoxIsDenied()) {
            General::ShowReady(*this);
            ui::MsgBox("Invalid box number", ui::vbCritical, General::AppTitle);
            boxno.SetText("");
            return;
        }
        // One box, handed back alone: the basket stays empty.
        modFnolist::ClearFileSelection();
        modMain::PickAccepted = 1;
        modMain::PickedValue = General::RTrim(typed);
        General::PublishDefaultBoxNo(General::CutOrPad(typed, 20));
        Finish();
    } catch (const std::exception&) {
        try {
            General::ShowReady(*this);
            ui::MsgBox("BoxNumberList, OK_Click, Error :" + vb::CurrentError().Description(), ui::vbCritical,
                       General::AppTitle);
        } catch (const std::exception&) {
        }
    }
}

// After an acceptance: the layout kept, the page laid out again from the box just published, and
// the picker hidden, still loaded for the next opening.
void BoxNumberList::Finish() {
    Grid::SaveColumnLayout(lsvTable, Grid::ListNo::BoxPicker);
    lsvTable.ClearItems();
    lsvTable.ClearColumns();
    LoadSequence();
    ShowPage();
    General::ShowReady(*this);
    Hide();
}

void BoxNumberList::Cancel_Click() {
    modMain::PickAccepted = 0;
    Unload();
}
