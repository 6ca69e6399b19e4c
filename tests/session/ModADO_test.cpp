#include "session/ModADO.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures/RaisedError.h"
#include "recordio/settings.h"
#include "session/SharedValues.h"
#include "session/modMain.h"
#include "sharedvalues/session_fixture.h"

namespace {

const std::string kNul(1, '\0');

class SqlDialectTest : public testing_support::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        recordio::InstallationSettings s;
        s.databaseUser = "boxuser";
        s.defaultPassword = "fallback";
        s.shortDateOrder = "DMY";
        recordio::SetSettings(s);
    }
    void TearDown() override {
        ModADO::SetPasswordReader({});
        SessionTest::TearDown();
    }
    static void SetEngine(const std::string& code) {
        ASSERT_EQ(sharedvalues::ipc_write(SharedKey::DbEngine, code, static_cast<int16_t>(code.size())),
                  sharedvalues::kOk);
    }
    static std::optional<std::string> StoredEngine() {
        std::string v;
        if (sharedvalues::ipc_read(SharedKey::DbEngine, v) != sharedvalues::kOk) return std::nullopt;
        return v;
    }
    static void StoredPassword(const std::string& field) {
        ModADO::SetPasswordReader([field](ado::StoredPasswordRecord& r) -> int16_t {
            std::copy(field.begin(), field.end(),
                      r.bytes.begin() + ado::StoredPasswordRecord::kPasswordOffset);
            return 1;
        });
    }
};

TEST_F(SqlDialectTest, MissingEngineCodePublishesTheDefaultOnce) {
    EXPECT_EQ(StoredEngine(), std::nullopt);
    EXPECT_EQ(General::GetDbEngine(), kNul);
    EXPECT_EQ(StoredEngine(), kNul);  // one character of code 0
    EXPECT_EQ(General::GetDbEngine(), kNul);
    // Read anew on every call: no cache.
    SetEngine("s");
    EXPECT_EQ(General::GetDbEngine(), "S");
}

TEST_F(SqlDialectTest, EngineCodeIsUpperCasedAndTrimmed) {
    struct Case {
        std::string stored, answer;
    } cases[] = {{"s", "S"}, {"  S ", "S"}, {"S", "S"}, {"o", "O"}, {"", ""}, {kNul, kNul}, {"\xE9", "\xC9"}};
    for (const Case& c : cases) {
        SetEngine(c.stored);
        EXPECT_EQ(General::GetDbEngine(), c.answer) << '"' << c.stored << '"';
    }
}

TEST_F(SqlDialectTest, AStoreThatCannotBeReadIsNotOverwritten) {
    ::unsetenv(sharedvalues::kSessionVariable);
    EXPECT_EQ(General::GetDbEngine(), kNul);
    ::setenv(sharedvalues::kSessionVariable, Folder().c_str(), 1);
    EXPECT_EQ(StoredEngine(), std::nullopt);
}

TEST_F(SqlDialectTest, ConnectionStringPerEngine) {
    StoredPassword("  pass word   ");
    SetEngine("S");
    EXPECT_EQ(ModADO::GetConnectString(),
              "Provider=MSDASQL.1;Persist Security Info=False;User ID=boxuser;Password=pass word;"
              "Data Source=inhqsbl6");
    SetEngine(" s ");
    EXPECT_EQ(ModADO::GetConnectString().substr(0, 18), "Provider=MSDASQL.1");
    for (const std::string& other : {std::string("O"), kNul, std::string("SQL")}) {
        SetEngine(other);
        EXPECT_EQ(ModADO::GetConnectString(), "DSN=inhqsbl6;UID=boxuser;PWD=pass word");
    }
}

TEST_F(SqlDialectTest, ValuesHoldingASemicolonOrABraceAreQuoted) {
    struct Case {
        const char* stored;
        const char* value;  // as the string carries it
    } cases[] = {
        {"pa;ss; DSN=x", "{pa;ss; DSN=x}"},
        {"a}b", "{a}}b}"},
        {"{x", "{{x}"},
        {"plain=1", "plain=1"},
    };
    for (const Case& c : cases) {
        StoredPassword(c.stored);
        SetEngine("O");
        EXPECT_EQ(ModADO::GetConnectString(), std::string("DSN=inhqsbl6;UID=boxuser;PWD=") + c.value);
        SetEngine("S");
        EXPECT_EQ(ModADO::GetConnectString(),
                  std::string("Provider=MSDASQL.1;Persist Security Info=False;User "
                              "ID=boxuser;Password=") +
                      c.value + ";Data Source=inhqsbl6");
    }
}

TEST_F(SqlDialectTest, DefaultPasswordWithoutAStoredRecord) {
    SetEngine("O");
    for (int16_t result : {0, -1}) {
        ModADO::SetPasswordReader([result](ado::StoredPasswordRecord& r) -> int16_t {
            r.bytes.fill('x');  // whatever it wrote does not count
            return result;
        });
        EXPECT_EQ(ModADO::GetConnectString(), "DSN=inhqsbl6;UID=boxuser;PWD=fallback") << result;
    }
    // A password library that cannot be called.
    ModADO::SetPasswordReader(
        [](ado::StoredPasswordRecord&) -> int16_t { throw vb::RuntimeError(48, "Error in loading DLL"); });
    EXPECT_EQ(ModADO::GetConnectString(), "DSN=inhqsbl6;UID=boxuser;PWD=fallback");
    ModADO::SetPasswordReader(
        [](ado::StoredPasswordRecord&) -> int16_t { throw std::runtime_error("gone"); });
    EXPECT_EQ(ModADO::GetConnectString(), "DSN=inhqsbl6;UID=boxuser;PWD=fallback");
}

TEST_F(SqlDialectTest, PaddingNeverCuts) {
    EXPECT_EQ(ModADO::PadRight("AB", 4), "AB  ");
    EXPECT_EQ(ModADO::PadRight("ABCDE", 4), "ABCDE");
    EXPECT_EQ(ModADO::PadRight("AB", 0), "AB");
    EXPECT_EQ(ModADO::PadRight("AB", -3), "AB");
    EXPECT_EQ(ModADO::PadRight("", 2), "  ");
}

// One row per builder call, with the answer of each dialect and what the caller's variable holds.
TEST_F(SqlDialectTest, LiteralBuildersOnBothEngines) {
    enum Builder { kHex, kQuote, kBinary, kKey };
    struct Case {
        Builder builder;
        std::string text;
        int16_t width;
        std::string sqlServer, raw, variableAfter;
    } cases[] = {
        {kHex, "A%B", 0, "412542", "412542", "A%B"},
        {kHex, "AB", 4, "41422020", "41422020", "AB  "},
        {kHex, "", 0, "", "", ""},
        {kHex, std::string("\x01\xE9\x80", 3), 0, "01E980", "01E980", std::string("\x01\xE9\x80", 3)},
        {kQuote, "O'Neil", 0, "O''Neil", "O''Neil", "O'Neil"},
        {kQuote, "''", 3, "'''' ", "'''' ", "'' "},
        {kBinary, "AB", 0, "0x4142 ", "'4142' ", "AB"},
        {kBinary, "A%", 3, "0x412520 ", "'412520' ", "A% "},
        {kKey, "AB'C", 0, "'AB''C' ", "'41422743' ", "AB'C"},
        {kKey, "", 0, "'' ", "'' ", ""},
        {kKey, "F1", 4, "'F1  ' ", "'46312020' ", "F1  "},
        {kKey, "O'B%1", 6, "'O''B%1 ' ", "'4F2742253120' ", "O'B%1 "},
    };
    for (const auto& [engine, sqlServer] :
         {std::pair{std::string("S"), true}, std::pair{kNul, false}, std::pair{std::string("O"), false}}) {
        SetEngine(engine);
        for (const Case& c : cases) {
            std::string variable = c.text;
            std::string answer;
            switch (c.builder) {
                case kHex:
                    answer = ModADO::ToHexText(variable, c.width);
                    break;
                case kQuote:
                    answer = ModADO::QuoteSql(variable, c.width);
                    break;
                case kBinary:
                    answer = ModADO::BinaryLiteral(variable, c.width);
                    break;
                case kKey:
                    answer = ModADO::KeyLiteral(variable, c.width);
                    break;
            }
            EXPECT_EQ(answer, sqlServer ? c.sqlServer : c.raw)
                << "builder " << c.builder << " of \"" << c.text << "\" width " << c.width << " engine \""
                << engine << '"';
            EXPECT_EQ(variable, c.variableAfter) << "builder " << c.builder << " of \"" << c.text << '"';
        }
    }
}

TEST_F(SqlDialectTest, DateLiteralPerEngine) {
    const vbdate::Date fifthOfMarch = vbdate::Date::Serial(2024, 3, 5);
    SetEngine("s");
    EXPECT_EQ(ModADO::DateLiteral(fifthOfMarch), "convert(datetime, '2024-03-05') ");
    EXPECT_EQ(ModADO::DateLiteral("05/03/2024"), "convert(datetime, '2024-03-05') ");
    SetEngine("O");
    // The test runs in the C locale, whose month names are the English ones.
    EXPECT_EQ(ModADO::DateLiteral(fifthOfMarch), "to_date('05-Mar-2024') ");
    EXPECT_EQ(ModADO::DateLiteral(vbdate::Date::Serial(999, 12, 31)), "to_date('31-Dec-0999') ");
    EXPECT_EQ(fixtures::RaisedError([] { ModADO::DateLiteral("not a date"); }), vb::kTypeMismatch);
    EXPECT_EQ(fixtures::RaisedError([] { ModADO::DateLiteral(Vb_io::FieldValue()); }), vb::kTypeMismatch);
    EXPECT_EQ(fixtures::RaisedError([] { ModADO::DateLiteral(" "); }), vb::kTypeMismatch);
}

TEST_F(SqlDialectTest, TableNamesOnlyFromAPlainPrefix) {
    const std::string saved = modMain::DbPrefix;
    modMain::DbPrefix = " tst ";
    EXPECT_EQ(ModADO::SqlTableName("file"), "tst_file");
    modMain::DbPrefix = "Db_2";
    EXPECT_EQ(ModADO::SqlTableName("frz"), "Db_2_frz");
    for (const char* bad : {"", "   ", "t;x", "tst x", "t'", "t--", "caf\xE9", "t.x"}) {
        modMain::DbPrefix = bad;
        EXPECT_EQ(fixtures::RaisedError([] { ModADO::SqlTableName("file"); }), vb::kInvalidProcedureCall)
            << '"' << bad << '"';
    }
    modMain::DbPrefix = saved;
}

}  // namespace
