// The soak's checker: what must hold of the database and of what each workstation was told,
// whatever order the workstations met in. What each action writes and tells is its row of the
// action table (actions.h).
//
//   - no record is held locked between rounds (NoLockLeft);
//   - every space counts the boxes it holds, and every box's count of other-content lines is the
//     number of its lines; no file part or document is in two boxes;
//   - every item whose box entry names a box told archived or destroyed was archived or destroyed
//     with it by that action, was so already, or was said to be passed over;
//   - the audit numbers of each data set are unique and follow each other from the counter on, and
//     every record is one that an action told done writes: each item told done has its records,
//     no item refused or failed has any;
//   - each freeze row is one of a freeze or unfreeze of the part that its reason names; a part's
//     rows alternate freeze and unfreeze;
//   - each file part's code is what its changes leave in some order their moments allow: the
//     audit records of its codes and its freeze rows, each freeze row holding the code the part
//     had, nothing changing it while frozen, an unfreeze giving back the code of its freeze;
//   - each box and document ends as its change told done left it (each changes once); each box's
//     other content and each record's review date is the one of a save or review told done that
//     nothing told done followed;
//   - every picking-list entry names a record that exists, and every item told done is on its
//     user's list (unless the user cleared or refilled the list of its kind since);
//   - at each round's end, each workstation's main list shows what its user's picking list holds
//     of the list's kind, each entry once;
//   - every message a workstation was shown is one the program says to a user of a sound system
//     (a refusal, a question, a notice), and every item not done was said to be refused.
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

// The records of the office's tables that another connection holds locked now, one line each
// ("tst_FILE record 3 is still locked"); empty when none is.
std::vector<std::string> NoLockLeft(fixtures::RecordFixture& fx);

Figures Count(const std::vector<History>& histories);

// How the checker takes a message: 'Q' a question, 'N' a notice, 'R' a refusal of an item, 'S' a
// refusal that ends the run (the items after it are not taken), 'F' a failure (the store failed, a
// run-time error), '?' a text no one expects.
char Classify(const std::string& text);

}  // namespace soak
