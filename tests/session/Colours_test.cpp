// Colour sets: the keyed set itself, reading stored colours, and which set is used, from fixture
// records of the standard data set and a session's shared values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fixtures/RaisedError.h"
#include "fixtures/RecordFixture.h"
#include "session/Colours.h"
#include "session/modMain.h"
#include "sharedvalues/session_fixture.h"

namespace {

TEST(ColourSet, FiveKeyedColoursFoundIgnoringLetterCase) {
    clsColours set;
    ASSERT_EQ(set.Count(), 5);
    const char* keys[] = {"ACTIVE", "INACTIVE", "WORKFLOW", "ADMINISTRATION", "FOCUS"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(&set.Item(keys[i]), &set.Item(i + 1)) << keys[i];
        EXPECT_EQ(set.Item(i + 1).Colour(), 0u);
    }
    EXPECT_FALSE(set.ValidColourSet());
    set["focus"].SetColour(0xFFFFFF);
    EXPECT_EQ(set.Item("FOCUS").Colour(), 0xFFFFFFu);
    EXPECT_TRUE(set.ValidColourSet());
    set.InitialiseColours();
    EXPECT_FALSE(set.ValidColourSet());

    clsColour& unkeyed = set.Add(0xFF, "");
    EXPECT_EQ(&set.Item(6), &unkeyed);
    EXPECT_EQ(fixtures::RaisedError([&] { set.Item(""); }), vb::kInvalidProcedureCall);
    EXPECT_EQ(fixtures::RaisedError([&] { set.Item("BORDER"); }), vb::kInvalidProcedureCall);
    EXPECT_EQ(fixtures::RaisedError([&] { set.Item(0); }), vb::kSubscriptOutOfRange);
    EXPECT_EQ(fixtures::RaisedError([&] { set.Item(7); }), vb::kSubscriptOutOfRange);
    EXPECT_EQ(fixtures::RaisedError([&] { set.Add(1, "Active"); }), 457);

    set.Remove("workflow");
    set.Remove(1);
    std::vector<uint32_t> left;
    for (clsColour& c : set)
        left.push_back(c.Colour());
    EXPECT_EQ(left, (std::vector<uint32_t>{0, 0, 0, 0xFF}));
    EXPECT_EQ(&set.Item("INACTIVE"), &set.Item(1));
}

TEST(ColourSet, WindowsColoursOnScreen) {
    clsColour c;
    c.SetColour(0x00336699);  // blue 0x33, green 0x66, red 0x99
    EXPECT_EQ(c.ToQColor(), QColor(0x99, 0x66, 0x33));
    c.SetColour(255);
    EXPECT_EQ(c.ToQColor(), QColor(Qt::red));
}

TEST(ColourFields, ReadAsDecimalNumbersWrappedInto32Bits) {
    struct Case {
        const char* text;
        uint32_t colour;
    } cases[] = {
        {"255", 255},
        {"255             ", 255},
        {"                ", 0},
        {"", 0},
        {"16777215", 0xFFFFFF},
        {"-2147483633", 0x8000000F},  // a system colour stored signed
        {"2147483663", 0x8000000F},   // and unsigned
        {"4294967296", 0},
        {"4294967551", 255},
        {"-1", 0xFFFFFFFF},
        {"1 2 3", 123},  // blanks do not end the number
        {"12abc", 12},
        {"255.5", 256},
        {"254.5", 254},
        {"1e3", 1000},
        {"+16", 16},
        {"abc", 0},
        {"-", 0},
        {"1e999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(General::ColourFromText(c.text), c.colour) << '"' << c.text << '"';
    EXPECT_EQ(General::ColourFromText("99999999999999999999"),
              static_cast<uint32_t>(std::fmod(99999999999999999999.0, 4294967296.0)));
}

// A session for USER_ID and a record database with a standard data set.
class ColourScheme : public testing_support::SessionTest {
  protected:
    void TearDown() override {
        General::ColourScheme = nullptr;
        General::UserColours.reset();
        General::SystemColours.reset();
        testing_support::SessionTest::TearDown();
    }
    static void SignOn(const std::string& user) {
        ASSERT_EQ(sharedvalues::ipc_write("USER_ID", user, static_cast<int16_t>(user.size())),
                  sharedvalues::kOk);
    }
    void SystemColoursOfStandardSet(const char* active, const char* inactive, const char* focus) {
        fx.InStandardSet([&] {
            fx.Add(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"},
                               {Fld::SystemConfig_ColourActive, active},
                               {Fld::SystemConfig_ColourInactive, inactive},
                               {Fld::SystemConfig_ColourFocus, focus}});
        });
    }
    uint32_t InUse(const char* key) { return General::ColourScheme->Item(key).Colour(); }
    // The user's data set is selected and CONF reads from it.
    void ExpectUsersDataSetSelected() {
        std::string directory, prefix;
        Vb_io::vb_io_getDirectory(modMain::DbHandle, directory, prefix);
        EXPECT_EQ(directory, "db1");
        EXPECT_EQ(prefix, "tst");
        Vb_io::SetField(Fld::SystemConfig_RecordId, "C00");
        Vb_io::vb_io_read(Tbl::CONF, 0, 0);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        EXPECT_EQ(Vb_io::GetText(Fld::SystemConfig_FourDigitYear), "U");  // the user's own "C00"
    }

    fixtures::RecordFixture fx;
};

TEST_F(ColourScheme, TheUsersSetWinsAsAWhole) {
    SignOn("jsmith");
    SystemColoursOfStandardSet("255", "65280", "16711680");
    fx.InStandardSet([&] {
        fx.Add(Tbl::UID, {{Fld::UID_UserId, "jsmith"}, {Fld::UID_ColourFocus, "65535"}});
    });
    fx.Add(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"}, {Fld::SystemConfig_FourDigitYear, "U"}});

    EXPECT_TRUE(General::LoadColourScheme());
    ASSERT_EQ(General::ColourScheme, General::UserColours.get());
    EXPECT_EQ(InUse("FOCUS"), 65535u);
    EXPECT_EQ(InUse("INACTIVE"), 0u);  // black: the system's colour is not mixed in
    EXPECT_EQ(General::SystemColours->Item("INACTIVE").Colour(), 65280u);
    ExpectUsersDataSetSelected();
}

TEST_F(ColourScheme, TheSystemSetWhenTheUserHasNone) {
    SignOn("jsmith");
    SystemColoursOfStandardSet("255", "-2147483633", "16777215");
    fx.InStandardSet([&] { fx.Add(Tbl::UID, {{Fld::UID_UserId, "jsmith"}}); });
    // The user's own database holds a "C00" with colours too: only the standard set's counts.
    fx.Add(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"},
                       {Fld::SystemConfig_FourDigitYear, "U"},
                       {Fld::SystemConfig_ColourActive, "128"}});

    EXPECT_TRUE(General::LoadColourScheme());
    ASSERT_EQ(General::ColourScheme, General::SystemColours.get());
    EXPECT_EQ(InUse("ACTIVE"), 255u);
    EXPECT_EQ(InUse("INACTIVE"), 0x8000000Fu);
    EXPECT_EQ(InUse("WORKFLOW"), 0u);
    EXPECT_EQ(InUse("FOCUS"), 0xFFFFFFu);
    EXPECT_FALSE(General::UserColours->ValidColourSet());
    ExpectUsersDataSetSelected();
}

TEST_F(ColourScheme, FallBackColoursWhenNeitherSetHasAny) {
    // No USER_ID, and no "C00" in the standard set.
    fx.Add(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"}, {Fld::SystemConfig_FourDigitYear, "U"}});
    fx.InStandardSet([&] {
        fx.Add(Tbl::UID, {{Fld::UID_UserId, "jsmith"}, {Fld::UID_ColourFocus, "65535"}});
    });

    EXPECT_TRUE(General::LoadColourScheme());
    ASSERT_EQ(General::ColourScheme, General::SystemColours.get());
    for (const char* key : {"ACTIVE", "INACTIVE", "WORKFLOW", "ADMINISTRATION"})
        EXPECT_EQ(InUse(key), 0x8000000Fu) << key;
    EXPECT_EQ(InUse("FOCUS"), 0xFFFFFFu);
    ExpectUsersDataSetSelected();

    // Loading again starts from nothing: a user signed on now gets the own set.
    SignOn("jsmith");
    EXPECT_TRUE(General::LoadColourScheme());
    EXPECT_EQ(General::ColourScheme, General::UserColours.get());
    EXPECT_EQ(General::SystemColours->Item("FOCUS").Colour(), 0u);
}

}  // namespace
