#include "sweep/office.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>

#include "recordio/catalogue.h"
#include "recordio/recordio.h"
#include "recordio/store_fixture.h"
#include "records/VbDate.h"
#include "records/Vb_io.h"
#include "sharedvalues/session_fixture.h"
#include "sharedvalues/sharedvalues.h"

namespace sweep {
namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::pair<Fld::FieldId, Vb_io::FieldValue>>;

vbdate::Date D(int y, int m, int d) {
    return vbdate::Date::Serial(y, m, d);
}

// Runs statements on the office's PostgreSQL database over one connection kept for the office;
// false with `error` set. The last statement's rows go to `rows`.
PGconn*& PgConn() {
    static PGconn* conn = nullptr;
    return conn;
}

bool Pg(const std::string& conninfo, const std::string& sql, std::string* error,
        std::vector<std::vector<std::string>>* rows = nullptr) {
    PGconn*& conn = PgConn();
    static std::string connected;
    if (conn != nullptr && (connected != conninfo || PQstatus(conn) != CONNECTION_OK)) {
        PQfinish(conn);
        conn = nullptr;
    }
    if (conn == nullptr) {
        conn = PQconnectdb(conninfo.c_str());
        connected = conninfo;
    }
    PGresult* r = PQstatus(conn) == CONNECTION_OK ? PQexec(conn, sql.c_str()) : nullptr;
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok && error) *error = PQerrorMessage(conn);
    if (ok && rows) {
        rows->clear();
        for (int i = 0; i < PQntuples(r); ++i) {
            auto& row = rows->emplace_back();
            for (int j = 0; j < PQnfields(r); ++j)
                row.emplace_back(PQgetvalue(r, i, j), static_cast<size_t>(PQgetlength(r, i, j)));
        }
    }
    PQclear(r);
    return ok;
}

// Ends the office's connection (before its database is dropped).
void PgDone() {
    if (PgConn() != nullptr) PQfinish(PgConn());
    PgConn() = nullptr;
}

// Adds records through the store, each table opened in its data set on first use.
class Builder {
  public:
    explicit Builder(int16_t conn) : conn_(conn) {}
    ~Builder() { Close(); }
    void In(const char* dir, const char* prefix) {
        Close();
        Vb_io::vb_io_setDirectory(conn_, dir, prefix);
        prefix_ = prefix;
    }
    // Opens t in the data set (making the table when it is not there yet).
    void Open(int t) {
        if (open_.count(t)) return;
        Vb_io::vb_io_open(t, t == Tbl::PL ? kUser : "");
        open_.insert(t);
    }
    // The fields, then `more` (arrays), on a cleared record, added.
    void Add(int t, const Fields& fields, std::string* error, const std::function<void()>& more = {}) {
        Open(t);
        Vb_io::ClearRecord(t);
        for (const auto& [f, v] : fields)
            Vb_io::SetField(f, v);
        if (more) more();
        Vb_io::vb_io_add(t);
        if (Vb_io::IoStatus != 0 && error->empty())
            *error = "adding to " + prefix_ + "_" + Vb_io::TableCode(t) + " answered " +
                     std::to_string(Vb_io::IoStatus);
    }
    void Close() {
        for (int t : open_)
            Vb_io::vb_io_close(t);
        open_.clear();
    }

  private:
    int16_t conn_;
    std::string prefix_;
    std::set<int> open_;
};

// The SQL table's data set and table code ("tst_file" -> "tst", "FILE"); false for a table that
// is none of the store's record tables.
bool TableOf(const std::string& name, std::string* prefix, std::string* code) {
    const size_t cut = name.find('_');
    if (cut == std::string::npos) return false;
    *prefix = name.substr(0, cut);
    *code = name.substr(cut + 1);
    if (*prefix != kPrefix && *prefix != "std") return false;
    return recordio::catalogue::FindTable(*code) != nullptr;
}

}  // namespace

std::set<std::string> JudgedBy(Fld::FieldId field) {
    const std::set<std::string> files = {"F1", "F2", "F3", "F4", "F5", "F6", "FX", "F7"};
    const std::set<std::string> attached = {"A1", "A2", "AX"};
    const std::set<std::string> boxes = {"B1", "B2", "B3", "B4", "BX", "B7"};
    const std::set<std::string> documents = {"A1", "A2", "AX", "D1", "D2", "D3", "DX", "D7"};
    // Of retention codes R1, RX or vital-record code V1, all of whose parts hold it.
    const std::set<std::string> coded = {"F4", "F5", "A1", "A2", "AX", "D1", "D2", "D3"};
    auto all = [](std::initializer_list<const std::set<std::string>*> sets) {
        std::set<std::string> out;
        for (const auto* s : sets)
            out.insert(s->begin(), s->end());
        return out;
    };
    switch (field) {
        case Fld::FILE_SecurityLevel:
        case Fld::LOCN_SecurityLevel:
            return all({&files, &attached});
        case Fld::DEPT_SecurityLevel:
            return all({&files, &attached, &boxes});
        case Fld::BOX_SecurityLevel:
            return boxes;
        case Fld::DOCS_SecurityLevel:
            return documents;
        case Fld::CODE_SecurityLevel:
            return all({&boxes, &coded});
        default:
            return {};
    }
}

std::set<std::string> JudgedParts(Fld::FieldId field) {
    // The vital records F1/0001 and F5/0001 (V1), and F4/0001 of retention code RX.
    if (field == Fld::CODE_SecurityLevel) return {"F1/0001", "F4/0001", "F5/0001"};
    return {};
}

bool DecidesTheOutcome(Fld::FieldId field) {
    switch (field) {
        case Fld::FILE_LocationCode:
        case Fld::LOCN_LocationCode:
        case Fld::FILE_RetentionCode:
        case Fld::BOX_RetentionCode:
        case Fld::CODE_Code:
        case Fld::CODE_CodeType:
        case Fld::BOX_Status:
        case Fld::DOCS_Status:
        case Fld::FILE_Disposition:
            return true;
        default:
            return false;
    }
}

Office::Office(const std::string& engine) {
    std::string pattern = (fs::path(testing_support::ScratchParent()) / "sweep-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error_ = "no scratch folder";
        return;
    }
    folder_ = pattern;
    settings_.engine = engine;
    settings_.databaseFile = folder_ + "/office.db";
    settings_.traceFile = folder_ + "/trace.log";
    settings_.storageKind = 4;
    settings_.shortDateOrder = "DMY";
    if (engine == "postgres") {
        if (storetest::TestServer().empty()) {
            error_ = "no PostgreSQL server given (BOXWELL_PG_CONNINFO)";
            return;
        }
        database_ = "boxwell_sweep_" + std::to_string(::getpid());
        if (!storetest::ScratchDatabase::Admin(
                "CREATE DATABASE \"" + database_ + "\" TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C'",
                &error_)) {
            database_.clear();
            return;
        }
        settings_.postgresConnInfo = storetest::WithConnOption(storetest::TestServer(), "dbname", database_);
    }
    recordio::SetSettings(settings_);
    if (recordio::io_createDatabase(&error_) != recordio::kOk) return;
    error_.clear();
    SignOn();
    Build();
}

Office::~Office() {
    if (reader_ >= 0) recordio::io_disconnect(1, reader_);
    if (raw_ != nullptr) sqlite3_close(raw_);
    PgDone();
    ::unsetenv(sharedvalues::kSessionVariable);
    if (!session_.empty()) sharedvalues::RemoveSession(session_);
    if (!database_.empty()) {
        std::string ignored;
        storetest::ScratchDatabase::Admin("DROP DATABASE IF EXISTS \"" + database_ + "\" WITH (FORCE)",
                                          &ignored);
    }
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

void Office::SignOn() {
    if (!session_.empty()) sharedvalues::RemoveSession(session_);
    if (sharedvalues::CreateSession(folder_, session_) != sharedvalues::kOk) {
        error_ = "no session of shared values";
        return;
    }
    ::setenv(sharedvalues::kSessionVariable, session_.c_str(), 1);
    const std::map<std::string, std::string> values = {{"USER_ID", "tester"},
                                                       {"USER_PASSWORD", "*"},
                                                       {"USER_SLEVEL", "01"},
                                                       {"USER_AONO", kAoNo},
                                                       {"DATABASEDIR", kDir},
                                                       {"DB_PREFIX", kPrefix},
                                                       {"DATABASENAME", kDbName},
                                                       {"STAMP_EXENAME", "VELWIN"},
                                                       {"STAMP_LICENCEE", "City Records Office"},
                                                       {"STAMP_VERSION", "7.1"},
                                                       {"FormPosX", sharedvalues::EncodeInt16(600)},
                                                       {"FormPosY", sharedvalues::EncodeInt16(450)}};
    sharedvalues::Store store(session_);
    for (const auto& [name, bytes] : values)
        store.Write(name, bytes);
}

void Office::Build() {
    int16_t conn = -1;
    Vb_io::vb_io_connect(1, conn);
    if (Vb_io::IoStatus != 0) {
        error_ = "cannot connect to the office's database";
        return;
    }
    Vb_io::vb_io_setup(conn);
    Vb_io::vb_io_set_userid(kUser);
    Vb_io::InitTableCodes();
    Vb_io::InitFieldInfo();
    std::string* error = &error_;
    Builder b(conn);
    auto add = [&](int t, const Fields& fields, const std::function<void()>& more = {}) {
        b.Add(t, fields, error, more);
    };

    // ---- The user's data set ----
    b.In(kDir, kPrefix);
    {
        std::vector<std::string> modules(28, "Y"), functions(44, "Y");
        add(Tbl::CODE, {{Fld::CODE_CodeType, "L"}, {Fld::CODE_Code, "01"}}, [&] {
            Vb_io::SetFieldArray(Fld::CODE_ModuleRights, modules);
            Vb_io::SetFieldArray(Fld::CODE_FunctionRights, functions);
        });
    }
    std::vector<std::string> words(30, "");
    words[0] = "MINUTES";
    auto config = [&] {
        add(Tbl::CONF,
            {{Fld::SystemConfig_RecordId, "C00"},
             {Fld::SystemConfig_AuditCounter, "000100"},
             {Fld::SystemConfig_AuditLimit, "999999"},
             {Fld::SystemConfig_AuditSwitch, "Y"},
             {Fld::SystemConfig_CodeSecurity, "Y"},
             {Fld::SystemConfig_FourDigitYear, "Y"},
             {Fld::SystemConfig_IndexOption1, "Y"},
             {Fld::SystemConfig_IndexOption2, 3},
             {Fld::SystemConfig_IndexOption3, "N"},
             {Fld::SystemConfig_IndexOption4, "Y"}},
            [&] { Vb_io::SetFieldArray(Fld::SystemConfig_IndexWords, words); });
    };
    config();
    for (const char* w : {"AND", "THE", "OF"})
        add(Tbl::STOP, {{Fld::STOP_NoiseWord, w}});
    for (const auto& [type, code, description, group] :
         {std::tuple{"S", "R1", "Keep one year", 0}, std::tuple{"S", "RX", "Keep in the vault", 9},
          std::tuple{"V", "V1", "Legal rights", 0}, std::tuple{"D", "002", "Closed", 0},
          std::tuple{"F", "GEN", "General file", 0}})
        add(Tbl::CODE,
            {{Fld::CODE_CodeType, type},
             {Fld::CODE_Code, code},
             {Fld::CODE_Description, description},
             {Fld::CODE_SecurityLevel, group}},
            [type = std::string(type)] {
                if (type == "V") Vb_io::SetField(Fld::CODE_Cycle, 30);  // reviewed every 30 days
            });
    for (const auto& [code, description, group] :
         {std::tuple{"LOC1", "Registry", 0}, std::tuple{"LOC2", "Archive room", 2},
          std::tuple{"LOCX", "Vault", 9}})
        add(Tbl::LOCN, {{Fld::LOCN_LocationCode, code},
                        {Fld::LOCN_Description, description},
                        {Fld::LOCN_SecurityLevel, group}});
    add(Tbl::DEPT, {{Fld::DEPT_DeptCode, "ADMN"}, {Fld::DEPT_Name, "Administration"}});
    add(Tbl::AO, {{Fld::AO_AONo, kAoNo}, {Fld::AO_Name, "Tester, T."}});
    add(Tbl::AO, {{Fld::AO_AONo, "RM01"}, {Fld::AO_Name, "Jones, A."}, {Fld::AO_Field54, "555 0101"}});
    for (int group : {1, 2})
        add(Tbl::ASEC, {{Fld::ASEC_GroupNo, group}, {Fld::ASEC_Kind, "A"}, {Fld::ASEC_AONo, kAoNo}});

    // F1/0001 and F5/0001 are vital records under V1, reviewed on 1 June 2023.
    auto file = [&](const char* no, const char* part, const char* code, const char* location, int internalNo,
                    const char* retention = "", int group = 0) {
        const bool vital = internalNo == 101 || internalNo == 107;
        add(Tbl::FILE,
            {{Fld::FILE_FileNo, no},
             {Fld::FILE_PartNo, part},
             {Fld::FILE_Disposition, code},
             {Fld::FILE_Disposition2, code},
             {Fld::FILE_Disposition3, code},
             {Fld::FILE_LocationCode, location},
             {Fld::FILE_DeptCode, "ADMN"},
             {Fld::FILE_FileType, "GEN"},
             {Fld::FILE_Field84, internalNo},
             {Fld::FILE_RetentionCode, retention},
             {Fld::FILE_Title, std::string("Lease of ") + no},
             {Fld::FILE_DateCreated, D(2010, 4, 1)},
             {Fld::FILE_BarcodeNo, std::string("BC-") + no + "-" + part},
             {Fld::FILE_VitalRecordType, vital ? "V1" : ""},
             {Fld::FILE_SecurityLevel, group},
             {Fld::FILE_LastReviewDate, vital ? Vb_io::FieldValue(D(2023, 6, 1)) : Vb_io::FieldValue()}});
    };
    file("F1", "0001", "002", "LOC1", 101);
    file("F1", "0002", "001", "LOC2", 102);
    file("F2", "0001", "003", "LOC1", 103);
    file("F3", "0001", "007", "LOC1", 104);
    file("FX", "0001", "002", "LOCX", 105);
    file("F4", "0001", "002", "LOC1", 106, "RX");
    file("F5", "0001", "002", "LOC1", 107);
    file("F6", "0001", "002", "LOC1", 109);
    file("F7", "0001", "002", "LOC1", 108, "", 7);
    add(Tbl::FRZ, {{Fld::FRZ_Field0, "F"},
                   {Fld::FRZ_Field1, "F"},
                   {Fld::FRZ_Field2, 104},
                   {Fld::FRZ_Field10, D(2023, 2, 1)},
                   {Fld::FRZ_Field14, "1000"},
                   {Fld::FRZ_Field18, kUser},
                   {Fld::FRZ_Field48, "Litigation hold"},
                   {Fld::FRZ_Field303, "002"}});
    add(Tbl::MOVE, {{Fld::MOVE_FileNo, "F1"},
                    {Fld::MOVE_PartNo, "0001"},
                    {Fld::MOVE_Date, D(2018, 3, 20)},
                    {Fld::MOVE_Time, "1000"},
                    {Fld::MOVE_Holder, "RM01"}});
    auto doc = [&](const char* reg, int internalNo, const char* fileNo, const char* part, const char* folio,
                   int group) {
        const bool attached = *fileNo != '\0';
        add(Tbl::DOCS, {{Fld::DOCS_RegNo, reg},
                        {Fld::DOCS_InternalNo, internalNo},
                        {Fld::DOCS_Author, std::string("Author of ") + reg},
                        {Fld::DOCS_Dated, D(2019, 1, 10)},
                        {Fld::DOCS_ReceivedDate, D(2019, 1, 12)},
                        {Fld::DOCS_FileNo, fileNo},
                        {Fld::DOCS_PartNo, part},
                        {Fld::DOCS_SeqInFile, folio},
                        {Fld::DOCS_Attached, attached ? "Y" : "N"},
                        {Fld::DOCS_SecurityLevel, group},
                        {Fld::DOCS_VitalRecordType, group == 0 ? "V1" : ""},
                        {Fld::DOCS_LastReviewDate, D(2023, 6, 1)}});
    };
    doc("A1", 21, "F1", "0001", "0001", 0);
    doc("A2", 22, "F1", "0001", "0002", 0);
    doc("AX", 29, "FX", "0001", "0001", 0);
    doc("D1", 31, "", "", "", 0);
    doc("D2", 32, "", "", "", 0);
    doc("D3", 33, "", "", "", 0);  // on no picking list
    doc("DX", 39, "", "", "", 9);
    doc("D7", 37, "", "", "", 7);
    add(Tbl::DOMV, {{Fld::DOMV_DocInternalNo, 31},
                    {Fld::DOMV_Date, D(2023, 5, 1)},
                    {Fld::DOMV_Time, "1000"},
                    {Fld::DOMV_Holder, "RM01"}});
    for (const char* user : {kUser, "ZED"}) {
        auto pick = [&](const char* type, const char* number, const char* part) {
            add(Tbl::PL, {{Fld::PL_UserId, user},
                          {Fld::PL_EntryType, type},
                          {Fld::PL_Number, number},
                          {Fld::PL_Part, part}});
        };
        for (const auto& [no, part] :
             {std::pair{"F1", "0001"}, std::pair{"F1", "0002"}, std::pair{"F2", "0001"},
              std::pair{"F3", "0001"}, std::pair{"F4", "0001"}, std::pair{"F5", "0001"}})
            pick("F", no, part);
        for (const char* box : {"B1", "B2", "B3", "BX"})
            pick("B", box, "");
        for (const char* reg : {"D1", "D2", "DX"})
            pick("D", reg, "");
    }
    // The tables start-up opens that the office leaves empty are made here, so that no run makes them.
    for (int t : {Tbl::UCFG, Tbl::BUP, Tbl::FACT, Tbl::AUD, Tbl::ORG, Tbl::DWFL, Tbl::KWTH, Tbl::SNDR,
                  Tbl::CIDI, Tbl::AUT})
        b.Open(t);

    // ---- The standard data set ----
    b.In("data", "std");
    words[0].clear();
    config();
    for (int g = 1; g <= 9; ++g) {
        const char* names[] = {"", "General", "Records", "", "", "", "", "", "", "Secret"};
        add(Tbl::SEC, {{Fld::SEC_Field0, g}, {Fld::SEC_Name, names[g]}});
    }
    add(Tbl::DB, {{Fld::DB_DatabaseName, kDbName}, {Fld::DB_Prefix, kPrefix}, {Fld::DB_DataDirectory, kDir}});
    add(Tbl::UDB, {{Fld::UDB_UserId, kUser}, {Fld::UDB_DatabaseName, kDbName}, {Fld::UDB_AONo, kAoNo}});
    add(Tbl::UID, {{Fld::UID_UserId, kUser}});
    add(Tbl::BOXT, {{Fld::BOXT_BoxTypeCode, "STD"}, {Fld::BOXT_Description, "Standard carton"}});
    add(Tbl::RPST, {{Fld::RPST_RecordsCenter, "NORTHGATE RC"}});
    for (const auto& [space, left] : {std::pair{"SP-1", 9}, std::pair{"SP-2", 10}})
        add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, space},
                        {Fld::SPCE_RecordsCenter, "NORTHGATE RC"},
                        {Fld::SPCE_Capacity, 10},
                        {Fld::SPCE_SpaceLeft, left},
                        {Fld::SPCE_BoxesPresent, 10 - left},
                        {Fld::SPCE_BoxType, "STD"}});
    auto box = [&](const char* no, int internalNo, const char* status, const char* retention,
                   const char* space, int group = 0) {
        add(Tbl::BOX, {{Fld::BOX_BoxNo, no},
                       {Fld::BOX_InternalNo, internalNo},
                       {Fld::BOX_Status, status},
                       {Fld::BOX_RetentionCode, retention},
                       {Fld::BOX_SpaceNo, space},
                       {Fld::BOX_BoxType, "STD"},
                       {Fld::BOX_DeptCode, "ADMN"},
                       {Fld::BOX_KeyContact, "RM01"},
                       {Fld::BOX_Description, std::string("Papers of ") + no},
                       {Fld::BOX_DateCreated, D(2004, 3, 5)},
                       {Fld::BOX_BarcodeNo, std::string("BC-") + no},
                       {Fld::BOX_VitalRecordType, "V1"},
                       {Fld::BOX_SecurityLevel, group},
                       {Fld::BOX_LastReviewDate, D(2023, 6, 1)}});
    };
    box("B1", 11, "", "R1", "SP-1");
    box("B2", 12, "", "R1", "");
    box("B3", 13, "ARCHIVED", "R1", "");
    box("B4", 14, "", "R1", "");  // on no picking list
    box("BX", 19, "", "RX", "");
    box("B7", 17, "", "R1", "", 7);
    for (const auto& [line, text] : {std::pair{1, "Minutes of the board"}, std::pair{2, "and the leases"}})
        add(Tbl::CONT, {{Fld::CONT_BoxInternalNo, 11}, {Fld::CONT_SeqNo, line}, {Fld::CONT_Text, text}});
    add(Tbl::CONT, {{Fld::CONT_BoxInternalNo, 19}, {Fld::CONT_SeqNo, 1}, {Fld::CONT_Text, "Vault papers"}});
    add(Tbl::BXMV, {{Fld::BXMV_BoxNo, "B1"},
                    {Fld::BXMV_Date, D(2004, 3, 7)},
                    {Fld::BXMV_Time, "1400"},
                    {Fld::BXMV_PlaceKind, "S"},
                    {Fld::BXMV_Place, "SP-1"}});
    add(Tbl::BXMV, {{Fld::BXMV_BoxNo, "B1"},
                    {Fld::BXMV_Date, D(2023, 5, 1)},
                    {Fld::BXMV_Time, "0900"},
                    {Fld::BXMV_Holder, "RM01"}});
    add(Tbl::BXCT, {{Fld::BXCT_BoxNo, "B1"},
                    {Fld::BXCT_FileNo, "F1"},
                    {Fld::BXCT_PartNo, "0001"},
                    {Fld::BXCT_DatabaseName, kDbName}});
    add(Tbl::BXCT, {{Fld::BXCT_BoxNo, "B2"}, {Fld::BXCT_RegNo, "D1"}, {Fld::BXCT_DatabaseName, kDbName}});
    for (int t : {Tbl::MATR, Tbl::WORD, Tbl::SERS, Tbl::CIT, Tbl::AUD})
        b.Open(t);
    b.Close();
    Vb_io::vb_io_disconnect(1, conn);
}

namespace {

// The office's SQL tables of the store's record tables.
std::vector<std::string> StoreTables(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    std::string prefix, code;
    for (const std::string& n : names)
        if (TableOf(n, &prefix, &code)) out.push_back(n);
    return out;
}

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

}  // namespace

void Office::Snapshot() {
    if (Engine() == "sqlite") {
        golden_ = folder_ + "/golden.db";
        std::vector<std::string> names;
        std::string sql =
            "VACUUM INTO '" + golden_ + "';" + "CREATE TABLE sweep_touched (name TEXT PRIMARY KEY);";
        sqlite3* db = nullptr;
        sqlite3_open_v2(settings_.databaseFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const std::string& t : StoreTables(names))
            for (const char* event : {"INSERT", "UPDATE", "DELETE"})
                sql += std::string("CREATE TRIGGER ") + Quoted("sweep_" + t + "_" + event) + " AFTER " +
                       event + " ON " + Quoted(t) + " BEGIN INSERT OR IGNORE INTO sweep_touched VALUES ('" +
                       t + "'); END;";
        char* why = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &why) != SQLITE_OK)
            error_ = why ? why : "snapshot";
        sqlite3_free(why);
        sqlite3_close(db);
        return;
    }
    std::vector<std::vector<std::string>> rows;
    const std::string& c = settings_.postgresConnInfo;
    if (!Pg(c, "SELECT tablename FROM pg_tables WHERE schemaname = current_schema()", &error_, &rows)) return;
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(row[0]);
    std::string sql =
        "CREATE TABLE sweep_touched (name text PRIMARY KEY);"
        "CREATE FUNCTION sweep_touch() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "INSERT INTO sweep_touched VALUES (TG_TABLE_NAME) ON CONFLICT DO NOTHING; RETURN NULL; END $$;";
    for (const std::string& t : StoreTables(names))
        sql += "CREATE TABLE " + Quoted("snap_" + t) + " AS SELECT * FROM " + Quoted(t) +
               "; CREATE TRIGGER sweep_touch AFTER " + "INSERT OR UPDATE OR DELETE ON " + Quoted(t) +
               " FOR EACH STATEMENT EXECUTE FUNCTION sweep_touch();";
    if (!Pg(c, sql, &error_)) return;
    if (!Pg(c,
            "SELECT sequencename, coalesce(last_value, 1), last_value IS NOT NULL FROM pg_sequences "
            "WHERE schemaname = current_schema()",
            &error_, &rows))
        return;
    sequences_.clear();
    for (const auto& row : rows)
        sequences_.push_back("SELECT setval('" + Quoted(row[0]) + "', " + row[1] + ", " +
                             (row[2] == "t" ? "true" : "false") + ");");
}

sqlite3* Office::Raw() const {
    if (raw_ == nullptr) {
        // The office's own connection, with the snapshot beside it; what it writes needs no sync.
        sqlite3_open_v2(settings_.databaseFile.c_str(), &raw_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(raw_, 10000);
        sqlite3_exec(raw_, ("PRAGMA synchronous = OFF; ATTACH '" + golden_ + "' AS golden;").c_str(), nullptr,
                     nullptr, nullptr);
    }
    return raw_;
}

std::set<std::string> Office::Changed() const {
    std::set<std::string> out;
    if (Engine() == "sqlite") {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(Raw(), "SELECT name FROM sweep_touched", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }
    std::vector<std::vector<std::string>> rows;
    std::string error;
    Pg(settings_.postgresConnInfo, "SELECT name FROM sweep_touched", &error, &rows);
    for (const auto& row : rows)
        out.insert(row[0]);
    return out;
}

void Office::Restore() {
    const std::set<std::string> changed = Changed();
    if (changed.empty()) return;
    if (Engine() == "sqlite") {
        std::string sql = "BEGIN IMMEDIATE;";
        for (const std::string& t : changed)
            sql += "DELETE FROM main." + Quoted(t) + "; INSERT INTO main." + Quoted(t) +
                   " SELECT * FROM golden." + Quoted(t) + ";";
        sql +=
            "DELETE FROM main.boxwell_sequences; INSERT INTO main.boxwell_sequences SELECT * FROM "
            "golden.boxwell_sequences; DELETE FROM sweep_touched; COMMIT;";
        char* why = nullptr;
        if (sqlite3_exec(Raw(), sql.c_str(), nullptr, nullptr, &why) != SQLITE_OK) {
            error_ = std::string("cannot put the office back: ") + (why ? why : "");
            sqlite3_exec(Raw(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_free(why);
        return;
    }
    std::string sql = "BEGIN;";
    for (const std::string& t : changed)
        sql += "DELETE FROM " + Quoted(t) + "; INSERT INTO " + Quoted(t) + " SELECT * FROM " +
               Quoted("snap_" + t) + ";";
    for (const std::string& s : sequences_)
        sql += s;
    sql += "DELETE FROM sweep_touched; COMMIT;";
    if (!Pg(settings_.postgresConnInfo, sql, &error_)) error_ = "cannot put the office back: " + error_;
}

Tables Office::Read(const std::set<std::string>& only, bool all) {
    Tables out;
    std::vector<std::string> names(only.begin(), only.end());
    if (all) {
        if (Engine() == "sqlite") {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(settings_.databaseFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
                SQLITE_OK) {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &st,
                                   nullptr);
                while (sqlite3_step(st) == SQLITE_ROW)
                    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                sqlite3_finalize(st);
            }
            sqlite3_close(db);
        } else {
            std::vector<std::vector<std::string>> rows;
            Pg(settings_.postgresConnInfo,
               "SELECT tablename FROM pg_tables WHERE schemaname = current_schema()", &error_, &rows);
            for (const auto& row : rows)
                names.push_back(row[0]);
        }
    }
    if (reader_ < 0 && recordio::io_connect(1, reader_) != recordio::kOk) {
        reader_ = -1;
        error_ = "cannot connect to read the office";
        return out;
    }
    for (const std::string& name : StoreTables(names)) {
        std::string prefix, code;
        TableOf(name, &prefix, &code);
        std::string dir = prefix == kPrefix ? kDir : "data";
        recordio::io_setDirectory(reader_, dir, prefix);
        const recordio::catalogue::TableDef* def = recordio::catalogue::FindTable(code);
        if (def->keys.empty()) continue;
        storetest::Block block(def->code, reader_);
        std::string path = def->code == "PL" ? kUser : "";
        if (recordio::io_open(block.b, path) != recordio::kOk) continue;
        auto& images = out[name];
        auto& bookmarks = bookmarks_[name];
        bookmarks.clear();
        std::memset(block.b.Buffer, 0, recordio::kBufferSize);
        int16_t st = block.Start(def->keys[0].number, 0, 1);
        while (st == recordio::kOk) {
            st = block.Next();
            if (st == recordio::kOk) {
                images.push_back(block.Image());
                bookmarks.push_back(block.Bookmark());
            }
        }
        if (st != recordio::kNotFound) error_ = "reading " + name + " answered " + std::to_string(st);
        block.End();
        block.Close();
    }
    return out;
}

std::vector<std::string> Office::LocksHeld() {
    std::vector<std::string> held;
    for (const auto& [name, bookmarks] : bookmarks_) {
        std::string prefix, code;
        TableOf(name, &prefix, &code);
        std::string dir = prefix == kPrefix ? kDir : "data";
        recordio::io_setDirectory(reader_, dir, prefix);
        storetest::Block block(recordio::catalogue::FindTable(code)->code, reader_);
        std::string path = code == "pl" ? kUser : "";
        if (recordio::io_open(block.b, path) != recordio::kOk) continue;
        for (int32_t bookmark : bookmarks) {
            int32_t b = bookmark;
            if (recordio::io_readrec(block.b, b, 2) == recordio::kRecordInUse)
                held.push_back(name + " record " + std::to_string(bookmark));
        }
        block.Unlock();
        block.Close();
    }
    return held;
}

int Office::StoreDamaged(const std::string& name, Fld::FieldId field, Damage damage) {
    std::string prefix, code;
    if (!TableOf(name, &prefix, &code)) return 0;
    const Vb_io::FieldDescriptor d = Vb_io::DictionaryEntry(field);
    std::string dir = prefix == kPrefix ? kDir : "data";
    recordio::io_setDirectory(reader_, dir, prefix);
    storetest::Block block(recordio::catalogue::FindTable(code)->code, reader_);
    std::string path = code == "pl" ? kUser : "";
    if (recordio::io_open(block.b, path) != recordio::kOk) return 0;
    int damaged = 0;
    for (int32_t bookmark : bookmarks_[name]) {
        int32_t b = bookmark;
        if (recordio::io_readrec(block.b, b, 2) != recordio::kOk) continue;
        bool changed = false;
        for (int i = 0; i < std::max<int>(d.Occurs, 1); ++i) {
            char* at = block.b.Buffer + d.Offset + i * d.Length;
            if (std::optional<std::string> bytes = Damaged(damage, std::string_view(at, d.Length))) {
                std::memcpy(at, bytes->data(), d.Length);
                changed = true;
            }
        }
        if (changed && recordio::io_rewrec(block.b, b) == recordio::kOk) ++damaged;
        block.Unlock();
    }
    block.Close();
    return damaged;
}
}  // namespace sweep
