// Scoped pieces of record-access state: each object puts one thing back on every way out of the
// block that made it, a run-time error included.
//
//   Vb_io::EndBrowse end(Tbl::CODE);              // vb_io_endstart(CODE) at the end
//   Vb_io::KeepRecord keep(Tbl::FILE);            // FILE's buffer and IoStatus as they were
//   Vb_io::UseConnection main(modMain::DbHandle); // table calls go to the main connection meanwhile
//   Vb_io::ReadScope snapshot;                    // reads see one state of the records meanwhile
//   Vb_io::OutsideReadScope ask;                  // no read scope open while the user is asked
//
// The clean-up calls never throw out of a destructor: a failing clean-up is passed over (the
// calls made here fail only for a table number outside the blocks, which callers never pass).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "records/Vb_io.h"

namespace Vb_io {

// Ends the browse of table t when it goes. IoStatus is then the end's answer.
class EndBrowse {
  public:
    explicit EndBrowse(int t) : t_(t) {}
    ~EndBrowse() {
        try {
            vb_io_endstart(t_);
        } catch (...) {
        }
    }
    EndBrowse(const EndBrowse&) = delete;
    EndBrowse& operator=(const EndBrowse&) = delete;

  private:
    int t_;
};

// Puts IoStatus back as it was when made.
class KeepStatus {
  public:
    KeepStatus() : saved_(IoStatus) {}
    ~KeepStatus() { IoStatus = saved_; }
    KeepStatus(const KeepStatus&) = delete;
    KeepStatus& operator=(const KeepStatus&) = delete;

  private:
    int16_t saved_;
};

// Puts the record buffer of table t, and IoStatus, back as they were when made. Keeps its own
// copy: SaveRecord's one save area may be in use by the caller.
class KeepRecord {
  public:
    explicit KeepRecord(int t) : block_(Block(t)) {
        std::copy(std::begin(block_.Buffer), std::end(block_.Buffer), saved_.begin());
    }
    ~KeepRecord() { std::copy(saved_.begin(), saved_.end(), block_.Buffer); }
    KeepRecord(const KeepRecord&) = delete;
    KeepRecord& operator=(const KeepRecord&) = delete;

  private:
    KeepStatus status_;
    TableControlBlock& block_;
    std::array<char, recordio::kBufferSize> saved_;
};

// Sends every table call to `connection` while it lives, then back to the connection in use
// when it was made.
class UseConnection {
  public:
    explicit UseConnection(int16_t connection) {
        GetConnection(saved_);
        SetConnection(connection);
    }
    ~UseConnection() { SetConnection(saved_); }
    UseConnection(const UseConnection&) = delete;
    UseConnection& operator=(const UseConnection&) = delete;

  private:
    int16_t saved_ = 0;
};

// Points `connection` at (directory, prefix) when it goes: the data set a routine that switches
// data sets must leave selected, whichever way it ends.
class PointBackAt {
  public:
    PointBackAt(int16_t connection, std::string directory, std::string prefix)
        : connection_(connection), directory_(std::move(directory)), prefix_(std::move(prefix)) {}
    ~PointBackAt() {
        try {
            vb_io_setDirectory(connection_, directory_, prefix_);
        } catch (...) {
        }
    }
    PointBackAt(const PointBackAt&) = delete;
    PointBackAt& operator=(const PointBackAt&) = delete;

  private:
    int16_t connection_;
    std::string directory_;
    std::string prefix_;
};

// Makes the reads and browse steps of the connection in use one read of the database while it
// lives: a fill, scan or report sees one snapshot of the records, in one read transaction, whatever
// other users write meanwhile. Writes inside keep their meaning. Never alive while the user is
// asked something (a message box, a dialog, DoEvents).
class ReadScope {
  public:
    ReadScope() {
        GetConnection(connection_);
        begun_ = vb_io_beginRead(connection_) == 0;
    }
    ~ReadScope() {
        if (begun_) vb_io_endRead(connection_);
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

  private:
    int16_t connection_ = 0;
    bool begun_ = false;
};

// Ends the read scopes open on the connection in use while it lives, and opens as many again when
// it goes: a message box or dialog inside a ReadScope's block shows with no snapshot held. The
// reads after it see the records as they are then.
class OutsideReadScope {
  public:
    OutsideReadScope() {
        GetConnection(connection_);
        while (depth_ < kDeepest && vb_io_endRead(connection_) == 0)
            ++depth_;
    }
    ~OutsideReadScope() {
        for (int i = 0; i < depth_; ++i)
            vb_io_beginRead(connection_);
    }
    OutsideReadScope(const OutsideReadScope&) = delete;
    OutsideReadScope& operator=(const OutsideReadScope&) = delete;

  private:
    static constexpr int kDeepest = 1000;  // a bound on the loop, far above any real nesting
    int16_t connection_ = 0;
    int depth_ = 0;
};

}  // namespace Vb_io
