// The main window over a scratch records database with the real detail cards installed: the
// reference records the cards look codes up in, and helpers that open a card from Details and
// read what it shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "records/Vb_io.h"
#include "session/ModUserSec.h"
#include "session/conffld.h"
#include "startup/neighbours_support.h"
#include "ui/ui.h"
#include "workbench/window_support.h"

namespace cards_support {

inline vbdate::Date D(int y, int m, int d) {
    return vbdate::Date::Serial(y, m, d);
}

// The labels (captions) of the pairs of a card that are shown, in row order of their Top, then
// Left: what the user sees of the layout.
inline std::vector<std::string> Shown(const std::vector<ui::Label*>& captions) {
    std::vector<std::string> out;
    for (ui::Label* c : captions)
        if (c->Visible()) out.push_back(c->Name());
    return out;
}

// Opens with Details the card of line `line` of the kind `option`, as the user does; `look` runs
// while the card is shown (as the user, it may click its buttons), and the card is closed with
// its button `close` afterwards unless `look` closed it. False when no card was shown.
template <class Card>
bool OpenFromDetails(ui::test::TestUi& ui, Archiving& w, ui::OptionButton& option, int line,
                     const std::function<void(Card&)>& look, ui::CommandButton Card::*close) {
    ui::test::Click(option);
    for (int i = 0; i < w.List.ListCount(); ++i)
        w.List.SetSelected(i, i == line);
    w.List.SetListIndex(line);
    bool shown = false;
    ui.OnModal<Card>([&](Card& card) {
        shown = true;
        look(card);
        if (card.IsLoaded()) ui::test::Click(card.*close);
    });
    ui::test::Click(w.DetailsBtn);
    return shown;
}

class CardTest : public window_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The real cards (as the program installs them), the window test's fake dialogs.
        neighbours_support::Install([this](contracts::Neighbours& n) { n.disposition = &dialogs; });
        conffld::SetDefaultFileLabels();
        conffld::SetDefaultDocumentLabels();
        conffld::SetDefaultBoxLabels();
        conffld::SetDefaultSpaceLabels();
        conffld::FileLabelFlags.assign(21, "");
        conffld::DocumentLabelFlags.assign(31, "");
        ModUserSec::Unrestricted = false;
        ModUserSec::UserGroups = {1};
        ModUserSec::UserGroupNames = {"General"};
        ModUserSec::AllDbGroups = {1};
        for (int t : {Tbl::MOVE, Tbl::DOMV, Tbl::BXMV, Tbl::AO, Tbl::SPCE, Tbl::LOCN, Tbl::SEC, Tbl::UCFG,
                      Tbl::KWTH, Tbl::EXT})
            fx().Open(t);
        fx().Add(Tbl::AO, {{Fld::AO_AONo, "RM01"}, {Fld::AO_Name, "Jones, A."}});
        fx().Add(Tbl::DEPT, {{Fld::DEPT_DeptCode, "ADMN"}, {Fld::DEPT_Name, "Administration"}});
        fx().Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "REG1"}, {Fld::LOCN_Description, "Central registry"}});
        fx().Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, "SP-1"}, {Fld::SPCE_RecordsCenter, "NORTHGATE RC"}});
        for (const auto& [type, code, description] :
             {std::tuple{"S", "ADM-7", "Keep 7 years"}, std::tuple{"D", "002", "Closed"},
              std::tuple{"F", "GEN", "General file"}, std::tuple{"G", "LETTER", "Letter"},
              std::tuple{"V", "LEGAL", "Legal rights"}})
            fx().Add(
                Tbl::CODE,
                {{Fld::CODE_CodeType, type}, {Fld::CODE_Code, code}, {Fld::CODE_Description, description}});
        Vb_io::SetField(Fld::CODE_CodeType, "V");
        Vb_io::SetField(Fld::CODE_Code, "LEGAL");
        Vb_io::vb_io_read(Tbl::CODE, 0, 1);
        Vb_io::SetField(Fld::CODE_Cycle, 30);
        Vb_io::vb_io_rewrite(Tbl::CODE);
        // Group 1, the user's, has a name (SEC record number 1).
        fx().Add(Tbl::SEC, {{Fld::SEC_Name, "General"}});
    }

    template <class Card>
    void Open(ui::OptionButton& option, int line, const std::function<void(Card&)>& look,
              ui::CommandButton Card::*close) {
        EXPECT_TRUE(OpenFromDetails(ui, Window(), option, line, look, close)) << "the card was not shown";
    }
};

}  // namespace cards_support
