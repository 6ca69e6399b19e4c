// One file part's disposition: its checks, then its record changes in one transaction, then what
// the user sees.
#include <QDateTime>
#include <array>
#include <vector>

#include "disposition/Audit.h"
#include "disposition/Disposition.h"
#include "disposition/ItemChange.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/SharedState.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/ui.h"
#include "vb/error.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/ListLines.h"
#include "workbench/PickList.h"

namespace Disposition {
namespace {

constexpr const char* kSourceFile = "ARCHDLG";
using Vb_io::GetText;
using Vb_io::IoStatus;

// The attached documents take the file part's new status and dates. Each is rewritten by its
// record number, which keeps the locks of the others. A walk that does not come to its end fails
// the item: no file part is left with only some of its documents marked.
void MarkAttachedDocs(const FileItem& item) {
    const char* status = modMain::OperationCode == 6 ? "ARCHIVED" : "DESTROYED";
    std::vector<int32_t> bookmarks;
    {
        Vb_io::ClearRecord(Tbl::DOCS);
        Vb_io::SetField(Fld::DOCS_FileNo, item.fileNo);
        Vb_io::SetField(Fld::DOCS_PartNo, item.partNo);
        Vb_io::SetField(Fld::DOCS_SeqInFile, "0001");
        Vb_io::vb_io_start(Tbl::DOCS, 0, 0, 1);
        Vb_io::EndBrowse end(Tbl::DOCS);
        Found("DOCS read");
        for (;;) {
            Vb_io::vb_io_next(Tbl::DOCS, 0);
            if (!Found("DOCS read") || !General::SameText(GetText(Fld::DOCS_FileNo), item.fileNo) ||
                !General::SameText(GetText(Fld::DOCS_PartNo), item.partNo))
                break;
            int32_t bookmark = 0;
            Vb_io::vb_io_get_bookmark(Tbl::DOCS, bookmark);
            if (IoStatus != Vb_io::Ok) throw ChangeFailed{"DOCS read", IoStatus};
            bookmarks.push_back(bookmark);
        }
    }
    for (int32_t bookmark : bookmarks) {
        Vb_io::vb_io_readrec(Tbl::DOCS, bookmark, 0);
        if (IoStatus != Vb_io::Ok) throw ChangeFailed{"DOCS read", IoStatus};
        Vb_io::SetField(Fld::DOCS_Status, status);
        Vb_io::SetField(Fld::DOCS_ArchDesDate, item.movementDate);
        Vb_io::SetField(Fld::DOCS_ActiveUntil, item.movementDate);
        Change("DOCS rewrite", [bookmark] { Vb_io::vb_io_rewrec(Tbl::DOCS, bookmark); });
    }
}

// The MOVE record of the file part; one of the same minute is taken over.
void RecordFileMovement(const FileItem& item) {
    const std::string target = modMain::TargetDisposition;
    const char* type = target == "003" ? "A" : target == "004" ? "I" : "M";
    AddMovement(
        Tbl::MOVE, "MOVE",
        [&] {
            Vb_io::SetField(Fld::MOVE_FileNo, item.fileNo);
            Vb_io::SetField(Fld::MOVE_PartNo, item.partNo);
            Vb_io::SetField(Fld::MOVE_Time, ui::Now().toString("hhmm").toStdString());
        },
        [&] {
            Vb_io::SetField(Fld::MOVE_Holder, "");
            Vb_io::SetField(Fld::MOVE_Field38, type);
            Vb_io::SetField(Fld::MOVE_Date, item.movementDate);
        });
}

}  // namespace

void WriteFileChange(const FileChange& change, std::string& step) {
    const FileItem& item = change.item;
    const int32_t fileBookmark = change.bookmark;
    const std::array<char, 1536>& fileImage = change.image;
    const bool boxContent = modMain::ObjectKind == ObjectKinds::Boxes;
    const int16_t op = modMain::OperationCode;
    step = "PerformFileArchiving";
    RecheckFileRecord(item);
    std::copy(fileImage.begin(), fileImage.end(), Vb_io::Block(Tbl::FILE).Buffer);
    Change("FILE rewrite", [fileBookmark] { Vb_io::vb_io_rewrec(Tbl::FILE, fileBookmark); });
    step = "UpdateBoxContFile";
    if (!boxContent && (op == 5 || op == 6)) UpdateBoxContFile(item.targetBox, item.fileNo, item.partNo, "");
    step = "PerformFileArchiving";
    if (op == 6 || op == 7) MarkAttachedDocs(item);
    // The audit writer takes the key from the FILE buffer.
    std::copy(fileImage.begin(), fileImage.end(), Vb_io::Block(Tbl::FILE).Buffer);
    const char* event = op == 4 ? "40" : op == 5 ? "41" : op == 6 ? "44" : op == 7 ? "48" : nullptr;
    if (event) Audited(Audit::AuditTrailEvent(event, ""), event);
    if (!boxContent) {
        // A box content goes on the picking list with its box.
        step = "RecordInFileUserPickList";
        Change("PL add", [&] {
            if (Uplist::Shared()) {
                Uplist::AddFileToPickList(item.fileNo, item.partNo, item.location);
            } else {
                Uplstis::AddFileToPickList(item.fileNo, item.partNo, item.location);
            }
        });
    }
    if (modMain::TargetDisposition == "002") return;
    step = "RecordFileMovement";
    RecordFileMovement(item);
    step = "RecordFileArchivingInAuditTrail";
    Vb_io::SetField(Fld::FILE_FileNo, item.fileNo);
    Vb_io::SetField(Fld::FILE_PartNo, item.partNo);
    Audited(Audit::AuditTrail("D", ""), "D");
}

void PrepareFileChange(const FileItem& item, FileChange& change) {
    const bool boxContent = modMain::ObjectKind == ObjectKinds::Boxes;
    const std::string target = modMain::TargetDisposition;
    change.item = item;
    change.bookmark = item.bookmark;
    std::copy(item.locked.begin(), item.locked.end(), Vb_io::Block(Tbl::FILE).Buffer);
    for (Fld::FieldId f : {Fld::FILE_Disposition, Fld::FILE_Disposition2, Fld::FILE_Disposition3})
        Vb_io::SetField(f, target);
    // A box content keeps its own location: the dialog's location field is not shown for boxes.
    if (!boxContent && (target == "004" || target == "003"))
        Vb_io::SetField(Fld::FILE_LocationCode, item.location);
    if (target == "005" || target == "003") {
        Vb_io::SetField(Fld::FILE_ArchDesDate, item.movementDate);
        Vb_io::SetField(Fld::FILE_ActiveUntil, item.movementDate);
    }
    if (target != "004" && (!Vb_io::GetDate(Fld::FILE_DateClosed) || target == "002")) {
        Vb_io::SetField(Fld::FILE_DateClosed, item.movementDate);
        ApplyRetentionDates(item.movementDate);
    }
    std::copy(std::begin(Vb_io::Block(Tbl::FILE).Buffer), std::end(Vb_io::Block(Tbl::FILE).Buffer),
              change.image.begin());
}

namespace {

// The state change with everything that goes with it. False when nothing was changed.
bool PerformFileArchiving(ArchDlg& form, const FileItem& item) {
    const bool boxContent = modMain::ObjectKind == ObjectKinds::Boxes;
    const std::string target = modMain::TargetDisposition;
    auto refuse = [&](const std::string& why) {
        return NotChanged("File " + General::RTrim(item.fileNo) + " Part " + General::RTrim(item.partNo),
                          why);
    };

    // Worked out first: the retention rule may have to tell the user something.
    FileChange change;
    PrepareFileChange(item, change);

    std::string step = "PerformFileArchiving";
    Audit::InTransaction audit;
    std::string failed;
    try {
        failed = CommitItem([&] { WriteFileChange(change, step); });
    } catch (const Refused& refused) {
        return SayRefused(refused);
    } catch (const std::exception&) {
        General::SetScreenPointer(ui::vbDefault);
        General::HandleError(vb::CurrentError(), kSourceFile, step);
        return false;
    }
    if (!failed.empty()) return refuse(failed);

    if (!boxContent) {
        PutListLine([&] {
            Archive::AddOrReplaceFileLine(ui::The<Archiving>().List, item.fileNo, item.partNo, target,
                                          item.location, item.targetBox);
        });
        FlashArchMsg(form);
    }
    audit.ShowWarning();
    return true;
}

}  // namespace

bool ProcessFile(ArchDlg& form, int index) {
    General::SetScreenPointer(ui::vbHourglass);
    return RunItem([&] {
        FileItem item;
        const std::string target = modMain::TargetDisposition;
        if (!ArchivingFileDataValidation(form, item, index)) return false;
        if (BeforeLocks) BeforeLocks("FILE");
        if (!LockFileRecord(item)) return false;
        PublishArchDlgFileNo(form);
        const bool checked = CheckFileAlreadyDone(item) &&
                             (target == "004" || target == "002" || CheckResubmitForAnyAO(item)) &&
                             CheckFileAction(item) && (target != "005" || CheckPermanentRecord(item));
        // The FILE buffer holds the locked record: the longer-retention rule reads its dates.
        return checked &&
               (!(FileHasAttachedDocs(item.fileNo, item.partNo) &&
                  FileHasLongerRetentionDocs(item.fileNo, item.partNo)) ||
                ConfirmLongerDocRetention()) &&
               PerformFileArchiving(form, item);
    });
}

}  // namespace Disposition
