// A row of the table: a dialog the main window opens, what the user types into its fields and the
// button then pressed, run twice on a fresh demo office, once pressed by the keyboard and once
// clicked with the mouse, and what each run left.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "office.h"

namespace ui {
class CommandButton;
class Control;
class Form;
}  // namespace ui

namespace mouse {

// How the button is pressed once the fields are typed.
enum class Press {
    // With the focus still in the last field typed: Enter for the default button, Esc for the
    // cancel button, Alt and the access key for a button that has one, else Tab to the button and
    // Space (a picture button has no access key).
    Keys,
    // A real click on the button: the focus leaves the field first, inside the press.
    Mouse,
    // The click as a display server hands it over: its release already waits in the queue while
    // the press, and the focus move inside it, are handled.
    MouseQueued,
};

struct Typed {
    const char* field;
    std::string text;
};

// A dialog on the way to the one tried: the fields typed in it first, and the button then clicked
// to go on.
struct Step {
    const char* form;
    const char* button;
    std::vector<Typed> typed = {};
};

struct Row {
    const char* name;
    const char* kind;    // the main window's kind option (OptF, OptB, OptOC, OptLD, OptAD)
    const char* action;  // the main window's button that opens the first dialog
    std::vector<Step> via;
    const char* dialog;  // the form whose fields are typed
    std::vector<Typed> typed;
    const char* button;
    // Part of what the keyboard's run says (in its messages, in order), or "-" for nothing said.
    const char* says;
    // Milliseconds between the typing and the press (the pickers follow the typing 700 ms later).
    int pause = 0;
    // Why the two runs differ, where the dialog's design makes them: a Validate or a leave rule
    // that only a focus move runs. The mouse's run then says `mouseSays`.
    const char* differs = nullptr;
    const char* mouseSays = nullptr;
    // The main list's line selected before the action (-1: line 0, as the window opens).
    int line = -1;
};

// A row is named by its name in a test's report.
void PrintTo(const Row& row, std::ostream* os);

// What a run left.
struct Outcome {
    std::string trouble;            // what kept the run from being made as the row says
    std::vector<std::string> told;  // the message boxes, in order
    std::vector<std::string> shown; // the modal forms, in order
    std::vector<std::string> fields;  // each dialog's text fields once its part was done
    std::string handOver;           // the picker's result pair, the selected numbers, the location
    std::string list;               // the main list's lines
    Tables database;
};

// Runs `row` on a fresh office, the button pressed `how`.
Outcome Run(const Row& row, Press how);
// Opens the row's dialog on a fresh office as the row says (its kind, line, action and the dialogs
// on the way) and runs `script` in it in place of the typing and the press.
Outcome Visit(const Row& row, const std::function<void(ui::Form&, Outcome&)>& script);
// Presses `button` of `form` as `how` says, the keyboard's way in the control that holds the
// focus. Empty when done, else why it could not be.
std::string PressButton(ui::Form& form, ui::CommandButton& button, Press how);
// The text fields of a form as "name=text", in declaration order; "(unloaded)" for a form that is
// not loaded.
std::string Fields(ui::Form& form);
// Where two outcomes differ, one line per difference; empty when they are equal.
std::string Differences(const Outcome& keys, const Outcome& mouse);
// The outcome as lines of text, for a failure's report.
std::string Describe(const Outcome& o);

}  // namespace mouse
