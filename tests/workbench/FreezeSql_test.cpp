#include "workbench/FreezeSql.h"

#include <gtest/gtest.h>

#include "fixtures/RaisedError.h"
#include "session/SharedValues.h"
#include "session/modMain.h"
#include "sharedvalues/session_fixture.h"

namespace {

class FreezeSqlTest : public testing_support::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        modMain::DbPrefix = "tst";
    }
    static void Engine(const std::string& code) {
        sharedvalues::ipc_write(SharedKey::DbEngine, code, static_cast<int16_t>(code.size()));
    }
    static FreezeSql::HistoryRow Row() {
        return {"F",    "F",      "00000017",      vbdate::Date::Serial(2024, 3, 5),
                "0907", "tester", "it's 100% wet", "003"};
    }
};

// SQL Server text is built (and only looked at: no SQL Server stands behind the record database).
TEST_F(FreezeSqlTest, SqlServerStatements) {
    Engine("S");
    const std::string key7 = "007O'B%1                0001";
    const std::string key2 = "007 O'B%1                0001";
    EXPECT_EQ(FreezeSql::SelectInternalNo("O'B%1", "0001"),
              "select convert(char, file_internal_no) as file_internal_no from tst_file "
              "where convert(char, file_no) = 'O''B%1' and convert(char, file_part_no) = '0001' ");
    EXPECT_EQ(FreezeSql::SelectKey7("00000017"),
              "select convert(char, file_key7) as file_key7 from tst_file "
              "where convert(char, file_internal_no) = '00000017' ");
    EXPECT_EQ(FreezeSql::UpdateKeys("00000017", key7, key2),
              "update tst_file set file_key7 = convert(binary, '007O''B%1                0001' ), "
              "file_key5 = convert(binary, '007O''B%1                0001' ), "
              "file_key2 = convert(binary, '007 O''B%1                0001' ) "
              "where convert(char, file_internal_no) = '00000017' ");
    EXPECT_EQ(
        FreezeSql::InsertHistory(Row()),
        "insert into tst_frz (frz_type, frz_subtype, frz_internal_no, frz_date, frz_time, frz_user_id, "
        "frz_reason, frz_prev_disposition) values (convert(binary, 'F' ), convert(binary, 'F' ), "
        "convert(binary, '00000017' ), convert(datetime, getdate()), convert(binary, '0907' ), 'tester' , "
        "'it''s 100% wet' , '003' )");
    EXPECT_EQ(FreezeSql::SelectPreviousDisposition("000017  "),
              "select frz_prev_disposition from tst_frz where bookmark = (select max(bookmark) from tst_frz "
              "where frz_internal_no = convert(binary(8), '000017  ' ) and upper(frz_type) = 'F')");
    // The details card's freeze reason: the newest row by date, then by the order of writing.
    EXPECT_EQ(FreezeSql::SelectFreezeHistory("00000042"),
              "select top 1 convert(varchar(255), frz_reason) as frz_reason, convert(char(1), frz_type) as "
              "frz_type from tst_frz where frz_internal_no = convert(binary(8), '00000042' ) "
              "order by frz_date desc, bookmark desc");
}

// The raw dialect runs on the record database (the freeze tests); here, what every value becomes.
TEST_F(FreezeSqlTest, RawDialectWritesEveryValueThroughHexToRaw) {
    Engine(std::string(1, '\0'));
    EXPECT_EQ(FreezeSql::SelectInternalNo("O'B%1", "1"),
              "select HEXTOCHAR(RAWTOHEX(file_internal_no)) as file_internal_no from tst_file "
              "where file_no = HEXTORAW('4F27422531202020202020202020202020202020' ) "
              "and file_part_no = HEXTORAW('31202020' )");
    EXPECT_EQ(FreezeSql::InsertHistory(Row()),
              "insert into tst_frz (bookmark, frz_type, frz_subtype, frz_internal_no, frz_date, frz_time, "
              "frz_user_id, frz_reason, frz_prev_disposition) values (nextval('tst_frz_seq'), "
              "HEXTORAW('46' ), HEXTORAW('46' ), HEXTORAW('3030303030303137' ), to_date('05-Mar-2024') , "
              "HEXTORAW('30393037' ), HEXTORAW('746573746572' ), "
              "HEXTORAW('69742773203130302520776574' ), HEXTORAW('303033' ))");
    EXPECT_EQ(FreezeSql::SelectPreviousDisposition("17"),
              "select HEXTOCHAR(RAWTOHEX(frz_prev_disposition)) as frz_prev_disposition from tst_frz "
              "where bookmark = (select max(bookmark) from tst_frz where frz_internal_no = "
              "HEXTORAW('3137202020202020' ) and upper(HEXTOCHAR(RAWTOHEX(frz_type))) = 'F')");
    EXPECT_EQ(
        FreezeSql::SelectFreezeHistory("42' or 1=1"),
        "select HEXTOCHAR(RAWTOHEX(frz_reason)) as frz_reason, HEXTOCHAR(RAWTOHEX(frz_type)) as frz_type "
        "from tst_frz where frz_internal_no = HEXTORAW('343227206F7220313D31' ) "
        "order by frz_date desc, bookmark desc");
}

TEST_F(FreezeSqlTest, APrefixThatIsNoPlainNameBuildsNothing) {
    for (const char* prefix : {"tst_file; drop table tst_file; --", "", "a b"}) {
        modMain::DbPrefix = prefix;
        EXPECT_EQ(fixtures::RaisedError([] { FreezeSql::SelectKey7("00000017"); }), vb::kInvalidProcedureCall)
            << prefix;
        EXPECT_EQ(fixtures::RaisedError([] { FreezeSql::SelectFreezeHistory("00000017"); }),
                  vb::kInvalidProcedureCall)
            << prefix;
    }
}

}  // namespace
