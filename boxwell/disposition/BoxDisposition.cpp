#include "disposition/BoxDisposition.h"

#include <functional>
#include <string>
#include <vector>

#include "disposition/Audit.h"
#include "disposition/ConnectionTable.h"
#include "disposition/Disposition.h"
#include "disposition/DocDisposition.h"
#include "disposition/ItemChange.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/DateUtils.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/RecordSecurity.h"
#include "session/SharedState.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/ui.h"
#include "vb/error.h"
#include "vb/text1252.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/ListLines.h"
#include "workbench/SpaceChange.h"

namespace Disposition {
namespace {

constexpr const char* kSourceFile = "ARCHDLG";
using Vb_io::GetText;
using Vb_io::IoStatus;

bool Destroying() {
    return General::SameText(modMain::TargetStatusWord, "DESTROYED");
}

std::string HourMinute() {
    return ui::Now().toString("hhmm").toStdString();
}

struct BoxItem {
    std::string boxNo;  // 20 characters, as stored
    vbdate::Date movementDate;
};

// One BXCT entry of the box: a loose document or a file part, in its database.
struct Content {
    bool document = false;
    std::string regNo;         // 10
    std::string fileNo;        // 20
    std::string partNo;        // 4
    std::string databaseName;  // as BXCT names it
    int32_t entry = 0;         // the BXCT record's number
    int16_t connection = -1;
    bool passedOver = false;  // said why; not changed
    DocItem doc;              // a document's values, from its validation and lock
    FileChange change;        // a file part's new record
};

// A BXCT entry of the box as it was gathered: its record number and everything it names.
struct Entry {
    int32_t bookmark = 0;
    std::string names;  // box, file, part, registration number and database
    bool operator==(const Entry&) const = default;
};

// What the box holds, as gathered before its questions: every entry, and the contents left out
// as archived already.
struct Gathered {
    std::vector<Entry> entries;
    std::vector<Content> leftOut;
};

// How a content check ends: the box goes on, ends, or ends with the movement date set to today.
enum class Outcome { Go, End, EndWithDateReset };

// ---- The box -------------------------------------------------------------------------------------

bool ArchivingBoxDataValidation(ArchDlg& form, int index, BoxItem& box) {
    try {
        const auto& boxes = modMain::SelectedBoxNos;
        box.boxNo = PadRight(index < static_cast<int>(boxes.size()) ? boxes[index] : "", 20);
        Vb_io::SetField(Fld::BOX_BoxNo, box.boxNo);
        Vb_io::vb_io_read(Tbl::BOX, 0, 0);
        if (IoStatus != Vb_io::Ok || General::BoxIsDenied()) {
            General::ReadyShowMsg("Invalid Box number");
            General::FocusAndSelect(form.BoxNumber);
            return false;
        }
        if (General::ValidateDateField(form.EffectiveDate, 0, "Movement Date") != General::kDateValid)
            return false;
        Vb_io::FieldValue date;
        General::TextToDate(vb::Upper1252(form.EffectiveDate.Text()), date);
        if (date.IsDate() && date.Date() > General::Today()) {
            General::ReadyShowMsg("Date must not be in future");
            General::FocusAndSelect(form.EffectiveDate);
            return false;
        }
        box.movementDate = date.IsDate() ? date.Date() : General::Today();
        return true;
    } catch (const std::exception&) {
        General::SetScreenPointer(ui::vbDefault);
        General::HandleError(vb::CurrentError(), kSourceFile, "ArchivingBoxDataValidation");
        return false;
    }
}

// Steps through the box's BXCT entries on the signed-on connection, key 1 bounded to the box, each
// read with `lock` into the BXCT buffer; `each` answers false to stop. False when a step answered
// that another user holds an entry (lock 2); a step that fails otherwise fails the item. Bounded:
// a step beyond the box's last entry ends the walk instead of reading the next box's first entry,
// with a lock another workstation may hold.
bool ForEachBoxEntry(const std::string& boxNo, int16_t lock, const std::function<bool()>& each) {
    Vb_io::UseConnection main(modMain::DbHandle);
    Vb_io::ClearRecord(Tbl::BXCT);
    Vb_io::SetField(Fld::BXCT_BoxNo, boxNo);
    Vb_io::vb_io_startRange(Tbl::BXCT, 1);
    Vb_io::vb_io_start(Tbl::BXCT, 1, 0, 1025);
    Vb_io::EndBrowse end(Tbl::BXCT);
    Found("BXCT read");
    for (;;) {
        Vb_io::vb_io_next(Tbl::BXCT, lock);
        if (IoStatus == Vb_io::RecordInUse) return false;
        if (!Found("BXCT read") || !General::SameText(GetText(Fld::BXCT_BoxNo), boxNo) || !each())
            return true;
    }
}

// The box locked; its content entries probed for another user's lock and left unlocked.
bool LockBoxAndContents(const std::string& boxNo) {
    Vb_io::SetField(Fld::BOX_BoxNo, boxNo);
    Vb_io::vb_io_read(Tbl::BOX, 0, 2);
    if (IoStatus != Vb_io::Ok) {
        General::ReadyShowMsg(IoStatus == Vb_io::RecordInUse ? "Box Record in Use (locked)"
                                                             : "Error locking Box record");
        return false;
    }
    const bool free = ForEachBoxEntry(boxNo, 2, [] {
        Vb_io::vb_io_unlock(Tbl::BXCT);
        return true;
    });
    Vb_io::vb_io_unlock(Tbl::BXCT);
    if (free) return true;
    General::ReadyShowMsg("Box Content Record in Use (locked)");
    return false;
}

// The box's status word, as the lock read it. A frozen box is refused like a frozen file part.
bool CheckBoxAlreadyDone(const std::string& boxNo) {
    const std::string status = GetText(Fld::BOX_Status);
    std::string refusal;
    if (status == "ARCHIVED") {
        refusal = "Already archived!";
    } else if (status == "DESTROYED") {
        refusal = "Already destroyed!";
    } else if (General::SameText(status, "FROZEN")) {
        refusal = "Box " + General::RTrim(boxNo) + " is frozen and cannot be changed!";
    }
    if (refusal.empty()) return true;
    General::ReadyShowMsg(refusal, ui::vbInformation);
    return false;
}

// A read that fails (not a missing record) fails the item. Read with `lock` 1 inside the box's
// transaction, the record stays locked to its end; one that another user holds throws Refused.
bool IsFileArchived(const std::string& fileNo, const std::string& partNo, int16_t lock = 0) {
    Vb_io::SetField(Fld::FILE_FileNo, fileNo);
    Vb_io::SetField(Fld::FILE_PartNo, partNo);
    Vb_io::vb_io_read(Tbl::FILE, 0, lock);
    if (IoStatus == Vb_io::RecordInUse) throw Refused{"Box Content Record in Use (locked)"};
    return Found("FILE read") && General::SameText(GetText(Fld::FILE_Disposition), "003");
}

// The entry in the BXCT buffer.
Entry EntryInBuffer() {
    Entry e;
    Vb_io::vb_io_get_bookmark(Tbl::BXCT, e.bookmark);
    if (IoStatus != Vb_io::Ok) throw ChangeFailed{"BXCT read", IoStatus};
    for (Fld::FieldId f :
         {Fld::BXCT_BoxNo, Fld::BXCT_FileNo, Fld::BXCT_PartNo, Fld::BXCT_RegNo, Fld::BXCT_DatabaseName})
        e.names += GetText(f) + '\t';
    return e;
}

// The box's contents in BXCT order, each with the connection of its database. On archive, a
// content already archived in its own database is left out. `gathered` keeps what was found.
bool GetBoxContent(const std::string& boxNo, std::vector<Content>& contents, Gathered& gathered,
                   ConnectionTable& connections) {
    try {
        contents.clear();
        gathered = {};
        std::vector<Content> entries;
        entries.reserve(64);
        ForEachBoxEntry(boxNo, 0, [&] {
            gathered.entries.push_back(EntryInBuffer());
            Content c;
            c.document = General::IsEmptyOrNul(GetText(Fld::BXCT_PartNo));
            c.regNo = PadRight(GetText(Fld::BXCT_RegNo), 10);
            c.fileNo = PadRight(GetText(Fld::BXCT_FileNo), 20);
            c.partNo = PadRight(GetText(Fld::BXCT_PartNo), 4);
            c.databaseName = GetText(Fld::BXCT_DatabaseName);
            c.entry = gathered.entries.back().bookmark;
            entries.push_back(std::move(c));
            return true;
        });
        for (Content& c : entries) {
            std::string why;
            c.connection = connections.Connect(c.databaseName, why);
            if (c.connection < 0) {
                General::ReadyShowMsg("Box " + General::RTrim(boxNo) + " was not changed: the database " +
                                      General::RTrim(c.databaseName) + " of its contents " + why + ".");
                return false;
            }
            if (!Destroying()) {
                Vb_io::UseConnection there(c.connection);
                if (c.document ? IsDocArchived(c.regNo) : IsFileArchived(c.fileNo, c.partNo)) {
                    gathered.leftOut.push_back(std::move(c));
                    continue;
                }
            }
            contents.push_back(std::move(c));
        }
        return true;
    } catch (const std::exception&) {
        General::SetScreenPointer(ui::vbDefault);
        General::HandleError(vb::CurrentError(), kSourceFile, "GetBoxContent");
        return false;
    }
}

// ---- The contents' checks ------------------------------------------------------------------------

// False, after saying why, when the content's state rules out the operation: it is passed over.
bool ContentMayChange(const Content& c, bool archived, bool destroyed, bool frozen, bool permanent) {
    const std::string lead =
        c.document ? "This box contains a document (Reg No. " + General::RTrim(c.regNo) + ") which is "
                   : "This box contains a file folder (File/Part No. " + General::RTrim(c.fileNo) + " " +
                         General::RTrim(c.partNo) + ") which is ";
    const std::string kind = c.document ? "documents" : "file folders";
    std::string ending;
    if (Destroying()) {
        if (archived) ending = "archived. You are not permitted to destroy archived " + kind + ".";
        if (destroyed) ending = "already destroyed.";
    } else {
        if (destroyed) ending = "destroyed. You cannot archive destroyed " + kind + ".";
        if (archived) ending = "already archived.";
    }
    if (ending.empty() && frozen) ending = "frozen and cannot be changed.";
    if (ending.empty() && permanent && Destroying())
        ending = "marked as a permanent record and cannot be destroyed.";
    if (ending.empty()) return true;
    General::ReadyShowMsg(lead + ending);
    return false;
}

// Validation, lock and checks of every document of the box, each in its own database, with the
// steps of a document processed alone; a state that rules it out is said and passed over.
Outcome CheckDocuments(ArchDlg& form, const BoxItem& box, std::vector<Content>& contents) {
    auto& numbers = modMain::SelectedLooseDocNos;
    numbers.clear();
    for (const Content& c : contents)
        if (c.document) numbers.push_back(c.regNo);
    int index = 0;
    for (Content& c : contents) {
        if (!c.document) continue;
        Vb_io::SetConnection(c.connection);
        if (!ArchivingDocDataValidation(form, c.doc, index++, box.boxNo) || !LockDocRecord(c.doc))
            return Outcome::End;
        if (!CheckDocAction(c.doc)) return Outcome::EndWithDateReset;
        const std::string status = GetDocStatus();
        c.passedOver = !ContentMayChange(c, General::SameText(status, "ARCHIVED"),
                                         General::SameText(status, "DESTROYED"),
                                         General::SameText(status, "FROZEN"), false);
    }
    return Outcome::Go;
}

// Validation, lock and checks of every file part of the box, each in its own database, with the
// checks of a file part processed alone; the new record of each is worked out here.
Outcome CheckFiles(ArchDlg& form, std::vector<Content>& contents) {
    modMain::SelectedFileNos.clear();
    modMain::SelectedPartNos.clear();
    for (const Content& c : contents) {
        if (c.document) continue;
        modMain::SelectedFileNos.push_back(c.fileNo);
        modMain::SelectedPartNos.push_back(c.partNo);
    }
    int index = 0;
    for (Content& c : contents) {
        if (c.document) continue;
        Vb_io::SetConnection(c.connection);
        FileItem item;
        if (!ArchivingFileDataValidation(form, item, index++) || !LockFileRecord(item)) return Outcome::End;
        const std::string code = GetText(Fld::FILE_Disposition);
        c.passedOver = !ContentMayChange(c, General::SameText(code, "003"), General::SameText(code, "005"),
                                         General::SameText(code, "007"),
                                         General::SameText(GetText(Fld::FILE_Field1173), "Y"));
        if (c.passedOver) continue;
        if (!CheckResubmitForAnyAO(item) || !CheckFileAction(item)) return Outcome::EndWithDateReset;
        // The FILE buffer holds the locked record: the longer-retention rule reads its dates.
        if (FileHasAttachedDocs(item.fileNo, item.partNo) &&
            FileHasLongerRetentionDocs(item.fileNo, item.partNo) && !ConfirmLongerDocRetention())
            return Outcome::EndWithDateReset;
        PrepareFileChange(item, c.change);
    }
    return Outcome::Go;
}

// ---- The changes, inside the box's transaction ---------------------------------------------------

// A document of the box, on its database's connection: the change of a document processed
// alone (status, dates, audit event), then on destroy its entry out of the box, then its movement.
void WriteContentDoc(const Content& c, const BoxItem& box, std::string& step) {
    step = "PerformDocArchiving";
    WriteDocChange(c.doc, false);
    if (Destroying()) {
        // BXCT is open on the signed-on connection; the entry names the document's database.
        step = "UpdateBoxContFile";
        modMain::PreviousBoxNo = box.boxNo;
        Vb_io::UseConnection main(modMain::DbHandle);
        Vb_io::vb_io_readrec(Tbl::BXCT, c.entry, 1);
        if (Found("BXCT read") && General::SameText(GetText(Fld::BXCT_BoxNo), box.boxNo))
            Change("BXCT delete", [] { Vb_io::vb_io_delete(Tbl::BXCT); });
    }
    step = "RecordDocMovement";
    RecordDocMovement(c.doc);
}

// The box's record: status and dates; on destroy its space freed and the box unavailable.
void PerformBoxArchiving(const BoxItem& box) {
    Vb_io::SetField(Fld::BOX_BoxNo, box.boxNo);
    Vb_io::vb_io_read(Tbl::BOX, 0, 0);
    int32_t bookmark = 0;
    if (IoStatus == Vb_io::Ok) Vb_io::vb_io_get_bookmark(Tbl::BOX, bookmark);
    if (IoStatus != Vb_io::Ok) throw ChangeFailed{"BOX read", IoStatus};
    Vb_io::SetField(Fld::BOX_ArchDesDate, box.movementDate);
    Vb_io::SetField(Fld::BOX_ActiveUntil, box.movementDate);
    Vb_io::SetField(Fld::BOX_Status, modMain::TargetStatusWord);
    if (Destroying()) {
        modMain::OldSpaceNo = PadRight(GetText(Fld::BOX_SpaceNo), 20);
        if (!General::IsBlank(modMain::OldSpaceNo) &&
            !Archive::PerformChanging(box.boxNo, std::string(20, ' '), false))
            throw ChangeFailed{"the space's counts", Vb_io::IoStatus};  // 84: the space is in use
        Vb_io::SetField(Fld::BOX_Available, "N");
    }
    Change("BOX rewrite", [bookmark] { Vb_io::vb_io_rewrec(Tbl::BOX, bookmark); });
    const char* event = Destroying() ? "5B" : "47";
    Audited(Audit::AuditTrailEvent(event, ""), event);
}

// The box's BXMV record. A move of the same minute takes the disposition and keeps its place.
void RecordBoxMovement(const BoxItem& box) {
    const char* type = modMain::TargetDisposition == "003" ? "A" : "D";
    AddMovement(
        Tbl::BXMV, "BXMV",
        [&] {
            Vb_io::SetField(Fld::BXMV_BoxNo, box.boxNo);
            Vb_io::SetField(Fld::BXMV_Time, HourMinute());
            Vb_io::SetField(Fld::BXMV_Place, "");
        },
        [&] {
            Vb_io::SetField(Fld::BXMV_Holder, "");
            Vb_io::SetField(Fld::BXMV_PlaceKind, type);
            Vb_io::SetField(Fld::BXMV_Date, box.movementDate);
        });
}

// Points AUD and CONF of the signed-on connection at a data set. The counters taken so far stay
// locked until the box's transaction ends, whatever data set CONF is open in.
void PointAudit(const std::string& directory, const std::string& prefix) {
    Vb_io::vb_io_close(Tbl::AUD);
    Vb_io::vb_io_close(Tbl::CONF);
    Vb_io::vb_io_setDirectory(modMain::DbHandle, directory, prefix);
    if (IoStatus != Vb_io::Ok) throw ChangeFailed{"the audit trail's selection", IoStatus};
    for (int t : {Tbl::AUD, Tbl::CONF}) {
        Vb_io::vb_io_open(t, "");
        if (IoStatus != Vb_io::Ok) throw ChangeFailed{"the audit trail's opening", IoStatus};
    }
}

// The box's "R" record in the standard data set's audit trail.
void RecordBoxArchivingInAuditTrail(const BoxItem& box) {
    try {
        PointAudit("data", "std");
        Vb_io::SetField(Fld::BOX_BoxNo, box.boxNo);
        Audited(Audit::AuditTrail("R", ""), "R");
    } catch (...) {
        try {
            PointAudit(modMain::DatabaseDir, modMain::DbPrefix);
        } catch (...) {
            // the first failure is the one to report
        }
        throw;
    }
    PointAudit(modMain::DatabaseDir, modMain::DbPrefix);
}

// Inside the box's transaction: the box holds what was gathered before its questions, and the
// contents left out as archived still are, read under their locks to the box's commit (on
// PostgreSQL a plain read would let another workstation's change of one commit between this check
// and the box's commit); otherwise another workstation put an item into the box, took one out or
// changed one meanwhile, or holds one, and the box is refused.
void RecheckContents(const BoxItem& box, const Gathered& gathered) {
    std::vector<Entry> now;
    now.reserve(gathered.entries.size());
    ForEachBoxEntry(box.boxNo, 0, [&] {
        now.push_back(EntryInBuffer());
        return true;
    });
    bool same = now == gathered.entries;
    for (auto c = gathered.leftOut.begin(); same && c != gathered.leftOut.end(); ++c) {
        Vb_io::UseConnection there(c->connection);
        same = c->document ? IsDocArchived(c->regNo, 1) : IsFileArchived(c->fileNo, c->partNo, 1);
    }
    if (!same) throw Refused{"another workstation changed its contents meanwhile.", ui::vbCritical};
}

void WriteChanges(const BoxItem& box, const std::vector<Content>& contents, const Gathered& gathered,
                  std::string& step) {
    step = "GetBoxContent";
    RecheckContents(box, gathered);
    for (const Content& c : contents) {
        if (!c.document || c.passedOver) continue;
        Vb_io::SetConnection(c.connection);
        WriteContentDoc(c, box, step);
    }
    for (const Content& c : contents) {
        if (c.document || c.passedOver) continue;
        Vb_io::SetConnection(c.connection);
        WriteFileChange(c.change, step);
    }
    Vb_io::SetConnection(modMain::DbHandle);
    step = "PerformBoxArchiving";
    PerformBoxArchiving(box);
    step = "RecordInBoxUserPickList";
    PickBox(box.boxNo);
    step = "RecordBoxMovement";
    RecordBoxMovement(box);
    step = "RecordBoxArchivingInAuditTrail";
    RecordBoxArchivingInAuditTrail(box);
}

// Every change of the box and its contents in one transaction on the signed-on connection, which
// the further connections share: its rollback undoes every database. Then the list line and the
// banner.
bool ChangeBox(ArchDlg& form, const BoxItem& box, const std::vector<Content>& contents,
               const Gathered& gathered) {
    std::string step = "PerformBoxArchiving";
    Audit::InTransaction audit;
    std::string failed;
    Vb_io::SetConnection(modMain::DbHandle);
    try {
        failed = CommitItem([&] { WriteChanges(box, contents, gathered, step); });
    } catch (const Refused& refused) {
        Vb_io::SetConnection(modMain::DbHandle);
        return SayRefused(
            {"Box " + General::RTrim(box.boxNo) + " was not changed: " + refused.message, refused.style});
    } catch (const std::exception&) {
        const vb::RuntimeError e = vb::CurrentError();
        Vb_io::SetConnection(modMain::DbHandle);
        General::SetScreenPointer(ui::vbDefault);
        General::HandleError(e, kSourceFile, step);
        return false;
    }
    Vb_io::SetConnection(modMain::DbHandle);
    if (!failed.empty()) return NotChanged("Box " + General::RTrim(box.boxNo), failed);
    try {
        Archive::AddOrReplaceBoxLine(ui::The<Archiving>().List, box.boxNo);
    } catch (const vb::RuntimeError& e) {
        if (e.Number() != vb::kOutOfMemory) throw;
        // The line is left out; the other lines stay.
        General::ShowMsg("ListBox is full - too many items.", 0, "");
    }
    FlashArchMsg(form);
    audit.ShowWarning();
    return true;
}

bool RunBox(ArchDlg& form, int index, ConnectionTable& connections, bool& resetDate) {
    BoxItem box;
    if (!ArchivingBoxDataValidation(form, index, box) || !LockBoxAndContents(box.boxNo)) return false;
    PublishArchDlgBoxNo(form);
    resetDate = true;
    std::vector<Content> contents;
    Gathered gathered;
    if (!CheckBoxAlreadyDone(box.boxNo) || !GetBoxContent(box.boxNo, contents, gathered, connections))
        return false;
    if (BeforeLocks) BeforeLocks("BOX");
    Outcome outcome = CheckDocuments(form, box, contents);
    if (outcome == Outcome::Go) outcome = CheckFiles(form, contents);
    Vb_io::SetConnection(modMain::DbHandle);
    if (outcome != Outcome::Go) {
        resetDate = outcome == Outcome::EndWithDateReset;
        return false;
    }
    return ChangeBox(form, box, contents, gathered);
}

}  // namespace

bool ProcessBox(ArchDlg& form, int index) {
    General::SetScreenPointer(ui::vbHourglass);
    bool result = false;
    bool resetDate = false;
    try {
        ConnectionTable connections;
        result = RunBox(form, index, connections, resetDate);
    } catch (...) {
        Vb_io::SetConnection(modMain::DbHandle);
        UnlockRecords();
        Vb_io::vb_io_unlock(Tbl::SPCE);
        General::SetScreenPointer(ui::vbDefault);
        throw;
    }
    // The further connections are closed, their locks with them; then the signed-on ones go.
    Vb_io::SetConnection(modMain::DbHandle);
    UnlockRecords();
    Vb_io::vb_io_unlock(Tbl::SPCE);
    if (resetDate) form.EffectiveDate.SetText(General::DateToMaskText(General::Today()));
    Archive::UpdateArchivingButtons();
    General::SetScreenPointer(ui::vbDefault);
    return result;
}

}  // namespace Disposition
