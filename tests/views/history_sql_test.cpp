// The statement that reads a file's freeze history for its details card, in both dialects.
#include <gtest/gtest.h>

#include "session/SharedValues.h"
#include "session/modMain.h"
#include "sharedvalues/session_fixture.h"
#include "workbench/FreezeSql.h"

namespace {

class HistorySql : public testing_support::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        modMain::DbPrefix = "tst";
    }
    static void Engine(const std::string& code) {
        sharedvalues::ipc_write(SharedKey::DbEngine, code, static_cast<int16_t>(code.size()));
    }
};

TEST_F(HistorySql, NewestFirstByDateThenByTheOrderTheRowsWereWritten) {
    Engine("S");
    EXPECT_EQ(FreezeSql::SelectFreezeHistory("00000042"),
              "select top 1 convert(varchar(255), frz_reason) as frz_reason, convert(char(1), frz_type) as "
              "frz_type from tst_frz where frz_internal_no = convert(binary(8), '00000042' ) "
              "order by frz_date desc, bookmark desc");
    Engine(std::string(1, '\0'));
    EXPECT_EQ(
        FreezeSql::SelectFreezeHistory("42' or 1=1"),
        "select HEXTOCHAR(RAWTOHEX(frz_reason)) as frz_reason, HEXTOCHAR(RAWTOHEX(frz_type)) as frz_type "
        "from tst_frz where frz_internal_no = HEXTORAW('343227206F7220313D31' ) "
        "order by frz_date desc, bookmark desc");
}

}  // namespace
