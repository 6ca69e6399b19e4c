// The date type: building with rollover, the valid range, weekdays and arithmetic, the short-date
// order, the strict parser and the formatters.
#include <gtest/gtest.h>

#include <vector>

#include "recordio/settings.h"
#include "records/VbDate.h"
#include "vb/error.h"

namespace {

struct Ymd {
    int y, m, d;
};

Ymd Parts(const vbdate::Date& date) {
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
        vbdate::Date d = vbdate::Date::Serial(c.y, c.m, c.d);
        EXPECT_EQ(d.Serial(), c.serial);
        Ymd got = Parts(d);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.m, c.want.m);
        EXPECT_EQ(got.d, c.want.d);
    }
}

TEST(VbDate, OutsideYears100To9999IsAnError) {
    for (auto [y, m, d] : {std::tuple{99, 12, 31}, {100, 1, 0}, {10000, 1, 1}, {9999, 13, 1}}) {
        EXPECT_FALSE(vbdate::Date::TrySerial(y, m, d).has_value());
        try {
            vbdate::Date::Serial(y, m, d);
            ADD_FAILURE() << y << "-" << m << "-" << d << " was built";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.Number(), vb::kInvalidProcedureCall);
        }
    }
    EXPECT_THROW(vbdate::Date::FromSerial(2958466), vb::RuntimeError);
    EXPECT_THROW(vbdate::Date::FromSerial(-657435), vb::RuntimeError);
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
    const vbdate::Date march5 = vbdate::Date::Serial(2024, 3, 5);
    const std::string shown = order == "MDY" ? "03/05/2024" : order == "YMD" ? "2024/03/05" : "05/03/2024";
    EXPECT_EQ(vbdate::FormatShortDate(march5), shown);
    EXPECT_EQ(vbdate::ParseDate(shown), march5);
    EXPECT_EQ(vbdate::ParseDate("2024-03-05"), march5);  // a four-digit year first is always year-month-day

    const std::string twoDigit = order == "MDY" ? "3/5/29" : order == "YMD" ? "29/3/5" : "5/3/29";
    EXPECT_EQ(vbdate::ParseDate(twoDigit), vbdate::Date::Serial(2029, 3, 5));
    const std::string windowStart = order == "MDY" ? "3/5/30" : order == "YMD" ? "30/3/5" : "5/3/30";
    EXPECT_EQ(vbdate::ParseDate(windowStart), vbdate::Date::Serial(1930, 3, 5));

    for (const char* bad : {"", " ", "5/3", "1/2/3/4", "31/31/2024", "0/0/2024", "5/3/2024x", "a/b/c"}) {
        EXPECT_EQ(vbdate::ParseDate(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(vbdate::ParseDate("2023-02-29"), std::nullopt);
}

TEST_P(ShortDates, ParsingIsStrict) {
    const std::string order = GetParam();
    const vbdate::Date march5 = vbdate::Date::Serial(2024, 3, 5);
    const std::string dm = order == "MDY" ? "3/5" : "5/3";
    if (order != "YMD") {
        EXPECT_EQ(vbdate::ParseDate("  " + dm + "/2024 "), march5);  // blanks around
        EXPECT_EQ(vbdate::ParseDate(dm + "/2024"), march5);
        for (const char* sep : {"-", ".", " "}) {
            std::string t = dm + "/2024";
            for (char& c : t)
                if (c == '/') c = sep[0];
            EXPECT_EQ(vbdate::ParseDate(t), march5) << t;
        }
    }
    for (const std::string& bad : std::vector<std::string>{dm + "-2024", dm + "//2024", dm + "/ 2024",
                                                           dm + "/20245", "/" + dm + "/2024", dm + "/2024/",
                                                           "5/3/2024 10:00", "Mar 5 2024", "²/3/2024"}) {
        EXPECT_EQ(vbdate::ParseDate(bad), std::nullopt) << bad;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, ShortDates, ::testing::Values("DMY", "MDY", "YMD"));

TEST(VbDate, TwoDigitYearsFollowTheWindow) {
    struct Case {
        const char* text;
        int start, year;
    } cases[] = {
        {"1/1/29", 1930, 2029}, {"1/1/30", 1930, 1930}, {"1/1/00", 1930, 2000}, {"1/1/99", 1930, 1999},
        {"1/1/49", 1950, 2049}, {"1/1/50", 1950, 1950}, {"1/1/7", 1930, 2007},  {"1/1/099", 1930, 0},
    };
    for (const Case& c : cases) {
        auto d = vbdate::ParseDate(c.text, 'D', c.start);
        if (c.year == 0) {
            EXPECT_EQ(d, std::nullopt) << c.text;  // three digits are a year as written: 99 is too early
        } else {
            ASSERT_TRUE(d.has_value()) << c.text;
            EXPECT_EQ(d->Year(), c.year) << c.text << " from " << c.start;
        }
    }
}

TEST(VbDate, WeekdaysAreNumbers) {
    struct Case {
        int y, m, d, weekday;
    } cases[] = {
        {1899, 12, 30, vbdate::vbSaturday}, {1899, 12, 31, vbdate::vbSunday}, {2024, 3, 4, vbdate::vbMonday},
        {2024, 3, 9, vbdate::vbSaturday},   {2024, 3, 10, vbdate::vbSunday},  {1753, 1, 1, vbdate::vbMonday},
        {100, 1, 1, vbdate::vbFriday},      {9999, 12, 31, vbdate::vbFriday},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vbdate::Date::Serial(c.y, c.m, c.d).Weekday(), c.weekday)
            << c.y << "-" << c.m << "-" << c.d;
}

TEST(VbDate, CalendarArithmetic) {
    const auto D = [](int y, int m, int d) { return vbdate::Date::Serial(y, m, d); };
    EXPECT_EQ(D(2024, 1, 31).AddMonths(1), D(2024, 2, 29));
    EXPECT_EQ(D(2023, 1, 31).AddMonths(1), D(2023, 2, 28));
    EXPECT_EQ(D(2024, 3, 31).AddMonths(-1), D(2024, 2, 29));
    EXPECT_EQ(D(2024, 12, 15).AddMonths(1), D(2025, 1, 15));
    EXPECT_EQ(D(2024, 1, 15).AddMonths(-13), D(2022, 12, 15));
    EXPECT_EQ(D(2024, 2, 29).AddYears(1), D(2025, 2, 28));
    EXPECT_EQ(D(2024, 2, 28).AddDays(2), D(2024, 3, 1));
    EXPECT_EQ(D(2024, 3, 1).AddDays(-1), D(2024, 2, 29));
    EXPECT_THROW(D(9999, 12, 31).AddDays(1), vb::RuntimeError);
    EXPECT_THROW(D(9999, 12, 1).AddMonths(1), vb::RuntimeError);
    EXPECT_THROW(D(100, 1, 1).AddYears(-1), vb::RuntimeError);
}

TEST(VbDate, FormatPatterns) {
    const vbdate::Date d = vbdate::Date::Serial(2024, 3, 5);
    EXPECT_EQ(vbdate::FormatDate(d, "yyyymmdd"), "20240305");
    EXPECT_EQ(vbdate::FormatDate(d, "YYYY-MM-DD"), "2024-03-05");
    EXPECT_EQ(vbdate::FormatDate(d, "DD-MMM-YYYY"), "05-Mar-2024");
    EXPECT_EQ(vbdate::FormatDate(d, "d/m/yy"), "5/3/24");
    EXPECT_EQ(vbdate::FormatDate(vbdate::Date::Serial(905, 11, 25), "yyyy dd"), "0905 25");
    for (char order : {'D', 'M', 'Y', 'X'}) {
        const std::string want = order == 'M' ? "03/05/2024" : order == 'Y' ? "2024/03/05" : "05/03/2024";
        EXPECT_EQ(vbdate::FormatShortDate(d, order), want) << order;
    }
}

TEST(VbDate, ShortDateFormatFromSettingOrLocale) {
    struct Locale {
        const char* strftime;
        const char* windows;
        char order;
    } locales[] = {
        {"%d/%m/%Y", "dd/MM/yyyy", 'D'},  {"%m/%d/%y", "MM/dd/yy", 'M'},     {"%Y-%m-%d", "yyyy-MM-dd", 'Y'},
        {"%d.%m.%Y", "dd.MM.yyyy", 'D'},  {"%e/%m/%Y", "d/MM/yyyy", 'D'},    {"%D", "MM/dd/yy", 'M'},
        {"%F", "yyyy-MM-dd", 'Y'},        {"%-d.%-m.%Y", "dd.MM.yyyy", 'D'}, {"", "", 'D'},
        {"%b %d %Y", "MMM dd yyyy", 'M'},
    };
    for (const Locale& l : locales) {
        EXPECT_EQ(vbdate::ShortDateFormatFromLocale(l.strftime), l.windows) << l.strftime;
        EXPECT_EQ(vbdate::ShortDateOrderOf(l.windows), l.order) << l.strftime;
    }

    struct Setting {
        const char* value;
        const char* format;
        char order;
    } settings[] = {
        {"DMY", "dd/MM/yyyy", 'D'},
        {"mdy", "MM/dd/yyyy", 'M'},
        {"YMD", "yyyy/MM/dd", 'Y'},
        {"M/d/yyyy", "M/d/yyyy", 'M'},
        {"yyyy.MM.dd.and.more.text", "yyyy.MM.dd.and.more", 'Y'},
    };
    for (const Setting& s : settings) {
        recordio::InstallationSettings is;
        is.shortDateOrder = s.value;
        recordio::SetSettings(is);
        EXPECT_EQ(vbdate::ShortDateFormat(), s.format);
        EXPECT_EQ(vbdate::ShortDateOrder(), s.order);
    }

    // No setting: the locale decides (the C locale's %m/%d/%y here).
    recordio::SetSettings(recordio::InstallationSettings{});
    EXPECT_EQ(vbdate::ShortDateFormat(), "MM/dd/yy");
    EXPECT_EQ(vbdate::ShortDateOrder(), 'M');
}

}  // namespace
