// Freezing, unfreezing and making active the file folders picked in the main window.
//
// Freeze and unfreeze ask for a reason (frmFrzReason) and change the file's disposition by SQL on
// the SQL tables of the user's data set, writing one freeze-history row per change; the key change
// and its history row are one transaction. Make active sets file folders back to "001" through the
// record access layer and writes audit event "C" for each file it changed.
//
// The main window owns the buttons; its click handlers call FreezeSelected, UnfreezeSelected and
// MakeSelectedActive with itself as the MainWindow below.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/frmFrzReason.h"

namespace modFreeze {

// What the three actions use of the main window.
class MainWindow {
  public:
    virtual ~MainWindow() = default;
    // The lines of the main list (Archiving.List), from 0, and whether line `index` is selected.
    virtual int ListCount() = 0;
    virtual std::string ListLine(int index) = 0;
    virtual bool ListSelected(int index) = 0;
    // Archiving.ValidateSelection: deselects the lines that cannot take `action` ("007" for a
    // freeze, "unfreeze", "001" for make active), telling the user when one line was selected.
    virtual void ValidateSelection(const std::string& action) = 0;
    // modMain.ObjectKind: 0 while the window shows file folders.
    virtual int ObjectKind() = 0;
    // Paints the window at once.
    virtual void Repaint() = 0;
    // Switches to the file folders mode, which refills the list from the picking list.
    virtual void ShowFileFoldersMode() = 0;
    // Archiving.List_Click: the buttons follow the selection.
    virtual void ListClick() = 0;
    // Keeps the numbers make active works on (modMain.SelectedFileNos and SelectedPartNos).
    virtual void SetSelectedFiles(const std::vector<std::string>& fileNos,
                                  const std::vector<std::string>& partNos) = 0;
};

// The bodies of the Freeze, Unfreeze and Active buttons.
void FreezeSelected(MainWindow& window);
void UnfreezeSelected(MainWindow& window);
void MakeSelectedActive(MainWindow& window);

// True when the first three characters of the file's file_key7 are "007"; false when no file has
// the number. A connection or statement that fails raises a run-time error with the database's
// reason: a state that could not be read is never taken for "not frozen".
bool IsFileFrozen(const std::string& internalNo);

// Freezes or unfreezes one file folder: checks its state, changes its three disposition keys and
// writes the history row, all in one transaction on a connection of its own. Says so when the
// file is frozen (unfrozen) already. Empty when done or refused so; else what failed (the
// database's message), the file left as it was and nothing said: the caller says it. A
// transaction that another one's change of the file rolled back (PostgreSQL's serialization
// failure or deadlock) runs again, up to five times in all.
std::string FreezeOrUnfreezeFile(const std::string& internalNo, const std::string& subtype,
                                 const std::string& reason, frmFrzReason::Mode mode);

// Puts the numbers into the FILE buffer and writes audit event "C"; the audit writer's result.
// Make active calls it inside the transaction of the file's change, and reports a run-time error
// and a record the writer could not write once that transaction has ended ("ARCHIVING",
// "RecordDispositionChangeInAuditTrail"): the file stays as it was.
bool RecordDispositionChangeInAuditTrail(const std::string& fileNo, const std::string& partNo);

// Called at two steps of each file's freeze or unfreeze, with the step's name: "transaction" once
// the file's state was checked, before its transaction begins; "keys" inside the transaction, once
// the file's state was read and before its keys change. For tests that time another workstation's
// change there.
inline std::function<void(std::string_view step)> BeforeStep;

}  // namespace modFreeze
