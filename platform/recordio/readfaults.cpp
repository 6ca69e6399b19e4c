#include "recordio/readfaults.h"

namespace recordio::readfaults {
namespace {

struct State {
    Mode mode = Mode::kCount;
    uint64_t nth = 0;
    uint64_t reads = 0;
    uint64_t failed = 0;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

void Arm(Mode mode, uint64_t nth) {
    Current() = State{mode, nth, 0, 0};
    internal::armed = true;
}

void Disarm() {
    internal::armed = false;
}

uint64_t Reads() {
    return Current().reads;
}

uint64_t Failed() {
    return Current().failed;
}

bool internal::CountAndJudge() {
    State& s = Current();
    const uint64_t n = ++s.reads;
    bool fails = false;
    switch (s.mode) {
        case Mode::kCount:
            break;
        case Mode::kOnce:
            fails = n == s.nth;
            break;
        case Mode::kFromNth:
            fails = n >= s.nth;
            break;
    }
    if (fails) ++s.failed;
    return fails;
}

}  // namespace recordio::readfaults
