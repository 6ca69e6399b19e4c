// The paging engine of the number-list pickers: one page of rows of one table, read a page at a
// time in key order, with the page's list view and its six buttons (previous and next page, one
// row up and down, OK, Cancel).
//
// A picker describes itself once in a Policy: its table and key, how a key text is put into the
// key fields, which records it lists, how a row is built, and how it tells that nothing lies
// beyond the page. Its form owns a Pager over that policy and its controls and calls it from its
// handlers:
//
//   Paging::Policy p;                              // the file folders, say
//   p.table = Tbl::FILE;
//   p.lastColumn = 3;                              // rows hold columns 1..3 (0 is unused)
//   p.setKey = [](const std::string& key, Paging::Direction) { ...SetField of FileNo, PartNo... };
//   p.recordKey = [] { return Grid::MakeFileKey(GetText(FILE_FileNo), GetText(FILE_PartNo)); };
//   p.rowKey = [](const Paging::Row& r) { return Grid::MakeFileKey(r[1], r[2]); };
//   p.listed = [] { return !General::FileIsDenied(); };
//   p.buildRow = [](Paging::Row& r, Paging::Direction) { r[1] = ...; r[2] = ...; r[3] = ...; };
//
//   Paging::Pager pager(p, {&form, &lsvTable, &Prv, &Nxt, &up, &down, &Ok, &Cancel});
//   pager.itemKey = "File";                        // list items "File1", "File2", ...
//   pager.syncEntry = [](Paging::Direction, const Paging::Fill&) { ...entry field from a row... };
//   pager.takeRow = [](int row) { ...entry field and basket from page row `row`... };
//
//   pager.Refill(typedKey); pager.ShowPage();      // resize, type-ahead timer
//   pager.Step(Paging::Action::Next); pager.ShowPage();   // Nxt_Click
//   pager.HandleKey(keyCode);                      // the list's KeyDown
//
// A fill, step by step (FillForward, FillBackward; Refill and Step run them):
//   1. Asked for while another runs: nothing (Fill::ran false).
//   2. Hourglass, the four paging buttons off, the page size from the list's height.
//   3. The reads (Page::Forward / Backward): the policy's trace line for the direction, if any;
//      setKey before each browse it starts, then
//      vb_io_start with kAtKey (forward, while navigationActive) or kBeyondKey, steps over the
//      records `listed` refuses, rows built by buildRow; rows leave the other end to keep one page.
//   4. The default button (defaultButton). The list still shows the page before the fill.
//   5. syncEntry(direction, fill): the form writes its entry field from the page as its rules say
//      (setting navigationActive first, so that its change handler ignores the write).
//   6. Prv and up by Fill::before, Nxt and down by Fill::after; navigationActive false; the
//      normal pointer; then the steps deferred meanwhile (runDeferred).
// The list is the form's to show: ShowPage after the fills it wants shown.
//
// The records-centre space picker of the box move can run on it as it stands:
//   p.table = Tbl::SPCE; p.keyNo = 1; p.forwardMode = 1025; p.backwardMode = 1026;
//   p.setKey: the centre and 20 blanks, vb_io_startRange(SPCE, 1), then the centre and the key
//     (setKey runs before every browse, and each browse's end drops the bound);
//   p.inRange: the record's centre is the move dialog's (SameText), else the browse ends there;
//   p.listed: the box-type filter; p.edges = Edges::Probe, p.probesSkipHidden = false (its probes
//     and look-ahead take the next record of the centre whatever its box type);
//   pager.defaultButton = CancelWhenEmpty, pager.keys = Keys::FollowSelection,
//   pager.itemKey = "SpcNo", pager.trimSubItems = true; its syncEntry can read the list's item
//   count, which is still that of the page before the fill.
// Its Busy flag is Pager::Filling(), its SuppressChange Pager::navigationActive.
//
// A read that the store fails, a step of the fill's own browse or one that `listed` makes (record
// security), raises StoreFailure (StoreFailure.h): the fill leaves the page and its list empty
// (PageLost) and the pointer normal, and the form's handler trap says what could not be read.
// Scan lets it through to its caller the same way.
//
// Fills never yield to the event loop and read at most n records that are listed plus the hidden
// ones between them, one probe before the key (Edges::Probe, forward) and one beyond the page.
// There is no bound on the hidden records skipped: a bound would hide listed records behind them.
// A fill's reads, its probes included, and a whole Scan each share one read scope
// (Vb_io::ReadScope): they read one state of the records. The policy's functions run inside it and
// must not ask the user anything (a message box they show steps out of the scope first:
// Vb_io::OutsideReadScope).
//
// UI thread only. The Pager keeps references to its form's controls; it lives as long as the form
// object (the controls outlive every unload of their form).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "session/Grid.h"

namespace ui {
class Form;
class ListView;
class CommandButton;
}  // namespace ui

namespace Paging {

// Browse modes and start flags of the record-access call list (Vb_io::vb_io_start).
inline constexpr int16_t kForwardMode = 2049;   // stepped with vb_io_next
inline constexpr int16_t kBackwardMode = 2050;  // stepped with vb_io_prev
inline constexpr int16_t kAtKey = 0;            // a record equal to the key comes first
inline constexpr int16_t kBeyondKey = -1;       // the first record strictly beyond the key

enum class Direction { Forward, Backward };

// How a fill tells whether listed records lie beyond the page.
enum class Edges {
    // Forward: a probe backward from the key (unless nothingBefore says so) and, when the page
    // filled up, one step on; backward: one step on when the page filled up.
    Probe,
    // The table's own first and last record: forward, something lies before unless the first
    // record read is the table's first, and after unless the browse ended or its last record
    // read is the table's last; backward, something lies before unless the browse ended or its
    // last record read is the table's first. Hidden records at the ends count as records.
    TableEnds,
};

// The default button after a fill.
enum class DefaultButton {
    CancelWhenEmpty,  // OK, or Cancel when the page is empty
    NoneWhenEmpty,    // OK, or none when the page or the list it replaces is empty
    AlwaysOk,         // OK, also on an empty page
};

// How the list's arrow and page keys act (HandleKey).
enum class Keys {
    // Not with Ctrl or Alt held. Each key moves to a row and takes it (takeRow): the page and
    // arrow keys slide the page at its edges; the row taken is selected and the key consumed.
    TakeRows,
    // Whatever the Shift state. The page keys page when their button is enabled and show the
    // page (consumed). At the page's edges the arrow keys slide it, select the edge row and take
    // it; elsewhere they take the row moved to and leave the list to move its own selection.
    FollowSelection,
};

// A page row: columns 0..Policy::lastColumn (column 0 is not used).
using Row = std::vector<std::string>;

// A picker's table and rows.
struct Policy {
    int table = 0;
    int16_t keyNo = 0;
    int16_t forwardMode = kForwardMode;
    int16_t backwardMode = kBackwardMode;
    int lastColumn = 1;
    Edges edges = Edges::Probe;
    // Edges::Probe: the probes step over hidden records (the fill's own rule), or take the next
    // record whatever it is (false).
    bool probesSkipHidden = true;

    // Puts a key text (a row key, or what the user typed) into the key fields of the table's
    // buffer for a browse in that direction; it may also limit the browse (vb_io_startRange).
    std::function<void(const std::string& key, Direction)> setKey;
    // The key of the record in the buffer, as rowKey gives it for its row.
    std::function<std::string()> recordKey;
    // The key of a page row: what paging from that row starts at.
    std::function<std::string(const Row& row)> rowKey;
    // True when the record in the buffer is listed (record security, filters).
    std::function<bool()> listed;
    // Optional: false when the record in the buffer lies outside the picker's range; the browse
    // ends there as at the end of the table.
    std::function<bool()> inRange;
    // Builds the row of the record in the buffer (columns 1..lastColumn).
    std::function<void(Row& row, Direction)> buildRow;
    // Optional, Edges::Probe: true when no record can lie before `key` (the probe is skipped).
    std::function<bool(const std::string& key)> nothingBefore;
    // Optional: the trace line (General::TraceMsg) each fill in that direction writes before the
    // browse that reads its page (after the forward fill's probe).
    std::string forwardTrace;
    std::string backwardTrace;
};

// What one fill did.
struct Fill {
    bool ran = false;     // false: another fill was running and this one did nothing
    int taken = 0;        // rows added (at the bottom forward, at the top backward)
    int dropped = 0;      // rows removed at the other end to keep one page
    bool before = false;  // a listed record lies before the page (Prv and up)
    bool after = false;   // a listed record lies after the page (Nxt and down)
    int reads = 0;        // records read from the store, probes included
    int readsBefore = 0;  // of those, the probe's backward from the key (Edges::Probe, forward)
};

// ---- The page without a form: the reads -------------------------------------------------------

class Page {
  public:
    explicit Page(Policy policy);

    const Policy& policy() const { return policy_; }
    Grid::RowBuffer& Rows() { return rows_; }
    const Grid::RowBuffer& Rows() const { return rows_; }
    int Count() const { return rows_.Count; }
    // Empties the page.
    void Clear();
    // Row `row` (1..Count); an empty row outside the page.
    Row RowAt(int row) const;
    // The key of row 1 and of the last row ("" for an empty page).
    std::string FirstKey() const;
    std::string LastKey() const;

    // Appends up to n listed records from `key` on (at it with atKey, else strictly after it),
    // dropping rows at the top to keep at most pageSize. REQUIRES: n >= 1, pageSize >= 1.
    Fill Forward(const std::string& key, int n, int pageSize, bool atKey);
    // Inserts up to n listed records before `key` at the top, dropping rows at the bottom.
    Fill Backward(const std::string& key, int n, int pageSize);

  private:
    // One step of the browse in `d`, then on over hidden records (skipHidden); IoStatus tells.
    void Step(Direction d, bool skipHidden, Fill& f);
    void StartAt(const std::string& key, Direction d, int16_t flag);
    bool ProbeBefore(const std::string& key, Fill& f);

    Policy policy_;
    Grid::RowBuffer rows_;
    Row scratch_;
};

// Visits the listed records from `key` on in key order (at it with atKey, else strictly after it)
// until `visit` answers false or the browse ends; `visit` gets each record's key (recordKey).
// The picker's range selection runs on it. Returns the records read.
int Scan(const Policy& policy, const std::string& key, bool atKey, int16_t mode,
         const std::function<bool(const std::string& key)>& visit);

// ---- The page on a form ------------------------------------------------------------------------

// The steps that wait while the picker is busy, in the order they run when it is done.
enum class Action { Ok, Prev, Up, Down, Next };

// Steps asked for while the picker was busy. Each runs once, in the order of Action.
class Deferred {
  public:
    void Set(Action a) { pending_[static_cast<std::size_t>(a)] = true; }
    bool IsSet(Action a) const { return pending_[static_cast<std::size_t>(a)]; }
    bool Any() const;
    void Clear() { pending_.fill(false); }
    // Clears the pending actions, then runs each of them in order while `more` answers true.
    void Run(const std::function<void(Action)>& run, const std::function<bool()>& more);

  private:
    std::array<bool, 5> pending_{};
};

struct Controls {
    ui::Form* form = nullptr;
    ui::ListView* list = nullptr;
    ui::CommandButton* prv = nullptr;
    ui::CommandButton* nxt = nullptr;
    ui::CommandButton* up = nullptr;
    ui::CommandButton* down = nullptr;
    ui::CommandButton* ok = nullptr;
    ui::CommandButton* cancel = nullptr;
};

class Pager {
  public:
    Pager(Policy policy, Controls controls);

    // ---- Settings, made once by the form --------------------------------------------------------
    DefaultButton defaultButton = DefaultButton::CancelWhenEmpty;
    Keys keys = Keys::TakeRows;
    // List item keys: itemKey followed by the row number.
    std::string itemKey;
    // Sub-items (columns 2..) trimmed at both ends.
    bool trimSubItems = false;
    // Runs after a fill has set the default button and before it enables the paging buttons: the
    // picker writes its entry field from the page here (setting navigationActive while it does).
    std::function<void(Direction, const Fill&)> syncEntry;
    // The keys' row taken: the picker writes page row `row` into its entry field (and the basket).
    std::function<void(int row)> takeRow;
    // While true (the entry field's leave handling runs, say), Step only records its action.
    std::function<bool()> deferSteps;
    // Optional: the page row the entry field shows (0: none); ShowPage selects it.
    std::function<int()> entryRow;
    // Runs one deferred action (Deferred::Run); a deferred paging step shows the page afterwards.
    std::function<void(Action)> runDeferred;

    // ---- State --------------------------------------------------------------------------------
    // True while the picker itself writes its entry field or refills: its change handling then
    // does nothing, and a forward fill starts at its key itself. Every fill ends with it false.
    bool navigationActive = false;
    Deferred deferred;

    Page& page() { return page_; }
    const Grid::RowBuffer& Rows() const { return page_.Rows(); }
    int Count() const { return page_.Count(); }
    bool Filling() const { return filling_; }
    // The rows one page holds: Grid::RowsPerPage of the form and its list.
    int PageSize() const;
    // The last fill's result.
    const Fill& LastFill() const { return last_; }
    // True when the last fill met a read that the store failed: the page is empty, not the
    // table's, until a fill succeeds.
    bool PageLost() const { return lost_; }

    // ---- Fills and steps ------------------------------------------------------------------------
    // One fill: busy pointer, paging buttons off, the reads, the default button, syncEntry, the
    // paging buttons by the edges, navigationActive false, normal pointer; then the deferred
    // actions. A fill asked for while one runs does nothing (Fill::ran false). The list is not
    // touched: ShowPage shows the page.
    Fill FillForward(const std::string& key, int n);
    Fill FillBackward(const std::string& key, int n);
    // Empties the page and fills a page from `key` on, including it; when nothing was found, the
    // paging buttons off and one row before `key` (the last listed one before it). True when the
    // forward fill found rows.
    bool Refill(const std::string& key);
    // The paging steps: next or previous page from the last or first row, one row down or up.
    // While a fill runs or deferSteps answers true, only the action is recorded (false).
    bool Step(Action a);
    // Runs the deferred actions through runDeferred while the form is shown.
    void RunDeferred();
    void EnableNavigation(bool enabled);

    // ---- The list ---------------------------------------------------------------------------------
    // Rebuilds the list's items from the page and selects the entry's row (entryRow), else the
    // first item.
    void ShowPage();
    // Page row `row` (1..Count; row Count when it is larger, row 1 when it is below 1).
    int ClampRow(int row) const;
    Row RowAt(int row) const { return page_.RowAt(row); }
    // The list's arrow and page keys (33, 34, 38, 40) by `keys`; others do nothing. `keyCode`
    // is set to 0 when the key is consumed.
    void HandleKey(int& keyCode);

  private:
    Fill Run(Direction d, const std::string& key, int n);
    void SetDefaultButton();
    bool CtrlOrAlt() const;

    Page page_;
    Controls c_;
    bool filling_ = false;
    bool lost_ = false;
    Fill last_;
};

}  // namespace Paging
