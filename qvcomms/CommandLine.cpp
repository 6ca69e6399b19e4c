#include "CommandLine.h"

#include <charconv>

namespace qvcomms {

namespace {

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A whole decimal number with an optional sign, within the range of int.
bool WholeNumber(const std::string& text, int* value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto [stop, ec] = std::from_chars(begin, end, *value);
    return begin != end && ec == std::errc() && stop == end;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& parameters) {
    CommandLine c;
    c.count = parameters.size();
    if (c.count == 0) return c;
    c.runMode = Upper(parameters[0]);
    if (c.count >= 2 && !WholeNumber(parameters[1], &c.port)) {
        c.port = 0;
        c.portInvalid = true;
    }
    if (c.count >= 3) c.terminalType = Upper(parameters[2]);
    if (c.count >= 4) c.folder = parameters[3];
    if (c.count >= 5) c.fileName = parameters[4];
    return c;
}

}  // namespace qvcomms
