// The host's commands on its standard input and the names of the messages it sends and receives.
#pragma once

#include <cstdint>
#include <string>

#include "hostlink/hostlink.h"

namespace suitehost {

struct HostCommand {
    std::string word;     // as typed: "close", "exit?", ...
    int32_t message = 0;  // the host message it sends
    bool reposition = false;
    int16_t x = 0, y = 0;  // for reposition: the new FormPosX and FormPosY, in twips
};

// The commands with what each does and what its answers mean, one per line, each line ending
// in a newline.
std::string CommandHelp();
// Parses one input line. False with `error` set for an unknown command or bad arguments;
// an empty line is neither (false, `error` empty).
bool ParseCommand(const std::string& line, HostCommand& command, std::string& error);
// A decimal number from -32768 to 32767, the whole text; false otherwise.
bool ParseInt16(const std::string& text, int16_t& out);
// "USER_MSG_CLOSE (1124) wParam 12 lParam 0" and the like.
std::string Describe(const hostlink::Message& message);
// What the module's answer to a command means: "close: handled, result 0 (busy: ...)".
std::string DescribeAnswer(const HostCommand& command, const hostlink::Answer& answer);

}  // namespace suitehost
