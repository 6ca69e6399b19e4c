// Moving a box from one space to another: the occupancy counts of both spaces and the box's
// space number. The box move dialog and the box destruction share it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Archive {

// What a change asks of its caller besides the box and the spaces.
struct SpaceChangeSteps {
    SpaceChangeSteps() = default;
    SpaceChangeSteps(std::function<void()> flashMessage) : flash(std::move(flashMessage)) {}

    // The calling dialog's two-second message, run after the box's list line is put in (update true).
    std::function<void()> flash;
    // Gives the calling dialog's space field the focus when the user declines a full space.
    std::function<void()> focusSpace;
    // Not blank: the new space is the one of this records centre (a space number may recur in
    // another centre); blank: the first space of that number.
    std::string recordsCentre;
    // Further writes that land with the change or not at all (update true), run inside its
    // transaction after the box record: an empty answer goes on, else it names what failed and the
    // whole change is undone. It shows nothing; a run-time error in it undoes the change too.
    std::function<std::string()> alsoWrite;
};

// Expects the box's BOX record in the buffer, read with a lock, and modMain::OldSpaceNo to hold
// the space that record names, which the box leaves (blank: none). True when the change was made.
//
// First, for a new space that is not blank: the same space as the old one is refused ("Movement
// aborted ..."), and a full space is taken only when the user answers Yes. Then both spaces'
// records are locked for this connection (another owner's lock refuses the change) and their
// counts written; neither lock is released before both counts are written.
//
// With update true the change is one transaction of its own: the counts, the BOX record's new space
// and steps.alsoWrite land together or not at all; a failure is rolled back and said once. After the
// commit BOX and SPCE are unlocked, the box's list line is put in and steps.flash runs.
//
// With update false it runs inside the caller's transaction and only puts the new space into
// BOX.SpaceNumber in the buffer: the caller rewrites the record, commits, and unlocks BOX and SPCE
// afterwards. It says nothing then: false means a space record could not be locked or written
// (the caller rolls back and reports), and a run-time error passes on to the caller unreported.
bool PerformChanging(const std::string& boxNumber, const std::string& newSpace, bool update,
                     const SpaceChangeSteps& steps = {});

// Reads a space into the SPCE buffer: of the records centre when one is given (key 1: a space
// number may recur in another centre), else the first space of the number (key 0). Sets IoStatus.
void ReadSpace(const std::string& space, const std::string& centre, int16_t lock);

// Called before each write of a change with its name ("SPCE new", "SPCE old", "BOX"); a non-zero
// answer fails that write with the answer as its status. For tests.
inline std::function<int16_t(std::string_view write)> BeforeSpaceWrite;

}  // namespace Archive
