// A browse of one table whose end tells a failed read from the end of the table: the record
// access layer's "start, check, step, check" walk (Vb_io.h) written once.
//
//   General::RangeBrowse walk(Tbl::CODE, "the codes of type S");  // the browse ends when it goes
//   Vb_io::ClearRecord(Tbl::CODE);
//   ...the key fields; for a bound, SetField of its key fields and vb_io_startRange first...
//   walk.Start(0, 0, 1025);
//   while (walk.Next()) { ...the record is in CODE's buffer... }
//
// Start and Next raise StoreFailure (StoreFailure.h) naming `what` when the store fails them: a
// walk cut short by a failure is never taken for the whole table, and the failure is said once,
// by whoever traps it. Next answers false at the end of the table or of its bound, and from then
// on without calling the store again. Modes 1, 1025 and 2049 step forward (vb_io_next), 2, 1026
// and 2050 backward (vb_io_prev), without a lock. IoStatus holds the store's answer to the last
// call, as after the calls themselves.
//
// One walk per table at a time (the store keeps one browse per table and connection).
#pragma once

#include <cstdint>
#include <string>

namespace General {

class RangeBrowse {
  public:
    // What the walk counts as a failure of the store.
    enum class Failure {
        AnyRead,  // every answer but 0 and 4 (ReadFailed)
        // Only a failure of the database itself (status 110, CheckDatabase); any other answer (a
        // table that is not open, say) ends the walk as the end of the table does.
        Database,
    };

    RangeBrowse(int table, std::string what, Failure failure = Failure::AnyRead);
    // Ends the browse (vb_io_endstart), also one left early or by an exception.
    ~RangeBrowse();
    RangeBrowse(const RangeBrowse&) = delete;
    RangeBrowse& operator=(const RangeBrowse&) = delete;

    // Positions the browse at the key fields in the table's buffer (vb_io_start); reads nothing.
    void Start(int16_t keyNo, int16_t flag, int16_t mode);
    // Reads the following record into the table's buffer: true when there is one. REQUIRES: Start.
    bool Next();
    // The store's answer to the last start or step: 0 while on a record, else what ended the walk.
    int16_t status() const { return status_; }

  private:
    // The answer of the call just made: raises StoreFailure on a failure, else keeps it.
    void Take();

    int table_;
    std::string what_;
    Failure failure_;
    bool backward_ = false;
    int16_t status_ = -1;  // -1 until started
};

}  // namespace General
