// The stacked layouts of the file and document cards under the hide flags of their configuration
// records: which pairs show, where they stand, which tabs are offered, and how the tabs, the list
// and the cards are sized.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "session/ErrorReport.h"
#include "views/FIC0.h"
#include "views/LDV0.h"
#include "views/cards_support.h"

namespace {

using cards_support::D;
using Texts = std::vector<std::string>;

class Layout : public cards_support::CardTest {
  protected:
    void SetUp() override {
        CardTest::SetUp();
        previous_ = General::SetTraceSink([this](int, const std::string& line) {
            if (line.find("given up") != std::string::npos) givenUp.push_back(line);
        });
    }
    void TearDown() override {
        General::SetTraceSink(previous_);
        CardTest::TearDown();
    }
    static void FileFlags(const std::string& all,
                          const std::vector<std::pair<int, std::string>>& except = {}) {
        conffld::FileLabelFlags.assign(21, all);
        for (const auto& [entry, flag] : except)
            conffld::FileLabelFlags[entry] = flag;
    }
    static void DocumentFlags(const std::string& all,
                              const std::vector<std::pair<int, std::string>>& except = {}) {
        conffld::DocumentLabelFlags.assign(31, all);
        for (const auto& [entry, flag] : except)
            conffld::DocumentLabelFlags[entry] = flag;
    }
    void OpenFile(const std::function<void(FIC0&)>& look) {
        if (!fx().Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}}))
            AddFile("F1", "0001", "002");
        Open<FIC0>(Window().OptF, 0, look, &FIC0::Cancel);
    }
    void OpenDocument(const std::function<void(LDV0&)>& look) {
        if (!fx().Read(Tbl::DOCS, 2, {{Fld::DOCS_RegNo, "R1"}})) AddDoc("R1", "");
        Open<LDV0>(Window().OptLD, 0, look, &LDV0::Command3);
    }
    static Texts FileProfile(FIC0& f) {
        return cards_support::Shown(
            {&f.Label4,  &f.Label10, &f.Label1,      &f.Label9,      &f.ForeignFileLabel,
             &f.Label28, &f.Label22, &f.Label6(0),   &f.EventDate1L, &f.Label2,
             &f.Label23, &f.Label5,  &f.RetainUntil, &f.Label14,     &f.Label30,
             &f.Label8,  &f.Label21, &f.Label12,     &f.Label7,      &f.Label26,
             &f.Label20, &f.Label13, &f.Label29,     &f.Label19,     &f.Label3(0)});
    }
    static Texts FileOther(FIC0& f) {
        return cards_support::Shown(
            {&f.Label11, &f.Label24, &f.Label15, &f.Label18, &f.Label16, &f.Label37, &f.Label17});
    }
    static Texts DocumentFirst(LDV0& f) {
        return cards_support::Shown({&f.Label9,  &f.Label1,    &f.Label7,  &f.Label5,  &f.Label14, &f.Label23,
                                     &f.Label8,  &f.Label24,   &f.Label10, &f.Label22, &f.Label15, &f.Label2,
                                     &f.Label17, &f.Label4,    &f.Label18, &f.Label16, &f.Label19, &f.Label12,
                                     &f.Label20, &f.Label13,   &f.Label21, &f.Label26, &f.routlab, &f.Label6,
                                     &f.Label3,  &f.Label11(0)});
    }
    static Texts DocumentSecond(LDV0& f) {
        return cards_support::Shown({&f.Label25, &f.Label35, &f.Label27, &f.Label36, &f.Label28, &f.Label37,
                                     &f.Label29, &f.Label39, &f.Label30, &f.Label38, &f.Label31, &f.Label32,
                                     &f.Label33, &f.Label34});
    }
    // The tabs, the list and the card follow the stacks: the tabs keep the design's 510 below
    // the lowest pair, the list its 180 below the tabs, and the card grows or shrinks with the
    // list (from its design client height of 7425, the list at 6000).
    static void ExpectFileSizes(FIC0& f, double lowestBottom) {
        EXPECT_EQ(f.SSTab1.Height(), 510 + lowestBottom);
        EXPECT_EQ(f.Table1.Top(), f.SSTab1.Height() + 180);
        // Within the pixel the window rounds to.
        EXPECT_NEAR(f.ScaleHeight(), 7425 - (6000 - f.Table1.Top()), 15);
    }

    Texts givenUp;

  private:
    General::TraceSink previous_;
};

TEST_F(Layout, TheFileCardWithEveryFlagNShowsEveryPairAndGivesNoneUp) {
    FileFlags("N");
    OpenFile([&](FIC0& f) {
        // No freeze reason and not foreign: those two rows are skipped and the rest rise.
        EXPECT_EQ(FileProfile(f),
                  (Texts{"Label4",      "Label1",  "Label9",  "Label28", "Label22",     "Label6",
                         "EventDate1L", "Label2",  "Label23", "Label5",  "RetainUntil", "Label14",
                         "Label30",     "Label8",  "Label21", "Label12", "Label7",      "Label26",
                         "Label20",     "Label13", "Label29", "Label19", "Label3"}));
        EXPECT_EQ(f.file_no.Top(), 585);
        EXPECT_EQ(FileOther(f).size(), 7u);
        EXPECT_TRUE(f.SSTab1.TabVisible(1));
        ExpectFileSizes(f, f.Description.Top() + f.Description.Height());
        // Description goes below every pair above it; its continuation captions follow it.
        for (ui::Control* c : std::vector<ui::Control*>{&f.old_no, &f.Related, &f.box, &f.Location})
            EXPECT_GE(f.Description.Top(), c->Top() + c->Height() + 50) << c->Name();
        EXPECT_EQ(f.Label3(1).Top(), f.Label3(0).Top() + 205);
        EXPECT_EQ(f.Label3(4).Top(), f.Label3(0).Top() + 4 * 205);
        EXPECT_EQ(f.Label6(3).Top(), f.Label6(0).Top() + 3 * 205);
    });
    EXPECT_TRUE(givenUp.empty()) << givenUp.front();
}

TEST_F(Layout, TheFileCardWithEveryFlagYKeepsTheFixedPairsAndShrinks) {
    FileFlags("Y");
    OpenFile([&](FIC0& f) {
        EXPECT_EQ(FileProfile(f), (Texts{"Label4", "Label1", "Label9", "Label22", "Label6", "Label23",
                                         "Label5", "Label30", "Label7", "Label3"}));
        // Stacked from 250: the wide pairs push the right-hand ones that reach under them.
        EXPECT_EQ(f.current_location.Top(), 250);
        EXPECT_EQ(f.file_no.Top(), 585);
        EXPECT_EQ(f.part_no.Top(), 585);
        EXPECT_EQ(f.Create_D.Top(), 250);
        EXPECT_EQ(f.Title.Top(), 920);
        EXPECT_EQ(f.Closed_D.Top(), 585);
        EXPECT_EQ(f.disposition.Top(), 1885);
        EXPECT_EQ(f.Archive_D.Top(), 1885);
        EXPECT_EQ(f.box.Top(), 2220);
        EXPECT_EQ(f.Description.Top(), 2555);
        // Nothing left on the Other tab: not offered.
        EXPECT_FALSE(f.SSTab1.TabVisible(1));
        EXPECT_EQ(f.SSTab1.CurrentTab(), 0);
        EXPECT_EQ(f.SSTab1.Height(), 4100);
        EXPECT_EQ(f.Table1.Top(), 4280);
        EXPECT_NEAR(f.ScaleHeight(), 5705, 15);
    });
    EXPECT_TRUE(givenUp.empty());
}

TEST_F(Layout, TheOtherTabIsOfferedForOneFieldNotHidden) {
    for (const char* flag : {"N", "y", ""}) {
        SCOPED_TRACE(flag);
        FileFlags("Y", {{12, flag}});
        OpenFile([&](FIC0& f) {
            EXPECT_TRUE(f.SSTab1.TabVisible(1));
            EXPECT_EQ(FileOther(f), Texts{"Label16"});
            EXPECT_EQ(f.txtUserCode(1).Top(), 250);
            ExpectFileSizes(f, f.Description.Top() + f.Description.Height());
        });
    }
}

TEST_F(Layout, AFreezeReasonAndAForeignFileTakeTheirRows) {
    FileFlags("N");
    AddFile("F1", "0001", "007");
    Vb_io::SetField(Fld::FILE_FileNo, "F1");
    Vb_io::SetField(Fld::FILE_PartNo, "0001");
    Vb_io::vb_io_read(Tbl::FILE, 0, 1);
    Vb_io::SetField(Fld::FILE_Field84, 5);
    Vb_io::SetField(Fld::FILE_ForeignFlag, "F");
    Vb_io::vb_io_rewrite(Tbl::FILE);
    fx().Add(Tbl::FRZ, {{Fld::FRZ_Field0, "F"},
                        {Fld::FRZ_Field2, 5},
                        {Fld::FRZ_Field10, D(2020, 1, 1)},
                        {Fld::FRZ_Field48, "Legal hold"}});
    OpenFile([&](FIC0& f) {
        EXPECT_EQ(f.freezeReason.Text(), "Legal hold");
        EXPECT_EQ(f.freezeReason.Top(), 585);
        EXPECT_EQ(f.file_no.Top(), 920);
        EXPECT_TRUE(f.ForeignFileLabel.Visible());
        EXPECT_EQ(f.ForeignFileLabel.Top(), 250);
        EXPECT_EQ(f.Create_D.Top(), 250 + 270 + 50);
        ExpectFileSizes(f, f.Description.Top() + f.Description.Height());
    });
    EXPECT_TRUE(givenUp.empty());
}

TEST_F(Layout, TheDocumentCardWithEveryFlagNShowsEveryPairOnBothTabs) {
    DocumentFlags("N");
    OpenDocument([&](LDV0& f) {
        EXPECT_EQ(DocumentFirst(f).size(), 26u);
        EXPECT_EQ(DocumentSecond(f).size(), 14u);
        EXPECT_TRUE(f.SSTab1.TabVisible(1));
        const double first = f.Abstract.Top() + f.Abstract.Height();
        EXPECT_EQ(f.Height(), first + 900);
        EXPECT_EQ(f.SSTab1.Height(), f.Height() - 430);
        EXPECT_EQ(f.Label11(2).Top(), f.Label11(0).Top() + 2 * 205);
    });
    EXPECT_TRUE(givenUp.empty()) << givenUp.front();
}

// With the default labels every caption of the document card stands whole: the design leaves
// each label the room for its default text, so the fitting of captions cuts none.
TEST_F(Layout, TheDocumentCardsDefaultCaptionsAreNotCut) {
    DocumentFlags("N");
    std::vector<std::string> defaults = conffld::DefaultDocumentLabels();
    defaults.push_back(conffld::DefaultFileLabels().at(0));
    defaults.push_back(conffld::DefaultBoxLabels().at(0));
    auto cut = [&](const std::string& caption) {
        if (caption.empty() || std::find(defaults.begin(), defaults.end(), caption) != defaults.end())
            return false;
        return std::any_of(defaults.begin(), defaults.end(),
                           [&](const std::string& d) { return d.rfind(caption, 0) == 0; });
    };
    OpenDocument([&](LDV0& f) {
        for (ui::Control* c : f.Controls())
            if (c->Kind() == ui::ControlKind::Label) {
                const std::string caption = static_cast<ui::Label*>(c)->Caption();
                EXPECT_FALSE(cut(caption)) << c->Name() << ": \"" << caption << "\"";
            }
    });
}

TEST_F(Layout, TheSecondTabFitsUnderTheShortestFirstTab) {
    // Every optional first-tab pair hidden: the first tab is as short as it gets, and bounds the
    // second tab's pass.
    DocumentFlags("N");
    for (int entry : {0, 1, 2, 3, 4, 6, 7, 13, 14, 15, 16})
        conffld::DocumentLabelFlags[entry] = "Y";
    OpenDocument([&](LDV0& f) {
        EXPECT_EQ(DocumentFirst(f),
                  (Texts{"Label9", "Label1", "Label5", "Label23", "Label8", "Label24", "Label10", "Label22",
                         "Label15", "Label17", "Label21", "Label26", "routlab", "Label6", "Label11"}));
        EXPECT_EQ(DocumentSecond(f).size(), 14u);
        for (ui::Control* c :
             std::vector<ui::Control*>{&f.txtVitalRecordType, &f.cmdRelated, &f.txtUserCode(2)})
            EXPECT_TRUE(c->Visible()) << c->Name();
        EXPECT_EQ(f.Height(), f.Abstract.Top() + f.Abstract.Height() + 900);
        EXPECT_EQ(f.SSTab1.Height(), f.Height() - 430);
    });
    EXPECT_TRUE(givenUp.empty()) << givenUp.front();
}

TEST_F(Layout, TheDocumentCardWithEveryFlagYKeepsTheFixedPairsOnOneTab) {
    DocumentFlags("Y");
    OpenDocument([&](LDV0& f) {
        EXPECT_EQ(DocumentFirst(f).size(), 15u);
        EXPECT_FALSE(f.SSTab1.TabVisible(1));
        EXPECT_EQ(f.NowAt.Top(), 250);
        EXPECT_EQ(f.Height(), f.Abstract.Top() + f.Abstract.Height() + 900);
        EXPECT_EQ(f.SSTab1.Height(), f.Height() - 430);
    });
    EXPECT_TRUE(givenUp.empty());
}

TEST_F(Layout, AHiddenDelegatorLetsThePairsBelowItCloseUp) {
    DocumentFlags("N", {{0, "Y"}});
    OpenDocument([&](LDV0& f) {
        EXPECT_FALSE(f.Label12.Visible());
        EXPECT_FALSE(f.Del_ao.Visible());
        EXPECT_EQ(f.AO.Top(), f.Locnote.Top() + f.Locnote.Height() + 50);
        EXPECT_EQ(f.status.Top(), f.AO.Top() + f.AO.Height() + 50);
    });
}

TEST_F(Layout, TheSecondTabIsNotOfferedWhenEveryOneOfItsFlagsIsY) {
    DocumentFlags("N");
    for (int entry = 18; entry <= 30; ++entry)
        conffld::DocumentLabelFlags[entry] = "Y";
    OpenDocument([&](LDV0& f) {
        EXPECT_FALSE(f.SSTab1.TabVisible(1));
        EXPECT_EQ(f.SSTab1.CurrentTab(), 0);
        EXPECT_EQ(f.Height(), f.Abstract.Top() + f.Abstract.Height() + 900);
    });
    for (const char* flag : {"y", "N"}) {
        SCOPED_TRACE(flag);
        conffld::DocumentLabelFlags[22] = flag;
        OpenDocument([&](LDV0& f) {
            EXPECT_TRUE(f.SSTab1.TabVisible(1));
            EXPECT_EQ(DocumentSecond(f), Texts{"Label29"});
            EXPECT_EQ(f.txtMediaType.Top(), 250);
        });
    }
}

}  // namespace
