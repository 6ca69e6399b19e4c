// One document's disposition: its checks, then its record changes in one transaction, then what
// the user sees.
#include "disposition/DocDisposition.h"

#include <QDateTime>
#include <array>
#include <optional>

#include "disposition/Audit.h"
#include "disposition/Disposition.h"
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
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/ListLines.h"
#include "workbench/PickList.h"

namespace Disposition {
namespace {

constexpr const char* kSourceFile = "ARCHDLG";
using Vb_io::GetText;
using Vb_io::IoStatus;
using Image = std::array<char, recordio::kBufferSize>;

bool InBoxMode() {
    return modMain::ObjectKind == ObjectKinds::Boxes;
}

std::string Named(const DocItem& item) {
    return "Document " + General::RTrim(item.regNo);
}

Image SaveDocs() {
    Image image;
    std::copy(std::begin(Vb_io::Block(Tbl::DOCS).Buffer), std::end(Vb_io::Block(Tbl::DOCS).Buffer),
              image.begin());
    return image;
}

void RestoreDocs(const Image& image) {
    std::copy(image.begin(), image.end(), Vb_io::Block(Tbl::DOCS).Buffer);
}

// The validation both kinds share; `attached` chooses the array and the target-box message.
bool Validate(ArchDlg& form, DocItem& item, int index, const std::string& boxNo, bool attached) {
    const bool boxMode = InBoxMode();
    const std::vector<std::string>& numbers =
        attached ? modMain::SelectedAttachedDocNos : modMain::SelectedLooseDocNos;
    // Keys compare as bytes: the number stays as stored.
    const std::string regNo =
        PadRight(index < static_cast<int>(numbers.size()) ? numbers[index] : std::string(), 10);
    Vb_io::SetField(Fld::DOCS_RegNo, regNo);
    Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
    if (IoStatus != Vb_io::Ok || General::DocumentIsDenied()) {
        General::ReadyShowMsg("Invalid Document number - " + regNo);
        if (!boxMode) General::FocusAndSelect(form.EFileNr);
        return false;
    }
    vbdate::Date date;
    if (!ValidMovementDate(form, "Movement Date", !boxMode, date)) return false;
    const int16_t op = modMain::OperationCode;
    std::optional<std::string> checkedBox;  // the target box as it is stored, once checked
    if (!boxMode) {
        if ((op == 0 || op == 5 || op == 6) && !(checkedBox = CheckTargetBox(form))) {
            if (attached)
                General::ReadyShowMsg("Invalid Box ! Please Specify a Box", ui::vbOKOnly, "Vellmor Message");
            General::FocusAndSelect(form.BoxNumber);
            return false;
        }
        Vb_io::ClearRecord(Tbl::BXCT);
        Vb_io::SetField(Fld::BXCT_FileNo, "");
        Vb_io::SetField(Fld::BXCT_PartNo, "");
        Vb_io::SetField(Fld::BXCT_RegNo, regNo);
        Vb_io::SetField(Fld::BXCT_DatabaseName, modMain::DatabaseName);
        Vb_io::vb_io_read(Tbl::BXCT, 0, 0);
        modMain::PreviousBoxNo =
            Found("BXCT read") ? PadRight(GetText(Fld::BXCT_BoxNo), 20) : std::string(20, ' ');
    }
    item.regNo = regNo;
    item.movementDate = date;
    if (boxMode) {
        item.targetBox = boxNo;
    } else if (form.BoxNumber.Visible()) {
        item.targetBox = checkedBox ? *checkedBox : General::RTrim(form.BoxNumber.Text());
    } else {
        item.targetBox.clear();
    }
    return true;
}

// The dialog after a document that passed its validation and lock: today's movement date, and
// for a loose document its main-list line at `index` deselected.
void AfterChecked(ArchDlg& form, int index, bool loose) {
    form.EffectiveDate.SetText(General::DateToMaskText(General::Today()));
    if (!loose) return;
    ui::ListBox& list = ui::The<Archiving>().List;
    if (list.ListCount() > 0 && index < list.ListCount() && list.Selected(index))
        list.SetSelected(index, false);
}

// The state change with everything that goes with it, in one transaction; then the list and the
// banner. False when nothing was changed.
bool PerformDocChange(ArchDlg& form, const DocItem& item, bool attached) {
    const bool boxMode = InBoxMode();
    std::string step = attached ? "PerformAttDocArchiving" : "PerformDocArchiving";
    std::string fileNo;
    Image rewritten{};
    Audit::InTransaction audit;
    std::string failed;
    try {
        failed = CommitItem([&] {
            fileNo = WriteDocChange(item, attached);
            rewritten = SaveDocs();
            step = "RecordInDocUserPickList";
            Change(
                "PL add",
                [&] {
                    if (Uplist::Shared()) {
                        Uplist::AddDocToPickList(item.regNo);
                    } else {
                        Uplstis::AddDocToPickList(item.regNo);
                    }
                },
                Vb_io::DuplicateKey);
            // The movement and its audit take the document as it was rewritten.
            RestoreDocs(rewritten);
            step = "RecordDocMovement";
            RecordDocMovement(item);
            step = "RecordDocArchivingInAuditTrail";
            RestoreDocs(rewritten);
            Vb_io::SetField(Fld::DOCS_RegNo, item.regNo);
            Audited(Audit::AuditTrail("L", ""), "L");
        });
    } catch (const Refused& refused) {
        return SayRefused(refused);
    } catch (const std::exception&) {
        General::SetScreenPointer(ui::vbDefault);
        General::HandleError(vb::CurrentError(), kSourceFile, step);
        return false;
    }
    if (!failed.empty()) return NotChanged(Named(item), failed);

    if (!boxMode) {
        // The refill reads other documents; the processed one is back in the buffer afterwards.
        Vb_io::KeepRecord keep(Tbl::DOCS);
        Archiving& window = ui::The<Archiving>();
        PutListLine([&] {
            if (attached) {
                RefreshAttachedDocLine(window.List, item.regNo, fileNo, "", item.targetBox);
                Archive::FillDocPickList(window);
            } else {
                Archive::AddOrReplaceDocLine(window.List, item.regNo, item.targetBox);
            }
        });
        FlashArchMsg(form);
    }
    audit.ShowWarning();
    return true;
}

// The steps both entry routines share. `attached` asks before the change.
bool ProcessDoc(ArchDlg& form, int index, bool attached) {
    return RunItem([&] {
        DocItem item;
        const bool valid = attached ? ArchivingAttDocDataValidation(form, item, index)
                                    : ArchivingDocDataValidation(form, item, index);
        if (!valid) return false;
        if (BeforeLocks) BeforeLocks("DOCS");
        if (!LockDocRecord(item)) return false;
        PublishArchDlgRegNo(form);
        bool go = CheckDocAction(item) && CheckDocAlreadyDone(item);
        if (go && attached) {
            if (modMain::TargetDisposition != "005") {
                if (ui::MsgBox("Warning ! ! !\r\rThe selected document(s) will be detached from this file.\r"
                               "Would you like to continue ?",
                               ui::vbYesNo | ui::vbExclamation, "Vellmor Message") != ui::vbYes)
                    go = false;
            } else if (!ConfirmDestruction()) {
                go = false;
            }
            // A No leaves the movement date as it was.
            if (!go) return false;
        }
        const bool result = go && PerformDocChange(form, item, attached);
        AfterChecked(form, index, !attached);
        return result;
    });
}

}  // namespace

bool DocExists(ArchDlg& form, const std::string& regNo) {
    General::SetScreenPointer(ui::vbHourglass);
    const std::string number = General::Trim(regNo).substr(0, 10);
    if (General::IsEmptyOrNul(number)) {
        General::SetScreenPointer(ui::vbDefault);
        return true;
    }
    bool found = false;
    try {
        Vb_io::SetField(Fld::DOCS_RegNo, PadRight(number, 10));
        Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
        found = IoStatus == Vb_io::Ok;
    } catch (const std::exception&) {
        // reported from the last status below
    }
    if (!found) {
        if (IoStatus == Vb_io::NotFound) {
            General::ReadyShowMsg("Document not found" + regNo, ui::vbInformation);
            form.EFileNr.SetText("");
        } else {
            General::ReadyShowMsg("Error during DocExists - " + std::to_string(IoStatus));
        }
    }
    General::SetScreenPointer(ui::vbDefault);
    return found;
}

bool ProcessLooseDoc(ArchDlg& form, int index) {
    General::SetScreenPointer(ui::vbHourglass);
    return ProcessDoc(form, index, false);
}

bool ProcessAttachedDoc(ArchDlg& form, int index) {
    General::SetScreenPointer(ui::vbDefault);
    return ProcessDoc(form, index, true);
}

bool ArchivingDocDataValidation(ArchDlg& form, DocItem& item, int index, const std::string& boxNo) {
    try {
        return Validate(form, item, index, boxNo, false);
    } catch (const std::exception&) {
        General::SetScreenPointer(ui::vbDefault);
        General::HandleError(vb::CurrentError(), kSourceFile, "ArchivingDocDataValidation");
        return false;
    }
}

bool ArchivingAttDocDataValidation(ArchDlg& form, DocItem& item, int index) {
    return Validate(form, item, index, "", true);
}

bool LockDocRecord(DocItem& item) {
    Vb_io::SetField(Fld::DOCS_RegNo, PadRight(item.regNo, 10));
    Vb_io::vb_io_read(Tbl::DOCS, 2, 2);
    if (IoStatus == Vb_io::Ok) Vb_io::vb_io_get_bookmark(Tbl::DOCS, item.bookmark);
    if (IoStatus == Vb_io::Ok) return true;
    General::ReadyShowMsg(IoStatus == Vb_io::RecordInUse ? "Record in Use (locked)"
                                                         : "Error locking DOCS record");
    return false;
}

bool CheckDocAction(const DocItem& item) {
    try {
        // The locked record, the buffer kept for the check that follows.
        Vb_io::KeepRecord keep(Tbl::DOCS);
        Vb_io::vb_io_readrec(Tbl::DOCS, item.bookmark, 0);
        if (IoStatus != Vb_io::Ok) throw ChangeFailed{"DOCS read", IoStatus};
        if (!Disposition::DocHasIncompleteAction()) return true;
        General::ReadyShowMsg(Named(item) + " has Incomplete Action.", ui::vbInformation);
        return false;
    } catch (const std::exception&) {
        General::SetScreenPointer(ui::vbDefault);
        General::HandleError(vb::CurrentError(), kSourceFile, "CheckDocAction");
        return false;
    }
}

bool CheckDocAlreadyDone(const DocItem& item) {
    const std::string status = GetDocStatus();
    std::string refusal;
    if (status == "ARCHIVED") {
        refusal = Named(item) + " already archived!";
    } else if (status == "DESTROYED") {
        refusal = Named(item) + " already destroyed!";
    } else if (status == "FROZEN") {
        refusal = Named(item) + " is frozen and cannot be changed!";
    } else if (modMain::TargetDisposition != "004" && status == modMain::TargetStatusWord) {
        refusal = "Already done! " + Named(item) + ".";
    }
    if (refusal.empty()) return true;
    General::ReadyShowMsg(refusal, ui::vbInformation);
    return false;
}

// The document's internal number in the DOCS buffer: a number stored as no number fails the
// item, rather than give its movement or its place key the number 0.
static int32_t InternalNumber(const DocItem& item) {
    const std::optional<int32_t> n = Vb_io::GetReadableNumber(Fld::DOCS_InternalNo);
    if (!n) throw ChangeFailed{"the internal number of document " + General::RTrim(item.regNo), 0, true};
    return *n;
}

std::string WriteDocChange(const DocItem& item, bool attached) {
    const std::string target = modMain::TargetDisposition;
    const std::string status = modMain::TargetStatusWord;
    Vb_io::vb_io_readrec(Tbl::DOCS, item.bookmark, 0);
    if (IoStatus != Vb_io::Ok) throw ChangeFailed{"DOCS read", IoStatus};
    const std::string fileNo = GetText(Fld::DOCS_FileNo);
    if (status == "DESTROYED" || status == "ARCHIVED") {
        Vb_io::SetField(Fld::DOCS_ArchDesDate, item.movementDate);
        Vb_io::SetField(Fld::DOCS_ActiveUntil, item.movementDate);
        Vb_io::SetField(Fld::DOCS_Status, status);
    }
    if (attached && target != "005") {
        // Detached: the place key becomes 16 characters of code 254 and the internal number,
        // after every real file number and unique.
        const int32_t internalNo = InternalNumber(item);
        Vb_io::SetField(Fld::DOCS_Field0_16, std::string(16, '\xFE'));
        Vb_io::SetField(Fld::DOCS_PartNo, std::string(4, ' '));
        Vb_io::SetField(Fld::DOCS_Field16, internalNo);
        Vb_io::SetField(Fld::DOCS_Attached, "N");
        Vb_io::SetField(Fld::DOCS_OtherFileNo, fileNo);
    }
    const int32_t bookmark = item.bookmark;
    Change("DOCS rewrite", [bookmark] { Vb_io::vb_io_rewrec(Tbl::DOCS, bookmark); });
    const Image image = SaveDocs();

    // A box takes its destroyed documents out of BXCT itself, by the entries it gathered.
    const int16_t op = modMain::OperationCode;
    if (!InBoxMode()) {
        if (target == "005") {
            UpdateBoxContFile("", "", "", item.regNo);
        } else if (op == 5 || op == 6) {
            UpdateBoxContFile(item.targetBox, "", "", item.regNo);
        }
    }
    const char* event = nullptr;
    if (target == "004") event = attached ? "42" : "43";
    if (target == "003") event = attached ? "45" : "46";
    if (target == "005") event = attached ? "49" : "5A";
    RestoreDocs(image);
    if (event) {
        // The writer takes a document's part number from the FILE buffer, which holds whatever
        // file part was read last: a loose document has none.
        Vb_io::KeepRecord keep(Tbl::FILE);
        if (!attached) Vb_io::ClearRecord(Tbl::FILE);
        Audited(Audit::AuditTrailEvent(event, ""), event);
    }
    RestoreDocs(image);
    return fileNo;
}

void RecordDocMovement(const DocItem& item) {
    const std::string target = modMain::TargetDisposition;
    const char* type = target == "003" ? "A" : target == "005" ? "D" : "";
    const int32_t internalNo = InternalNumber(item);
    AddMovement(
        Tbl::DOMV, "DOMV",
        [&] {
            Vb_io::SetField(Fld::DOMV_DocInternalNo, internalNo);
            Vb_io::SetField(Fld::DOMV_Time, ui::Now().toString("hhmm").toStdString());
            Vb_io::SetField(Fld::DOMV_RegNo, item.regNo);
            Vb_io::SetField(Fld::DOMV_Field26, "M");
        },
        [&] {
            Vb_io::SetField(Fld::DOMV_Holder, "");
            Vb_io::SetField(Fld::DOMV_Field75, type);
            Vb_io::SetField(Fld::DOMV_Date, item.movementDate);
        });
}

std::string GetDocStatus() {
    return GetText(Fld::DOCS_Status);
}

bool IsDocArchived(const std::string& regNo, int16_t lock) {
    Vb_io::SetField(Fld::DOCS_RegNo, PadRight(regNo, 10));
    Vb_io::vb_io_read(Tbl::DOCS, 2, lock);
    if (IoStatus == Vb_io::RecordInUse) throw Refused{"Box Content Record in Use (locked)"};
    return Found("DOCS read") && General::SameText(GetDocStatus(), "ARCHIVED");
}

void RefreshAttachedDocLine(ui::ListBox& list, const std::string& regNo, std::string fileNo,
                            std::string partNo, std::string boxNo) {
    if (modMain::OperationCode != 5 && modMain::OperationCode != 6) boxNo.clear();
    {
        Vb_io::KeepRecord keep(Tbl::DOCS);
        Vb_io::SetField(Fld::DOCS_RegNo, regNo);
        Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
        if (IoStatus == Vb_io::Ok) {
            fileNo = GetText(Fld::DOCS_FileNo);
            partNo = GetText(Fld::DOCS_PartNo);
        }
    }
    const std::string key = PadRight(regNo, 10);
    const std::string line =
        key + "\t" + PadRight(fileNo, 20) + "\t" + PadRight(partNo, 4) + "\t" + PadRight(boxNo, 20);
    for (int i = 0, n = list.ListCount(); i < n; ++i) {
        if (list.List(i).starts_with(key)) {
            list.AddItem(line, i);
            list.RemoveItem(i + 1);
            list.SetListIndex(i);
            list.SetSelected(i, true);
            return;
        }
    }
    list.AddItem(line);
    list.SetListIndex(list.ListCount() - 1);
    list.SetSelected(list.ListCount() - 1, true);
}

}  // namespace Disposition
