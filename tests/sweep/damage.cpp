#include "sweep/damage.h"

namespace sweep {

std::vector<Damage> DamagesOf(Vb_io::FieldType type) {
    switch (type) {
        case Vb_io::FieldType::Numeric:
            return {Damage::kLetters, Damage::kDigitsThenNul, Damage::kFraction};
        case Vb_io::FieldType::Date:
            return {Damage::kMonth13, Damage::kDayZero, Damage::kAllFF};
        case Vb_io::FieldType::Text:
            return {Damage::kNuls, Damage::kNotUtf8};
        case Vb_io::FieldType::None:
            break;
    }
    return {};
}

const char* DamageName(Damage damage) {
    switch (damage) {
        case Damage::kLetters:
            return "letters";
        case Damage::kDigitsThenNul:
            return "digits then NULs";
        case Damage::kFraction:
            return "a fraction";
        case Damage::kMonth13:
            return "month 13";
        case Damage::kDayZero:
            return "day 0";
        case Damage::kAllFF:
            return "four 0xFF bytes";
        case Damage::kNuls:
            return "NUL bytes";
        case Damage::kNotUtf8:
            return "bytes that are no UTF-8";
    }
    return "?";
}

bool Unreadable(Damage damage) {
    return damage != Damage::kFraction && !RollsOver(damage) && !OfText(damage);
}

bool RollsOver(Damage damage) {
    return damage == Damage::kMonth13 || damage == Damage::kDayZero;
}

bool OfText(Damage damage) {
    return damage == Damage::kNuls || damage == Damage::kNotUtf8;
}

namespace {

// The significant digits of a stored number, with its sign: "000107" -> "107", blanks -> "0".
std::string Digits(std::string_view stored) {
    std::string out;
    bool negative = false;
    for (char c : stored) {
        if (c == '-') negative = true;
        if (c >= '0' && c <= '9' && !(out.empty() && c == '0')) out += c;
    }
    if (out.empty()) out = "0";
    return negative ? "-" + out : out;
}

// Where the text's trailing blanks begin.
size_t TextEnd(std::string_view stored) {
    size_t end = stored.size();
    while (end > 0 && (stored[end - 1] == ' ' || stored[end - 1] == '\0'))
        --end;
    return end;
}

}  // namespace

std::optional<std::string> Damaged(Damage damage, std::string_view stored) {
    const size_t width = stored.size();
    std::string out(stored);
    switch (damage) {
        case Damage::kLetters:
            for (char& c : out)
                c = c >= '0' && c <= '9' ? static_cast<char>('A' + (c - '0')) : c == '-' ? 'M' : 'X';
            return out;
        case Damage::kDigitsThenNul: {
            const std::string digits = Digits(stored);
            if (digits.size() >= width) return std::nullopt;
            return digits + std::string(width - digits.size(), '\0');
        }
        case Damage::kFraction: {
            const std::string number = Digits(stored) + ".0";
            if (number.size() > width) return std::nullopt;
            return std::string(width - number.size(), ' ') + number;
        }
        case Damage::kMonth13:
        case Damage::kDayZero: {
            if (width < 4) return std::nullopt;
            const bool none = stored.substr(0, 4) == std::string(4, '\0') || stored.substr(0, 4) == "    ";
            if (none) out.replace(0, 4, std::string{20, 24, 1, 1});
            out[damage == Damage::kMonth13 ? 2 : 3] = damage == Damage::kMonth13 ? 13 : 0;
            return out;
        }
        case Damage::kAllFF:
            if (width < 4) return std::nullopt;
            out.replace(0, 4, std::string(4, '\xFF'));
            return out;
        case Damage::kNuls: {
            const size_t end = TextEnd(stored);
            if (end == width || width < 2) return std::nullopt;
            // One NUL after the first character, the text after it moved on by one.
            std::string text(stored.substr(0, end));
            if (!text.empty()) text.insert(1, 1, '\0');
            return text + std::string(width - text.size(), '\0');
        }
        case Damage::kNotUtf8: {
            static const std::string bytes = "\xE9\xC3(";
            const size_t end = TextEnd(stored);
            if (end == width) return std::nullopt;
            out.replace(
                end, width - end,
                bytes.substr(0, width - end) + std::string(width - end > 3 ? width - end - 3 : 0, ' '));
            return out;
        }
    }
    return std::nullopt;
}

}  // namespace sweep
