// What ties the module to the suite besides messages: text values of the shared-value store, the
// product stamp, the help file, the install folder, closing the other forms, and data paths.
//
// Paths have their Linux meaning: "/" separates folders and an absolute path begins with "/"
// (modIndex::IsAbsolutePath); there are no drive letters.
#pragma once

#include <cstdint>
#include <string>

#include "session/SharedValues.h"

namespace ui {
class Form;
}

namespace General {

// A text value read whole.
inline constexpr int kWholeValue = -1;

// Reads the text value under `key` in one atomic read. With a width, the value is cut or
// blank-padded to it (the keys whose values the module keeps at a fixed width). True when read;
// `value` is changed only then.
bool ipcReadString(const std::string& key, std::string& value, int width = kWholeValue);

// IsQueryProduct := the shared value "STAMP_EXENAME" is "SEEKFOLD" (letter case and trailing
// blanks ignored); false when it is missing.
void ReadProductStamp();

// The help file names of the host and of the query product (plain names, placed in the install
// folder); configuration of the suite, with these defaults.
inline std::string HostHelpFileName = "velwin.hlp";
inline std::string QueryHelpFileName = "seekfold.hlp";
// Chooses the help file (the query product's when IsQueryProduct is set or the program is named
// SEEKFOLD), makes it absolute, gives it to the application and publishes it as "HELPFILE".
void SetHelpFile();

// The suite's install folder, ending in "/": the shared value "VELWIN_PATH", else the program's
// own folder.
std::string GetInstallPath();

// For the query product, a relative data path is taken from the folder above ("../" in front),
// unless the shared value "STD_PATH_CHANGE" is present. Traced before and after.
void CheckSeekfoldPath(std::string& path);

// The window handle a form is known by in the suite: the host-link endpoint published for it, else
// its own hWnd. The main window names its endpoint here when it publishes it under "hWndARCH", and
// 0 when it takes the value out; the form object must outlive the naming.
void SetWindowHandle(ui::Form& form, int32_t handle);
int32_t WindowHandle(ui::Form& form);

// Closes (as WM_CLOSE does) every loaded form except the one whose window handle is stored under
// `windowKey`; with no such value, every loaded form. Each close has run when this returns.
void CloseOtherForms(const std::string& windowKey);

}  // namespace General

namespace modAbspath {

// An absolute path is returned as it stands. A relative one is placed in the install folder
// (General::GetInstallPath; the program's folder when that is only "/"), its folder, name and
// extension each cleaned of control characters (ReplaceNonPrintable with a blank) and trimmed.
std::string MakeAbsolutePath(const std::string& path);

}  // namespace modAbspath
