// The date core: building with rollover, the valid range, and the short-date text.
#include <gtest/gtest.h>

#include "recordio/settings.h"
#include "session/VbDate.h"
#include "ui/vberror.h"

namespace {

struct Ymd {
    int y, m, d;
};

Ymd Parts(const vb::Date& date) {
    return {date.Year(), date.Month(), date.Day()};
}

TEST(VbDate, SerialRollsOverLikeDateSerial) {
    struct Case {
        int64_t y, m, d;
        Ymd want;
        double serial;
    } cases[] = {
        {1899, 12, 30, {1899, 12, 30}, 0},   {1900, 1, 1, {1900, 1, 1}, 2},
        {2024, 3, 5, {2024, 3, 5}, 45356},   {1999, 13, 1, {2000, 1, 1}, 36526},
        {2024, 3, 0, {2024, 2, 29}, 45351},  {2023, 0, 15, {2022, 12, 15}, 44910},
        {2024, -11, 1, {2023, 1, 1}, 44927}, {2024, 1, 366, {2024, 12, 31}, 45657},
        {100, 1, 1, {100, 1, 1}, -657434},   {9999, 12, 31, {9999, 12, 31}, 2958465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        vb::Date d = vb::Date::Serial(c.y, c.m, c.d);
        EXPECT_EQ(d.Serial(), c.serial);
        Ymd got = Parts(d);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.m, c.want.m);
        EXPECT_EQ(got.d, c.want.d);
    }
}

TEST(VbDate, OutsideYears100To9999IsAnError) {
    for (auto [y, m, d] : {std::tuple{99, 12, 31}, {100, 1, 0}, {10000, 1, 1}, {9999, 13, 1}}) {
        EXPECT_FALSE(vb::Date::TrySerial(y, m, d).has_value());
        try {
            vb::Date::Serial(y, m, d);
            ADD_FAILURE() << y << "-" << m << "-" << d << " was built";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.Number(), vb::kInvalidProcedureCall);
        }
    }
    EXPECT_THROW(vb::Date::FromSerial(2958466), vb::RuntimeError);
    EXPECT_THROW(vb::Date::FromSerial(-657435), vb::RuntimeError);
}

class ShortDates : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        recordio::InstallationSettings s;
        s.shortDateOrder = GetParam();
        s.twoDigitYearStart = 1930;
        recordio::SetSettings(s);
    }
};

TEST_P(ShortDates, FormatAndParseFollowTheOrder) {
    const std::string order = GetParam();
    const vb::Date march5 = vb::Date::Serial(2024, 3, 5);
    const std::string shown = order == "MDY" ? "03/05/2024" : order == "YMD" ? "2024/03/05" : "05/03/2024";
    EXPECT_EQ(vb::FormatShortDate(march5), shown);
    EXPECT_EQ(vb::ParseDate(shown), march5);
    EXPECT_EQ(vb::ParseDate("2024-03-05"), march5);  // a four-digit year first is always year-month-day

    const std::string twoDigit = order == "MDY" ? "3/5/29" : order == "YMD" ? "29/3/5" : "5/3/29";
    EXPECT_EQ(vb::ParseDate(twoDigit), vb::Date::Serial(2029, 3, 5));
    const std::string windowStart = order == "MDY" ? "3/5/30" : order == "YMD" ? "30/3/5" : "5/3/30";
    EXPECT_EQ(vb::ParseDate(windowStart), vb::Date::Serial(1930, 3, 5));

    for (const char* bad : {"", " ", "5/3", "1/2/3/4", "31/31/2024", "0/0/2024", "5/3/2024x", "a/b/c"}) {
        EXPECT_EQ(vb::ParseDate(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(vb::ParseDate("2023-02-29"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Orders, ShortDates, ::testing::Values("DMY", "MDY", "YMD"));

}  // namespace
