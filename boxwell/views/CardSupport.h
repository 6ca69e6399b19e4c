// What the detail cards share: the Ctrl and right-button form name, the date boxes' handlers, and
// the code and officer look-ups whose texts they show. Their handlers trap errors with
// General::TrapErrors, under the card's name and the handler's ("FIC0", "cmdSuppList_Click").
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "records/Dictionary.h"
#include "session/ErrorReport.h"
#include "views/clsCascader.h"

namespace ui {
class Control;
class Form;
class MaskEdBox;
}  // namespace ui

namespace views {

// The date boxes of a read-only card: when one gets the focus it hands it on to `to` (handler
// `gotFocus`); with `validate` given, its Validate keeps the focus while General::ValidateMaskedDate
// answers false. Both report their errors as the card's.
struct DateBox {
    ui::MaskEdBox& box;
    const char* gotFocus;
    const char* validate;  // nullptr: no check
};
void WireDateBoxes(const char* card, ui::Control& to, std::initializer_list<DateBox> boxes);

// The record's ten supplemental markups in their window (SupplementalView), shown modal.
void ShowMarkups(const std::vector<std::string>& markups);

// Switches the focus highlight of one of the form's controls on or off.
void Highlight(ui::Form& form, ui::Control& control, bool on);

// True when every row's hide flag is the text "Y": a tab with nothing to show.
bool EveryFlagIsY(const std::vector<clsCascader::Row>& rows);

// The right button pressed with Ctrl and no other shift key: "Form name: <name>" with an OK
// button and the application's title.
void ShowFormNameOnCtrlRightButton(const std::string& name, int button, int shift);
// A control's MouseDown handler that does that, reporting its errors as handler `handler` of
// `card`.
std::function<void(int, int, float, float)> FormNameOnCtrlRightButton(const char* card, const char* handler,
                                                                      const char* name);

// "<code> - <description>" from CODE type `type` (a letter), or the code alone when CODE has no
// such record. Reads CODE by key 0 without a lock. Each of these raises StoreFailure when its read
// failed.
std::string CodeWithDescription(const std::string& type, const std::string& code);
// "<code> - <name>" of department `code` (DEPT) and of location `code` (LOCN); the code alone
// when there is no such record.
std::string DepartmentWithName(const std::string& code);
std::string LocationWithName(const std::string& code);
// "<number> - <name and initials>" of action officer `number` (AO); the number alone when AO
// has no such officer. Both without trailing blanks.
std::string OfficerWithName(const std::string& number);

// The date field as a date box shows it (the empty mask when it holds no date).
std::string DateText(Fld::FieldId field);

// The texts of the fields, in order.
std::vector<std::string> Texts(const std::vector<Fld::FieldId>& fields);

}  // namespace views
