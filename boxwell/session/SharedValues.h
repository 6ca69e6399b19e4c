// The suite's shared values and messages as this module uses them: every key with its width,
// the host messages, the module table, and the routines that tie the module to the suite.
// The store itself is platform/sharedvalues; the messages travel over platform/hostlink, where
// a window handle is an endpoint number.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace SharedKey {

inline constexpr const char VelwinTrace[] = "VELWIN_TRACE";       // text; "Y" first turns tracing on
inline constexpr const char HostWindow[] = "hWndVELWIN";          // 4-byte handle of the host's window
inline constexpr const char UserId[] = "USER_ID";                 // text: the signed-on user
inline constexpr const char UserPassword[] = "USER_PASSWORD";     // only its presence counts
inline constexpr const char UserSecurityLevel[] = "USER_SLEVEL";  // text: CODE type "L" code
inline constexpr const char UserAoNo[] = "USER_AONO";             // text, 10 characters kept
inline constexpr const char DbPrefix[] = "DB_PREFIX";             // text: table-name prefix
inline constexpr const char DatabaseName[] = "DATABASENAME";      // text, 10 characters kept
inline constexpr const char DatabaseDir[] = "DATABASEDIR";        // text: the database's directory
inline constexpr const char FormPosX[] = "FormPosX";              // 2-byte left of the main window, twips
inline constexpr const char FormPosY[] = "FormPosY";              // 2-byte top of the main window, twips
inline constexpr const char MainWindow[] = "hWndARCH";            // 4-byte handle of our main window
inline constexpr const char HelpFile[] = "HELPFILE";              // text: absolute path of our help file
inline constexpr const char ExeNameStamp[] = "STAMP_EXENAME";     // text; "SEEKFOLD" for the query product
inline constexpr const char StdPathChange[] = "STD_PATH_CHANGE";  // only its presence counts
inline constexpr const char InstallPath[] = "VELWIN_PATH";        // text: the suite's install folder
inline constexpr const char DbEngine[] = "DB_ENGINE";             // text: the engine code
inline constexpr const char DefaultBoxNo[] = "DFAULT-BOX-NO";     // text as passed
inline constexpr const char DefaultFileNo[] = "DFAULT-FILE-NO";   // text, 20 characters
inline constexpr const char DefaultPartNo[] = "DFAULT-PART-NO";   // text, 4 characters
inline constexpr const char DefaultRegNo[] = "DFAULT-REGNO";      // text, 10 characters
inline constexpr const char DefaultSpaceNo[] = "DFAULT-SPACENO";  // text, 20 characters

}  // namespace SharedKey

namespace SharedWidth {

inline constexpr int Handle = 4;
inline constexpr int Position = 2;
inline constexpr int UserAoNo = 10;
inline constexpr int DatabaseName = 10;
inline constexpr int DefaultFileNo = 20;
inline constexpr int DefaultPartNo = 4;
inline constexpr int DefaultRegNo = 10;
inline constexpr int DefaultSpaceNo = 20;

}  // namespace SharedWidth

namespace General {

// Host messages (host to module unless stated). The idle-flag answers are -1 idle, 0 busy.
inline constexpr int32_t USER_MSG_CLOSE = 1124;            // answer: the idle flag; also module to host
inline constexpr int32_t USER_MSG_SHOW = 1126;             // answer: -1
inline constexpr int32_t USER_MSG_HIDE = 1127;             // answer: -1
inline constexpr int32_t USER_MSG_PREPARE_TO_EXIT = 1131;  // answer: the idle flag
inline constexpr int32_t USER_MSG_RELEASE_HANDLE = 1133;   // answer: the record store's answer
inline constexpr int32_t USER_MSG_REPOSITION = 1324;       // answer: -1
inline constexpr int32_t WM_CLOSE = 16;

// The suite's modules, numbered 0 to 27: caption and the key under which each publishes its
// main window. Filled by InitModuleTable; only this module's entry is known and used.
inline constexpr int ModuleCount = 28;
inline std::array<std::string, ModuleCount> ModuleCaptions;
inline std::array<std::string, ModuleCount> ModuleWindowKeys;

// True when the module runs for the suite's query product; set once at start-up.
inline bool IsQueryProduct = false;

// Fills this module's entry of the module table: caption "Vurazeviv", window key "hWndARCH".
void InitModuleTable();

// Tells the host window (an endpoint number) that this module closed: USER_MSG_CLOSE with `code`
// as wParam. Sent as a notice: the host may be waiting on us at that moment, so we never wait on
// it; a host that is gone is passed over.
void SendCloseMessage(int32_t window, int16_t code);

}  // namespace General
