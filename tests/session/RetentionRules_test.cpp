// Cut-off dates of retention codes, retention periods, year ends, review dates, thesaurus terms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/RecordFixture.h"
#include "session/General.h"
#include "session/StoreFailure.h"
#include "ui/gtest_ui.h"

namespace {

vbdate::Date D(int y, int m, int d) {
    return vbdate::Date::Serial(y, m, d);
}

// A value as a short text: "2024-02-29" for a date, "blank" for the no-date text, "empty".
std::string Show(const Vb_io::FieldValue& v) {
    if (v.IsEmpty()) return "empty";
    if (v.IsNoDate()) return "blank";
    if (v.IsDate()) return vbdate::FormatDate(v.Date(), "yyyy-mm-dd");
    return "text " + v.ToText();
}

class RetentionRules : public ::testing::Test {
  protected:
    void SetUp() override {
        struct Code {
            const char* code;
            const char* flag;
            const char* kind;
            int month;
        };
        const std::vector<Code> codes = {
            {"MONTH", "Y", "1", 0},   {"YEAR6", "Y", "4", 6},   {"YEAR0", "Y", "4", 0},
            {"QTR12", "Y", "2", 12},  {"QTR6", "Y", "2", 6},    {"QTR2", "Y", "2", 2},
            {"HALF6", "Y", "3", 6},   {"HALF12", "Y", "3", 12}, {"LOWER", "y", "4", 12},
            {"NOFLAG", "N", "4", 12}, {"KIND5", "Y", "5", 12},  {"BLANKK", "Y", " ", 12},
        };
        for (const Code& c : codes)
            fx.Add(Tbl::CODE, {{Fld::CODE_CodeType, "S"},
                               {Fld::CODE_Code, c.code},
                               {Fld::CODE_CutoffFlag, c.flag},
                               {Fld::CODE_CutoffKind, c.kind},
                               {Fld::CODE_CutoffMonth, c.month}});
        fx.Add(Tbl::CODE, {{Fld::CODE_CodeType, "V"}, {Fld::CODE_Code, "VR1"}, {Fld::CODE_Cycle, 30}});
        fx.Add(Tbl::KWTH, {{Fld::KWTH_Term, "Water damage"}, {Fld::KWTH_TermId, "T000123"}});
    }

    ui::test::TestUi ui;
    fixtures::RecordFixture fx;
};

TEST_F(RetentionRules, CutoffDatesAreTheEndOfThePeriodTheDateFallsIn) {
    struct Case {
        const char* code;
        vbdate::Date date;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"MONTH", D(2024, 2, 14), "2024-02-29"},  // leap year
        {"MONTH", D(2023, 1, 31), "2023-01-31"},  // a period end equal to the date is chosen
        {"YEAR6", D(2024, 8, 15), "2025-06-30"},
        {"YEAR6", D(2024, 6, 30), "2024-06-30"},
        {"YEAR6", D(2024, 1, 1), "2024-06-30"},
        {"YEAR0", D(2024, 5, 5), "2024-12-31"},  // month 0 behaves as 12
        {"QTR12", D(2024, 1, 1), "2024-03-31"},
        {"QTR12", D(2024, 3, 31), "2024-03-31"},
        {"QTR12", D(2024, 4, 1), "2024-06-30"},
        {"QTR12", D(2024, 11, 15), "2024-12-31"},
        {"QTR6", D(2024, 8, 15), "2024-09-30"},
        {"QTR6", D(2024, 1, 10), "2024-03-31"},
        {"QTR6", D(2024, 5, 15), "2024-06-30"},
        {"QTR2", D(2023, 12, 1), "2024-02-29"},  // every end is the last day of its month
        {"QTR2", D(2024, 3, 15), "2024-05-31"},
        {"HALF6", D(2024, 8, 15), "2024-12-31"},
        {"HALF6", D(2024, 1, 10), "2024-06-30"},
        {"HALF12", D(2024, 3, 15), "2024-06-30"},
        {"HALF12", D(2024, 7, 1), "2024-12-31"},
        {"LOWER", D(2024, 5, 5), "2024-12-31"},  // flag "y" counts
        {"NOFLAG", D(2024, 5, 5), "empty"},
        {"KIND5", D(2024, 5, 5), "empty"},
        {"BLANKK", D(2024, 5, 5), "empty"},
        {"MISSING", D(2024, 5, 5), "empty"},
        {"VR1", D(2024, 5, 5), "empty"},  // a vital-record type is no retention code
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(General::GetCutoffDate(c.code, c.date)), c.expected)
            << c.code << " " << vbdate::FormatDate(c.date, "yyyy-mm-dd");

    General::GetCutoffDate("QTR6", D(2024, 1, 1));
    EXPECT_EQ(Vb_io::GetText(Fld::CODE_Code), "QTR6");  // the code's record stays in the buffer
}

TEST_F(RetentionRules, RetentionPeriodsAddCalendarUnits) {
    struct Case {
        int32_t count;
        const char* unit;
        Vb_io::FieldValue start;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {1, "M", D(2024, 1, 31), "2024-02-29"},
        {1, "M", D(2023, 1, 31), "2023-02-28"},
        {-3, "M", D(2024, 5, 31), "2024-02-29"},
        {2, "Y", D(2024, 2, 29), "2026-02-28"},
        {10, "D", D(2023, 12, 25), "2024-01-04"},
        {0, "D", D(2023, 12, 25), "2023-12-25"},
        {3, "Y", "25/12/2023", "2026-12-25"},       // a date text counts as its date
        {10000, "Y", D(2024, 1, 1), "9999-12-31"},  // beyond the calendar
        {3, "Y", " ", "9999-12-31"},                // no start date
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(General::AddRetentionPeriod(c.count, c.unit, c.start)), c.expected)
            << c.count << c.unit << " from " << Show(c.start);
    EXPECT_TRUE(ui.MsgBoxes().empty());

    for (const char* unit : {"y", "W", ""}) {
        ui.AnswerMsgBox();
        EXPECT_EQ(Show(General::AddRetentionPeriod(1, unit, D(2024, 1, 1))), "blank") << unit;
    }
    ASSERT_EQ(ui.MsgBoxes().size(), 3u);
    EXPECT_EQ(ui.MsgBoxes()[0].text, "Invalid period length in retention.");
    EXPECT_EQ(ui.MsgBoxes()[0].style, ui::vbCritical);
    EXPECT_EQ(ui.MsgBoxes()[0].title, "Vurazeviv");
}

TEST_F(RetentionRules, ToYearEndMovesADateToTheYearEndOnOrAfterIt) {
    struct Case {
        Vb_io::FieldValue date;
        const char* month;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {D(2024, 8, 15), "6", "2025-06-30"},
        {D(2024, 6, 30), "6", "2024-06-30"},
        {D(2024, 1, 1), "06", "2024-06-30"},
        {D(2024, 4, 10), "2", "2025-02-28"},
        {D(2024, 5, 5), "12", "2024-12-31"},
        {D(2024, 5, 5), "abc", "2024-12-31"},  // no number: month 0, 31 December
        {D(2024, 5, 5), "0", "2024-12-31"},
        {D(2024, 5, 5), " 3", "2025-03-31"},
        {"15/08/2024", "6", "2025-06-30"},
        {" ", "6", "blank"},                  // no date: unchanged
        {D(9999, 12, 1), "6", "9999-12-01"},  // beyond the calendar: unchanged
    };
    for (const Case& c : cases) {
        Vb_io::FieldValue date = c.date;
        General::ToYearEnd(date, c.month);
        EXPECT_EQ(Show(date), c.expected) << Show(c.date) << " month " << c.month;
    }
}

TEST_F(RetentionRules, ReviewDatesSkipTheWeekendByWeekdayNumber) {
    struct Case {
        Vb_io::FieldValue last;
        int16_t days;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {D(2024, 5, 2), 29, "2024-05-31"},  // a Friday stays
        {D(2024, 5, 2), 30, "2024-06-03"},  // Saturday to Monday
        {D(2024, 5, 2), 31, "2024-06-03"},  // Sunday to Monday
        {D(2024, 6, 1), 0, "2024-06-03"},  {" ", 30, "blank"}, {Vb_io::FieldValue(), 30, "blank"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(modDoD::NextReviewDate(c.last, c.days)), c.expected)
            << Show(c.last) << " + " << c.days;

    EXPECT_EQ(modDoD::GetReviewPeriod("VR1"), 30);
    EXPECT_EQ(modDoD::GetReviewPeriod("MONTH"), 0);  // a retention code is no vital-record type
    EXPECT_EQ(modDoD::GetReviewPeriod("NONE"), 0);
    // No such type: the last review date, moved off the weekend.
    EXPECT_EQ(Show(modDoD::NextReviewDate(D(2024, 6, 2), modDoD::GetReviewPeriod("NONE"))), "2024-06-03");
}

// A review period stored as no number (letters, a digit and NUL bytes: read as 0) is never taken
// for a period of 0 days, which would make the last review the next: it cannot be read.
TEST_F(RetentionRules, AReviewPeriodThatHoldsNoNumberRaisesTheStoresFailure) {
    const std::string stored[] = {"THIRTY", std::string("3\0\0\0", 4)};
    for (const std::string& cycle : stored) {
        SCOPED_TRACE(cycle.substr(0, 1));
        ASSERT_TRUE(fx.Read(Tbl::CODE, 0, {{Fld::CODE_CodeType, "V"}, {Fld::CODE_Code, "VR1"}}));
        Vb_io::SetField(Fld::CODE_Cycle, cycle);
        Vb_io::vb_io_rewrite(Tbl::CODE);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        std::string told;
        try {
            modDoD::GetReviewPeriod("VR1");
        } catch (const General::StoreFailure& e) {
            told = e.what();
        }
        EXPECT_EQ(told, "the review period of vital-record type VR1 could not be read (it holds no number)");
    }
    // Blanks are no period: 0 days, as the codec reads them.
    ASSERT_TRUE(fx.Read(Tbl::CODE, 0, {{Fld::CODE_CodeType, "V"}, {Fld::CODE_Code, "VR1"}}));
    Vb_io::SetField(Fld::CODE_Cycle, "");
    Vb_io::vb_io_rewrite(Tbl::CODE);
    EXPECT_EQ(modDoD::GetReviewPeriod("VR1"), 0);
}

TEST_F(RetentionRules, ThesaurusTermsGiveTheirIdentifier) {
    EXPECT_EQ(modDoD::GetKwthText("Water damage"), "T000123");
    EXPECT_EQ(modDoD::GetKwthText("Water"), "");
    EXPECT_EQ(modDoD::GetKwthText(""), "");
}

}  // namespace
