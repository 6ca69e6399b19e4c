// The user's picking list in table PL: the writers that put an entry on it and the routine that
// clears one entry type.
//
// PL is stored in one of two ways, as the record store's storage kind says (Shared()):
// - shared (kind 4): one table for every user; each entry carries its owner in PL.UserId, key 1
//   begins with the user id, and everything here touches only the signed-on user's entries;
// - per user: the table start-up opened under the user's id holds that user's entries only.
// Callers pick the writer family themselves: Uplist when Shared(), else Uplstis.
//
// Every writer and ClearPickList returns its status (also left in Vb_io::IoStatus):
//   0   the entry is on the list as asked (a box or document already listed counts);
//   84  an entry to be replaced is in use elsewhere; a file part then keeps its old location;
//   -1  a run-time error stopped the writer;
//   any other value is the store's answer to the failing call.
// The writers run on the UI thread; AddFileToPickList yields to pending events while it scans,
// unless a HoldEvents lives.
#pragma once

#include <cstdint>
#include <string>

namespace PickListEntryType {
inline constexpr const char* File = "F";
inline constexpr const char* Box = "B";  // boxes and box other content
inline constexpr const char* Document = "D";
}  // namespace PickListEntryType

namespace Uplist {

// A writer's result when a run-time error stopped it.
inline constexpr int16_t kWriterError = -1;

// True when one PL table holds every user's entries.
bool Shared();

// While one lives, AddFileToPickList does not yield to pending events: for a caller that writes
// entries one after another and keeps the program from yielding meanwhile (a criteria scan).
class HoldEvents {
  public:
    HoldEvents();
    ~HoldEvents();
    HoldEvents(const HoldEvents&) = delete;
    HoldEvents& operator=(const HoldEvents&) = delete;
};

// Shared-table writers.
int16_t AddBoxToPickList(const std::string& boxNo);
int16_t AddDocToPickList(const std::string& regNo);
// `extra` is the part's location code, stored with the entry.
int16_t AddFileToPickList(const std::string& fileNo, const std::string& partNo, const std::string& extra);

}  // namespace Uplist

namespace Uplstis {

// Per-user writers: replace the entry when it is there, else add it.
int16_t AddBoxToPickList(const std::string& boxNo);
int16_t AddDocToPickList(const std::string& regNo);
int16_t AddFileToPickList(const std::string& fileNo, const std::string& partNo, const std::string& extra);

}  // namespace Uplstis

namespace Archive {

// Deletes every entry of `entryType` ("F", "B" or "D") on the signed-on user's list. Returns 0, or
// the status of the delete that failed (the entries deleted before it stay deleted). A start or
// step of the walk that the store fails raises General::StoreFailure (session/StoreFailure.h):
// the walk did not reach the end of the entries. Run-time errors reach the caller. `deleted`, when
// given, counts the entries deleted, also on the way out of a failure.
int16_t ClearPickList(const std::string& entryType, int* deleted = nullptr);

}  // namespace Archive
