// The invariants of harness.h, one function each, named as the list there names them. Each adds a
// line per broken invariant to `broken`, beginning with its name ("said: ...").
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "records/Dictionary.h"
#include "sweep/damage.h"
#include "sweep/harness.h"
#include "sweep/items.h"
#include "sweep/office.h"

namespace sweep {

// A run as the invariants see it: what it showed and told, and the database it left.
struct Run {
    Capture capture;
    Tables tables;
};

// A field stored damaged in every record of the office.
struct DamagedField {
    Fld::FieldId field;
    Damage damage;
};

// What one run is judged by: the clean run, the office before the run (damaged, for a run over
// damaged values), the run itself, each also as items.
struct Look {
    const Run& clean;
    const Items& cleanItems;
    const Items& beforeItems;
    const Tables& beforeTables;
    const Run& run;
    const Items& runItems;
    bool failedReads = false;             // the run failed the store's reads
    std::optional<DamagedField> damaged = {};  // the run is over damaged values
};

using Broken = std::vector<std::string>;

// The invariants of a run that fails the store.
void Said(const Look& l, Broken& broken);
void Shown(const Look& l, Broken& broken);
void Denied(const Look& l, Broken& broken);
void Records(const Look& l, Broken& broken);
void Done(const Look& l, Broken& broken);
void Locks(const Look& l, Broken& broken);
void List(const Look& l, Broken& broken);
// And of a run over damaged values.
void Harness(const Look& l, Broken& broken);
void Judged(const Look& l, Broken& broken);
void Unread(const Look& l, Broken& broken);

// Every invariant of the run, as its kind has them.
Broken Check(const Look& l);

// What the clean run shows that denies a record on its own (checked once per row).
void DeniedInCleanRun(const Capture& clean, Broken& broken);

// A message that says something was done: "4 records were added.", "... have been updated.".
bool SaysDone(const std::string& text);
// A message that says a value stored could not be read, or a record could not be judged.
bool SaysUnreadable(const std::string& text);
// Up to 150 characters of the text on one line.
std::string Short(const std::string& s);
// The texts of the messages told.
std::vector<std::string> Texts(const Capture& c);

}  // namespace sweep
