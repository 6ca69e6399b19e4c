// Module state of the program's session: set by start-up, read everywhere; and the way to the
// shutdown. The state the forms share is modMain's too: SharedState.h.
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

// True when start-up found no configuration record "C00": the module runs and answers the host,
// but starts no action.
inline bool ConfigurationMissing = false;

// ---- Shutdown ----------------------------------------------------------------------------------

// The module's shutdown belongs to start-up (startup/Startup.h), which installs it when the
// program starts; the host's close request and the main window's unload run it from here.
class Shutdown {
  public:
    virtual ~Shutdown() = default;
    // Undoes the start-up and tells the host the module closed (startup::TerminateModule).
    virtual void TerminateModule() = 0;
    // True while TerminateModule runs.
    virtual bool Running() = 0;
};

// Installs the shutdown (not owned; nullptr removes it). Returns the one that was in force.
Shutdown* InstallShutdown(Shutdown* shutdown);
// Runs the installed shutdown; nothing while none is installed. It never ends the program: its
// callers do.
void TerminateModule();
// True while the installed shutdown runs.
bool ShutdownRunning();

}  // namespace modMain
