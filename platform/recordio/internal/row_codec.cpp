#include "recordio/internal/row_codec.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace recordio::internal {
namespace {

bool IsBlank(const char* p, int n) {
    for (int i = 0; i < n; ++i) {
        if (p[i] != ' ' && p[i] != '\0') return false;
    }
    return true;
}

void AppendField(const catalogue::KeyField& f, const char* image, std::string& out) {
    const char* p = image + f.offset;
    if (!f.descending) {
        out.append(p, f.length);
        return;
    }
    for (int i = 0; i < f.length; ++i)
        out.push_back(static_cast<char>(0xFF - static_cast<unsigned char>(p[i])));
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool DateExists(int y, int m, int d) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    return d <= kDays[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
}

}  // namespace

std::string KeyBytes(const KeyDef& key, const char* image) {
    std::string out;
    KeyBytesInto(key, image, out);
    return out;
}

void KeyBytesInto(const KeyDef& key, const char* image, std::string& out) {
    out.clear();
    out.reserve(key.Length());
    for (const auto& f : key.fields)
        AppendField(f, image, out);
}

std::string RaisedKeyBytes(const KeyDef& key, const char* image) {
    std::string out = KeyBytes(key, image);
    size_t end = out.size();
    for (size_t i = key.fields.size(); i-- > 0;) {
        const auto& f = key.fields[i];
        if (!IsBlank(image + f.offset, f.length)) break;
        end -= f.length;
        std::memset(out.data() + end, 0xFF, f.length);
    }
    return out;
}

void PutKeyBytes(const KeyDef& key, std::string_view stored, char* image) {
    size_t at = 0;
    for (const auto& f : key.fields) {
        char* p = image + f.offset;
        if (!f.descending && at + f.length <= stored.size()) {
            std::memcpy(p, stored.data() + at, f.length);
            at += f.length;
            continue;
        }
        for (int i = 0; i < f.length; ++i, ++at) {
            unsigned char b = at < stored.size() ? static_cast<unsigned char>(stored[at]) : 0;
            if (f.descending) {
                p[i] = static_cast<char>(at < stored.size() ? 0xFF - b : ' ');
            } else {
                p[i] = at < stored.size() ? static_cast<char>(b) : ' ';
            }
        }
    }
}

std::optional<std::string> ColumnValue(const SqlColumn& column, const char* image) {
    const char* p = image + column.offset;
    if (column.kind == catalogue::ColumnKind::kDate) {
        auto b = [&](int i) { return static_cast<unsigned char>(p[i]); };
        int year = b(0) * 100 + b(1);
        if (!DateExists(year, b(2), b(3))) return std::nullopt;
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, b(2), b(3));
        return std::string(text);
    }
    int n = column.length;
    if (column.trimmed) {
        while (n > 0 && p[n - 1] == ' ')
            --n;
    }
    return std::string(p, n);
}

void PutColumnValue(const SqlColumn& column, std::optional<std::string_view> value, bool keepOnNull,
                    char* image) {
    char* p = image + column.offset;
    if (column.kind == catalogue::ColumnKind::kDate) {
        int y = 0, m = 0, d = 0;
        bool ok = false;
        if (value && value->size() >= 10) {
            std::string text(value->substr(0, 10));
            ok = std::sscanf(text.c_str(), "%4d-%2d-%2d", &y, &m, &d) == 3 && DateExists(y, m, d);
        }
        if (ok) {
            p[0] = static_cast<char>(y / 100);
            p[1] = static_cast<char>(y % 100);
            p[2] = static_cast<char>(m);
            p[3] = static_cast<char>(d);
        } else if (!keepOnNull) {
            std::memset(p, 0, column.length);
        }
        return;
    }
    if (!value) {
        if (!keepOnNull) std::memset(p, ' ', column.length);
        return;
    }
    size_t n = std::min(value->size(), static_cast<size_t>(column.length));
    std::memcpy(p, value->data(), n);
    std::memset(p + n, ' ', column.length - n);
}

RowValues MakeRowValues(const TableDef& def, const char* image) {
    RowValues v;
    v.keys.reserve(def.keys.size());
    for (const auto& k : def.keys)
        v.keys.push_back(KeyBytes(k, image));
    v.columns.reserve(def.columns.size());
    for (const auto& c : def.columns)
        v.columns.push_back(ColumnValue(c, image));
    return v;
}

std::vector<std::string> StoredColumns(const TableDef& def) {
    std::vector<std::string> cols;
    for (const KeyDef& k : def.keys)
        cols.push_back(KeyColumnName(def, k));
    for (const auto& c : def.columns)
        cols.emplace_back(c.name);
    cols.emplace_back("image");
    return cols;
}

std::string KeyLayout(const TableDef& def) {
    std::string s;
    for (const KeyDef& k : def.keys) {
        s += "k" + std::to_string(k.number) + (k.unique ? "u" : "d") + (k.sqlVisible ? "t" : "b") + "(";
        for (const auto& f : k.fields) {
            s += std::to_string(f.offset) + "," + std::to_string(f.length) + (f.descending ? "d" : "a") + ";";
        }
        s += ")";
    }
    for (const auto& c : def.columns)
        s += " " + std::string(c.name);
    return s;
}

std::string SqlTableName(std::string_view prefix, std::string_view code, std::string_view user) {
    std::string name;
    auto append = [&](std::string_view s) {
        for (char c : s)
            name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    };
    append(prefix);
    name.push_back('_');
    append(code);
    if (!user.empty()) {
        name.push_back('_');
        append(user);
    }
    return name;
}

std::string KeyColumnName(const TableDef& def, const KeyDef& key) {
    return SqlTableName(def.code, "key" + std::to_string(key.number));
}

bool IsPlainName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) && u < 0x80) && c != '_') return false;
    }
    return true;
}

}  // namespace recordio::internal
