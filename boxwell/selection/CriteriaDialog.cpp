#include "selection/CriteriaDialog.h"

#include <chrono>
#include <utility>

#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/DateUtils.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "session/conffld.h"
#include "session/modMain.h"
#include "vb/text1252.h"
#include "workbench/Archiving.h"
#include "workbench/PickList.h"

namespace Selection {

namespace {

constexpr int16_t kForwardFromKey = 1025;  // browse mode: forward, from the key set

const char kWarning[] = "\rWARNING: This may take a long time.\r\rPress OK to continue, Cancel to dismiss.";

// The scan's writes of the picking list, a batch a transaction: the disk is waited for once a
// batch rather than once a write, and another workstation's write waits at most one batch. When
// the store refuses the transaction the writes go one by one, as without a batch.
class WriteBatch {
  public:
    static constexpr std::chrono::milliseconds kLength{250};
    // A batch the store did not take at its commit: its entries are not on the picking list.
    struct Lost {
        int16_t status;
    };

    explicit WriteBatch(int16_t connection) : connection_(connection) {}
    // Commits the batch open (on the way out of a scan stopped by a run-time error, a full list:
    // what it wrote stays, with its lines).
    ~WriteBatch() {
        try {
            if (open_ && Vb_io::vb_io_commit(connection_) != Vb_io::Ok) Vb_io::vb_io_rollback(connection_);
        } catch (...) {
        }
    }
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Before a write.
    void Open() {
        if (open_) return;
        open_ = Vb_io::vb_io_begin(connection_) == Vb_io::Ok;
        started_ = std::chrono::steady_clock::now();
    }
    // After a write (`took`: it wrote an entry; `changed`: it changed the picking list): the batch
    // ends once it has run kLength.
    void Written(bool took, bool changed) {
        if (took) ++written_;
        holds_ = holds_ || changed;
        if (!open_) {
            committed_ = written_;
            return;
        }
        if (std::chrono::steady_clock::now() - started_ >= kLength) End();
    }
    // Commits the batch open. A commit the store refuses is rolled back and throws Lost.
    void End() {
        if (!open_) return;
        open_ = false;
        const int16_t status = Vb_io::vb_io_commit(connection_);
        holds_ = false;
        if (status == Vb_io::Ok) {
            committed_ = written_;
            return;
        }
        Vb_io::vb_io_rollback(connection_);
        written_ = committed_;
        throw Lost{status};
    }
    // Rolls the batch open back: none of its writes stays. True when that took back a change of
    // the picking list, or when no batch was open: a write of its own may have failed half way.
    bool Abandon() {
        if (!open_) return true;
        open_ = false;
        Vb_io::vb_io_rollback(connection_);
        written_ = committed_;
        return std::exchange(holds_, false);
    }
    // The entries written that the picking list holds.
    int32_t Committed() const { return committed_; }

  private:
    int16_t connection_;
    bool open_ = false;
    bool holds_ = false;  // the batch open changed the picking list
    int32_t written_ = 0;
    int32_t committed_ = 0;
    std::chrono::steady_clock::time_point started_;
};

std::string LostText(int16_t status) {
    return "The picking list did not take the last entries (" + General::StatusText(status) + ")";
}

// The main list filled again from the picking list, for the kind the window shows; false when
// the picking list could not be read (the list then shows nothing).
bool ShowThePickingList(Archiving& window, ScanLines& lines) {
    lines.Forget();
    return window.RefillList();
}

}  // namespace

// ---- The main list during a scan ---------------------------------------------------------------

ScanLines::ScanLines(ui::ListBox& list, bool append, std::size_t keyWidth)
    : list_(list), append_(append), keyWidth_(keyWidth) {
    if (!append_) return;
    const int count = list_.ListCount();
    lines_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string line = list_.List(i);
        if (line.size() >= keyWidth_) lines_.emplace(line.substr(0, keyWidth_), i);
    }
}

ScanLines::~ScanLines() {
    try {
        list_.SetSelected(selecting_, true);
        if (current_ >= 0) list_.SetListIndex(current_);
    } catch (...) {
    }
}

void ScanLines::Put(const std::string& key, const std::string& line) {
    lastIndex_ = -1;
    lastCurrent_ = current_;
    lastKey_ = key;
    lastReplaced_ = false;
    lastSelecting_ = false;
    if (append_) {
        if (const auto it = lines_.find(key); it != lines_.end()) {
            const int i = it->second;
            replacedLine_ = list_.List(i);
            list_.SetList(i, line);
            lastIndex_ = current_ = i;
            lastReplaced_ = true;
            // A line the user had selected stays so.
            if (!list_.Selected(i)) {
                selecting_.push_back(i);
                lastSelecting_ = true;
            }
            return;
        }
    }
    list_.AddItem(line);
    lastIndex_ = list_.ListCount() - 1;
    if (append_) {
        lines_.emplace(key, lastIndex_);
        current_ = lastIndex_;
        selecting_.push_back(lastIndex_);
        lastSelecting_ = true;
    }
}

void ScanLines::Forget() {
    selecting_.clear();
    current_ = -1;
    lastIndex_ = -1;
    lines_.clear();
}

void ScanLines::Undo() {
    if (lastIndex_ < 0) return;
    if (lastReplaced_) {
        list_.SetList(lastIndex_, replacedLine_);
    } else {
        list_.RemoveItem(lastIndex_);
        if (append_) lines_.erase(lastKey_);
    }
    if (lastSelecting_) selecting_.pop_back();
    current_ = lastCurrent_;
    lastIndex_ = -1;
}

// ---- The dialog ----------------------------------------------------------------------------------

CriteriaDialog::CriteriaDialog(std::string name, const Kind& kind) : Form(std::move(name)), kind_(kind) {}

void CriteriaDialog::Bind(SharedControls controls) {
    c_ = std::move(controls);
    c_.ok->Click = [this] { OkButton_Click(); };
    c_.cancel->Click = [this] { Guard("CancelButton_Click", [this] { CancelButton_Click(); }); };
    c_.none->Click = [this] { Guard("chkNone_Click", [this] { chkNone_Click(); }); };
    for (const DatePair& p : c_.dates) {
        WireDateBox(*p.from);
        WireDateBox(*p.to);
    }
}

void CriteriaDialog::WireDateBox(ui::MaskEdBox& box) {
    box.GotFocus = [this, &box] {
        Guard(box.Name() + "_GotFocus", [&box] { General::SelectDateText(box); });
    };
    box.Validate = [this, &box](bool& cancel) {
        Guard(box.Name() + "_Validate", [&box, &cancel] {
            if (!General::ValidateMaskedDate(box)) cancel = true;
        });
    };
}

void CriteriaDialog::SetOkCancelEnabled(bool enabled) {
    c_.ok->SetEnabled(enabled);
    c_.cancel->SetEnabled(enabled);
}

void CriteriaDialog::CancelButton_Click() {
    Unload();
}

void CriteriaDialog::chkNone_Click() {
    const bool none = c_.none->Value() == ui::vbChecked;
    c_.disposalFrom->SetEnabled(!none);
    c_.disposalTo->SetEnabled(!none);
}

void CriteriaDialog::SetDateMasks() {
    for (const DatePair& p : c_.dates) {
        General::SetDateMask(*p.from);
        General::SetDateMask(*p.to);
    }
}

void CriteriaDialog::SetOptionCaptions() {
    (*c_.item)(0).SetCaption("Replace existing picking list");
    (*c_.item)(1).SetCaption("Append to existing picking list");
    (*c_.item)(0).SetValue(true);
}

void CriteriaDialog::FitCaptions(const std::vector<std::string>& labels,
                                 std::vector<std::string> (*defaults)(),
                                 std::initializer_list<ConfiguredCaption> captions) {
    const std::vector<std::string> builtIn = defaults();
    for (const ConfiguredCaption& c : captions) {
        const std::string text = conffld::EntryOr(labels, c.entry, conffld::EntryOr(builtIn, c.entry, ""));
        General::FitCaption(text + c.suffix, c.label, *this);
    }
}

void CriteriaDialog::Form_Activate() {
    Guard("Form_Activate", [this] { SetDateMasks(); });
}

void CriteriaDialog::Form_Unload(int&) {
    Guard("Form_Unload", [this] { ui::FocusHelper::Instance().Unregister(*this); });
}

// ---- Criteria shared by the dialogs ---------------------------------------------------------------

bool CriteriaDialog::CheckDisposalRange() {
    noneChecked_ = c_.none->Value() == ui::vbChecked;
    if (noneChecked_) return true;
    return ValidateCodeRange(*c_.disposalFrom, *c_.disposalTo, "Disposal code range out of order");
}

bool CriteriaDialog::RetentionPasses(const std::string& retentionCode, const CodeRange& disposal) {
    if (!scopeText_.empty() &&
        (!Filled(retentionCode) || !lookups_.ScopeNotesContain(retentionCode, scopeText_)))
        return false;
    if (noneChecked_) return !Filled(retentionCode);
    return disposal.Passes(retentionCode);
}

bool CriteriaDialog::RetentionTested(const CodeRange& disposal) const {
    return !scopeText_.empty() || noneChecked_ || disposal.Given();
}

bool CriteriaDialog::DatesPass(std::initializer_list<StoredDate> stored, int nextReviewPair,
                               Fld::FieldId lastReview, Fld::FieldId vitalRecordType) {
    for (const StoredDate& d : stored)
        if (dates_[d.pair].Given() && !dates_[d.pair].Passes(Vb_io::GetDate(d.field))) return false;
    const DateRange& next = dates_[nextReviewPair];
    return !next.Given() || next.Passes(lookups_.NextReview(Vb_io::GetDate(lastReview),
                                                            vb::Upper1252(Vb_io::GetText(vitalRecordType))));
}

// ---- OK --------------------------------------------------------------------------------------------

void CriteriaDialog::OkButton_Click() {
    bool done = false;
    try {
        modMain::IsIdle = false;
        SetOkCancelEnabled(false);
        std::string from, to;
        if (CheckNumbers(from, to)) {
            frozenOnly_ = c_.frozen->Value() == ui::vbChecked;
            const std::string scope = c_.scopeNotes->Text();
            scopeText_ = General::Trim(scope).empty() ? std::string() : scope;
            if (CheckCriteria()) {
                if (!Warned()) {
                    SetOkCancelEnabled(true);
                    modMain::IsIdle = true;
                    Unload();
                    return;
                }
                Scan(from, to, done);
            }
        }
    } catch (const std::exception&) {
        const vb::RuntimeError error = vb::CurrentError();
        try {
            SetEnabled(true);
            if (error.Number() == vb::kOutOfMemory) {
                // The scan stopped at the record whose line did not fit; what it wrote stays.
                ui::MsgBox("ListBox is full - too many items.", ui::vbOKOnly, General::AppTitle);
            } else {
                General::HandleError(error, kind_.sourceFile, "OkButton_Click");
            }
        } catch (const std::exception&) {
        }
    }
    Guard("OkButton_Click", [this, done] {
        SetOkCancelEnabled(true);
        modMain::IsIdle = true;
        SetEnabled(true);
        General::SetScreenPointer(ui::vbDefault);
        if (done) Unload();
    });
    modMain::IsIdle = true;
}

bool CriteriaDialog::CheckNumbers(std::string& from, std::string& to) {
    const std::string fromText = c_.numberFrom->Text();
    if (General::Trim(fromText).empty()) {
        ui::MsgBox(kind_.mandatoryMessage, ui::vbOKOnly, General::AppTitle);
        FocusOn(*c_.numberFrom);
        return false;
    }
    if (vb::Upper1252(fromText) == "*ALL") {
        // Every number the table holds: To lies above every byte a number can hold.
        from.assign(kind_.width, kind_.allFrom);
        to.assign(kind_.width, '\xFF');
        return true;
    }
    from = General::CutOrPad(vb::Upper1252(fromText), kind_.width);
    const std::string toText = c_.numberTo->Text();
    to = General::IsBlank(toText) ? from : General::CutOrPad(vb::Upper1252(toText), kind_.width);
    if (to < from) {
        ui::MsgBox(kind_.orderMessage, ui::vbOKOnly, General::AppTitle);
        FocusOn(*c_.numberFrom);
        return false;
    }
    return true;
}

bool CriteriaDialog::Warned() {
    return ui::MsgBox(kWarning, ui::vbOKCancel | ui::vbQuestion | ui::vbDefaultButton2, General::AppTitle) ==
           ui::vbOK;
}

void CriteriaDialog::Scan(const std::string& from, const std::string& to, bool& done) {
    Refresh();
    General::SetScreenPointer(ui::vbHourglass);
    SetEnabled(false);
    Archiving& window = ui::The<Archiving>();
    ui::ListBox& list = window.List;
    const bool append = (*c_.item)(1).Value();
    // The scan does not yield to pending events, not even inside the picking-list writer.
    const Uplist::HoldEvents held;
    WriteBatch batch(Vb_io::Block(Tbl::PL).ConnectionNo);
    ScanLines lines(list, append, kind_.lineKeyWidth);
    lookups_ = CodeLookups();
    security_ = General::SecurityScan();
    int32_t notAdded = 0;
    std::string failure;  // why the scan did not come to its end
    bool relist = false;  // the main list no longer shows what the picking list holds
    // The end of a scan stopped short: the message, and the main list as the picking list holds it.
    const auto stopped = [&](std::string text) {
        if (relist && !ShowThePickingList(window, lines))
            text += " The main list could not be shown again: the picking list could not be read.";
        General::TraceMsg(text);
        General::SetScreenPointer(ui::vbDefault);
        ui::MsgBox(text, ui::vbCritical, General::AppTitle);
    };
    try {
        if (!append) {
            // Replace: the scan runs only once the user's entries of the kind are all gone. A clear
            // that fails is taken back whole, inside its batch, and the scan does not run.
            batch.Open();
            std::string text;
            try {
                if (const int16_t cleared = Archive::ClearPickList(kind_.entryType); cleared != Vb_io::Ok)
                    text = "The picking list could not be cleared (" + General::StatusText(cleared) +
                           "): no records were added.";
            } catch (const General::StoreFailure& e) {
                text = "The selection was stopped: " + std::string(e.what()) + ". No records were added.";
            }
            if (!text.empty()) {
                relist = batch.Abandon();
                stopped(text);
                return;
            }
            batch.Written(false, true);
            list.Clear();
        }
        // The scan: one forward browse of the table from the first number. Its reads and the
        // lookups of each record share one read transaction between the picking list's batches.
        Vb_io::ReadScope snapshot;
        const std::string records = "the records of " + Vb_io::TableCode(kind_.table);
        Vb_io::ClearRecord(kind_.table);
        SetStartKey(from);
        Vb_io::vb_io_start(kind_.table, kind_.key, 0, kForwardFromKey);
        Vb_io::EndBrowse end(kind_.table);
        General::CheckRead(records);
        while (Vb_io::IoStatus == Vb_io::Ok) {
            Vb_io::vb_io_next(kind_.table, 0);
            General::CheckRead(records);
            if (Vb_io::IoStatus != Vb_io::Ok) break;
            if (CompareUpper(kind_.numberField, to, kind_.width) > 0) break;
            if (Matches()) {
                batch.Open();
                const int16_t written = WriteMatch(lines);
                if (written != Vb_io::Ok) {
                    lines.Undo();
                    // The picking list failed, not the record: the scan stops, said once. The
                    // batch goes back whole: a write that failed half way (an entry deleted, its
                    // new one not added) leaves nothing behind.
                    if (written == recordio::kEngineError) {
                        relist = batch.Abandon();
                        throw General::StoreFailure("the picking list", written, General::StoreFailure::Step::kWrite);
                    }
                    ++notAdded;
                }
                batch.Written(written == Vb_io::Ok, written == Vb_io::Ok);
            }
            Vb_io::IoStatus = Vb_io::Ok;
        }
    } catch (const General::StoreFailure& e) {
        failure = e.what();
    } catch (const WriteBatch::Lost& lost) {
        relist = true;
        stopped("The selection was stopped: " + LostText(lost.status) + ". " +
                std::to_string(batch.Committed()) + " records were added before it.");
        return;
    }
    if (!failure.empty()) {
        // What the picking list took stays, with its lines, as after any other stop; but a failed
        // read inside a batch may have taken the batch with it.
        std::string text = "The selection was stopped: " + failure + ".";
        try {
            batch.End();
        } catch (const WriteBatch::Lost& lost) {
            relist = true;
            text += " " + LostText(lost.status) + ".";
        }
        text += " " + std::to_string(batch.Committed()) + " records were added before it.";
        stopped(text);
        return;
    }
    try {
        batch.End();
    } catch (const WriteBatch::Lost& lost) {
        relist = true;
        stopped(LostText(lost.status) + ". " + std::to_string(batch.Committed()) + " records were added before it.");
        return;
    }
    std::string message = std::to_string(batch.Committed()) + " records were added.";
    if (notAdded > 0)
        message +=
            modMain::CrLf + std::to_string(notAdded) + " records could not be added to the picking list.";
    ui::MsgBox(message, ui::vbInformation, General::AppTitle);
    done = true;
}

}  // namespace Selection
