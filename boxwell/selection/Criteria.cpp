#include "selection/Criteria.h"

#include "records/Vb_io.h"
#include "session/DateUtils.h"
#include "session/ErrorReport.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "ui/ui.h"
#include "vb/text1252.h"

namespace Selection {

namespace {

std::optional<vbdate::Date> DateOf(const std::string& text) {
    Vb_io::FieldValue value;
    General::TextToDate(text, value);
    return value.ToDate();
}

// The scope notes of a retention code, upper-cased; nothing when the code is not on file. A read
// that the store fails raises StoreFailure: the scan cannot tell whether the record matches.
std::optional<std::string> ReadScopeNotes(const std::string& retentionCode) {
    const std::string code = "the retention code " + General::RTrim(retentionCode);
    Vb_io::ClearRecord(Tbl::CODE);
    Vb_io::SetField(Fld::CODE_CodeType, "S");
    Vb_io::SetField(Fld::CODE_Code, retentionCode);
    Vb_io::vb_io_find(Tbl::CODE, 0);
    General::CheckRead(code);
    if (Vb_io::IoStatus != Vb_io::Ok) return std::nullopt;
    Vb_io::vb_io_read(Tbl::CODE, 0, 0);
    General::CheckRead(code);
    if (Vb_io::IoStatus != Vb_io::Ok) return std::nullopt;
    return vb::Upper1252(Vb_io::GetText(Fld::CODE_Remarks));
}

// Letter case is ignored by comparing both texts upper-cased: Windows-1252's letters pair one to
// one, so this finds what a lower-cased comparison finds.
bool NotesHold(const std::optional<std::string>& upperNotes, const std::string& text) {
    return upperNotes && upperNotes->find(vb::Upper1252(text)) != std::string::npos;
}

}  // namespace

// ---- Values ----------------------------------------------------------------------------------

bool Filled(const std::string& text) {
    return !General::IsEmptyOrNul(text);
}

std::string CodePart(const std::string& text, std::size_t width) {
    return vb::Upper1252(General::Trim(std::string_view(text).substr(0, width)));
}

std::string ComboCode(ui::ComboBox& combo, std::size_t width) {
    const std::string text = combo.Text();
    return Filled(text) ? CodePart(text, width) : std::string();
}

bool DateRange::Passes(const std::optional<vbdate::Date>& date) const {
    if (!Given()) return true;
    return date && *date >= *from && *date <= *to;
}

bool CodeRange::Passes(const std::string& code) const {
    if (!Given()) return true;
    if (!Filled(code)) return false;
    return !(!from.empty() && code < from) && !(!to.empty() && code > to);
}

bool CodeRange::FieldPasses(Fld::FieldId field) const {
    if (!Given()) return true;
    if (!FieldFilled(field)) return false;
    return !(!from.empty() && CompareUpper(field, from) < 0) && !(!to.empty() && CompareUpper(field, to) > 0);
}

bool CodeEquals::Passes(const std::string& recordCode) const {
    if (code.empty()) return true;
    return Filled(recordCode) && recordCode == code;
}

bool CodeEquals::FieldPasses(Fld::FieldId field) const {
    return code.empty() || (FieldFilled(field) && CompareUpper(field, code) == 0);
}

// ---- Checks ----------------------------------------------------------------------------------

void FocusOn(ui::Control& control) {
    if (control.Visible() && control.Enabled()) control.SetFocus();
}

bool ValidateCodeRange(ui::ComboBox& from, ui::ComboBox& to, const char* message) {
    const bool fromBlank = General::IsBlank(from.Text());
    const bool toBlank = General::IsBlank(to.Text());
    if (fromBlank && toBlank) return true;
    if (fromBlank) from.SetText(to.Text());
    if (toBlank) to.SetText(from.Text());
    if (vb::Upper1252(to.Text()) < vb::Upper1252(from.Text())) {
        ui::MsgBox(message, ui::vbOKOnly, General::AppTitle);
        FocusOn(from);
        return false;
    }
    return true;
}

bool ValidateDateRanges(const std::vector<DatePair>& pairs, std::vector<DateRange>& ranges) {
    for (const DatePair& p : pairs) {
        if (General::ValidateDateField(*p.from, 1, p.fromCaption) == General::kDateInvalid) return false;
        if (General::ValidateDateField(*p.to, 1, p.toCaption) == General::kDateInvalid) return false;
    }
    ranges.clear();
    for (const DatePair& p : pairs) {
        DateRange r{DateOf(p.from->Text()), DateOf(p.to->Text())};
        if (r.from && !r.to) {
            p.to->SetText(p.from->Text());
            r.to = DateOf(p.to->Text());
        } else if (r.to && !r.from) {
            p.from->SetText(p.to->Text());
            r.from = DateOf(p.from->Text());
        }
        if (r.Given() && *r.to < *r.from) {
            ui::MsgBox(p.rangeMessage, ui::vbOKOnly, General::AppTitle);
            FocusOn(*p.from);
            return false;
        }
        ranges.push_back(r);
    }
    return true;
}

bool ValidateCode(ui::ComboBox& combo, int table, const std::function<void(const std::string& text)>& setKey,
                  const char* message) {
    if (General::Trim(combo.Text()).empty()) return true;
    setKey(combo.Text());
    Vb_io::vb_io_find(table, 0);
    if (Vb_io::IoStatus == Vb_io::Ok) return true;
    ui::MsgBox(message, ui::vbInformation, General::AppTitle);
    FocusOn(combo);
    return false;
}

bool ValidateDepartment(ui::ComboBox& combo) {
    return ValidateCode(
        combo, Tbl::DEPT, [](const std::string& text) { Vb_io::SetField(Fld::DEPT_DeptCode, text); },
        "Invalid Department");
}

bool ValidateCodeOfType(ui::ComboBox& combo, const char* codeType, const char* message) {
    return ValidateCode(
        combo, Tbl::CODE,
        [codeType](const std::string& text) {
            Vb_io::SetField(Fld::CODE_CodeType, codeType);
            Vb_io::SetField(Fld::CODE_Code, text);
        },
        message);
}

std::string Upper(Fld::FieldId field) {
    return vb::Upper1252(Vb_io::GetText(field));
}

namespace {

// The field's bytes in its table's buffer.
std::string_view Stored(Fld::FieldId field) {
    const Vb_io::FieldDescriptor& d = Vb_io::Descriptor(field);
    return {Vb_io::Block(d.TableNo).Buffer + d.Offset, static_cast<std::size_t>(d.Length)};
}

unsigned char UpperCode(unsigned char c) {
    static const std::string kUpper = [] {
        std::string codes(256, '\0');
        for (int i = 0; i < 256; ++i)
            codes[i] = static_cast<char>(i);
        return vb::Upper1252(codes);
    }();
    return static_cast<unsigned char>(kUpper[c]);
}

}  // namespace

int CompareUpper(Fld::FieldId field, std::string_view text, std::size_t width) {
    // What GetText gives: the bytes without their trailing blanks and without NULs.
    std::string_view raw = Stored(field);
    while (!raw.empty() && raw.back() == ' ')
        raw.remove_suffix(1);
    // Its characters one by one, then blanks up to `width`.
    std::size_t at = 0;
    for (std::size_t n = 0;; ++n) {
        while (at < raw.size() && raw[at] == '\0')
            ++at;
        const bool ended = width == std::string_view::npos ? at == raw.size() : n == width;
        if (ended) return n < text.size() ? -1 : 0;
        if (n == text.size()) return 1;
        const unsigned char c = at < raw.size() ? UpperCode(static_cast<unsigned char>(raw[at++])) : ' ';
        const unsigned char t = static_cast<unsigned char>(text[n]);
        if (c != t) return c < t ? -1 : 1;
    }
}

bool FieldFilled(Fld::FieldId field) {
    for (char c : Stored(field))
        if (c != ' ' && c != '\0') return true;
    return false;
}

// ---- Look-ups ----------------------------------------------------------------------------------

bool ScopeNotesContain(const std::string& retentionCode, const std::string& text) {
    return NotesHold(ReadScopeNotes(retentionCode), text);
}

int16_t CodeLookups::ReviewPeriod(const std::string& vitalRecordType) {
    auto it = periods_.find(vitalRecordType);
    if (it == periods_.end())
        it = periods_.emplace(vitalRecordType, modDoD::GetReviewPeriod(vitalRecordType)).first;
    return it->second;
}

std::optional<vbdate::Date> CodeLookups::NextReview(const std::optional<vbdate::Date>& lastReview,
                                                    const std::string& vitalRecordType) {
    if (!lastReview) return std::nullopt;
    return modDoD::NextReviewDate(*lastReview, ReviewPeriod(vitalRecordType)).ToDate();
}

std::optional<vbdate::Date> CodeLookups::Cutoff(const std::string& retentionCode, const vbdate::Date& date) {
    auto it = cutoffs_.find(retentionCode);
    if (it == cutoffs_.end())
        it = cutoffs_.emplace(retentionCode, General::ReadCutoffRule(retentionCode)).first;
    return General::CutoffDate(it->second, date).ToDate();
}

bool CodeLookups::ScopeNotesContain(const std::string& retentionCode, const std::string& text) {
    auto it = notes_.find(retentionCode);
    if (it == notes_.end()) it = notes_.emplace(retentionCode, ReadScopeNotes(retentionCode)).first;
    return NotesHold(it->second, text);
}

}  // namespace Selection
