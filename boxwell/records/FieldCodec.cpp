#include "records/FieldCodec.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "records/Messages.h"
#include "records/Vb_io.h"
#include "vb/error.h"

namespace Vb_io {

namespace {

constexpr int kBufferSize = recordio::kBufferSize;

// A number read from a text, taken to a whole number.
struct WholeNumber {
    bool ok = false;        // the text is a number
    bool tooLarge = false;  // more digits than 64 bits hold
    int64_t value = 0;
};

int32_t ToInt32(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        vb::Raise(vb::kOverflow);
    }
    return static_cast<int32_t>(v);
}

// A whole number rounded from a double (halves away from zero); error 6 when it has no such value.
int64_t RoundToWhole(double x) {
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18) vb::Raise(vb::kOverflow);
    return static_cast<int64_t>(std::llround(x));
}

// Where a number halfway between two whole numbers goes.
enum class Halves {
    ToEven,        // as a stored number is read, and CLng: 6.5 gives 6, 7.5 gives 8, -2.5 gives -2
    AwayFromZero,  // as a number is formatted for a field: 2.5 gives 3, -2.5 gives -3
};

// A number written in decimal: an optional sign, digits with an optional fraction after a point,
// blanks around it; taken to the nearest whole number. "7." and ".5" are numbers; "." is not.
WholeNumber ParseNumber(std::string_view s, Halves halves) {
    size_t i = 0, end = s.size();
    while (i < end && s[i] == ' ')
        ++i;
    while (end > i && s[end - 1] == ' ')
        --end;
    bool negative = false;
    if (i < end && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    const std::string_view text = s.substr(i, end - i);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == text.npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view t) { return t.find_first_not_of("0123456789") == t.npos; };
    if (!digits(whole) || !digits(fraction) || whole.size() + fraction.size() == 0) return {};

    WholeNumber n;
    n.ok = true;
    uint64_t magnitude = 0;
    for (char c : whole) {
        if (magnitude > (std::numeric_limits<uint64_t>::max() - 9) / 10) {
            n.tooLarge = true;
            return n;
        }
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!fraction.empty()) {
        const int first = fraction[0] - '0';
        const bool aboveHalf = fraction.find_first_not_of('0', 1) != std::string_view::npos;
        const bool away = aboveHalf || halves == Halves::AwayFromZero || magnitude % 2 == 1;
        if (first > 5 || (first == 5 && away)) ++magnitude;
    }
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        n.tooLarge = true;
        return n;
    }
    n.value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return n;
}

// The number a stored numeric text reads as; nothing when it is not a number. Error 6 beyond 32
// bits.
std::optional<int32_t> StoredNumber(std::string_view raw) {
    const WholeNumber n = ParseNumber(raw, Halves::ToEven);
    if (!n.ok) return std::nullopt;
    if (n.tooLarge) vb::Raise(vb::kOverflow);
    return ToInt32(n.value);
}

// The stored numeric text of a stored value: 0 when it is not a number.
int32_t NumberFromStored(std::string_view raw) {
    return StoredNumber(raw).value_or(0);
}

// True when the field's bytes are all blanks.
bool AllBlank(std::string_view raw) {
    return raw.find_first_not_of(' ') == std::string_view::npos;
}

// v written with `width` characters: zero-filled digits, a minus sign first when negative.
// Error 6 when it does not fit.
std::string FormatNumber(int64_t v, int width) {
    const bool negative = v < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string digits = std::to_string(magnitude);
    const int room = width - (negative ? 1 : 0);
    if (static_cast<int>(digits.size()) > room) vb::Raise(vb::kOverflow);
    return (negative ? "-" : "") + std::string(room - digits.size(), '0') + digits;
}

// The text a numeric field stores for value.
std::string NumericText(const FieldValue& value, int width) {
    if (value.IsEmpty()) return {};
    if (value.IsDate()) return FormatNumber(RoundToWhole(value.Date().Serial()), width);
    if (value.IsNumber()) return FormatNumber(RoundToWhole(value.Number()), width);
    const WholeNumber n = ParseNumber(value.Text(), Halves::AwayFromZero);
    if (!n.ok) return value.Text();  // not a number: stored as it stands
    if (n.tooLarge) vb::Raise(vb::kOverflow);
    return FormatNumber(n.value, width);
}

std::string RightTrimmed(std::string_view s) {
    size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ')
        --end;
    return std::string(s.substr(0, end));
}

// The extent [Offset, Offset + Length * Occurs) must lie inside a block's buffer.
char* FieldStart(const FieldDescriptor& d) {
    if (d.Offset < 0 || d.Length < 0 || d.Occurs < 0 ||
        d.Offset + static_cast<int>(d.Length) * d.Occurs > kBufferSize) {
        vb::Raise(vb::kSubscriptOutOfRange);
    }
    return Block(d.TableNo).Buffer + d.Offset;
}

// Writes s into the width bytes at dst, blank-filled or cut.
void Paste(char* dst, int width, std::string_view s) {
    const size_t n = std::min<size_t>(s.size(), width);
    std::memcpy(dst, s.data(), n);
    std::memset(dst + n, ' ', width - n);
}

// A text field's stored bytes as read: the blanks at the end cut, then every NUL dropped.
std::string TextFromStored(std::string_view raw) {
    size_t end = raw.size();
    while (end > 0 && raw[end - 1] == ' ')
        --end;
    std::string text(raw.substr(0, end));
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) std::erase(text, '\0');
    return text;
}

FieldValue ValueFromStored(FieldType type, std::string_view raw) {
    switch (type) {
        case FieldType::Date:
            return DateFromBytes(raw);
        case FieldType::Numeric:
            return NumberFromStored(raw);
        default:
            return RightTrimmed(raw);
    }
}

std::string StoredFromValue(FieldType type, const FieldValue& value, int width) {
    switch (type) {
        case FieldType::Date:
            return DateToBytes(value);
        case FieldType::Numeric:
            return NumericText(value, width);
        default:
            return value.ToText();
    }
}

}  // namespace

// ---- FieldValue ---------------------------------------------------------------------------------

const std::string& FieldValue::Text() const {
    if (!IsText()) vb::Raise(vb::kTypeMismatch);
    return std::get<std::string>(v_);
}

double FieldValue::Number() const {
    if (v_.index() == 2) return static_cast<double>(std::get<int64_t>(v_));
    if (v_.index() == 3) return std::get<double>(v_);
    vb::Raise(vb::kTypeMismatch);
}

vbdate::Date FieldValue::Date() const {
    if (!IsDate()) vb::Raise(vb::kTypeMismatch);
    return std::get<vbdate::Date>(v_);
}

std::string FieldValue::ToText() const {
    switch (v_.index()) {
        case 1:
            return std::get<std::string>(v_);
        case 2:
            return std::to_string(std::get<int64_t>(v_));
        case 3: {
            char text[32];
            std::snprintf(text, sizeof text, "%.15G", std::get<double>(v_));
            return text;
        }
        case 4:
            return vbdate::FormatShortDate(std::get<vbdate::Date>(v_));
        default:
            return {};
    }
}

int32_t FieldValue::ToLong() const {
    switch (v_.index()) {
        case 0:
            return 0;
        case 1: {
            const WholeNumber n = ParseNumber(std::get<std::string>(v_), Halves::ToEven);
            if (!n.ok) vb::Raise(vb::kTypeMismatch);
            if (n.tooLarge) vb::Raise(vb::kOverflow);
            return ToInt32(n.value);
        }
        case 2:
            return ToInt32(std::get<int64_t>(v_));
        case 3: {
            const double x = std::get<double>(v_);
            if (!std::isfinite(x) || std::fabs(x) > 3e9) vb::Raise(vb::kOverflow);
            return ToInt32(static_cast<int64_t>(std::nearbyint(x)));  // halves to even
        }
        default:
            return ToInt32(RoundToWhole(std::get<vbdate::Date>(v_).Serial()));
    }
}

std::optional<vbdate::Date> FieldValue::ToDate() const {
    if (IsEmpty() || IsNoDate()) return std::nullopt;
    if (IsDate()) return Date();
    if (IsText()) {
        auto d = vbdate::ParseDate(Text());
        if (!d) vb::Raise(vb::kTypeMismatch);
        return d;
    }
    return vbdate::Date::FromSerial(Number());
}

// ---- Descriptors and fields ---------------------------------------------------------------------

bool CheckFieldInfo(const FieldDescriptor& d) {
    if (d.TableNo == 0 && d.Length == 0 && d.Occurs == 0) {
        ShowMessage("Field infomation structure not initialised");
        return false;
    }
    return true;
}

void GetField(const FieldDescriptor& d, FieldValue& value) {
    if (!CheckFieldInfo(d) || d.Type == FieldType::None) return;
    if (internal::fieldRead != nullptr) internal::fieldRead(d);
    const std::string_view raw(FieldStart(d), d.Length);
    if (d.Type == FieldType::Text) {
        value = TextFromStored(raw);
    } else {
        value = ValueFromStored(d.Type, raw);
    }
}

void GetField(Fld::FieldId f, FieldValue& value) {
    GetField(Descriptor(f), value);
}

FieldValue GetField(Fld::FieldId f) {
    FieldValue v;
    GetField(f, v);
    return v;
}

std::string GetText(Fld::FieldId f) {
    // Text fields, read more than any other, go straight to their text.
    const FieldDescriptor& d = Descriptor(f);
    if (d.Type != FieldType::Text) return GetField(f).ToText();
    if (!CheckFieldInfo(d)) return {};
    if (internal::fieldRead != nullptr) internal::fieldRead(d);
    return TextFromStored(std::string_view(FieldStart(d), d.Length));
}
int32_t GetNumber(Fld::FieldId f) {
    return GetField(f).ToLong();
}
std::optional<int32_t> GetReadableNumber(Fld::FieldId f) {
    const FieldDescriptor& d = Descriptor(f);
    if (d.Type != FieldType::Numeric) vb::Raise(vb::kTypeMismatch);
    if (!CheckFieldInfo(d)) return std::nullopt;
    if (internal::fieldRead != nullptr) internal::fieldRead(d);
    const std::string_view raw(FieldStart(d), d.Length);
    if (AllBlank(raw)) return 0;
    return StoredNumber(raw);
}
std::optional<vbdate::Date> GetDate(Fld::FieldId f) {
    return GetField(f).ToDate();
}

void SetField(const FieldDescriptor& d, const FieldValue& value) {
    if (!CheckFieldInfo(d) || d.Type == FieldType::None) return;
    char* p = FieldStart(d);
    if (d.Type == FieldType::Text && value.IsText()) {
        Paste(p, d.Length, value.Text());
        return;
    }
    Paste(p, d.Length, StoredFromValue(d.Type, value, d.Length));
}

void SetField(Fld::FieldId f, const FieldValue& value) {
    SetField(Descriptor(f), value);
}

namespace {

void SetText(Fld::FieldId f, std::string_view text) {
    const FieldDescriptor& d = Descriptor(f);
    if (d.Type != FieldType::Text) {
        SetField(d, FieldValue(text));
        return;
    }
    if (!CheckFieldInfo(d)) return;
    Paste(FieldStart(d), d.Length, text);
}

}  // namespace

void SetField(Fld::FieldId f, const std::string& text) {
    SetText(f, text);
}

void SetField(Fld::FieldId f, const char* text) {
    // A literal 0 lands here as a null pointer: it is the number 0, as it was before this overload.
    if (text == nullptr) {
        SetField(Descriptor(f), FieldValue(0));
        return;
    }
    SetText(f, text);
}

void GetFieldArray(const FieldDescriptor& d, std::vector<FieldValue>& array) {
    array.assign(d.Occurs, FieldValue());
    if (d.Occurs == 0) return;
    if (internal::fieldRead != nullptr) internal::fieldRead(d);
    const char* p = FieldStart(d);
    for (int i = 0; i < d.Occurs; ++i) {
        const std::string_view raw(p + i * d.Length, d.Length);
        array[i] = ValueFromStored(d.Type, raw);
        // A text element that ends in exactly one blank keeps it.
        if (d.Type == FieldType::Text && raw.size() > 1 && raw.back() == ' ' && raw[raw.size() - 2] != ' ') {
            array[i] = array[i].Text() + " ";
        }
    }
}

std::vector<std::string> GetTextArray(Fld::FieldId f) {
    std::vector<FieldValue> values;
    GetFieldArray(Descriptor(f), values);
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const FieldValue& v : values)
        texts.push_back(v.ToText());
    return texts;
}

std::vector<int32_t> GetNumberArray(Fld::FieldId f) {
    std::vector<FieldValue> values;
    GetFieldArray(Descriptor(f), values);
    std::vector<int32_t> numbers;
    numbers.reserve(values.size());
    for (const FieldValue& v : values)
        numbers.push_back(v.ToLong());
    return numbers;
}

void SetFieldArray(const FieldDescriptor& d, const std::vector<FieldValue>& array) {
    if (d.Occurs == 0) return;
    char* p = FieldStart(d);
    for (int i = 0; i < d.Occurs; ++i) {
        if (i >= static_cast<int>(array.size())) vb::Raise(vb::kSubscriptOutOfRange);
        Paste(p + i * d.Length, d.Length, StoredFromValue(d.Type, array[i], d.Length));
    }
}

// ---- Dates --------------------------------------------------------------------------------------

FieldValue DateFromBytes(std::string_view raw) {
    unsigned char code[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4 && i < raw.size(); ++i)
        code[i] = static_cast<unsigned char>(raw[i]);
    const bool allNul = code[0] == 0 && code[1] == 0 && code[2] == 0 && code[3] == 0;
    const bool allBlank = code[0] == ' ' && code[1] == ' ' && code[2] == ' ' && code[3] == ' ';
    if (allNul || allBlank) return FieldValue(" ");

    // The century's digits followed by the year's, each at least two: 19 and 7 give 1907.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02u%02u", code[0], code[1]);
    const int64_t year = std::stoll(digits);
    auto day = vbdate::Date::DayNumber(year, code[2], code[3]);
    if (!day || *day > vbdate::Date::kMaxSerial) return FieldValue(" ");
    if (*day < vbdate::Date::kMinSerial) vb::Raise(vb::kInvalidProcedureCall);  // before the year 100
    return FieldValue(vbdate::Date::FromSerial(static_cast<double>(*day)));
}

std::string DateToBytes(const FieldValue& value) {
    std::optional<vbdate::Date> date;
    if (value.IsDate()) {
        date = value.Date();
    } else if (value.IsText()) {
        date = vbdate::ParseDate(value.Text());
    }
    if (!date) return std::string(4, '\0');
    const int year = date->Year();
    return {static_cast<char>(year / 100), static_cast<char>(year % 100), static_cast<char>(date->Month()),
            static_cast<char>(date->Day())};
}

// ---- Whole buffers ------------------------------------------------------------------------------

void ClearRecord(int t) {
    std::memset(Block(t).Buffer, ' ', kBufferSize);
}

void SaveRecord(int t) {
    std::memcpy(SaveArea.data(), Block(t).Buffer, kBufferSize);
}

void RestoreRecord(int t) {
    std::memcpy(Block(t).Buffer, SaveArea.data(), kBufferSize);
}

}  // namespace Vb_io
