// Small operations on forms and controls: focus, list columns and headings, captions that fit,
// read-only views, combo look-ups, placement on the screen and the mouse pointer.
// All run on the UI thread and trap nothing: a failure reaches the caller's handler.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace ui {
class Form;
class Control;
class TextControl;
class TextBox;
class Label;
class ListBox;
class ComboBox;
}  // namespace ui

namespace General {

// The column positions of the last SetTabStops, in dialog units (entries 0 to 20).
inline std::array<int, 21> TabStops{};

// When the control is enabled and visible: gives it the focus and puts the caret at the start
// with nothing selected. Otherwise nothing.
void FocusAndSelect(ui::TextControl& control);

// Beeps when the box's text is exactly maxLength characters long.
void BeepAtMaxLength(ui::TextBox& box, int maxLength);

// True when a loaded form's Tag equals `tag`, letter case ignored.
bool IsFormLoaded(const std::string& tag);
// Every loaded form whose Tag equals `tag` (letter case and trailing blanks ignored) is restored
// when minimised and brought to the front.
void ActivateFormByTag(const std::string& tag);

// Locks (readOnly true) or unlocks the form's data controls for viewing: text boxes and combos
// are locked and leave the tab order, check boxes are disabled and leave it, option buttons,
// frames, lists and the other kinds not named are disabled. Masked boxes, labels, buttons, tabs,
// timers and common dialogs keep their state.
void SetFormControlsState(ui::Form& form, bool readOnly);

// Lays out the first `columns` columns of a tab-separated list from sample texts: each column is
// as wide as its sample and two blanks in the form's font, which becomes MS Sans Serif 8.25. The
// positions go to TabStops, the list and the header box (columns - 1 stops); each heading is cut
// from the right until it is narrower than its column, and the header shows the headings, each
// followed by a tab, read-only. More than 21 columns, or fewer samples or headings than columns,
// raise run-time error 9.
void SetTabStops(ui::Form& form, ui::TextBox& header, ui::ListBox& list,
                 const std::vector<std::string>& samples, std::vector<std::string>& headings, int columns);

// Sets the label's caption to the longest left part of `text` that fits the label's width in the
// label's font (measured on the form, whose font is given back afterwards); a label that wraps
// words fits it in as many lines as its height shows.
void FitCaption(const std::string& text, ui::Label& label, ui::Form& form);

// Selects the first item equal to `text` (letter case ignored), else, with allowPrefix, the
// first that begins with it. False, with the selection unchanged, when none. `unused` has no effect.
bool FindComboItem(ui::ComboBox& combo, const std::string& text, int unused, bool allowPrefix);

// Lets pending events run, shows the hourglass over the form, lets pending events run again.
void ShowBusy(ui::Form& form);
// The default pointer over the form.
void ShowReady(ui::Form& form);
// The pointer over the whole screen (ui::MousePointer codes).
void SetScreenPointer(int pointer);

}  // namespace General

namespace modMultline {

// Shows the vertical scroll bar of a multi-line box only when its word-wrapped text is taller
// than the box, in the form's font.
void SetTextScrollBar(ui::TextBox& box, ui::Form& form);

}  // namespace modMultline

namespace modPosform {

// Centres the form on each axis on which its left (top) edge lies off the screen: below 0 or past
// the screen's width (height). A form that only overhangs the right or bottom edge stays put.
void CenterFormIfOffScreen(ui::Form& form);

}  // namespace modPosform
