// Before a file part changes: the dialog's values for it, its locks, and the checks of its state,
// its resubmits, its actions, its permanent mark and its attached documents.
#include <algorithm>
#include <cstdlib>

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
#include "vb/text1252.h"
#include "workbench/ArchDlg.h"

namespace Disposition {
namespace {

constexpr const char* kSourceFile = "ARCHDLG";
using Vb_io::GetText;
using Vb_io::IoStatus;

// "File <file> Part <part>" with both trimmed on the right.
std::string Named(const FileItem& item) {
    return "File " + General::RTrim(item.fileNo) + " Part " + General::RTrim(item.partNo);
}

bool SamePart(const FileItem& item, Fld::FieldId file, Fld::FieldId part) {
    return General::SameText(GetText(file), item.fileNo) && General::SameText(GetText(part), item.partNo);
}

// A part typed as a number in the "0000" form; any other text as it is.
std::string FormatPart(const std::string& text) {
    const std::string t = General::Trim(text);
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 4) return t;
    std::string padded(4 - t.size(), '0');
    return padded + t;
}

// The highest part of the file, or nothing. The file is looked for as typed and, when no part has
// that number, upper-cased; `fileNo` becomes the number as it is stored. A step that fails fails
// the item (Found).
bool HighestPart(std::string& fileNo, std::string& part) {
    const std::string typed = fileNo;
    const std::string upper = vb::Upper1252(typed);
    for (const std::string* number : {&typed, &upper}) {
        if (number == &upper && upper == typed) break;
        Vb_io::ClearRecord(Tbl::FILE);
        Vb_io::SetField(Fld::FILE_FileNo, *number);
        Vb_io::SetField(Fld::FILE_PartNo, "9999");
        Vb_io::vb_io_start(Tbl::FILE, 0, 0, 2);
        bool found;
        {
            Vb_io::EndBrowse end(Tbl::FILE);
            Found("FILE read");
            Vb_io::vb_io_prev(Tbl::FILE, 0);
            found = Found("FILE read");
        }
        // Keys compare as bytes: the step back may land on the same number in other letters.
        if (found && General::RTrim(GetText(Fld::FILE_FileNo)) == General::RTrim(*number)) {
            fileNo = PadRight(GetText(Fld::FILE_FileNo), 20);
            part = PadRight(GetText(Fld::FILE_PartNo), 4);
            return true;
        }
    }
    return false;
}

// Steps through the documents attached to the file part from folio "0001", calling each(bookmark)
// for every one; each answers false to stop. The browse ends on every way out; a step that fails
// fails the item (Found).
template <class Each>
void ForEachAttachedDoc(const std::string& fileNo, const std::string& partNo, Each each) {
    Vb_io::ClearRecord(Tbl::DOCS);
    Vb_io::SetField(Fld::DOCS_FileNo, fileNo);
    Vb_io::SetField(Fld::DOCS_PartNo, partNo);
    Vb_io::SetField(Fld::DOCS_SeqInFile, "0001");
    Vb_io::vb_io_startRange(Tbl::DOCS, 0);
    Vb_io::SetField(Fld::DOCS_SeqInFile, "9999");
    Vb_io::vb_io_start(Tbl::DOCS, 0, 0, 1025);
    Vb_io::EndBrowse end(Tbl::DOCS);
    Found("DOCS read");
    for (;;) {
        Vb_io::vb_io_next(Tbl::DOCS, 0);
        if (!Found("DOCS read")) return;
        if (General::RTrim(GetText(Fld::DOCS_FileNo)) != General::RTrim(fileNo) ||
            General::RTrim(GetText(Fld::DOCS_PartNo)) != General::RTrim(partNo))
            return;
        int32_t bookmark = 0;
        Vb_io::vb_io_get_bookmark(Tbl::DOCS, bookmark);
        if (IoStatus != Vb_io::Ok) throw ChangeFailed{"DOCS read", IoStatus};
        if (!each(bookmark)) return;
    }
}

// A date field as "yyyymmdd", blank for no date (which sorts before every date).
std::string SortableDate(Fld::FieldId f) {
    const std::optional<vbdate::Date> d = Vb_io::GetDate(f);
    if (!d) return " ";
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", d->Year(), d->Month(), d->Day());
    return text;
}

}  // namespace

bool ArchivingFileDataValidation(ArchDlg& form, FileItem& item, int index) {
    try {
        const bool boxContent = modMain::ObjectKind == ObjectKinds::Boxes;
        const int16_t op = modMain::OperationCode;
        if (!boxContent && General::Trim(form.EFileNr.Text()).empty()) {
            General::ReadyShowMsg("File number is mandatory");
            General::FocusAndSelect(form.EFileNr);
            return false;
        }
        auto at = [index](const std::vector<std::string>& a, int width) {
            return PadRight(index < static_cast<int>(a.size()) ? a[index] : std::string(), width);
        };
        std::string fileNo = at(modMain::SelectedFileNos, 20);
        std::string part = at(modMain::SelectedPartNos, 4);
        // The layouts of close and destroy hide the location, which still holds what an earlier
        // action left there: not this item's.
        const std::string typedLocation = form.LocCombo.Visible() ? form.LocCombo.Text() : std::string();
        // The box as it is stored once the check has found it; as typed where it does not run.
        std::string targetBox = General::RTrim(form.BoxNumber.Text());
        if (General::IsBlank(part) && General::IsBlank(form.EPartNr.Text())) {
            std::string highest;
            if (!HighestPart(fileNo, highest)) {
                General::ReadyShowMsg("Invalid File number - " + fileNo);
                return false;
            }
            if (op != 0) {
                part = highest;
                form.EPartNr.SetText(General::RTrim(part));
            } else {
                part = "9999";
            }
            // The step back left the highest part in the buffer; read it as the others are.
            Vb_io::SetField(Fld::FILE_FileNo, fileNo);
            Vb_io::SetField(Fld::FILE_PartNo, part);
            Vb_io::vb_io_read(Tbl::FILE, 0, 0);
            if (IoStatus != Vb_io::Ok) {
                General::ReadyShowMsg("Invalid File/Part number - " + fileNo + " " + part);
                return false;
            }
        } else {
            if (General::IsBlank(part)) part = PadRight(FormatPart(form.EPartNr.Text()), 4);
            if (!ReadAsTypedOrUpper(Tbl::FILE, 0, {{Fld::FILE_FileNo, fileNo}, {Fld::FILE_PartNo, part}})) {
                General::ReadyShowMsg("Invalid File/Part number - " + fileNo + " " + part);
                return false;
            }
            fileNo = PadRight(GetText(Fld::FILE_FileNo), 20);
            part = PadRight(GetText(Fld::FILE_PartNo), 4);
            if (!boxContent) form.EPartNr.SetText(General::RTrim(part));
        }
        if (General::FileIsDenied()) {
            General::ReadyShowMsg("Invalid File/Part number - " + fileNo + " " + part);
            return false;
        }
        vbdate::Date date;
        if (!ValidMovementDate(form, "Movement Date", !boxContent, date)) return false;
        if (!boxContent) {
            if (op == 5 || op == 6 || op == 0) {
                const std::string location = PadRight(typedLocation, 4);
                if (!General::IsBlank(location)) {
                    Vb_io::SetField(Fld::LOCN_LocationCode, location);
                    Vb_io::vb_io_read(Tbl::LOCN, 0, 0);
                    if (IoStatus != Vb_io::Ok) {
                        General::ReadyShowMsg("Invalid Location code");
                        General::FocusAndSelect(form.LocCombo);
                        return false;
                    }
                }
                const std::optional<std::string> box = CheckTargetBox(form);
                if (!box) {
                    General::FocusAndSelect(form.BoxNumber);
                    return false;
                }
                targetBox = *box;
            }
            Vb_io::ClearRecord(Tbl::BXCT);
            Vb_io::SetField(Fld::BXCT_RegNo, "");
            Vb_io::SetField(Fld::BXCT_FileNo, fileNo);
            Vb_io::SetField(Fld::BXCT_PartNo, part);
            Vb_io::SetField(Fld::BXCT_DatabaseName, modMain::DatabaseName);
            Vb_io::vb_io_read(Tbl::BXCT, 0, 0);
            modMain::PreviousBoxNo =
                Found("BXCT read") ? PadRight(GetText(Fld::BXCT_BoxNo), 20) : std::string(20, ' ');
        }
        // Keys compare as bytes: the numbers stay as stored.
        item.fileNo = fileNo;
        item.partNo = part;
        item.movementDate = date;
        // A blank location is filled from the record by the lock (close, destroy).
        item.location = PadRight(vb::Upper1252(typedLocation), 4);
        if (!boxContent && form.BoxNumber.Visible()) item.targetBox = targetBox;
        return true;
    } catch (const std::exception&) {
        General::SetScreenPointer(ui::vbDefault);
        General::HandleError(vb::CurrentError(), kSourceFile, "ArchivingFileDataValidation");
        return false;
    }
}

bool LockFileRecord(FileItem& item) {
    try {
        Vb_io::SetField(Fld::FILE_FileNo, PadRight(item.fileNo, 20));
        Vb_io::SetField(Fld::FILE_PartNo, PadRight(item.partNo, 4));
        Vb_io::vb_io_read(Tbl::FILE, 0, 2);
        if (IoStatus != Vb_io::Ok) {
            General::ReadyShowMsg(IoStatus == Vb_io::RecordInUse ? "Record in Use (locked)"
                                                                 : "Error locking FILE record");
            UnlockRecords();
            return false;
        }
        Vb_io::vb_io_get_bookmark(Tbl::FILE, item.bookmark);
        if (IoStatus != Vb_io::Ok) throw ChangeFailed{"FILE read", IoStatus};
        std::copy(std::begin(Vb_io::Block(Tbl::FILE).Buffer), std::end(Vb_io::Block(Tbl::FILE).Buffer),
                  item.locked.begin());
        const std::string target = modMain::TargetDisposition;
        if ((target == "005" || target == "002") && General::IsBlank(item.location))
            item.location = PadRight(GetText(Fld::FILE_LocationCode), 4);
        // The FILE buffer keeps the locked record for the checks that follow.
        Vb_io::KeepRecord keepFile(Tbl::FILE);
        bool held = false;
        ForEachAttachedDoc(item.fileNo, item.partNo, [&](int32_t bookmark) {
            Vb_io::KeepRecord keep(Tbl::DOCS);
            Vb_io::vb_io_readrec(Tbl::DOCS, bookmark, 2);
            if (IoStatus == Vb_io::RecordInUse) {
                held = true;
                return false;
            }
            if (IoStatus != Vb_io::Ok) throw ChangeFailed{"DOCS read", IoStatus};
            return true;
        });
        if (held) {
            General::ReadyShowMsg("Attached Document record in Use (locked)");
            UnlockRecords();
            return false;
        }
        return true;
    } catch (const std::exception&) {
        // Not reported: the item ends, and what was locked goes with it.
        try {
            UnlockRecords();
        } catch (const std::exception&) {
        }
        General::SetScreenPointer(ui::vbDefault);
        return false;
    }
}

namespace {

// Why the file part in the FILE buffer cannot take the action: "" when it can.
std::string AlreadyDoneRefusal(const FileItem& item) {
    const std::string code = GetText(Fld::FILE_Disposition);
    const std::string target = modMain::TargetDisposition;
    if (code == "003") return Named(item) + " already archived!";
    if (code == "005") return Named(item) + " already destroyed!";
    if (code == "007") return Named(item) + " is frozen and cannot be changed!";
    if (target != "004" && code == target) return "Already done! " + Named(item) + ".";
    return {};
}

// Why the file part in the FILE buffer cannot be destroyed: "" when it can.
std::string PermanentRefusal(const FileItem& item) {
    if (!General::SameText(GetText(Fld::FILE_Field1173), "Y")) return {};
    return Named(item) + " is marked as a permanent record and cannot be destroyed.";
}

}  // namespace

bool CheckFileAlreadyDone(const FileItem& item) {
    const std::string refusal = AlreadyDoneRefusal(item);
    if (refusal.empty()) return true;
    General::ReadyShowMsg(refusal, ui::vbInformation);
    return false;
}

void RecheckFileRecord(const FileItem& item) {
    // A locking read: from here to the commit no freeze lands between this read and the rewrite.
    int32_t bookmark = item.bookmark;
    Vb_io::vb_io_readrec(Tbl::FILE, bookmark, 2);
    if (!Found("FILE read"))
        throw Refused{Named(item) + " was not changed: its record is gone.", ui::vbCritical};
    const char* now = Vb_io::Block(Tbl::FILE).Buffer;
    if (std::equal(item.locked.begin(), item.locked.end(), now)) return;
    // Only a freeze or an unfreeze changes a locked file part, by SQL: the checks tell why.
    std::string refusal = AlreadyDoneRefusal(item);
    if (refusal.empty() && modMain::TargetDisposition == "005") refusal = PermanentRefusal(item);
    if (!refusal.empty()) throw Refused{refusal};
    throw Refused{Named(item) + " was not changed: another workstation changed it meanwhile.",
                  ui::vbCritical};
}

bool CheckResubmitForAnyAO(const FileItem& item) {
    try {
        Vb_io::ClearRecord(Tbl::BUP);
        Vb_io::SetField(Fld::BUP_FileNo, item.fileNo);
        Vb_io::SetField(Fld::BUP_PartNo, item.partNo);
        Vb_io::SetField(Fld::BUP_Date, " ");
        Vb_io::vb_io_start(Tbl::BUP, 0, 0, 1);
        bool found;
        {
            Vb_io::EndBrowse end(Tbl::BUP);
            Found("BUP read");
            Vb_io::vb_io_next(Tbl::BUP, 0);
            found = Found("BUP read") && SamePart(item, Fld::BUP_FileNo, Fld::BUP_PartNo);
        }
        if (!found) return true;
        General::ReadyShowMsg(Named(item) + " has resubmits.", ui::vbCritical);
        return false;
    } catch (const std::exception&) {
        General::HandleError(vb::CurrentError(), kSourceFile, "CheckResubmitForAnyAO");
        return false;
    }
}

bool CheckFileAction(const FileItem& item) {
    try {
        Vb_io::ClearRecord(Tbl::FACT);
        Vb_io::SetField(Fld::FACT_FileNo, item.fileNo);
        Vb_io::SetField(Fld::FACT_PartNo, item.partNo);
        Vb_io::SetField(Fld::FACT_Field24, " ");
        Vb_io::SetField(Fld::FACT_DocSeq, "0000");
        Vb_io::vb_io_start(Tbl::FACT, 0, 0, 1);
        bool incomplete = false;
        {
            Vb_io::EndBrowse end(Tbl::FACT);
            Found("FACT read");
            for (;;) {
                Vb_io::vb_io_next(Tbl::FACT, 0);
                if (!Found("FACT read") || !SamePart(item, Fld::FACT_FileNo, Fld::FACT_PartNo)) break;
                if (!Vb_io::GetDate(Fld::FACT_Field28)) {
                    incomplete = true;
                    break;
                }
            }
        }
        if (incomplete) General::ReadyShowMsg(Named(item) + " has Incomplete Action.", ui::vbCritical);
        return true;
    } catch (const std::exception&) {
        General::HandleError(vb::CurrentError(), kSourceFile, "CheckFileAction");
        return false;
    }
}

bool CheckPermanentRecord(const FileItem& item) {
    const std::string refusal = PermanentRefusal(item);
    if (refusal.empty()) return true;
    General::ReadyShowMsg(refusal, ui::vbInformation);
    return false;
}

bool FileHasAttachedDocs(const std::string& fileNo, const std::string& partNo) {
    bool any = false;
    ForEachAttachedDoc(fileNo, partNo, [&](int32_t) {
        any = true;
        return false;
    });
    return any;
}

bool FileHasLongerRetentionDocs(const std::string& fileNo, const std::string& partNo) {
    const std::string activeUntil = SortableDate(Fld::FILE_ActiveUntil);
    const std::string archDes = SortableDate(Fld::FILE_ArchDesDate);
    bool longer = false;
    ForEachAttachedDoc(fileNo, partNo, [&](int32_t) {
        longer = SortableDate(Fld::DOCS_ArchDesDate) > activeUntil ||
                 SortableDate(Fld::DOCS_ActiveUntil) > archDes;
        return !longer;
    });
    return longer;
}

bool ConfirmLongerDocRetention() {
    const std::string text =
        "Vellmor found some documents attached to this file that\r"
        "have a retention period longer than the file retention period\r\r"
        "Do you wish to continue the current operation ?";
    return ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion, "Vellmor Message") == ui::vbYes;
}

void UnlockRecords() {
    for (int t : {Tbl::FILE, Tbl::CONF, Tbl::MOVE, Tbl::DOCS, Tbl::DOMV, Tbl::BOX, Tbl::BXCT})
        Vb_io::vb_io_unlock(t);
}

}  // namespace Disposition
