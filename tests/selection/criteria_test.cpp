// The scope-notes match and the code look-ups a scan makes, over a scratch database.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures/RecordFixture.h"
#include "records/Vb_io.h"
#include "selection/Criteria.h"
#include "ui/gtest_ui.h"
#include "session/TextUtils.h"

namespace {

using fixtures::RecordFixture;

class Lookups : public ::testing::Test {
  protected:
    void SetUp() override {
        fx.Open(Tbl::CODE);
        fx.Add(Tbl::CODE, {{Fld::CODE_CodeType, "S"},
                           {Fld::CODE_Code, "R1"},
                           {Fld::CODE_Remarks, "Keep the Staff Files  seven years"},
                           {Fld::CODE_CutoffFlag, "y"},
                           {Fld::CODE_CutoffKind, "4"},
                           {Fld::CODE_CutoffMonth, 6}});
        fx.Add(Tbl::CODE, {{Fld::CODE_CodeType, "V"}, {Fld::CODE_Code, "V1"}, {Fld::CODE_Cycle, 30}});
    }
    // Changes what CODE holds for a code after a look-up.
    void Rewrite(const char* type, const char* code, Fld::FieldId field, const Vb_io::FieldValue& value) {
        ASSERT_TRUE(fx.Read(Tbl::CODE, 0, {{Fld::CODE_CodeType, type}, {Fld::CODE_Code, code}}));
        Vb_io::SetField(field, value);
        Vb_io::vb_io_rewrite(Tbl::CODE);
        ASSERT_EQ(Vb_io::IoStatus, 0);
    }

    ui::test::TestUi ui;
    RecordFixture fx;
};

TEST_F(Lookups, ScopeNotesHoldTheTextInAnyCaseButAsTyped) {
    struct Case {
        const char* code;
        const char* text;
        bool holds;
    } cases[] = {
        {"R1", "staff FILES", true},  {"R1", "Files  seven", true},  // two blanks, as in the notes
        {"R1", "Files seven", false}, {"R1", " Keep", false},        // a leading blank counts
        {"R1", "years ", false},      {"R2", "staff", false},        // not on file
        {"", "staff", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.text);
        EXPECT_EQ(Selection::ScopeNotesContain(c.code, c.text), c.holds);
        Selection::CodeLookups once;
        EXPECT_EQ(once.ScopeNotesContain(c.code, c.text), c.holds);
    }
}

TEST_F(Lookups, AScanReadsEachCodeOnce) {
    Selection::CodeLookups scan;
    const vbdate::Date created = vbdate::Date::Serial(2020, 2, 10);
    EXPECT_EQ(scan.ReviewPeriod("V1"), 30);
    EXPECT_EQ(scan.ReviewPeriod("V9"), 0);
    EXPECT_EQ(scan.Cutoff("R1", created), vbdate::Date::Serial(2020, 6, 30));
    EXPECT_TRUE(scan.ScopeNotesContain("R1", "staff"));
    // 2 January 2023 and 30 days is Wednesday 1 February; no last review, no next review.
    EXPECT_EQ(scan.NextReview(vbdate::Date::Serial(2023, 1, 2), "V1"), vbdate::Date::Serial(2023, 2, 1));
    EXPECT_EQ(scan.NextReview(std::nullopt, "V1"), std::nullopt);

    Rewrite("V", "V1", Fld::CODE_Cycle, 60);
    Rewrite("S", "R1", Fld::CODE_CutoffFlag, "N");
    Rewrite("S", "R1", Fld::CODE_Remarks, "Ledgers");
    fx.Add(Tbl::CODE, {{Fld::CODE_CodeType, "V"}, {Fld::CODE_Code, "V9"}, {Fld::CODE_Cycle, 10}});

    // The same scan answers as it first read; the next scan reads afresh.
    EXPECT_EQ(scan.ReviewPeriod("V1"), 30);
    EXPECT_EQ(scan.ReviewPeriod("V9"), 0);
    EXPECT_EQ(scan.Cutoff("R1", vbdate::Date::Serial(2020, 8, 1)), vbdate::Date::Serial(2021, 6, 30));
    EXPECT_TRUE(scan.ScopeNotesContain("R1", "staff"));
    Selection::CodeLookups next;
    EXPECT_EQ(next.ReviewPeriod("V1"), 60);
    EXPECT_EQ(next.ReviewPeriod("V9"), 10);
    EXPECT_EQ(next.Cutoff("R1", created), std::nullopt);
    EXPECT_FALSE(next.ScopeNotesContain("R1", "staff"));
}

}  // namespace

// The tests read a record's codes and number in place, as Upper of the field would give them:
// trailing blanks cut, NULs dropped, letters upper-cased; with a width, cut or blank-filled to it.
TEST(InPlaceFields, CompareAsTheirUpperCaseTextWould) {
    using namespace std::string_literals;
    RecordFixture fx;
    struct Case {
        std::string stored;  // the field's 4 bytes (FILE.DeptCode)
        std::string text;
        std::size_t width;
    } cases[] = {
        {"fin ", "FIN", std::string_view::npos},
        {"fin ", "FINC", std::string_view::npos},
        {"FINC", "FIN", std::string_view::npos},
        {"f\0in"s, "FIN", std::string_view::npos},
        {"\xe9t\xe9 ", "\xc9T\xc9", std::string_view::npos},
        {"    ", "", std::string_view::npos},
        {"ab  ", "AB", 6},
        {"ab  ", "AB    ", 6},
        {"ab  ", "AB   \xff", 6},
        {"abcd", "ABC", 3},
        {"abcd", "ABD", 3},
        {"a\0\0\0"s, "A ", 2},
        {"zz  ", "ZY", std::string_view::npos},
    };
    auto sign = [](int n) { return (n > 0) - (n < 0); };
    for (const Case& c : cases) {
        Vb_io::ClearRecord(Tbl::FILE);
        std::memcpy(Vb_io::Block(Tbl::FILE).Buffer + Vb_io::Descriptor(Fld::FILE_DeptCode).Offset,
                    c.stored.data(), 4);
        std::string upper = Selection::Upper(Fld::FILE_DeptCode);
        if (c.width != std::string_view::npos) upper = General::CutOrPad(upper, c.width);
        EXPECT_EQ(sign(Selection::CompareUpper(Fld::FILE_DeptCode, c.text, c.width)),
                  sign(upper.compare(c.text)))
            << c.stored << " : " << c.text;
        EXPECT_EQ(Selection::FieldFilled(Fld::FILE_DeptCode),
                  Selection::Filled(Selection::Upper(Fld::FILE_DeptCode)))
            << c.stored;
    }
}
