// Internal to the record store: the trace file behind TRACE_* and the library's call trace.
#pragma once

#include <string_view>

namespace recordio::internal {

// Writes one timestamped line on `channel` (0 to 8) when the trace is open and the channel on.
// Control characters of `text` are written as blanks, so a line stays one line.
void TraceLine(int channel, std::string_view text);
// True when io_setTrace switched the call trace on and channel 0 is on.
bool CallTraceOn();

}  // namespace recordio::internal
