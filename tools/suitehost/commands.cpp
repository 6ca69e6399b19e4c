#include "commands.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace suitehost {
namespace {

struct Known {
    const char* word;  // nullptr: a message the host only receives
    int32_t message;
    const char* name;
};

constexpr Known kMessages[] = {
    {"close", 1124, "USER_MSG_CLOSE"},
    {"show", 1126, "USER_MSG_SHOW"},
    {"hide", 1127, "USER_MSG_HIDE"},
    {"exit?", 1131, "USER_MSG_PREPARE_TO_EXIT"},
    {"release", 1133, "USER_MSG_RELEASE_HANDLE"},
    {"reposition", 1324, "USER_MSG_REPOSITION"},
    {nullptr, 16, "WM_CLOSE"},
};

}  // namespace

bool ParseInt16(const std::string& text, int16_t& out) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < std::numeric_limits<int16_t>::min() ||
        v > std::numeric_limits<int16_t>::max())
        return false;
    out = static_cast<int16_t>(v);
    return true;
}

const char* CommandList() {
    return "close, show, hide, exit?, release, reposition X Y";
}

bool ParseCommand(const std::string& line, HostCommand& command, std::string& error) {
    error.clear();
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) return false;
    for (const Known& k : kMessages) {
        if (k.word == nullptr || word != k.word) continue;
        HostCommand c;
        c.word = word;
        c.message = k.message;
        c.reposition = c.message == 1324;
        std::string x, y, extra;
        if (c.reposition) {
            if (!(in >> x >> y) || !ParseInt16(x, c.x) || !ParseInt16(y, c.y)) {
                error = "reposition needs X and Y in twips, each from -32768 to 32767";
                return false;
            }
        }
        if (in >> extra) {
            error = word + " takes no further arguments";
            return false;
        }
        command = c;
        return true;
    }
    error = "unknown command \"" + word + "\"; commands: " + CommandList();
    return false;
}

std::string Describe(const hostlink::Message& message) {
    std::string name = "message";
    for (const Known& k : kMessages)
        if (k.message == message.message) name = k.name;
    return name + " (" + std::to_string(message.message) + ") wParam " + std::to_string(message.wParam) +
           " lParam " + std::to_string(message.lParam);
}

}  // namespace suitehost
