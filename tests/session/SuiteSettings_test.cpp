// Text values of the shared-value store, and the routines that tie the module to the suite.
#include <gtest/gtest.h>

#include <string>

#include "session/SuiteSettings.h"
#include "sharedvalues/session_fixture.h"

namespace {

class SuiteValues : public testing_support::SessionTest {
  protected:
    static void Put(const std::string& key, const std::string& value) {
        ASSERT_EQ(sharedvalues::ipc_write(key, value, static_cast<int16_t>(value.size())), sharedvalues::kOk);
    }
};

TEST_F(SuiteValues, IpcReadStringReadsWholeOrAtTheCallersWidth) {
    Put("USER_AONO", "A12");
    Put("DATABASENAME", "RECORDS2024XY");
    Put("USER_ID", "jsmith");
    Put("EMPTY", "");
    Put("LONG", std::string(300, 'x'));
    Put("BYTES", std::string("a\0b ", 4));
    struct Case {
        const char* key;
        int width;
        std::string want;
    } cases[] = {
        {"USER_AONO", 10, "A12       "},
        {"DATABASENAME", 10, "RECORDS202"},
        {"USER_ID", General::kWholeValue, "jsmith"},
        {"EMPTY", General::kWholeValue, ""},
        {"EMPTY", 4, "    "},
        {"LONG", General::kWholeValue, std::string(300, 'x')},  // longer than any first buffer
        {"BYTES", General::kWholeValue, std::string("a\0b ", 4)},
        {"USER_ID", 0, ""},
    };
    for (const Case& c : cases) {
        std::string value = "unchanged";
        EXPECT_TRUE(General::ipcReadString(c.key, value, c.width)) << c.key;
        EXPECT_EQ(value, c.want) << c.key << " width " << c.width;
    }

    std::string value = "unchanged";
    EXPECT_FALSE(General::ipcReadString("USER_PASSWORD", value));
    EXPECT_FALSE(General::ipcReadString("user_id", value));  // names are exact
    EXPECT_EQ(value, "unchanged");
}

TEST(SuiteValuesWithoutSession, NothingIsRead) {
    ::unsetenv(sharedvalues::kSessionVariable);
    std::string value = "unchanged";
    EXPECT_FALSE(General::ipcReadString("USER_ID", value, 10));
    EXPECT_EQ(value, "unchanged");
}

}  // namespace
