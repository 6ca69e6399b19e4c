// What one workstation of the soak did and what it was told, as the parent reads it back.
//
// The workstation appends one block of lines per action to its history file as the action ends,
// so that the file always ends with a whole action (a killed process loses only the action at
// work). Fields are separated by tabs; texts are escaped (\t, \r, \n, \\).
//
//   seed 1234 user ALPHA
//   A 17 <start us> <end us> archive files <detail>       the action, its moments on the steady clock
//   I F|F1|0001 D                                          an item: D told done, N not, ? not told
//   T <text>                                               a message box, in order
//   U tst 105 44 F1 0001                                   an audit record the action wrote
//   X <text>                                               something the script did not expect
//   E 17
//   list files F|F1|0001 F|F2|0001                         the main list as the round ended
//   round 2                                                round 2 has ended: the barrier
//   end                                                    the workstation ended by itself
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

// An item of an action: "F|<file>|<part>", "B|<box>" or "D|<reg no>", numbers without trailing
// blanks.
struct Item {
    std::string key;
    char outcome = '?';  // 'D' told done, 'N' not done (and said why), '?' not told either way
};

// One audit record, as the workstation's own connection read it back after the action.
struct AuditRecord {
    std::string set;  // "tst" (the user's data set) or "std" (the standard one)
    int64_t number = 0;
    std::string event;  // event code and action, "44", "D", "4V"
    std::string recordNo, partNo;
    std::string user;  // read from the database by the checker; not in the history file
};

// The audit record in a buffer of table AUD of data set `set`, its user read too.
AuditRecord DecodeAudit(const char* buffer, const std::string& set);

// What the main list showed: its kind ("files", "boxes", "loose", "content", "attached") and the
// item of each line, in the list's order.
struct MainList {
    std::string kind;
    std::vector<std::string> keys;
};

struct Action {
    int number = 0;
    int64_t start = 0, end = 0;  // microseconds of the steady clock, which every process shares
    std::string name;            // "archive", "freeze", ...
    std::string kind;            // "files", "boxes", "loose", "attached", "content", ""
    std::string detail;          // the values typed (target box, space, reason, ...)
    std::vector<Item> items;
    std::vector<std::string> told;
    std::vector<AuditRecord> audit;
    std::vector<std::string> unexpected;
};

struct History {
    int workstation = 0;
    uint64_t seed = 0;
    std::string user;
    std::vector<Action> actions;
    std::vector<std::size_t> roundEnds;  // the number of actions when each round ended
    std::vector<MainList> lists;         // the main list at each round's end
    bool ended = false;                  // the workstation came to its end by itself
};

std::string Escape(const std::string& text);
std::string Unescape(const std::string& text);

// The lines of one action, ending with its "E" line.
std::string Lines(const Action& action);
// The header line of a history.
std::string Header(int workstation, uint64_t seed, const std::string& user);
// The line of the main list at a round's end.
std::string ListLine(const MainList& list);

// Reads a history file; a missing file gives an empty history.
History ReadHistory(const std::string& path, int workstation);
// The history's actions of round `round` alone (those after the end of the round before), and
// the main list at its end.
History RoundOf(const History& h, int round);

// The action in one line, as a failure shows it: "#17 archive files [F|F1|0001 D] told: ...".
std::string Describe(const Action& action);

}  // namespace soak
