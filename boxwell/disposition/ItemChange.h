// The record changes of one disposition item as one transaction on the signed-on connection.
//
// Inside the transaction nothing yields to the event loop, and each change goes through Change,
// which fails the item when its status is not the expected one. A failed item is rolled back and
// its locks released: none of its changes stays, and the caller tells the user which change failed.
// The item's reads and walks, in its checks and in its changes, go through Found: one that fails
// otherwise than at its own end fails the item the same way.
#pragma once

#include <functional>
#include <string>

#include "records/FieldCodec.h"
#include "ui/services.h"

class ArchDlg;

namespace Disposition {

// A record change that did not succeed, or a read or walk of the item that did not come to its
// end; `status` 0 when no store status goes with it. `noNumber`: `change` names a stored value
// that holds no number, which the item would have worked with.
struct ChangeFailed {
    std::string change;
    int status;
    bool noNumber = false;
};

// What the user is told of it: "<change> failed" with " (status N)" when a status goes with it;
// "<change> could not be read (it holds no number)" for a value that holds no number.
std::string Why(const ChangeFailed& failed);

// A check made again inside the item's transaction, on the records as they stand under its locks,
// that the item no longer passes (another workstation changed what the check read before the
// locks): the item is rolled back and its locks released, then `message` is said with `style`,
// as the check says it.
struct Refused {
    std::string message;
    int style = ui::vbInformation;
};

// Says the refusal once; false.
bool SayRefused(const Refused& refused);

// Runs one record change (through the BeforeChange hook first); a status other than 0 (or
// `alsoOk`) throws ChangeFailed.
void Change(const char* change, const std::function<void()>& call, int alsoOk = -1);

// After a read of the item, or the start or a step of one of its walks: true when IoStatus is 0,
// false when it is NotFound (no such key; the walk's own end). Any other status throws
// ChangeFailed{what, IoStatus}: the item does not go on as if the walk had come to its end, nor
// take a failed read for a missing record. Before the item's transaction the entry loop tells the
// user; inside it CommitItem rolls the item back.
bool Found(const char* what);

// Puts the box on the signed-on user's picking list, as the change "PL add" (a box listed already
// counts as written). Inside the item's transaction: a box never changes without its entry.
void PickBox(const std::string& boxNo);

// An audit writer's answer inside the transaction: false fails the item.
void Audited(bool written, const char* event);

// The item's BXCT entry in step with its target box, for intermediate storage, archive and
// destroy, by the entry as it stands under the item's lock (modMain::PreviousBoxNo then names its
// box): a blank target takes the item out of its box, a target adds the entry when there is none,
// else the entry moves. A target box archived, destroyed or gone since its check refuses the item
// (Refused). The entry's database is modMain::DatabaseName.
void UpdateBoxContFile(const std::string& targetBox, const std::string& fileNo, const std::string& partNo,
                       const std::string& regNo);

// Runs one item's steps, which answer whether the item was changed, then releases the item's
// locks on every way out. After the steps the main window's buttons are brought up to date; the
// pointer is the default either way. A run-time error, or a ChangeFailed of the checks, is passed
// on.
bool RunItem(const std::function<bool()>& steps);

// Runs `changes` in one transaction on the signed-on connection. Answers "" when it was
// committed; otherwise the item was rolled back and its locks released, and the answer says why
// ("PL add failed (status 5)"). An item during which the database failed, in a read of its checks
// or of its changes that went on regardless (the run's StoreWatch saw it), is rolled back too: what
// it read is not known. A run-time error, or a Refused of a check made again, is rolled back and
// unlocked the same way, then passed on to the caller.
std::string CommitItem(const std::function<void()>& changes);

// Adds the movement record that `fill` and `set` fill in table t's cleared buffer; when one of the
// same key (the same minute) exists, that one is read with a lock and takes `set` instead. The
// changes are named by `code` ("DOMV add", "DOMV read", "DOMV rewrite").
void AddMovement(int t, const std::string& code, const std::function<void()>& fill,
                 const std::function<void()>& set);

// The dialog's movement date as every operation takes it: a date ("Invalid Date: <caption>"
// otherwise) and not after today ("Date must not be in future", the field then given the focus
// when `focus`). False when refused.
bool ValidMovementDate(ArchDlg& form, const std::string& caption, bool focus, vbdate::Date& date);

// Runs `addLine` on the main list after a change; a full list is said and the line left out (the
// other lines stay).
void PutListLine(const std::function<void()>& addLine);

// Tells the user "<item> was not changed: <why>." and answers false.
bool NotChanged(const std::string& item, const std::string& why);

// True when FACT holds an action without a completion date for the document in the DOCS buffer.
bool DocHasIncompleteAction();

}  // namespace Disposition
