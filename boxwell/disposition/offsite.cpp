#include "disposition/offsite.h"

#include <chrono>
#include <thread>
#include <vector>

#include "disposition/Audit.h"
#include "disposition/Disposition.h"
#include "disposition/ItemChange.h"
#include "records/RecordScope.h"
#include "records/VbDate.h"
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
#include "session/modList.h"
#include "session/modMain.h"
#include "workbench/Archiving.h"
#include "workbench/ListLines.h"
#include "workbench/Neighbours.h"
#include "workbench/SpaceChange.h"

namespace {

constexpr const char kSource[] = "OFFSITE";

using Vb_io::IoStatus;

std::string BoxLabel(std::size_t i) {
    return conffld::CaptionOr(conffld::BoxLabels, i, conffld::EntryOr(conffld::DefaultBoxLabels(), i, ""));
}

std::string SpaceLabel(std::size_t i) {
    return conffld::CaptionOr(conffld::SpaceLabels, i,
                              conffld::EntryOr(conffld::DefaultSpaceLabels(), i, ""));
}

bool IsMarker(const std::string& text) {
    return General::SameText(text, modMain::MultipleSelectionMarker);
}

// An error number as the error message writes it: a blank where a minus sign would stand.
std::string Signed(int number) {
    return number < 0 ? std::to_string(number) : " " + std::to_string(number);
}

// Reads a records centre into the RPST buffer; true when it is on file.
bool ReadCentre(const std::string& centre) {
    Vb_io::ClearRecord(Tbl::RPST);
    Vb_io::SetField(Fld::RPST_RecordsCenter, centre);
    Vb_io::vb_io_read(Tbl::RPST, 0, 0);
    // A centre that could not be read is not one that is invalid.
    General::CheckRead("the records centre " + General::RTrim(centre));
    return IoStatus == Vb_io::Ok;
}

// Tables closed and opened again, each status checked; the first failure is kept.
void Reopen(std::initializer_list<int> tables, bool open, std::string& failure) {
    for (int t : tables) {
        if (open) {
            Vb_io::vb_io_open(t, "");
        } else {
            Vb_io::vb_io_close(t);
        }
        if (IoStatus != Vb_io::Ok && failure.empty())
            failure = "The audit trail's table " + Vb_io::TableCode(t) + " could not be " +
                      (open ? "opened" : "closed") + " (status " + std::to_string(IoStatus) + ").";
    }
}

}  // namespace

offsite::offsite() : Form("offsite") {
    BoxNumber.Change = [this] { BoxNumber_Change(); };
    Space_No.Change = [this] { Space_No_Change(); };
    RCCombo.Change = [this] { RCCombo_Change(); };
    Timer2.Tick = [this] { Timer2_Timer(); };
    Box_button.Click = [this] { Box_button_Click(); };
    cmdSpaceNo.Click = [this] { cmdSpaceNo_Click(); };
    Ok.Click = [this] { Ok_Click(); };
    Cancel.Click = [this] { Cancel_Click(); };
}

void offsite::Design() {
    SetCaption("Move Box to a new Space No");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(6495, 1995);
    Label2.Move(120, 165, 1455, 255);
    Label2.SetCaption("Box Number:");
    Label2.SetVisible(false);
    BoxNumber.Move(1620, 120, 2895, 315);
    BoxNumber.SetMaxLength(23);  // 20 and the scan suffix
    BoxNumber.SetVisible(false);
    Box_button.Move(4560, 105, 375, 345);
    Box_button.SetCaption("...");
    Box_button.SetVisible(false);
    Label1.Move(120, 645, 1455, 255);
    Label1.SetCaption("Records Center:");
    RCCombo.Move(1620, 600, 2895, 315);
    Label3.Move(120, 1125, 1455, 255);
    Label3.SetCaption("Space No:");
    Space_No.Move(1620, 1080, 2895, 315);
    Space_No.SetMaxLength(23);
    cmdSpaceNo.Move(4560, 1065, 375, 345);
    cmdSpaceNo.SetCaption("...");
    RecCentre.Move(1620, 1560, 2895, 315);
    RecCentre.SetLocked(true);
    RecCentre.SetTabStop(false);
    BoxType.SetVisible(false);
    Ok.Move(5160, 120, 1215, 345);
    Ok.SetCaption("&OK");
    Ok.SetDefault(true);
    Cancel.Move(5160, 480, 1215, 345);
    Cancel.SetCaption("&Cancel");
    Cancel.SetCancel(true);
    ArchMsg.Move(480, 100, 5535, 1125);
    ArchMsg.SetCaption("Movement is being recorded.  Wait . . ");
    ArchMsg.SetVisible(false);
    Timer2.SetInterval(1);
    Timer2.SetTimerEnabled(false);
    SetTabIndex(RCCombo, 0);
}

void offsite::Form_Load() {
    boxReadFailureSaid_ = false;
    try {
        ui::FocusHelper::Instance().Register(*this);
        General::FitCaption(BoxLabel(0), Label2, *this);
        General::FitCaption(SpaceLabel(0), Label3, *this);
        General::FitCaption(SpaceLabel(1), Label1, *this);
        modList::FillRecordsCentreList(RCCombo);
    } catch (const std::exception&) {
        General::HandleError(kSource, "Form_Load");
    }
}

void offsite::Form_Unload(int& cancel) {
    // The window's close box while OK runs: refused, as the host's close is.
    if (running_) {
        cancel = 1;
        return;
    }
    try {
        ui::FocusHelper::Instance().Unregister(*this);
    } catch (const std::exception&) {
        General::HandleError(kSource, "Form_Unload");
    }
}

void offsite::EnableButtons(bool enabled) {
    Ok.SetEnabled(enabled);
    Cancel.SetEnabled(enabled);
    Box_button.SetEnabled(enabled);
}

void offsite::BoxNumber_Change() {
    try {
        if (modIndex::BoxBarcodeEntry(BoxNumber) && General::IsBlank(Space_No.Text())) Space_No.SetFocus();
        EnableButtons(false);
        Vb_io::ClearRecord(Tbl::BOX);
        Vb_io::SetField(Fld::BOX_BoxNo, BoxNumber.Text());
        Vb_io::vb_io_read(Tbl::BOX, 0, 0);
        if (IoStatus != Vb_io::Ok) {
            modMain::OldSpaceNo.clear();
            Space_No.SetText("");
            // A box that could not be read shows no space, and is said: once while the reads fail,
            // not again at each key typed after it.
            if (General::ReadFailed() && !boxReadFailureSaid_) {
                boxReadFailureSaid_ = true;
                General::CheckRead("box " + General::RTrim(BoxNumber.Text()));
            }
        } else {
            boxReadFailureSaid_ = false;
            BoxType.SetText(Vb_io::GetText(Fld::BOX_BoxType));
            const std::string space =
                General::IsBlank(BoxNumber.Text()) ? std::string() : Vb_io::GetText(Fld::BOX_SpaceNo);
            Space_No.SetText(General::PadOnly(space, 20));
            modMain::OldSpaceNo = General::PadOnly(space, 20);
        }
    } catch (const General::StoreFailure&) {
        General::HandleError(kSource, "BoxNumber_Change");
    } catch (const std::exception&) {
        // the buttons come back whatever failed
    }
    try {
        EnableButtons(true);
    } catch (const std::exception&) {
        General::HandleError(kSource, "BoxNumber_Change");
    }
}

void offsite::Space_No_Change() {
    try {
        General::SpaceBarcodeEntry(Space_No);
        Timer2.SetTimerEnabled(true);
    } catch (const std::exception&) {
        General::HandleError(kSource, "Space_No_Change");
    }
}

void offsite::Timer2_Timer() {
    try {
        // Not while OK's run is on, which reads the space itself: once it has ended.
        if (!modMain::IsIdle) return;
        Timer2.SetTimerEnabled(false);
        modList::ShowSpaceRecordsCentre(Space_No, RecCentre);
        TargetSpaceNo = Space_No.Text();
    } catch (const std::exception&) {
        General::HandleError(kSource, "Timer2_Timer");
    }
}

void offsite::RCCombo_Change() {
    try {
        EnableButtons(false);
        const std::string kept = Space_No.Text();
        bool valid = true;
        try {
            valid = ReadCentre(RCCombo.Text());
        } catch (const General::StoreFailure& e) {
            // Only to show the space's centre anew: OK reads the centre again and says it.
            General::TraceMsg(std::string("RCCombo_Change: ") + e.what());
        }
        if (!valid) Space_No.SetText("");
        // Set again, so that the space's centre is shown anew.
        Space_No.SetText(kept);
    } catch (const std::exception&) {
        General::HandleError(kSource, "RCCombo_Change");
    }
    try {
        EnableButtons(true);
    } catch (const std::exception&) {
        General::HandleError(kSource, "RCCombo_Change");
    }
}

void offsite::Box_button_Click() {
    try {
        modMain::PickAccepted = 0;
        contracts::Picking().ShowBoxNumberList(true);
        if (modMain::PickAccepted == 1) BoxNumber.SetText(modMain::PickedValue.substr(0, 20));
    } catch (const std::exception&) {
        General::HandleError(kSource, "box_button_Click");
    }
}

void offsite::cmdSpaceNo_Click() {
    const std::string label = SpaceLabel(1);
    try {
        if (General::IsEmptyOrNul(RCCombo.Text())) {
            General::ReadyMsgBox("No " + label + " is specified.");
            return;
        }
        if (!ReadCentre(RCCombo.Text())) {
            General::ReadyMsgBox(label + " is invalid.");
            return;
        }
        EnableButtons(false);
        modMain::PickAccepted = 0;
        contracts::Picking().ShowSpaceNoList2(
            {[this] { return RCCombo.Text(); }, [this] { return BoxType.Text(); }});
        if (modMain::PickAccepted == 1) {
            Refresh();
            Space_No.SetText(modMain::PickedValue.substr(0, 20));
        }
    } catch (const std::exception&) {
        General::SetScreenPointer(ui::vbDefault);
        General::HandleError(kSource, "cmdSpaceNo_Click");
    }
    try {
        Space_No.SetFocus();
        EnableButtons(true);
    } catch (const std::exception&) {
        General::HandleError(kSource, "cmdSpaceNo_Click");
    }
}

void offsite::Cancel_Click() {
    try {
        Unload();
    } catch (const std::exception&) {
        General::HandleError(kSource, "Cancel_Click");
    }
}

void offsite::Ok_Click() {
    Disposition::InputAfterBanner input(running_);
    try {
        if (General::Trim(BoxNumber.Text()).empty()) {
            ui::MsgBox("Box number is mandatory", ui::vbOKOnly, General::AppTitle);
            BoxNumber.SetFocus();
            return;
        }
    } catch (const std::exception&) {
        General::HandleError(kSource, "Ok_Click");
        return;
    }
    modMain::IsIdle = false;
    try {
        EnableButtons(false);
        TargetSpaceNo = Space_No.Text();
        // Several boxes while the field still reads the marker; a box typed, scanned or picked
        // over it is the one moved.
        std::vector<int> boxes;
        if (BoxNumber.Tag() == modMain::MultipleSelectionMarker && IsMarker(BoxNumber.Text())) {
            for (int i = 0; i < static_cast<int>(modMain::SelectedBoxNos.size()); ++i)
                if (!modMain::SelectedBoxNos[static_cast<std::size_t>(i)].empty()) boxes.push_back(i);
        } else {
            modMain::SelectedBoxNos = {General::Trim(BoxNumber.Text()), std::string()};
            boxes.push_back(0);
        }
        // A failure of the database ends the run after its box, told once.
        Disposition::StoreWatch store;
        int done = 0;
        for (int i : boxes) {
            const bool moved = ChangeBoxSpace(i);
            done += moved ? 1 : 0;
            if (store.Failed()) {
                store.SayStopped(
                    "Box " + General::RTrim(modMain::SelectedBoxNos[static_cast<std::size_t>(i)]), moved,
                    done, static_cast<int>(boxes.size()));
                break;
            }
        }
    } catch (const std::exception&) {
        General::HandleError(kSource, "Ok_Click");
    }
    try {
        EnableButtons(true);
    } catch (const std::exception&) {
        General::HandleError(kSource, "Ok_Click");
    }
    modMain::IsIdle = true;
}

bool offsite::ChangeBoxSpace(int index) {
    General::SetScreenPointer(ui::vbHourglass);
    bool result = false;
    try {
        std::string boxNo, spaceNo, centre;
        const bool checked = ArchivingBoxDataValidation(index, boxNo, spaceNo, centre);
        if (checked && BeforeLocks) BeforeLocks(boxNo);
        if (checked && LockBoxAndSpaces(boxNo, centre)) {
            if (!IsMarker(BoxNumber.Text()))
                General::PublishDefaultBoxNo(General::CutOrPad(BoxNumber.Text(), 20));
            if (CheckBoxDestroyed()) {
                Archive::SpaceChangeSteps steps([this] { FlashArchMsg(); });
                steps.focusSpace = [this] { Space_No.SetFocus(); };
                steps.recordsCentre = centre;
                auditNearlyFull_ = false;
                steps.alsoWrite = [&] {
                    const std::string failed = WriteBoxMoveRecords(centre, spaceNo, boxNo);
                    return failed.empty() ? PickBox(boxNo) : failed;
                };
                if (Archive::PerformChanging(boxNo, spaceNo, true, steps)) {
                    if (auditNearlyFull_) General::ShowMsg("Audit trail is nearly full!", 0, "");
                    // A box that was in no space and goes to none: its line and the banner again.
                    if (General::SameText(spaceNo, modMain::OldSpaceNo)) {
                        Archive::AddOrReplaceBoxLine(ui::The<Archiving>().List, boxNo);
                        FlashArchMsg();
                    }
                    result = true;
                }
            }
        }
    } catch (const std::exception&) {
        const vb::RuntimeError e = vb::CurrentError();
        if (e.Number() == vb::kOutOfMemory) {
            ui::ListBox& list = ui::The<Archiving>().List;
            General::ShowMsg("ListBox is full - too many items.", General::kStylePlain, "");
            if (list.ListCount() > 0) list.RemoveItem(list.ListCount() - 1);
        } else {
            General::HandleError(e, kSource, "ChangeBoxSpace");
        }
    }
    try {
        Vb_io::vb_io_unlock(Tbl::BOX);
        Vb_io::vb_io_unlock(Tbl::SPCE);
        // The movement record of the same minute, taken over with a lock.
        Vb_io::vb_io_unlock(Tbl::BXMV);
        Archive::UpdateArchivingButtons();
    } catch (const std::exception&) {
        General::HandleError(kSource, "ChangeBoxSpace");
    }
    General::SetScreenPointer(ui::vbDefault);
    return result;
}

bool offsite::ArchivingBoxDataValidation(int index, std::string& boxNo, std::string& spaceNo,
                                         std::string& centre) {
    try {
        boxNo = General::PadOnly(modMain::SelectedBoxNos.at(static_cast<std::size_t>(index)), 20);
        Vb_io::ClearRecord(Tbl::BOX);
        Vb_io::SetField(Fld::BOX_BoxNo, boxNo);
        Vb_io::vb_io_read(Tbl::BOX, 0, 0);
        // A box the user may not see is refused as if it did not exist; one that could not be
        // read is said so, not taken for a wrong number.
        if (IoStatus != Vb_io::Ok || General::BoxIsDenied()) {
            General::ReadyMsgBox(
                General::ReadFailed()
                    ? General::StoreFailure("the box " + General::RTrim(boxNo), IoStatus).Sentence()
                    : "Invalid Box number");
            General::FocusAndSelect(BoxNumber);
            return false;
        }
        const std::string boxType = Vb_io::GetText(Fld::BOX_BoxType);
        modMain::OldSpaceNo = Vb_io::GetText(Fld::BOX_SpaceNo);
        centre = RCCombo.Text();
        const bool centreGiven = !General::IsEmptyOrNul(centre);
        if (centreGiven && !ReadCentre(centre)) {
            General::ReadyMsgBox(SpaceLabel(1) + " is invalid.");
            RCCombo.SetFocus();
            return false;
        }
        if (!General::Trim(TargetSpaceNo).empty()) {
            // In the centre given when there is one; a space of that number elsewhere is named so.
            Archive::ReadSpace(TargetSpaceNo, centre, 0);
            bool elsewhere = false;
            if (IoStatus == Vb_io::NotFound && centreGiven) {
                Archive::ReadSpace(TargetSpaceNo, "", 0);
                elsewhere = IoStatus == Vb_io::Ok;
            }
            if (IoStatus != Vb_io::Ok) {
                General::ReadyMsgBox("Invalid Space No", ui::vbInformation);
                Space_No.SetFocus();
                return false;
            }
            if (!General::IsBlank(boxType) &&
                !General::SameText(boxType, Vb_io::GetText(Fld::SPCE_BoxType))) {
                General::ReadyMsgBox("Space No has different box type", ui::vbInformation);
                Space_No.SetFocus();
                return false;
            }
            if (elsewhere) {
                General::ReadyMsgBox(
                    "This Space No is from different Records Center. Please select Space No from Records "
                    "Center you've specified or leave it blank.");
                General::FocusAndSelect(Space_No);
                return false;
            }
        }
        spaceNo = TargetSpaceNo;
        return true;
    } catch (const General::StoreFailure& e) {
        General::ReadyMsgBox(e.Sentence());
        return false;
    } catch (const std::exception&) {
        General::ReadyMsgBox("Error during ArchivingBoxDataValidation - " +
                             Signed(vb::CurrentError().Number()));
        return false;
    }
}

bool offsite::LockBoxAndSpaces(const std::string& boxNo, const std::string& centre) {
    Vb_io::ClearRecord(Tbl::BOX);
    Vb_io::SetField(Fld::BOX_BoxNo, boxNo);
    Vb_io::vb_io_read(Tbl::BOX, 0, 2);
    if (IoStatus == Vb_io::RecordInUse) {
        General::ReadyMsgBox("Box Record in Use (locked)");
        return false;
    }
    if (IoStatus != Vb_io::Ok) {
        General::ReadyMsgBox("Error locking Box record");
        return false;
    }
    // The space the box leaves is the one it stands in under the lock: another workstation may
    // have moved it since the check read it.
    modMain::OldSpaceNo = Vb_io::GetText(Fld::BOX_SpaceNo);
    if (!General::IsEmptyOrNul(Space_No.Text())) {
        Archive::ReadSpace(Space_No.Text(), centre, 2);
        if (IoStatus == Vb_io::RecordInUse) {
            General::ReadyMsgBox("Space Record in Use (locked)");
            return false;
        }
        if (IoStatus != Vb_io::Ok) {
            General::ReadyMsgBox("Error locking Space record");
            return false;
        }
    }
    if (!General::IsEmptyOrNul(modMain::OldSpaceNo)) {
        Archive::ReadSpace(modMain::OldSpaceNo, "", 2);
        if (IoStatus == Vb_io::RecordInUse) {
            General::ReadyMsgBox("Space Record in Use (locked)");
            return false;
        }
        if (IoStatus != Vb_io::Ok) {
            General::ReadyMsgBox("Error locking Space record: '" + modMain::OldSpaceNo + "'");
            return false;
        }
    }
    // The BOX buffer holds the locked box.
    return true;
}

bool offsite::CheckBoxDestroyed() {
    if (Vb_io::GetText(Fld::BOX_Status) != "DESTROYED") return true;
    General::ReadyMsgBox("'" + General::Trim(Vb_io::GetText(Fld::BOX_BoxNo)) + "' - Box already destroyed!");
    return false;
}

std::string offsite::WriteBoxMoveRecords(const std::string& centre, const std::string& spaceNo,
                                         const std::string& boxNo) {
    const QDateTime now = ui::Now();
    const bool toCentre = General::IsEmptyOrNul(spaceNo);
    const std::string place = General::CutOrPad(toCentre ? centre : spaceNo, 20);
    const std::string time = now.toString("hhmm").toStdString();
    const vbdate::Date today = vbdate::Date::Serial(now.date().year(), now.date().month(), now.date().day());
    auto fill = [&] {
        Vb_io::SetField(Fld::BXMV_Holder, std::string(10, ' '));
        Vb_io::SetField(Fld::BXMV_PlaceKind, toCentre ? "R" : "S");
        Vb_io::SetField(Fld::BXMV_Place, place);
    };
    auto key = [&] {
        Vb_io::ClearRecord(Tbl::BXMV);
        Vb_io::SetField(Fld::BXMV_BoxNo, boxNo);
        Vb_io::SetField(Fld::BXMV_Date, today);
        Vb_io::SetField(Fld::BXMV_Time, time);
    };
    key();
    fill();
    Vb_io::vb_io_add(Tbl::BXMV);
    if (IoStatus == Vb_io::DuplicateKey) {
        // A second move in the same minute: that minute's record tells the newest place.
        key();
        Vb_io::vb_io_read(Tbl::BXMV, 0, 2);
        if (IoStatus == Vb_io::Ok) {
            fill();
            int32_t bookmark = 0;
            Vb_io::vb_io_get_bookmark(Tbl::BXMV, bookmark);
            if (IoStatus == Vb_io::Ok) Vb_io::vb_io_rewrec(Tbl::BXMV, bookmark);
        }
    }
    if (IoStatus != Vb_io::Ok)
        return "The movement record could not be written (status " + std::to_string(IoStatus) + ").";
    return AuditInStandardSet(boxNo, place);
}

std::string offsite::AuditInStandardSet(const std::string& boxNo, const std::string& place) {
    std::string failure;
    bool written = false;
    Reopen({Tbl::AUD, Tbl::CONF}, false, failure);
    try {
        Vb_io::vb_io_setDirectory(modMain::DbHandle, "data", "std");
        Reopen({Tbl::AUD, Tbl::CONF}, true, failure);
        if (failure.empty()) {
            Vb_io::SetField(Fld::BOX_BoxNo, boxNo);
            // The standard set's "C00" stays locked until the move commits or rolls back, also
            // once its CONF is closed below.
            Audit::InTransaction inTransaction;
            written = Audit::AuditTrail("R", place);
            auditNearlyFull_ = inTransaction.TakeWarning();
        }
    } catch (const std::exception&) {
        failure = General::ErrorReportText(vb::CurrentError(), kSource, "WriteBoxMoveRecords");
    }
    // Whatever happened, the audit tables go back to the user's data set.
    try {
        Reopen({Tbl::AUD, Tbl::CONF}, false, failure);
        Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
        Reopen({Tbl::AUD, Tbl::CONF}, true, failure);
    } catch (const std::exception&) {
        if (failure.empty())
            failure = General::ErrorReportText(vb::CurrentError(), kSource, "WriteBoxMoveRecords");
    }
    if (failure.empty() && !written) failure = "The audit record could not be written.";
    return failure;
}

std::string offsite::PickBox(const std::string& boxNo) {
    try {
        Disposition::PickBox(boxNo);
    } catch (const Disposition::ChangeFailed& f) {
        return "The picking-list entry could not be written (status " + std::to_string(f.status) + ").";
    }
    return {};
}

void offsite::FlashArchMsg() {
    ArchMsg.SetTop(100);
    ArchMsg.SetVisible(true);
    ArchMsg.ZOrder(0);
    Refresh();
    std::this_thread::sleep_for(std::chrono::milliseconds(BannerMilliseconds));
    ArchMsg.SetVisible(false);
    Refresh();
    Disposition::InputAfterBanner::BannerEnded();
}
