#include "workbench/modFreeze.h"

#include <QDateTime>
#include <optional>

#include "ado/ado.h"
#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/ModADO.h"
#include "session/SharedValues.h"
#include "session/StoreFailure.h"
#include "session/SuiteSettings.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/ui.h"
#include "workbench/FreezeSql.h"
#include "workbench/Neighbours.h"

namespace modFreeze {
namespace {

using Mode = frmFrzReason::Mode;

constexpr const char* kFrozen = "007";
constexpr const char* kActive = "001";

// Characters [from, from + length) of a list line, fewer when the line is shorter.
std::string Mid(const std::string& s, size_t from, size_t length) {
    return from < s.size() ? s.substr(from, length) : std::string();
}

// A disposition code as the three characters its key columns hold.
std::string Code3(const std::string& code) {
    return General::CutOrPad(code, 3);
}

void TellFailure(const std::string& what, const std::string& why) {
    General::AppMsgBox(what + modMain::CrLf + modMain::CrLf + why, ui::vbExclamation);
}

int SelectedCount(MainWindow& window) {
    int n = 0;
    for (int i = 0, count = window.ListCount(); i < count; ++i)
        if (window.ListSelected(i)) ++n;
    return n;
}

// The selection check of the three buttons; true when lines are left to work on.
bool CheckSelection(MainWindow& window, const std::string& action) {
    const int before = SelectedCount(window);
    if (before >= 1) window.ValidateSelection(action);
    if (SelectedCount(window) > 0) return true;
    if (before > 1) {
        General::AppMsgBox("No records were valid for this operation.", ui::vbInformation);
    } else if (before == 0) {
        General::AppMsgBox(window.ListCount() == 0 ? "There are no items in the list."
                                                   : "Please select an item from the list.",
                           ui::vbInformation);
    }
    // One line that the check dropped: it has told the user.
    return false;
}

// The list refilled from the picking list. After a failure of the database that the run has said
// (`told`), a refill that fails too leaves the list empty without a second message.
void AfterAction(MainWindow& window, bool told = false) {
    window.Repaint();
    {
        std::optional<General::SaidAlready> quiet;
        if (told) quiet.emplace();
        window.ShowFileFoldersMode();
    }
    window.ListClick();
}

// Opens a recordset on the statement `build` makes; a prefix the statement cannot take fails too.
template <class Build>
ado::Status Query(ado::Recordset& rs, ado::Connection& cn, Build build) {
    std::string sql;
    try {
        sql = build();
    } catch (const vb::RuntimeError& e) {
        return ado::Status::Error(ado::Code::kStatementFailed, e.Description());
    }
    return rs.Open(sql, cn);
}

// The first column `name` of the statement's first row; nothing when it failed or found no row.
template <class Build>
std::optional<std::string> QueryValue(ado::Connection& cn, const char* name, Build build, bool* failed) {
    ado::Recordset rs;
    *failed = !Query(rs, cn, build).ok();
    if (*failed || rs.Eof()) return std::nullopt;
    return rs.Value(name).value_or("");
}

void FreezeOrUnfreezeSelected(MainWindow& window, Mode mode) {
    const bool freezing = mode == Mode::kFreeze;
    ado::Connection cn;
    if (ado::Status s = cn.Open(ModADO::GetConnectString()); !s.ok()) {
        TellFailure(freezing ? "The files cannot be frozen: the database cannot be reached."
                             : "The files cannot be unfrozen: the database cannot be reached.",
                    s.message());
        return;
    }
    if (!CheckSelection(window, freezing ? kFrozen : "unfreeze")) return;

    const std::optional<std::string> reason = ui::The<frmFrzReason>().Ask(mode);
    window.Repaint();
    ui::Svc().SetScreenPointer(ui::vbHourglass);
    if (!reason || General::IsBlank(*reason)) {
        ui::Svc().SetScreenPointer(ui::vbDefault);
        return;
    }

    bool told = false;
    for (int i = 0; i < window.ListCount() && window.ObjectKind() == 0; ++i) {
        if (!window.ListSelected(i)) continue;
        const std::string line = window.ListLine(i);
        const std::string fileNo = General::Trim(Mid(line, 0, 20));
        const std::string partNo = General::Trim(Mid(line, 21, 4));
        ado::Recordset rs;
        if (ado::Status s = Query(rs, cn, [&] { return FreezeSql::SelectInternalNo(fileNo, partNo); });
            !s.ok()) {
            ui::Svc().SetScreenPointer(ui::vbDefault);
            TellFailure("File " + fileNo + " cannot be looked up in the database.", s.message());
            told = true;
            break;
        }
        if (rs.Eof()) {
            General::AppMsgBox("Record not found");
            continue;
        }
        const std::string internalNo = rs.Value("file_internal_no").value_or("");
        rs.Close();
        bool frozen = false;
        try {
            frozen = IsFileFrozen(internalNo);
        } catch (const vb::RuntimeError& e) {
            // Not taken for "not frozen": the file is left as it is and the run ends here.
            ui::Svc().SetScreenPointer(ui::vbDefault);
            TellFailure("The freeze state of file " + fileNo + " could not be read.", e.Description());
            told = true;
            break;
        }
        if (freezing && frozen) {
            General::AppMsgBox("File " + fileNo + " is already frozen");
        } else if (freezing != frozen) {
            if (BeforeStep) BeforeStep("transaction");
            // A file the database failed on stops the run: said once, the files after it untouched.
            if (const std::string why = FreezeOrUnfreezeFile(internalNo, "F", *reason, mode); !why.empty()) {
                ui::Svc().SetScreenPointer(ui::vbDefault);
                TellFailure("File " + fileNo + (freezing ? " was not frozen." : " was not unfrozen."), why);
                told = true;
                break;
            }
        }
    }
    ui::Svc().SetScreenPointer(ui::vbDefault);
    AfterAction(window, told);
}

// FILE.Disposition is "001" or "007" (the buffer holds the record just read).
bool ActiveOrFrozen() {
    const std::string code = Vb_io::GetText(Fld::FILE_Disposition);
    return General::SameText(code, kActive) || General::SameText(code, kFrozen);
}

void SetFileKey(const std::string& fileNo, const std::string& partNo) {
    Vb_io::SetField(Fld::FILE_FileNo, fileNo);
    Vb_io::SetField(Fld::FILE_PartNo, partNo);
}

}  // namespace

void FreezeSelected(MainWindow& window) {
    FreezeOrUnfreezeSelected(window, Mode::kFreeze);
}

void UnfreezeSelected(MainWindow& window) {
    FreezeOrUnfreezeSelected(window, Mode::kUnfreeze);
}

bool IsFileFrozen(const std::string& internalNo) {
    ado::Connection cn;
    if (const ado::Status s = cn.Open(ModADO::GetConnectString()); !s.ok())
        vb::Raise(vb::kInternalError, s.message());
    ado::Recordset rs;
    if (const ado::Status s = Query(rs, cn, [&] { return FreezeSql::SelectKey7(internalNo); }); !s.ok())
        vb::Raise(vb::kInternalError, s.message());
    return !rs.Eof() && rs.Value("file_key7").value_or("").substr(0, 3) == kFrozen;
}

namespace {

// One attempt at FreezeOrUnfreezeFile: ok when done or refused so (and said), else what failed.
ado::Status FreezeOrUnfreezeOnce(const std::string& internalNo, const std::string& subtype,
                                 const std::string& reason, Mode mode) {
    const bool freezing = mode == Mode::kFreeze;
    ado::Connection cn;
    if (ado::Status s = cn.Open(ModADO::GetConnectString()); !s.ok()) return s;
    std::string userId;
    General::ipcReadString(SharedKey::UserId, userId);

    // The check and both changes under the database's write lock: no one changes the file between
    // them, and the keys never change without their history row. What failed is the answer; the
    // connection's close rolls back.
    if (ado::Status s = cn.BeginTrans(); !s.ok()) return s;
    ado::Status failure;
    auto value = [&](const char* name, auto build) -> std::optional<std::string> {
        ado::Recordset rs;
        failure = Query(rs, cn, build);
        if (!failure.ok() || rs.Eof()) return std::nullopt;
        return rs.Value(name).value_or("");
    };
    auto key7 = [&] { return value("file_key7", [&] { return FreezeSql::SelectKey7(internalNo); }); };
    std::optional<std::string> current;
    std::string newCode, previous;
    if (freezing) {
        current = key7();
        if (!failure.ok()) return failure;
        if (current && current->substr(0, 3) == kFrozen) {
            cn.RollbackTrans();
            General::AppMsgBox("The record is already Frozen.");
            return {};
        }
        newCode = kFrozen;
        previous = current ? current->substr(0, 3) : "";
    } else {
        std::optional<std::string> recorded =
            value("frz_prev_disposition", [&] { return FreezeSql::SelectPreviousDisposition(internalNo); });
        if (!failure.ok()) return failure;
        newCode = recorded ? General::Trim(*recorded) : kActive;
        if (newCode == kFrozen) {
            cn.RollbackTrans();
            General::AppMsgBox("The record is already Unfrozen.");
            return {};
        }
        current = key7();
        if (!failure.ok()) return failure;
        // Frozen as the caller's check found it, unless another workstation unfroze it since.
        if (current && current->substr(0, 3) != kFrozen) {
            cn.RollbackTrans();
            General::AppMsgBox("The record is already Unfrozen.");
            return {};
        }
        previous = kFrozen;
    }
    if (!current || current->size() < 3) return {};
    if (BeforeStep) BeforeStep("keys");

    const std::string rest = current->substr(3);
    const QDateTime now = ui::Svc().Now();
    FreezeSql::HistoryRow row;
    row.type = freezing ? "F" : "U";
    row.subtype = subtype;
    row.internalNo = internalNo;
    row.date = vbdate::Date::Serial(now.date().year(), now.date().month(), now.date().day());
    row.time = now.toString("hhmm").toStdString();
    row.userId = userId;
    row.reason = reason;
    row.previousDisposition = previous;
    try {
        const std::string update =
            FreezeSql::UpdateKeys(internalNo, Code3(newCode) + rest, Code3(newCode) + " " + rest);
        const std::string insert = FreezeSql::InsertHistory(row);
        ado::Status s = cn.Execute(update);
        if (s.ok()) s = cn.Execute(insert);
        if (s.ok()) s = cn.CommitTrans();
        return s;
    } catch (const vb::RuntimeError& e) {
        return ado::Status::Error(ado::Code::kStatementFailed, e.Description());  // the close rolls back
    }
}

}  // namespace

std::string FreezeOrUnfreezeFile(const std::string& internalNo, const std::string& subtype,
                                 const std::string& reason, Mode mode) {
    // A transaction that met another workstation's change of the file was rolled back whole: it
    // runs again on the file as that change left it, a few times before the conflict is said.
    constexpr int kAttempts = 5;
    ado::Status s;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        s = FreezeOrUnfreezeOnce(internalNo, subtype, reason, mode);
        if (s.code() != ado::Code::kConflict) break;
    }
    if (s.ok()) return {};
    return s.message().empty() ? std::string("the database gave no reason") : s.message();
}

bool RecordDispositionChangeInAuditTrail(const std::string& fileNo, const std::string& partNo) {
    SetFileKey(fileNo, partNo);
    return contracts::Audit().AuditTrail("C", "");
}

namespace {

// Sets one file part active together with its audit record "C", in one transaction: the file never
// changes without its record. A part that is gone, in use by another user, or active or frozen
// already is passed over. What went wrong is said once, after the transaction has ended; false
// when the database itself failed, which stops the run.
bool MakeActive(const std::string& fileNo, const std::string& partNo) {
    const uint64_t failuresBefore = Vb_io::vb_io_engineFailures();
    std::string failure;
    auto status = [](const char* what, int16_t status) {
        return std::string(what) + " failed (status " + std::to_string(status) + ")";
    };
    try {
        contracts::Audit().InCallersTransaction([&] {
            if (const int16_t begun = Vb_io::vb_io_begin(modMain::DbHandle); begun != Vb_io::Ok) {
                failure = status("the transaction's begin", begun);
                return;
            }
            bool changed = false;
            try {
                SetFileKey(fileNo, partNo);
                Vb_io::vb_io_read(Tbl::FILE, 0, 1);
                const int16_t read = Vb_io::IoStatus;
                if (read == Vb_io::Ok && !ActiveOrFrozen()) {
                    Vb_io::SetField(Fld::FILE_Disposition, kActive);
                    Vb_io::SetField(Fld::FILE_Disposition2, kActive);
                    Vb_io::SetField(Fld::FILE_Disposition3, kActive);
                    Vb_io::vb_io_rewrite(Tbl::FILE);
                    if (Vb_io::IoStatus != Vb_io::Ok)
                        failure = status("FILE rewrite", Vb_io::IoStatus);
                    else if (!RecordDispositionChangeInAuditTrail(fileNo, partNo))
                        failure = "its audit record could not be written";
                    else
                        changed = true;
                } else if (read != Vb_io::Ok && read != Vb_io::NotFound && read != Vb_io::RecordInUse) {
                    failure = status("FILE read", read);
                }
            } catch (...) {
                Vb_io::vb_io_rollback(modMain::DbHandle);
                Vb_io::vb_io_unlock(Tbl::FILE);
                throw;
            }
            if (changed) {
                if (const int16_t committed = Vb_io::vb_io_commit(modMain::DbHandle); committed != Vb_io::Ok)
                    failure = status("the commit", committed);
            } else {
                Vb_io::vb_io_rollback(modMain::DbHandle);
            }
            Vb_io::vb_io_unlock(Tbl::FILE);
        });
        if (!failure.empty())
            vb::Raise(vb::kInternalError, "File " + General::Trim(fileNo) + " Part " + General::Trim(partNo) +
                                              " was not set active: " + failure);
    } catch (const vb::RuntimeError& e) {
        ui::Svc().SetScreenPointer(ui::vbDefault);
        std::string why;
        if (Vb_io::vb_io_engineFailures(&why) != failuresBefore) {
            General::HandleError(vb::RuntimeError(e.Number(), e.Description() + " (" + why + ")"),
                                 "ARCHIVING", "RecordDispositionChangeInAuditTrail");
            return false;
        }
        General::HandleError(e, "ARCHIVING", "RecordDispositionChangeInAuditTrail");
    }
    return true;
}

}  // namespace

void MakeSelectedActive(MainWindow& window) {
    if (!CheckSelection(window, kActive)) return;
    std::vector<std::string> fileNos, partNos;
    for (int i = 0, count = window.ListCount(); i < count; ++i) {
        if (!window.ListSelected(i)) continue;
        const std::string line = window.ListLine(i);
        fileNos.push_back(Mid(line, 0, 20));
        partNos.push_back(Mid(line, 21, 4));
    }
    window.SetSelectedFiles(fileNos, partNos);

    // Only ask when the records, as they are now, hold a code to change. A record that could not
    // be read is not one without a code to change: the action stops there, said once.
    bool anyToChange = false;
    for (size_t k = 0; k < fileNos.size() && !anyToChange; ++k) {
        SetFileKey(fileNos[k], partNos[k]);
        Vb_io::vb_io_read(Tbl::FILE, 0, 0);
        if (General::ReadFailed()) {
            const General::StoreFailure failure(
                "file " + General::Trim(fileNos[k]) + "/" + General::Trim(partNos[k]), Vb_io::IoStatus);
            General::AppMsgBox("No file was set active: " + std::string(failure.what()) + ".",
                               ui::vbExclamation);
            return;
        }
        anyToChange = Vb_io::IoStatus == Vb_io::Ok && !ActiveOrFrozen();
    }
    if (!anyToChange) return;
    const std::string question =
        std::string("For all Files with a Disposition Code of 002 to 006 and 008 to 009, do you wish to ") +
        "change them to 001 (Active) ?" + modMain::CrLf + modMain::CrLf +
        "Note that you may be changing Files marked as Archived, Intermediate, Destroyed, " +
        "and Missing back to an Active state. Files marked as Frozen will not have their " +
        "Disposition changed.";
    if (ui::MsgBox(question, ui::vbQuestion | ui::vbYesNo, General::AppTitle) != ui::vbYes) return;

    bool told = false;
    for (size_t k = 0; k < fileNos.size() && !told; ++k)
        told = !MakeActive(fileNos[k], partNos[k]);  // the database failed: said once
    AfterAction(window, told);
}

}  // namespace modFreeze
