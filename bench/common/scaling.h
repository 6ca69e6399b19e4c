// The scaling check of a benchmark program: its main work at a small size and at eight times
// that size in one process, and the cost per item of each. It fails when the larger size costs more
// than three times as much per item: a cost that grows with the square of the work shows as eight
// times, one that grows with the work as about one, whatever the machine's speed.
//
// A program runs its check instead of its benchmarks when BOXWELL_BENCH_SCALING is set (ctest's
// label scaling does that). Each size is run a few times, the two in turns so that a busy spell of
// a shared machine falls on both, and the best time of each is taken: noise only ever adds time.
// Work done in the process alone is best timed by its processor time (ProcessorSeconds), which the
// machine's other load does not lengthen; work a server shares, by the clock.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include <time.h>

namespace bench {

inline bool ScalingMode() {
    const char* on = std::getenv("BOXWELL_BENCH_SCALING");
    return on != nullptr && *on != '\0' && std::string(on) != "0";
}

// Seconds that `work` takes.
inline double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of processor time (user and system) that `work` takes in this process: for work done in
// the process alone, which the machine's other load then does not lengthen.
inline double ProcessorSeconds(const std::function<void()>& work) {
    auto now = [] {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    work();
    return now() - start;
}

constexpr int kScaleFactor = 8;
constexpr double kScalingLimit = 3.0;

// `run(n)` does the work on n items and answers the seconds of the part that is timed (set-up
// left out), or a negative number when the work failed. Prints one line; false when the work
// failed or its cost per item grew by more than the limit.
inline bool CheckScaling(const char* program, const std::string& what, int small,
                         const std::function<double(int)>& run, int rounds = 3) {
    const int large = small * kScaleFactor;
    double bestSmall = std::numeric_limits<double>::max(), bestLarge = bestSmall;
    for (int i = 0; i < rounds; ++i) {
        for (bool big : {i % 2 == 1, i % 2 == 0}) {
            const double s = run(big ? large : small);
            if (s < 0) {
                std::printf("%s: %s: the work failed at %d items\n", program, what.c_str(), big ? large : small);
                return false;
            }
            double& best = big ? bestLarge : bestSmall;
            best = std::min(best, s);
        }
    }
    const double perSmall = bestSmall / small, perLarge = bestLarge / large;
    const double growth = perLarge / perSmall;
    const bool ok = growth <= kScalingLimit;
    std::printf("%s: %s: %.2f us/item at %d, %.2f us/item at %d: %.2fx (best of %d in turns; limit %.0fx)%s\n",
                program, what.c_str(), perSmall * 1e6, small, perLarge * 1e6, large, growth, rounds,
                kScalingLimit, ok ? "" : ": GROWS WITH THE WORK");
    std::fflush(stdout);
    return ok;
}

}  // namespace bench
