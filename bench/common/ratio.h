// A console reporter that also keeps each benchmark's time per item, so that a program can print
// how its own code compares with the raw engine on the same data.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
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

}  // namespace bench
