#include "workbench/PickList.h"

#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/services.h"
#include "workbench/PickListScan.h"

namespace {

using Vb_io::GetText;
using Vb_io::IoStatus;
using Vb_io::SetField;

constexpr const char kFourBlanks[] = "    ";

// The HoldEvents alive.
int g_eventsHeld = 0;

// The entry's fields in a clean buffer; `owner` only in shared storage.
void SetEntry(const char* type, const std::string& number, const std::string& part, const std::string& extra,
              bool owner) {
    Vb_io::ClearRecord(Tbl::PL);
    SetField(Fld::PL_Extra, extra);
    SetField(Fld::PL_EntryType, type);
    SetField(Fld::PL_Number, number);
    SetField(Fld::PL_Part, part);
    if (owner) SetField(Fld::PL_UserId, modMain::UserId);
}

// Adds the entry now in the buffer and releases PL. A box or document entry holds nothing beyond
// its key, so an add refused as a duplicate leaves the list as asked.
int16_t AddAndUnlock(bool keyOnly) {
    Vb_io::vb_io_add(Tbl::PL);
    int16_t status = IoStatus;
    Vb_io::vb_io_unlock(Tbl::PL);
    if (keyOnly && status == Vb_io::DuplicateKey) status = Vb_io::Ok;
    IoStatus = status;
    return status;
}

// A writer stopped by a run-time error, or by the store's `status`: nothing of it stays locked.
int16_t Abandon(int16_t status = Uplist::kWriterError) {
    try {
        Vb_io::vb_io_unlock(Tbl::PL);
    } catch (const vb::RuntimeError&) {
    }
    IoStatus = status;
    return status;
}

// Deletes the entry read. False when the store did not delete it (its status in IoStatus): the
// writer stops there, or the entry would stay with its new one refused beside it, or go with its
// new one never added.
bool Deleted() {
    Vb_io::vb_io_delete(Tbl::PL);
    return IoStatus == Vb_io::Ok;
}

// Per-user form: delete the entry with this key if it is there, then add it afresh.
int16_t ReplaceOwn(const char* type, const std::string& number, const std::string& part,
                   const std::string& extra) {
    try {
        SetEntry(type, number, part, extra, false);
        Vb_io::vb_io_read(Tbl::PL, 1, 1);
        // A read the store failed may have missed the entry to replace.
        if (General::ReadFailed()) return Abandon(IoStatus);
        if (IoStatus == Vb_io::Ok && !Deleted()) return Abandon(IoStatus);
        SetEntry(type, number, part, extra, false);
        return AddAndUnlock(*type != 'F');
    } catch (const vb::RuntimeError&) {
        return Abandon();
    }
}

}  // namespace

namespace Uplist {

bool Shared() {
    return Vb_io::vb_io_db_type() == 4;
}

HoldEvents::HoldEvents() {
    ++g_eventsHeld;
}

HoldEvents::~HoldEvents() {
    --g_eventsHeld;
}

int16_t AddBoxToPickList(const std::string& boxNo) {
    try {
        SetEntry(PickListEntryType::Box, boxNo, kFourBlanks, kFourBlanks, true);
        return AddAndUnlock(true);
    } catch (const vb::RuntimeError&) {
        return Abandon();
    }
}

int16_t AddDocToPickList(const std::string& regNo) {
    try {
        SetEntry(PickListEntryType::Document, regNo, kFourBlanks, kFourBlanks, true);
        Vb_io::vb_io_read(Tbl::PL, 1, 2);
        if (General::ReadFailed()) return Abandon(IoStatus);
        if (IoStatus == Vb_io::Ok && !Deleted()) return Abandon(IoStatus);
        SetEntry(PickListEntryType::Document, regNo, kFourBlanks, kFourBlanks, true);
        return AddAndUnlock(true);
    } catch (const vb::RuntimeError&) {
        return Abandon();
    }
}

int16_t AddFileToPickList(const std::string& fileNo, const std::string& partNo, const std::string& extra) {
    try {
        SetEntry(PickListEntryType::File, fileNo, partNo, extra, true);
        Vb_io::vb_io_startRange(Tbl::PL, 1);
        Vb_io::vb_io_start(Tbl::PL, 1, 0, 1025);
        int16_t failed = Vb_io::Ok;  // the store's answer that stops the writer
        {
            Vb_io::EndBrowse end(Tbl::PL);
            // A start the store failed finds no entry to replace: the part would be listed twice.
            if (General::ReadFailed()) failed = IoStatus;
            // Drop the user's entry of this part, if listed; stop at the first entry of another
            // file, type or user.
            while (failed == Vb_io::Ok && IoStatus == Vb_io::Ok) {
                if (g_eventsHeld == 0) ui::DoEvents();
                Vb_io::vb_io_next(Tbl::PL, 1);
                // A step the store failed may have passed over the entry to replace.
                if (General::ReadFailed() && IoStatus != Vb_io::RecordInUse) {
                    failed = IoStatus;
                    break;
                }
                if (IoStatus != Vb_io::Ok) break;
                const bool sameFile = PickListScan::IsOwnEntry() &&
                                      GetText(Fld::PL_EntryType) == PickListEntryType::File &&
                                      General::SameText(GetText(Fld::PL_Number), fileNo);
                if (sameFile && General::SameText(GetText(Fld::PL_Part), partNo)) {
                    if (!Deleted()) failed = IoStatus;
                    break;
                }
                Vb_io::vb_io_unlock(Tbl::PL);
                if (!sameFile) break;
            }
        }
        // The browse ended: the writer's answer is left in IoStatus after it.
        if (failed != Vb_io::Ok) return Abandon(failed);
        SetEntry(PickListEntryType::File, fileNo, partNo, extra, true);
        return AddAndUnlock(false);
    } catch (const vb::RuntimeError&) {
        return Abandon();
    }
}

}  // namespace Uplist

namespace Uplstis {

int16_t AddBoxToPickList(const std::string& boxNo) {
    return ReplaceOwn(PickListEntryType::Box, boxNo, kFourBlanks, kFourBlanks);
}

int16_t AddDocToPickList(const std::string& regNo) {
    return ReplaceOwn(PickListEntryType::Document, regNo, kFourBlanks, kFourBlanks);
}

int16_t AddFileToPickList(const std::string& fileNo, const std::string& partNo, const std::string& extra) {
    return ReplaceOwn(PickListEntryType::File, fileNo, partNo, extra);
}

}  // namespace Uplstis

namespace Archive {

int16_t ClearPickList(const std::string& entryType, int* deleted) {
    const bool restart = !Uplist::Shared();
    int16_t status = Vb_io::Ok;
    {
        // A start or step that the store fails is not the end of the entries.
        auto start = [&] {
            PickListScan::Start(entryType);
            General::CheckRead("the picking list");
        };
        Vb_io::EndBrowse end(Tbl::PL);
        start();
        while (IoStatus == Vb_io::Ok) {
            Vb_io::vb_io_next(Tbl::PL, 0);
            General::CheckRead("the picking list");
            if (IoStatus != Vb_io::Ok) break;
            if (!PickListScan::IsOwnEntry() || GetText(Fld::PL_EntryType) != entryType) break;
            Vb_io::vb_io_delete(Tbl::PL);
            if (IoStatus != Vb_io::Ok) {
                status = IoStatus;
                break;
            }
            if (deleted != nullptr) ++*deleted;
            if (restart) start();
        }
    }
    IoStatus = status;
    return status;
}

}  // namespace Archive
