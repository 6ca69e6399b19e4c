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

class Archiving;

namespace modMain {

// True when start-up found no configuration record "C00": the module runs and answers the host,
// but starts no action.
inline bool ConfigurationMissing = false;

// ---- Start-up and shutdown ---------------------------------------------------------------------

// The program's start: reads the sign-on from the shared values, connects, opens the tables,
// checks the right to run, loads rights, security, captions, configuration and colours, publishes
// the main window and shows it. Returns with the window's event loop to run. Every failure shows
// its message (when it has one), leaves no table open and ends the program.
void Main();
// Main's initialisation on the main window object, which it loads by setting its position or
// caption once configuration record "C00" is read. Without "C00" it returns early and the module
// stays busy. Ends the program on every failure.
void init(Archiving& mainWindow);

// Opens the working tables in the user's database (PL under the user's id); stops at the first
// that does not open. True when all opened.
bool OpenFiles();
// Opens the box-management tables in the standard data set ("data", "std"), reads the box and
// space captions from its configuration, and opens CONF again in the user's database. True when
// all opened; after a failure the library stays pointed at the standard data set.
bool OpenBoxFiles();
// The keyword-index options and important words of "C00" (in the CONF buffer), and the noise
// words of STOP, handed to the index library.
void SetIndexOptions();
// Closes every table the module opens; nothing is tested.
void CloseAllFiles();

// Undoes the start-up in a fixed order and tells the host the module closed: releases the focus
// service, closes the other forms, takes "hWndARCH" out of the shared values, closes the tables,
// sends USER_MSG_CLOSE (12) to the host and disconnects. Errors on the way are passed over. It
// never ends the program; its callers do. Runs once: a second call does nothing.
void TerminateModule();
// True while TerminateModule runs.
bool ShutdownRunning();

}  // namespace modMain

namespace modStpwrd {

// Hands every noise word of table STOP to the index library, after clearing its list.
void LoadNoiseWords();

}  // namespace modStpwrd

namespace modDms {

// Extension points of the document-management table DMS (32) in the open and close orders;
// the module neither opens nor closes it.
void DmsHook2(int table, const std::string& openParameter);
void DmsHook1(int table);

}  // namespace modDms
