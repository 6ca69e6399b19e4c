// The "now at" texts of file folders and documents over small record sets: holders, boxes and
// their movements, the state words, the dates that win, and the report's own wording.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/RecordFixture.h"
#include "recordio/settings.h"
#include "records/Vb_io.h"
#include "session/LocationTexts.h"
#include "session/StoreFailure.h"
#include "session/modMain.h"

namespace {

using fixtures::Fields;

vbdate::Date D(int y, int m, int d) {
    return vbdate::Date::Serial(y, m, d);
}

class Location : public testing::Test {
  protected:
    void SetUp() override {
        modMain::DatabaseName = "DB1";
        for (int t :
             {Tbl::FILE, Tbl::DOCS, Tbl::MOVE, Tbl::DOMV, Tbl::BOX, Tbl::BXMV, Tbl::BXCT, Tbl::AO, Tbl::SPCE})
            fx.Open(t);
        fx.Add(Tbl::AO, {{Fld::AO_AONo, "RM01"}, {Fld::AO_Name, "Jones, A."}});
        fx.Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, "SP-1"}, {Fld::SPCE_RecordsCenter, "NORTHGATE RC"}});
    }

    // ---- The records ----
    void FileMove(const std::string& part, const vbdate::Date& date, const std::string& time,
                  const std::string& holder) {
        fx.Add(Tbl::MOVE, {{Fld::MOVE_FileNo, "F1"},
                           {Fld::MOVE_PartNo, part},
                           {Fld::MOVE_Date, date},
                           {Fld::MOVE_Time, time},
                           {Fld::MOVE_Holder, holder}});
    }
    void DocMove(int internalNo, const vbdate::Date& date, const std::string& holder) {
        fx.Add(Tbl::DOMV, {{Fld::DOMV_DocInternalNo, internalNo},
                           {Fld::DOMV_Date, date},
                           {Fld::DOMV_Time, "1000"},
                           {Fld::DOMV_Holder, holder}});
    }
    // Box B1 holds file part F1/0001 and document R1; it stands in `space` unless it moved.
    void Box(const std::string& space = "") {
        fx.Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}, {Fld::BOX_SpaceNo, space}});
        for (const auto& [file, part, reg] : {std::tuple{"F1", "0001", ""}, std::tuple{"", "", "R1"}})
            fx.Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, "B1"},
                               {Fld::BXCT_FileNo, file},
                               {Fld::BXCT_PartNo, part},
                               {Fld::BXCT_RegNo, reg},
                               {Fld::BXCT_DatabaseName, "DB1"}});
    }
    void BoxMove(const vbdate::Date& date, const std::string& kind, const std::string& place,
                 const std::string& holder = "") {
        fx.Add(Tbl::BXMV, {{Fld::BXMV_BoxNo, "B1"},
                           {Fld::BXMV_Date, date},
                           {Fld::BXMV_Time, "1200"},
                           {Fld::BXMV_Holder, holder},
                           {Fld::BXMV_PlaceKind, kind},
                           {Fld::BXMV_Place, place}});
    }

    // ---- The texts, of the record in its buffer as the callers have it ----
    std::string File(const std::string& code = "002", const Vb_io::FieldValue& created = D(2016, 2, 1)) {
        fx.Set(Tbl::FILE, {{Fld::FILE_FileNo, "F1"},
                           {Fld::FILE_PartNo, "0001"},
                           {Fld::FILE_Disposition, code},
                           {Fld::FILE_DateCreated, created}});
        std::string text = "(unset)";
        modMain::GetFileLocationText("DB1", text);
        return text;
    }
    void SetDoc(const std::string& status, const Vb_io::FieldValue& received) {
        fx.Set(Tbl::DOCS, {{Fld::DOCS_RegNo, "R1"},
                           {Fld::DOCS_InternalNo, 7},
                           {Fld::DOCS_Status, status},
                           {Fld::DOCS_ReceivedDate, received}});
    }
    std::string Doc(const std::string& status = "", const Vb_io::FieldValue& received = D(2016, 2, 1)) {
        SetDoc(status, received);
        std::string text = "(unset)";
        EXPECT_TRUE(modMain::GetDocLocationText("7", text, "DB1"));
        return text;
    }
    std::string ReportDoc(const std::string& status = "", const Vb_io::FieldValue& received = D(2016, 2, 1)) {
        SetDoc(status, received);
        std::string text = "(unset)";
        EXPECT_TRUE(modMain::GetDocLocationForReport(text));
        return text;
    }
    static void SetShortDateOrder(const std::string& order) {
        recordio::InstallationSettings s = recordio::Settings();
        s.shortDateOrder = order;
        recordio::SetSettings(s);
    }

    fixtures::RecordFixture fx;
};

TEST_F(Location, AFileOutsideAnyBoxIsWordedByItsDispositionSinceItWasCreated) {
    const std::pair<const char*, const char*> words[] = {
        {"001", "Registry"},  {"002", "Registry"}, {"003", "Archives"}, {"004", "Intermediate storage"},
        {"005", "Destroyed"}, {"006", "Missing"},  {"007", "Registry"}};
    for (const auto& [code, word] : words)
        EXPECT_EQ(File(code), std::string(word) + " since 01/02/2016") << code;
    // Without a date created: the empty mask of the short-date order.
    EXPECT_EQ(File("002", " "), "Registry since __/__/____");
    SetShortDateOrder("YMD");
    EXPECT_EQ(File("002", " "), "Registry since ____/__/__");
    EXPECT_EQ(File("002"), "Registry since 2016/02/01");
}

TEST_F(Location, AFileHolderIsTheNewestMovementOfThatPartNamedFromTheOfficers) {
    FileMove("0002", D(2020, 1, 1), "0900", "RM01");  // another part of the same file
    EXPECT_EQ(File(), "Registry since 01/02/2016");

    FileMove("0001", D(2019, 5, 4), "0900", "RM01");
    FileMove("0001", D(2019, 5, 4), "1500", "RX99");  // later that day, an officer not on file
    EXPECT_EQ(File(), "RX99 since 04/05/2019");
    FileMove("0001", D(2019, 6, 1), "0800", "RM01");
    EXPECT_EQ(File(), "RM01 - Jones, A. since 01/06/2019");
    // A movement back to the registry (no holder) leaves the file in its state again.
    FileMove("0001", D(2019, 7, 1), "0800", "");
    EXPECT_EQ(File(), "Registry since 01/07/2019");
}

TEST_F(Location, AFileInABoxIsWhereTheBoxIsSinceTheLaterDate) {
    Box("SP-1");
    // No box movement: the box's own space.
    EXPECT_EQ(File(), "Box B1 at NORTHGATE RC SP-1 since 01/02/2016");

    // Dates compared as dates: 10 January is earlier than 5 June, whatever their texts say.
    FileMove("0001", D(2004, 1, 10), "0900", "");
    BoxMove(D(2004, 6, 5), "R", "RIVERSIDE STORE");
    EXPECT_EQ(File(), "Box B1 at RIVERSIDE STORE  since 05/06/2004");
    // A file movement after the box's keeps the file's date.
    FileMove("0001", D(2004, 7, 1), "0900", "");
    EXPECT_EQ(File(), "Box B1 at RIVERSIDE STORE  since 01/07/2004");

    BoxMove(D(2005, 1, 1), "S", "SP-9");  // a space SPCE does not know: no place
    EXPECT_EQ(File(), "Box B1 since 01/01/2005");
    BoxMove(D(2005, 2, 1), "A", "");  // neither space nor centre
    EXPECT_EQ(File(), "Box B1 since 01/02/2005");
    BoxMove(D(2005, 3, 1), "S", "SP-1", "RX99");
    EXPECT_EQ(File(), "Box B1 at RX99 since 01/03/2005");
    BoxMove(D(2005, 4, 1), "S", "SP-1", "RM01");
    EXPECT_EQ(File(), "Box B1 at RM01 - Jones, A. since 01/04/2005");
}

TEST_F(Location, AFileWithoutADateOfItsOwnTakesTheBoxMovementsDate) {
    Box();
    EXPECT_EQ(File("002", " "), "Box B1 since __/__/____");
    BoxMove(D(1999, 12, 31), "S", "SP-1");
    EXPECT_EQ(File("002", " "), "Box B1 at NORTHGATE RC SP-1 since 31/12/1999");
}

TEST_F(Location, ABoxNumberWithoutABoxRecordWordsTheFileByItsState) {
    fx.Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, "GONE"},
                       {Fld::BXCT_FileNo, "F1"},
                       {Fld::BXCT_PartNo, "0001"},
                       {Fld::BXCT_RegNo, ""},
                       {Fld::BXCT_DatabaseName, "DB1"}});
    EXPECT_EQ(File("003"), "Archives since 01/02/2016");
}

TEST_F(Location, ADocumentIsWordedByItsStatusAndItsOwnMovements) {
    const std::pair<const char*, const char*> words[] = {
        {"", "Registry"}, {"DESTROYED", "Destroyed"}, {"ARCHIVED", "Archived"}, {"archived", "Registry"}};
    for (const auto& [status, word] : words)
        EXPECT_EQ(Doc(status), std::string(word) + " since 01/02/2016") << status;

    DocMove(8, D(2020, 1, 1), "RM01");  // another document's
    EXPECT_EQ(Doc(), "Registry since 01/02/2016");
    DocMove(7, D(2018, 3, 2), "RM01");
    EXPECT_EQ(Doc(), "RM01 - Jones, A. since 02/03/2018");
    // Control characters and codes above 126 in a holder show as blanks.
    DocMove(7, D(2018, 3, 3), std::string("RX\t9\x85") + "9");
    EXPECT_EQ(Doc(), "RX 9 9 since 03/03/2018");
}

TEST_F(Location, ADocumentInABoxMovedToACentreLaterIsAtTheCentreSinceThen) {
    Box();
    BoxMove(D(2004, 6, 5), "R", "RIVERSIDE STORE");
    // Without a date of its own, any box movement is later.
    EXPECT_EQ(Doc("", " "), "Box B1 at RIVERSIDE STORE  since 05/06/2004");
    // 10 January is earlier than 5 June, whatever their texts say.
    DocMove(7, D(2004, 1, 10), "");
    EXPECT_EQ(Doc(), "Box B1 at RIVERSIDE STORE  since 05/06/2004");
    DocMove(7, D(2004, 7, 1), "");
    EXPECT_EQ(Doc(), "Box B1 at RIVERSIDE STORE  since 01/07/2004");
}

TEST_F(Location, TheReportsWordingOfADocument) {
    // The same as the card's where the record is clear.
    Box();
    BoxMove(D(2004, 6, 5), "R", "RIVERSIDE STORE");
    EXPECT_EQ(ReportDoc(), Doc());
    DocMove(7, D(2018, 3, 2), "RM01");
    EXPECT_EQ(ReportDoc(), "RM01 - Jones, A. since 02/03/2018");
}

TEST_F(Location, TheReportLeavesABoxWithoutRecordUnwordedAndABlankDateUnsaid) {
    fx.Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, "GONE"},
                       {Fld::BXCT_FileNo, ""},
                       {Fld::BXCT_PartNo, ""},
                       {Fld::BXCT_RegNo, "R1"},
                       {Fld::BXCT_DatabaseName, "DB1"}});
    EXPECT_EQ(Doc("ARCHIVED"), "Archived since 01/02/2016");
    EXPECT_EQ(ReportDoc("ARCHIVED"), " since 01/02/2016");

    // An order whose format has no empty date text: the card still says " since ".
    SetShortDateOrder("e.d.y");
    EXPECT_EQ(Doc("ARCHIVED", " "), "Archived since ");
    EXPECT_EQ(ReportDoc("ARCHIVED", " "), "");
}

// A document whose internal number holds no number would find no movement of its own and be
// placed where it was before them: the text cannot be worked out, and the failure is raised.
TEST_F(Location, ADocumentWhoseInternalNumberHoldsNoNumberIsPlacedNowhere) {
    DocMove(7, D(2018, 3, 2), "RM01");
    const std::string stored[] = {"SEVEN", std::string("7\0\0\0\0\0\0\0", 8)};
    for (const std::string& number : stored) {
        SCOPED_TRACE(number.substr(0, 1));
        for (const bool report : {false, true}) {
            SetDoc("", D(2016, 2, 1));
            Vb_io::SetField(Fld::DOCS_InternalNo, number);
            std::string text = "(unset)", told;
            try {
                if (report) {
                    modMain::GetDocLocationForReport(text);
                } else {
                    modMain::GetDocLocationText("7", text, "DB1");
                }
            } catch (const General::StoreFailure& e) {
                told = e.what();
            }
            EXPECT_EQ(told, "the internal number of document R1 could not be read (it holds no number)");
            EXPECT_EQ(text, "");
        }
    }
}

TEST_F(Location, ADocumentTextStoppedByAnErrorIsEmptyAndFalse) {
    SetDoc("", D(2016, 2, 1));
    std::string text = "(unset)";
    // Nine digits do not fit the movement key's internal number: overflow.
    EXPECT_FALSE(modMain::GetDocLocationText("123456789", text, "DB1"));
    EXPECT_EQ(text, "");
}

}  // namespace
