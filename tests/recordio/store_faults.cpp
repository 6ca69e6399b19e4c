#include "recordio/store_faults.h"

#include <array>

namespace storefaults {
namespace {

struct State {
    Plan plan;
    std::array<uint64_t, 3> counted{};
    uint64_t failed = 0;
};

State& Current() {
    static State state;
    return state;
}

const char* Judge(Kind kind) {
    State& s = Current();
    const uint64_t n = ++s.counted[static_cast<size_t>(kind)];
    if (kind != s.plan.kind) return nullptr;
    bool fails = false;
    switch (s.plan.mode) {
        case Mode::kCount:
            break;
        case Mode::kOnce:
            fails = n == s.plan.nth;
            break;
        case Mode::kFromNth:
            fails = n >= s.plan.nth;
            break;
    }
    if (!fails) return nullptr;
    ++s.failed;
    return s.plan.reason;
}

}  // namespace

void Arm(const Plan& plan) {
    Current() = State{plan, {}, 0};
    recordio::faultseam::internal::judge = &Judge;
}

void Disarm() {
    recordio::faultseam::internal::judge = nullptr;
}

uint64_t Counted(Kind kind) {
    return Current().counted[static_cast<size_t>(kind)];
}

uint64_t Failed() {
    return Current().failed;
}

}  // namespace storefaults
