// The failed-read sweep: each user action (a row) run on the small office first cleanly, then with
// the store failing its Nth read for every N up to the clean run's count of reads, once and from
// the Nth on, each run in a process of its own started from the office as built; after every run
// the invariants below are checked against the clean run.
//
// A run is the program as the user meets it: start-up from the sign-on, the row's preparation
// (unfailing), the action with the failure armed, then what the row does after it (unfailing
// again), and the shutdown. A row whose failure window is start-up itself arms before start-up.
//
// The invariants, after every failing run:
//   said     the failure is said once (one message naming it), or the run ends exactly as the
//            clean run did (the same messages, the same things shown, the same database);
//   shown    every line shown (list lines, card fields, picker rows, report pages) is one the clean
//            run showed or one shown before the action: nothing is worked out from a failed read;
//   denied   no record that security denies is shown, failing or not;
//   records  each item (a file part, box, document, space, or a table of its own) holds what the
//            clean run left or what it held before, and the audit counter is in step with the
//            audit records; a line shown as the clean run's changed line is of an item changed;
//   done     nothing is said done, added, written or printed that the clean run did not say;
//   locks    no record lock is left.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ui/form.h"
#include "ui/services.h"

class Archiving;

namespace sweep {

class Office;
struct Row;
class Services;
class Session;

// A message box as the run showed it.
struct Told {
    std::string text;
    int style = 0;
    std::string title;
    // Told during a step the user takes after the run said its failure (closing what is open): a
    // later action's own message.
    bool later = false;
};

// What one run showed and told.
struct Capture {
    std::vector<Told> told;
    // Views by name ("list", "card", "picker", "report"), each as its lines.
    std::map<std::string, std::vector<std::string>> shown;   // from the action on
    std::map<std::string, std::vector<std::string>> before;  // during the preparation
    std::vector<std::string> forms;                          // modal forms shown, in order
    std::vector<std::string> trouble;                        // the harness's own trouble
    bool ended = false;                                      // the program ended itself
    bool locksLeft = false;
    uint64_t reads = 0, failed = 0;
};

// The program in a run, as a row's steps drive it (in the run's own process).
class Program {
  public:
    Archiving& Window();

    // Every modal show of a T runs `script` (as the user); the form is hidden after it when the
    // script left it shown.
    template <class T>
    void OnModal(std::function<void(T&)> script) {
        scripts_[typeid(T).name()] = [script](ui::Form& f) { script(static_cast<T&>(f)); };
    }
    // A message box whose text holds `contains` answers `answer`; every other box answers its
    // first button, but Retry with Cancel and Yes/No with Yes.
    void Answer(const std::string& contains, int answer) { answers_.emplace_back(contains, answer); }

    // Appends lines to a view.
    void Show(const std::string& view, const std::vector<std::string>& lines);
    // The main list's lines, each with its item ("F1/0001", "B1", "D1") before a "|".
    void ShowList(const std::string& view = "list");

    // True while a form is shown: a row's script goes on with a form only while it is.
    static bool Up(ui::Form& form) { return form.IsLoaded() && form.IsShown(); }
    // True once the run has shown a message naming a failure of the store.
    bool Said() const;
    // Runs a step the user takes, after a failure was said, as a later action of its own.
    void Later(const std::function<void()>& step);

    Capture capture;

  private:
    friend class Services;
    friend class Session;
    std::map<std::string, std::function<void(ui::Form&)>> scripts_;
    std::vector<std::pair<std::string, int>> answers_;
    bool acting_ = false;
    bool later_ = false;
};

// One user action.
struct Row {
    Row(std::string name, std::function<void(Program&)> prepare, std::function<void(Program&)> act,
        std::function<void(Program&)> after = {}, bool fromStartUp = false, std::string wholeList = {})
        : name(std::move(name)),
          prepare(std::move(prepare)),
          act(std::move(act)),
          after(std::move(after)),
          fromStartUp(fromStartUp),
          wholeList(std::move(wholeList)) {}

    std::string name;
    std::function<void(Program&)> prepare;  // after start-up, before the failure is armed
    std::function<void(Program&)> act;      // the action, with the failure armed
    std::function<void(Program&)> after;    // once the failure is disarmed
    bool fromStartUp;                       // the failure is armed before start-up
    // The entry type ("F", "B", "D") whose entries of the user's picking list the action replaces
    // as one list (a criteria scan's Replace); a stop it has said may leave that list in part
    // replaced, with what it wrote before the stop. Empty for the others.
    std::string wholeList;
};

// A message that names a failure of the store: its reason, or its status 110.
bool NamesTheFailure(const std::string& text);

// Every row, in the order they were registered.
std::vector<Row>& Rows();
struct Register {
    explicit Register(Row row) { Rows().push_back(std::move(row)); }
};

// What the sweep of one row found: one line per broken invariant, "N=3 once: said: ...".
struct Findings {
    uint64_t reads = 0;  // of the clean run
    std::vector<std::string> broken;
    std::string error;  // the sweep could not run
};

// Runs the row cleanly, then failing at each N from 1 to the clean run's reads, once and from
// then on, on the office. Each run starts from the office as built.
Findings SweepRow(const Row& row, Office& office);

}  // namespace sweep
