// One document's disposition: a loose document, or one attached to a file part, moved to
// intermediate storage, archived or destroyed.
//
// As for a file part: the validation, the lock and the checks first (each tells the user why it
// refuses, and the attached-document routine asks before a detach or a destruction), then every
// record change of the document in one transaction (DOCS, BXCT, the audit event, the "D" picking
// list entry, the DOMV movement and the "L" audit), then the list line and the banner, then the
// locks are released. Box disposition runs the same steps for the documents of a box, inside its
// own transaction; there modMain::ObjectKind is Boxes and nothing touches the dialog or the list.
#pragma once

#include <cstdint>
#include <string>

#include "records/FieldCodec.h"

class ArchDlg;
namespace ui {
class ListBox;
}

namespace Disposition {

// The values the validation fills for one document.
struct DocItem {
    std::string regNo;      // 10 characters, as stored
    std::string targetBox;  // 20, upper-cased; blank for none
    vbdate::Date movementDate;
    int32_t bookmark = 0;  // the record LockDocRecord locked
};

// True when a document of that number exists (an empty, blank or NUL number counts as one);
// else says so, and empties the dialog's number field when the number is not on file.
bool DocExists(ArchDlg& form, const std::string& regNo);

// Carry out the operation on document `index` of modMain::SelectedLooseDocNos or
// SelectedAttachedDocNos. True when the document was changed.
bool ProcessLooseDoc(ArchDlg& form, int index);
bool ProcessAttachedDoc(ArchDlg& form, int index);

// ---- The steps, in the order the routines run them -------------------------------------------------

// The dialog's values for the document at `index` of SelectedLooseDocNos (SelectedAttachedDocNos
// for the attached validation): the document must exist and not be denied to the user, the
// movement date must be a date and not in the future, and outside box mode the target box must
// be usable; modMain::PreviousBoxNo := the box BXCT lists the document in (outside box mode).
// In box mode `boxNo` is the target box. Each refusal is told.
bool ArchivingDocDataValidation(ArchDlg& form, DocItem& item, int index, const std::string& boxNo = "");
bool ArchivingAttDocDataValidation(ArchDlg& form, DocItem& item, int index);
// Reads the document with a lock and keeps its record number.
bool LockDocRecord(DocItem& item);
// False, told, when an action of the document in FACT has no completion date. A read or walk that
// fails throws ChangeFailed (ItemChange.h).
bool CheckDocAction(const DocItem& item);
// On the DOCS buffer as the lock left it: an archived, destroyed or frozen document is refused,
// and so is one that already has the target status word.
bool CheckDocAlreadyDone(const DocItem& item);

// Inside the caller's transaction (CommitItem; a failing change throws ChangeFailed): the
// document's new status and dates (and the detach of an attached document that is not
// destroyed), its box contents (not in box mode: the box changes its own) and its audit event.
// Leaves the rewritten record in the DOCS buffer and answers the file number it had.
std::string WriteDocChange(const DocItem& item, bool attached);
// Inside the caller's transaction: the DOMV record of the document in the DOCS buffer; one with the
// same key (the same minute) is taken over.
void RecordDocMovement(const DocItem& item);

// DOCS.Status of the DOCS buffer.
std::string GetDocStatus();
// True when the document exists and is archived (letter case and trailing blanks ignored); a read
// that fails otherwise than for a missing document throws ChangeFailed. Read with `lock` 1 inside
// a box's transaction, the record stays locked to its end; one that another user holds throws
// Refused ("Box Content Record in Use (locked)").
bool IsDocArchived(const std::string& regNo, int16_t lock = 0);

// Puts one attached-document line into `list`: the line that begins with the registration number
// is replaced and selected, else the line is appended and selected. The file and part come from
// the document's record when it is found; the box shows only for intermediate storage and archive.
void RefreshAttachedDocLine(ui::ListBox& list, const std::string& regNo, std::string fileNo,
                            std::string partNo, std::string boxNo);

}  // namespace Disposition
