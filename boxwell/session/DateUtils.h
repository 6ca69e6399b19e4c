// Dates on screen: the short-date order, reading and showing dates, masked date boxes and the
// checks behind every date entry field.
//
// Every date shown or typed uses "/" in the short-date order (vbdate::ShortDateOrder); the masks are
//
//   order   display format   input mask     empty box
//   M       mm/dd/yyyy       ##/##/####     __/__/____
//   Y       yyyy/mm/dd       ####/##/##     ____/__/__
//   D       dd/mm/yyyy       ##/##/####     __/__/____
//
// A format whose first letter is none of D, M and Y is laid out as D, but its empty date text is
// empty. A typed date field accepts nothing before 1 January 1753. Two-digit years: a masked box
// completes them with the pivot 50 when the four-digit-year option is off; every other reading
// uses the installation settings' window (vbdate::ParseDate).
#pragma once

#include <string>
#include <string_view>

#include "records/FieldCodec.h"

namespace ui {
class TextControl;
class MaskEdBox;
}  // namespace ui

namespace General {

// A copy of SystemConfig.FourDigitYear (LoadFourDigitYearOption); empty until loaded.
inline std::string FourDigitYear;
// True when FourDigitYear, upper-cased, is "Y".
bool FourDigitYearOn();

// Set by the box details view while it shows a box read-only; masked date boxes then accept
// whatever they hold, so that the focus can leave them.
inline bool SkipDateValidation = false;

// Today's date on the program's clock (ui::Now, which tests can set).
vbdate::Date Today();

// The short-date format text ("dd/MM/yyyy"); callers take its first letter, upper-cased.
std::string GetShortDateOrder();

// result := the date the text denotes in the short-date order, or the no-date text " ".
void TextToDate(std::string_view text, Vb_io::FieldValue& result);

// A date, or a text that reads as one, in the display format of the order, with "/". The no-date
// text " ", an empty text and the empty value give the empty date text of the order; any other
// value gives "".
std::string DateToMaskText(const Vb_io::FieldValue& value);

// ValidateDateField modes: 1 and 3 allow a blank date; 0 and 1 put the focus back after the message.
enum DateFieldResult : int { kDateValid = 0, kDateInvalid = 1, kDateBlankAllowed = 2 };
// Checks the date typed in a text box or masked box, as typed: at least two separators, none of
// them "." or "-", a date that exists in the short-date order, not before 1 January 1753. An
// invalid date shows "Invalid Date: <caption>" (title "Invalid Date Error", stop icon) and, for
// modes 0 and 1, gives the control the focus when it is enabled and visible.
int ValidateDateField(ui::TextControl& control, int mode, const std::string& caption);

// Sets the box's display format, then its input mask, for the current order.
void SetDateMask(ui::MaskEdBox& box);

// The check of a masked date box's Validate handler: false means keep the focus. An empty box is
// valid. With the four-digit-year option off, a two-digit year typed in day-month or month-day
// order is completed (50-99 as 19yy, 00-49 as 20yy) and the box's text changed. A date that does
// not exist shows "Please enter a valid date" and is invalid, except that a box holding only
// prompts, separators and blanks under the four-digit-year option has its mask set again and is
// invalid without a message. Valid at once while SkipDateValidation is set. Never raises.
bool ValidateMaskedDate(ui::MaskEdBox& box);

// Selects the whole date (first 10 characters). Never raises.
void SelectDateText(ui::MaskEdBox& box);

}  // namespace General
