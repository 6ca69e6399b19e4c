#include "pickers/SpaceNoList2.h"

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "pickers/Common.h"
#include "records/Vb_io.h"
#include "session/General.h"
#include "session/Grid.h"
#include "session/SharedState.h"
#include "session/StoreFailure.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"
#include "vb/text1252.h"

namespace {

constexpr const char kSource[] = "SPC0";
constexpr std::size_t kSpaceWidth = 20;
constexpr int kLastColumn = 5;
// SPCE key 1: the records centre, then the space number.
constexpr int16_t kCentreKey = 1;
constexpr int16_t kForwardMode = 1025;
constexpr int16_t kBackwardMode = 1026;

using Paging::Direction;
using Paging::Row;
using pickers::Raised;

// The Windows-1252 upper case of each code.
const std::array<char, 256>& UpperCodes() {
    static const std::array<char, 256> codes = [] {
        std::array<char, 256> a{};
        for (int c = 0; c < 256; ++c)
            a[static_cast<std::size_t>(c)] = vb::Upper1252(std::string(1, static_cast<char>(c)))[0];
        return a;
    }();
    return codes;
}

// The form in which FieldReads compares a text: upper case, without trailing blanks.
std::string Comparable(const std::string& text) {
    return vb::Upper1252(General::RTrim(text));
}

// General::SameText(GetText(f), text) for a text field of the SPCE buffer, `want` being
// Comparable(text), read in place: the fills test two fields of every record they pass.
bool FieldReads(Fld::FieldId f, const std::string& want) {
    const Vb_io::FieldDescriptor& d = Vb_io::Descriptor(f);
    const char* field = Vb_io::Block(Tbl::SPCE).Buffer + d.Offset;
    const std::array<char, 256>& upper = UpperCodes();
    std::size_t j = 0;
    for (int i = 0; i < d.Length; ++i) {
        const char c = field[i];
        if (c == '\0') continue;  // GetText drops NULs
        if (j < want.size()) {
            if (upper[static_cast<unsigned char>(c)] != want[j]) return false;
            ++j;
        } else if (c != ' ') {
            return false;
        }
    }
    return j == want.size();
}

// A numeric field shown as the 16-bit whole number it holds; one stored as no number is shown
// empty, never as 0.
std::string Number(Fld::FieldId f) {
    const std::optional<int32_t> n = Vb_io::GetReadableNumber(f);
    return n ? std::to_string(static_cast<int16_t>(*n)) : std::string();
}

}  // namespace

namespace pickers {

void ShowSpaceNoList2(const contracts::SpacePickerSource& source) {
    SpaceNoList2& picker = ui::The<SpaceNoList2>();
    picker.Source = source;
    modMain::PickAccepted = 0;
    picker.Show(ui::vbModal);
}

}  // namespace pickers

Paging::Policy SpaceNoList2::SpacePolicy() {
    Paging::Policy p;
    p.table = Tbl::SPCE;
    p.keyNo = kCentreKey;
    p.forwardMode = kForwardMode;
    p.backwardMode = kBackwardMode;
    p.lastColumn = kLastColumn;
    p.edges = Paging::Edges::Probe;
    // The probes and the look-ahead take the centre's next record whatever its box type.
    p.probesSkipHidden = false;
    p.setKey = [this](const std::string& key, Direction) {
        // The opener is read at every browse, so that each fill sees its records centre as it is.
        ReadSource();
        Vb_io::ClearRecord(Tbl::SPCE);
        Vb_io::SetField(Fld::SPCE_RecordsCenter, centre_);
        Vb_io::vb_io_startRange(Tbl::SPCE, kCentreKey);
        Vb_io::SetField(Fld::SPCE_SpaceNo, key);
    };
    p.recordKey = [] { return Vb_io::GetText(Fld::SPCE_SpaceNo); };
    p.rowKey = [](const Row& r) { return r[1]; };
    p.inRange = [this] { return FieldReads(Fld::SPCE_RecordsCenter, centreComparable_); };
    p.listed = [this] { return !filterOn_ || FieldReads(Fld::SPCE_BoxType, boxTypeComparable_); };
    p.buildRow = [](Row& r, Direction) {
        r[1] = Vb_io::GetText(Fld::SPCE_SpaceNo);
        r[2] = Vb_io::GetText(Fld::SPCE_BoxType);
        r[3] = Vb_io::GetText(Fld::SPCE_RecordsCenter);
        r[4] = Number(Fld::SPCE_Capacity);
        r[5] = Number(Fld::SPCE_SpaceLeft);
    };
    return p;
}

SpaceNoList2::SpaceNoList2()
    : Form("SpaceNoList2"), pager_(SpacePolicy(), {this, &Table1, &Prv, &Nxt, &up, &down, &Ok, &Cancel}) {
    pager_.defaultButton = Paging::DefaultButton::CancelWhenEmpty;
    pager_.keys = Paging::Keys::FollowSelection;
    pager_.itemKey = "SpcNo";
    pager_.trimSubItems = true;
    pager_.syncEntry = [this](Direction d, const Paging::Fill& f) { SyncEntry(d, f); };
    pager_.takeRow = [this](int row) { WriteSpaceNo(pager_.RowAt(row)[1]); };

    spaceNo.Change = [this] { General::TrapErrors(kSource, "spaceNo_Change", [this] { spaceNo_Change(); }); };
    Table1.Click = [this] { General::TrapErrors(kSource, "Table1_Click", [this] { Table1_Click(); }); };
    Table1.DblClick = [this] { General::TrapErrors(kSource, "Table1_DblClick", [this] { Ok_Click(); }); };
    Table1.KeyDown = [this](int& keyCode, int) {
        General::TrapErrors(kSource, "Table1_KeyDown", [&] { pager_.HandleKey(keyCode); });
    };
    Timer1.Tick = [this] { General::TrapErrors(kSource, "Timer1_Timer", [this] { Timer1_Timer(); }); };
    Ok.Click = [this] { Ok_Click(); };
    Cancel.Click = [this] { General::TrapErrors(kSource, "Cancel_Click", [this] { Cancel_Click(); }); };
    Nxt.Click = [this] { General::TrapErrors(kSource, "Nxt_Click", [this] { Nxt_Click(); }); };
    Prv.Click = [this] { General::TrapErrors(kSource, "Prv_Click", [this] { Prv_Click(); }); };
    up.Click = [this] { General::TrapErrors(kSource, "up_Click", [this] { up_Click(); }); };
    down.Click = [this] { General::TrapErrors(kSource, "down_Click", [this] { down_Click(); }); };
}

void SpaceNoList2::Design() {
    SetCaption("Select / Enter Space No");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(9600, 4440);
    Label1.Move(120, 150, 1455, 255);
    Label1.SetCaption("Space Number");
    spaceNo.Move(1620, 120, 2535, 285);
    // A space number, or a scanned barcode with its suffix.
    spaceNo.SetMaxLength(static_cast<int>(kSpaceWidth) + 3);
    spaceNo.SetText("");
    Table1.Move(120, 540, 7880, 3760);
    for (auto [button, caption, top] : {std::tuple{&Ok, "&OK", 120}, std::tuple{&Cancel, "&Cancel", 540},
                                        std::tuple{&Prv, "&PrvPage", 1080}, std::tuple{&up, "&<", 1500},
                                        std::tuple{&down, "&>", 1920}, std::tuple{&Nxt, "&NxtPage", 2340}}) {
        button->Move(8160, top, 1215, 375);
        button->SetCaption(caption);
    }
    Ok.SetDefault(true);
    Cancel.SetCancel(true);
    Timer1.SetInterval(pickers::kTypeAheadMs);
    Timer1.SetTimerEnabled(false);
}

// ---- Load and unload ------------------------------------------------------------------------------

void SpaceNoList2::Form_Load() {
    General::TrapErrors(kSource, "Form_Load", [this] {
        ui::FocusHelper::Instance().Register(*this);
        Vb_io::SetConnection(modMain::DbHandle);
        pager_.page().Clear();
        pager_.navigationActive = false;
        Timer1.SetTimerEnabled(false);
        const std::string space = conffld::CaptionOr(conffld::SpaceLabels, 0, "Space No");
        SetCaption("Select / Enter " + space);
        General::FitCaption(space, Label1, *this);

        const double w = Table1.Width();
        Table1.ClearItems();
        Table1.ClearColumns();
        Table1.AddColumn("SpcNo", space, w * 25 / 87);
        Table1.AddColumn("BoxType", conffld::CaptionOr(conffld::BoxLabels, 4, "Box Type"), w * 10 / 87);
        Table1.AddColumn("RecCenter", conffld::CaptionOr(conffld::SpaceLabels, 1, "Records Center"),
                         w * 25 / 87);
        Table1.AddColumn("Capacity", conffld::CaptionOr(conffld::SpaceLabels, 10, "Capacity"), w * 10 / 87);
        Table1.AddColumn("SpaceLeft", conffld::CaptionOr(conffld::SpaceLabels, 12, "Space Left"),
                         w * 17 / 87);
        Grid::LoadColumnLayout(Table1, Grid::ListNo::SpacePicker);

        StartFromDefault();
        Space_Table1_Fresh(Table1);
    });
}

// The entry and the first page from the default space: the page starts at that space itself, so
// that the space accepted last is the one offered first.
void SpaceNoList2::StartFromDefault() {
    std::string def;
    if (!General::ipcReadString(SharedKey::DefaultSpaceNo, def, SharedWidth::DefaultSpaceNo)) def.clear();
    def = General::CutOrPad(def, kSpaceWidth);

    // A space number may recur in another records centre: the default is looked up in the
    // opener's centre first, then anywhere.
    ReadSource();
    Vb_io::ClearRecord(Tbl::SPCE);
    Vb_io::SetField(Fld::SPCE_RecordsCenter, centre_);
    Vb_io::SetField(Fld::SPCE_SpaceNo, def);
    Vb_io::vb_io_read(Tbl::SPCE, kCentreKey, 0);
    if (Vb_io::IoStatus == Vb_io::Ok) {
        const bool takesType = !filterOn_ || General::SameText(Vb_io::GetText(Fld::SPCE_BoxType), boxType_);
        WriteSpaceNo(takesType ? General::RTrim(def) : "");
    } else {
        Vb_io::ClearRecord(Tbl::SPCE);
        Vb_io::SetField(Fld::SPCE_SpaceNo, def);
        Vb_io::vb_io_read(Tbl::SPCE, 0, 0);
        if (Vb_io::IoStatus == Vb_io::Ok) WriteSpaceNo("");  // another centre's space
    }

    Timer1.SetTimerEnabled(false);
    pager_.EnableNavigation(false);
    {
        Raised first(loading_);
        pager_.navigationActive = true;  // the page starts at the default itself
        ForwardFill(def, pager_.PageSize());
    }
    if (pager_.Count() == 0) {
        pager_.EnableNavigation(false);
        BackwardFill(def, 1);
    }
}

void SpaceNoList2::Form_Unload(int&) {
    General::TrapErrors(kSource, "Form_Unload", [this] {
        Timer1.SetTimerEnabled(false);
        ui::FocusHelper::Instance().Unregister(*this);
        Grid::SaveColumnLayout(Table1, Grid::ListNo::SpacePicker);
    });
}

void SpaceNoList2::Form_MouseDown(int button, int shift, float, float) {
    constexpr int kRightButton = 2;
    General::TrapErrors(kSource, "Form_MouseDown", [&] {
        if (button == kRightButton && shift == ui::vbCtrlMask)
            ui::MsgBox("Form name: SPC0", ui::vbOKOnly, General::AppTitle);
    });
}

// ---- The page -------------------------------------------------------------------------------------

void SpaceNoList2::ReadSource() {
    centre_ = Source.recordsCentre ? Source.recordsCentre() : std::string();
    boxType_ = Source.boxType ? Source.boxType() : std::string();
    filterOn_ = !General::IsEmptyOrNul(boxType_);
    centreComparable_ = Comparable(centre_);
    boxTypeComparable_ = Comparable(boxType_);
}

bool SpaceNoList2::MayFill() {
    if (pager_.Filling()) return false;
    ReadSource();
    if (!General::IsEmptyOrNul(centre_)) return true;
    pager_.navigationActive = false;  // no fill runs to clear it
    return false;
}

void SpaceNoList2::ForwardFill(const std::string& key, int n) {
    if (MayFill()) pager_.FillForward(key, n);
}

void SpaceNoList2::BackwardFill(const std::string& key, int n) {
    if (MayFill()) pager_.FillBackward(key, n);
}

// After a fill: the entry takes the row at the place of the old page's last item (the first
// when the list was empty), or the row added last when the page is shorter. A forward fill of
// the type-ahead leaves the typed text alone.
void SpaceNoList2::SyncEntry(Direction d, const Paging::Fill&) {
    const int count = pager_.Count();
    if (count == 0) return;
    if (d == Direction::Forward && pager_.navigationActive && !loading_) return;
    const int shown = Table1.ItemCount() > 0 ? Table1.ItemCount() : 1;
    const int row = count >= shown ? shown : d == Direction::Forward ? count : 1;
    pager_.navigationActive = true;
    spaceNo.SetText(pager_.RowAt(row)[1]);
}

void SpaceNoList2::WriteSpaceNo(const std::string& text) {
    Raised quiet(pager_.navigationActive);
    spaceNo.SetText(text);
}

void SpaceNoList2::Space_Table1_Fresh(ui::ListView& list) {
    const int count = pager_.Count();
    // The items the page keeps are rewritten in place: much cheaper than adding them again, and
    // the same items (keys by position), with the first one selected as on a list built afresh.
    if (list.ItemCount() > count) list.ClearItems();
    const int kept = list.ItemCount();
    for (int r = 1; r <= count; ++r) {
        const Row row = pager_.RowAt(r);
        ui::ListItem item = r <= kept ? list.Item(r) : list.AddItem("SpcNo" + std::to_string(r), row[1]);
        if (r <= kept) item.SetText(row[1]);
        for (int j = 2; j <= kLastColumn; ++j)
            item.SetSubItems(j - 1, General::Trim(row[static_cast<std::size_t>(j)]));
    }
    if (kept > 0) list.SetSelectedItem(1);
}

void SpaceNoList2::Nxt_Click() {
    ForwardFill(pager_.page().LastKey(), pager_.PageSize());
    Space_Table1_Fresh(Table1);
}

void SpaceNoList2::down_Click() {
    ForwardFill(pager_.page().LastKey(), 1);
    Space_Table1_Fresh(Table1);
}

void SpaceNoList2::Prv_Click() {
    BackwardFill(pager_.page().FirstKey(), pager_.PageSize());
    Space_Table1_Fresh(Table1);
}

void SpaceNoList2::up_Click() {
    BackwardFill(pager_.page().FirstKey(), 1);
    Space_Table1_Fresh(Table1);
}

// ---- Typing and the list ----------------------------------------------------------------------------

void SpaceNoList2::spaceNo_Change() {
    if (pager_.navigationActive) return;
    bool scanned = false;
    {
        Raised quiet(pager_.navigationActive);
        scanned = General::SpaceBarcodeEntry(spaceNo);
    }
    if (scanned) {
        Ok_Click();
        return;
    }
    // Only a pause of the typing lets the countdown run out.
    Timer1.SetTimerEnabled(false);
    Timer1.SetInterval(pickers::kTypeAheadMs);
    Timer1.SetTimerEnabled(true);
}

// The page from the typed text on; when nothing lies there, the centre's last space before it.
void SpaceNoList2::Timer1_Timer() {
    Timer1.SetTimerEnabled(false);
    if (!IsShown() || pager_.Filling()) return;
    const std::string typed = General::RTrim(spaceNo.Text());
    pager_.navigationActive = true;
    pager_.page().Clear();
    ForwardFill(typed, pager_.PageSize());
    if (pager_.Count() == 0) BackwardFill(typed, 1);
    Space_Table1_Fresh(Table1);
}

void SpaceNoList2::Table1_Click() {
    if (Table1.ItemCount() == 0) return;
    const int i = Table1.SelectedItem();
    if (i >= 1 && i <= pager_.Count()) WriteSpaceNo(pager_.RowAt(i)[1]);
}

// ---- OK and Cancel --------------------------------------------------------------------------------

void SpaceNoList2::Ok_Click() {
    try {
        SetMousePointer(ui::vbHourglass);
        const std::string typed = spaceNo.Text();
        // Only that the space exists: the opener checks its records centre and box type.
        Vb_io::ClearRecord(Tbl::SPCE);
        Vb_io::SetField(Fld::SPCE_SpaceNo, typed);
        Vb_io::vb_io_read(Tbl::SPCE, 0, 0);
        General::CheckRead("space " + General::RTrim(typed));
        if (Vb_io::IoStatus != Vb_io::Ok) {
            General::ShowReady(*this);
            ui::MsgBox("No record found with specified space number", ui::vbOKOnly, General::AppTitle);
            if (IsShown() && spaceNo.Visible() && spaceNo.Enabled()) spaceNo.SetFocus();
            return;
        }
        modMain::PickAccepted = 1;
        modMain::PickedValue = General::Trim(typed);
        PublishSpaceNo();
        General::ShowReady(*this);
        Unload();
    } catch (...) {
        try {
            General::ShowReady(*this);
            General::HandleError(kSource, "OKCLICK");
            // Said: the picker's close says nothing of the store more.
            General::SaidAlready quiet;
            Unload();
        } catch (...) {
        }
    }
}

void SpaceNoList2::PublishSpaceNo() {
    const std::string text = spaceNo.Text();
    if (General::SameText(text, modMain::MultipleSelectionMarker)) return;
    const std::string value = General::CutOrPad(General::Trim(text), kSpaceWidth);
    sharedvalues::ipc_write(SharedKey::DefaultSpaceNo, value, static_cast<int16_t>(value.size()));
}

void SpaceNoList2::Cancel_Click() {
    modMain::PickAccepted = 0;
    modMain::PickedValue.clear();
    Unload();
}
