// One-record look-ups by key.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixtures/RecordFixture.h"
#include "fixtures/SecurityFixture.h"
#include "session/General.h"
#include "session/modMain.h"

namespace {

using fixtures::RecordFixture;
using fixtures::SecurityFixture;

// A user in group 3; group 5 is withheld.
class Lookups : public ::testing::Test {
  protected:
    void SetUp() override {
        sec.Groups({{3, "Three"}, {5, "Five"}});
        sec.Member("AO1", 3);
    }
    // A second connection to the same database, current for every table call.
    int16_t OtherConnection() {
        int16_t other = -1;
        Vb_io::vb_io_connect(1, other);
        EXPECT_EQ(Vb_io::IoStatus, 0);
        return other;
    }
    void BackToMain(int16_t other) {
        Vb_io::SetConnection(modMain::DbHandle);
        Vb_io::vb_io_disconnect(1, other);
    }
    RecordFixture fx;
    SecurityFixture sec{fx};
};

TEST_F(Lookups, ReadDocumentFindsWhatTheUserMaySeeAndItsFilePart) {
    sec.Add(Tbl::FILE, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}});
    sec.Add(Tbl::FILE, {{Fld::FILE_FileNo, "F2"}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_SecurityLevel, 5}});
    sec.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R1"}});
    sec.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R2"}, {Fld::DOCS_SecurityLevel, 5}});
    sec.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R3"},
                        {Fld::DOCS_Attached, "Y"},
                        {Fld::DOCS_FileNo, "F1"},
                        {Fld::DOCS_PartNo, "0001"}});
    sec.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R4"},
                        {Fld::DOCS_Attached, "Y"},
                        {Fld::DOCS_FileNo, "F2"},
                        {Fld::DOCS_PartNo, "0001"}});
    sec.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R5"},
                        {Fld::DOCS_Attached, "y"},
                        {Fld::DOCS_FileNo, "F2"},
                        {Fld::DOCS_PartNo, "0001"}});
    sec.SignOn("AO1");
    struct Case {
        const char* regNo;
        bool found;
        const char* fileInBuffer;  // after the call; "-" when the FILE buffer is not touched
    } cases[] = {
        {"R1", true, "-"},   {"R2", false, "-"}, {"R3", true, "F1"},
        {"R4", false, "F2"},  // withheld through its file folder; the part is read all the same
        {"R5", true, "F2"},   // a lower-case flag: loose for security, attached for the read
        {"R9", false, "-"},
    };
    for (const Case& c : cases) {
        fx.Set(Tbl::FILE, {{Fld::FILE_FileNo, "-"}});
        EXPECT_EQ(General::ReadDocument(c.regNo), c.found) << c.regNo;
        EXPECT_EQ(Vb_io::GetText(Fld::FILE_FileNo), c.fileInBuffer) << c.regNo;
        if (c.found) {
            EXPECT_EQ(Vb_io::GetText(Fld::DOCS_RegNo), c.regNo);
        }
    }
}

TEST_F(Lookups, FileExistsAsksTheFirstPartOfTheNumber) {
    sec.Add(Tbl::FILE, {{Fld::FILE_FileNo, "ABC"}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_SecurityLevel, 5}});
    sec.Add(Tbl::FILE, {{Fld::FILE_FileNo, "ABC"}, {Fld::FILE_PartNo, "0002"}});
    sec.Add(Tbl::FILE, {{Fld::FILE_FileNo, "DEF"}, {Fld::FILE_PartNo, "0003"}});
    sec.Add(Tbl::FILE, {{Fld::FILE_FileNo, "ghi"}, {Fld::FILE_PartNo, "0001"}});
    sec.SignOn("AO1");
    struct Case {
        const char* fileNo;
        bool exists;
    } cases[] = {
        {"DEF", true},  {"DEF    ", true}, {"GHI", true},  // the first record from "GHI" is "ghi"
        {"ABC", false},                                    // its first part is withheld, the second is not
        {"DE", false},  {"ZZZ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(General::FileExists(c.fileNo), c.exists) << c.fileNo;
        Vb_io::vb_io_next(Tbl::FILE, 0);
        EXPECT_NE(Vb_io::IoStatus, 0) << c.fileNo << ": the browse is still open";
    }
}

TEST_F(Lookups, SpaceNameIsReadOnTheMainConnection) {
    sec.Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, "S1"}, {Fld::SPCE_RecordsCenter, "NORTH"}});
    sec.SignOn("AO1");
    EXPECT_EQ(General::GetSpaceName("S1"), "NORTH");
    EXPECT_EQ(General::GetSpaceName("S2"), "");

    const int16_t other = OtherConnection();
    EXPECT_EQ(General::GetSpaceName("S1"), "NORTH");
    int16_t now = -1;
    Vb_io::GetConnection(now);
    EXPECT_EQ(now, other);
    BackToMain(other);
}

TEST_F(Lookups, DatabaseDirectoryAndPrefixByName) {
    sec.Add(Tbl::DB,
            {{Fld::DB_DatabaseName, "MAIN"}, {Fld::DB_DataDirectory, "/srv/main"}, {Fld::DB_Prefix, "tst"}});
    sec.OpenTables();
    EXPECT_EQ(General::GetDatabaseDirectory("MAIN"), "/srv/main");
    EXPECT_EQ(General::GetDatabasePrefix("MAIN"), "tst");
    EXPECT_EQ(General::GetDatabaseDirectory("OTHER"), "");
    EXPECT_EQ(General::GetDatabasePrefix("OTHER"), "");
}

TEST_F(Lookups, TheBoxOfAFilePartOrLooseDocumentInOneDatabase) {
    auto content = [&](const char* box, const char* fileNo, const char* part, const char* regNo,
                       const char* db) {
        sec.Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, box},
                            {Fld::BXCT_FileNo, fileNo},
                            {Fld::BXCT_PartNo, part},
                            {Fld::BXCT_RegNo, regNo},
                            {Fld::BXCT_DatabaseName, db}});
    };
    content("BOX1", "", "", "R1", "MAIN");
    content("BOX2", "F1", "0001", "", "MAIN");
    content("BOX3", "F1", "0001", "", "OTHER");
    content("BOX4", "F1", "0001", "R1", "MAIN");  // neither a file part nor a loose document
    sec.SignOn("AO1");
    const int16_t other = OtherConnection();
    struct Case {
        const char* what;
        std::function<void(std::string&)> ask;
        const char* box;
    } cases[] = {
        {"loose document", [](std::string& b) { General::GetDocumentBoxNo("R1", b, "MAIN"); }, "BOX1"},
        {"loose document elsewhere", [](std::string& b) { General::GetDocumentBoxNo("R1", b, "OTHER"); }, ""},
        {"document in no box", [](std::string& b) { General::GetDocumentBoxNo("R2", b, "MAIN"); }, ""},
        {"file part", [](std::string& b) { General::GetFilePartBoxNo("F1", "0001", b, "MAIN"); }, "BOX2"},
        {"file part in the other database",
         [](std::string& b) { General::GetFilePartBoxNo("F1", "0001", b, "OTHER"); }, "BOX3"},
        {"other part", [](std::string& b) { General::GetFilePartBoxNo("F1", "0002", b, "MAIN"); }, ""},
    };
    for (const Case& c : cases) {
        std::string box = "stale";
        c.ask(box);
        EXPECT_EQ(box, c.box) << c.what;
        int16_t now = -1;
        Vb_io::GetConnection(now);
        EXPECT_EQ(now, other) << c.what;
    }
    BackToMain(other);
}

}  // namespace
