#include "session/Colours.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "records/Vb_io.h"
#include "session/StoreFailure.h"
#include "session/SuiteSettings.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/metrics.h"
#include "vb/error.h"
#include "vb/text1252.h"

// ---- clsColour and clsColours --------------------------------------------------------------------

QColor clsColour::ToQColor() const {
    return ui::ToQColor(colour_);
}

clsColours::clsColours() {
    for (const char* key : {ColourKey::Active, ColourKey::Inactive, ColourKey::Workflow,
                            ColourKey::Administration, ColourKey::Focus}) {
        Add(0, key);
    }
}

size_t clsColours::IndexOf(std::string_view key) const {
    const std::string want = vb::Upper1252(std::string(key));
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].first.empty() && vb::Upper1252(entries_[i].first) == want) return i;
    }
    return entries_.size();
}

clsColour& clsColours::Add(uint32_t colour, const std::string& sKey) {
    if (!sKey.empty() && IndexOf(sKey) < entries_.size()) {
        vb::Raise(457, "This key is already associated with an element of this collection");
    }
    auto c = std::make_unique<clsColour>();
    c->SetColour(colour);
    entries_.emplace_back(sKey, std::move(c));
    return *entries_.back().second;
}

clsColour& clsColours::Item(std::string_view key) {
    const size_t i = key.empty() ? entries_.size() : IndexOf(key);
    if (i == entries_.size()) vb::Raise(vb::kInvalidProcedureCall);
    return *entries_[i].second;
}

clsColour& clsColours::Item(int position) {
    if (position < 1 || position > Count()) vb::Raise(vb::kSubscriptOutOfRange);
    return *entries_[position - 1].second;
}

void clsColours::Remove(std::string_view key) {
    const size_t i = key.empty() ? entries_.size() : IndexOf(key);
    if (i == entries_.size()) vb::Raise(vb::kInvalidProcedureCall);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
}

void clsColours::Remove(int position) {
    if (position < 1 || position > Count()) vb::Raise(vb::kSubscriptOutOfRange);
    entries_.erase(entries_.begin() + (position - 1));
}

bool clsColours::ValidColourSet() const {
    for (const auto& [key, colour] : entries_) {
        if (colour->Colour() != 0) return true;
    }
    return false;
}

void clsColours::InitialiseColours() {
    for (auto& [key, colour] : entries_)
        colour->SetColour(0);
}

// ---- Loading the sets ----------------------------------------------------------------------------

namespace General {

namespace {

constexpr std::array<const char*, 5> kKeys = {ColourKey::Active, ColourKey::Inactive, ColourKey::Workflow,
                                              ColourKey::Administration, ColourKey::Focus};
constexpr std::array<Fld::FieldId, 5> kSystemFields = {
    Fld::SystemConfig_ColourActive, Fld::SystemConfig_ColourInactive, Fld::SystemConfig_ColourWorkflow,
    Fld::SystemConfig_ColourAdministration, Fld::SystemConfig_ColourFocus};
constexpr std::array<Fld::FieldId, 5> kUserFields = {Fld::UID_ColourActive, Fld::UID_ColourInactive,
                                                     Fld::UID_ColourWorkflow, Fld::UID_ColourAdministration,
                                                     Fld::UID_ColourFocus};

constexpr uint32_t kButtonFace = 0x8000000F;
constexpr uint32_t kWhite = 0xFFFFFF;

clsColours& Ensure(std::unique_ptr<clsColours>& set) {
    if (!set) set = std::make_unique<clsColours>();
    return *set;
}

void ReadColours(clsColours& set, const std::array<Fld::FieldId, 5>& fields) {
    for (size_t i = 0; i < kKeys.size(); ++i)
        set.Item(kKeys[i]).SetColour(ColourFromText(Vb_io::GetText(fields[i])));
}

// Runs `body` with the standard data set selected; the data set selected before comes back on
// every way out, and `after` runs once it is back.
template <class Body, class After>
void InStandardSet(Body&& body, After&& after) {
    std::string directory, prefix;
    Vb_io::vb_io_getDirectory(modMain::DbHandle, directory, prefix);
    auto back = [&] {
        Vb_io::vb_io_setDirectory(modMain::DbHandle, directory, prefix);
        after();
    };
    try {
        body();
    } catch (...) {
        back();
        throw;
    }
    back();
}

}  // namespace

uint32_t ColourFromText(std::string_view text) {
    // VB's Val: blanks, tabs and line feeds are skipped wherever they stand.
    std::string s;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
    }
    size_t i = 0;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        number += s[i++];
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            number += s[i++];
            digits = true;
        }
    }
    if (!digits) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::string exponent = "e";
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        const size_t first = j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            exponent += s[j++];
        if (j > first) number += exponent;
    }
    const double value = std::nearbyint(std::strtod(number.c_str(), nullptr));
    if (!std::isfinite(value)) return 0;
    double wrapped = std::fmod(value, 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return static_cast<uint32_t>(wrapped);
}

bool LoadSystemColours() {
    clsColours& set = Ensure(SystemColours);
    Vb_io::vb_io_close(Tbl::CONF);
    InStandardSet(
        [&] {
            Vb_io::vb_io_setDirectory(modMain::DbHandle, "DATA", "STD");
            Vb_io::vb_io_open(Tbl::CONF, "");
            if (Vb_io::IoStatus != Vb_io::Ok) return;
            Vb_io::SetField(Fld::SystemConfig_RecordId, "C00");
            Vb_io::vb_io_read(Tbl::CONF, 0, 0);
            CheckRead("the colours of the configuration record C00");
            if (Vb_io::IoStatus == Vb_io::Ok) ReadColours(set, kSystemFields);
            Vb_io::vb_io_close(Tbl::CONF);
        },
        [] {
            // A table keeps the data set it was opened in: CONF is opened again in the user's.
            Vb_io::vb_io_close(Tbl::CONF);
            Vb_io::vb_io_open(Tbl::CONF, "");
        });
    return set.ValidColourSet();
}

bool LoadUserColours() {
    clsColours& set = Ensure(UserColours);
    std::string userId;
    if (!ipcReadString(SharedKey::UserId, userId)) return set.ValidColourSet();
    InStandardSet(
        [&] {
            Vb_io::vb_io_close(Tbl::UID);
            Vb_io::vb_io_setDirectory(modMain::DbHandle, "DATA", "STD");
            Vb_io::vb_io_open(Tbl::UID, "");
            if (Vb_io::IoStatus != Vb_io::Ok) return;
            Vb_io::SetField(Fld::UID_UserId, userId);
            Vb_io::vb_io_read(Tbl::UID, 0, 0);
            CheckRead("the colours of user " + RTrim(userId));
            if (Vb_io::IoStatus == Vb_io::Ok) ReadColours(set, kUserFields);
        },
        [] {});
    return set.ValidColourSet();
}

bool LoadColourScheme() {
    clsColours& user = Ensure(UserColours);
    clsColours& system = Ensure(SystemColours);
    user.InitialiseColours();
    system.InitialiseColours();
    LoadUserColours();
    LoadSystemColours();
    if (user.ValidColourSet()) {
        ColourScheme = &user;
        return true;
    }
    if (!system.ValidColourSet()) {
        for (const char* key :
             {ColourKey::Active, ColourKey::Inactive, ColourKey::Workflow, ColourKey::Administration})
            system.Item(key).SetColour(kButtonFace);
        system.Item(ColourKey::Focus).SetColour(kWhite);
    }
    ColourScheme = &system;
    return true;
}

}  // namespace General
