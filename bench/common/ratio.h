// A console reporter that also keeps each benchmark's time per item, so that a program can print
// how its own code compares with the raw engine on the same data.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto items = r.counters.find("items_per_second");
            if (r.run_type != Run::RT_Iteration || items == r.counters.end() || items->second.value <= 0)
                continue;
            const double ns = 1e9 / items->second.value;
            auto [it, fresh] = perItem.emplace(r.run_name.function_name, ns);
            if (!fresh) it->second = std::min(it->second, ns);  // the best of the repetitions
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perItem;  // nanoseconds, by benchmark name
};

// Our side and the raw side timed in turns: `rounds` rounds of one run of each, the order
// alternating from round to round, so that a busy spell of a shared machine falls on both sides.
// The medians of the round times (seconds) and of the rounds' ratios.
struct Paired {
    double ours = 0, raw = 0, ratio = 0;
};

inline Paired TimePaired(const std::function<void()>& ours, const std::function<void()>& raw, int rounds) {
    auto seconds = [](const std::function<void()>& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> a, b, r;
    for (int i = 0; i < rounds; ++i) {
        double x, y;
        if (i % 2 == 0) {
            x = seconds(ours);
            y = seconds(raw);
        } else {
            y = seconds(raw);
            x = seconds(ours);
        }
        a.push_back(x);
        b.push_back(y);
        r.push_back(x / y);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    return {median(a), median(b), median(r)};
}

}  // namespace bench
