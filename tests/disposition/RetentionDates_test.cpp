// The retention-derived dates a file part gets when it is closed: the code's rule, its citations,
// rounding, cut-off and the dates already stored.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "disposition/Disposition.h"
#include "fixtures/RecordFixture.h"
#include "records/Vb_io.h"
#include "ui/gtest_ui.h"

namespace {

using vbdate::Date;

struct Rule {
    const char* kind;  // calculation type: "A", "I", other
    int first, second;
    const char* unit;
    const char* since;
};

struct Citation {
    const char* number;
    Rule rule;
};

struct Case {
    const char* name;
    std::optional<Rule> code;  // nothing: no CODE record
    const char* round = "";
    const char* cutoff = "";
    std::vector<Citation> citations = {};
    std::optional<Date> storedActive = std::nullopt, storedArchive = std::nullopt;
    std::string expected;  // "active|archive" as dd/mm/yyyy, "-" for none
    int messages = 0;
};

std::string Text(std::optional<Date> d) {
    if (!d) return "-";
    char s[16];
    std::snprintf(s, sizeof s, "%02d/%02d/%04d", d->Day(), d->Month(), d->Year());
    return s;
}

class RetentionDates : public testing::Test {
  protected:
    void Run(const Case& c) {
        fixtures::RecordFixture fx;
        ui::test::TestUi ui;
        for (int t : {Tbl::FILE, Tbl::CODE, Tbl::CIDI, Tbl::CIT})
            fx.Open(t);
        if (c.code) {
            fx.Add(Tbl::CODE, {{Fld::CODE_CodeType, "S"},
                               {Fld::CODE_Code, "RC"},
                               {Fld::CODE_CalculationType, c.code->kind},
                               {Fld::CODE_RetentionPeriod1, c.code->first},
                               {Fld::CODE_RetentionPeriod2, c.code->second},
                               {Fld::CODE_PeriodLength, c.code->unit},
                               {Fld::CODE_TimeSince, c.code->since},
                               {Fld::CODE_RoundFlag, c.round},
                               {Fld::CODE_CutoffMonth, 6},
                               {Fld::CODE_CutoffFlag, c.cutoff},
                               {Fld::CODE_CutoffKind, "9"}});
        }
        for (const Citation& cit : c.citations) {
            fx.Add(Tbl::CIDI, {{Fld::CIDI_RetentionCode, "RC"}, {Fld::CIDI_CitationNo, cit.number}});
            fx.Add(Tbl::CIT, {{Fld::CIT_CitationNo, cit.number},
                              {Fld::CIT_Kind, cit.rule.kind},
                              {Fld::CIT_RetentionPeriod1, cit.rule.first},
                              {Fld::CIT_RetentionPeriod2, cit.rule.second},
                              {Fld::CIT_PeriodLength, cit.rule.unit},
                              {Fld::CIT_TimeSince, cit.rule.since}});
        }
        // Another code's citation follows in key order and must not count.
        fx.Add(Tbl::CIDI, {{Fld::CIDI_RetentionCode, "RD"}, {Fld::CIDI_CitationNo, "OTHER"}});
        fx.Add(Tbl::CIT, {{Fld::CIT_CitationNo, "OTHER"}, {Fld::CIT_Kind, "I"}});
        for (int i = 0; i < c.messages; ++i)
            ui.AnswerMsgBox(ui::vbOK, "Invalid period length in retention.");

        fx.Set(Tbl::FILE, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_RetentionCode, "RC"}});
        if (c.storedActive) Vb_io::SetField(Fld::FILE_ActiveUntil, *c.storedActive);
        if (c.storedArchive) Vb_io::SetField(Fld::FILE_ArchDesDate, *c.storedArchive);
        Disposition::ApplyRetentionDates(Date::Serial(2024, 3, 5));
        EXPECT_EQ(
            Text(Vb_io::GetDate(Fld::FILE_ActiveUntil)) + "|" + Text(Vb_io::GetDate(Fld::FILE_ArchDesDate)),
            c.expected);
        EXPECT_EQ(ui.MsgBoxes().size(), static_cast<size_t>(c.messages));
    }
};

TEST_F(RetentionDates, TheCodeAndItsCitationsGiveTheLatestDates) {
    const Rule years{"A", 2, 3, "Y", "FCL"};
    const Case cases[] = {
        {"no code record", std::nullopt, "", "", {}, std::nullopt, std::nullopt, "-|-"},
        {"code rule", years, "", "", {}, std::nullopt, std::nullopt, "05/03/2026|05/03/2029"},
        {"months and days",
         Rule{"A", 6, 10, "M", "FCL"},
         "",
         "",
         {},
         std::nullopt,
         std::nullopt,
         "05/09/2024|05/07/2025"},
        {"rounded to the code's year end (June)",
         years,
         "Y",
         "",
         {},
         std::nullopt,
         std::nullopt,
         "30/06/2026|30/06/2029"},
        {"lower-case since counts nothing",
         Rule{"A", 2, 3, "Y", "fcl"},
         "",
         "",
         {},
         std::nullopt,
         std::nullopt,
         "-|-"},
        {"later stored dates stay",
         years,
         "",
         "",
         {},
         Date::Serial(2030, 1, 1),
         Date::Serial(2031, 1, 1),
         "01/01/2030|01/01/2031"},
        {"a later citation wins each date on its own",
         years,
         "",
         "",
         {{"C1", {"A", 1, 10, "Y", "FCL"}}, {"C2", {"A", 4, 0, "Y", "FCL"}}},
         std::nullopt,
         std::nullopt,
         "05/03/2028|05/03/2035"},
        {"citations of a code that does not calculate",
         Rule{"X", 2, 3, "Y", "FCL"},
         "Y",
         "",
         {{"C1", {"A", 1, 1, "Y", "FCL"}}},
         Date::Serial(2040, 1, 1),
         std::nullopt,
         "05/03/2025|05/03/2026"},
        {"an I citation ends everything",
         years,
         "",
         "",
         {{"C1", {"I", 0, 0, "", ""}}, {"C2", {"A", 50, 50, "Y", "FCL"}}},
         std::nullopt,
         std::nullopt,
         "31/12/9999|31/12/9999"},
        {"an invalid unit leaves both dates",
         Rule{"A", 2, 3, "W", "FCL"},
         "",
         "",
         {},
         Date::Serial(2025, 1, 1),
         Date::Serial(2026, 1, 1),
         "01/01/2025|01/01/2026",
         1},
        {"a cut-off without a date leaves both dates",
         years,
         "",
         "Y",
         {},
         Date::Serial(2025, 1, 1),
         Date::Serial(2026, 1, 1),
         "01/01/2025|01/01/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c);
    }
}

}  // namespace
