// How the SQLite engine lays its tables out: a new database keeps each table's rows in key 0
// order, and a database made before that is read as it stands, records, keys and numbers.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "recordio/sqlaccess.h"
#include "store_fixture.h"

namespace storetest {
namespace {

// The first column of every row of `sql` on the database file `file`, as text; "error: ..." when
// it fails.
std::vector<std::string> Query(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        rows = {"error: cannot open"};
    } else {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_DONE) rows = {std::string("error: ") + sqlite3_errmsg(db)};
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

std::string One(const std::string& file, const std::string& sql) {
    const std::vector<std::string> rows = Query(file, sql);
    return rows.size() == 1 ? rows[0] : "rows: " + std::to_string(rows.size());
}

// The SQL that made table `table`.
std::string Made(const std::string& file, const std::string& table) {
    return One(file, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
}

// The key fields (from, length) of every record a forward or backward browse of `key` meets from
// the start, joined by spaces.
std::string Walk(Block& t, int key, bool forward, int offset, int length) {
    t.Clear();
    if (!forward) std::memset(t.b.Buffer, 0xFF, kBufferSize);
    EXPECT_EQ(t.Start(key, 0, forward ? 1025 : 1026), kOk);
    std::string seen;
    while ((forward ? t.Next() : t.Prev()) == kOk)
        seen += (seen.empty() ? "" : " ") + t.Text(offset, length);
    EXPECT_EQ(t.End(), kOk);
    return seen;
}

class EarlierDatabase : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = MakeTempDir();
        file_ = (dir_ / "store.db").string();
        const std::string dump = ReadFile(std::filesystem::path(RECORDIO_TEST_DIR) / "earlier_database.sql");
        ASSERT_FALSE(dump.empty());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db, dump.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
        const int fd = ::open((file_ + "-locks").c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
        InstallationSettings s;
        s.databaseFile = file_;
        s.traceFile = (dir_ / "boxwell.trace").string();
        SetSettings(s);
        ASSERT_EQ(io_connect(1, conn_), kOk);
        std::string directory = "data", prefix = "tst";
        ASSERT_EQ(io_setDirectory(conn_, directory, prefix), kOk);
    }
    void TearDown() override {
        io_disconnect(1, conn_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Block Opened(std::string_view code) {
        Block t(code, conn_);
        EXPECT_EQ(t.Open(), kOk) << code;
        return t;
    }

    std::filesystem::path dir_;
    std::string file_;
    int16_t conn_ = -1;
};

TEST_F(EarlierDatabase, ItsRecordsReadByEveryKeyAndBrowseAsBefore) {
    Block box = Opened("BOX");
    EXPECT_EQ(Walk(box, 0, true, 0, 20), "B1 B2 B3");
    EXPECT_EQ(Walk(box, 0, false, 0, 20), "B3 B2 B1");
    // Duplicates of key 3 in record-number order: B3 was added before B2.
    EXPECT_EQ(Walk(box, 3, true, 0, 20), "B3 B2 B1");
    box.Clear().Set(248, 20, "BC1");
    ASSERT_EQ(box.Read(3), kOk);
    EXPECT_EQ(box.Text(0, 20), "B3");
    EXPECT_EQ(box.Bookmark(), 1);
    BoxKey(box, "B2");
    ASSERT_EQ(box.Read(0), kOk);
    EXPECT_EQ(box.Text(100, 12), "box B2");
    EXPECT_EQ(box.Bookmark(), 3);
    BoxKey(box, "B9");
    EXPECT_EQ(box.Find(0), kNotFound);

    Block docs = Opened("DOCS");
    EXPECT_EQ(Walk(docs, 0, true, 588, 10), "R0 R1 R2 R3");
    docs.Clear().Set(0, 20, "F-1").Set(615, 4, "0001").Set(20, 4, "0002");
    ASSERT_EQ(docs.Read(0), kOk);
    EXPECT_EQ(docs.Text(588, 10), "R1");

    Block file = Opened("FILE");
    file.Clear().Set(0, 20, "F-1").Set(1028, 4, "0001");
    ASSERT_EQ(file.Read(0), kOk);
    EXPECT_EQ(file.Get(84, 8), "00000001");
    EXPECT_EQ(file.Text(200, 10), "title");
    file.Clear().Set(1041, 3, "007");
    ASSERT_EQ(file.Start(7, 0, 1025), kOk);
    ASSERT_EQ(file.Next(), kOk);
    EXPECT_EQ(file.Text(0, 20) + "/" + file.Get(1028, 4), "F-1/0001");
    EXPECT_EQ(file.Next(), kNotFound);
    ASSERT_EQ(file.End(), kOk);

    // The newest movement first.
    Block move = Opened("MOVE");
    move.Clear().Set(0, 20, "F-1").Set(39, 4, "0001").Set(20, 4, kMaxDate).Set(24, 4, "9999");
    ASSERT_EQ(move.Start(0, 0, 1025), kOk);
    ASSERT_EQ(move.Next(), kOk);
    EXPECT_EQ(move.Get(20, 4), Date(2024, 3, 5));
    EXPECT_EQ(move.Text(50, 4), "AO2");
    ASSERT_EQ(move.End(), kOk);

    Block pl = Opened("PL");
    pl.Clear().Set(29, 10, "ANN").Set(4, 1, "F").Set(5, 20, "F-1").Set(25, 4, "0001");
    ASSERT_EQ(pl.Read(1), kOk);
    EXPECT_EQ(pl.Get(0, 4), "LOC2");
    EXPECT_EQ(Walk(pl, 0, true, 29, 10), "JOE ANN ANN");  // LOC1 twice by number, then LOC2

    // The freeze record that SQL wrote.
    Block frz = Opened("FRZ");
    int32_t first = 1;
    ASSERT_EQ(io_readrec(frz.b, first, 0), kOk);
    EXPECT_EQ(frz.Get(0, 10), "FF00000001");
    EXPECT_EQ(frz.Get(10, 4), Date(2024, 3, 5));
}

TEST_F(EarlierDatabase, ItsTablesKeepTheirLayoutAndItsNumbersGoOn) {
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B4").Add(), kOk);
    EXPECT_EQ(box.Bookmark(), 5) << "number 4 was given before";
    BoxKey(box, "B1");
    ASSERT_EQ(box.Read(0, 1), kOk);
    ASSERT_EQ(box.Set(0, 20, "B0").Rewrite(), kOk);
    ASSERT_EQ(box.Unlock(), kOk);
    BoxKey(box, "B2");
    ASSERT_EQ(box.Read(0), kOk);
    ASSERT_EQ(box.Delete(), kOk);
    BoxKey(box, "B3");
    EXPECT_EQ(box.Add(), kDuplicateKey);
    EXPECT_EQ(Walk(box, 0, true, 0, 20), "B0 B3 B4");

    Block docs = Opened("DOCS");
    ASSERT_EQ(docs.Clear().Set(0, 20, "F-1").Set(615, 4, "0001").Set(20, 4, "0002").Set(588, 10, "R9").Add(),
              kOk);
    EXPECT_EQ(docs.Bookmark(), 5);
    EXPECT_EQ(Walk(docs, 0, true, 588, 10), "R0 R1 R2 R9 R3");

    // SQL's numbers for the freeze history follow the table's own.
    EXPECT_EQ(One(file_, "SELECT count(*) FROM tst_frz"), "1");
    Block frz = Opened("FRZ");
    ASSERT_EQ(frz.Clear().Set(0, 1, "U").Add(), kOk);
    EXPECT_EQ(frz.Bookmark(), 2);

    // Nothing was converted, and a table the database gains is made as its others are.
    Block boxt = Opened("BOXT");
    ASSERT_EQ(boxt.Clear().Set(0, 10, "STD").Add(), kOk);
    for (const char* table : {"tst_box", "tst_docs", "tst_file", "tst_boxt"}) {
        const std::string sql = Made(file_, table);
        EXPECT_NE(sql.find("bookmark INTEGER PRIMARY KEY AUTOINCREMENT"), std::string::npos) << sql;
        EXPECT_EQ(sql.find("WITHOUT ROWID"), std::string::npos) << sql;
    }
    EXPECT_EQ(One(file_, "PRAGMA user_version"), "0");
    EXPECT_EQ(One(file_, "PRAGMA page_size"), "4096");
}

// In a new database a walk of a table in its stored order meets the records in key 0 order, and
// the record numbers still grow with each add, shared with SQL's sequence of the table.
class NewDatabase : public StoreTest {
  protected:
    // The first column of the one row `sql` gives on the store's SQL connection, with its functions.
    static std::string OnSqlConnection(const std::string& sql) {
        std::string error;
        sqlite3* db = OpenSqlConnection(error);
        if (db == nullptr) return "error: " + error;
        sqlite3_stmt* st = nullptr;
        std::string value = "no row";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return value;
    }
};
TEST_P(NewDatabase, KeepsEachTableInKey0OrderAndNumbersItsRecordsAsTheyCome) {
    Block box = Opened("BOX");
    for (const char* no : {"B3", "B1", "B2"})
        ASSERT_EQ(BoxKey(box, no).Set(248, 20, "BC").Add(), kOk);
    const std::string& file = settings_.databaseFile;
    EXPECT_EQ(Query(file, "SELECT bookmark FROM tst_box WHERE image IS NOT NULL"),
              (std::vector<std::string>{"2", "3", "1"}));
    EXPECT_NE(Made(file, "tst_box").find("WITHOUT ROWID"), std::string::npos);
    // Duplicates of key 0 follow by number in the table too.
    Block docs = Opened("DOCS");
    for (const char* reg : {"R1", "R2"})
        ASSERT_EQ(docs.Clear().Set(0, 20, "F-2").Set(588, 10, reg).Add(), kOk);
    ASSERT_EQ(docs.Clear().Set(0, 20, "F-1").Set(588, 10, "R3").Add(), kOk);
    EXPECT_EQ(Query(file, "SELECT bookmark FROM tst_docs WHERE image IS NOT NULL"),
              (std::vector<std::string>{"3", "1", "2"}));
    // A table without key 0 keeps its rows by number.
    Opened("FRZ");
    EXPECT_NE(Made(file, "tst_frz").find("AUTOINCREMENT"), std::string::npos);
    EXPECT_EQ(One(file, "PRAGMA page_size"), "16384");

    EXPECT_EQ(OnSqlConnection("SELECT nextval('tst_box_seq')"), "4");
    ASSERT_EQ(BoxKey(box, "B0").Add(), kOk);
    EXPECT_EQ(box.Bookmark(), 5);
    BoxKey(box, "B1");
    ASSERT_EQ(box.Read(0), kOk);
    EXPECT_EQ(box.Bookmark(), 2);
}

// Every connection's page cache is the one the installation settings give.
TEST_P(NewDatabase, ItsConnectionsReadThroughThePageCacheOfTheSettings) {
    for (int mib : {kDefaultPageCacheMiB, 5}) {
        ChangeSettings([&](InstallationSettings& s) { s.pageCacheMiB = mib; });
        EXPECT_EQ(OnSqlConnection("PRAGMA cache_size"), std::to_string(-mib * 1024)) << "KiB, negative";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, NewDatabase, ::testing::Values("sqlite"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
}  // namespace storetest
