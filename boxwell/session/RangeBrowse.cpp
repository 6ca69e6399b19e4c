#include "session/RangeBrowse.h"

#include <utility>

#include "records/Vb_io.h"
#include "session/StoreFailure.h"

namespace General {

namespace {

// The start modes that step with vb_io_prev.
bool IsBackward(int16_t mode) {
    return mode == 2 || mode == 1026 || mode == 2050;
}

}  // namespace

RangeBrowse::RangeBrowse(int table, std::string what, Failure failure)
    : table_(table), what_(std::move(what)), failure_(failure) {}

RangeBrowse::~RangeBrowse() {
    try {
        Vb_io::vb_io_endstart(table_);
    } catch (...) {
    }
}

void RangeBrowse::Start(int16_t keyNo, int16_t flag, int16_t mode) {
    backward_ = IsBackward(mode);
    Vb_io::vb_io_start(table_, keyNo, flag, mode);
    Take();
}

bool RangeBrowse::Next() {
    if (status_ != Vb_io::Ok) return false;
    if (backward_) {
        Vb_io::vb_io_prev(table_, 0);
    } else {
        Vb_io::vb_io_next(table_, 0);
    }
    Take();
    return status_ == Vb_io::Ok;
}

void RangeBrowse::Take() {
    if (failure_ == Failure::AnyRead) {
        CheckRead(what_);
    } else {
        CheckDatabase(what_);
    }
    status_ = Vb_io::IoStatus;
}

}  // namespace General
