#include "pickers/DocNumberList.h"

#include <algorithm>
#include <optional>

#include "pickers/Basket.h"
#include "pickers/Common.h"
#include "pickers/frmFilesSelected.h"
#include "pickers/modDnolist.h"
#include "records/Vb_io.h"
#include "session/DefaultNumbers.h"
#include "session/General.h"
#include "session/Grid.h"
#include "session/SharedState.h"
#include "session/StoreFailure.h"
#include "session/modMain.h"
#include "vb/text1252.h"

namespace {

constexpr const char kSource[] = "DNUMLIST";
constexpr int16_t kRegNoKey = 2;
constexpr int16_t kForwardMode = 1025;
constexpr int16_t kBackwardMode = 1026;
// The section sign of Windows-1252: the document has images.
constexpr const char kImageMark[] = "\xA7";
// Where a blank number starts: documents with a blank number are never listed.
constexpr const char kFirstRegNo[] = "         !";

using Paging::Direction;
using Paging::Row;

Paging::Policy DocPolicy() {
    Paging::Policy p;
    p.table = Tbl::DOCS;
    p.keyNo = kRegNoKey;
    p.forwardMode = kForwardMode;
    p.backwardMode = kBackwardMode;
    p.lastColumn = 6;
    p.edges = Paging::Edges::TableEnds;
    p.setKey = [](const std::string& key, Direction d) {
        Vb_io::SetField(Fld::DOCS_RegNo,
                        d == Direction::Forward && General::IsBlank(key) ? kFirstRegNo : key);
    };
    p.recordKey = [] { return modDnolist::MakeDocKey(Vb_io::GetText(Fld::DOCS_RegNo)); };
    p.rowKey = [](const Row& r) { return modDnolist::MakeDocKey(r[1]); };
    p.listed = [] { return modDnolist::IsListedDocument(); };
    p.buildRow = [](Row& r, Direction) {
        r[1] = Vb_io::GetText(Fld::DOCS_RegNo);
        r[2] = Vb_io::GetField(Fld::DOCS_Dated).ToText();
        r[3] = Vb_io::GetNumber(Fld::DOCS_Field627) > 0 ? kImageMark : " ";
        r[4] = Vb_io::GetText(Fld::DOCS_Attached);
        r[5] = Vb_io::GetText(Fld::DOCS_Author);
        std::string abstract = Vb_io::GetText(Fld::DOCS_Abstract);
        r[6] = General::ReplaceNonPrintable(abstract, " ");
    };
    return p;
}

// A list item's text as OK compares it: cut to 10, trimmed, in upper case.
std::string Comparable(const std::string& text) {
    return vb::Upper1252(General::Trim(text.substr(0, std::min<std::size_t>(10, text.size()))));
}

}  // namespace

// ---- The module's routines -----------------------------------------------------------------------

namespace modDnolist {

namespace {

pickers::Basket& Docs() {
    static pickers::Basket basket({
        .list = []() -> ui::ListBox& { return ui::The<frmFilesSelected>().lstDocsSelected; },
        .multiSelect = &MultiSelect,
        .anchor = &AnchorKey,
        .limitWarned = &LimitWarned,
        .limit = kBasketLimit,
        .notice =
            [] {
                ui::MsgBox("Too many documents have seen selected, the maximum amount is 1000 ", ui::vbOKOnly,
                           General::AppTitle);
            },
        .scan =
            [](const std::string& lower, const std::function<bool(const std::string&)>& visit) {
                DocNumberList& f = ui::The<DocNumberList>();
                Paging::Scan(f.Pager().page().policy(),
                             lower.substr(0, std::min<std::size_t>(10, lower.size())),
                             f.Pager().navigationActive, Paging::kForwardMode, visit);
            },
        .added =
            [](const std::string& key) {
                DocNumberList& f = ui::The<DocNumberList>();
                if (!f.IsLoaded()) return;
                for (int i = 1; i <= f.lsvTable.ItemCount(); ++i) {
                    if (MakeDocKey(f.lsvTable.Item(i).Text()) != key) continue;
                    f.lsvTable.Refresh();
                    return;
                }
            },
        .removed =
            [] {
                DocNumberList& f = ui::The<DocNumberList>();
                if (f.IsLoaded()) f.lsvTable.Refresh();
            },
        .emptied = {},
    });
    return basket;
}

}  // namespace

std::string MakeDocKey(const std::string& regNo) {
    return General::CutOrPad(regNo, 10);
}

bool IsListedDocument() {
    if (General::IsBlank(Vb_io::GetText(Fld::DOCS_RegNo))) return false;
    const std::string onFile = Vb_io::GetText(Fld::DOCS_Attached);
    if (General::SameText(onFile, AttachedDocsMode ? "N" : "Y")) return false;
    return !General::DocumentIsDenied();
}

void SelectDoc(const std::string& key) {
    Docs().Select(key);
}

void SelectDocRange(const std::string& a, const std::string& b) {
    Docs().SelectRange(a, b);
}

void AddSelectedDoc(const std::string& key) {
    Docs().Add(key);
}

void DeselectDoc(const std::string& key) {
    Docs().Remove(key);
}

void ClearDocSelection() {
    Docs().Clear();
}

bool IsDocSelected(const std::string& key) {
    return Docs().IsSelected(key);
}

int FindSelectedDoc(const std::string& key) {
    return Docs().Find(key);
}

int SelectedDocCount() {
    return Docs().Count();
}

std::vector<std::string> SelectedDocs() {
    return Docs().Entries();
}

}  // namespace modDnolist

// ---- The form ------------------------------------------------------------------------------------

DocNumberList::DocNumberList()
    : Form("DocNumberList"), pager_(DocPolicy(), {this, &lsvTable, &Prv, &Nxt, &up, &down, &Ok, &Cancel}) {
    pager_.defaultButton = Paging::DefaultButton::NoneWhenEmpty;
    pager_.keys = Paging::Keys::TakeRows;
    pager_.itemKey = "RegNo";
    pager_.syncEntry = [this](Direction d, const Paging::Fill& f) { SyncEntry(d, f); };
    pager_.takeRow = [this](int row) { TakeRow(row); };
    pager_.runDeferred = [this](Paging::Action a) { RunDeferred(a); };
    pager_.entryRow = [this] {
        const std::string key = modDnolist::MakeDocKey(RegNo.Text());
        for (int r = 1; r <= pager_.Count(); ++r)
            if (modDnolist::MakeDocKey(pager_.RowAt(r)[1]) == key) return r;
        return 0;
    };

    // The list shows the basket's rows as picked whenever it holds any: what OK will take.
    lsvTable.SetShownSelection([this](int row) -> std::optional<bool> {
        if (modDnolist::SelectedDocCount() == 0) return std::nullopt;
        return modDnolist::IsDocSelected(modDnolist::MakeDocKey(lsvTable.Item(row).Text()));
    });
    RegNo.Change = [this] { General::TrapErrors(kSource, "RegNo_Change", [this] { RegNo_Change(); }); };
    RegNo.KeyPress = [this](int& keyAscii) {
        General::TrapErrors(kSource, "RegNo_KeyPress", [&] {
            if (keyAscii != 13) return;
            keyAscii = 0;
            Ok_Click();
        });
    };
    RegNo.LostFocus = [this] {
        General::TrapErrors(kSource, "RegNo_LostFocus", [this] { RegNo_LostFocus(); });
    };
    Timer1.Tick = [this] {
        General::TrapErrors(kSource, "Timer1_Timer", [this] {
            RefillFromEntry();
            ShowPage();
        });
    };
    pickers::WireYieldingList(
        lsvTable, kSource, selectedAtPress_, [this] { TakeClickedRow(); }, [this] { Ok_Click(); },
        [this](int& keyCode) { HandleListKey(keyCode); });
    Ok.Click = [this] { General::TrapErrors(kSource, "Ok_Click", [this] { Ok_Click(); }); };
    Cancel.Click = [this] { General::TrapErrors(kSource, "Cancel_Click", [this] { Cancel_Click(); }); };
    pickers::WirePagingButtons(
        {Ok, Cancel, Prv, up, down, Nxt},
        [this](Paging::Action a, const char* procedure) { PagingButton(a, procedure); });
}

void DocNumberList::Design() {
    SetCaption("Search document by Reg No");
    SetBorderStyle(ui::vbSizable);
    SetClientSize(11700, 4400);
    Label1.Move(120, 150, 1455, 255);
    Label1.SetCaption("Reg No");
    RegNo.Move(1620, 120, 1575, 285);
    RegNo.SetMaxLength(13);
    lsvTable.Move(120, 540, 10165, 3760);
    pickers::PlaceButtons({Ok, Cancel, Prv, up, down, Nxt}, 10385);
    Timer1.SetInterval(pickers::kTypeAheadMs);
    Timer1.SetTimerEnabled(false);
}

// ---- Load, activation, layout --------------------------------------------------------------------

void DocNumberList::Form_Load() {
    General::TrapErrors(kSource, "Form_Load", [this] {
        ui::FocusHelper::Instance().Register(*this);
        modPosform::CenterFormIfOffScreen(*this);
        savedConnection_ = modMain::DbHandle;
        pager_.deferred.Clear();
        formReady_ = false;
        Vb_io::SetConnection(savedConnection_);
        initialScaleWidth_ = static_cast<int>(ScaleWidth());
        initialScaleHeight_ = static_cast<int>(ScaleHeight());
        pager_.page().Clear();

        const auto& labels = conffld::DocumentLabels;
        const std::string regNo = conffld::CaptionOr(labels, 1, "Reg No");
        SetCaption("Search document by " + regNo);
        General::FitCaption(regNo, Label1, *this);

        pager_.navigationActive = true;
        RegNo.SetText("");
        Timer1.SetTimerEnabled(false);
        pager_.EnableNavigation(false);
        std::string value;
        if (General::ipcReadString(SharedKey::DefaultRegNo, value))
            RegNo.SetText(General::RTrim(modDnolist::MakeDocKey(value)));

        const double w = lsvTable.Width();
        lsvTable.ClearColumns();
        lsvTable.AddColumn("RegNo", regNo, w * 10 / 86);
        lsvTable.AddColumn("Date", conffld::CaptionOr(labels, 17, "Dated"), w * 9 / 86);
        lsvTable.AddColumn("I", "I", w * 2 / 86);
        lsvTable.AddColumn("OnFile", "OnFile", w * 8 / 86);
        lsvTable.AddColumn("Author", conffld::CaptionOr(labels, 5, "Author"), w * 30 / 86);
        lsvTable.AddColumn("Abstract", conffld::CaptionOr(labels, 7, "Abstract"), w * 30 / 86);
        Grid::LoadColumnLayout(lsvTable, Grid::ListNo::DocumentPicker);
        formReady_ = true;
        loadedAfresh_ = true;

        if (!modDnolist::MultiSelect) ui::The<frmFilesSelected>().lstDocsSelected.Clear();
        modDnolist::ClearDocSelection();
    });
}

void DocNumberList::Form_Activate() {
    General::TrapErrors(kSource, "Form_Activate", [this] {
        Vb_io::SetConnection(savedConnection_);
        Grid::StretchLastColumn(lsvTable);
        pager_.deferred.Clear();
        // The page of the other document kind is not offered: loose and attached documents are
        // never picked for each other. Nor is a page that a failed read of an earlier opening left
        // empty.
        const bool afresh = loadedAfresh_;
        loadedAfresh_ = false;
        if (formReady_ && (pageAttached_ != modDnolist::AttachedDocsMode || (pager_.PageLost() && !afresh))) {
            RefillFromEntry();
            ShowPage();
        }
    });
}

void DocNumberList::Form_Resize() {
    General::TrapErrors(kSource, "Form_Resize", [this] {
        ArrangeControls();
        ShowPage();
    });
}

void DocNumberList::ArrangeControls() {
    if (!formReady_ || WindowState() == ui::vbMinimized) return;
    constexpr double kLeastHeight = 2650;
    constexpr double kLeastWidth = 8685;
    const double w = Width() >= initialScaleWidth_ ? ScaleWidth() : initialScaleWidth_;
    const double h = Height() >= initialScaleHeight_ ? ScaleHeight() : initialScaleHeight_;
    if (Height() <= kLeastHeight) SetHeight(kLeastHeight);
    if (Width() <= kLeastWidth) SetWidth(kLeastWidth);
    for (ui::CommandButton* b : {&Ok, &Cancel, &Prv, &up, &down, &Nxt})
        b->SetLeft(w - 100 - b->Width());
    lsvTable.SetWidth(std::max(30.0, Ok.Left() - 100 - lsvTable.Left()));
    lsvTable.SetHeight(std::max(0.0, h - 100 - lsvTable.Top()));
    pageAttached_ = modDnolist::AttachedDocsMode;
    pager_.Refill(RegNo.Text());
}

void DocNumberList::Form_Unload(int&) {
    General::TrapErrors(kSource, "Form_Unload", [this] {
        Timer1.SetTimerEnabled(false);
        modDnolist::ClearDocSelection();
        ui::FocusHelper::Instance().Unregister(*this);
        Grid::SaveColumnLayout(lsvTable, Grid::ListNo::DocumentPicker);
    });
}

void DocNumberList::Form_KeyDown(int& keyCode, int) {
    // Only keys that no control has: a key the list passes on is not handled twice.
    General::TrapErrors(kSource, "Form_KeyDown", [&] {
        if (ActiveControl() == nullptr) HandleListKey(keyCode);
    });
}

void DocNumberList::Form_KeyPress(int& keyAscii) {
    General::TrapErrors(kSource, "Form_KeyPress", [&] {
        if (keyAscii == 27) Cancel_Click();
    });
}

void DocNumberList::Form_MouseDown(int button, int shift, float, float) {
    General::TrapErrors(kSource, "Form_MouseDown", [&] {
        if (pickers::IsFormNameClick(button, shift))
            ui::MsgBox("Form name: DocNumberList", ui::vbOKOnly, General::AppTitle);
    });
}

// ---- The page ------------------------------------------------------------------------------------

void DocNumberList::WriteRegNo(const std::string& regNo) {
    pickers::Raised quiet(pager_.navigationActive);
    RegNo.SetText(regNo);
}

void DocNumberList::SyncEntry(Direction d, const Paging::Fill& f) {
    if (pager_.Count() == 0) return;
    if (d == Direction::Forward) {
        if (lsvTable.ItemCount() == 0 || pager_.navigationActive) return;
        pager_.navigationActive = true;
        RegNo.SetText(pager_.RowAt(pager_.ClampRow(lsvTable.SelectedItem()))[1]);
        return;
    }
    pager_.navigationActive = true;
    // The new first row; a fill that found nothing before the page leaves the number as it is.
    if (f.taken > 0) RegNo.SetText(pager_.RowAt(1)[1]);
}

void DocNumberList::ShowPage() {
    if (formReady_) pager_.ShowPage();
}

void DocNumberList::RefillFromEntry() {
    Timer1.SetTimerEnabled(false);
    pageAttached_ = modDnolist::AttachedDocsMode;
    pager_.Refill(General::RTrim(RegNo.Text()));
}

void DocNumberList::PagingButton(Paging::Action a, const char* procedure) {
    General::TrapErrors(kSource, procedure, [this, a] {
        ui::DoEvents();
        pager_.Step(a);
        ui::DoEvents();
        ShowPage();
        ui::DoEvents();
    });
}

void DocNumberList::RunDeferred(Paging::Action a) {
    pickers::RunDeferred(
        pager_, a, "doc_LostFocus: calling OK_Click", [this] { Ok_Click(); }, [this] { ShowPage(); });
}

// ---- Typing --------------------------------------------------------------------------------------

void DocNumberList::RestartTypeAhead() {
    pickers::RestartTypeAhead(Timer1);
}

void DocNumberList::RegNo_Change() {
    if (pager_.navigationActive) return;
    // A number typed or scanned replaces the picks, as a plain click does.
    modDnolist::ClearDocSelection();
    bool scanned = false;
    {
        pickers::Raised quiet(pager_.navigationActive);
        scanned = General::DocBarcodeEntry(RegNo);
    }
    if (scanned) {
        Ok_Click();
        return;
    }
    RestartTypeAhead();
}

void DocNumberList::ExpandTypedRegNo() {
    const std::string typed = RegNo.Text();
    std::string number = typed;
    General::GenerateDocNo(number);
    if (!General::SameText(number, typed) && General::ReadDocument(number)) {
        // The completed number is the program's own write; the page follows it as after typing.
        WriteRegNo(number);
        RestartTypeAhead();
    }
}

void DocNumberList::RegNo_LostFocus() {
    ExpandTypedRegNo();
    pager_.RunDeferred();
}

// ---- Rows taken ----------------------------------------------------------------------------------

void DocNumberList::TakeRow(int row) {
    const std::string regNo = pager_.RowAt(row)[1];
    pickers::Raised quiet(pager_.navigationActive);
    RegNo.SetText(regNo);
    modDnolist::SelectDoc(modDnolist::MakeDocKey(regNo));
}

void DocNumberList::HandleListKey(int& keyCode) {
    pager_.HandleKey(keyCode);
}

void DocNumberList::TakeClickedRow() {
    const int i = pickers::ClickedRow(lsvTable, selectedAtPress_);
    if (i > 0 && i <= pager_.Count()) TakeRow(i);
}

// ---- OK and Cancel -------------------------------------------------------------------------------

bool DocNumberList::Accept(const std::string& key, const std::string& picked, const char* refusal) {
    Vb_io::SetField(Fld::DOCS_RegNo, key);
    Vb_io::vb_io_read(Tbl::DOCS, kRegNoKey, 0);
    if (General::ReadFailed()) {
        // Not a wrong number: what could not be read is said, and the number stays.
        General::ShowReady(*this);
        ui::MsgBox(General::StoreFailure("the document " + General::RTrim(key), Vb_io::IoStatus).Sentence(),
                   ui::vbCritical, General::AppTitle);
        return false;
    }
    if (Vb_io::IoStatus != Vb_io::Ok || General::DocumentIsDenied() || General::IsBlank(key)) {
        General::ShowReady(*this);
        ui::MsgBox(refusal, ui::vbCritical, General::AppTitle);
        return false;
    }
    modMain::PickAccepted = 1;
    modMain::PickedValue = picked;
    General::PublishDefaultRegNo(picked);
    General::ShowReady(*this);
    Timer1.SetTimerEnabled(false);
    Hide();
    return true;
}

void DocNumberList::Ok_Click() {
    if (lsvTable.ItemCount() == 0) return;
    if (lsvTable.SelectedItem() != 0 && modDnolist::MultiSelect) {
        std::string key = modDnolist::MakeDocKey(vb::Upper1252(RegNo.Text()));
        const std::string wanted = Comparable(key);
        bool matched = false;
        for (int i = 1; i <= lsvTable.ItemCount(); ++i) {
            const std::string text = lsvTable.Item(i).Text();
            if (Comparable(text) != wanted) continue;
            // Taken as the row stores it: keys compare as bytes.
            if (!matched) key = modDnolist::MakeDocKey(text);
            lsvTable.Item(i).SetSelected(true);
            matched = true;
        }
        if (modDnolist::SelectedDocCount() == 0 && !matched) {
            ui::MsgBox("Invalid reg number", ui::vbCritical, General::AppTitle);
            RegNo.SetText("");
            if (IsShown() && RegNo.Visible() && RegNo.Enabled()) RegNo.SetFocus();
            return;
        }
        Accept(key, key, "Invalid reg number");
        return;
    }
    if (pager_.Filling()) {
        General::TraceMsg("OK_Click: Lost focus running");
        pager_.deferred.Set(Paging::Action::Ok);
        return;
    }
    const std::string key = modDnolist::MakeDocKey(RegNo.Text());
    if (General::IsBlank(key)) {
        General::ShowReady(*this);
        ui::MsgBox("Record not selected", ui::vbCritical, General::AppTitle);
        return;
    }
    Accept(key, key, "Record not found");
}

void DocNumberList::Cancel_Click() {
    modMain::PickAccepted = 0;
    // A cancelled pick keeps nothing.
    modDnolist::ClearDocSelection();
    Timer1.SetTimerEnabled(false);
    Hide();
}
