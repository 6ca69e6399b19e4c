// The code combos: fillers, the typed-code limit and the two display routines.
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/RecordFixture.h"
#include "fixtures/SecurityFixture.h"
#include "recordio/store_faults.h"
#include "session/General.h"
#include "session/StoreFailure.h"
#include "session/modList.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"

namespace {

using fixtures::RecordFixture;
using fixtures::SecurityFixture;
using modList::CodeListItem;

class CodeForm : public ui::Form {
  public:
    CodeForm() : Form("CodeForm") {}
    ui::ComboBox Codes{this, "Codes"};
    ui::TextBox Name{this, "Name"};
    ui::TextBox Space{this, "Space"};

  protected:
    void Design() override {
        SetClientSize(6000, 2000);
        Codes.Move(120, 120, 4000, 315);
        Name.Move(120, 600, 4000, 285);
        Space.Move(120, 1000, 4000, 285);
    }
};

std::vector<std::string> Lines(ui::ComboBox& combo) {
    std::vector<std::string> lines;
    for (int i = 0; i < combo.ListCount(); ++i)
        lines.push_back(combo.List(i));
    return lines;
}

void AddCode(SecurityFixture& sec, const char* type, const char* code, const char* description,
             int group = 0) {
    sec.Add(Tbl::CODE, {{Fld::CODE_CodeType, type},
                        {Fld::CODE_Code, code},
                        {Fld::CODE_Description, description},
                        {Fld::CODE_SecurityLevel, group}});
}

// A user in group 3; group 5 is withheld.
class Lists : public ::testing::Test {
  protected:
    void SetUp() override {
        sec.Groups({{3, "Three"}, {5, "Five"}});
        sec.Member("AO1", 3);
    }
    RecordFixture fx;
    SecurityFixture sec{fx};
    ui::test::TestUi ui;
    CodeForm f;
};

TEST_F(Lists, EachFillerAddsTheCodesTheUserMaySee) {
    AddCode(sec, "A", "AUTHORX", "Author one ");
    AddCode(sec, "A", "AB", " Short");
    AddCode(sec, "B", "B1", "next type");
    AddCode(sec, "F", "FILEXX", "  File type  ");
    AddCode(sec, "G", "G1", " Doc type ");
    AddCode(sec, "L", "LEVEL1", "Level one");
    AddCode(sec, "L", "LEVEL2", "Withheld", 5);
    AddCode(sec, "S", "S1", " Keep 7 years");
    AddCode(sec, "S", "S2", "Withheld", 5);
    AddCode(sec, "S", "S3", "Held", 3);
    AddCode(sec, "T", "T1", "next type");
    sec.Add(Tbl::BOXT, {{Fld::BOXT_BoxTypeCode, "BT1"}, {Fld::BOXT_Description, " Small box "}});
    sec.Add(Tbl::DEPT, {{Fld::DEPT_DeptCode, "D1"}, {Fld::DEPT_Name, " Finance "}});
    sec.Add(Tbl::DEPT,
            {{Fld::DEPT_DeptCode, "D2"}, {Fld::DEPT_Name, "Withheld"}, {Fld::DEPT_SecurityLevel, 5}});
    sec.Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "L1"}, {Fld::LOCN_Description, " North"}});
    sec.Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "L2"}, {Fld::LOCN_SecurityLevel, 5}});
    sec.Add(Tbl::RPST, {{Fld::RPST_RecordsCenter, "CENTRE A"}});
    sec.Add(Tbl::SERS, {{Fld::SERS_SeriesCode, "SER1"}, {Fld::SERS_Title, " Title "}});
    sec.Add(Tbl::SERS, {{Fld::SERS_SeriesCode, "SER2"}, {Fld::SERS_SecurityLevel, 5}});
    sec.SignOn("AO1");

    struct Case {
        const char* filler;
        std::function<void(ui::ComboBox&)> fill;
        bool clears;
        std::vector<std::string> lines;
    } cases[] = {
        {"author types",
         modList::FillAuthorTypeList,
         true,
         {CodeListItem("AB", " Short"), CodeListItem("AUT", "Author one")}},
        {"document types", modList::FillDocumentTypeList, true, {CodeListItem("G1", "Doc type")}},
        {"retention",
         modList::FillRetentionList,
         true,
         {CodeListItem("S1", " Keep 7 years"), CodeListItem("S3", "Held")}},
        {"file types", modList::FillFileTypeList, false, {CodeListItem("FIL", "File type")}},
        {"box types", modList::FillBoxTypeList, false, {CodeListItem("BT1", "Small box")}},
        {"departments", modList::FillDepartmentList, false, {CodeListItem("D1", "Finance")}},
        {"locations", modList::FillLocationList, false, {CodeListItem("L1", " North")}},
        {"records centres", modList::FillRecordsCentreList, false, {"CENTRE A"}},
        {"series", modList::FillSeriesList, false, {CodeListItem("SER1", "Title")}},
        {"code type L, width 12",
         [](ui::ComboBox& c) { modList::FillCodeList(c, "L", 12); },
         true,
         {std::string("LEVEL1") + std::string(11, ' ') + "Level one"}},
        {"code type S, width 10",
         [](ui::ComboBox& c) { modList::FillCodeList(c, "S", 10); },
         true,
         {CodeListItem("S1", " Keep 7 years"), CodeListItem("S3", "Held")}},
    };
    for (const Case& c : cases) {
        f.Codes.Clear();
        f.Codes.AddItem("kept");
        c.fill(f.Codes);
        std::vector<std::string> want = c.lines;
        if (!c.clears) want.insert(want.begin(), "kept");
        EXPECT_EQ(Lines(f.Codes), want) << c.filler;
        EXPECT_TRUE(f.Codes.Widget()->updatesEnabled()) << c.filler;
    }
    EXPECT_TRUE(ui.MsgBoxes().empty());
}

TEST_F(Lists, OfficersInNameOrderInactiveOnesOnlyWhenAsked) {
    sec.Add(Tbl::AO, {{Fld::AO_AONo, "A1"}, {Fld::AO_Name, "Zed"}, {Fld::AO_Inactive, "N"}});
    sec.Add(Tbl::AO, {{Fld::AO_AONo, "A2"}, {Fld::AO_Name, "Adam"}, {Fld::AO_Inactive, "Y"}});
    sec.Add(Tbl::AO, {{Fld::AO_AONo, "A3"}, {Fld::AO_Name, "Mary"}});
    sec.Add(Tbl::AO, {{Fld::AO_AONo, "A4"}, {Fld::AO_Name, "Bob"}, {Fld::AO_Inactive, "n"}});
    sec.SignOn("AO1");

    modList::FillAOList(f.Codes, false);
    EXPECT_EQ(Lines(f.Codes),
              (std::vector<std::string>{CodeListItem("A4", "Bob"), CodeListItem("A1", "Zed")}));
    f.Codes.Clear();
    modList::FillAOList(f.Codes, true);
    EXPECT_EQ(Lines(f.Codes),
              (std::vector<std::string>{CodeListItem("A2", "Adam"), CodeListItem("A4", "Bob"),
                                        CodeListItem("A3", "Mary"), CodeListItem("A1", "Zed")}));
    EXPECT_GE(ui.DoEventsCalls(), 4);
}

// Services whose yield fails on its third call, as a run-time error inside a filler.
class FailingYield : public ui::test::TestUi {
  public:
    void DoEvents() override {
        if (++calls_ == 3) vb::Raise(vb::kTypeMismatch);
        TestUi::DoEvents();
    }

  private:
    int calls_ = 0;
};

TEST(ListErrors, AFillerThatFailsKeepsItsLinesEndsItsBrowseAndRepaints) {
    RecordFixture fx;
    SecurityFixture sec(fx);
    for (const char* no : {"A1", "A2", "A3", "A4"})
        sec.Add(Tbl::AO,
                {{Fld::AO_AONo, no}, {Fld::AO_Name, std::string("Name ") + no}, {Fld::AO_Inactive, "N"}});
    sec.SignOn("AO1");
    FailingYield ui;
    CodeForm f;
    ui.AnswerMsgBox(ui::vbOK, "Error while reading AO list :Type mismatch");
    ui.AnswerMsgBox(ui::vbOK, "LISTS-Fill AO List");

    modList::FillAOList(f.Codes, true);
    EXPECT_EQ(Lines(f.Codes),
              (std::vector<std::string>{CodeListItem("A1", "Name A1"), CodeListItem("A2", "Name A2")}));
    ASSERT_EQ(ui.MsgBoxes().size(), 2u);
    EXPECT_EQ(ui.MsgBoxes()[0].title, General::AppTitle);
    EXPECT_EQ(ui.MsgBoxes()[0].style, ui::vbCritical);
    EXPECT_TRUE(f.Codes.Widget()->updatesEnabled());
    Vb_io::vb_io_next(Tbl::AO, 0);
    EXPECT_NE(Vb_io::IoStatus, 0) << "the browse is still open";
}

TEST(LimitCodeText, ATypedCodeKeepsWithinTheTagsWidth) {
    ui::test::TestUi ui;
    CodeForm f;
    f.Codes.Change = [&] { modList::LimitCodeText(f.Codes); };
    struct Case {
        const char* tag;
        std::string typed;
        int caret;
        std::string want;
        int wantCaret;
    } cases[] = {
        {"4", "ab   ", 2, "ab  ", 2},   // trailing blanks give way
        {"4", "abcde", 5, "abcd", 4},   // the caret cannot pass the end
        {"4", "abcde", 1, "abcd", 1},   // and otherwise stays put
        {"4", "ab c d", 3, "ab c", 3},  // inner blanks count
        {"4", "abc", 3, "abc", 3},      // within the width: left alone
        {" 10 ", std::string(12, 'x'), 12, std::string(10, 'x'), 10},
        {"", "abc", 3, "", 0},  // no number: width 0
        {"wide", "abc", 3, "", 0},
        {"3x", "abcd", 2, "abc", 2},  // the number at the front counts
    };
    for (const Case& c : cases) {
        f.Codes.SetTag(c.tag);
        f.Codes.Change = nullptr;
        f.Codes.SetText(c.typed);
        f.Codes.SetSelStart(c.caret);
        modList::LimitCodeText(f.Codes);
        EXPECT_EQ(f.Codes.Text(), c.want) << "tag '" << c.tag << "' text '" << c.typed << "'";
        EXPECT_EQ(f.Codes.SelStart(), c.wantCaret) << "tag '" << c.tag << "' text '" << c.typed << "'";
    }
    // From the Change handler, as the dialogs call it: the second pass finds nothing to do.
    f.Codes.SetTag("4");
    f.Codes.SetText("");
    f.Codes.Change = [&] { modList::LimitCodeText(f.Codes); };
    f.Show();
    ASSERT_TRUE(ui::test::Type(f.Codes, "abcdef"));
    EXPECT_EQ(f.Codes.Text(), "abcd");
}

TEST_F(Lists, OfficerNameBehindTheTypedCode) {
    sec.Add(Tbl::AO, {{Fld::AO_AONo, "A1"}, {Fld::AO_Name, "Ann Lee"}, {Fld::AO_Inactive, "N"}});
    sec.Add(Tbl::AO, {{Fld::AO_AONo, "A2"}, {Fld::AO_Name, "Old Hand"}, {Fld::AO_Inactive, "Y"}});
    sec.Add(Tbl::AO, {{Fld::AO_AONo, "A3"}, {Fld::AO_Name, "Not Listed"}});
    sec.SignOn("AO1");
    modList::FillAOList(f.Codes, false);  // lists A1 only
    struct Case {
        std::string typed;
        std::string shown;
    } cases[] = {
        {CodeListItem("A1", "Ann Lee"), "Ann Lee"},
        {"A1", "Ann Lee"},
        {"A2", " *** INACTIVE ***"},
        {"A3", "** CODE NOT ON FILE **"},
        {"registry", "REGISTRY"},
        {" Registry  x", "** CODE NOT ON FILE **"},
        {"RegistryXY", "REGISTRY"},
        {"NOSUCH", "** CODE NOT ON FILE **"},
        {"   ", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        f.Name.SetText("before");
        f.Codes.SetText(c.typed);
        modList::ShowAOName(f.Codes, f.Name);
        EXPECT_EQ(f.Name.Text(), c.shown) << "'" << c.typed << "'";
    }
}

TEST_F(Lists, RecordsCentreOfTheTypedSpace) {
    sec.Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, "S-01"}, {Fld::SPCE_RecordsCenter, "NORTH"}});
    sec.SignOn("AO1");
    for (auto [space, centre] : {std::pair{"S-01", "NORTH"}, {"s-01", ""}, {"S-02", ""}, {"", ""}}) {
        f.Name.SetText("before");
        f.Space.SetText(space);
        modList::ShowSpaceRecordsCentre(f.Space, f.Name);
        EXPECT_EQ(f.Name.Text(), centre) << space;
    }
}

// A list or a centre the store could not read: StoreFailure to the caller's trap, never a list
// taken for whole or a space with no centre. The lines read before the failure stay.
TEST_F(Lists, AListOrACentreThatCannotBeReadRaisesTheStoresFailure) {
    for (const char* centre : {"CENTRE A", "CENTRE B"})
        sec.Add(Tbl::RPST, {{Fld::RPST_RecordsCenter, centre}});
    sec.Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, "S-01"}, {Fld::SPCE_RecordsCenter, "NORTH"}});
    sec.SignOn("AO1");
    namespace sf = storefaults;
    {
        // The start, the first centre, then the second.
        sf::Armed third({.kind = sf::Kind::kRead, .mode = sf::Mode::kOnce, .nth = 3});
        EXPECT_THROW(modList::FillRecordsCentreList(f.Codes), General::StoreFailure);
    }
    EXPECT_EQ(Lines(f.Codes), (std::vector<std::string>{"CENTRE A"}));
    f.Space.SetText("S-01");
    f.Name.SetText("before");
    {
        sf::Armed first({.kind = sf::Kind::kRead, .mode = sf::Mode::kOnce, .nth = 1});
        EXPECT_THROW(modList::ShowSpaceRecordsCentre(f.Space, f.Name), General::StoreFailure);
    }
    EXPECT_EQ(f.Name.Text(), "");
    EXPECT_TRUE(ui.MsgBoxes().empty());
}

}  // namespace
