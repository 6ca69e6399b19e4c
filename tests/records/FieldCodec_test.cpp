// The field codec on record buffers: text, numeric and date fields, repeated fields, whole buffers,
// and what bad input does.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/RaisedError.h"
#include "recordio/settings.h"
#include "records/Messages.h"
#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "ui/gtest_ui.h"
#include "vb/error.h"

namespace {

using fixtures::RaisedError;

using Vb_io::FieldDescriptor;
using Vb_io::FieldType;
using Vb_io::FieldValue;

// Block 80 has no table behind it: a scratch buffer for descriptors made up by a test.
constexpr int kScratch = 80;

FieldDescriptor Made(FieldType type, int offset, int length, int occurs = 1, int table = kScratch) {
    FieldDescriptor d;
    d.Type = type;
    d.Offset = static_cast<int16_t>(offset);
    d.Length = static_cast<int16_t>(length);
    d.Occurs = static_cast<int16_t>(occurs);
    d.TableNo = static_cast<int16_t>(table);
    return d;
}

std::string Bytes(int t, int offset, int length) {
    return std::string(Vb_io::Tables[t].Buffer + offset, length);
}

void Poke(int t, int offset, const std::string& bytes) {
    std::memcpy(Vb_io::Tables[t].Buffer + offset, bytes.data(), bytes.size());
}

std::string Codes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes)
        s.push_back(static_cast<char>(c));
    return s;
}

// Describes a value for failure messages.
std::string Show(const FieldValue& v) {
    if (v.IsEmpty()) return "<empty>";
    if (v.IsDate()) return "date " + v.ToText();
    if (v.IsNumber()) return "number " + v.ToText();
    return "\"" + v.Text() + "\"";
}

class Codec : public ::testing::Test {
  protected:
    void SetUp() override {
        recordio::InstallationSettings s;
        s.shortDateOrder = "DMY";
        recordio::SetSettings(s);
        Vb_io::InitFieldInfo();
        for (int t :
             {kScratch, int(Tbl::FILE), int(Tbl::DOCS), int(Tbl::CONF), int(Tbl::UCFG), int(Tbl::AUD)}) {
            Vb_io::ClearRecord(t);
        }
    }
};

TEST_F(Codec, TextIsBlankFilledOrCutAndReadsBackTrimmed) {
    struct Case {
        FieldValue value;
        int length;
        std::string stored;
        std::string read;
    } cases[] = {
        {"AB", 5, "AB   ", "AB"},
        {"ABCDEFG", 5, "ABCDE", "ABCDE"},
        {"", 3, "   ", ""},
        {"  lead", 8, "  lead  ", "  lead"},
        {42, 4, "42  ", "42"},
        {-1.5, 5, "-1.5 ", "-1.5"},
        {vbdate::Date::Serial(2024, 3, 5), 10, "05/03/2024", "05/03/2024"},
        {FieldValue(), 2, "  ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.value));
        auto d = Made(FieldType::Text, 100, c.length);
        Poke(kScratch, 100 + c.length, "#");
        Vb_io::SetField(d, c.value);
        EXPECT_EQ(Bytes(kScratch, 100, c.length), c.stored);
        EXPECT_EQ(Bytes(kScratch, 100 + c.length, 1), "#") << "wrote past the field";
        FieldValue back;
        Vb_io::GetField(d, back);
        EXPECT_EQ(back, FieldValue(c.read));
    }
}

TEST_F(Codec, TextReadDropsTrailingBlanksBeforeItsNuls) {
    auto d = Made(FieldType::Text, 0, 5);
    struct Case {
        std::string stored, read;
    } cases[] = {
        {std::string("AB \0\0", 5), "AB "},
        {std::string("\0A\0B ", 5), "AB"},
        {std::string("\0\0\0\0\0", 5), ""},
    };
    for (const Case& c : cases) {
        Poke(kScratch, 0, c.stored);
        FieldValue v;
        Vb_io::GetField(d, v);
        EXPECT_EQ(v, FieldValue(c.read));
        // GetText reads a text field of a table the same way (FILE_FileNo: offset 0, 20 wide).
        Poke(Tbl::FILE, 0, c.stored + std::string(15, ' '));
        EXPECT_EQ(Vb_io::GetText(Fld::FILE_FileNo), c.read);
    }
}

TEST_F(Codec, NumericIsZeroFilledAndNegativesReadBackAsThemselves) {
    struct Case {
        FieldValue value;
        int width;
        std::string stored;
        int32_t read;
    } cases[] = {
        {123, 6, "000123", 123},     {0, 3, "000", 0},        {99, 2, "99", 99},
        {-5, 6, "-00005", -5},       {-7, 2, "-7", -7},       {2147483647, 10, "2147483647", 2147483647},
        {2.5, 3, "003", 3},          {-2.5, 3, "-03", -3},    {"  42 ", 4, "0042", 42},
        {"+7", 3, "007", 7},         {"-12", 4, "-012", -12}, {"", 4, "    ", 0},  // blanking a numeric field
        {"abc", 4, "abc ", 0},  // not a number: kept as text, reads as 0
        {"1.5", 4, "0002", 2},  // a text with a fraction is a number, rounded as numbers are
        {" 2.5 ", 3, "003", 3},      {"-2.5", 3, "-03", -3},  {"7.", 2, "07", 7},
        {FieldValue(), 3, "   ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.value));
        auto d = Made(FieldType::Numeric, 10, c.width);
        Vb_io::SetField(d, c.value);
        EXPECT_EQ(Bytes(kScratch, 10, c.width), c.stored);
        FieldValue back;
        Vb_io::GetField(d, back);
        EXPECT_EQ(back, FieldValue(c.read));
    }
}

TEST_F(Codec, NumericWiderThanItsFieldIsAnOverflowAndLeavesTheFieldAlone) {
    struct Case {
        FieldValue value;
        int width;
    } cases[] = {{123, 2}, {-10, 2}, {"12345", 4}, {1000000, 6}, {-1, 1}, {1e300, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.value));
        auto d = Made(FieldType::Numeric, 20, c.width);
        Poke(kScratch, 20, std::string(c.width, '7'));
        EXPECT_EQ(RaisedError([&] { Vb_io::SetField(d, c.value); }), vb::kOverflow);
        EXPECT_EQ(Bytes(kScratch, 20, c.width), std::string(c.width, '7'));
    }
    // The audit counter and a box's line count depend on it.
    Vb_io::SetField(Fld::SystemConfig_AuditCounter, 999999);
    EXPECT_EQ(RaisedError([] { Vb_io::SetField(Fld::SystemConfig_AuditCounter, 1000000); }), vb::kOverflow);
    EXPECT_EQ(Vb_io::GetNumber(Fld::SystemConfig_AuditCounter), 999999);
}

TEST_F(Codec, StoredNumericIsANumberOnlyAsDigitsWithSignFractionAndBlanks) {
    struct Case {
        std::string stored;
        int32_t read;
    } cases[] = {
        {"000123", 123}, {"   123", 123},
        {"123   ", 123}, {" -0012", -12},
        {"  +012", 12},  {"      ", 0},
        {"12AB  ", 0},   {"1.5   ", 2},
        {"1e3   ", 0},   {"&H10  ", 0},
        {"12 3  ", 0},   {"--12  ", 0},
        {"-     ", 0},   {std::string(6, '\0'), 0},
        {"1,000 ", 0},   {"\t12   ", 0},
    };
    auto d = Made(FieldType::Numeric, 30, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Poke(kScratch, 30, c.stored);
        FieldValue v;
        Vb_io::GetField(d, v);
        EXPECT_EQ(v, FieldValue(c.read));
    }
    auto wide = Made(FieldType::Numeric, 40, 10);
    Poke(kScratch, 40, "2147483648");
    EXPECT_EQ(RaisedError([&] {
                  FieldValue v;
                  Vb_io::GetField(wide, v);
              }),
              vb::kOverflow);
}

// A fraction goes to the nearest whole number, a half to the even one.
TEST_F(Codec, StoredNumericWithAFractionReadsAsItsNearestWholeNumber) {
    using namespace std::string_literals;
    const struct {
        std::string stored;
        int32_t read;
    } cases[] = {
        {"   7.0", 7}, {"7.0   ", 7},  {"  6.49", 6},  {"  6.51", 7},       {"   6.5", 6},
        {"   7.5", 8}, {"  -2.5", -2}, {" -3.50", -4}, {"  .5  ", 0},       {" 0.501", 1},
        {"    7.", 7}, {"  -.75", -1}, {"  -0.4", 0},  {"     .", 0},       {"7 .5  ", 0},
        {"7. 5  ", 0}, {"1.5.5 ", 0},  {"7.0x  ", 0},  {"7\0\0\0\0\0"s, 0},
    };
    auto d = Made(FieldType::Numeric, 30, 6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Poke(kScratch, 30, c.stored);
        FieldValue v;
        Vb_io::GetField(d, v);
        EXPECT_EQ(v, FieldValue(c.read));
    }
}

// Record security must tell a stored 0 from a value that only reads as 0.
TEST_F(Codec, AReadableNumberIsNothingWhereTheStoredTextIsNoNumberAtAll) {
    using namespace std::string_literals;
    const struct {
        std::string stored;
        std::optional<int32_t> read;
    } cases[] = {
        {"000007", 7},  {"   7.0", 7},        {"7.0   ", 7},
        {"      ", 0},  {"000000", 0},        {"-00003", -3},
        {"  6.5 ", 6},  {"7\0\0\0\0\0"s, {}}, {std::string(6, '\0'), {}},
        {"ABCDEF", {}}, {"7ABCDE", {}},       {"\xFF\xFF\xFF\xFF\xFF\xFF", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Vb_io::ClearRecord(Tbl::FILE);
        Poke(Tbl::FILE, Vb_io::Descriptor(Fld::FILE_SecurityLevel).Offset, c.stored);
        EXPECT_EQ(Vb_io::GetReadableNumber(Fld::FILE_SecurityLevel), c.read);
        EXPECT_EQ(Vb_io::GetNumber(Fld::FILE_SecurityLevel), c.read.value_or(0)) << "every other caller";
    }
    EXPECT_EQ(RaisedError([] { Vb_io::GetReadableNumber(Fld::FILE_FileNo); }), vb::kTypeMismatch);
}

TEST_F(Codec, DatesArePackedAsCenturyYearMonthDay) {
    struct Case {
        FieldValue value;
        std::string stored;
    } cases[] = {
        {vbdate::Date::Serial(2024, 3, 5), Codes({20, 24, 3, 5})},
        {vbdate::Date::Serial(1907, 12, 31), Codes({19, 7, 12, 31})},
        {vbdate::Date::Serial(100, 1, 1), Codes({1, 0, 1, 1})},
        {vbdate::Date::Serial(9999, 12, 31), Codes({99, 99, 12, 31})},
        {"05/03/2024", Codes({20, 24, 3, 5})},
        {" 5-3-24 ", Codes({20, 24, 3, 5})},
        {" ", Codes({0, 0, 0, 0})},
        {"31/02/2024", Codes({0, 0, 0, 0})},
        {"not a date", Codes({0, 0, 0, 0})},
        {20240305, Codes({0, 0, 0, 0})},
        {FieldValue(), Codes({0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.value));
        Vb_io::SetField(Fld::FILE_DateClosed, c.value);
        EXPECT_EQ(Bytes(Tbl::FILE, 366, 4), c.stored);
    }
    Vb_io::SetField(Fld::FILE_DateClosed, vbdate::Date::Serial(2024, 3, 5));
    EXPECT_EQ(Vb_io::GetDate(Fld::FILE_DateClosed), vbdate::Date::Serial(2024, 3, 5));

    // A longer date field keeps its packed date in front and blanks after it.
    Poke(Tbl::AUD, 26, "xxxxxx");
    Vb_io::SetField(Fld::AUD_Field26_6, vbdate::Date::Serial(2024, 3, 5));
    EXPECT_EQ(Bytes(Tbl::AUD, 26, 6), Codes({20, 24, 3, 5, ' ', ' '}));
    EXPECT_EQ(Vb_io::GetDate(Fld::AUD_Field26_6), vbdate::Date::Serial(2024, 3, 5));
}

TEST_F(Codec, StoredDatesReadBackWithRolloverAndNoDateAsOneBlank) {
    struct Case {
        std::string stored;
        FieldValue read;
    } cases[] = {
        {Codes({0, 0, 0, 0}), " "},
        {"    ", " "},  // a cleared buffer's date
        {Codes({20, 24, 13, 1}), vbdate::Date::Serial(2025, 1, 1)},
        {Codes({20, 24, 3, 0}), vbdate::Date::Serial(2024, 2, 29)},
        {Codes({19, 99, 2, 29}), vbdate::Date::Serial(1999, 3, 1)},
        {Codes({0, 150, 1, 1}), vbdate::Date::Serial(150, 1, 1)},
        {Codes({99, 99, 12, 31}), vbdate::Date::Serial(9999, 12, 31)},
        {Codes({99, 99, 13, 1}), " "},                                // beyond 9999
        {Codes({100, 5, 1, 1}), " "},                                 // year 10005
        {Codes({32, 32, 32, 33}), vbdate::Date::Serial(3234, 9, 2)},  // only four blanks are no date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        Poke(Tbl::FILE, 366, c.stored);
        EXPECT_EQ(Vb_io::GetField(Fld::FILE_DateClosed), c.read);
    }
    EXPECT_EQ(Vb_io::GetDate(Fld::FILE_DateCreated), std::nullopt);  // cleared: four blanks
}

TEST_F(Codec, StoredDateBeforeTheYear100IsARuntimeError) {
    for (const std::string& stored : {Codes({0, 50, 1, 1}), Codes({0, 0, 1, 1}), Codes({1, 0, 1, 0})}) {
        Poke(Tbl::FILE, 366, stored);
        EXPECT_EQ(RaisedError([] { Vb_io::GetField(Fld::FILE_DateClosed); }), vb::kInvalidProcedureCall);
    }
}

TEST_F(Codec, RepeatedTextElementsKeepOneEndingBlank) {
    auto word = std::string("words") + std::string(15, ' ');
    auto nineteen = std::string(19, 'n') + " ";
    auto twenty = std::string(20, 't');
    auto twoBlanks = std::string(18, 'b') + "  ";
    auto withNul = std::string("a\0b", 3) + std::string(17, ' ');
    Poke(Tbl::FILE, 410, word + nineteen + twenty + twoBlanks + withNul);
    auto elements = Vb_io::GetTextArray(Fld::FILE_RelatedFiles);
    ASSERT_EQ(elements.size(), 10u);
    EXPECT_EQ(elements[0], "words");
    EXPECT_EQ(elements[1], std::string(19, 'n') + " ");
    EXPECT_EQ(elements[2], twenty);
    EXPECT_EQ(elements[3], std::string(18, 'b'));
    EXPECT_EQ(elements[4], std::string("a\0b", 3));
    EXPECT_EQ(elements[9], "");
}

TEST_F(Codec, RepeatedFieldsAreWrittenElementByElement) {
    Vb_io::SetFieldArray(Fld::UCFG_ColumnWidth, std::vector<int>{1, 22, 333, 4444, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(Bytes(Tbl::UCFG, 53, 16), "0001002203334444");
    EXPECT_EQ(Vb_io::GetNumberArray(Fld::UCFG_ColumnWidth),
              (std::vector<int32_t>{1, 22, 333, 4444, 5, 6, 7, 8, 9, 10}));

    // Elements beyond the repeat count are not written.
    Poke(Tbl::UCFG, 93, "#");
    Vb_io::SetFieldArray(Fld::UCFG_ColumnWidth, std::vector<int>(11, 1));
    EXPECT_EQ(Bytes(Tbl::UCFG, 93, 1), "#");

    Vb_io::SetFieldArray(Fld::CONF_BoxLabels, std::vector<std::string>(28, "Label that is far too long"));
    EXPECT_EQ(Bytes(Tbl::CONF, 3, 20), "Label that is far to");
    EXPECT_EQ(Vb_io::GetTextArray(Fld::CONF_BoxLabels)[27], "Label that is far to");
}

TEST_F(Codec, ShortArrayWritesWhatItHasThenRaises) {
    Poke(Tbl::FILE, 410, std::string(200, '-'));
    std::vector<std::string> three = {"F1", "F2", "F3"};
    EXPECT_EQ(RaisedError([&] { Vb_io::SetFieldArray(Fld::FILE_RelatedFiles, three); }),
              vb::kSubscriptOutOfRange);
    EXPECT_EQ(Bytes(Tbl::FILE, 410, 60),
              "F1" + std::string(18, ' ') + "F2" + std::string(18, ' ') + "F3" + std::string(18, ' '));
    EXPECT_EQ(Bytes(Tbl::FILE, 470, 20), std::string(20, '-'));

    std::vector<int> overflow = {1, 2, 100000};
    EXPECT_EQ(RaisedError([&] { Vb_io::SetFieldArray(Fld::UCFG_ColumnWidth, overflow); }), vb::kOverflow);
}

TEST_F(Codec, DescriptorOutsideABufferIsRefusedWithoutTouchingMemory) {
    const std::string before = Bytes(kScratch, 0, 1536);
    struct Case {
        const char* what;
        FieldDescriptor d;
    } cases[] = {
        {"past the end", Made(FieldType::Text, 1530, 10)},
        {"negative offset", Made(FieldType::Text, -4, 10)},
        {"repeat past the end", Made(FieldType::Text, 1500, 10, 4)},
        {"table 83", Made(FieldType::Text, 0, 10, 1, 83)},
        {"table -1", Made(FieldType::Numeric, 0, 4, 1, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RaisedError([&] { Vb_io::SetField(c.d, "x"); }), vb::kSubscriptOutOfRange);
        EXPECT_EQ(RaisedError([&] {
                      FieldValue v;
                      Vb_io::GetField(c.d, v);
                  }),
                  vb::kSubscriptOutOfRange);
        EXPECT_EQ(RaisedError([&] {
                      std::vector<FieldValue> a;
                      Vb_io::GetFieldArray(c.d, a);
                  }),
                  vb::kSubscriptOutOfRange);
    }
    EXPECT_EQ(Bytes(kScratch, 0, 1536), before);
    EXPECT_EQ(RaisedError([] { Vb_io::Descriptor(static_cast<Fld::FieldId>(Fld::kFieldCount)); }),
              vb::kSubscriptOutOfRange);
    EXPECT_EQ(RaisedError([] { Vb_io::Descriptor(static_cast<Fld::FieldId>(-1)); }),
              vb::kSubscriptOutOfRange);
}

TEST_F(Codec, UninitialisedDescriptorIsReportedAndReadsAndWritesNothing) {
    ui::test::TestUi ui;
    General::RouteRecordMessages();  // as start-up does: the message becomes a traced message box
    ui.AnswerMsgBox(ui::vbOK, "Field infomation structure not initialised");
    ui.AnswerMsgBox(ui::vbOK, "Field infomation structure not initialised");
    ui.AnswerMsgBox(ui::vbOK, "Field infomation structure not initialised");
    FieldDescriptor blank;
    EXPECT_FALSE(Vb_io::CheckFieldInfo(blank));
    FieldValue v = "kept";
    Vb_io::GetField(blank, v);
    EXPECT_EQ(v, FieldValue("kept"));
    const std::string before = Bytes(0, 0, 1536);
    Vb_io::SetField(blank, "written");
    EXPECT_EQ(Bytes(0, 0, 1536), before);
    ASSERT_EQ(ui.MsgBoxes().size(), 3u);  // once per call
    EXPECT_EQ(ui.MsgBoxes()[0].title, "Vurazeviv");
    EXPECT_EQ(ui.MsgBoxes()[0].style, 0);

    EXPECT_TRUE(Vb_io::CheckFieldInfo(Vb_io::Descriptor(Fld::FILE_FileNo)));
    EXPECT_EQ(ui.MsgBoxes().size(), 3u);
}

TEST_F(Codec, WithoutARouteToTheUserTheMessageIsTracedOnly) {
    const Vb_io::MessageRoute route = Vb_io::SetMessageRoute({});
    std::vector<std::pair<int, std::string>> trace;
    const Vb_io::TraceSink sink =
        Vb_io::SetTraceSink([&](int channel, const std::string& text) { trace.emplace_back(channel, text); });
    EXPECT_FALSE(Vb_io::CheckFieldInfo(FieldDescriptor{}));
    Vb_io::SetTraceSink(sink);
    Vb_io::SetMessageRoute(route);
    EXPECT_EQ(trace, (std::vector<std::pair<int, std::string>>{
                         {6, "MsgBox: : Field infomation structure not initialised"}}));
}

TEST_F(Codec, SaveAndRestoreBracketAReuseOfTheBuffer) {
    Vb_io::SetField(Fld::FILE_FileNo, "KEEP-ME");
    Vb_io::SetField(Fld::FILE_SecurityLevel, 7);
    const std::string before = Bytes(Tbl::FILE, 0, 1536);
    Vb_io::SaveRecord(Tbl::FILE);
    Vb_io::ClearRecord(Tbl::FILE);
    Vb_io::SetField(Fld::FILE_FileNo, "PROBE");
    Vb_io::RestoreRecord(Tbl::FILE);
    EXPECT_EQ(Bytes(Tbl::FILE, 0, 1536), before);

    // The saved copy may go to another table; a second save replaces the first.
    Vb_io::RestoreRecord(kScratch);
    EXPECT_EQ(Bytes(kScratch, 0, 1536), before);
    Vb_io::ClearRecord(Tbl::DOCS);
    Vb_io::SaveRecord(Tbl::DOCS);
    Vb_io::RestoreRecord(Tbl::FILE);
    EXPECT_EQ(Bytes(Tbl::FILE, 0, 1536), std::string(1536, ' '));

    for (int t : {-1, 83}) {
        EXPECT_EQ(RaisedError([&] { Vb_io::ClearRecord(t); }), vb::kSubscriptOutOfRange);
        EXPECT_EQ(RaisedError([&] { Vb_io::SaveRecord(t); }), vb::kSubscriptOutOfRange);
        EXPECT_EQ(RaisedError([&] { Vb_io::RestoreRecord(t); }), vb::kSubscriptOutOfRange);
    }
}

TEST_F(Codec, TypedShorthandsConvertLikeVb) {
    Vb_io::SetField(Fld::FILE_FileNo, "F-100");
    Vb_io::SetField(Fld::FILE_SecurityLevel, 42);
    Vb_io::SetField(Fld::FILE_DateClosed, vbdate::Date::Serial(2024, 3, 5));
    EXPECT_EQ(Vb_io::GetText(Fld::FILE_FileNo), "F-100");
    EXPECT_EQ(Vb_io::GetText(Fld::FILE_SecurityLevel), "42");
    EXPECT_EQ(Vb_io::GetText(Fld::FILE_DateClosed), "05/03/2024");
    EXPECT_EQ(Vb_io::GetText(Fld::FILE_DateCreated), " ");
    EXPECT_EQ(Vb_io::GetNumber(Fld::FILE_SecurityLevel), 42);
    EXPECT_EQ(RaisedError([] { Vb_io::GetNumber(Fld::FILE_FileNo); }), vb::kTypeMismatch);
    EXPECT_EQ(RaisedError([] { Vb_io::GetField(Fld::FILE_FileNo).Date(); }), vb::kTypeMismatch);
}

}  // namespace
