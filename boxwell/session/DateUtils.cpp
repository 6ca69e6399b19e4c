#include "session/DateUtils.h"

#include <QDate>
#include <cctype>

#include "session/ErrorReport.h"
#include "session/TextUtils.h"
#include "ui/controls.h"
#include "ui/services.h"

namespace General {

namespace {

constexpr int kEarliestYear = 1753;
constexpr int kPivot = 50;

// The first letter of the short-date format, upper-cased; 0 for an empty format.
char OrderLetter() {
    const std::string format = GetShortDateOrder();
    return format.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
}

struct MaskLayout {
    const char* display;
    const char* inputMask;
};

MaskLayout LayoutFor(char letter) {
    if (letter == 'M') return {"mm/dd/yyyy", "##/##/####"};
    if (letter == 'Y') return {"yyyy/mm/dd", "####/##/##"};
    return {"dd/mm/yyyy", "##/##/####"};
}

std::string EmptyDateText(char letter) {
    if (letter == 'M' || letter == 'D') return "__/__/____";
    if (letter == 'Y') return "____/__/__";
    return {};
}

// A whole number with blanks around and an optional plus sign, as the date checks read one.
bool ReadsAsWholeNumber(std::string_view s, int& value) {
    const std::string t = Trim(s);
    size_t i = !t.empty() && t[0] == '+' ? 1 : 0;
    if (i == t.size() || t.size() - i > 9) return false;
    value = 0;
    for (; i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
        value = value * 10 + (t[i] - '0');
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool FourDigitYearOn() {
    return FourDigitYear == "Y" || FourDigitYear == "y";
}

vbdate::Date Today() {
    const QDate today = ui::Now().date();
    return vbdate::Date::Serial(today.year(), today.month(), today.day());
}

std::string GetShortDateOrder() {
    return vbdate::ShortDateFormat();
}

void TextToDate(std::string_view text, Vb_io::FieldValue& result) {
    const auto date = vbdate::ParseDate(text);
    result = date ? Vb_io::FieldValue(*date) : Vb_io::FieldValue(" ");
}

std::string DateToMaskText(const Vb_io::FieldValue& value) {
    const char letter = OrderLetter();
    const char order = letter == 'M' || letter == 'Y' ? letter : 'D';
    if (value.IsDate()) return vbdate::FormatShortDate(value.Date(), order);
    if (value.IsEmpty() || value.IsNoDate() || (value.IsText() && value.Text().empty())) {
        return EmptyDateText(letter);
    }
    if (value.IsText()) {
        if (const auto date = vbdate::ParseDate(value.Text())) return vbdate::FormatShortDate(*date, order);
    }
    return {};
}

int ValidateDateField(ui::TextControl& control, int mode, const std::string& caption) {
    const std::string t = control.Text();
    const bool blankAllowed = mode == 1 || mode == 3;
    const bool refocus = mode == 0 || mode == 1;

    auto invalid = [&] {
        ui::MsgBox("Invalid Date: " + caption, ui::vbOKOnly | ui::vbCritical, "Invalid Date Error");
        if (refocus && control.Enabled() && control.Visible()) control.SetFocus();
        return kDateInvalid;
    };

    int separators = 0;
    bool anyDigit = false;
    for (char c : t) {
        if (IsDigit(c))
            anyDigit = true;
        else
            ++separators;
    }
    if (separators < 2) return invalid();
    if (t.find_first_of(".-") != std::string::npos) return invalid();
    int lastFour = 0;
    if (t.size() >= 4 && ReadsAsWholeNumber(std::string_view(t).substr(t.size() - 4), lastFour) &&
        lastFour < kEarliestYear) {
        return invalid();
    }
    if (!anyDigit && blankAllowed) return kDateBlankAllowed;
    const auto date = vbdate::ParseDate(t);
    if (!date || date->Year() < kEarliestYear) return invalid();
    return kDateValid;
}

void SetDateMask(ui::MaskEdBox& box) {
    const MaskLayout layout = LayoutFor(OrderLetter());
    box.SetFormat(layout.display);
    box.SetMask(layout.inputMask);
}

bool ValidateMaskedDate(ui::MaskEdBox& box) {
    // A read-only view's boxes keep whatever they show and let the focus go.
    if (SkipDateValidation) return true;

    // Each step passes over a failing statement and goes on with the next.
    std::string t;
    try {
        t = box.Text();
    } catch (const vb::RuntimeError&) {
    }
    const std::string typed = Trim(t);
    if (typed == "__/__/____" || typed == "____/__/__") return true;

    if (FourDigitYearOn()) {
        if (t.find('_') != std::string::npos && t.size() >= 10 &&
            t.substr(0, 10).find_first_not_of("_/ ") == std::string::npos) {
            try {
                SetDateMask(box);
            } catch (const vb::RuntimeError&) {
            }
            return false;
        }
    } else {
        // Complete a two-digit year: two of the year's four places still hold prompts.
        int open = 0;
        for (size_t i = 6; i < 10; ++i)
            open += i >= t.size() || !IsDigit(t[i]);
        if (open == 2 && t.size() >= 6) {
            std::string digits = t.size() >= 2 ? t.substr(t.size() - 2) : t;
            int year = 0;
            if (!ReadsAsWholeNumber(digits, year)) digits = t.substr(6, 2);
            if (ReadsAsWholeNumber(digits, year)) {
                try {
                    box.SetText(t.substr(0, 6) + (year >= kPivot ? "19" : "20") + digits);
                    t = box.Text();
                } catch (const vb::RuntimeError&) {
                }
            }
        }
    }

    // A date that does not exist is refused rather than stored as no date.
    if (vbdate::ParseDate(t)) return true;
    try {
        ui::MsgBox("Please enter a valid date", ui::vbOKOnly, AppTitle);
    } catch (const vb::RuntimeError&) {
    }
    return false;
}

void SelectDateText(ui::MaskEdBox& box) {
    try {
        box.SetSelStart(0);
        box.SetSelLength(10);
    } catch (const vb::RuntimeError&) {
    }
}

}  // namespace General
