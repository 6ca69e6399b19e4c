// Dates on screen, run over the three short-date orders and both four-digit-year options: reading
// and showing dates, date masks, and the checks of typed and masked date fields.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "recordio/settings.h"
#include "session/DateUtils.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"

namespace {

class DateForm : public ui::Form {
  public:
    DateForm() : Form("DateForm") {}
    ui::MaskEdBox Date{this, "Date"};
    ui::TextBox Typed{this, "Typed"};
    ui::TextBox Other{this, "Other"};

  protected:
    void Design() override {
        SetClientSize(4000, 1600);
        Date.Move(120, 120, 1500, 285);
        Typed.Move(120, 520, 1500, 285);
        Other.Move(120, 920, 1500, 285);
    }
};

void UseOrder(const std::string& order) {
    recordio::InstallationSettings s;
    s.shortDateOrder = order;
    recordio::SetSettings(s);
}

// (order, four-digit-year option on)
class ScreenDates : public ::testing::TestWithParam<std::tuple<const char*, bool>> {
  protected:
    void SetUp() override {
        UseOrder(order());
        General::FourDigitYear = fourDigits() ? "Y" : "";
        General::SkipDateValidation = false;
    }
    void TearDown() override {
        General::FourDigitYear.clear();
        General::SkipDateValidation = false;
    }
    std::string order() const { return std::get<0>(GetParam()); }
    bool fourDigits() const { return std::get<1>(GetParam()); }
    char letter() const { return order()[0]; }

    // Day, month and year written in the order, "/" between.
    std::string Typed(const std::string& d, const std::string& m, const std::string& y) const {
        if (letter() == 'M') return m + "/" + d + "/" + y;
        if (letter() == 'Y') return y + "/" + m + "/" + d;
        return d + "/" + m + "/" + y;
    }
    std::string EmptyBox() const { return letter() == 'Y' ? "____/__/__" : "__/__/____"; }

    ui::test::TestUi ui;
};

std::string Shown(const Vb_io::FieldValue& v) {
    if (v.IsDate()) return vbdate::FormatDate(v.Date(), "yyyy-mm-dd");
    if (v.IsText()) return "text '" + v.Text() + "'";
    return "other";
}

TEST_P(ScreenDates, TextToDateReadsTheOrderOrGivesTheOneBlankText) {
    struct Case {
        std::string text, want;
    } cases[] = {
        {Typed("5", "3", "2004"), "2004-03-05"},
        {Typed("05", "03", "2004"), "2004-03-05"},
        {Typed("5", "3", "04"), "2004-03-05"},  // the settings' window, 1930 to 2029
        {Typed("5", "3", "30"), "1930-03-05"},
        {"2004-03-05", "2004-03-05"},
        {Typed("31", "04", "2004"), "text ' '"},
        {Typed("29", "02", "2003"), "text ' '"},
        {"", "text ' '"},
        {" ", "text ' '"},
        {EmptyBox(), "text ' '"},
        {"today", "text ' '"},
    };
    for (const Case& c : cases) {
        Vb_io::FieldValue result = 42;
        General::TextToDate(c.text, result);
        EXPECT_EQ(Shown(result), c.want) << '"' << c.text << '"';
    }
}

TEST_P(ScreenDates, DateToMaskTextShowsTheOrderWithSlashes) {
    const std::string march5 = Typed("05", "03", "2004");
    struct Case {
        Vb_io::FieldValue value;
        std::string want;
    } cases[] = {
        {vbdate::Date::Serial(2004, 3, 5), march5},
        {Typed("5", "3", "2004"), march5},
        {"2004-03-05", march5},
        {Typed("5", "3", "04"), march5},
        {" ", EmptyBox()},
        {Vb_io::FieldValue(), EmptyBox()},
        {"", EmptyBox()},
        {"not a date", ""},
        {Typed("31", "04", "2004"), ""},
        {38051, ""},  // a number is no date
    };
    for (const Case& c : cases)
        EXPECT_EQ(General::DateToMaskText(c.value), c.want) << Shown(c.value);
}

TEST_P(ScreenDates, SetDateMaskFollowsTheOrder) {
    DateForm f;
    f.Date.SetText("");
    General::SetDateMask(f.Date);
    EXPECT_EQ(f.Date.Mask(), letter() == 'Y' ? "####/##/##" : "##/##/####");
    EXPECT_EQ(f.Date.Format(), letter() == 'M'   ? "mm/dd/yyyy"
                               : letter() == 'Y' ? "yyyy/mm/dd"
                                                 : "dd/mm/yyyy");
    EXPECT_EQ(f.Date.Text(), EmptyBox());
    f.Date.SetText(Typed("05", "03", "2004"));
    General::SetDateMask(f.Date);  // again, as on activation: the date stays
    EXPECT_EQ(f.Date.Text(), Typed("05", "03", "2004"));
    General::SelectDateText(f.Date);
    EXPECT_EQ(f.Date.SelText(), Typed("05", "03", "2004"));
}

TEST_P(ScreenDates, ValidateDateFieldChecksWhatWasTyped) {
    DateForm f;
    f.Show();
    struct Case {
        std::string text;
        int mode;
        int want;
    };
    std::vector<Case> cases = {
        {Typed("05", "03", "2004"), 0, General::kDateValid},
        {Typed("5", "3", "04"), 2, General::kDateValid},
        {Typed("01", "01", "1753"), 0, General::kDateValid},
        {Typed("31", "12", "1752"), 1, General::kDateInvalid},
        {Typed("01", "01", "1700"), 3, General::kDateInvalid},
        {Typed("31", "04", "2004"), 0, General::kDateInvalid},
        {"__/__/____", 1, General::kDateBlankAllowed},
        {"__/__/____", 3, General::kDateBlankAllowed},
        {"__/__/____", 0, General::kDateInvalid},
        {"__/__/____", 2, General::kDateInvalid},
        {"", 1, General::kDateInvalid},
        {"05.03.2004", 1, General::kDateInvalid},
        {"05-03-2004", 3, General::kDateInvalid},
        {"2004-03-05", 0, General::kDateInvalid},
        {"05032004", 1, General::kDateInvalid},
        {"5/3", 1, General::kDateInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " mode " + std::to_string(c.mode));
        f.Other.SetFocus();
        f.Typed.SetText(c.text);
        const size_t boxes = ui.MsgBoxes().size();
        if (c.want == General::kDateInvalid) ui.AnswerMsgBox(ui::vbOK, "Invalid Date: Movement Date");
        EXPECT_EQ(General::ValidateDateField(f.Typed, c.mode, "Movement Date"), c.want);
        if (c.want != General::kDateInvalid) {
            EXPECT_EQ(ui.MsgBoxes().size(), boxes);
            EXPECT_TRUE(f.Other.HasFocus());
            continue;
        }
        ASSERT_EQ(ui.MsgBoxes().size(), boxes + 1);
        EXPECT_EQ(ui.MsgBoxes().back().text, "Invalid Date: Movement Date");
        EXPECT_EQ(ui.MsgBoxes().back().title, "Invalid Date Error");
        EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbOKOnly | ui::vbCritical);
        // Modes 0 and 1 put the focus back into the field.
        EXPECT_EQ(f.Typed.HasFocus(), c.mode <= 1);
    }
}

TEST_P(ScreenDates, ValidateMaskedDate) {
    DateForm f;
    General::SetDateMask(f.Date);
    const bool ymd = letter() == 'Y';
    const std::string march12 = Typed("12", "03", "2003");
    struct Case {
        std::string text;
        bool valid;
        std::string after;  // the box's text afterwards; empty: unchanged
        bool message;
    };
    std::vector<Case> cases = {
        {"", true, "", false},  // nothing typed
        {march12, true, "", false},
        {ymd ? "9999/99/99" : "99/99/9999", false, "", true},  // refused, not stored as no date
        {ymd ? "2003/1_/__" : "1_/__/____", false, "", true},
    };
    if (ymd) {
        // The year comes first and is never completed.
        cases.push_back({"0312/31/__", false, "", true});
    } else if (fourDigits()) {
        cases.push_back({Typed("12", "03", "03__"), false, "", true});
    } else {
        cases.push_back({Typed("12", "03", "03__"), true, march12, false});
        cases.push_back({Typed("12", "03", "51__"), true, Typed("12", "03", "1951"), false});
        cases.push_back({Typed("12", "03", "__49"), true, Typed("12", "03", "2049"), false});
        cases.push_back({Typed("12", "03", "50__"), true, Typed("12", "03", "1950"), false});
        cases.push_back({Typed("31", "04", "03__"), false, Typed("31", "04", "2003"), true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        f.Date.SetText(c.text);
        const std::string before = f.Date.Text();
        const size_t boxes = ui.MsgBoxes().size();
        if (c.message) ui.AnswerMsgBox(ui::vbOK, "Please enter a valid date");
        EXPECT_EQ(General::ValidateMaskedDate(f.Date), c.valid);
        EXPECT_EQ(f.Date.Text(), c.after.empty() ? before : c.after);
        ASSERT_EQ(ui.MsgBoxes().size(), boxes + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(ui.MsgBoxes().back().title, "Vurazeviv");
            EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbOKOnly);
        }
    }

    // A read-only view skips the check: every text lets the focus go, untouched and silent.
    General::SkipDateValidation = true;
    for (const std::string& text :
         {std::string(ymd ? "9999/99/99" : "99/99/9999"), Typed("12", "03", "03__")}) {
        f.Date.SetText(text);
        EXPECT_TRUE(General::ValidateMaskedDate(f.Date));
        EXPECT_EQ(f.Date.Text(), text);
    }
}

TEST_P(ScreenDates, AReadOnlyViewsDateBoxLetsTheFocusGo) {
    DateForm f;
    f.Date.Validate = [&](bool& cancel) { cancel = !General::ValidateMaskedDate(f.Date); };
    General::SetDateMask(f.Date);
    f.Show();
    General::SkipDateValidation = true;
    f.Date.SetFocus();
    f.Date.SetText(letter() == 'Y' ? "2003/1_/__" : "1_/__/____");
    EXPECT_TRUE(ui::test::Focus(f.Other));
    EXPECT_TRUE(f.Other.HasFocus());
}

INSTANTIATE_TEST_SUITE_P(OrdersAndYearOptions, ScreenDates,
                         ::testing::Combine(::testing::Values("DMY", "MDY", "YMD"), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_FourDigitYears" : "_TwoDigitYears");
                         });

TEST(ScreenDateOrder, AFormatOfAnotherLetterIsLaidOutDayFirstButShowsNoEmptyMask) {
    ui::test::TestUi ui;
    UseOrder("X");
    EXPECT_EQ(General::GetShortDateOrder(), "X");
    EXPECT_EQ(General::DateToMaskText(" "), "");
    EXPECT_EQ(General::DateToMaskText(vbdate::Date::Serial(2004, 3, 5)), "05/03/2004");
    DateForm f;
    General::SetDateMask(f.Date);
    EXPECT_EQ(f.Date.Mask(), "##/##/####");
    EXPECT_EQ(f.Date.Format(), "dd/mm/yyyy");
}

TEST(ScreenDateOrder, AFourDigitYearBoxHoldingOnlyPromptsGetsItsMaskAgainSilently) {
    ui::test::TestUi ui;
    UseOrder("DMY");
    General::FourDigitYear = "y";  // either case turns the option on
    DateForm f;
    f.Date.SetMask("##/##/#####");  // a box laid out for another mask
    EXPECT_FALSE(General::ValidateMaskedDate(f.Date));
    EXPECT_EQ(f.Date.Mask(), "##/##/####");
    EXPECT_TRUE(ui.MsgBoxes().empty());
    General::FourDigitYear.clear();
}

}  // namespace
