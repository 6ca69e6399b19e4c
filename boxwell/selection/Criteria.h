// The criteria of the three criteria dialogs: the values a scan tests records against, the checks
// that turn the dialog's entries into them, and the code-table look-ups the tests make.
//
// Criteria values hold codes upper-cased; a record's code is compared as the record holds it,
// upper-cased by the caller. A value left empty by the user tests nothing. Everything runs on the
// UI thread; the checks show their own messages and move the focus, and trap nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/FieldCodec.h"
#include "records/VbDate.h"
#include "session/RetentionRules.h"

namespace ui {
class Control;
class ComboBox;
class MaskEdBox;
}  // namespace ui

namespace Selection {

// ---- Values ----------------------------------------------------------------------------------

// True when a combo's text (or a record's code) holds something: neither empty nor blanks or NULs
// only.
bool Filled(const std::string& text);
// The code a code combo's text stands for: its first `width` characters, trimmed, upper-cased.
std::string CodePart(const std::string& text, std::size_t width);

// A date pair after ValidateDateRanges: both bounds dates, or neither.
struct DateRange {
    std::optional<vbdate::Date> from, to;
    bool Given() const { return from.has_value() && to.has_value(); }
    // A pair not given passes every record; a given one only a date within its bounds (inclusive).
    bool Passes(const std::optional<vbdate::Date>& date) const;
};

// A pair of code combos: the code parts, empty for a combo not filled in.
struct CodeRange {
    std::string from, to;
    bool Given() const { return !from.empty() || !to.empty(); }
    // A record without the code fails a given range; a code passes unless it sorts before `from`
    // or after `to` (by character codes).
    bool Passes(const std::string& code) const;
    // Passes for the current record's text field, upper-cased; read only when the range is given.
    bool FieldPasses(Fld::FieldId field) const;
};

// One code combo: the code part, empty when the combo is not filled in.
struct CodeEquals {
    std::string code;
    // A record without the code fails a given combo; a code passes when it is the combo's.
    bool Passes(const std::string& recordCode) const;
    // Passes for the current record's text field, upper-cased; read only when the combo is given.
    bool FieldPasses(Fld::FieldId field) const;
};

// The code part of a code combo that is filled in, else empty (no criterion).
std::string ComboCode(ui::ComboBox& combo, std::size_t width);

// ---- Checks of the dialog's entries ---------------------------------------------------------------

// A code range of two drop-down combos: a blank combo is given the other's item, so that one code
// selects exactly that code. False, after `message` and with the focus on `from`, when the To text
// sorts before the From text (both upper-cased).
bool ValidateCodeRange(ui::ComboBox& from, ui::ComboBox& to, const char* message);

// The date boxes of one pair, the captions that name them in "Invalid Date: <caption>" and the
// message for a pair whose To lies before its From.
struct DatePair {
    ui::MaskEdBox* from;
    ui::MaskEdBox* to;
    const char* fromCaption;
    const char* toCaption;
    const char* rangeMessage;
};

// Every box singly (General::ValidateDateField), then each pair: a lone bound is copied into the
// empty box of its pair. `ranges` gets one DateRange per pair, in order. False at the first box
// or pair that fails, after its message and with the focus on that box (the pair's From box).
bool ValidateDateRanges(const std::vector<DatePair>& pairs, std::vector<DateRange>& ranges);

// When the combo's trimmed text is not empty: `setKey` puts the text into the key fields of key 0
// of `table`, and that key must exist. False, after `message` (information icon) and with the
// focus on the combo, when it does not.
bool ValidateCode(ui::ComboBox& combo, int table, const std::function<void(const std::string& text)>& setKey,
                  const char* message);

// ValidateCode for a combo of codes of one type: CODE by `codeType` and the text.
bool ValidateCodeOfType(ui::ComboBox& combo, const char* codeType, const char* message);

// ValidateCode for a department combo: DEPT by its first 4 characters, "Invalid Department".
bool ValidateDepartment(ui::ComboBox& combo);

// The current record's text field, upper-cased.
std::string Upper(Fld::FieldId field);
// The same compared with `text` by character codes, read in place: below 0, 0 or above 0 as it
// sorts before, equals or sorts after `text`. With a `width`, the field's text is first cut or
// blank-filled to that many characters.
int CompareUpper(Fld::FieldId field, std::string_view text, std::size_t width = std::string_view::npos);
// Filled(Upper(field)), read in place.
bool FieldFilled(Fld::FieldId field);

// Gives the control the focus when it can take it (visible and enabled); otherwise nothing.
void FocusOn(ui::Control& control);

// ---- Look-ups ----------------------------------------------------------------------------------

// True when the retention code (CODE "S") is on file and its scope notes hold `text`, letter case
// ignored; the text is searched as given, blanks included. Reads CODE.
bool ScopeNotesContain(const std::string& retentionCode, const std::string& text);

// The CODE records one scan consults, each read at most once per scan: review periods of
// vital-record types, cut-off rules and scope notes of retention codes. Reads CODE when a code is
// first asked for; IoStatus is then the read's.
class CodeLookups {
  public:
    // modDoD::GetReviewPeriod of the type.
    int16_t ReviewPeriod(const std::string& vitalRecordType);
    // The next review date of a record: none without a last review date.
    std::optional<vbdate::Date> NextReview(const std::optional<vbdate::Date>& lastReview,
                                           const std::string& vitalRecordType);
    // General::GetCutoffDate of the code for `date`: nothing when the code has no cut-off rule.
    std::optional<vbdate::Date> Cutoff(const std::string& retentionCode, const vbdate::Date& date);
    // ScopeNotesContain.
    bool ScopeNotesContain(const std::string& retentionCode, const std::string& text);

  private:
    std::unordered_map<std::string, int16_t> periods_;
    std::unordered_map<std::string, General::CutoffRule> cutoffs_;
    // Upper-cased scope notes; nothing for a code not on file.
    std::unordered_map<std::string, std::optional<std::string>> notes_;
};

}  // namespace Selection
