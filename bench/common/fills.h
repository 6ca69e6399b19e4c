// What the picker benchmarks keep of each fill of a paged picker, so that the same reads can be
// made again by the store alone: where each browse began and how many records it read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "session/Paging.h"

namespace bench {

// One fill's browse.
struct Scan {
    std::string key;
    Paging::Direction direction;
    bool atKey;
    int reads;        // records the page's browse read
    int readsBefore;  // records a forward fill's probe read backward from the key
};

// A timed step of a picker: what it starts from (untimed), what it does (timed), the pages it
// shows, and the fills a first run recorded.
struct Operation {
    std::string name;
    std::function<void()> prepare;
    std::function<void()> run;
    int pages = 1;
    std::vector<Scan> scans;
};

// The store alone reading `reads` records from `key` on in one direction.
using RawBrowse = std::function<void(const std::string& key, Paging::Direction d, bool atKey, int reads)>;

// The recorded fills' reads made again through `browse`: each probe, then its page's browse.
inline void RawScans(const std::vector<Scan>& scans, const RawBrowse& browse) {
    for (const Scan& s : scans) {
        if (s.readsBefore > 0) browse(s.key, Paging::Direction::Backward, false, s.readsBefore);
        browse(s.key, s.direction, s.atKey, s.reads);
    }
}

// The records the recorded fills read, probes included.
inline int Reads(const std::vector<Scan>& scans) {
    int reads = 0;
    for (const Scan& s : scans)
        reads += s.reads + s.readsBefore;
    return reads;
}

}  // namespace bench
