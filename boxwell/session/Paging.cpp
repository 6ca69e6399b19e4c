#include "session/Paging.h"

#include <string>

#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/services.h"

namespace Paging {

namespace {

constexpr int kPageUp = 33;
constexpr int kPageDown = 34;
constexpr int kArrowUp = 38;
constexpr int kArrowDown = 40;

// After a start or a step of the policy's browse: a read that the store failed raises StoreFailure.
void CheckBrowse(const Policy& p) {
    if (General::ReadFailed())
        throw General::StoreFailure("the records of " + Vb_io::TableCode(p.table), Vb_io::IoStatus);
}

// One record on in direction d; a record outside the range ends the browse. IoStatus tells; a
// step that the store fails raises StoreFailure.
void RawStep(const Policy& p, Direction d, int& reads) {
    if (d == Direction::Forward) {
        Vb_io::vb_io_next(p.table, 0);
    } else {
        Vb_io::vb_io_prev(p.table, 0);
    }
    ++reads;
    CheckBrowse(p);
    if (Vb_io::IoStatus == Vb_io::Ok && p.inRange && !p.inRange()) Vb_io::IoStatus = Vb_io::EndOfScan;
}

void Trace(const std::string& line) {
    if (!line.empty()) General::TraceMsg(line);
}

// On over the records that are not listed.
void SkipHidden(const Policy& p, Direction d, int& reads) {
    while (Vb_io::IoStatus == Vb_io::Ok && !p.listed())
        RawStep(p, d, reads);
}

}  // namespace

// ---- Page ------------------------------------------------------------------------------------------

Page::Page(Policy policy) : policy_(std::move(policy)) {
    Clear();
}

void Page::Clear() {
    Grid::InitGrid(0, policy_.lastColumn, rows_);
}

Row Page::RowAt(int row) const {
    Row r(static_cast<std::size_t>(policy_.lastColumn) + 1);
    Grid::GetGridRow(row, r, rows_);
    return r;
}

std::string Page::FirstKey() const {
    return rows_.Count > 0 ? policy_.rowKey(rows_.Rows[1]) : std::string();
}

std::string Page::LastKey() const {
    return rows_.Count > 0 ? policy_.rowKey(rows_.Rows[static_cast<std::size_t>(rows_.Count)])
                           : std::string();
}

void Page::StartAt(const std::string& key, Direction d, int16_t flag) {
    policy_.setKey(key, d);
    Vb_io::vb_io_start(policy_.table, policy_.keyNo, flag,
                       d == Direction::Forward ? policy_.forwardMode : policy_.backwardMode);
    CheckBrowse(policy_);
}

void Page::Step(Direction d, bool skipHidden, Fill& f) {
    RawStep(policy_, d, f.reads);
    if (skipHidden) SkipHidden(policy_, d, f.reads);
}

bool Page::ProbeBefore(const std::string& key, Fill& f) {
    if (policy_.nothingBefore && policy_.nothingBefore(key)) return false;
    Vb_io::EndBrowse end(policy_.table);
    StartAt(key, Direction::Backward, kBeyondKey);
    if (Vb_io::IoStatus != Vb_io::Ok) return false;
    Step(Direction::Backward, policy_.probesSkipHidden, f);
    return Vb_io::IoStatus == Vb_io::Ok;
}

Fill Page::Forward(const std::string& key, int n, int pageSize, bool atKey) {
    Fill f;
    f.ran = true;
    {
        // The probe before the key, the page and the probe beyond it read one state of the records.
        Vb_io::ReadScope snapshot;
        if (policy_.edges == Edges::Probe) {
            f.before = ProbeBefore(key, f);
            f.readsBefore = f.reads;
        }
        Vb_io::EndBrowse end(policy_.table);
        Trace(policy_.forwardTrace);
        StartAt(key, Direction::Forward, atKey ? kAtKey : kBeyondKey);
        if (Vb_io::IoStatus == Vb_io::Ok) {
            RawStep(policy_, Direction::Forward, f.reads);
            if (policy_.edges == Edges::TableEnds)
                f.before = !(Vb_io::IoStatus == Vb_io::Ok && Vb_io::vb_io_is_first(policy_.table));
            SkipHidden(policy_, Direction::Forward, f.reads);
        } else if (policy_.edges == Edges::TableEnds) {
            f.before = true;
        }
        while (Vb_io::IoStatus == Vb_io::Ok && f.taken < n) {
            scratch_.assign(static_cast<std::size_t>(policy_.lastColumn) + 1, std::string());
            policy_.buildRow(scratch_, Direction::Forward);
            while (rows_.Count >= pageSize) {
                Grid::DeleteGridRow(1, rows_);
                ++f.dropped;
            }
            Grid::InsertGridRow(-1, scratch_, rows_);
            if (++f.taken < n) Step(Direction::Forward, true, f);
        }
        if (policy_.edges == Edges::Probe) {
            if (Vb_io::IoStatus == Vb_io::Ok) Step(Direction::Forward, policy_.probesSkipHidden, f);
            f.after = Vb_io::IoStatus == Vb_io::Ok;
        } else {
            f.after = Vb_io::IoStatus == Vb_io::Ok && !Vb_io::vb_io_is_last(policy_.table);
        }
    }
    if (f.dropped > 0) f.before = true;
    return f;
}

Fill Page::Backward(const std::string& key, int n, int pageSize) {
    Fill f;
    f.ran = true;
    const bool shortBefore = n == 1 && rows_.Count < pageSize;
    {
        // The page and the probe before it read one state of the records.
        Vb_io::ReadScope snapshot;
        Vb_io::EndBrowse end(policy_.table);
        Trace(policy_.backwardTrace);
        StartAt(key, Direction::Backward, kBeyondKey);
        if (Vb_io::IoStatus == Vb_io::Ok) Step(Direction::Backward, true, f);
        while (Vb_io::IoStatus == Vb_io::Ok && f.taken < n) {
            while (rows_.Count >= pageSize) {
                Grid::DeleteGridRow(rows_.Count, rows_);
                ++f.dropped;
            }
            scratch_.assign(static_cast<std::size_t>(policy_.lastColumn) + 1, std::string());
            policy_.buildRow(scratch_, Direction::Backward);
            Grid::InsertGridRow(1, scratch_, rows_);
            if (++f.taken < n) Step(Direction::Backward, true, f);
        }
        if (policy_.edges == Edges::Probe) {
            if (Vb_io::IoStatus == Vb_io::Ok) Step(Direction::Backward, policy_.probesSkipHidden, f);
            f.before = Vb_io::IoStatus == Vb_io::Ok;
        } else {
            f.before = Vb_io::IoStatus == Vb_io::Ok && !Vb_io::vb_io_is_first(policy_.table);
        }
    }
    f.after = !shortBefore && rows_.Count >= pageSize;
    return f;
}

int Scan(const Policy& policy, const std::string& key, bool atKey, int16_t mode,
         const std::function<bool(const std::string& key)>& visit) {
    int reads = 0;
    // The whole scan reads one state of the records; the scope ends after the browse.
    Vb_io::ReadScope snapshot;
    Vb_io::EndBrowse end(policy.table);
    policy.setKey(key, Direction::Forward);
    Vb_io::vb_io_start(policy.table, policy.keyNo, atKey ? kAtKey : kBeyondKey, mode);
    CheckBrowse(policy);
    if (Vb_io::IoStatus != Vb_io::Ok) return reads;
    RawStep(policy, Direction::Forward, reads);
    SkipHidden(policy, Direction::Forward, reads);
    while (Vb_io::IoStatus == Vb_io::Ok) {
        if (!visit(policy.recordKey())) break;
        RawStep(policy, Direction::Forward, reads);
        SkipHidden(policy, Direction::Forward, reads);
    }
    return reads;
}

// ---- Deferred ----------------------------------------------------------------------------------------

bool Deferred::Any() const {
    for (bool b : pending_)
        if (b) return true;
    return false;
}

void Deferred::Run(const std::function<void(Action)>& run, const std::function<bool()>& more) {
    const std::array<bool, 5> due = pending_;
    Clear();
    for (std::size_t i = 0; i < due.size(); ++i) {
        if (!due[i]) continue;
        if (!more()) return;
        run(static_cast<Action>(i));
    }
}

// ---- Pager -----------------------------------------------------------------------------------------

Pager::Pager(Policy policy, Controls controls) : page_(std::move(policy)), c_(controls) {}

int Pager::PageSize() const {
    return Grid::RowsPerPage(*c_.form, *c_.list);
}

void Pager::EnableNavigation(bool enabled) {
    for (ui::CommandButton* b : {c_.nxt, c_.up, c_.down, c_.prv})
        b->SetEnabled(enabled);
}

void Pager::SetDefaultButton() {
    for (ui::CommandButton* b : {c_.prv, c_.nxt, c_.down, c_.up, c_.cancel, c_.ok})
        b->SetDefault(false);
    switch (defaultButton) {
        case DefaultButton::CancelWhenEmpty:
            (Count() == 0 ? c_.cancel : c_.ok)->SetDefault(true);
            break;
        case DefaultButton::NoneWhenEmpty:
            if (Count() > 0 && c_.list->ItemCount() > 0) c_.ok->SetDefault(true);
            break;
        case DefaultButton::AlwaysOk:
            c_.ok->SetDefault(true);
            break;
    }
}

Fill Pager::Run(Direction d, const std::string& key, int n) {
    if (filling_) return Fill{};
    // Whatever way the fill ends, the picker is usable again afterwards.
    struct Done {
        Pager& p;
        ~Done() {
            p.navigationActive = false;
            p.filling_ = false;
            try {
                p.c_.form->SetMousePointer(ui::vbDefault);
            } catch (...) {
            }
        }
    };
    Fill f;
    {
        filling_ = true;
        Done done{*this};
        c_.form->SetMousePointer(ui::vbHourglass);
        EnableNavigation(false);
        const int size = PageSize();
        try {
            f = d == Direction::Forward ? page_.Forward(key, n, size, navigationActive)
                                        : page_.Backward(key, n, size);
        } catch (const General::StoreFailure&) {
            // A page read only in part is not offered as if it were the page.
            page_.Clear();
            c_.list->ClearItems();
            last_ = Fill{};
            lost_ = true;
            throw;
        }
        lost_ = false;
        SetDefaultButton();
        if (syncEntry) syncEntry(d, f);
        c_.nxt->SetEnabled(f.after);
        c_.down->SetEnabled(f.after);
        c_.prv->SetEnabled(f.before);
        c_.up->SetEnabled(f.before);
        last_ = f;
    }
    RunDeferred();
    return f;
}

Fill Pager::FillForward(const std::string& key, int n) {
    return Run(Direction::Forward, key, n);
}

Fill Pager::FillBackward(const std::string& key, int n) {
    return Run(Direction::Backward, key, n);
}

bool Pager::Refill(const std::string& key) {
    if (filling_) return false;
    page_.Clear();
    navigationActive = true;
    FillForward(key, PageSize());
    if (Count() > 0) return true;
    EnableNavigation(false);
    FillBackward(key, 1);
    return false;
}

bool Pager::Step(Action a) {
    if (a == Action::Ok) return false;
    if (filling_ || (deferSteps && deferSteps())) {
        deferred.Set(a);
        return false;
    }
    switch (a) {
        case Action::Next:
            FillForward(page_.LastKey(), PageSize());
            break;
        case Action::Prev:
            FillBackward(page_.FirstKey(), PageSize());
            break;
        case Action::Down:
            FillForward(page_.LastKey(), 1);
            break;
        case Action::Up:
            FillBackward(page_.FirstKey(), 1);
            break;
        case Action::Ok:
            break;
    }
    return true;
}

void Pager::RunDeferred() {
    if (!deferred.Any() || filling_ || !runDeferred) return;
    if (deferSteps && deferSteps()) return;
    deferred.Run(runDeferred, [this] { return c_.form->IsShown(); });
}

void Pager::ShowPage() {
    ui::ListView& list = *c_.list;
    list.ClearItems();
    const Grid::RowBuffer& rows = page_.Rows();
    const int last = page_.policy().lastColumn;
    for (int r = 1; r <= rows.Count; ++r) {
        const Row& row = rows.Rows[static_cast<std::size_t>(r)];
        ui::ListItem item = list.AddItem(itemKey + std::to_string(r), row[1]);
        for (int j = 2; j <= last; ++j)
            item.SetSubItems(j - 1, trimSubItems ? General::Trim(row[static_cast<std::size_t>(j)])
                                                 : row[static_cast<std::size_t>(j)]);
    }
    if (entryRow && rows.Count > 0) {
        const int r = entryRow();
        if (r > 0 && r <= list.ItemCount()) list.SetSelectedItem(r);
    }
}

int Pager::ClampRow(int row) const {
    if (Count() == 0) return 0;
    if (row < 1) return 1;
    return row > Count() ? Count() : row;
}

bool Pager::CtrlOrAlt() const {
    return (ui::Svc().KeyboardShiftState() & (ui::vbCtrlMask | ui::vbAltMask)) != 0;
}

void Pager::HandleKey(int& keyCode) {
    if (keyCode != kPageUp && keyCode != kPageDown && keyCode != kArrowUp && keyCode != kArrowDown) return;
    ui::ListView& list = *c_.list;
    if (list.ItemCount() == 0) return;
    const int i = list.SelectedItem();

    if (keys == Keys::FollowSelection) {
        if (keyCode == kPageUp || keyCode == kPageDown) {
            ui::CommandButton& button = keyCode == kPageUp ? *c_.prv : *c_.nxt;
            if (button.Enabled() && Step(keyCode == kPageUp ? Action::Prev : Action::Next)) ShowPage();
            keyCode = 0;
            return;
        }
        const bool downward = keyCode == kArrowDown;
        const int edge = downward ? Count() : 1;
        if (i == edge && (downward ? c_.down : c_.up)->Enabled()) {
            if (!Step(downward ? Action::Down : Action::Up)) return;
            ShowPage();
            const int row = ClampRow(downward ? Count() : 1);
            list.SetSelectedItem(row);
            if (takeRow) takeRow(row);
        } else if (downward ? i < Count() : i > 1) {
            if (takeRow) takeRow(downward ? i + 1 : i - 1);
        }
        return;
    }

    // Keys::TakeRows
    if (CtrlOrAlt()) return;
    int row = i;
    bool slid = false;
    switch (keyCode) {
        case kPageUp:
        case kPageDown: {
            const bool next = keyCode == kPageDown;
            if ((next ? c_.nxt : c_.prv)->Enabled()) {
                if (!Step(next ? Action::Next : Action::Prev)) {
                    keyCode = 0;
                    return;
                }
                slid = true;
            }
            break;
        }
        case kArrowDown:
            if (i >= Count() && c_.down->Enabled()) {
                if (!Step(Action::Down)) {
                    keyCode = 0;
                    return;
                }
                slid = true;
                row = Count();
            } else if (i < Count()) {
                row = i + 1;
            }
            break;
        case kArrowUp:
            if (i <= 1 && c_.up->Enabled()) {
                if (!Step(Action::Up)) {
                    keyCode = 0;
                    return;
                }
                slid = true;
                row = 1;
            } else if (i > 1) {
                row = i - 1;
            }
            break;
    }
    keyCode = 0;
    if (slid) ShowPage();
    row = ClampRow(row);
    if (row == 0) return;
    list.SetSelectedItem(row);
    if (takeRow) takeRow(row);
}

}  // namespace Paging
