// Typed file and registration numbers completed against the masks of configuration record "C00".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/RecordFixture.h"
#include "session/General.h"

namespace {

struct Case {
    std::string mask;
    std::string typed;
    std::string expected;
};

class NumberMasks : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = General::SetTraceSink([this](int, const std::string& text) { trace.push_back(text); });
        fx.Add(Tbl::FILE, {{Fld::FILE_FileNo, "XY987"}, {Fld::FILE_PartNo, "0001"}});
        fx.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "CD456"}});
        fx.Add(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"},
                           {Fld::SystemConfig_FileNumberMask, "AA-999"},
                           {Fld::SystemConfig_DocNumberMask, "AA-999"}});
    }
    void TearDown() override { General::SetTraceSink(previous_); }

    // Rewrites "C00" with these masks (blank-filled to their widths, as stored).
    void SetMasks(const std::string& fileMask, const std::string& docMask) {
        fx.Set(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"}});
        Vb_io::vb_io_read(Tbl::CONF, 0, 1);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        Vb_io::SetField(Fld::SystemConfig_FileNumberMask, fileMask);
        Vb_io::SetField(Fld::SystemConfig_DocNumberMask, docMask);
        Vb_io::vb_io_rewrite(Tbl::CONF);
        ASSERT_EQ(Vb_io::IoStatus, 0);
    }

    static std::string FileNo(std::string typed) {
        General::GenerateFileNo(typed);
        return typed;
    }
    static std::string DocNo(std::string typed) {
        General::GenerateDocNo(typed);
        return typed;
    }

    fixtures::RecordFixture fx;
    std::vector<std::string> trace;

  private:
    General::TraceSink previous_;
};

TEST_F(NumberMasks, FileNumbersFollowTheMask) {
    const std::vector<Case> cases = {
        // The site's mask AA-999 followed by blanks.
        {"AA-999", "AB-123", "AB-123"},   // fixed character typed: skipped in the typed text
        {"AA-999", "ab123", "AB-123"},    // upper-cased, the hyphen put in
        {"AA-999", "AB", "AB-"},          // the fixed character before the first open place
        {"AA-999", "AB123X", "AB-123X"},  // the blank rest of the mask takes the rest as typed
        {"AA-999", "A1-123", "A1-123"},   // a digit at a letter place: as typed
        {"AA-999", "ab-12x", "AB-12X"},   // a letter at a digit place: as typed, upper-cased
        {"AA-999", "xy987", "XY987"},     // on file: not reformatted
        {"AA-999", "XY98", "XY-98"},      // the start of a number on file is still completed
        {"AA-999", "", ""},
        {"AA-999", "   ", "   "},
        // Other placeholders.
        {"YYYY/SS-99", "2024051", "2024/05-1"},  // Y and S take digits
        {"YYYY/SS-99", "20A4", "20A4"},
        {"A*9-9", "a 12", "A 1-2"},  // "*" takes a blank
        {"AX9-9", "a 12", "A 12"},   // "X" does not
        {"AX9-9", "a#12", "A#1-2"},
        {"99 99", "1234", "12 34"},  // a blank inside the mask is fixed
        {"99 99", "12 34", "12 34"},
        {"A9", "b7 and more", "B7 AND MORE"},
        {"A9", "b7 and rather more than fits", "B7 AND RATHER MORE T"},              // 20 characters at most
        {"99999999999999999999", "1234567890123456789012", "12345678901234567890"},  // rest dropped
        {"", "ab-1/x", "AB-1/X"},                                                    // no mask: as typed
        {"A9",
         "\xc9"
         "1",
         "\xc9"
         "1"},  // A takes only the letters A to Z
    };
    for (const Case& c : cases) {
        SetMasks(c.mask, "");
        EXPECT_EQ(FileNo(c.typed), c.expected) << "mask \"" << c.mask << "\", typed \"" << c.typed << "\"";
    }
    SetMasks("AA-999", "");
    fx.Add(Tbl::FILE, {{Fld::FILE_FileNo, "AB123"}, {Fld::FILE_PartNo, "0002"}});
    EXPECT_EQ(FileNo("AB123"), "AB123");
}

TEST_F(NumberMasks, RegistrationNumbersDropWhatTheMaskHasNoPlaceFor) {
    const std::vector<Case> cases = {
        {"AA-999", "AB123X", "AB-123"},  // blanks at the end are fixed: the X is dropped
        {"AA-999", "ab-123", "AB-123"},
        {"AA-999", "AB", "AB-"},
        {"AA-999", "A1", "A1"},
        {"AA-999", "cd456", "CD456"},  // on file
        {"AA-999", "", ""},
        {"99 9", "123", "12 3"},
        {"", "ab12", "AB12"},  // no mask: as typed, not emptied
    };
    for (const Case& c : cases) {
        SetMasks("", c.mask);
        EXPECT_EQ(DocNo(c.typed), c.expected) << "mask \"" << c.mask << "\", typed \"" << c.typed << "\"";
    }
}

TEST_F(NumberMasks, TheLookUpsLeaveTheRecordBuffersAsTheyWere) {
    fx.Set(Tbl::FILE, {{Fld::FILE_FileNo, "MINE"}, {Fld::FILE_Title, "being edited"}});
    fx.Set(Tbl::DOCS, {{Fld::DOCS_RegNo, "MINE"}, {Fld::DOCS_Author, "being edited"}});
    Vb_io::SaveRecord(Tbl::FILE);  // a caller's own saved record
    const std::string file(Vb_io::Tables[Tbl::FILE].Buffer, recordio::kBufferSize);
    const std::string docs(Vb_io::Tables[Tbl::DOCS].Buffer, recordio::kBufferSize);
    for (const char* typed : {"XY987", "ab12", "x"}) {
        EXPECT_NE(FileNo(typed), "");
        EXPECT_NE(DocNo(typed), "");
        EXPECT_EQ(std::string(Vb_io::Tables[Tbl::FILE].Buffer, recordio::kBufferSize), file) << typed;
        EXPECT_EQ(std::string(Vb_io::Tables[Tbl::DOCS].Buffer, recordio::kBufferSize), docs) << typed;
    }
    EXPECT_EQ(std::memcmp(Vb_io::SaveArea.data(), file.data(), file.size()), 0);
}

TEST_F(NumberMasks, AMissingConfigurationRecordOnlyUpperCases) {
    fx.Set(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"}});
    Vb_io::vb_io_read(Tbl::CONF, 0, 1);
    Vb_io::vb_io_delete(Tbl::CONF);
    ASSERT_EQ(Vb_io::IoStatus, 0);
    EXPECT_EQ(FileNo("ab123x"), "AB123X");
    EXPECT_EQ(DocNo("ab123x"), "AB123X");
    EXPECT_FALSE(General::InGenerateFileNo);
}

TEST_F(NumberMasks, TheFileRoutineTracesItsWayOutAndIgnoresANestedCall) {
    EXPECT_EQ(FileNo("AB12"), "AB-12");
    EXPECT_EQ(trace, (std::vector<std::string>{"GenerateFileNo Start", "GenerateFileN before vb_io_next",
                                               "GenerateFileNo Exit 8", "GenerateFileNo Exit"}));
    trace.clear();
    EXPECT_EQ(FileNo(" "), " ");
    EXPECT_EQ(trace, (std::vector<std::string>{"GenerateFileNo Start", "GenerateFileNo Exit 1: empty",
                                               "GenerateFileNo Exit"}));
    EXPECT_FALSE(General::InGenerateFileNo);

    trace.clear();
    General::InGenerateFileNo = true;  // as while a call is running
    EXPECT_EQ(FileNo("ab123x"), "ab123x");
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(General::InGenerateFileNo);
    General::InGenerateFileNo = false;
}

}  // namespace
