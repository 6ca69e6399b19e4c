// One item's record changes in one transaction, and the changes the item kinds share.
#include "disposition/ItemChange.h"

#include "disposition/Disposition.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/DateUtils.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/SharedState.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/ui.h"
#include "vb/error.h"
#include "vb/text1252.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/PickList.h"

namespace Disposition {
namespace {

using Vb_io::IoStatus;

// The services in force, but for yielding: nothing else runs while an item's changes are open.
class NoYield final : public ui::ForwardingServices {
  public:
    void DoEvents() override {}
};

void Rollback(int16_t connection) {
    try {
        Vb_io::vb_io_rollback(connection);
    } catch (const std::exception&) {
        // the connection's transaction ends with it
    }
    try {
        UnlockRecords();
    } catch (const std::exception&) {
    }
}

}  // namespace

std::string Why(const ChangeFailed& failed) {
    if (failed.noNumber) return failed.change + " could not be read (it holds no number)";
    return failed.change + " failed" +
           (failed.status != 0 ? " (status " + std::to_string(failed.status) + ")" : "");
}

bool SayRefused(const Refused& refused) {
    General::ReadyShowMsg(refused.message, refused.style);
    return false;
}

void Change(const char* change, const std::function<void()>& call, int alsoOk) {
    if (BeforeChange) {
        if (int16_t injected = BeforeChange(change); injected != 0) throw ChangeFailed{change, injected};
    }
    call();
    if (IoStatus != Vb_io::Ok && IoStatus != alsoOk) throw ChangeFailed{change, IoStatus};
}

bool Found(const char* what) {
    if (General::ReadFailed()) throw ChangeFailed{what, IoStatus};
    return IoStatus == Vb_io::Ok;
}

void PickBox(const std::string& boxNo) {
    Change(
        "PL add",
        [&] {
            IoStatus = Uplist::Shared() ? Uplist::AddBoxToPickList(boxNo) : Uplstis::AddBoxToPickList(boxNo);
        },
        Vb_io::DuplicateKey);
}

void Audited(bool written, const char* event) {
    if (!written) throw ChangeFailed{std::string("audit ") + event, 0};
}

void UpdateBoxContFile(const std::string& targetBox, const std::string& fileNo, const std::string& partNo,
                       const std::string& regNo) {
    const std::string target = modMain::TargetDisposition;
    if (target != "004" && target != "003" && target != "005") return;
    const bool intoBox = !General::IsBlank(targetBox);
    if (intoBox) RecheckTargetBox(targetBox);
    auto setKey = [&] {
        Vb_io::ClearRecord(Tbl::BXCT);
        Vb_io::SetField(Fld::BXCT_RegNo, regNo);
        Vb_io::SetField(Fld::BXCT_FileNo, fileNo);
        Vb_io::SetField(Fld::BXCT_PartNo, partNo);
        Vb_io::SetField(Fld::BXCT_DatabaseName, modMain::DatabaseName);
    };
    setKey();
    // The entry as it stands now, not as the validation read it before the item's lock: another
    // workstation may have put the item into a box, moved it or taken it out since. An entry held
    // elsewhere answers 84: the item cannot leave its box.
    Vb_io::vb_io_read(Tbl::BXCT, 0, 1);
    const bool listed = Found("BXCT read");
    modMain::PreviousBoxNo = listed ? PadRight(Vb_io::GetText(Fld::BXCT_BoxNo), 20) : std::string(20, ' ');
    if (!intoBox) {
        if (listed) Change("BXCT delete", [] { Vb_io::vb_io_delete(Tbl::BXCT); });
        return;
    }
    if (!listed) {
        setKey();
        Vb_io::SetField(Fld::BXCT_BoxNo, targetBox);
        Change("BXCT add", [] { Vb_io::vb_io_add(Tbl::BXCT); });
        return;
    }
    int32_t bookmark = 0;
    Vb_io::vb_io_get_bookmark(Tbl::BXCT, bookmark);
    Vb_io::SetField(Fld::BXCT_BoxNo, targetBox);
    Change("BXCT rewrite", [bookmark] { Vb_io::vb_io_rewrec(Tbl::BXCT, bookmark); });
}

bool RunItem(const std::function<bool()>& steps) {
    bool result = false;
    try {
        result = steps();
    } catch (...) {
        UnlockRecords();
        General::SetScreenPointer(ui::vbDefault);
        throw;
    }
    UnlockRecords();
    Archive::UpdateArchivingButtons();
    General::SetScreenPointer(ui::vbDefault);
    return result;
}

std::string CommitItem(const std::function<void()>& changes) {
    int16_t connection = 0;
    Vb_io::GetConnection(connection);
    NoYield noYield;
    if (const int16_t begun = Vb_io::vb_io_begin(connection); begun != Vb_io::Ok) {
        UnlockRecords();
        return "the change could not begin (status " + std::to_string(begun) + ")";
    }
    // The run's watch when there is one: a failure of the item's checks counts too.
    StoreWatch* run = StoreWatch::Current();
    const uint64_t failures = Vb_io::vb_io_engineFailures();
    try {
        changes();
        if ((run != nullptr && run->Failed()) || Vb_io::vb_io_engineFailures() != failures)
            throw ChangeFailed{"a read of the database", 0};
        if (const int16_t committed = Vb_io::vb_io_commit(connection); committed != Vb_io::Ok)
            throw ChangeFailed{"commit", committed};
    } catch (const ChangeFailed& f) {
        Rollback(connection);
        return Why(f);
    } catch (...) {
        // A run-time error, or a refusal of a check made again: passed on.
        Rollback(connection);
        throw;
    }
    return {};
}

void AddMovement(int t, const std::string& code, const std::function<void()>& fill,
                 const std::function<void()>& set) {
    Vb_io::ClearRecord(t);
    fill();
    set();
    Change((code + " add").c_str(), [t] { Vb_io::vb_io_add(t); }, Vb_io::DuplicateKey);
    if (IoStatus != Vb_io::DuplicateKey) return;
    Vb_io::vb_io_read(t, 0, 1);
    if (IoStatus != Vb_io::Ok) throw ChangeFailed{code + " read", IoStatus};
    set();
    Change((code + " rewrite").c_str(), [t] { Vb_io::vb_io_rewrite(t); });
}

bool ValidMovementDate(ArchDlg& form, const std::string& caption, bool focus, vbdate::Date& date) {
    if (General::ValidateDateField(form.EffectiveDate, 0, caption) != General::kDateValid) return false;
    Vb_io::FieldValue typed;
    General::TextToDate(vb::Upper1252(form.EffectiveDate.Text()), typed);
    if (typed.IsDate() && typed.Date() > General::Today()) {
        General::ReadyShowMsg("Date must not be in future");
        if (focus) General::FocusAndSelect(form.EffectiveDate);
        return false;
    }
    date = typed.IsDate() ? typed.Date() : General::Today();
    return true;
}

void PutListLine(const std::function<void()>& addLine) {
    try {
        addLine();
    } catch (const vb::RuntimeError& e) {
        if (e.Number() != vb::kOutOfMemory) throw;
        General::ShowMsg("ListBox is full - too many items.", 0, "");
    }
}

bool NotChanged(const std::string& item, const std::string& why) {
    General::ReadyShowMsg(item + " was not changed: " + why + ".", ui::vbCritical);
    return false;
}

namespace {
StoreWatch* g_currentWatch = nullptr;
}  // namespace

StoreWatch::StoreWatch() : seen_(Vb_io::vb_io_engineFailures()), outer_(g_currentWatch) {
    g_currentWatch = this;
}

StoreWatch::~StoreWatch() {
    g_currentWatch = outer_;
}

StoreWatch* StoreWatch::Current() {
    return g_currentWatch;
}

bool StoreWatch::Failed() {
    return Vb_io::vb_io_engineFailures(&reason_) != seen_;
}

void StoreWatch::SayStopped(const std::string& item, bool changed, int done, int total) {
    Failed();
    const std::string what = item.empty() ? "The database failed (" + reason_ + ")."
                             : changed
                                 ? "The database failed (" + reason_ + ") after " + item + " was changed."
                                 : item + " was not changed: the database failed (" + reason_ + ").";
    const std::string text = what + " The run was stopped: " + std::to_string(done) + " of " +
                             std::to_string(total) + (total == 1 ? " item was" : " items were") + " done.";
    General::TraceMsg(text);
    General::SetScreenPointer(ui::vbDefault);
    saying_ = true;
    General::ShowMsg(text, ui::vbCritical, "");
    saying_ = false;
}

int StoreWatch::MsgBox(const std::string& text, int style, const std::string& title) {
    if (saying_ || !Failed()) return ForwardingServices::MsgBox(text, style, title);
    General::TraceMsg("Not shown, the database having failed: " + text);
    switch (style & 7) {
        case ui::vbOKCancel:
        case ui::vbYesNoCancel:
        case ui::vbRetryCancel:
            return ui::vbCancel;
        case ui::vbAbortRetryIgnore:
            return ui::vbAbort;
        case ui::vbYesNo:
            return ui::vbNo;
        default:
            return ui::vbOK;
    }
}

bool DocHasIncompleteAction() {
    const std::string fileNo = Vb_io::GetText(Fld::DOCS_FileNo);
    const std::string partNo = Vb_io::GetText(Fld::DOCS_PartNo);
    const std::string folio = Vb_io::GetText(Fld::DOCS_SeqInFile);
    Vb_io::ClearRecord(Tbl::FACT);
    Vb_io::SetField(Fld::FACT_FileNo, fileNo);
    Vb_io::SetField(Fld::FACT_PartNo, partNo);
    Vb_io::SetField(Fld::FACT_DocSeq, folio);
    Vb_io::SetField(Fld::FACT_Field24, " ");
    Vb_io::vb_io_start(Tbl::FACT, 0, 0, 1);
    Vb_io::EndBrowse end(Tbl::FACT);
    Found("FACT read");
    for (;;) {
        Vb_io::vb_io_next(Tbl::FACT, 0);
        if (!Found("FACT read") || !General::SameText(Vb_io::GetText(Fld::FACT_FileNo), fileNo) ||
            !General::SameText(Vb_io::GetText(Fld::FACT_PartNo), partNo) ||
            !General::SameText(Vb_io::GetText(Fld::FACT_DocSeq), folio))
            return false;
        if (!Vb_io::GetDate(Fld::FACT_Field28)) return true;
    }
}

}  // namespace Disposition
