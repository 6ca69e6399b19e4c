// What the picking-list routines share: the start of a scan over one entry type of the user's
// list, and the owner test.
#pragma once

#include <string>

namespace PickListScan {

// The signed-on user's id as PL stores it (10 characters).
std::string OwnerId();

// Sets the key of the first entry of `entryType` on the user's list (user id in shared storage,
// the type, blank extra, number and part), limits the browse of PL on key 1 to it and starts the
// browse forward. The store then yields the user's entries of that type in key order.
void Start(const std::string& entryType);

// After a step of the PL browse: true when the entry in the buffer is the signed-on user's
// (always in per-user storage).
bool IsOwnEntry();

}  // namespace PickListScan
