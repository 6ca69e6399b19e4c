#include "pickers/FileNumberList.h"

#include <algorithm>
#include <optional>

#include "pickers/Basket.h"
#include "pickers/Common.h"
#include "pickers/frmFilesSelected.h"
#include "pickers/frmMsgNbMax.h"
#include "pickers/modFnolist.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/DefaultNumbers.h"
#include "session/General.h"
#include "session/Grid.h"
#include "session/SharedState.h"
#include "session/StoreFailure.h"
#include "session/modMain.h"
#include "vb/text1252.h"

namespace {

constexpr const char kSource[] = "FNUMLIST";

using Paging::Direction;
using Paging::Row;

Paging::Policy FilePolicy() {
    Paging::Policy p;
    p.table = Tbl::FILE;
    p.keyNo = 0;
    p.lastColumn = 3;
    p.edges = Paging::Edges::Probe;
    p.setKey = [](const std::string& key, Direction) {
        const std::string k = General::CutOrPad(key, 24);
        Vb_io::SetField(Fld::FILE_FileNo, k.substr(0, 20));
        Vb_io::SetField(Fld::FILE_PartNo, modFnolist::NormalisePart(k.substr(20, 4)));
    };
    p.recordKey = [] {
        return Grid::MakeFileKey(Vb_io::GetText(Fld::FILE_FileNo), Vb_io::GetText(Fld::FILE_PartNo));
    };
    p.rowKey = [](const Row& r) { return Grid::MakeFileKey(r[1], r[2]); };
    p.listed = [] { return !General::FileIsDenied(); };
    p.buildRow = [](Row& r, Direction) {
        r[1] = Vb_io::GetText(Fld::FILE_FileNo);
        r[2] = Vb_io::GetText(Fld::FILE_PartNo);
        r[3] = Vb_io::GetText(Fld::FILE_Title) + " - " + Vb_io::GetText(Fld::FILE_Title2) + " - " +
               Vb_io::GetText(Fld::FILE_Title3) + " - " + Vb_io::GetText(Fld::FILE_Title4);
    };
    // Nothing lies before a blank file number.
    p.nothingBefore = [](const std::string& key) { return General::IsBlank(key.substr(0, 20)); };
    p.forwardTrace = "SELECT 1000";
    p.backwardTrace = "BACKWARDS SELECT 1000";
    return p;
}

// The first 20 characters of a list item's text, trimmed and in upper case, as OK compares them.
std::string Comparable(const std::string& text) {
    return vb::Upper1252(General::Trim(text.substr(0, 20)));
}

// A number whose read the store failed is not an invalid number: the user is told what could not
// be read ("The file folder F1/0001 could not be read (status 110: disk I/O error)."), not sent to
// correct it.
void SayUnread(const std::string& what, int16_t status) {
    General::ShowMsg(General::StoreFailure(what, status).Sentence(), General::kStylePlain, "");
}

}  // namespace

// ---- The module's routines -----------------------------------------------------------------------

namespace modFnolist {

namespace {

pickers::Basket& Files() {
    static pickers::Basket basket({
        .list = []() -> ui::ListBox& { return ui::The<frmFilesSelected>().lstFilesSelected; },
        .multiSelect = &MultiSelect,
        .anchor = &AnchorKey,
        .limitWarned = &LimitWarned,
        .limit = kBasketLimit,
        .notice = [] { ui::The<frmMsgNbMax>().Show(ui::vbModal); },
        .scan =
            [](const std::string& lower, const std::function<bool(const std::string&)>& visit) {
                FileNumberList& f = ui::The<FileNumberList>();
                Paging::Scan(f.Pager().page().policy(), lower, f.Pager().navigationActive,
                             Paging::kForwardMode, visit);
            },
        .added =
            [](const std::string& key) {
                if (FindFileRow(key) > 0) ui::The<FileNumberList>().lsvTable.Refresh();
            },
        .removed =
            [] {
                FileNumberList& f = ui::The<FileNumberList>();
                if (f.IsLoaded()) f.lsvTable.Refresh();
            },
        .emptied = [] { ui::The<frmFilesSelected>().SetHolds(frmFilesSelected::FileEntries::FileKeys); },
    });
    return basket;
}

// The digits of a part that reads as a number, blanks around it allowed; empty otherwise.
std::string Digits(const std::string& part) {
    const std::string t = General::Trim(part);
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
    return t;
}

}  // namespace

std::string PartForDisplay(const std::string& part) {
    const std::string digits = Digits(part);
    if (digits.empty()) return part;
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
}

std::string NormalisePart(const std::string& part) {
    if (Digits(part).empty()) return part;
    const std::string number = PartForDisplay(part);
    return number.size() >= 4 ? number : std::string(4 - number.size(), '0') + number;
}

void SelectFile(const std::string& key) {
    Files().Select(key);
}

void SelectFileRange(const std::string& a, const std::string& b) {
    Files().SelectRange(a, b);
}

void AddSelectedFile(const std::string& key) {
    Files().Add(key);
}

void DeselectFile(const std::string& key) {
    Files().Remove(key);
}

void ClearFileSelection() {
    Files().Clear();
}

bool IsFileSelected(const std::string& key) {
    return Files().IsSelected(key);
}

int FindSelectedFile(const std::string& key) {
    return Files().Find(key);
}

int FindFileRow(const std::string& key) {
    FileNumberList& f = ui::The<FileNumberList>();
    for (int r = 1; r <= f.Pager().Count(); ++r) {
        if (f.RowKey(r) == key) return r;
    }
    return 0;
}

int SelectedFileCount() {
    return Files().Count();
}

std::vector<std::string> SelectedFiles() {
    return Files().Entries();
}

}  // namespace modFnolist

// ---- The form ------------------------------------------------------------------------------------

FileNumberList::FileNumberList()
    : Form("FileNumberList"), pager_(FilePolicy(), {this, &lsvTable, &Prv, &Nxt, &up, &down, &Ok, &Cancel}) {
    pager_.defaultButton = Paging::DefaultButton::CancelWhenEmpty;
    pager_.keys = Paging::Keys::TakeRows;
    pager_.itemKey = "File";
    pager_.syncEntry = [this](Direction d, const Paging::Fill& f) { SyncEntry(d, f); };
    pager_.takeRow = [this](int row) { TakeRow(row); };
    pager_.deferSteps = [this] { return expandRunning_; };
    pager_.runDeferred = [this](Paging::Action a) { RunDeferred(a); };
    pager_.entryRow = [this] {
        const std::string key = Grid::MakeFileKey(file_no.Text(), file_part_no.Text());
        for (int r = 1; r <= pager_.Count(); ++r)
            if (RowKey(r) == key) return r;
        return 0;
    };

    // The list shows the basket's rows as picked whenever it holds any: what OK will take.
    lsvTable.SetShownSelection([this](int row) -> std::optional<bool> {
        if (modFnolist::SelectedFileCount() == 0) return std::nullopt;
        const ui::ListItem item = lsvTable.Item(row);
        return modFnolist::IsFileSelected(Grid::MakeFileKey(item.Text(), item.SubItems(1)));
    });
    file_no.Change = [this] { General::TrapErrors(kSource, "file_no_Change", [this] { file_no_Change(); }); };
    file_part_no.Change = [this] {
        General::TrapErrors(kSource, "file_part_no_Change", [this] { file_part_no_Change(); });
    };
    file_no.GotFocus = [this] {
        General::TrapErrors(kSource, "file_no_GotFocus", [this] {
            file_no.SetSelStart(0);
            file_no.SetSelLength(static_cast<int>(file_no.Text().size()));
        });
    };
    file_no.LostFocus = [this] {
        General::TrapErrors(kSource, "file_no_LostFocus", [this] { file_no_LostFocus(); });
    };
    Timer1.Tick = [this] { General::TrapErrors(kSource, "Timer1_Timer", [this] { Timer1_Timer(); }); };
    pickers::WireYieldingList(
        lsvTable, kSource, selectedAtPress_, [this] { TakeClickedRow(); }, [this] { Ok_Click(); },
        [this](int& keyCode) { HandleListKey(keyCode); });
    Ok.Click = [this] { General::TrapErrors(kSource, "Ok_Click", [this] { Ok_Click(); }); };
    Cancel.Click = [this] { General::TrapErrors(kSource, "Cancel_Click", [this] { Cancel_Click(); }); };
    pickers::WirePagingButtons(
        {Ok, Cancel, Prv, up, down, Nxt},
        [this](Paging::Action a, const char* procedure) { PagingButton(a, procedure); });
}

void FileNumberList::Design() {
    SetCaption("Select / Enter File Number");
    SetBorderStyle(ui::vbSizable);
    SetClientSize(9600, 4800);
    Label1.Move(120, 150, 1455, 255);
    Label1.SetCaption("File Number");
    file_no.Move(1620, 120, 2535, 285);
    file_no.SetMaxLength(23);
    Label2.Move(4260, 150, 735, 255);
    Label2.SetCaption("Part No");
    file_part_no.Move(5040, 120, 615, 285);
    file_part_no.SetMaxLength(4);
    Label3.Move(5760, 150, 1935, 255);
    Label3.SetCaption("(blank for latest part)");
    lsvTable.Move(120, 540, 7880, 3760);
    pickers::PlaceButtons({Ok, Cancel, Prv, up, down, Nxt}, 8085);
    Ok.SetDefault(true);
    Timer1.SetInterval(pickers::kTypeAheadMs);
    Timer1.SetTimerEnabled(false);
}

// ---- Load, activation, layout --------------------------------------------------------------------

void FileNumberList::Form_Load() {
    General::TrapErrors(kSource, "Form_Load", [this] {
        General::TraceMsg("FNUMLIST Load Start");
        ui::FocusHelper::Instance().Register(*this);
        modPosform::CenterFormIfOffScreen(*this);
        expandRunning_ = false;
        pager_.deferred.Clear();
        formReady_ = false;
        savedConnection_ = modMain::DbHandle;
        Vb_io::SetConnection(savedConnection_);

        const auto& labels = conffld::FileLabels;
        const std::string number = conffld::CaptionOr(labels, 0, "File Folder No");
        const double w = lsvTable.Width();
        lsvTable.ClearColumns();
        lsvTable.AddColumn("Folder", number, w * 18 / 85);
        lsvTable.AddColumn("Part", conffld::CaptionOr(labels, 1, "Part No"), w * 7 / 85);
        lsvTable.AddColumn("Title", conffld::CaptionOr(labels, 3, "Title"), w * 60 / 85 - 80);
        pager_.page().Clear();
        SetCaption("Select / Enter " + number);
        General::FitCaption(number, Label1, *this);
        General::FitCaption(conffld::CaptionOr(labels, 1, "Part No"), Label2, *this);

        pager_.navigationActive = true;
        entrySyncAfterBackward_ = true;
        Timer1.SetTimerEnabled(false);
        ReadDefaultNumber(false);

        Grid::LoadColumnLayout(lsvTable, Grid::ListNo::FilePicker);
        formReady_ = true;
        General::TraceMsg("FNUMLIST Load End");
        modFnolist::ClearFileSelection();
    });
}

// The shared default file number and part into the entry fields. With restartWhenChanged, a
// default that differs from what the fields hold starts the type-ahead.
void FileNumberList::ReadDefaultNumber(bool restartWhenChanged) {
    std::string number;
    if (!General::ipcReadString(SharedKey::DefaultFileNo, number, SharedWidth::DefaultFileNo)) number.clear();
    number = General::RTrim(number);
    std::string part;
    if (!General::ipcReadString(SharedKey::DefaultPartNo, part, SharedWidth::DefaultPartNo)) part.clear();
    const bool partGiven = !General::IsBlank(part);
    part = modFnolist::PartForDisplay(General::RTrim(part));

    const bool numberChanged = number != file_no.Text();
    const bool partChanged = partGiven && part != file_part_no.Text();
    if (!numberChanged && !partChanged) return;
    {
        pickers::Raised quiet(pager_.navigationActive);
        if (numberChanged) {
            file_no.SetText(number);
            file_part_no.SetText("");  // a new number clears its part
        }
        if (partGiven) file_part_no.SetText(part);
    }
    if (restartWhenChanged) RestartTypeAhead();
}

void FileNumberList::Form_Activate() {
    General::TrapErrors(kSource, "Form_Activate", [this] {
        Vb_io::SetConnection(savedConnection_);
        Grid::StretchLastColumn(lsvTable);
        // Each opening starts afresh: no step left over from the last one, and no box numbers
        // from the box picker in the basket.
        pager_.deferred.Clear();
        if (ui::The<frmFilesSelected>().Holds() == frmFilesSelected::FileEntries::BoxNumbers)
            modFnolist::ClearFileSelection();
        ReadDefaultNumber(true);
    });
}

void FileNumberList::Form_Resize() {
    General::TrapErrors(kSource, "Form_Resize", [this] {
        ArrangeControls();
        ShowPage();
        Grid::StretchLastColumn(lsvTable);
    });
}

void FileNumberList::ArrangeControls() {
    if (!formReady_ || WindowState() == ui::vbMinimized) return;
    const double minW = Label3.Left() + Label3.Width() + Cancel.Width() + 500;
    pickers::ArrangeLayout(*this, lsvTable, {Ok, Cancel, Prv, up, down, Nxt}, minW,
                           minW - lsvTable.Left() - 500 - Cancel.Width());
    pager_.Refill(Grid::MakeFileKey(file_no.Text(), file_part_no.Text()));
    Grid::StretchLastColumn(lsvTable);
}

void FileNumberList::Form_Unload(int&) {
    General::TrapErrors(kSource, "Form_Unload", [this] {
        Timer1.SetTimerEnabled(false);
        // The close box is a cancel: nothing picked is kept.
        modFnolist::ClearFileSelection();
        ui::FocusHelper::Instance().Unregister(*this);
        SaveLayout();
    });
}

void FileNumberList::SaveLayout() {
    Grid::SaveColumnLayout(lsvTable, Grid::ListNo::FilePicker);
}

void FileNumberList::Form_KeyDown(int& keyCode, int) {
    // Only keys that no control has: a key the list passes on is not handled twice.
    General::TrapErrors(kSource, "Form_KeyDown", [&] {
        if (ActiveControl() == nullptr) HandleListKey(keyCode);
    });
}

void FileNumberList::Form_MouseDown(int button, int shift, float, float) {
    General::TrapErrors(kSource, "Form_MouseDown", [&] {
        if (pickers::IsFormNameClick(button, shift))
            ui::MsgBox("Form name: FNUMLIST", ui::vbOKOnly, General::AppTitle);
    });
}

// ---- The page ------------------------------------------------------------------------------------

std::string FileNumberList::RowKey(int row) const {
    const Row r = pager_.RowAt(row);
    return Grid::MakeFileKey(r[1], r[2]);
}

void FileNumberList::WriteEntry(const std::string& fileNo, const std::string& part) {
    pickers::Raised quiet(pager_.navigationActive);
    file_no.SetText(fileNo);
    file_part_no.SetText(part);
}

void FileNumberList::SyncEntry(Direction d, const Paging::Fill&) {
    if (pager_.Count() == 0) return;
    if (d == Direction::Forward) {
        // Paging on: the fields show the row where the selection stood on the page before.
        if (pager_.navigationActive) return;
        pager_.navigationActive = true;
        const Row r = pager_.RowAt(pager_.ClampRow(lsvTable.SelectedItem()));
        file_no.SetText(r[1]);
        file_part_no.SetText(r[2]);
        return;
    }
    pager_.navigationActive = true;
    if (entrySyncAfterBackward_) {
        const Row r = pager_.RowAt(1);
        file_no.SetText(r[1]);
        file_part_no.SetText(r[2]);
    }
}

void FileNumberList::ShowPage() {
    if (formReady_) pager_.ShowPage();
}

void FileNumberList::RefillFromEntry() {
    Timer1.SetTimerEnabled(false);
    // What was typed stays in the fields, also when only a file folder before it is found.
    entrySyncAfterBackward_ = false;
    try {
        pager_.Refill(Grid::MakeFileKey(General::RTrim(file_no.Text()), file_part_no.Text()));
    } catch (...) {
        entrySyncAfterBackward_ = true;
        throw;
    }
    entrySyncAfterBackward_ = true;
}

void FileNumberList::PagingButton(Paging::Action a, const char* procedure) {
    General::TrapErrors(kSource, procedure, [this, a] {
        ui::DoEvents();
        pager_.Step(a);
        ui::DoEvents();
        ShowPage();
        ui::DoEvents();
        if (file_no.Visible() && file_no.Enabled() && IsShown()) file_no.SetFocus();
    });
}

void FileNumberList::RunDeferred(Paging::Action a) {
    pickers::RunDeferred(
        pager_, a, "file_no_LostFocus: calling OK_Click", [this] { Ok_Click(); }, [this] { ShowPage(); });
}

// ---- Typing --------------------------------------------------------------------------------------

void FileNumberList::RestartTypeAhead() {
    pickers::RestartTypeAhead(Timer1);
}

void FileNumberList::file_no_Change() {
    if (pager_.navigationActive) return;
    // A number typed or scanned replaces the picks, as a plain click does.
    modFnolist::ClearFileSelection();
    bool scanned = false;
    {
        pickers::Raised quiet(pager_.navigationActive);
        scanned = General::FileBarcodeEntry(file_no, file_part_no);
    }
    if (scanned) {
        Ok_Click();
        return;
    }
    {
        pickers::Raised quiet(pager_.navigationActive);
        file_part_no.SetText("");
    }
    RestartTypeAhead();
}

void FileNumberList::file_part_no_Change() {
    if (pager_.navigationActive) return;
    modFnolist::ClearFileSelection();
    RestartTypeAhead();
}

void FileNumberList::TraceEntry(const std::string& prefix, const std::string& number) {
    General::TraceMsg(prefix + " FILE NO: " + number + " PART NO: " + file_part_no.Text());
}

void FileNumberList::Timer1_Timer() {
    Timer1.SetTimerEnabled(false);
    TraceEntry("T1", file_no.Text());
    RefillFromEntry();
    TraceEntry("T2", file_no.Text());
    ui::DoEvents();
    TraceEntry("T3", file_no.Text());
    ShowPage();
    TraceEntry("T4", file_no.Text());
    ui::DoEvents();
    TraceEntry("T5", file_no.Text());
}

void FileNumberList::ExpandTypedFileNo() {
    if (expandRunning_) return;
    pickers::Raised running(expandRunning_);
    General::TraceMsg("FNOLST_file_no_LostFocus Start");
    const std::string typed = file_no.Text();
    std::string number = typed;
    General::GenerateFileNo(number);
    if (!General::SameText(number, typed) && General::FileExists(number)) {
        // The completed number is the program's own write: the part stays, and the page follows
        // the number as after typing.
        {
            pickers::Raised quiet(pager_.navigationActive);
            file_no.SetText(number);
        }
        RestartTypeAhead();
    }
    General::TraceMsg("FNOLST_file_no_LostFocus Exit");
}

void FileNumberList::file_no_LostFocus() {
    ExpandTypedFileNo();
    pager_.RunDeferred();
    ui::DoEvents();
}

// ---- Rows taken ----------------------------------------------------------------------------------

void FileNumberList::TakeRow(int row) {
    const Row r = pager_.RowAt(row);
    pickers::Raised quiet(pager_.navigationActive);
    file_no.SetText(r[1]);
    file_part_no.SetText(r[2]);
    modFnolist::SelectFile(Grid::MakeFileKey(r[1], r[2]));
}

void FileNumberList::HandleListKey(int& keyCode) {
    pager_.HandleKey(keyCode);
}

void FileNumberList::TakeClickedRow() {
    const int i = pickers::ClickedRow(lsvTable, selectedAtPress_);
    if (i > 0 && i <= pager_.Count()) TakeRow(i);
}

// ---- OK and Cancel -------------------------------------------------------------------------------

void FileNumberList::Ok_Click() {
    if (expandRunning_) {
        pager_.deferred.Set(Paging::Action::Ok);
        return;
    }
    // The typed number is completed first: the page, T and P all follow the completed number.
    ExpandTypedFileNo();
    TraceEntry("1", file_no.Text());
    RefillFromEntry();
    TraceEntry("1a", file_no.Text());
    ShowPage();
    TraceEntry("1b", file_no.Text());
    if (lsvTable.ItemCount() == 0) return;

    const std::string shown = file_no.Text();
    std::string t = vb::Upper1252(General::Trim(shown.substr(0, std::min<std::size_t>(20, shown.size()))));
    TraceEntry("2", t);
    std::string p = modFnolist::NormalisePart(file_part_no.Text());

    // A typed number that a listed row holds in other letters is taken as the row stores it:
    // keys compare as bytes. With a blank part the rows of that number are selected and count.
    bool listed = false;
    bool stored = false;
    for (int i = 1; i <= lsvTable.ItemCount(); ++i) {
        const std::string text = lsvTable.Item(i).Text();
        if (Comparable(text) != t) continue;
        if (!stored) t = General::Trim(text.substr(0, std::min<std::size_t>(20, text.size())));
        stored = true;
        if (!General::IsBlank(p)) break;
        lsvTable.Item(i).SetSelected(true);
        listed = true;
    }

    Vb_io::vb_io_startClock();
    TraceEntry("3", t);
    TraceEntry("4", t);
    Vb_io::SetField(Fld::FILE_FileNo, t);

    if (General::IsBlank(t) && General::IsBlank(file_part_no.Text())) {
        General::TraceMsg("Invalid file number 1");
        Vb_io::vb_io_stopClock();
        General::ShowMsg("Invalid file number", General::kStylePlain, "");
        return;
    }

    bool found = false;
    if (General::IsBlank(p)) {
        // The latest part the user may see.
        General::TraceMsg("FNUMLIST OK_Click: Get latest part");
        Vb_io::SetField(Fld::FILE_PartNo, "9999");
        int16_t status = Vb_io::NotFound;
        {
            Vb_io::EndBrowse end(Tbl::FILE);
            Vb_io::vb_io_start(Tbl::FILE, 0, Paging::kAtKey, Paging::kBackwardMode);
            if (Vb_io::IoStatus == Vb_io::Ok) {
                do {
                    Vb_io::vb_io_prev(Tbl::FILE, 0);
                } while (Vb_io::IoStatus == Vb_io::Ok && General::FileIsDenied());
            }
            status = Vb_io::IoStatus;
        }
        Vb_io::vb_io_stopClock();
        if (status != Vb_io::Ok && status != Vb_io::NotFound) {
            General::ShowReady(*this);
            modMain::PickAccepted = 0;
            SayUnread("the parts of file " + t, status);
            return;
        }
        if (status != Vb_io::Ok || !General::SameText(Vb_io::GetText(Fld::FILE_FileNo), t)) {
            General::ShowReady(*this);
            modMain::PickAccepted = 0;
            General::TraceMsg("Invalid file number 3");
            General::ShowMsg("Invalid file number", General::kStylePlain, "");
            return;
        }
        // The part as stored ("0012") is what is handed back and published; the field shows "12".
        p = Vb_io::GetText(Fld::FILE_PartNo);
        pickers::Raised quiet(pager_.navigationActive);
        file_part_no.SetText(modFnolist::PartForDisplay(p));
    } else {
        {
            pickers::Raised quiet(pager_.navigationActive);
            file_part_no.SetText(p);
        }
        Vb_io::SetField(Fld::FILE_PartNo, p);
        Vb_io::vb_io_read(Tbl::FILE, 0, 0);
        Vb_io::vb_io_stopClock();
        if (General::ReadFailed()) {
            SayUnread("the file folder " + t + "/" + p, Vb_io::IoStatus);
            return;
        }
        if (Vb_io::IoStatus != Vb_io::Ok || General::FileIsDenied()) {
            General::TraceMsg("Invalid file number 2");
            General::ShowMsg("Invalid file number", General::kStylePlain, "");
            return;
        }
        found = true;
    }

    if (modFnolist::SelectedFileCount() < 1 && !found && !listed) {
        General::TraceMsg("Invalid file number 4");
        ui::MsgBox("Invalid file number.", ui::vbCritical, General::AppTitle);
        file_no.SetText("");
        if (IsShown() && file_no.Visible() && file_no.Enabled()) file_no.SetFocus();
        return;
    }

    modMain::PickAccepted = 1;
    modMain::PickedValue = General::CutOrPad(t, 20) + General::CutOrPad(p, 4);
    General::PublishDefaultFileNo(General::CutOrPad(t, 20), General::CutOrPad(p, 4));
    Hide();
}

void FileNumberList::Cancel_Click() {
    modMain::PickAccepted = 0;
    modMain::PickedValue.clear();
    // A cancelled pick keeps nothing.
    modFnolist::ClearFileSelection();
    Timer1.SetTimerEnabled(false);
    Hide();
}
