#include "disposition/OtherContDlg.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "disposition/Disposition.h"
#include "disposition/ItemChange.h"
#include "keywordindex/keywordindex.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/Barcode.h"
#include "session/DefaultNumbers.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/RecordSecurity.h"
#include "session/SharedState.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "session/conffld.h"
#include "session/modMain.h"
#include "workbench/Archiving.h"
#include "workbench/ListLines.h"
#include "workbench/Neighbours.h"
#include "workbench/OtherContent.h"

namespace {

constexpr const char kSource[] = "OTHCONT";
constexpr int kLineLength = 500;
// 20 000 characters make at most 41 lines.
constexpr int kMostLines = 41;

using Vb_io::IoStatus;

std::string BoxLabel(std::size_t i) {
    return conffld::CaptionOr(conffld::BoxLabels, i, conffld::EntryOr(conffld::DefaultBoxLabels(), i, ""));
}

// Reads the BOX record of a number as the user typed it, else upper-cased; true when found.
bool FindBox(const std::string& typed) {
    return Disposition::ReadAsTypedOrUpper(Tbl::BOX, 0, {{Fld::BOX_BoxNo, General::CutOrPad(typed, 20)}});
}

// The number of lines a text takes: none for an empty text, else one more than its full lines.
int LineCount(const std::string& text) {
    return text.empty() ? 0 : static_cast<int>(text.size()) / kLineLength + 1;
}

}  // namespace

OtherContDlg::OtherContDlg() : Form("OtherContDlg") {
    BoxNumber.Change = [this] { BoxNumber_Change(); };
    Box_button.Click = [this] { Box_button_Click(); };
    Content.Change = [this] { Content_Change(); };
    Ok.Click = [this] { Ok_Click(); };
    Cancel.Click = [this] { Cancel_Click(); };
}

void OtherContDlg::Design() {
    SetCaption("Other Content");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(7935, 4080);
    Label2.Move(120, 165, 1335, 255);
    Label2.SetCaption("Box Number:");
    BoxNumber.Move(1500, 120, 2895, 315);
    BoxNumber.SetMaxLength(20);
    Box_button.Move(4440, 105, 375, 345);
    Box_button.SetCaption("...");
    Label1.Move(120, 600, 4695, 255);
    Label1.SetCaption("Other Content:");
    Content.Move(120, 900, 7695, 3060);
    Content.SetMaxLength(20000);
    Ok.Move(6600, 120, 1215, 345);
    Ok.SetCaption("&OK");
    Ok.SetDefault(true);
    Cancel.Move(6600, 480, 1215, 345);
    Cancel.SetCaption("&Cancel");
    Cancel.SetCancel(true);
    ArchMsg.Move(1080, 1560, 5775, 1125);
    ArchMsg.SetCaption("Other Contents is being recorded.  Wait . . ");
    ArchMsg.SetVisible(false);
    Picture1.Move(1500, 1500, 4935, 975);
    Picture1.SetBorderStyle(1);
    Picture1.SetBackColor(0x8000000F);  // the button face: the panel hides what lies under it
    Label3.SetContainer(Picture1);
    Label3.Move(120, 105, 4695, 255);
    CSMeter1.SetContainer(Picture1);
    CSMeter1.Move(120, 480, 4695, 330);
    CSMeter1.SetMin(0);
    CSMeter1.SetMax(100);
}

void OtherContDlg::Form_Load() {
    ui::FocusHelper::Instance().Register(*this);
    General::FitCaption(BoxLabel(16), Label1, *this);
    General::FitCaption(BoxLabel(0), Label2, *this);
    Picture1.SetTop(270);
    Picture1.SetLeft(1500);
    Label3.SetCaption("Indexing " + BoxLabel(16) + "...");
    Picture1.SetVisible(false);
    LoadedContent = " ";
}

void OtherContDlg::Form_Unload(int& cancel) {
    // The window's close box while OK runs: refused, as the host's close is.
    if (running_) {
        cancel = 1;
        return;
    }
    ui::FocusHelper::Instance().Unregister(*this);
}

void OtherContDlg::Form_Activate() {
    try {
        const auto& boxes = modMain::SelectedContentBoxNos;
        {
            // The box is loaded once, below, whether or not the field changes.
            activating_ = true;
            struct Done {
                bool& flag;
                ~Done() { flag = false; }
            } done{activating_};
            BoxNumber.SetText(boxes.size() == 1 ? boxes.front() : std::string());
        }
        LoadText(BoxNumber.Text());
    } catch (const std::exception&) {
        General::HandleError(kSource, "Form_Activate");
    }
}

// The text of box `box` (as stored; blank: no box) into Content and LoadedContent. A text the
// store could not read whole is not shown, and OK is not offered until a box's text is loaded:
// saving would replace the box's whole text, the lines not read with it.
void OtherContDlg::LoadText(const std::string& box) {
    LoadedContent = " ";
    Content.SetText("");
    std::string text;
    try {
        if (!General::IsBlank(box)) Archive::GetOtherContent(General::PadOnly(box, 20), text, false);
    } catch (const General::StoreFailure& failure) {
        Unreadable(failure);
        return;
    }
    unread_ = false;
    Ok.SetEnabled(buttonsEnabled_);
    if (!text.empty()) {
        Content.SetText(text);
        LoadedContent = text;
    }
}

// The box's text could not be read: nothing of it is shown or saved, and the user is told why,
// unless a run of OK that has seen the database fail is to say it.
void OtherContDlg::Unreadable(const General::StoreFailure& failure) {
    LoadedContent = " ";
    Content.SetText("");
    unread_ = true;
    Ok.SetEnabled(false);
    const std::string text =
        failure.Sentence() + " The box keeps its other content: it cannot be changed now.";
    Disposition::StoreWatch* run = Disposition::StoreWatch::Current();
    if (run != nullptr && run->Failed()) {
        General::TraceMsg(text);
        return;
    }
    General::ReadyShowMsg(text, ui::vbCritical);
}

void OtherContDlg::BoxNumber_Change() {
    // A box preset before the dialog shows is loaded when it shows, once.
    if (activating_ || !Visible()) return;
    try {
        modIndex::BoxBarcodeEntry(BoxNumber);
        // Found as OK will find it: as typed, else upper-cased. A blank field names no box.
        const std::string typed = BoxNumber.Text();
        const bool found = !General::IsBlank(typed) && FindBox(typed);
        if (!General::IsBlank(typed)) General::CheckRead("box " + General::RTrim(typed));
        if (!found) {
            LoadedContent = " ";
            Content.SetText("");
            return;
        }
        LoadText(Vb_io::GetText(Fld::BOX_BoxNo));
    } catch (const General::StoreFailure& failure) {
        Unreadable(failure);
    } catch (const std::exception&) {
        General::HandleError(kSource, "BoxNumber_Change");
    }
}

void OtherContDlg::Box_button_Click() {
    try {
        modMain::PickAccepted = 0;
        contracts::Picking().ShowBoxNumberList(true);
        if (modMain::PickAccepted == 1) BoxNumber.SetText(modMain::PickedValue.substr(0, 20));
    } catch (const std::exception&) {
        General::HandleError(kSource, "box_button_Click");
    }
}

void OtherContDlg::Content_Change() {
    try {
        modMultline::SetTextScrollBar(Content, *this);
    } catch (const std::exception&) {
        General::HandleError(kSource, "Content_Change");
    }
}

void OtherContDlg::Cancel_Click() {
    try {
        Hide();
    } catch (const std::exception&) {
        General::HandleError(kSource, "Cancel_Click");
    }
}

std::vector<std::string> OtherContDlg::Targets() {
    if (!General::IsBlank(BoxNumber.Text())) return {BoxNumber.Text()};
    std::vector<std::string> boxes;
    for (const std::string& box : modMain::SelectedContentBoxNos)
        if (!box.empty()) boxes.push_back(box);
    return boxes;
}

void OtherContDlg::Ok_Click() {
    Disposition::InputAfterBanner input(running_);
    modMain::IsIdle = false;
    try {
        SetButtonsEnabled(false);
        const std::vector<std::string> boxes = Targets();
        const std::string text = Content.Text();
        // An empty field would wipe the text of every selected box: several boxes need a text.
        if (boxes.size() > 1 && General::IsBlank(text)) {
            General::ReadyMsgBox("Please enter the other content for the selected boxes.");
        } else if (text.size() > static_cast<std::size_t>(Content.MaxLength())) {
            // Only code can put more into the field than may be typed (a text loaded from a box
            // another program wrote); its lines would pass the last one a box keeps.
            General::ReadyMsgBox("The other content is " + std::to_string(text.size()) +
                                 " characters long: at most " + std::to_string(Content.MaxLength()) +
                                 " can be saved. Nothing was saved.");
        } else {
            // A failure of the database ends the run after its box, told once.
            Disposition::StoreWatch store;
            int done = 0;
            for (const std::string& box : boxes) {
                const bool saved = ProcessOtherContent(box, text);
                done += saved ? 1 : 0;
                if (store.Failed()) {
                    store.SayStopped("Box " + General::RTrim(box) + "'s other content", saved, done,
                                     static_cast<int>(boxes.size()));
                    break;
                }
            }
        }
    } catch (const std::exception&) {
        General::HandleError(kSource, "Ok_Click");
    }
    try {
        SetButtonsEnabled(true);
    } catch (const std::exception&) {
        General::HandleError(kSource, "Ok_Click");
    }
    modMain::IsIdle = true;
}

bool OtherContDlg::ProcessOtherContent(const std::string& selected, const std::string& text) {
    General::SetScreenPointer(ui::vbHourglass);
    bool result = false;
    std::string box;
    try {
        if (ArchivingOCDataValidation(selected, box) && LockBoxAndOtherContent(box)) {
            contracts::Disposition().PublishOtherContBoxNo();
            if (CheckBoxAlreadyDone() && SaveOtherContent(box, text)) {
                result = true;
                General::FocusAndSelect(Content);
            }
        }
    } catch (const std::exception&) {
        General::HandleError(kSource, "ProcessOtherContent");
    }
    UnlockBoxAndOtherContent();
    try {
        Archive::UpdateArchivingButtons();
    } catch (const std::exception&) {
        General::HandleError(kSource, "ProcessOtherContent");
    }
    General::SetScreenPointer(ui::vbDefault);
    return result;
}

bool OtherContDlg::ArchivingOCDataValidation(const std::string& selected, std::string& box) {
    try {
        // A box the user may not see is refused as if it did not exist.
        if (!FindBox(selected) || General::BoxIsDenied()) {
            General::ReadyMsgBox("Invalid Box number");
            General::FocusAndSelect(BoxNumber);
            return false;
        }
        // Internal number 0 would share its lines with every other such box.
        if (Vb_io::GetNumber(Fld::BOX_InternalNo) <= 0) {
            General::ReadyMsgBox("This box has no internal number: its other content cannot be saved.");
            return false;
        }
        // The box is named from here on as it is stored.
        box = General::CutOrPad(Vb_io::GetText(Fld::BOX_BoxNo), 20);
        return true;
    } catch (const vb::RuntimeError& e) {
        General::ReadyMsgBox("Error during ArchivingOCDataValidation - " + std::to_string(e.Number()));
        return false;
    }
}

bool OtherContDlg::LockBoxAndOtherContent(const std::string& box) {
    Vb_io::SetField(Fld::BOX_BoxNo, box);
    Vb_io::vb_io_read(Tbl::BOX, 0, 2);
    if (IoStatus == Vb_io::RecordInUse) {
        General::ReadyMsgBox("Box Record in Use (locked)");
        return false;
    }
    if (IoStatus != Vb_io::Ok) {
        General::ReadyMsgBox("Error locking Box record");
        return false;
    }
    Vb_io::SetField(Fld::CONT_BoxInternalNo, Vb_io::GetNumber(Fld::BOX_InternalNo));
    Vb_io::SetField(Fld::CONT_SeqNo, 1);
    Vb_io::vb_io_read(Tbl::CONT, 0, 2);
    if (IoStatus == Vb_io::Ok || IoStatus == Vb_io::NotFound) return true;
    if (IoStatus == Vb_io::RecordInUse) {
        General::ReadyMsgBox("Box Content Record in Use (locked)");
    } else {
        General::ReadyMsgBox("Error locking Other Content record");
    }
    return false;
}

bool OtherContDlg::CheckBoxAlreadyDone() {
    const std::string status = Vb_io::GetText(Fld::BOX_Status);
    if (status == "ARCHIVED") {
        General::ReadyMsgBox("Box already archived!");
        return false;
    }
    if (status == "DESTROYED") {
        General::ReadyMsgBox("Box already destroyed!");
        return false;
    }
    return true;
}

bool OtherContDlg::SaveOtherContent(const std::string& box, const std::string& text) {
    // A failure of the box record as the user is told it: the error number, 0 for a store's
    // answer, which then follows.
    auto boxFileError = [](int error, int status) {
        std::string m = "Error writing to Box file - " + std::to_string(error);
        if (status != 0) m += " (status " + std::to_string(status) + ")";
        return m;
    };
    std::string failure;
    int32_t internalNo = 0;
    const bool own = Vb_io::vb_io_begin(modMain::DbHandle) == Vb_io::Ok;
    try {
        Vb_io::SetField(Fld::BOX_BoxNo, box);
        Vb_io::vb_io_read(Tbl::BOX, 0, 0);
        int32_t bookmark = 0;
        if (IoStatus == Vb_io::Ok) Vb_io::vb_io_get_bookmark(Tbl::BOX, bookmark);
        if (IoStatus != Vb_io::Ok) {
            failure = boxFileError(0, IoStatus);
        } else {
            internalNo = Vb_io::GetNumber(Fld::BOX_InternalNo);
            if (!WriteContentLines(internalNo, text)) {
                failure = "Can't save other box content";
            } else {
                Vb_io::SetField(Fld::BOX_ContentCount, LineCount(text));
                Disposition::Change("BOX rewrite", [bookmark] { Vb_io::vb_io_rewrec(Tbl::BOX, bookmark); });
                // The box's entry lands with its text or not at all.
                Disposition::PickBox(box);
            }
        }
    } catch (const Disposition::ChangeFailed& f) {
        if (f.change == "PL add") {
            failure = "The other content of box " + General::RTrim(box) +
                      " was not saved: its picking-list entry could not be written (status " +
                      std::to_string(f.status) + ").";
        } else {
            failure = boxFileError(0, f.status);
        }
    } catch (const vb::RuntimeError& e) {
        failure = boxFileError(e.Number(), 0);
    }
    if (own) {
        if (failure.empty()) {
            if (const int16_t committed = Vb_io::vb_io_commit(modMain::DbHandle); committed != Vb_io::Ok)
                failure = boxFileError(0, committed);
        }
        if (!failure.empty()) Vb_io::vb_io_rollback(modMain::DbHandle);
    }
    if (!failure.empty()) {
        General::ReadyMsgBox(failure);
        return false;
    }

    IndexContent(General::Trim(text), internalNo);
    std::string first;
    try {
        Archive::GetOtherContent(box, first, true);
    } catch (const General::StoreFailure&) {
        // Saved all the same: the line shows the first line written.
        first = General::RTrim(text.substr(0, kLineLength));
    }
    General::CrLfToBlanks(first);
    Archive::AddOrReplaceContentLine(ui::The<Archiving>().List, box, first);
    FlashArchMsg();
    return true;
}

bool OtherContDlg::WriteContentLines(int32_t owner, const std::string& text) {
    const int lines = LineCount(text);
    auto keyOf = [&](int line) {
        Vb_io::ClearRecord(Tbl::CONT);
        Vb_io::SetField(Fld::CONT_BoxInternalNo, owner);
        Vb_io::SetField(Fld::CONT_SeqNo, line);
    };
    bool ok = true;
    // Each line by its own key: a line of another box is never touched, a missing one is added.
    for (int k = 1; ok && k <= lines; ++k) {
        std::string piece = text.substr(static_cast<std::size_t>(k - 1) * kLineLength, kLineLength);
        keyOf(k);
        Vb_io::vb_io_read(Tbl::CONT, 0, 2);
        if (IoStatus == Vb_io::Ok) {
            Vb_io::SetField(Fld::CONT_Text, piece);
            Vb_io::vb_io_rewrite(Tbl::CONT);
        } else if (IoStatus == Vb_io::NotFound) {
            keyOf(k);
            Vb_io::SetField(Fld::CONT_Text, piece);
            Vb_io::vb_io_add(Tbl::CONT);
        }
        ok = IoStatus == Vb_io::Ok;
    }
    // Lines beyond the new text go, whatever the box record counted.
    for (int k = lines + 1; ok && k <= kMostLines; ++k) {
        keyOf(k);
        Vb_io::vb_io_read(Tbl::CONT, 0, 2);
        if (IoStatus == Vb_io::Ok) Vb_io::vb_io_delete(Tbl::CONT);
        ok = IoStatus == Vb_io::Ok || IoStatus == Vb_io::NotFound;
    }
    Vb_io::vb_io_unlock(Tbl::CONT);
    return ok;
}

void OtherContDlg::IndexContent(const std::string& text, int32_t internalNo) {
    const bool blank = General::IsBlank(text);
    // An emptied text takes the box's words out of the index; an unchanged one is not indexed again.
    if (blank ? General::IsBlank(LoadedContent) : General::SameText(text, LoadedContent)) return;
    std::string message;
    // Another workstation indexing a text with words in common holds their records for the moment
    // of its own change: the run, which changed nothing, waits and tries again before it says so.
    constexpr int kAttempts = 40;
    for (int attempt = 1;; ++attempt) {
        const int16_t begun = Vb_io::vb_index_begin(10000, modMain::DbHandle);
        if (begun != 0) {
            message = "Can't initialize index module. Erc=" + std::to_string(begun);
            break;
        }
        const int16_t indexed =
            ornidx::index_index(blank ? std::string() : text, internalNo, 3,
                                [this](int m, int32_t w, int32_t l) { oUM_UserMsg(m, w, l); });
        // The run is ended also after a failed index, so that the next one can begin.
        const int16_t ended = ornidx::index_end();
        if (indexed == ornidx::kRecordInUse && attempt < kAttempts) {
            WaitForIndexRecords();
            continue;
        }
        if (indexed < 0) {
            message = "Error during indexing. Erc=" + std::to_string(indexed);
        } else if (ended != 0) {
            message = "Can't flush index buffer. Erc=" + std::to_string(ended);
        }
        break;
    }
    Picture1.SetVisible(false);
    if (!message.empty()) General::ReadyMsgBox(message);
}

void OtherContDlg::oUM_UserMsg(int message, int32_t wParam, int32_t lParam) {
    try {
        if (message == ornidx::kStartMessage) {
            CSMeter1.SetVisible(true);
            CSMeter1.SetValue(0);
            Picture1.SetVisible(true);
            Picture1.ZOrder(0);
            Refresh();  // paints only: no input runs while the index works
        } else if (message == ornidx::kProgressMessage) {
            // Half-way values go to the even one; an empty run shows 0.
            const int percent =
                lParam == 0 ? 0 : static_cast<int>(std::lrint(static_cast<double>(wParam) * 100.0 / lParam));
            const int value = std::clamp(percent, 0, 100);
            if (value != CSMeter1.Value()) {
                CSMeter1.SetValue(value);
                Refresh();
            }
        }
    } catch (const std::exception&) {
        General::HandleError(kSource, "oUM_UserMsg");
    }
}

void OtherContDlg::UnlockBoxAndOtherContent() {
    try {
        Vb_io::vb_io_unlock(Tbl::BOX);
        Vb_io::vb_io_unlock(Tbl::CONT);
    } catch (const std::exception&) {
        General::HandleError(kSource, "UnlockBoxAndOtherContent");
    }
}

void OtherContDlg::FlashArchMsg() {
    ArchMsg.SetTop(300);
    ArchMsg.SetVisible(true);
    ArchMsg.ZOrder(0);
    Refresh();
    std::this_thread::sleep_for(std::chrono::milliseconds(BannerMilliseconds));
    ArchMsg.SetVisible(false);
    Refresh();
    Disposition::InputAfterBanner::BannerEnded();
}

void OtherContDlg::SetButtonsEnabled(bool enabled) {
    buttonsEnabled_ = enabled;
    Ok.SetEnabled(enabled && !unread_);
    Cancel.SetEnabled(enabled);
    Box_button.SetEnabled(enabled);
}
