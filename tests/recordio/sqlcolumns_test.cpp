// The SQL side of the store: FILE and FRZ columns that SQL statements read and change, and the
// SQL functions the raw-column statements use.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>

#include "recordio/sqlaccess.h"
#include "store_fixture.h"

namespace storetest {
namespace {

// An SQL connection to the store's database, whatever the engine. Query answers the first column
// of every row as its bytes (a bytea's raw bytes), "NULL" for a null, or "error: <message>".
class SqlClient {
  public:
    virtual ~SqlClient() = default;
    virtual std::vector<std::string> Query(const std::string& statement) = 0;
    // A statement that meets a lock gives up after `ms` milliseconds.
    virtual void WaitAtMost(int ms) = 0;
};

class SqliteClient final : public SqlClient {
  public:
    explicit SqliteClient(sqlite3* db) : db_(db) {}
    ~SqliteClient() override { sqlite3_close(db_); }
    std::vector<std::string> Query(const std::string& statement) override {
        std::vector<std::string> rows;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, statement.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            return {std::string("error: ") + sqlite3_errmsg(db_)};
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (sqlite3_column_count(st) == 0) continue;
            const void* p = sqlite3_column_blob(st, 0);
            rows.push_back(sqlite3_column_type(st, 0) == SQLITE_NULL
                               ? "NULL"
                               : std::string(static_cast<const char*>(p), sqlite3_column_bytes(st, 0)));
        }
        if (rc != SQLITE_DONE) rows = {std::string("error: ") + sqlite3_errmsg(db_)};
        sqlite3_finalize(st);
        return rows;
    }

    void WaitAtMost(int ms) override { sqlite3_busy_timeout(db_, ms); }

  private:
    sqlite3* db_;
};

class PostgresClient final : public SqlClient {
  public:
    explicit PostgresClient(PGconn* conn) : conn_(conn) {}
    ~PostgresClient() override { PQfinish(conn_); }
    std::vector<std::string> Query(const std::string& statement) override {
        constexpr Oid kBytea = 17;
        PGresult* r = PQexec(conn_, statement.c_str());
        std::vector<std::string> rows;
        ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
            const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
            rows = {std::string("error: ") + (primary ? primary : PQerrorMessage(conn_))};
        }
        for (int i = 0; st == PGRES_TUPLES_OK && i < PQntuples(r); ++i) {
            if (PQgetisnull(r, i, 0)) {
                rows.emplace_back("NULL");
            } else if (PQftype(r, 0) == kBytea) {
                size_t n = 0;
                unsigned char* bytes =
                    PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r, i, 0)), &n);
                rows.emplace_back(reinterpret_cast<char*>(bytes), n);
                PQfreemem(bytes);
            } else {
                rows.emplace_back(PQgetvalue(r, i, 0), PQgetlength(r, i, 0));
            }
        }
        PQclear(r);
        return rows;
    }

    void WaitAtMost(int ms) override { Query("SET lock_timeout = " + std::to_string(ms)); }

  private:
    PGconn* conn_;
};

// Opens the engine's SQL connection the way the statements' own code does; null with `error`.
std::unique_ptr<SqlClient> OpenSqlClient(const std::string& engine, std::string& error) {
    if (engine == "postgres") {
        PGconn* conn = OpenPostgresConnection(error);
        return conn ? std::make_unique<PostgresClient>(conn) : nullptr;
    }
    sqlite3* db = OpenSqlConnection(error);
    return db ? std::make_unique<SqliteClient>(db) : nullptr;
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 15]);
    }
    return hex;
}

std::string Padded(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

class SqlSide : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string error;
        sql_ = OpenSqlClient(GetParam(), error);
        ASSERT_NE(sql_, nullptr) << error;
    }
    void TearDown() override {
        sql_.reset();
        StoreTest::TearDown();
    }
    std::vector<std::string> Query(const std::string& statement) { return sql_->Query(statement); }
    std::string One(const std::string& statement) {
        auto rows = Query(statement);
        return rows.size() == 1 ? rows[0] : "rows: " + std::to_string(rows.size());
    }

    // A file part with its three disposition copies and internal number.
    Block& FilePart(Block& f, std::string_view no, std::string_view part, std::string_view internalNo,
                    std::string_view code) {
        return f.Clear()
            .Set(0, 20, no)
            .Set(1028, 4, part)
            .Set(84, 8, internalNo)
            .Set(20, 3, code)
            .Set(23, 1, "x")
            .Set(92, 3, code)
            .Set(1041, 3, code);
    }

    std::unique_ptr<SqlClient> sql_;
};
STORE_TEST_SUITE(SqlSide);

TEST_P(SqlSide, FreezeStatementsOnFileColumnsChangeWhatAFileReadShows) {
    Block f = Opened("FILE");
    ASSERT_EQ(FilePart(f, "F-1", "0001", "00000042", "003").Add(), kOk);
    ASSERT_EQ(FilePart(f, "O'Brien", "0002", "00000043", "001").Add(), kOk);

    // The raw-column statements: numbers padded to their width, hex text through HEXTORAW.
    std::string byNumber = " FROM tst_file WHERE file_no = HEXTORAW('" + Hex(Padded("O'Brien", 20)) +
                           "') AND file_part_no = HEXTORAW('" + Hex("0002") + "')";
    EXPECT_EQ(One("SELECT HEXTOCHAR(RAWTOHEX(file_internal_no))" + byNumber), "00000043");
    std::string where = " WHERE file_internal_no = HEXTORAW('" + Hex("00000042") + "')";
    std::string key7 = One("SELECT HEXTOCHAR(RAWTOHEX(file_key7)) FROM tst_file" + where);
    ASSERT_EQ(key7, "003" + Padded("F-1", 20) + "0001");

    std::string new7 = "007" + key7.substr(3), new2 = "007 " + key7.substr(3);
    ASSERT_EQ(Query("UPDATE tst_file SET file_key7 = HEXTORAW('" + Hex(new7) + "'), file_key5 = HEXTORAW('" +
                    Hex(new7) + "'), file_key2 = HEXTORAW('" + Hex(new2) + "')" + where),
              std::vector<std::string>{});

    Block g = Opened("FILE");
    g.Set(0, 20, "F-1").Set(1028, 4, "0001");
    ASSERT_EQ(g.Read(0), kOk);
    EXPECT_EQ(g.Get(20, 4), "007 ");
    EXPECT_EQ(g.Get(92, 3), "007");
    EXPECT_EQ(g.Get(1041, 3), "007");
    EXPECT_EQ(g.Text(84, 8), "00000042");

    // The key index follows the SQL update: key 7 now lists the part among the frozen ones.
    g.Clear().Set(1041, 3, "007");
    ASSERT_EQ(g.Start(7, 0, 1025), kOk);
    ASSERT_EQ(g.Next(), kOk);
    EXPECT_EQ(g.Text(0, 20), "F-1");
    g.End();

    // Plain text compares and updates work on the same columns.
    ASSERT_EQ(Query("UPDATE tst_file SET file_key2 = '005' || substr(file_key2, 4) WHERE file_internal_no = "
                    "'00000042'"),
              std::vector<std::string>{});
    g.Clear().Set(0, 20, "F-1").Set(1028, 4, "0001");
    ASSERT_EQ(g.Read(0), kOk);
    EXPECT_EQ(g.Get(20, 4), "005 ");
}

// The freeze's statements take no record lock. A locking read inside a transaction keeps them off
// the record until the transaction ends, so that the rewrite which follows replaces what was read;
// outside a transaction, or once it has ended, they change the record at once.
TEST_P(SqlSide, ALockingReadInATransactionKeepsSqlWritersOffTheRecordToItsEnd) {
    Block f = Opened("FILE");
    ASSERT_EQ(FilePart(f, "F-1", "0001", "00000042", "003").Add(), kOk);
    sql_->WaitAtMost(200);
    const std::string freeze = "UPDATE tst_file SET file_key7 = HEXTORAW('" +
                               Hex("007" + Padded("F-1", 20) + "0001") +
                               "') WHERE file_internal_no = HEXTORAW('" + Hex("00000042") + "')";
    auto key7 = [&] {
        Block g = Opened("FILE");
        g.Set(0, 20, "F-1").Set(1028, 4, "0001");
        return g.Read(0) == kOk ? g.Get(1041, 3) : "(unread)";
    };

    Block g = Opened("FILE");
    g.Set(0, 20, "F-1").Set(1028, 4, "0001");
    ASSERT_EQ(g.Read(0, 2), kOk);
    EXPECT_EQ(Query(freeze), std::vector<std::string>{}) << "outside a transaction";
    ASSERT_EQ(g.Unlock(), kOk);
    ASSERT_EQ(Query("UPDATE tst_file SET file_key7 = HEXTORAW('" + Hex("003" + Padded("F-1", 20) + "0001") +
                    "') WHERE file_internal_no = HEXTORAW('" + Hex("00000042") + "')"),
              std::vector<std::string>{});

    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        ASSERT_EQ(io_begin(conn_), kOk);
        g.Clear().Set(0, 20, "F-1").Set(1028, 4, "0001");
        ASSERT_EQ(g.Read(0, 2), kOk);
        const std::vector<std::string> waited = Query(freeze);
        ASSERT_EQ(waited.size(), 1u);
        EXPECT_EQ(waited[0].rfind("error: ", 0), 0u) << waited[0];
        ASSERT_EQ(g.Set(1041, 3, "003").Set(200, 5, "kept").Rewrite(), kOk);
        ASSERT_EQ(commit ? io_commit(conn_) : io_rollback(conn_), kOk);
        ASSERT_EQ(g.Unlock(), kOk);
        EXPECT_EQ(key7(), "003");
        EXPECT_EQ(Query(freeze), std::vector<std::string>{}) << "after the transaction";
        EXPECT_EQ(key7(), "007");
        ASSERT_EQ(
            Query("UPDATE tst_file SET file_key7 = HEXTORAW('" + Hex("003" + Padded("F-1", 20) + "0001") +
                  "') WHERE file_internal_no = HEXTORAW('" + Hex("00000042") + "')"),
            std::vector<std::string>{});
    }
}

// Whatever an SQL statement changes, the image or the columns or both, a browse shows the record
// as a keyed read does: the columns' bytes over the image's; after the store writes the record
// again, both show what it wrote.
TEST_P(SqlSide, BrowsesAndKeyedReadsShowTheColumnsOverWhateverSqlChanged) {
    Block f = Opened("FILE");
    ASSERT_EQ(FilePart(f, "F-1", "0001", "00000041", "001").Set(200, 5, "one").Add(), kOk);
    ASSERT_EQ(FilePart(f, "F-2", "0001", "00000042", "003").Set(200, 5, "two").Add(), kOk);
    // What a keyed read of F-1 and the browse's first record show: number, code, internal
    // number, title.
    auto shown = [&](Block& b) {
        return b.Text(0, 20) + "|" + b.Get(20, 4) + "|" + b.Get(92, 3) + "|" + b.Get(1041, 3) + "|" +
               b.Get(84, 8) + "|" + b.Text(200, 5);
    };
    auto read = [&] {
        Block g = Opened("FILE");
        g.Set(0, 20, "F-1").Set(1028, 4, "0001");
        EXPECT_EQ(g.Read(0), kOk);
        return shown(g);
    };
    auto browsed = [&] {
        Block g = Opened("FILE");
        EXPECT_EQ(g.Start(0, 0, 1025), kOk);
        EXPECT_EQ(g.Next(), kOk);
        std::string first = shown(g);
        g.End();
        return first;
    };
    const std::string one = " WHERE file_internal_no = HEXTORAW('" + Hex("00000041") + "')";
    const std::string two = " WHERE file_internal_no = HEXTORAW('" + Hex("00000042") + "')";

    // F-2's image under F-1's columns: F-1's number, codes and internal number, F-2's title.
    ASSERT_EQ(Query("UPDATE tst_file SET image = (SELECT image FROM tst_file" + two + ")" + one),
              std::vector<std::string>{});
    EXPECT_EQ(read(), "F-1|001x|001|001|00000041|two");
    EXPECT_EQ(browsed(), read());

    // The image and a column at once: the column wins.
    ASSERT_EQ(Query("UPDATE tst_file SET file_key7 = HEXTORAW('" + Hex("007" + Padded("F-1", 20) + "0001") +
                    "'), image = (SELECT image FROM tst_file" + two + ")" + one),
              std::vector<std::string>{});
    EXPECT_EQ(read(), "F-1|001x|001|007|00000041|two");
    EXPECT_EQ(browsed(), read());

    // The store writes the record again, then SQL changes a column only.
    f.Clear().Set(0, 20, "F-1").Set(1028, 4, "0001");
    ASSERT_EQ(f.Read(0, 1), kOk);
    ASSERT_EQ(f.Set(200, 5, "three").Rewrite(), kOk);
    ASSERT_EQ(f.Unlock(), kOk);
    EXPECT_EQ(read(), "F-1|001x|001|007|00000041|three");
    EXPECT_EQ(browsed(), read());
    ASSERT_EQ(Query("UPDATE tst_file SET file_key5 = HEXTORAW('" + Hex("005" + Padded("F-1", 20) + "0001") +
                    "')" + one),
              std::vector<std::string>{});
    EXPECT_EQ(read(), "F-1|001x|005|007|00000041|three");
    EXPECT_EQ(browsed(), read());
}

TEST_P(SqlSide, FileRewriteRefreshesTheKeyColumns) {
    Block f = Opened("FILE");
    ASSERT_EQ(FilePart(f, "F-\xE9", "0001", "00000042", "001").Add(), kOk);
    f.Clear().Set(0, 20, "F-\xE9").Set(1028, 4, "0001");
    ASSERT_EQ(f.Read(0, 1), kOk);
    f.Set(20, 3, "003").Set(92, 3, "004").Set(1041, 3, "005");
    ASSERT_EQ(f.Rewrite(), kOk);
    ASSERT_EQ(f.Unlock(), kOk);

    std::string tail = Padded("F-\xE9", 20) + "0001";
    EXPECT_EQ(One("SELECT file_key2 FROM tst_file"), "003x" + tail);
    EXPECT_EQ(One("SELECT file_key5 FROM tst_file"), "004" + tail);
    EXPECT_EQ(One("SELECT file_key7 FROM tst_file"), "005" + tail);
    if (OnServer()) {
        EXPECT_EQ(One("SELECT pg_typeof(file_key7)::text FROM tst_file"), "bytea");
    } else {
        EXPECT_EQ(One("SELECT typeof(file_key7) FROM tst_file"), "text");
    }
    EXPECT_EQ(One("SELECT RAWTOHEX(file_no) FROM tst_file"), Hex(Padded("F-\xE9", 20)));
    EXPECT_EQ(One("SELECT HEXTOCHAR(RAWTOHEX(file_no)) FROM tst_file"), Padded("F-\xC3\xA9", 21));
    EXPECT_EQ(One("SELECT file_part_no || '|' || file_internal_no FROM tst_file"), "0001|00000042");
}

TEST_P(SqlSide, ARowInsertedBySqlReadsAsAFreezeRecord) {
    Opened("FILE");  // FILE brings its freeze history table with it
    std::string reason = "Held for the \"audit\", it's urgent";
    auto insert = [&](const char* type, const char* date, const char* prev) {
        return Query(
            "INSERT INTO tst_frz (bookmark, frz_type, frz_subtype, frz_internal_no, frz_date, frz_time, "
            "frz_user_id, frz_reason, frz_prev_disposition) VALUES (nextval('tst_frz_seq'), HEXTORAW('" +
            Hex(type) + "'), HEXTORAW('46'), HEXTORAW('" + Hex("00000042") + "'), to_date('" + date +
            "'), HEXTORAW('" + Hex("1432") + "'), HEXTORAW('" + Hex("jsmith") + "'), HEXTORAW('" +
            Hex(reason) + "'), HEXTORAW('" + Hex(prev) + "'))");
    };
    ASSERT_EQ(insert("F", "05-MAR-2024", "003"), std::vector<std::string>{});
    ASSERT_EQ(insert("U", "06-Mar-2024", "007"), std::vector<std::string>{});
    EXPECT_EQ(Query("SELECT bookmark FROM tst_frz ORDER BY bookmark"), (std::vector<std::string>{"1", "2"}));

    // Statement E and the details view's query.
    EXPECT_EQ(One("SELECT HEXTOCHAR(RAWTOHEX(frz_prev_disposition)) FROM tst_frz WHERE bookmark = "
                  "(SELECT max(bookmark) FROM tst_frz WHERE frz_internal_no = HEXTORAW('" +
                  Hex("00000042") + "') AND upper(HEXTOCHAR(RAWTOHEX(frz_type))) = 'F')"),
              "003");
    EXPECT_EQ(Query("SELECT HEXTOCHAR(RAWTOHEX(frz_type)) FROM tst_frz ORDER BY frz_date DESC"),
              (std::vector<std::string>{"U", "F"}));

    Block frz = Opened("FRZ");
    int32_t first = 1;
    ASSERT_EQ(io_readrec(frz.b, first, 0), kOk);
    EXPECT_EQ(frz.Get(0, 2), "FF");
    EXPECT_EQ(frz.Get(2, 8), "00000042");
    EXPECT_EQ(frz.Get(10, 4), Date(2024, 3, 5));
    EXPECT_EQ(frz.Get(14, 4), "1432");
    EXPECT_EQ(frz.Get(18, 30), Padded("jsmith", 30));
    EXPECT_EQ(frz.Get(48, 255), Padded(reason, 255));
    EXPECT_EQ(frz.Get(303, 10), Padded("003", 10));
    EXPECT_EQ(frz.Get(313, 20), std::string(20, ' ')) << "bytes no column holds read as blanks";

    // The store's own adds and the sequence share the table's record numbers.
    ASSERT_EQ(frz.Clear().Set(0, 1, "F").Set(10, 4, Date(2024, 4, 1)).Add(), kOk);
    EXPECT_EQ(frz.Bookmark(), 3);
    EXPECT_EQ(One("SELECT nextval('tst_frz_seq')"), "4");
    EXPECT_EQ(One("SELECT frz_date FROM tst_frz WHERE bookmark = 3"), "2024-04-01");
    EXPECT_EQ(One("SELECT HEXTOCHAR(RAWTOHEX(frz_type)) FROM tst_frz WHERE bookmark = 3"), "F");
}

TEST_P(SqlSide, SqlFunctions) {
    struct Case {
        const char* engine;  // nullptr: both
        const char* expression;
        std::string want;
    } cases[] = {
        {"sqlite", "RAWTOHEX('A' || char(233))", "41C3A9"},  // bytes of the UTF-8 text SQL gave it
        {"postgres", "RAWTOHEX('\\x41e9'::bytea)", "41E9"},
        {nullptr, "RAWTOHEX(HEXTORAW('41e9'))", "41E9"},
        {"sqlite", "typeof(HEXTORAW('4142'))", "text"},
        {"postgres", "pg_typeof(HEXTORAW('4142'))::text", "bytea"},
        {nullptr, "CASE WHEN HEXTORAW('4142') = 'AB' THEN 1 ELSE 0 END", "1"},
        {nullptr, "HEXTOCHAR('41E980')", "A\xC3\xA9\xE2\x82\xAC"},
        {nullptr, "HEXTOCHAR('9f818D')", "\xC5\xB8\xC2\x81\xC2\x8D"},  // codes 1252 leaves unassigned stay
        {nullptr, "HEXTOCHAR('')", ""},
        {nullptr, "HEXTORAW('4G')", "error: HEXTORAW: not hexadecimal text"},
        {nullptr, "HEXTOCHAR('414')", "error: HEXTOCHAR: not hexadecimal text"},
        {nullptr,
         "CASE WHEN RAWTOHEX(NULL) IS NULL AND HEXTORAW(NULL) IS NULL AND HEXTOCHAR(NULL) IS NULL THEN 1 "
         "ELSE 0 "
         "END",
         "1"},
        {nullptr, "to_date('05-MAR-2024')", "2024-03-05"},
        {nullptr, "to_date('31-dec-9999')", "9999-12-31"},
        {nullptr, "to_date('2024-02-29')", "2024-02-29"},
        {nullptr, "to_date('7-Jan-2025  ')", "2025-01-07"},
        {nullptr, "to_date('29-FEB-2023')", "error: to_date: not a date"},
        {nullptr, "to_date('05-XYZ-2024')", "error: to_date: not a date"},
        {nullptr, "to_date('2024-13-01')", "error: to_date: not a date"},
        {"sqlite", "nextval('tst_frz_seq') || nextval('other_seq') || nextval('OTHER_SEQ')", "112"},
        {"sqlite", "nextval('bad name')", "error: nextval: not a sequence name"},
        {"postgres", "nextval('tst_frz_seq') + nextval('TST_FRZ_SEQ')", "3"},
    };
    Opened("FILE");
    for (const Case& c : cases) {
        if (c.engine && c.engine != GetParam()) continue;
        EXPECT_EQ(One(std::string("SELECT ") + c.expression), c.want) << c.expression;
    }
}

// Records are stored without their trailing blanks; a database whose images are stored at full
// length, as the store wrote them before, reads the same records, by key and by browse.
TEST_P(SqlSide, ImagesAreStoredWithoutTrailingBlanksAndFullLengthImagesReadTheSame) {
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B1").Set(100, 5, "hello").Add(), kOk);
    const std::string written = box.Image();
    EXPECT_EQ(One("SELECT length(image) FROM tst_box"), "105");

    const std::string blanks = std::to_string(kBufferSize - 105);
    ASSERT_EQ(
        Query(OnServer()
                  ? "UPDATE tst_box SET image = image || convert_to(repeat(' ', " + blanks + "), 'UTF8')"
                  : "UPDATE tst_box SET image = CAST(image || printf('%" + blanks + "s', '') AS BLOB)"),
        std::vector<std::string>{});
    ASSERT_EQ(One("SELECT length(image) FROM tst_box"), std::to_string(kBufferSize));

    BoxKey(box, "B1");
    ASSERT_EQ(box.Read(0), kOk);
    EXPECT_EQ(box.Image(), written);
    box.Clear();
    ASSERT_EQ(box.Start(0, 0, 1025), kOk);
    ASSERT_EQ(box.Next(), kOk);
    EXPECT_EQ(box.Image(), written);
    EXPECT_EQ(box.Next(), kNotFound);
    ASSERT_EQ(box.End(), kOk);

    // A rewrite stores the record short again.
    BoxKey(box, "B1");
    ASSERT_EQ(box.Read(0, 1), kOk);
    ASSERT_EQ(box.Set(200, 3, "abc").Rewrite(), kOk);
    ASSERT_EQ(box.Unlock(), kOk);
    EXPECT_EQ(One("SELECT length(image) FROM tst_box"), "203");

    // A column that SQL sets beyond a short image's end reads in its place, by key and by browse.
    Block f = Opened("FILE");
    ASSERT_EQ(f.Clear().Set(0, 20, "F-1").Set(1028, 4, "0001").Add(), kOk);
    ASSERT_EQ(One("SELECT length(image) FROM tst_file"), "1032");
    ASSERT_EQ(
        Query("UPDATE tst_file SET file_key7 = HEXTORAW('" + Hex("007" + Padded("F-1", 20) + "0001") + "')"),
        std::vector<std::string>{});
    f.Clear().Set(0, 20, "F-1").Set(1028, 4, "0001");
    ASSERT_EQ(f.Read(0), kOk);
    EXPECT_EQ(f.Get(1041, 4), "007 ");
    f.Clear();
    ASSERT_EQ(f.Start(0, 0, 1025), kOk);
    ASSERT_EQ(f.Next(), kOk);
    EXPECT_EQ(f.Get(1041, 4), "007 ");
    EXPECT_EQ(f.Get(1028, 4), "0001");
    ASSERT_EQ(f.End(), kOk);
}

TEST_P(SqlSide, ATableStoredWithOtherKeysIsRefusedNotMisread) {
    Block box = Opened("BOX");
    ASSERT_EQ(box.Close(), kOk);
    ASSERT_EQ(Query("UPDATE boxwell_tables SET layout = 'k0u(0,10a;)' WHERE name = 'tst_box'"),
              std::vector<std::string>{});
    EXPECT_EQ(box.Open(), kOpenRefused);
}

TEST_P(SqlSide, EachEnginesOpeningRefusesTheOther) {
    ChangeSettings([](InstallationSettings& s) { s.engine = "postgres"; });
    std::string error;
    EXPECT_EQ(OpenSqlConnection(error), nullptr);
    EXPECT_FALSE(error.empty());
    ChangeSettings([](InstallationSettings& s) { s.engine = "sqlite"; });
    error.clear();
    EXPECT_EQ(OpenPostgresConnection(error), nullptr);
    EXPECT_FALSE(error.empty());
}

// A table that an earlier build created without keys (the keyword tables had none) is given its
// keys when it is opened, records and all; two records sharing a unique key refuse the open.
TEST_P(SqlSide, AnOpenGivesAKeylessTableItsKeys) {
    auto row = [&](const std::string& word) {
        const std::string image = Hex(Padded(Padded(word, 20) + "00000003", kBufferSize));
        return OnServer() ? "INSERT INTO tst_word (image) VALUES (decode('" + image + "', 'hex'))"
                          : "INSERT INTO tst_word (image) VALUES (X'" + image + "')";
    };
    const std::vector<std::string> create =
        OnServer() ? std::vector<std::string>{"CREATE SEQUENCE tst_word_seq",
                                              "CREATE TABLE tst_word (bookmark bigint PRIMARY KEY DEFAULT "
                                              "nextval('tst_word_seq'), image bytea)"}
                   : std::vector<std::string>{
                         "CREATE TABLE tst_word (bookmark INTEGER PRIMARY KEY "
                         "AUTOINCREMENT, image BLOB)"};
    for (const std::string& statement : create)
        ASSERT_TRUE(sql_->Query(statement).empty()) << statement;
    ASSERT_TRUE(sql_->Query("INSERT INTO boxwell_tables (name, layout) VALUES ('tst_word', '')").empty());
    for (const char* word : {"APPLE", "PEAR", "APPLE"})
        ASSERT_TRUE(sql_->Query(row(word)).empty());

    Block word("WORD", conn_);
    EXPECT_EQ(word.Open(), kOpenRefused);
    ASSERT_TRUE(sql_->Query("DELETE FROM tst_word WHERE bookmark = 3").empty());
    ASSERT_EQ(word.Open(), kOk);
    word.Clear().Set(0, 20, "PEAR");
    ASSERT_EQ(word.Read(0), kOk);
    EXPECT_EQ(word.Get(20, 8), "00000003");
    word.Clear().Set(0, 20, "APPLE");
    EXPECT_EQ(word.Add(), kDuplicateKey);
    word.Close();
    // The next open finds the keys in place.
    ASSERT_EQ(word.Open(), kOk);
    EXPECT_EQ(word.Read(0), kOk);
}

}  // namespace
}  // namespace storetest
