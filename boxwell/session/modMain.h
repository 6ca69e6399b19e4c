// Module state of the program's session: set by start-up, read everywhere.
#pragma once

#include <cstdint>
#include <string>

namespace modMain {

// This module's number in the suite.
inline constexpr int16_t ModuleNumber = 12;

// The program's database connection; -1 when closed.
inline int16_t DbHandle = -1;
// False while start-up or a long operation runs; the host's close request is honoured only when true.
inline bool IsIdle = false;
// The host's main window (endpoint number), from the shared value "hWndVELWIN"; 0 when unknown.
inline int32_t HostWindow = 0;
// The signed-on user, upper-cased.
inline std::string UserId;
// The user's database: table prefix, name (10 characters) and directory.
inline std::string DbPrefix;
inline std::string DatabaseName;
inline std::string DatabaseDir;
// Carriage return and line feed.
inline std::string CrLf = "\r\n";

}  // namespace modMain
