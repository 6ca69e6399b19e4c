// Moving a box from one space to another: the occupancy counts of both spaces and the box's
// space number. The box move dialog and the box destruction share it.
#pragma once

#include <functional>
#include <string>

namespace Archive {

// Expects modMain::OldSpaceNo to hold the space the box leaves (blank: none) and the box's BOX
// record in the buffer, read with a lock. With update true it rewrites the BOX record and the
// box's list line and then runs flash (the calling dialog's two-second message); with update false
// it only sets BOX.SpaceNumber in the buffer and the caller rewrites the record. True when the
// change was made.
bool PerformChanging(const std::string& boxNumber, const std::string& newSpace, bool update,
                     const std::function<void()>& flash = {});

}  // namespace Archive
