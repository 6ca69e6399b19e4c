#include "workstations/actions.h"

#include <algorithm>

namespace soak {

std::vector<std::string> ActionRow::KindNames() const {
    std::vector<std::string> names;
    for (const KindWrites& k : kinds)
        names.push_back(k.kind);
    return names;
}

const KindWrites* ActionRow::Kind(const std::string& kind) const {
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const KindWrites& k) { return k.kind == kind; });
    return it == kinds.end() ? nullptr : &*it;
}

const std::vector<ActionRow>& Actions() {
    // A file part's change writes its event and, but for a close, its movement's "D"; a document's
    // its event and "L"; a box's its event and the standard set's "R", with the records of the
    // contents it changes.
    static const std::vector<ActionRow> rows = {
        {"fill", 8, 1, 1, {{"files"}, {"boxes"}, {"content"}, {"loose"}}, Told::Nothing, Picks::Fills, Sets::Nothing},
        {"clear", 1, 0, 0, {{"files"}, {"boxes"}, {"loose"}}, Told::Nothing, Picks::Clears, Sets::Nothing},
        {"close", 6, 4, 0, {{"files", {{"tst", "40"}}}}, Told::Banner, Picks::Done, Sets::Nothing},
        {"intermediate",
         6,
         4,
         6,
         {{"files", {{"tst", "41"}, {"tst", "D"}}},
          {"loose", {{"tst", "43"}, {"tst", "L"}}},
          {"attached", {{"tst", "42"}, {"tst", "L"}}}},
         Told::Banner,
         Picks::Done,
         Sets::Nothing},
        {"archive",
         12,
         6,
         16,
         {{"files", {{"tst", "44"}, {"tst", "D"}}},
          {"boxes", {{"tst", "47"}, {"std", "R"}}, {{"tst", "44"}, {"tst", "D"}, {"tst", "46"}}},
          {"loose", {{"tst", "46"}, {"tst", "L"}}},
          {"attached", {{"tst", "45"}, {"tst", "L"}}}},
         Told::Banner,
         Picks::Done,
         Sets::Nothing},
        {"destroy",
         6,
         3,
         2,
         {{"files", {{"tst", "48"}, {"tst", "D"}}},
          {"boxes", {{"tst", "5B"}, {"std", "R"}}, {{"tst", "48"}, {"tst", "D"}, {"tst", "5A"}}},
          {"loose", {{"tst", "5A"}, {"tst", "L"}}},
          {"attached", {{"tst", "49"}, {"tst", "L"}}}},
         Told::Banner,
         Picks::Done,
         Sets::Nothing},
        {"review", 4, 16, 4, {{"files"}, {"boxes"}, {"loose"}, {"attached"}}, Told::Summary, Picks::Nothing,
         Sets::ReviewDate},
        {"freeze", 7, 16, 4, {{"files"}}, Told::Untold, Picks::Nothing, Sets::Freeze},
        {"unfreeze", 5, 14, 4, {{"files"}}, Told::Untold, Picks::Nothing, Sets::Unfreeze},
        {"active", 10, 10, 20, {{"files", {{"tst", "C"}}}}, Told::Untold, Picks::Nothing, Sets::Nothing},
        {"move", 10, 0, 16, {{"boxes", {{"std", "R"}}}}, Told::Banner, Picks::Done, Sets::Nothing},
        {"content", 4, 0, 2, {{"content"}}, Told::Banner, Picks::Done, Sets::OtherContent},
        {"details",
         5,
         1,
         1,
         {{"files", {{"tst", "4V"}}},
          {"boxes", {{"tst", "4Z"}}},
          {"content", {{"tst", "4Y"}}},
          {"loose", {{"tst", "4X"}}},
          {"attached", {{"tst", "4W"}}}},
         Told::Card,
         Picks::Nothing,
         Sets::Nothing},
    };
    return rows;
}

const ActionRow* FindAction(const std::string& name) {
    const std::vector<ActionRow>& rows = Actions();
    auto it = std::find_if(rows.begin(), rows.end(), [&](const ActionRow& r) { return r.name == name; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace soak
