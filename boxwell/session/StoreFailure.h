// A read that the record store failed, as the session routines raise it.
//
// A read, browse start or step answers 0 (found) or 4 (not found, the end of a browse); any other
// answer means the records could not be read (a disk that failed, a server gone). What a routine
// works out from such a read cannot be trusted: a record security check would judge a record it
// has not seen, a location text would say where a record is from the movements it could not read.
// So the routine raises StoreFailure instead, and the walk it serves (a report, a criteria scan, a
// picker's fill, a card's load, a disposition run) stops there and says so once: through its own
// failure path where it has one (the report's stop, the scan's message, the run's StoreWatch),
// else through the handler trap around it (TrapErrors). No trap inside a walk holds it back.
//
// A denial stays a plain true of the check, a record not found stays "not found": only a failure
// of the store is raised. So is a stored number that is no number at all (letters, digits and
// NULs) where a routine would work a count or a date out of it (ReadableNumber): it cannot be read.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "records/Dictionary.h"

namespace General {

// "status <n>", with the database's own reason for a failure of the database itself (status 110):
// "status 110: disk I/O error", "status 110: database or disk is full".
std::string StatusText(int16_t status);

// what(): "<what> could not be read (status <n>)", or "could not be written" for a write, with the
// status as StatusText gives it.
class StoreFailure : public std::runtime_error {
  public:
    enum class Step { kRead, kWrite };
    StoreFailure(const std::string& what, int16_t status, Step step = Step::kRead);
    // "<what> could not be read (it holds no number)": a stored value, status 0.
    static StoreFailure NoNumber(const std::string& what);
    int16_t Status() const noexcept { return status_; }
    // what() as a sentence of a message: "<What> could not be read (status <n>)."
    std::string Sentence() const;

  private:
    explicit StoreFailure(const std::string& text);
    int16_t status_;
};

// After a read, a browse start or a step: true when Vb_io::IoStatus is neither 0 nor 4.
bool ReadFailed();
// The same, raising StoreFailure naming `what` ("the movements of document 12"). Where the name
// costs more than the read, test ReadFailed first.
void CheckRead(const std::string& what);
// After a read of what is not the action's own record (a list of codes, a column layout): raises
// StoreFailure naming `what` when the database itself failed (status 110, the disk or the server).
// A table not open on the connection answers as it always has: nothing read.
void CheckDatabase(const std::string& what);
// The number numeric field `field` of the record in the buffer holds (blanks read as 0); a stored
// text that is no number raises StoreFailure::NoNumber(what), in place of the 0 it reads as.
int32_t ReadableNumber(Fld::FieldId field, const std::string& what);
// After a write (an add, rewrite or delete): raises StoreFailure "<what> could not be written"
// when the database itself failed (status 110). Other answers (a record in use, a duplicate) are
// the caller's to judge.
void CheckWrite(const std::string& what);

}  // namespace General
