#include "disposition/Audit.h"

#include <QDateTime>
#include <algorithm>
#include <functional>
#include <map>
#include <thread>

#include "disposition/Disposition.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/SharedValues.h"
#include "session/SuiteSettings.h"
#include "session/TextUtils.h"
#include "ui/services.h"
#include "vb/text1252.h"

namespace Audit {
namespace {

constexpr const char* kSourceFile = "AUDIT";
constexpr const char* kProcedure = "AuditTrail";

// The state of InTransaction.
struct Scope {
    int depth = 0;
    bool nearlyFull = false;
    bool holdsCounter = false;  // a writer took a "C00" for the transaction
};
Scope scope;

// ---- The key-source table of AuditTrailEvent -----------------------------------------------------

struct Row {
    KeySource source;
    std::vector<std::string> codes;
};

KeySource Bytes(int table, int offset, int length, int partOffset = -1, int partLength = 0) {
    return {KeySource::kBytes, table, offset, length, partOffset, partLength, {}};
}

const std::vector<Row>& Table() {
    static const std::vector<Row> rows = {
        {{KeySource::kFile},
         {"U", "1A", "1B", "1C", "1D", "1E", "1F", "2B", "2E", "38", "4F", "4V", "40", "41", "44", "48"}},
        {{KeySource::kDocument},
         {"2D", "2F", "2H", "37", "4B", "4G", "4I", "4J", "4K", "4L", "4M", "4P", "4Q",
          "4R", "4U", "4W", "4X", "42", "43", "45", "46", "49", "5A", "5C", "5D"}},
        {{KeySource::kBox}, {"0", "2C", "2G", "4H", "4Z", "47", "5B"}},
        {Bytes(Tbl::FACT, 33, 70), {"V", "W", "X", "Z", "4C"}},
        {Bytes(Tbl::FACT, 133, 10), {"2A", "2V", "2W", "2X", "2Y"}},
        {Bytes(Tbl::BOXT, 0, 10), {"1G", "1H", "1I"}},
        {Bytes(Tbl::CODE, 1, 10),
         {"1J", "1K", "1L", "1M", "1P", "1Q", "1R", "1U", "1V", "1W", "1X", "1Y", "1Z", "11", "12", "2Z",
          "20", "21"}},
        {Bytes(Tbl::SACT, 0, 10), {"13", "14", "15"}},
        {Bytes(Tbl::SEC, 6, 30), {"16", "17", "18"}},
        {Bytes(Tbl::ORG, 10, 10), {"19", "2Q", "2R", "2U"}},
        {Bytes(Tbl::LOCN, 0, 4), {"2I", "2J", "2K"}},
        {Bytes(Tbl::DEPT, 0, 4), {"2L", "2M", "2P"}},
        {Bytes(Tbl::SERS, 0, 10), {"22", "23", "24"}},
        {Bytes(Tbl::CIT, 0, 20), {"25", "26", "27"}},
        {Bytes(Tbl::UDB, 0, 30), {"3E", "3F"}},
        {Bytes(Tbl::DB, 0, 10), {"3G", "3H", "3I"}},
        {Bytes(Tbl::PHRA, 19, 50), {"3P", "3Q", "3R", "3U", "3W"}},
        {Bytes(Tbl::CONF, 903, 1), {"35"}},
        {Bytes(Tbl::BUP, 0, 20, 42, 4), {"39"}},
        {Bytes(Tbl::MOVE, 0, 20, 39, 4), {"4A"}},
        {{KeySource::kField, 0, 0, 0, -1, 0, Fld::DOMV_RegNo}, {"4D"}},
        {Bytes(Tbl::BXMV, 0, 20), {"4E"}},
        {{KeySource::kNone}, {"1N", "1O", "1S", "1T", "28", "29", "3A", "3B", "3C", "3D", "3J",
                              "3K", "3L", "3M", "3N", "3O", "3S", "3T", "3V", "3X", "3Y", "3Z",
                              "30", "31", "32", "33", "34", "36", "4N", "4O", "4S", "4T", "4Y"}},
    };
    return rows;
}

// ---- Small helpers --------------------------------------------------------------------------------

// The shared value, blank when it cannot be read.
std::string SharedText(const char* key) {
    std::string value;
    General::ipcReadString(key, value);
    return value;
}

std::string BufferBytes(int table, int offset, int length) {
    return std::string(Vb_io::Block(table).Buffer + offset, static_cast<size_t>(length));
}

// Number, date, time, user, blank key: the fields every record gets first.
void FillCommon(const std::string& actionOfficer) {
    const QDateTime now = ui::Svc().Now();
    Vb_io::ClearRecord(Tbl::AUD);
    Vb_io::SetField(Fld::AUD_RecordNo, "");
    Vb_io::SetField(Fld::AUD_PartNo, "");
    Vb_io::SetField(Fld::AUD_Date,
                    vbdate::Date::Serial(now.date().year(), now.date().month(), now.date().day()));
    Vb_io::SetField(Fld::AUD_Time, now.toString("hhmm").toStdString());
    Vb_io::SetField(Fld::AUD_UserAONo, actionOfficer);
    Vb_io::SetField(Fld::AUD_UserId, vb::Upper1252(SharedText(SharedKey::UserId)));
    Vb_io::SetField(Fld::AUD_EventAction, "");
}

// ---- Numbering -----------------------------------------------------------------------------------

enum class Added { kYes, kFailed, kNoNumber };

// Adds the record in the AUD buffer under the number after `counter`, stepping over numbers
// taken. `counter` becomes the last number used, `taken` the last number tried.
Added AddNumbered(int64_t& counter, int64_t& taken) {
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        if (counter >= kHighestNumber) {
            taken = counter + 1;
            return Added::kNoNumber;
        }
        taken = ++counter;
        Vb_io::SetField(Fld::AUD_SeqNo, counter);
        if (int16_t injected = Disposition::BeforeChange ? Disposition::BeforeChange("AUD add") : 0) {
            Vb_io::IoStatus = injected;
        } else {
            Vb_io::vb_io_add(Tbl::AUD);
        }
        if (Vb_io::IoStatus == Vb_io::Ok) return Added::kYes;
        if (Vb_io::IoStatus != Vb_io::DuplicateKey) return Added::kFailed;
    }
    return Added::kNoNumber;
}

// The step that left nothing written, with its status, for the trace.
std::string StatusText(const char* step, int status) {
    return std::string(step) + " (status " + std::to_string(status) + ")";
}

// Reads "C00" for update into the CONF buffer, waiting up to `waits` times while another writer
// holds it; keeps it locked until the transaction ends. The status is left in IoStatus.
void ReadCounter(int waits) {
    for (int wait = 0;; ++wait) {
        Vb_io::SetField(Fld::SystemConfig_RecordId, "C00");
        Vb_io::vb_io_read(Tbl::CONF, 0, 1);
        if (Vb_io::IoStatus != Vb_io::RecordInUse || wait >= waits) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kC00WaitMs));
    }
    if (Vb_io::IoStatus != Vb_io::Ok) return;
    Vb_io::vb_io_holdLocks(Tbl::CONF);
    if (Vb_io::IoStatus == Vb_io::Ok) return;
    const Vb_io::KeepStatus refused;
    Vb_io::vb_io_unlock(Tbl::CONF);
}

// The steps both writers share: the write lock of the database, "C00" for update, the switch,
// `count` records each filled by fill(i) and numbered here, the counter written back, and the
// exit steps. The records go into the transaction open on the connection (one item's), else
// into a short one of the writer's own: every writer takes the database's write lock before
// "C00", and keeps "C00" until its records are committed or rolled back.
bool WriteNumbered(int count, const std::function<void(int)>& fill) {
    General::TraceMsg("AuditTrail Start");
    bool result = false;
    int64_t taken = 0;
    int64_t limit = 0;
    const bool inScope = scope.depth > 0;
    int16_t connection = -1;
    Vb_io::GetConnection(connection);
    bool own = false;  // the transaction is the writer's own, still open
    std::string failed;
    try {
        const int16_t begun = Vb_io::vb_io_begin(connection);
        own = begun == Vb_io::Ok;
        if (!own && begun != recordio::kTransaction) {
            failed = StatusText("begin", begun);
        } else {
            // A counter this writer holds reads at once: waiting means another writer has it.
            ReadCounter(inScope && scope.holdsCounter ? kC00ShortWaits : kC00Waits);
            if (Vb_io::IoStatus != Vb_io::Ok) {
                failed = StatusText("C00 read", Vb_io::IoStatus);
            } else if (General::SameText(Vb_io::GetText(Fld::SystemConfig_AuditSwitch), "N")) {
                result = true;
            } else {
                if (inScope) scope.holdsCounter = true;
                int64_t counter = std::max<int64_t>(0, Vb_io::GetNumber(Fld::SystemConfig_AuditCounter));
                limit = Vb_io::GetNumber(Fld::SystemConfig_AuditLimit);
                Added added = Added::kYes;
                for (int i = 0; i < count && added == Added::kYes; ++i) {
                    fill(i);
                    added = AddNumbered(counter, taken);
                }
                if (added == Added::kFailed) {
                    failed = StatusText("AUD add", Vb_io::IoStatus);
                } else if (added == Added::kNoNumber) {
                    failed = "no free audit number";
                } else {
                    Vb_io::SetField(Fld::SystemConfig_AuditCounter, counter);
                    int32_t bookmark = 0;
                    Vb_io::vb_io_get_bookmark(Tbl::CONF, bookmark);
                    if (Vb_io::IoStatus == Vb_io::Ok) Vb_io::vb_io_rewrec(Tbl::CONF, bookmark);
                    if (Vb_io::IoStatus != Vb_io::Ok) failed = StatusText("C00 rewrite", Vb_io::IoStatus);
                }
                if (failed.empty() && own) {
                    own = false;
                    if (const int16_t committed = Vb_io::vb_io_commit(connection); committed != Vb_io::Ok)
                        failed = StatusText("commit", committed);
                }
                result = failed.empty();
            }
        }
    } catch (const std::exception&) {
        const vb::RuntimeError e = vb::CurrentError();
        if (own) Vb_io::vb_io_rollback(connection);
        own = false;
        // Inside an item the caller rolls back, which releases the counter, then reports.
        if (inScope) throw;
        General::HandleError(e, kSourceFile, kProcedure);
    }
    // The switch off, or a failure: nothing of the writer's own transaction stays, "C00" goes.
    if (own) Vb_io::vb_io_rollback(connection);
    if (!failed.empty()) General::TraceMsg("AuditTrail: nothing written: " + failed);
    if (taken > limit) {
        if (inScope) {
            scope.nearlyFull = true;
        } else {
            General::ShowMsg("Audit trail is nearly full!", 0, "");
        }
    }
    General::TraceMsg("AuditTrail Exit");
    return result;
}

}  // namespace

// ---- Key setters ---------------------------------------------------------------------------------

void SetFileKey() {
    Vb_io::SetField(Fld::AUD_RecordNo, Vb_io::GetText(Fld::FILE_FileNo));
    Vb_io::SetField(Fld::AUD_PartNo, Vb_io::GetText(Fld::FILE_PartNo));
}

void SetBoxKey() {
    Vb_io::SetField(Fld::AUD_RecordNo, Vb_io::GetText(Fld::BOX_BoxNo));
}

void SetDocKey() {
    const std::string regNo = Vb_io::GetText(Fld::DOCS_RegNo);
    Vb_io::SetField(Fld::AUD_RecordNo,
                    General::IsBlank(regNo) ? Vb_io::GetText(Fld::FILE_FileNo) : "L.D. Reg# " + regNo);
    Vb_io::SetField(Fld::AUD_PartNo, Vb_io::GetText(Fld::FILE_PartNo));
    Vb_io::SetField(Fld::AUD_DocSeq, Vb_io::GetText(Fld::DOCS_SeqInFile));
}

KeySource KeySourceOf(std::string_view code) {
    static const std::map<std::string, KeySource, std::less<>> byCode = [] {
        std::map<std::string, KeySource, std::less<>> m;
        for (const Row& row : Table())
            for (const std::string& c : row.codes)
                m.emplace(c, row.source);
        return m;
    }();
    auto it = byCode.find(code);
    return it == byCode.end() ? KeySource{} : it->second;
}

std::vector<std::string> EventCodes() {
    std::vector<std::string> codes;
    for (const Row& row : Table())
        codes.insert(codes.end(), row.codes.begin(), row.codes.end());
    return codes;
}

// ---- The writers ---------------------------------------------------------------------------------

bool AuditTrail(const std::string& eventCode, const std::string& description) {
    const std::string code = vb::Upper1252(eventCode);
    const std::string text = General::CutOrPad(description, 80);
    const int count = code == "N" || code == "S" ? 2 : 1;
    return WriteNumbered(count, [&](int record) {
        if (record == 1) {
            // The pair's second record: keyed by the description.
            Vb_io::SetField(Fld::AUD_EventAction, code == "N" ? "O" : "T");
            Vb_io::SetField(Fld::AUD_RecordNo, text.substr(0, 20));
            if (code == "N") Vb_io::SetField(Fld::AUD_PartNo, text.substr(20, 4));
            return;
        }
        FillCommon(SharedText(SharedKey::UserAoNo));
        if (code == "D" || code == "L" || code == "M" || code == "R")
            Vb_io::SetField(Fld::AUD_UserAONo, text.substr(0, 20));
        Vb_io::SetField(Fld::AUD_DocSeq, "0000");
        if (code > "D" && code < "M") {
            const std::string attached = Vb_io::GetText(Fld::DOCS_Attached);
            if (General::SameText(attached, "Y") || General::IsBlank(attached) || code == "J" ||
                code == "K") {
                Vb_io::SetField(Fld::AUD_DocSeq, Vb_io::GetText(Fld::DOCS_SeqInFile));
                Vb_io::SetField(Fld::AUD_RecordNo,
                                Vb_io::GetText(code == "K" ? Fld::DOCS_OtherFileNo : Fld::DOCS_FileNo));
                Vb_io::SetField(Fld::AUD_PartNo, Vb_io::GetText(Fld::DOCS_PartNo));
            } else {
                Vb_io::SetField(Fld::AUD_RecordNo,
                                "L.D. Reg# " + General::CutOrPad(Vb_io::GetText(Fld::DOCS_RegNo), 10));
            }
        } else if (code > "N" && code < "T") {
            SetBoxKey();
            Vb_io::SetField(Fld::AUD_PartNo, "");
        } else {
            SetFileKey();
        }
        Vb_io::SetField(Fld::AUD_EventCode, code);
        if (code == "N" || code == "S") Vb_io::SetField(Fld::AUD_EventAction, code);
    });
}

bool AuditTrailEvent(const std::string& eventCode, const std::string& text) {
    return WriteNumbered(1, [&](int) {
        FillCommon(SharedText(SharedKey::UserAoNo));
        Vb_io::SetField(Fld::AUD_EventCode, eventCode.substr(0, 1));
        Vb_io::SetField(Fld::AUD_EventAction, eventCode.size() > 1 ? eventCode.substr(1, 1) : "");
        Vb_io::SetField(Fld::AUD_DocSeq, "");
        const KeySource source = KeySourceOf(eventCode);
        switch (source.kind) {
            case KeySource::kNone:
                break;
            case KeySource::kFile:
                SetFileKey();
                break;
            case KeySource::kDocument:
                SetDocKey();
                break;
            case KeySource::kBox:
                SetBoxKey();
                break;
            case KeySource::kBytes:
                Vb_io::SetField(Fld::AUD_RecordNo, BufferBytes(source.table, source.offset, source.length));
                if (source.partOffset >= 0)
                    Vb_io::SetField(Fld::AUD_PartNo,
                                    BufferBytes(source.table, source.partOffset, source.partLength));
                break;
            case KeySource::kField:
                Vb_io::SetField(Fld::AUD_RecordNo, Vb_io::GetText(source.field));
                break;
        }
    });
}

InTransaction::InTransaction() {
    if (scope.depth++ == 0) {
        scope.nearlyFull = false;
        scope.holdsCounter = false;
    }
}

InTransaction::~InTransaction() {
    --scope.depth;
}

void InTransaction::ShowWarning() {
    if (TakeWarning()) General::ShowMsg("Audit trail is nearly full!", 0, "");
}

bool InTransaction::TakeWarning() {
    const bool warn = scope.nearlyFull;
    scope.nearlyFull = false;
    return warn;
}

bool Writer::AuditTrail(const std::string& eventCode, const std::string& description) {
    return Audit::AuditTrail(eventCode, description);
}

bool Writer::AuditTrailEvent(const std::string& eventCode, const std::string& text) {
    return Audit::AuditTrailEvent(eventCode, text);
}

void Writer::InCallersTransaction(const std::function<void()>& body) {
    bool warn = false;
    {
        InTransaction item;
        body();
        warn = item.TakeWarning();
    }
    if (warn) General::ShowMsg("Audit trail is nearly full!", 0, "");
}

}  // namespace Audit
