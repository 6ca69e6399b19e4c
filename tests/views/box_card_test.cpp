// The box details card: what it shows of a box from Details, where it says the box is now, the
// date boxes that keep no focus while it is open, and how its handlers report errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/DateUtils.h"
#include "session/SharedState.h"
#include "views/BOXVIEW.h"
#include "views/cards_support.h"

namespace {

using cards_support::D;
using fixtures::Fields;
using window_support::Pad;

class BoxCard : public cards_support::CardTest {
  protected:
    void AddTheBox() {
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"},
                            {Fld::BOX_SpaceNo, "SP-1"},
                            {Fld::BOX_Description, std::string(200, 'd')},
                            {Fld::BOX_ContentsFrom, D(2001, 1, 1)},
                            {Fld::BOX_ContentsTo, D(2003, 12, 31)},
                            {Fld::BOX_BarcodeNo, "BX00000001[%]"},
                            {Fld::BOX_DateCreated, D(2004, 3, 5)},
                            {Fld::BOX_ActiveUntil, D(2010, 12, 31)},
                            {Fld::BOX_DeptCode, "FIN"},
                            {Fld::BOX_RetentionCode, "ADM-7"},
                            {Fld::BOX_Available, "n"},
                            {Fld::BOX_SeriesCode, "FIN"},
                            {Fld::BOX_BoxType, "STD"},
                            {Fld::BOX_ConsignmentNo, "TR2004/01"},
                            {Fld::BOX_KeyContact, "RM01"},
                            {Fld::BOX_Status, ""},
                            {Fld::BOX_RecordsCenterBoxNo, "NRC-000001"},
                            {Fld::BOX_SecurityLevel, 1}});
        Pick("B", "B1");
        fx().Add(Tbl::BXMV, {{Fld::BXMV_BoxNo, "B1"},
                             {Fld::BXMV_Date, D(2004, 3, 7)},
                             {Fld::BXMV_Time, "1400"},
                             {Fld::BXMV_PlaceKind, "S"},
                             {Fld::BXMV_Place, "SP-1"}});
    }
    void OpenBox(const std::function<void(BOXVIEW&)>& look) {
        Open<BOXVIEW>(Window().OptB, 0, look, &BOXVIEW::Cancel);
    }
    // What the card says of the box in the BOX buffer.
    std::string NowAt(Fields box) {
        fx().Set(Tbl::BOX, box);
        BOXVIEW& card = ui::The<BOXVIEW>();
        const std::string text = card.BoxNowAt.Text();
        card.Unload();
        return text;
    }
    void Move(const std::string& box, const vbdate::Date& date, const std::string& kind,
              const std::string& place, const std::string& holder = "") {
        fx().Add(Tbl::BXMV, {{Fld::BXMV_BoxNo, box},
                             {Fld::BXMV_Date, date},
                             {Fld::BXMV_Time, "1200"},
                             {Fld::BXMV_Holder, holder},
                             {Fld::BXMV_PlaceKind, kind},
                             {Fld::BXMV_Place, place}});
    }
};

TEST_F(BoxCard, ShowsTheBoxAsStoredAndPublishesIt) {
    AddTheBox();
    OpenBox([&](BOXVIEW& b) {
        EXPECT_EQ(b.Caption(), "Box Details");
        EXPECT_EQ(b.Box_No.Text(), "B1");
        EXPECT_EQ(b.BoxDescr.Text(), std::string(200, 'd'));
        EXPECT_EQ(b.disposition.Text(), Pad("", 10));
        EXPECT_EQ(b.BoxType.Text(), Pad("STD", 10));
        EXPECT_EQ(b.department.Text(), "FIN ");
        EXPECT_EQ(b.disposal.Text(), Pad("ADM-7", 10));  // no look-up: the code as stored
        EXPECT_EQ(b.KeyContact.Text(), Pad("RM01", 10));
        EXPECT_EQ(b.Series.Text(), "FIN");
        EXPECT_EQ(b.consign_no.Text(), "TR2004/01");
        EXPECT_EQ(b.reccentboxnum.Text(), "NRC-000001");
        EXPECT_EQ(b.barcode.Text(), "BX00000001");  // cut at the scan suffix
        EXPECT_EQ(b.security.Text(), "General");
        EXPECT_EQ(b.spaceNo.Text(), "SP-1");
        EXPECT_EQ(b.available.Caption(), "Unavailable");
        EXPECT_EQ(b.Created_D.Text(), "05/03/2004");
        EXPECT_EQ(b.From_D.Text(), "01/01/2001");
        EXPECT_EQ(b.To_D.Text(), "31/12/2003");
        EXPECT_EQ(b.Active_Until.Text(), "31/12/2010");
        EXPECT_EQ(b.User_D1.Text(), "__/__/____");
        EXPECT_EQ(b.Archive_D.Text(), "__/__/____");
        EXPECT_EQ(b.BoxNowAt.Text(), " Records Center NORTHGATE RC(SP-1) since 07/03/2004 ");
        EXPECT_EQ(b.Label11.Caption(), "Box now at");
        EXPECT_EQ(b.Label1.Caption(), "User Box No");
        EXPECT_TRUE(b.BoxDescr.Locked());
        EXPECT_EQ(SharedText(SharedKey::DefaultBoxNo), "B1");

        // The description at its full length beeps at a key.
        int code = 65;
        b.BoxDescr.KeyDown(code, 0);
        EXPECT_EQ(ui.Beeps(), 1);

        ui.AnswerMsgBox(ui::vbOK, "Form name: BOXVIEW");
        b.barcode.MouseDown(2, ui::vbCtrlMask, 0, 0);
        ui.AnswerMsgBox(ui::vbOK, "Form name: BOXVIEW");
        b.Cancel.MouseDown(2, ui::vbCtrlMask, 0, 0);
        b.Cancel.MouseDown(2, 0, 0, 0);
    });
    EXPECT_EQ(ui.MsgBoxes().size(), 2u);
    EXPECT_EQ(SharedText(SharedKey::DefaultBoxNo), "B1");  // kept after the card closed
}

TEST_F(BoxCard, WhereTheBoxIsNow) {
    fx().Add(Tbl::AO, {{Fld::AO_AONo, "RC01"}, {Fld::AO_Name, "Lowry, P."}});
    Move("B2", D(2011, 1, 1), "S", "SP-1", "RM01");  // another box's movement
    Move("B3", D(2010, 6, 1), "S", "SP-1", "RC01");
    Move("B4", D(2010, 6, 1), "S", "SP-1", "RX99");
    Move("B5", D(2010, 6, 1), "R", "RIVERSIDE");
    Move("B6", D(2010, 6, 1), "R", "RIVERSIDE");
    Move("B7", D(2010, 6, 1), "A", "");
    Move("B8", D(2010, 6, 1), "Q", "SP-1");
    struct Case {
        const char* name;
        std::string box, space, status;
        Vb_io::FieldValue created, archived;
        std::string shown;
    } cases[] = {
        {"never moved, in a space", "B1", "SP-1", "", D(2004, 3, 5), " ",
         " Records Center NORTHGATE RC(SP-1) since 05/03/2004 "},
        {"nothing known", "B1", "", "", " ", " ", " Records Center to be nominated since __/__/____ "},
        {"held, officer on file", "B3", "SP-1", "", D(2004, 3, 5), " ",
         " RC01 - Lowry, P. since 01/06/2010 "},
        {"held, officer not on file", "B4", "", "", D(2004, 3, 5), " ", " RX99 since 01/06/2010 "},
        {"at a records centre", "B5", "SP-1", "", D(2004, 3, 5), " ",
         " Records Center RIVERSIDE since 01/06/2010 "},
        {"destroyed, whatever its place", "B6", "SP-1", "DESTROYED", D(2004, 3, 5), D(2012, 2, 2),
         " Destroyed since 02/02/2012 "},
        {"archived, no place", "B7", "", "ARCHIVED", D(2004, 3, 5), D(2012, 2, 2),
         " Archived since 02/02/2012 "},
        {"another kind of place", "B8", "SP-1", "", D(2004, 3, 5), " ",
         " Records Center to be nominated since 01/06/2010 "},
        {"status compared exactly", "B7", "", "archived", D(2004, 3, 5), D(2012, 2, 2),
         " Records Center to be nominated since 01/06/2010 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NowAt({{Fld::BOX_BoxNo, c.box},
                         {Fld::BOX_SpaceNo, c.space},
                         {Fld::BOX_Status, c.status},
                         {Fld::BOX_DateCreated, c.created},
                         {Fld::BOX_ArchDesDate, c.archived}}),
                  c.shown)
            << c.name;
    }
}

TEST_F(BoxCard, AvailabilityIsNOfEitherCase) {
    const std::pair<const char*, const char*> cases[] = {{"N", "Unavailable"},
                                                         {"n", "Unavailable"},
                                                         {"Y", "Available"},
                                                         {"", "Available"},
                                                         {"X", "Available"}};
    for (const auto& [flag, shown] : cases) {
        fx().Set(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}, {Fld::BOX_Available, flag}});
        BOXVIEW& card = ui::The<BOXVIEW>();
        EXPECT_EQ(card.available.Caption(), shown) << flag;
        card.Unload();
    }
}

TEST_F(BoxCard, NoDateBoxKeepsTheFocusWhileTheCardIsOpenFromDetails) {
    AddTheBox();
    OpenBox([&](BOXVIEW& b) {
        EXPECT_TRUE(General::SkipDateValidation);
        // A date that does not exist would keep the focus anywhere else.
        b.Created_D.SetText("31/02/2004");
        ui::test::Focus(b.Created_D);
        EXPECT_TRUE(b.Cancel.HasFocus());
        EXPECT_TRUE(ui.MsgBoxes().empty());
    });
    EXPECT_FALSE(General::SkipDateValidation);
}

TEST_F(BoxCard, ErrorsOfTheLoadAreReportedAndTheCardStillShowsTheBox) {
    AddTheBox();
    conffld::BoxLabels.resize(5);  // too few captions
    ui.AnswerMsgBox(ui::vbOK, "Run Time Error: 9 Subscript out of range in BOXVIEW-FORMLOAD");
    OpenBox([&](BOXVIEW& b) {
        EXPECT_EQ(b.Box_No.Text(), "B1");
        EXPECT_EQ(b.BoxNowAt.Text(), " Records Center NORTHGATE RC(SP-1) since 07/03/2004 ");
    });
    EXPECT_EQ(SharedText(SharedKey::DefaultBoxNo), "B1");
}

TEST_F(BoxCard, HandlersAfterTheLoadReportTheirErrorsWithTheCardsName) {
    AddTheBox();
    OpenBox([&](BOXVIEW& b) {
        b.Cancel.SetVisible(false);
        ui.AnswerMsgBox(ui::vbOK, "Invalid procedure call or argument in BOXVIEW-To_D_GotFocus");
        ui::test::Focus(b.To_D);
        b.Cancel.SetVisible(true);
        EXPECT_TRUE(b.IsLoaded());
    });
}

}  // namespace
