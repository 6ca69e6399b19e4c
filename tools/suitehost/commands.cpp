#include "commands.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace suitehost {
namespace {

constexpr int32_t kClose = 1124;
constexpr int32_t kShow = 1126;
constexpr int32_t kHide = 1127;
constexpr int32_t kPrepareToExit = 1131;
constexpr int32_t kReleaseHandle = 1133;
constexpr int32_t kReposition = 1324;

struct Known {
    const char* word;  // nullptr: a message the host only receives
    int32_t message;
    const char* name;
    const char* usage;  // the command as the help shows it, and what it does
};

constexpr Known kMessages[] = {
    {"close", kClose, "USER_MSG_CLOSE", "close           close the module, which it does only when idle"},
    {"show", kShow, "USER_MSG_SHOW", "show            show again the windows that hide hid"},
    {"hide", kHide, "USER_MSG_HIDE", "hide            hide the module's windows"},
    {"exit?", kPrepareToExit, "USER_MSG_PREPARE_TO_EXIT",
     "exit?           ask whether the module may end now"},
    {"release", kReleaseHandle, "USER_MSG_RELEASE_HANDLE",
     "release         release the module's database handle"},
    {"reposition", kReposition, "USER_MSG_REPOSITION",
     "reposition X Y  move the main window to left X, top Y, in twips (1440 to the inch)"},
    {nullptr, 16, "WM_CLOSE", nullptr},
};

// The idle flag the module answers to close and exit?.
const char* IdleMeaning(int32_t message, int32_t result) {
    if (result == -1) return message == kClose ? "idle: the module closes" : "idle: the module may end";
    if (result == 0) return "busy: the module carries on; ask again later";
    return nullptr;
}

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

std::string CommandHelp() {
    std::string help = "commands, one a line (each waits until the module has published its window):\n";
    for (const Known& k : kMessages)
        if (k.word != nullptr) help += std::string("  ") + k.usage + "\n";
    help +=
        "answers: \"handled\" or \"not handled\" (the module does not take that message), then a result:\n"
        "  close, exit?    result -1: the module is idle (and close closes it); result 0: it is busy\n"
        "                  and carries on\n"
        "  release         result 0: released; any other result is the record store's error code\n"
        "  the others      result -1: done\n";
    return help;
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
        c.reposition = c.message == kReposition;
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
    error = "unknown command \"" + word + "\"";
    return false;
}

std::string Describe(const hostlink::Message& message) {
    std::string name = "message";
    for (const Known& k : kMessages)
        if (k.message == message.message) name = k.name;
    return name + " (" + std::to_string(message.message) + ") wParam " + std::to_string(message.wParam) +
           " lParam " + std::to_string(message.lParam);
}

std::string DescribeAnswer(const HostCommand& command, const hostlink::Answer& answer) {
    std::string text = command.word + ": " + (answer.handled ? "handled" : "not handled") + ", result " +
                       std::to_string(answer.result);
    const char* meaning = nullptr;
    if (!answer.handled) {
        meaning = "the module does not take this message";
    } else if (command.message == kClose || command.message == kPrepareToExit) {
        meaning = IdleMeaning(command.message, answer.result);
    } else if (command.message == kReleaseHandle) {
        meaning = answer.result == 0 ? "released" : "the record store's error code";
    } else if (answer.result == -1) {
        meaning = "done";
    }
    return meaning != nullptr ? text + " (" + meaning + ")" : text;
}

}  // namespace suitehost
