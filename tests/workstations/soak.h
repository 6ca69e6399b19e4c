// What the soak's parent and its workstations agree on: the environment that starts a workstation,
// the barrier files of its rounds, and the texts it types, each of which names its action so that
// the database tells which action wrote it.
#pragma once

#include <string>

namespace soak {

// The environment of a workstation (workstation.cpp).
inline constexpr const char kWorkstationVariable[] = "BOXWELL_SOAK_WORKSTATION";
inline constexpr const char kWorkstationSeedVariable[] = "BOXWELL_SOAK_WORKSTATION_SEED";
inline constexpr const char kMeetingVariable[] = "BOXWELL_SOAK_MEETING";
inline constexpr const char kMeetingSeedVariable[] = "BOXWELL_SOAK_MEETING_SEED";
inline constexpr const char kRoundsVariable[] = "BOXWELL_SOAK_ROUNDS";
inline constexpr const char kRoundMillisecondsVariable[] = "BOXWELL_SOAK_ROUND_MS";

// The reason a workstation types for a freeze or unfreeze: "soak W2 #17".
inline std::string ReasonText(int workstation, int action) {
    return "soak W" + std::to_string(workstation + 1) + " #" + std::to_string(action);
}

// The other content a workstation saves: its action's name first, then enough words for `lines`
// (0 to 2) further lines of 500 characters.
inline std::string ContentText(int workstation, int action, int lines) {
    std::string text = ReasonText(workstation, action) + " contents";
    const std::string words = " minutes letters plans invoices";
    while (text.size() < static_cast<std::size_t>(lines) * 500 + 40)
        text += words;
    return text;
}

// The workstation whose action typed `text` (a reason or other content), and that action's
// number; false when the text is none of theirs.
inline bool NamedAction(const std::string& text, int& workstation, int& action) {
    if (text.rfind("soak W", 0) != 0) return false;
    const std::size_t hash = text.find(" #");
    if (hash == std::string::npos) return false;
    try {
        workstation = std::stoi(text.substr(6, hash - 6)) - 1;
        action = std::stoi(text.substr(hash + 2));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace soak
