// The program's start-up and shutdown. The routines are modMain's in the program's design; they
// live here, in the top layer, because they load the main window, and keep their names in
// namespace startup. Everything below reaches the shutdown through modMain::TerminateModule,
// which Main installs.
#pragma once

#include <string>

class Archiving;

namespace startup {

// ---- Start-up and shutdown ---------------------------------------------------------------------

// The program's start: reads the sign-on from the shared values, connects, opens the tables,
// checks the right to run, loads rights, security, captions, configuration and colours, publishes
// the main window and shows it. Returns with the window's event loop to run. Every failure shows
// its message (when it has one), leaves no table open and ends the program; a read of what it loads
// that the store fails is such a failure (said once, with what could not be read), never taken for
// a missing record.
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

}  // namespace startup

namespace modStpwrd {

// Hands every noise word of table STOP to the index library, after clearing its list. A browse
// start or step that the store fails raises StoreFailure (session/StoreFailure.h).
void LoadNoiseWords();

}  // namespace modStpwrd

namespace modDms {

// Extension points of the document-management table DMS (32) in the open and close orders;
// the module neither opens nor closes it.
void DmsHook2(int table, const std::string& openParameter);
void DmsHook1(int table);

}  // namespace modDms
