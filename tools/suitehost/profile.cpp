#include "profile.h"

#include <SimpleIni.h>

#include <cctype>

#include "commands.h"
#include "sharedvalues/sharedvalues.h"

namespace suitehost {
namespace {

// The store never holds the user's password: the module only asks whether one is there.
constexpr const char* kPasswordPlaceholder = "*";

enum class Kind { kText, kPassword, kPosition };

struct Key {
    const char* profileKey;
    const char* name;
    Kind kind;
};

constexpr Key kSignOnKeys[] = {
    {"user_id", "USER_ID", Kind::kText},
    {"password", "USER_PASSWORD", Kind::kPassword},
    {"security_level", "USER_SLEVEL", Kind::kText},
    {"action_officer", "USER_AONO", Kind::kText},
    {"database_dir", "DATABASEDIR", Kind::kText},
    {"database_prefix", "DB_PREFIX", Kind::kText},
    {"database_name", "DATABASENAME", Kind::kText},
    {"trace", "VELWIN_TRACE", Kind::kText},
    {"engine", "DB_ENGINE", Kind::kText},
    {"product_stamp", "STAMP_EXENAME", Kind::kText},
    {"form_pos_x", "FormPosX", Kind::kPosition},
    {"form_pos_y", "FormPosY", Kind::kPosition},
};

SignOnValue Text(const std::string& name, const std::string& text) {
    return {name, text, "\"" + text + "\""};
}

void Drop(std::vector<SignOnValue>& values, const std::string& name) {
    std::erase_if(values, [&](const SignOnValue& v) { return v.name == name; });
}

void Put(std::vector<SignOnValue>& values, SignOnValue value) {
    for (auto& v : values) {
        if (v.name == value.name) {
            v = std::move(value);
            return;
        }
    }
    values.push_back(std::move(value));
}

bool SaysNo(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.empty() || text == "no" || text == "false" || text == "0";
}

}  // namespace

// The demo database's user (tools/demodata builds it with these values).
std::vector<SignOnValue> DemoProfile() {
    return {
        Text("USER_ID", "DEMO"),      {"USER_PASSWORD", kPasswordPlaceholder, "present"},
        Text("USER_SLEVEL", "01"),    Text("USER_AONO", "RM01"),
        Text("DATABASEDIR", "data"),  Text("DB_PREFIX", "dmo"),
        Text("DATABASENAME", "DEMO"), Text("VELWIN_TRACE", "N"),
        Text("DB_ENGINE", "O"),       Text("STAMP_EXENAME", "VELWIN"),
    };
}

bool LoadProfile(const std::string& path, std::vector<SignOnValue>& values, std::string& error) {
    CSimpleIniA ini(/*isUtf8=*/false, /*multiKey=*/false, /*multiLine=*/false);
    if (ini.LoadFile(path.c_str()) < 0) {
        error = "cannot read the profile " + path;
        return false;
    }
    std::vector<SignOnValue> read;
    std::vector<std::string> dropped;
    for (const Key& key : kSignOnKeys) {
        const char* raw = ini.GetValue("signon", key.profileKey, nullptr);
        if (raw == nullptr) continue;
        const std::string text = raw;
        switch (key.kind) {
            case Kind::kText:
                Put(read, Text(key.name, text));
                break;
            case Kind::kPassword:
                if (SaysNo(text))
                    dropped.push_back(key.name);
                else
                    Put(read, {key.name, kPasswordPlaceholder, "present"});
                break;
            case Kind::kPosition: {
                int16_t pos = 0;
                if (!ParseInt16(text, pos)) {
                    error = std::string(key.profileKey) + " must be a whole number from -32768 to 32767";
                    return false;
                }
                Put(read, {key.name, sharedvalues::EncodeInt16(pos), std::to_string(pos)});
                break;
            }
        }
    }
    CSimpleIniA::TNamesDepend names;
    ini.GetAllKeys("values", names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto& name : names) {
        const std::string n = name.pItem;
        if (n.size() > sharedvalues::kMaxNameLength) {
            error = "value name too long: " + n;
            return false;
        }
        Put(read, Text(n, ini.GetValue("values", name.pItem, "")));
    }
    for (const auto& name : dropped)
        Drop(values, name);
    for (auto& v : read)
        Put(values, std::move(v));
    return true;
}

}  // namespace suitehost
