// The sweep: each user action (a row) run on the small office (office.h) first cleanly, then again
// and again with the store failing, and over stored values the codec cannot read:
//   failed reads    the Nth read failing, for every N up to the clean run's count of reads, once
//                   and from the Nth on, with the disk's "disk I/O error";
//   failed writes   the same over the writes (adds, rewrites, deletes, statements), "disk I/O error";
//   failed commits  the same over the commits (a transaction's begin and commit), "database or disk
//                   is full";
//   damaged values  for each (table, field) the clean run read through the codec and each class of
//                   damage of its kind (damage.h), that field damaged in every record of the office;
//                   not the key fields (a damaged key is another key), nor as bytes that are no
//                   UTF-8 the codes and status words that decide a denial or an action (another
//                   code, judged afresh: office.h, DecidesTheOutcome).
// The store's calls of each kind are those of recordio/faultseam.h. Every run begins from the
// office as built, and after every run the invariants below are checked against the clean run.
//
// A run is the program as the user meets it: start-up from the sign-on, the row's preparation
// (unfailing), the action with the failure armed, then what the row does after it (unfailing
// again), and the shutdown. A row whose failure window is start-up itself arms before start-up.
//
// Processes: a row on an engine is two tests (sweep_test.cpp), its failed reads in one and its
// failed writes, failed commits and damaged values in the other, and ctest runs each test in a
// process of its own, on an office built for it. The runs of a sweep share one session of the
// program, which the test's next sweep begins anew, from the office as built (a session puts back
// what the sweep before it left): the program is started once and runs on from
// one run to the next, its windows put back as start-up leaves them (FreshWindowState), and it is
// started afresh for a run that must begin at start-up (a row failing from start-up, a run over a
// damaged field that start-up reads), after a run that ended the program, and to see again from
// start-up a run that broke an invariant (what it broke must be the row's, not the run before's).
//
// The invariants of a run that fails the store:
//   said     the failure is said once (one message naming it by the database's reason), or the run
//            ends exactly as the clean run did (the same messages, the same things shown, the same
//            database);
//   shown    every line shown (list lines, card fields, picker rows, report pages) is one the clean
//            run showed or one shown before the action: nothing is worked out from a failed call;
//   denied   no record that security denies is shown, failing or not;
//   records  each item (a file part, box, document, space, or a table of its own) holds what the
//            clean run left or what it held before, and the audit counter is in step with the
//            audit records; a line shown as the clean run's changed line is of an item changed;
//   done     nothing is said done, added, written or printed that the clean run did not say;
//   locks    no record lock is left;
//   list     the main list shows what the user's picking list holds (table PL): the entries of the
//            kind it shows, each once; after a failed read it may lack what it could not read.
// The invariants of a run over damaged values:
//   harness  nothing escapes the program (and the process neither crashes nor hangs);
//   judged   no record whose security level or security code cannot be read is shown (card,
//            picker, report, dialog) or picked (added to the picking list);
//   denied, records, locks and list as above (records with the damaged field left out);
//   unread   no date, count or code shown is worked out from a value that could not be read: a
//            line shown differs from the clean run's only by blanks (the value shown empty), or
//            the run says what it could not read; and no such value is written (a record holds
//            in the damaged field what it held, what the clean run wrote there, or nothing). A
//            value that reads as the number it holds ("   7.0") runs as the clean run. A date of
//            month 13 or day 0 reads as the date it carries into (the record format's rule): it
//            is read, and only the other invariants are checked of it. The audit counter that
//            holds no number counts as 0 by the audit writer's rule: the audit numbers go on
//            from 1, and records checks the counter in step with them.
//
// Adding a row: a Register at namespace scope in a rows_*.cpp file (rows_support.h has the
// helpers), with a name of its own, the action in `act` and, where the action needs it, the
// picking of lines or the kind shown in `prepare`. A row relies on these conventions:
//   - what it shows it hands to the sweep as lines of named views (Program::Show): a view whose
//     name begins with "list" is the main list (ShowList), which shows the picking list as it
//     stands, denied entries included; every other view ("card", "picker", "report", "dialog")
//     must never show a denied record;
//   - a modal form it meets is scripted (Program::OnModal) and its message boxes answered
//     (Program::Answer); a form shown without a script is an error of the row;
//   - after a failure is said, the row's script takes no further step but closing what is open
//     (rows_support.h: Then, IfShown);
//   - the module state the program keeps between actions, which start-up does not set, is put
//     back by FreshWindowState (harness.cpp): a row that sets a new piece of it adds it there,
//     else the run after it begins from what it left.
// The office's records and what security denies in it are described in office.h.
//
// Debugging switches (environment variables of the test program):
//   SWEEP_SHOW=1       prints the clean run: what it told, showed, which forms and what it changed
//   SWEEP_RUN=N        prints each run failing at N (each kind and mode), as SWEEP_SHOW does
//   SWEEP_DAMAGE=TEXT  prints the damaged runs whose damage names TEXT ("BOX.SecurityLevel")
//   SWEEP_CLEAN=1      runs only the clean run
//   SWEEP_TIMING=1     prints how long the office, each run and its parts took
//   SWEEP_ONLY=NAME    runs only that sweep of a test ("FailedCommits": not the writes nor the
//                      damaged values of WritesCommitsDamage)
// and the test's own filter: build/tests/sweep/sweep_tests --gtest_filter='WritesCommitsDamage.FileClose/*'.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "records/Dictionary.h"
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

// The main list as a run left it: the kind it shows ("F", "B", "D", "OC", "AD") and the item of
// each line, in the list's order.
struct MainList {
    std::string kind;
    std::vector<std::string> items;
};

// What one run showed and told.
struct Capture {
    std::vector<Told> told;
    // Views by name ("list", "card", "picker", "report"), each as its lines.
    std::map<std::string, std::vector<std::string>> shown;    // from the action on
    std::map<std::string, std::vector<std::string>> before;   // during the preparation
    std::vector<std::string> forms;                           // modal forms shown, in order
    std::vector<std::string> trouble;                         // the harness's own trouble
    bool ended = false;                                       // the program ended itself
    std::vector<std::string> locksLeft;                       // records still locked at the end
    MainList list;                                            // at the end, unless it ended
    uint64_t reads = 0, writes = 0, commits = 0, failed = 0;  // counted while armed
    std::set<Fld::FieldId> fieldsRead;                        // through the codec, while armed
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
    std::string name = {};
    std::function<void(Program&)> prepare = {};  // after start-up, before the failure is armed
    std::function<void(Program&)> act = {};      // the action, with the failure armed
    std::function<void(Program&)> after = {};    // once the failure is disarmed
    bool fromStartUp = false;               // the failure is armed before start-up
    // The entry type ("F", "B", "D") whose entries of the user's picking list the action replaces
    // as one list (a criteria scan's Replace); a stop it has said may leave that list in part
    // replaced, with what it wrote before the stop. Empty for the others.
    std::string wholeList = {};
};

// A message that names a failure of the store: the database's reason.
bool NamesTheFailure(const std::string& text);

// Every row, in the order they were registered.
std::vector<Row>& Rows();
struct Register {
    explicit Register(Row row) { Rows().push_back(std::move(row)); }
};

// The sweeps of a row: the failed reads a test of their own, the other three one test (sweep_test.cpp).
enum class Sweep { kReads, kWrites, kCommits, kDamage };
// "FailedReads", "FailedWrites", "FailedCommits", "DamagedValues".
const char* SweepName(Sweep sweep);

// What the sweep of one row found: one line per broken invariant, "write N=3 once: said: ...".
struct Findings {
    uint64_t calls = 0;  // of the clean run: the reads, writes or commits swept
    uint64_t runs = 0;   // the runs made, the clean ones included
    std::vector<std::string> broken;
    std::string error;  // the sweep could not run
};

// Runs the row cleanly, then the runs of `sweep` on the office. Each run starts from the office as
// built.
Findings SweepRow(const Row& row, Office& office, Sweep sweep);

}  // namespace sweep
