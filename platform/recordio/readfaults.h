// For tests only: the reads of this process failing at the Nth, as a failing disk fails them.
//
// One count per process over every read the program makes of its database: the record store's
// keyed reads (io_read, io_find, io_readrec), browse starts (io_start) and browse steps (io_next,
// io_prev), and every recordset the ADO stand-in opens (ado::Recordset::Open), both engines alike.
// io_startRange only records a bound for the next start and reads nothing: it is not counted.
//
// While armed, the Nth of them fails (kOnce), or the Nth and every one after it (kFromNth). A
// store call that fails so answers kEngineError, traced and counted in io_engineFailures with the
// reason kReason, and loads nothing: a keyed read leaves the buffer as it was, a step does not move
// the browse, a start leaves the table with no browse. A recordset fails to open with kReason as
// its message. kCount only counts. Nothing is counted or failed while disarmed, and the program
// then pays one branch per read.
//
//   recordio::readfaults::Arm(recordio::readfaults::Mode::kCount);
//   ... the action ...
//   const uint64_t reads = recordio::readfaults::Reads();
//   recordio::readfaults::Arm(recordio::readfaults::Mode::kOnce, 3);   // the third read fails
//   ... the action again ...
//   recordio::readfaults::Disarm();
//
// One thread, as the store.
#pragma once

#include <cstdint>

namespace recordio::readfaults {

// What the database answers for a read that fails so.
inline constexpr char kReason[] = "disk I/O error";

enum class Mode : uint8_t {
    kCount,    // count, fail nothing
    kOnce,     // fail the Nth read only
    kFromNth,  // fail the Nth read and every later one
};

// Starts counting from 0 and, unless kCount, fails the `nth` read (1 is the first) as `mode` says.
void Arm(Mode mode, uint64_t nth = 0);
// Stops counting and failing; Reads() and Failed() keep their values until the next Arm.
void Disarm();
// The reads counted since the last Arm.
uint64_t Reads();
// The reads failed since the last Arm.
uint64_t Failed();

namespace internal {
inline bool armed = false;
bool CountAndJudge();
}  // namespace internal

// Called by each read as it begins: true when it must fail.
inline bool FailsNow() {
    return internal::armed && internal::CountAndJudge();
}

}  // namespace recordio::readfaults
