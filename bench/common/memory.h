// The resident memory of a benchmark program: its peak so far, and the peak of one step of it.
#pragma once

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

// A figure of /proc/self/status ("VmRSS", "VmHWM") in MiB; 0 where there is none.
inline double StatusMiB(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::stod(line.substr(name.size() + 1)) / 1024;
    }
    return 0;
}

// What the process holds now, and the most it has held since it began or the last RestartPeak.
inline double ResidentMiB() {
    return StatusMiB("VmRSS");
}
inline double PeakResidentMiB() {
    return StatusMiB("VmHWM");
}

// The program's peak before the last RestartPeak.
inline double g_earlierPeakMiB = 0;

// Starts the peak afresh from what the process holds now, so that PeakResidentMiB afterwards is
// the peak of what follows. False where the kernel cannot (then the peak stays the program's).
inline bool RestartPeak() {
    g_earlierPeakMiB = std::max(g_earlierPeakMiB, PeakResidentMiB());
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// The line every benchmark program ends with: the most the program held at any time.
inline void PrintPeakResident(const char* program) {
    std::printf("%s: peak resident memory %.0f MiB\n", program,
                std::max(g_earlierPeakMiB, PeakResidentMiB()));
}

}  // namespace bench
