// The actions of the soak, one row each: what a workstation's clerk draws and what the checker
// expects of it. Both read this table; neither knows an action by its name elsewhere.
//
// Adding an action: a row here, and the method of the workstation that runs it from the main
// window, bound to the row's name in workstation.cpp (Workstation::kRuns).
#pragma once

#include <string>
#include <vector>

namespace soak {

// An audit record: its data set ("tst" the user's, "std" the standard one) and event code.
struct AuditWrite {
    std::string set, event;
};

// What an action writes for one kind of item.
struct KindWrites {
    std::string kind;                       // "files", "boxes", "loose", "attached", "content"
    std::vector<AuditWrite> each = {};      // every item told done writes each of these, keyed by it
    std::vector<AuditWrite> contents = {};  // and any number of these, of its contents (a box's)
};

// How a workstation learns an item's outcome.
enum class Told {
    Nothing,  // the action takes no items
    Banner,   // done when the dialog's banner showed over it
    Summary,  // done unless the closing summary names it
    Card,     // done when its detail card showed
    Untold,   // never told: the database alone says what became of it
};

// What the action does to its user's picking list.
enum class Picks {
    Nothing,
    Done,    // every item told done is on it
    Fills,   // replaces the entries of its kind ("replace ..." in its detail) or appends to them
    Clears,  // empties the entries of its kind
};

// What of its items' records the checker follows through the action, besides the audit trail.
enum class Sets {
    Nothing,
    ReviewDate,    // the last review date: the date of its detail
    OtherContent,  // a box's other content: the text of its detail
    Freeze,        // a freeze row "F" per item changed, named by the reason of its detail
    Unfreeze,      // a freeze row "U" per item changed
};

struct ActionRow {
    std::string name;
    // How often the clerk draws it, against the other rows: at ordinary times, and while the
    // workstations meet on one file part, or on one box (its contents and what goes into it).
    int weight, onFilePart, onBox;
    std::vector<KindWrites> kinds;
    Told told;
    Picks picks;
    Sets sets;

    std::vector<std::string> KindNames() const;
    // The kind's row; null when the action does not take that kind.
    const KindWrites* Kind(const std::string& kind) const;
};

// Every action, in the order the clerk draws them.
const std::vector<ActionRow>& Actions();
// The row of the action `name`; null for a name the table does not hold.
const ActionRow* FindAction(const std::string& name);

}  // namespace soak
