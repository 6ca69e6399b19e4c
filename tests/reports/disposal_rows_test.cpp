// The report rows' data over small record sets: where a file folder is (holder, box and its newest
// movement, the disposition words), its telephone, a missing or withheld FILE record, a document
// with a holder, the box codes with and without their names, availability, other content.
#include <gtest/gtest.h>

#include "disposal_support.h"
#include "reports/PickListRows.h"
#include "session/TextUtils.h"

namespace {

using namespace disposal_support;
using namespace modPickListArchive;

class Rows : public DisposalTest {
  protected:
    void SetUp() override {
        DisposalTest::SetUp();
        for (int t : {Tbl::MOVE, Tbl::AO, Tbl::BXMV, Tbl::BOXT, Tbl::DOMV, Tbl::SPCE, Tbl::SEC})
            fx().Open(t);
        Officer("RM01", "Jones, A.", "555 0101");
    }
    FileReportRow File(const std::string& no, const std::string& part = "0001") {
        FileReportRow row;
        row.fileNo = no;
        row.partNo = part;
        EXPECT_TRUE(GetFileData(row));
        return row;
    }
    void InBox(const std::string& fileNo, const std::string& box) { AddContent(box, fileNo, "0001"); }
    void BoxMove(const std::string& box, const vbdate::Date& date, const std::string& kind,
                 const std::string& place, const std::string& holder = "") {
        fx().Add(Tbl::BXMV, {{Fld::BXMV_BoxNo, box},
                             {Fld::BXMV_Date, date},
                             {Fld::BXMV_Time, "1200"},
                             {Fld::BXMV_Holder, holder},
                             {Fld::BXMV_PlaceKind, kind},
                             {Fld::BXMV_Place, place}});
    }
};

TEST_F(Rows, TheFileFoldersWhereaboutsAndTelephone) {
    AddFile("W1", "0001", "004");
    AddFile("W2", "0001", "005");
    AddFile("H1", "0001", "002");
    FileMove("H1", "0001", D(2020, 1, 1), "RM01");
    AddFile("H2", "0001", "002");
    FileMove("H2", "0001", D(2020, 1, 1), "ZZ99");
    for (const auto& [file, box] : {std::pair{"S1", "B7"}, {"S2", "B8"}, {"S3", "B9"}, {"S4", "B6"}}) {
        AddFile(file, "0001", "003");
        InBox(file, box);
    }
    BoxMove("B7", D(2021, 1, 1), "R", "OLD RC");
    BoxMove("B7", D(2022, 1, 1), "S", "SP-9");
    BoxMove("B8", D(2022, 1, 1), "S", "SP-9", "RM02");
    BoxMove("B9", D(2022, 1, 1), "R", "NORTHGATE RC");
    struct Case {
        const char* file;
        std::string location;
        std::string telephone;
    };
    const Case cases[] = {
        {"W1", "INTERMEDIATE STORAGE", ""},
        {"W2", "DESTROYED", ""},
        {"H1", "Jones, A.", "555 0101"},
        {"H2", "Officer not on file", std::string(16, ' ')},
        {"S1", "Box : B7 in SP-9", ""},
        {"S2", "Box : B8 with RM02", ""},
        {"S3", "Box : B9 at NORTHGATE RC", ""},
        {"S4", "Box : B6", ""},
        {"H1", "Jones, A.", "555 0101"},
        {"W1", "INTERMEDIATE STORAGE", ""},  // after an officer: the telephone is empty again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const FileReportRow row = File(c.file);
        EXPECT_EQ(row.location, c.location);
        EXPECT_EQ(row.aoTelephone, c.telephone);
    }
    EXPECT_EQ(General::RTrim(File("S1").boxNo), "B7");
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(Rows, AMissingFileRecordLeavesItsFieldsEmptyAndAWithheldOneIsNotPrinted) {
    const FileReportRow missing = File("NOPE");
    EXPECT_EQ(missing.fileNo, "NOPE");
    EXPECT_EQ(missing.partNo, "0001");
    EXPECT_EQ(missing.disposition, "");
    EXPECT_EQ(missing.titles[0], "");
    EXPECT_EQ(missing.location, "REGISTRY");

    fx().Add(Tbl::FILE,
             {{Fld::FILE_FileNo, "SECRET"}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_SecurityLevel, 5}});
    FileReportRow row;
    row.fileNo = "SECRET";
    row.partNo = "0001";
    EXPECT_FALSE(GetFileData(row));
}

TEST_F(Rows, TheBoxCodesWithTheirNamesAndTheAvailability) {
    fx().Add(Tbl::BOXT, {{Fld::BOXT_BoxTypeCode, "STD"}, {Fld::BOXT_Description, "Standard carton"}});
    for (const auto& [type, available, typeText, availableText] :
         {std::tuple{"STD", "n", "STD - Standard carton", "No"}, std::tuple{"ODD", "N", "ODD", "No"},
          std::tuple{"STD", "y", "STD - Standard carton", "Yes"},
          std::tuple{"STD", "", "STD - Standard carton", "Yes"}}) {
        fx().Set(Tbl::BOX,
                 {{Fld::BOX_BoxNo, "B1"}, {Fld::BOX_BoxType, type}, {Fld::BOX_Available, available}});
        BoxReportRow row;
        GetBoxData(row);
        EXPECT_EQ(row.boxType, typeText);
        EXPECT_EQ(row.available, availableText);
    }
}

TEST_F(Rows, OtherContentReadsUpToTheCountAndNeverTheNextBoxsLines) {
    for (const auto& [owner, line, text] : {std::tuple{7, 1, "ONE "}, std::tuple{7, 2, "two"},
                                            std::tuple{7, 3, "three"}, std::tuple{8, 1, "other box"}}) {
        fx().Add(Tbl::CONT,
                 {{Fld::CONT_BoxInternalNo, owner}, {Fld::CONT_SeqNo, line}, {Fld::CONT_Text, text}});
    }
    ReadBoxOtherContent("7", 2);
    EXPECT_EQ(BoxOtherContentText, "ONEtwo");
    ReadBoxOtherContent("7", 5);
    EXPECT_EQ(BoxOtherContentText, "ONEtwothree");
    ReadBoxOtherContent("9", 2);
    EXPECT_EQ(BoxOtherContentText, "");
}

TEST_F(Rows, ADocumentWithAHolderShowsTheOfficerAndTheMovementDate) {
    fx().Add(Tbl::DOMV, {{Fld::DOMV_DocInternalNo, 31},
                         {Fld::DOMV_Date, D(2023, 7, 8)},
                         {Fld::DOMV_Time, "1000"},
                         {Fld::DOMV_Holder, "RM01"}});
    fx().Set(Tbl::DOCS, {{Fld::DOCS_RegNo, "R31"}, {Fld::DOCS_InternalNo, 31}, {Fld::DOCS_Status, "ACTIVE"}});
    DocReportRow row;
    GetDocData(row);
    EXPECT_EQ(row.location, "RM01 - Jones, A. since 08/07/2023");
    EXPECT_EQ(row.replySent, " ") << "no reply-sent date: a blank cell";
}

}  // namespace
