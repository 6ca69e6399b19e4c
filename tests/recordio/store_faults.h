// For tests only (the library store_faults, which only test programs link): the calls of this
// process's record store and ADO stand-in failing at the Nth of a kind, as a failing disk fails
// them. The calls of each kind are listed in recordio/faultseam.h: reads (keyed reads, browse
// starts and steps, recordsets), writes (adds, rewrites, deletes, statements run), commits (a
// transaction's begin and its commit).
//
// While armed, every call of every kind is counted, one count per kind from 0 at Arm, and the Nth
// call of the plan's kind fails (kOnce), or the Nth and every one of that kind after it (kFromNth),
// with the plan's reason: what the engine answers for such a failure. A failed call loads, writes
// and locks nothing, and a failed commit leaves nothing of its transaction (faultseam.h). kCount
// only counts. Nothing is counted or failed while disarmed.
//
//   {
//       storefaults::Armed counting({});   // count only
//       ... the action ...
//       writes = storefaults::Counted(storefaults::Kind::kWrite);
//   }
//   storefaults::Armed third({.kind = storefaults::Kind::kCommit, .mode = storefaults::Mode::kOnce,
//                             .nth = 3, .reason = storefaults::kDiskFull});   // the third commit
//   ... the action again ...                                                  // fails; disarmed
//                                                                             // at the scope's end
// One thread, as the store.
#pragma once

#include <cstdint>

#include "recordio/faultseam.h"

namespace storefaults {

using Kind = recordio::faultseam::Kind;

// What the database answers for a call that fails so: a disk that fails (any kind), a disk that is
// full (a write or a commit).
inline constexpr char kIoError[] = "disk I/O error";
inline constexpr char kDiskFull[] = "database or disk is full";

enum class Mode : uint8_t {
    kCount,    // count, fail nothing
    kOnce,     // fail the Nth call of the kind only
    kFromNth,  // fail the Nth call of the kind and every later one
};

struct Plan {
    Kind kind = Kind::kRead;
    Mode mode = Mode::kCount;
    uint64_t nth = 0;  // 1 is the first call of the kind
    const char* reason = kIoError;
};

// Starts counting every kind from 0 and failing as `plan` says.
void Arm(const Plan& plan);
// Stops counting and failing; Counted() and Failed() keep their values until the next Arm.
void Disarm();
// The calls of `kind` counted since the last Arm.
uint64_t Counted(Kind kind);
// The calls failed since the last Arm.
uint64_t Failed();

// Armed from its making to its end.
class Armed {
  public:
    explicit Armed(const Plan& plan) { Arm(plan); }
    ~Armed() { Disarm(); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
};

}  // namespace storefaults
