#include "ado/ado.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ado/password.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "recordio/store_faults.h"
#include "recordio/store_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kConnect = "DSN=inhqsbl6;UID=boxwell;PWD=secret";

using storetest::MakeTempDir;

// A fresh installation database for each test, on each engine (PostgreSQL with a server only).
class AdoTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        dir_ = MakeTempDir();
        settings_.engine = GetParam();
        settings_.databaseFile = (dir_ / "records.db").string();
        settings_.traceFile = (dir_ / "trace.log").string();
        if (OnServer()) {
            if (storetest::TestServer().empty())
                GTEST_SKIP() << "no PostgreSQL server given (BOXWELL_PG_CONNINFO)";
            std::string error;
            ASSERT_TRUE(server_.Create(&error)) << error;
            settings_.postgresConnInfo = server_.conninfo();
        }
        recordio::SetSettings(settings_);
        std::string why;
        ASSERT_EQ(recordio::io_createDatabase(&why), recordio::kOk) << why;
    }
    void TearDown() override {
        server_.Drop();
        fs::remove_all(dir_);
    }
    bool OnServer() const { return GetParam() == "postgres"; }

    ado::Connection Opened() {
        ado::Connection cn;
        ado::Status s = cn.Open(kConnect);
        EXPECT_TRUE(s.ok()) << s.message();
        return cn;
    }
    void Exec(ado::Connection& cn, const std::string& sql) {
        ado::Status s = cn.Execute(sql);
        ASSERT_TRUE(s.ok()) << sql << ": " << s.message();
    }
    // The column of every row, "NULL" for a null, joined by "|".
    std::string Column(ado::Connection& cn, const std::string& sql, const std::string& name) {
        ado::Recordset rs;
        ado::Status s = rs.Open(sql, cn);
        if (!s.ok()) return "error: " + s.message();
        std::string out;
        for (; !rs.Eof(); rs.MoveNext())
            out += (out.empty() ? "" : "|") + rs.Value(name).value_or("NULL");
        return out;
    }

    fs::path dir_;
    recordio::InstallationSettings settings_;
    storetest::ScratchDatabase server_;
};

INSTANTIATE_TEST_SUITE_P(Engines, AdoTest, ::testing::ValuesIn(storetest::Engines()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(ConnectionStringTest, BothFormsAndTheirVariants) {
    struct Case {
        const char* text;
        ado::Code code;
        const char* dataSource;
        const char* user;
        const char* password;
    } cases[] = {
        {"DSN=inhqsbl6;UID=boxwell;PWD=s3cret", ado::Code::kOk, "inhqsbl6", "boxwell", "s3cret"},
        {"Provider=MSDASQL.1;Persist Security Info=False;User ID=boxwell;Password=s3cret;Data "
         "Source=inhqsbl6",
         ado::Code::kOk, "inhqsbl6", "boxwell", "s3cret"},
        // Keys ignore case and the blanks around them; values keep theirs, and an "=" inside.
        {" dsn =inhqsbl6; uid=u ;pwd= a=b ;", ado::Code::kOk, "inhqsbl6", "u ", " a=b "},
        {"Provider=msdasql;Data Source=INHQSBL6", ado::Code::kOk, "INHQSBL6", "", ""},
        {"DSN=inhqsbl6;UID=;PWD=", ado::Code::kOk, "inhqsbl6", "", ""},
        {"UID=u;PWD=p", ado::Code::kBadConnectionString, "", "", ""},
        {"", ado::Code::kBadConnectionString, "", "", ""},
        {"DSN=inhqsbl6;garbage", ado::Code::kBadConnectionString, "", "", ""},
        {"Provider=SQLOLEDB;Data Source=inhqsbl6", ado::Code::kBadConnectionString, "", "", ""},
        {"Provider=MSDASQLX;Data Source=inhqsbl6", ado::Code::kBadConnectionString, "", "", ""},
    };
    for (const Case& c : cases) {
        ado::ConnectionString cs;
        ado::Status s = ado::ParseConnectionString(c.text, cs);
        EXPECT_EQ(s.code(), c.code) << c.text;
        if (!s.ok()) continue;
        EXPECT_EQ(cs.dataSource, c.dataSource) << c.text;
        EXPECT_EQ(cs.user, c.user) << c.text;
        EXPECT_EQ(cs.password, c.password) << c.text;
    }
}

TEST(ConnectionStringTest, QuotedValuesHoldWhatWouldEndThem) {
    struct Case {
        const char* text;
        ado::Code code;
        const char* user;
        const char* password;
    } cases[] = {
        {"DSN=inhqsbl6;UID=u;PWD={pa;ss; DSN=x}", ado::Code::kOk, "u", "pa;ss; DSN=x"},
        {"DSN=inhqsbl6;UID={a}};b};PWD= {p} ", ado::Code::kOk, "a};b", "p"},
        {"DSN=inhqsbl6;PWD={{}", ado::Code::kOk, "", "{"},
        {"DSN=inhqsbl6;PWD={}", ado::Code::kOk, "", ""},
        // The first value of a key counts: a later one cannot move the data source.
        {"DSN=inhqsbl6;UID=u;PWD=p; DSN=x", ado::Code::kOk, "u", "p"},
        {"DSN=inhqsbl6;PWD={pw-SECRET", ado::Code::kBadConnectionString, "", ""},
        {"DSN=inhqsbl6;PWD={pw}-SECRET", ado::Code::kBadConnectionString, "", ""},
    };
    for (const Case& c : cases) {
        ado::ConnectionString cs;
        ado::Status s = ado::ParseConnectionString(c.text, cs);
        EXPECT_EQ(s.code(), c.code) << c.text;
        EXPECT_EQ(s.message().find("SECRET"), std::string::npos) << s.message();
        if (!s.ok()) continue;
        EXPECT_EQ(cs.dataSource, "inhqsbl6") << c.text;
        EXPECT_EQ(cs.user, c.user) << c.text;
        EXPECT_EQ(cs.password, c.password) << c.text;
    }
}

TEST(ConnectionStringTest, OnlyValuesThatNeedItAreQuotedAndEveryValueComesBack) {
    struct Case {
        const char* value;
        const char* quoted;
    } cases[] = {
        {"s3cret", "s3cret"}, {"pass word", "pass word"}, {"", ""},        {"a=b", "a=b"},
        {"pa;ss", "{pa;ss}"}, {"; DSN=x", "{; DSN=x}"},   {"x}", "{x}}}"}, {"{", "{{}"},
        {"}}", "{}}}}}"},     {" {a} ", "{ {a}} }"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ado::QuoteConnectionValue(c.value), c.quoted) << c.value;
        ado::ConnectionString cs;
        ado::Status s = ado::ParseConnectionString(
            std::string("DSN=inhqsbl6;UID=") + ado::QuoteConnectionValue(c.value) + ";PWD=" + c.quoted, cs);
        ASSERT_TRUE(s.ok()) << c.value << ": " << s.message();
        EXPECT_EQ(cs.user, c.value);
        EXPECT_EQ(cs.password, c.value);
        EXPECT_EQ(cs.dataSource, "inhqsbl6");
    }
}

TEST_P(AdoTest, OnlyTheInstallationsDataSourceOpens) {
    ado::Connection cn;
    ado::Status s = cn.Open("DSN=otherdb;UID=u;PWD=topsecret");
    EXPECT_EQ(s.code(), ado::Code::kUnknownDataSource);
    EXPECT_FALSE(cn.IsOpen());
    EXPECT_EQ(s.message().find("topsecret"), std::string::npos);
    EXPECT_EQ(s.message().find("otherdb"), std::string::npos) << "no value of the string is shown";

    EXPECT_TRUE(cn.Open("Provider=MSDASQL.1;User ID=u;Password=p;Data Source=INHQSBL6").ok());
    EXPECT_TRUE(cn.IsOpen());
    cn.Close();
    EXPECT_FALSE(cn.IsOpen());
    EXPECT_EQ(cn.Execute("select 1").code(), ado::Code::kNotOpen);
}

TEST_P(AdoTest, ADatabaseThatCannotBeOpenedFailsTheConnection) {
    ado::Connection cn;
    if (OnServer()) {
        settings_.postgresConnInfo =
            storetest::WithConnOption(server_.conninfo(), "dbname", "no_such_database");
        recordio::SetSettings(settings_);
        ado::Status st = cn.Open(kConnect);
        EXPECT_EQ(st.code(), ado::Code::kConnectFailed);
        EXPECT_EQ(st.message().find("secret"), std::string::npos);
        EXPECT_FALSE(cn.IsOpen());
        return;
    }
    settings_.databaseFile = dir_.string();  // a folder
    recordio::SetSettings(settings_);
    EXPECT_EQ(cn.Open(kConnect).code(), ado::Code::kConnectFailed);

    std::ofstream(dir_ / "junk.db") << std::string(4096, 'x');
    settings_.databaseFile = (dir_ / "junk.db").string();
    recordio::SetSettings(settings_);
    ado::Status st = cn.Open(kConnect);
    EXPECT_EQ(st.code(), ado::Code::kConnectFailed);
    EXPECT_EQ(st.message().find("secret"), std::string::npos);
    EXPECT_FALSE(cn.IsOpen());
}

TEST_P(AdoTest, AnEngineOfNoKnownKindFailsTheConnection) {
    settings_.engine = "oracle";
    recordio::SetSettings(settings_);
    ado::Connection cn;
    EXPECT_EQ(cn.Open(kConnect).code(), ado::Code::kConnectFailed);
}

TEST_P(AdoTest, RecordsetHoldsEveryRowAndReadsColumnsByName) {
    ado::Connection cn = Opened();
    Exec(cn, "create table t (n integer, name text)");
    Exec(cn, "insert into t values (1, 'one'), (2, NULL), (3, 'three')");

    ado::Recordset rs;
    ASSERT_TRUE(rs.Open("select n, name as label from t order by n", cn).ok());
    cn.Close();  // the rows were fetched at open
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.FieldNames(), (std::vector<std::string>{"n", "label"}));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Value("N"), "1");
    EXPECT_EQ(rs.Value("LABEL"), "one");
    EXPECT_EQ(rs.Value("missing"), std::nullopt);
    EXPECT_FALSE(rs.HasField("missing"));
    rs.MoveNext();
    EXPECT_EQ(rs.Value("label"), std::nullopt);  // NULL
    EXPECT_TRUE(rs.HasField("label"));
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.Value("n"), std::nullopt);
    rs.MoveNext();  // past the end stays there
    rs.MoveFirst();
    EXPECT_EQ(rs.Value("n"), "1");
    rs.Close();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 0);
}

TEST_P(AdoTest, StatementsWithoutRowsAndFailures) {
    ado::Connection cn = Opened();
    Exec(cn, "create table t (n integer)");
    ado::Recordset rs;
    ASSERT_TRUE(rs.Open("insert into t values (7)", cn).ok());
    EXPECT_TRUE(rs.IsOpen());
    EXPECT_TRUE(rs.Eof());

    int64_t changed = -1;
    ASSERT_TRUE(cn.Execute("update t set n = n + 1", &changed).ok());
    EXPECT_EQ(changed, 1);

    ado::Status s = rs.Open("select nonsense from nowhere", cn);
    EXPECT_EQ(s.code(), ado::Code::kStatementFailed);
    EXPECT_FALSE(s.message().empty());
    EXPECT_FALSE(rs.IsOpen());

    // One statement at a time: a second one in the text is refused, and nothing of it runs.
    EXPECT_EQ(cn.Execute("update t set n = 0; drop table t").code(), ado::Code::kStatementFailed);
    EXPECT_EQ(Column(cn, "select n from t", "n"), "8");
    EXPECT_TRUE(cn.Execute("select n from t;  ").ok());
}

// The store's count of reads takes in every recordset opened, and its counts of writes and
// commits every statement run and every transaction's begin and commit: the call the tests' seam
// fails answers as a statement the database failed, with the disk's reason, and runs nothing.
TEST_P(AdoTest, RecordsetsStatementsAndTransactionsAreCountedAndFailAsTheDatabase) {
    namespace sf = storefaults;
    ado::Connection cn = Opened();
    Exec(cn, "create table t (n integer)");
    {
        sf::Armed second({.kind = sf::Kind::kRead, .mode = sf::Mode::kOnce, .nth = 2});
        Exec(cn, "insert into t values (7)");
        EXPECT_EQ(Column(cn, "select n from t", "n"), "7");
        EXPECT_EQ(Column(cn, "select n from t", "n"), "error: disk I/O error");
        EXPECT_EQ(Column(cn, "select n from t", "n"), "7");
        EXPECT_EQ(sf::Counted(sf::Kind::kRead), 3u);
        EXPECT_EQ(sf::Counted(sf::Kind::kWrite), 1u);
        EXPECT_EQ(sf::Failed(), 1u);
    }
    {
        sf::Armed first({.kind = sf::Kind::kWrite, .mode = sf::Mode::kOnce, .nth = 1});
        const ado::Status s = cn.Execute("update t set n = 8");
        EXPECT_EQ(s.code(), ado::Code::kStatementFailed);
        EXPECT_EQ(s.message(), "disk I/O error");
        EXPECT_EQ(Column(cn, "select n from t", "n"), "7");
        Exec(cn, "update t set n = 8");
        EXPECT_EQ(Column(cn, "select n from t", "n"), "8");
    }
    // A begin that fails opens nothing; a commit that fails leaves nothing of its transaction.
    {
        sf::Armed begin({.kind = sf::Kind::kCommit, .mode = sf::Mode::kOnce, .nth = 1});
        EXPECT_EQ(cn.BeginTrans().message(), "disk I/O error");
        EXPECT_FALSE(cn.InTransaction());
    }
    {
        sf::Armed commit(
            {.kind = sf::Kind::kCommit, .mode = sf::Mode::kOnce, .nth = 2, .reason = sf::kDiskFull});
        ASSERT_TRUE(cn.BeginTrans().ok());
        Exec(cn, "update t set n = 9");
        EXPECT_EQ(cn.CommitTrans().message(), "database or disk is full");
        EXPECT_FALSE(cn.InTransaction());
        EXPECT_EQ(sf::Counted(sf::Kind::kCommit), 2u);
    }
    EXPECT_EQ(Column(cn, "select n from t", "n"), "8");
    ASSERT_TRUE(cn.BeginTrans().ok()) << "the failed commit left no transaction open";
    ASSERT_TRUE(cn.CommitTrans().ok());
    EXPECT_EQ(sf::Counted(sf::Kind::kCommit), 2u) << "nothing is counted while disarmed";
}

TEST_P(AdoTest, TextTravelsAsWindows1252BothWays) {
    ado::Connection cn = Opened();
    Exec(cn, "create table t (raw bytea, chr text)");
    // "Café €5" in Windows-1252: é is E9, € is 80.
    const std::string text =
        "Caf\xE9 \x80"
        "5";
    Exec(cn, "insert into t values (HEXTORAW('436166E9208035'), '" + text + "')");
    // Raw bytes read back through the store's functions, and character text, both come back as
    // the program's single-byte text.
    EXPECT_EQ(Column(cn, "select HEXTOCHAR(RAWTOHEX(raw)) as v from t", "v"), text);
    EXPECT_EQ(Column(cn, "select chr as v from t", "v"), text);
    EXPECT_EQ(Column(cn, "select raw as v from t", "v"), text);
    EXPECT_EQ(Column(cn, "select count(*) as v from t where chr = '" + text + "'", "v"), "1");
}

TEST_P(AdoTest, TransactionsCommitOrLeaveNothing) {
    ado::Connection cn = Opened();
    Exec(cn, "create table t (n integer)");
    ado::Connection other = Opened();

    ASSERT_TRUE(cn.BeginTrans().ok());
    EXPECT_TRUE(cn.InTransaction());
    EXPECT_FALSE(cn.BeginTrans().ok());
    Exec(cn, "insert into t values (1)");
    EXPECT_EQ(Column(other, "select count(*) as c from t", "c"), "0");
    ASSERT_TRUE(cn.RollbackTrans().ok());
    EXPECT_EQ(Column(cn, "select count(*) as c from t", "c"), "0");

    ASSERT_TRUE(cn.BeginTrans().ok());
    Exec(cn, "insert into t values (2)");
    ASSERT_TRUE(cn.CommitTrans().ok());
    EXPECT_FALSE(cn.InTransaction());
    EXPECT_EQ(Column(other, "select n from t", "n"), "2");
    EXPECT_FALSE(cn.CommitTrans().ok());

    // Closing with a transaction open rolls it back.
    ASSERT_TRUE(cn.BeginTrans().ok());
    Exec(cn, "insert into t values (3)");
    cn.Close();
    EXPECT_EQ(Column(other, "select n from t", "n"), "2");
}

TEST_P(AdoTest, SeesTheRecordStoresTablesAndSequences) {
    int16_t conn = -1;
    ASSERT_EQ(recordio::io_connect(1, conn), recordio::kOk);
    std::string dir = "data", prefix = "tst";
    ASSERT_EQ(recordio::io_setDirectory(conn, dir, prefix), recordio::kOk);
    recordio::TableControlBlock file{};
    std::memcpy(file.Code, "FILE", 4);
    file.ConnectionNo = conn;
    std::memset(file.Buffer, ' ', sizeof file.Buffer);
    std::memcpy(file.Buffer, "F1", 2);
    std::memcpy(file.Buffer + 20, "001", 3);
    std::memcpy(file.Buffer + 84, "00000042", 8);
    std::memcpy(file.Buffer + 1028, "0001", 4);
    std::string path;
    ASSERT_EQ(recordio::io_open(file, path), recordio::kOk);
    ASSERT_EQ(recordio::io_add(file), recordio::kOk);

    ado::Connection cn = Opened();
    EXPECT_EQ(Column(cn,
                     "select HEXTOCHAR(RAWTOHEX(file_internal_no)) as file_internal_no from tst_file "
                     "where file_no = HEXTORAW('4631202020202020202020202020202020202020') "
                     "and file_part_no = HEXTORAW('30303031')",
                     "file_internal_no"),
              "00000042");
    EXPECT_EQ(Column(cn, "select nextval('tst_frz_seq') as n", "n"), "1");
    EXPECT_EQ(Column(cn, "select to_date('05-Mar-2024') as d", "d"), "2024-03-05");
    recordio::io_close(file);
    recordio::io_disconnect(1, conn);
}

// ---- The stored password ------------------------------------------------------------------------

class StoredPasswordTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = MakeTempDir(); }
    void WriteSettings(const std::string& extra) {
        path_ = (dir_ / "boxwell.ini").string();
        std::ofstream(path_) << "[database]\nengine = sqlite\npassword = fallback\n" << extra;
        ::setenv("BOXWELL_SETTINGS", path_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("BOXWELL_SETTINGS");
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string path_;
};

TEST_F(StoredPasswordTest, FilledFromTheSettingsFile) {
    WriteSettings("stored_password =   pass word  \n");
    ado::StoredPasswordRecord record;
    ASSERT_EQ(ado::ReadStoredPasswordRecord(record), 1);
    // The settings reader trims the value; the field is blank-padded to its 40 bytes.
    EXPECT_EQ(record.PasswordField(), "pass word" + std::string(31, ' '));
    EXPECT_EQ(std::string(record.bytes.data(), 16), std::string(16, ' '));
}

TEST_F(StoredPasswordTest, NotFilledWithoutOneOrWhenItDoesNotFit) {
    ado::StoredPasswordRecord record;
    WriteSettings("");
    EXPECT_EQ(ado::ReadStoredPasswordRecord(record), 0);
    WriteSettings("stored_password = " + std::string(41, 'x') + "\n");
    EXPECT_EQ(ado::ReadStoredPasswordRecord(record), -1);
    EXPECT_EQ(record.PasswordField(), std::string(40, ' '));
    ::setenv("BOXWELL_SETTINGS", (dir_ / "none.ini").c_str(), 1);
    EXPECT_EQ(ado::ReadStoredPasswordRecord(record), 0);
}

}  // namespace
