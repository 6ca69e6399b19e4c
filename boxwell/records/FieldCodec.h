// The field codec: every field of a record buffer is read and written here, by its descriptor.
//
// Stored forms (Dictionary.h, FieldType): text is blank-filled, numeric is zero-filled decimal digits
// (a minus sign first when negative), a date is a PackedDate (codes of century, year, month, day;
// four NULs or four blanks = no date). A date read back as no date is the one-blank text " ".
//
// Bad input raises a vb::RuntimeError for the caller's handler: a numeric value wider than its field
// (6, overflow), a descriptor that does not lie inside a table's buffer or an array shorter than the
// field's repeat count (9), a stored date before the year 100 (5). Nothing writes outside a buffer.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "records/Dictionary.h"
#include "records/VbDate.h"

namespace Vb_io {

// A value handed to or from the codec, as VB's Variant holds it: empty, a text, a number or a date.
// REQUIRES of the accessors Text(), Number() and Date(): a value of that kind, else run-time
// error 13 (type mismatch).
class FieldValue {
  public:
    FieldValue() = default;
    FieldValue(std::string text) : v_(std::move(text)) {}
    FieldValue(std::string_view text) : v_(std::string(text)) {}
    FieldValue(const char* text) : v_(std::string(text)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FieldValue(T number)
        : v_(static_cast<int64_t>(number)) {}
    FieldValue(double number) : v_(number) {}
    FieldValue(vbdate::Date date) : v_(date) {}

    bool IsEmpty() const { return v_.index() == 0; }
    bool IsText() const { return v_.index() == 1; }
    bool IsNumber() const { return v_.index() == 2 || v_.index() == 3; }
    bool IsDate() const { return v_.index() == 4; }
    // The one-blank text that stands for no date.
    bool IsNoDate() const { return IsText() && Text() == " "; }

    const std::string& Text() const;
    double Number() const;
    vbdate::Date Date() const;

    // The value as VB's CStr gives it: numbers in decimal, dates in the short date form, empty "".
    std::string ToText() const;
    // The value as VB's CLng gives it: empty 0, a text that is a number (a fraction to the
    // nearest whole number, a half to the even one); else error 13. Error 6 beyond 32 bits.
    int32_t ToLong() const;
    // The value as a date: a date, or a text that is one; nothing for empty and the no-date text.
    // Error 13 for any other value.
    std::optional<vbdate::Date> ToDate() const;

    friend bool operator==(const FieldValue&, const FieldValue&) = default;

  private:
    std::variant<std::monostate, std::string, int64_t, double, vbdate::Date> v_;
};

// 31 December 9999, set by InitFieldInfo: the key value that finds the latest movement of a record.
inline vbdate::Date MaxDate;

// One saved record buffer (SaveRecord / RestoreRecord); a second save overwrites the first.
inline std::array<char, 1536> SaveArea = [] {
    std::array<char, 1536> a;
    a.fill(' ');
    return a;
}();

namespace internal {
// For tests: when set, called with the descriptor of each field read through the codec (GetField,
// GetText, GetFieldArray, GetReadableNumber) as it is read.
inline void (*fieldRead)(const FieldDescriptor& d) = nullptr;
}  // namespace internal

// False, after telling the user "Field infomation structure not initialised" (ShowMessage), when d
// was never filled.
bool CheckFieldInfo(const FieldDescriptor& d);

// Reads the field into value: a text without its trailing blanks and NULs; a number (a fraction
// taken to the nearest whole number, a half to the even one; 0 when the stored text is not a
// number); a date or " ". An uninitialised descriptor leaves value as it was.
void GetField(const FieldDescriptor& d, FieldValue& value);
void GetField(Fld::FieldId f, FieldValue& value);
FieldValue GetField(Fld::FieldId f);
// Shorthands: GetField then ToText, ToLong or ToDate.
std::string GetText(Fld::FieldId f);
int32_t GetNumber(Fld::FieldId f);
std::optional<vbdate::Date> GetDate(Fld::FieldId f);
// The number a numeric field holds, as GetNumber reads it (blanks read as 0); nothing when the
// stored text is no number at all ("7" and NULs, letters), which GetNumber reads as 0 as well. For
// the callers to whom such a 0 is not the same as a stored 0: record security. Nothing, too, for
// a descriptor that was never filled. REQUIRES: a numeric field, else error 13.
std::optional<int32_t> GetReadableNumber(Fld::FieldId f);

// Writes value into the field: text cut or blank-filled to the field; a number, or a text that is
// one, taken to the nearest whole number (a half away from zero) and zero-filled to the field's
// width (a text that is not a number is stored as text); a date packed (a text that is
// not a date, empty or a number stores no date). An uninitialised descriptor writes nothing.
void SetField(const FieldDescriptor& d, const FieldValue& value);
void SetField(Fld::FieldId f, const FieldValue& value);
// The same for a text, written without making a FieldValue of it first.
void SetField(Fld::FieldId f, const std::string& text);
void SetField(Fld::FieldId f, const char* text);

// All Occurs elements of a repeated field, element i from Offset + i * Length. Text elements lose
// their trailing blanks, except that one blank ending a longer element is kept; NULs remain.
void GetFieldArray(const FieldDescriptor& d, std::vector<FieldValue>& array);
std::vector<std::string> GetTextArray(Fld::FieldId f);
std::vector<int32_t> GetNumberArray(Fld::FieldId f);

// Writes element i of array into element i of the field, i = 0 .. Occurs - 1. An array with fewer
// elements raises error 9 after the elements it has are written; further elements are ignored.
void SetFieldArray(const FieldDescriptor& d, const std::vector<FieldValue>& array);
template <class T>
void SetFieldArray(Fld::FieldId f, const std::vector<T>& array) {
    SetFieldArray(Descriptor(f), std::vector<FieldValue>(array.begin(), array.end()));
}

// A date, or " ", from the first 4 bytes of a packed date.
FieldValue DateFromBytes(std::string_view raw);
// The 4-byte packed form of a date, of a text that is a date, else four NULs.
std::string DateToBytes(const FieldValue& value);

// Buffer of table t := 1536 blanks.
void ClearRecord(int t);
// SaveArea := buffer of table t.
void SaveRecord(int t);
// Buffer of table t := SaveArea.
void RestoreRecord(int t);

}  // namespace Vb_io
