// The soak's checker: what must hold of the database and of what each workstation was told,
// whatever order the workstations met in.
//
//   - every space counts the boxes it holds, and every box's count of other-content lines is the
//     number of its lines; no file part or document is in two boxes;
//   - a file part's freeze history alternates freeze and unfreeze, its last freeze holds, and no
//     change of it began after a freeze was told done and ended before the next unfreeze began;
//   - the audit numbers of each data set are unique and follow each other from the counter on, and
//     every record is one that an action told done writes: each item told done has its records,
//     no item refused or failed has any;
//   - each file part, box and document ends as its last change told done left it (file parts
//     never frozen; boxes and documents change once); each box's other content and each record's
//     review date is the one of a save or review told done that nothing told done followed;
//   - every picking-list entry names a record that exists, and every item told done is on its
//     user's list (unless the user cleared or refilled the list of its kind since);
//   - every message a workstation was shown is one the program says to a user of a sound system
//     (a refusal, a question, a notice), and every item not done was said to be refused.
//
// Locks are checked at the barriers between rounds (NoLockLeft): no record may be held then.
#pragma once

#include <string>
#include <vector>

#include "fixtures/RecordFixture.h"
#include "workstations/history.h"
#include "workstations/office.h"

namespace soak {

// What the runs did, for the closing figures.
struct Figures {
    int actions = 0, items = 0, done = 0, refused = 0, notTold = 0;
    Figures& operator+=(const Figures& o) {
        actions += o.actions;
        items += o.items;
        done += o.done;
        refused += o.refused;
        notTold += o.notTold;
        return *this;
    }
};

// Where a round began: the audit counters of both data sets; the office was as it starts.
struct Baseline {
    int64_t user = kUserAuditCounter;
    int64_t standard = kStandardAuditCounter;
};
// The counters stored now.
Baseline Counters(fixtures::RecordFixture& fx);

// The broken invariants of one round, each in one line naming what broke it; empty when all
// hold. Reads the fixture's store (both data sets) and the round's actions of each workstation.
std::vector<std::string> Check(fixtures::RecordFixture& fx, const std::vector<History>& histories,
                               const Baseline& from);

// The records of the office's tables that another connection holds locked now, as "tst_file
// F1/0001"; empty when none is.
std::vector<std::string> LockedRecords(fixtures::RecordFixture& fx);

Figures Count(const std::vector<History>& histories);

// How the checker takes a message: 'Q' a question, 'N' a notice, 'R' a refusal of an item, 'S' a
// refusal that ends the run (the items after it are not taken), 'F' a failure (the store failed, a
// run-time error), '?' a text no one expects.
char Classify(const std::string& text);

}  // namespace soak
