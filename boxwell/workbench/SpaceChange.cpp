#include "workbench/SpaceChange.h"

#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/SharedState.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/ui.h"
#include "vb/error.h"
#include "workbench/Archiving.h"
#include "workbench/ListLines.h"

namespace Archive {
namespace {

using Vb_io::IoStatus;

// A write of the change that did not succeed: what it was and its status.
struct WriteFailed {
    std::string what;
    int status;
};

// Runs the test hook for one write; its non-zero answer fails the write.
void BeforeWrite(std::string_view write, const char* what) {
    if (!BeforeSpaceWrite) return;
    if (const int16_t injected = BeforeSpaceWrite(write); injected != 0) throw WriteFailed{what, injected};
}

// Rewrites the record just read by its record number: unlike vb_io_rewrite this keeps the
// connection's locks on the table, which are released only once every count is written.
void RewriteKeepingLocks(int t, std::string_view write, const char* what) {
    BeforeWrite(write, what);
    int32_t bookmark = 0;
    Vb_io::vb_io_get_bookmark(t, bookmark);
    if (IoStatus == Vb_io::Ok) Vb_io::vb_io_rewrec(t, bookmark);
    if (IoStatus != Vb_io::Ok) throw WriteFailed{what, IoStatus};
}

// Locks one space for this connection and changes its counts; a space not on file is left alone.
void ChangeCount(const std::string& space, const std::string& centre, bool arriving) {
    const char* what = arriving ? "The new space's record" : "The old space's record";
    ReadSpace(space, centre, 2);
    if (IoStatus == Vb_io::NotFound) return;
    if (IoStatus != Vb_io::Ok) throw WriteFailed{what, IoStatus};
    // Counts stored as no number are not counted on from 0: the move stops.
    const std::string counts = "the counts of space " + General::Trim(space);
    const int32_t left = General::ReadableNumber(Fld::SPCE_SpaceLeft, counts);
    const int32_t present = General::ReadableNumber(Fld::SPCE_BoxesPresent, counts);
    if (arriving) {
        // A full space taken all the same keeps 0 free places and counts one box more.
        Vb_io::SetField(Fld::SPCE_SpaceLeft, left > 0 ? left - 1 : 0);
        Vb_io::SetField(Fld::SPCE_BoxesPresent, present + 1);
    } else {
        // An over-full space gets no free place back.
        const int32_t capacity = General::ReadableNumber(Fld::SPCE_Capacity, counts);
        Vb_io::SetField(Fld::SPCE_SpaceLeft, present <= capacity ? left + 1 : 0);
        Vb_io::SetField(Fld::SPCE_BoxesPresent, present > 0 ? present - 1 : 0);
    }
    RewriteKeepingLocks(Tbl::SPCE, arriving ? "SPCE new" : "SPCE old", what);
}

void WriteCounts(const std::string& newSpace, const std::string& centre) {
    if (!General::IsBlank(newSpace)) ChangeCount(newSpace, centre, true);
    if (!General::IsBlank(modMain::OldSpaceNo)) ChangeCount(modMain::OldSpaceNo, "", false);
}

// The same space refused, a full one taken only on Yes. True to go on.
bool CheckNewSpace(const std::string& boxNumber, const std::string& newSpace, const SpaceChangeSteps& steps) {
    if (General::IsBlank(newSpace)) return true;
    if (General::SameText(newSpace, modMain::OldSpaceNo)) {
        General::ShowMsg("Movement aborted - Box No. " + General::Trim(boxNumber) +
                             "\rThe old Space No. is the same as the new Space No.",
                         General::kStylePlain, "");
        return false;
    }
    ReadSpace(newSpace, steps.recordsCentre, 0);
    // A count that holds no number is no full space: the change itself stops on it.
    if (IoStatus != Vb_io::Ok || Vb_io::GetReadableNumber(Fld::SPCE_SpaceLeft).value_or(1) != 0) return true;
    if (ui::MsgBox("SpaceNo specified is already full. Do you want to proceed?", ui::vbYesNo | ui::vbQuestion,
                   General::AppTitle) == ui::vbYes)
        return true;
    if (steps.focusSpace) steps.focusSpace();
    Vb_io::vb_io_unlock(Tbl::SPCE);
    return false;
}

void Unlock(int t) {
    try {
        Vb_io::vb_io_unlock(t);
    } catch (const std::exception&) {
        // passed over: the locks die with the connection at the latest
    }
}

void Rollback() {
    try {
        Vb_io::vb_io_rollback(modMain::DbHandle);
    } catch (const std::exception&) {
        // the connection's transaction ends with it
    }
}

// The change of a box move: its own transaction, then the list line and the message.
bool ChangeAndCommit(const std::string& boxNumber, const std::string& newSpace,
                     const SpaceChangeSteps& steps) {
    auto aborted = [&](const std::string& why) {
        General::ReadyShowMsg("Movement aborted - Box No. " + General::Trim(boxNumber) + "\r" + why);
        return false;
    };
    if (const int16_t begun = Vb_io::vb_io_begin(modMain::DbHandle); begun != Vb_io::Ok)
        return aborted("The change could not begin (status " + std::to_string(begun) + ").");
    std::string failure;
    try {
        WriteCounts(newSpace, steps.recordsCentre);
        Vb_io::ClearRecord(Tbl::BOX);
        Vb_io::SetField(Fld::BOX_BoxNo, boxNumber);
        Vb_io::vb_io_read(Tbl::BOX, 0, 2);
        if (IoStatus != Vb_io::Ok) throw WriteFailed{"The box record", IoStatus};
        Vb_io::SetField(Fld::BOX_SpaceNo, newSpace);
        RewriteKeepingLocks(Tbl::BOX, "BOX", "The box record");
        if (steps.alsoWrite) failure = steps.alsoWrite();
        if (failure.empty()) {
            if (const int16_t committed = Vb_io::vb_io_commit(modMain::DbHandle); committed != Vb_io::Ok)
                throw WriteFailed{"The change", committed};
        }
    } catch (const WriteFailed& f) {
        failure = f.what + " could not be written (status " + std::to_string(f.status) + ").";
    } catch (const General::StoreFailure& f) {
        failure = f.Sentence();
    } catch (const std::exception&) {
        failure = General::ErrorReportText(vb::CurrentError(), "MAIN", "PerformChanging");
    }
    if (!failure.empty()) {
        Rollback();
        Unlock(Tbl::SPCE);
        return aborted(failure);
    }
    Unlock(Tbl::SPCE);
    Unlock(Tbl::BOX);

    ui::ListBox& list = ui::The<Archiving>().List;
    try {
        AddOrReplaceBoxLine(list, General::PadOnly(boxNumber, 20));
        if (steps.flash) steps.flash();
    } catch (const std::exception&) {
        const vb::RuntimeError e = vb::CurrentError();
        if (e.Number() == vb::kOutOfMemory) {
            General::ShowMsg("ListBox is full - too many items.", General::kStylePlain, "");
            if (list.ListCount() > 0) list.RemoveItem(list.ListCount() - 1);
        } else {
            General::HandleError(e, "MAIN", "PerformChanging");
        }
    }
    // The box has moved: its line or message failing changes nothing of that.
    return true;
}

}  // namespace

void ReadSpace(const std::string& space, const std::string& centre, int16_t lock) {
    Vb_io::ClearRecord(Tbl::SPCE);
    Vb_io::SetField(Fld::SPCE_SpaceNo, space);
    if (General::IsEmptyOrNul(centre)) {
        Vb_io::vb_io_read(Tbl::SPCE, 0, lock);
    } else {
        Vb_io::SetField(Fld::SPCE_RecordsCenter, centre);
        Vb_io::vb_io_read(Tbl::SPCE, 1, lock);
    }
}

bool PerformChanging(const std::string& boxNumber, const std::string& newSpace, bool update,
                     const SpaceChangeSteps& steps) {
    if (!update) {
        if (!CheckNewSpace(boxNumber, newSpace, steps)) return false;
        try {
            WriteCounts(newSpace, steps.recordsCentre);
        } catch (const WriteFailed&) {
            return false;
        }
        Vb_io::SetField(Fld::BOX_SpaceNo, newSpace);
        return true;
    }
    try {
        if (!CheckNewSpace(boxNumber, newSpace, steps)) return false;
    } catch (const std::exception&) {
        General::HandleError("MAIN", "PerformChanging");
        return false;
    }
    return ChangeAndCommit(boxNumber, newSpace, steps);
}

}  // namespace Archive
