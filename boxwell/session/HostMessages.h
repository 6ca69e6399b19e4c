// The host's window messages as the module answers them, the repositioning of the main window,
// and the publishers of the record numbers the user is looking at.
//
// Messages arrive through the main window's hook on the UI thread, also while a modal dialog or a
// message box is open or a long operation lets pending events run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ui {
class Form;
}

namespace General {

// The forms' tags saved by the last hide request, by position in the list of loaded forms.
inline std::array<std::string, 101> SavedFormTags;

// Answers one host message (USER_MSG_*). A close is honoured, and prepare-to-exit answered yes,
// only while the module is idle and none of its modal dialogs or message boxes is open; an
// honoured close shuts the module down and ends the program once the answer has gone. Unknown
// messages: not handled, result -1. Traps nothing.
void ProcessUserMessage(int32_t msg, int32_t wParam, int32_t lParam, bool& handled, int32_t& result);

// Moves the form to the shared values "FormPosX" and "FormPosY" (twips) unless either is missing
// or the form is minimised or maximised.
void RestoreFormPosition(ui::Form& form);

// True while a modal form, a message box or a file dialog of the module is open.
bool ModalOpen();
// Starts watching the services in force for modal forms and message boxes (start-up runs it
// first). Running it again while the watch is in force does nothing.
void WatchModals();

}  // namespace General
