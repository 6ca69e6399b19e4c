// The disposition dialog is hidden between actions, not unloaded: a field that the next action's
// layout hides still holds what the earlier action left in it. From the main window, each such
// field is seen to carry nothing of that earlier action into the item.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "disposition/disposition_support.h"

namespace {

using disposition_support::DispositionTest;
using window_support::Pad;
using Texts = std::vector<std::string>;

// An action whose layout hides the location row.
struct HidingAction {
    const char* name;
    ui::CommandButton Archiving::*button;
    const char* code;  // the disposition it gives
    bool destroys;     // asks for the authority first
};

void PrintTo(const HidingAction& a, std::ostream* os) {
    *os << a.name;
}

class LocationLeftInTheDialog : public DispositionTest, public testing::WithParamInterface<HidingAction> {
  protected:
    std::string StoredLocation(const std::string& fileNo) {
        return fx().Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, fileNo}, {Fld::FILE_PartNo, "0001"}})
                   ? Vb_io::GetText(Fld::FILE_LocationCode)
                   : "(missing)";
    }
};

TEST_P(LocationLeftInTheDialog, AFileTypedIntoTheNextActionKeepsItsStoredLocation) {
    const HidingAction& a = GetParam();
    fx().Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "INTS"}});
    fx().Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "DEPO"}});
    AddFile("F1", "0001", "002", "LOC1");
    AddFile("F2", "0001", "001", "DEPO");
    Archiving& w = Window();
    // F1 to intermediate storage at INTS.
    RunAction(w, w.IntStoBtn, {0}, [](ArchDlg& d) {
        d.LocCombo.SetText("INTS");
        ui::test::Click(d.Ok);
    });
    ASSERT_EQ(StoredLocation("F1"), "INTS");
    ASSERT_EQ(Messages(), Texts{});

    // F2 typed into the next action's empty dialog, whose layout hides the location.
    if (a.destroys) {
        ui.AnswerMsgBox(ui::vbOK, "Destruction Requires Authority");
        ui.AnswerMsgBox(ui::vbOK, "are you sure");
    }
    RunAction(w, w.*a.button, {}, [](ArchDlg& d) {
        EXPECT_FALSE(d.LocCombo.Visible());
        EXPECT_EQ(d.LocCombo.Text(), "INTS");  // what the earlier action left
        ui::test::Type(d.EFileNr, "F2");
        ui::test::Click(d.Ok);
    });
    EXPECT_EQ(Messages().size(), a.destroys ? 2u : 0u);
    EXPECT_EQ(StoredLocation("F2"), "DEPO");
    Texts entries = PickEntries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (Texts{"F|F1|0001|INTS", "F|F2|0001|DEPO"}));
    EXPECT_EQ(Lines(w), (Texts{Pad("F1", 20) + "\t0001\t004\tINTS\t",
                               Pad("F2", 20) + "\t0001\t" + a.code + "\tDEPO\t"}));
}

const HidingAction kHidingActions[] = {
    {"Close", &Archiving::CloseFileBtn, "002", false},
    {"Destroy", &Archiving::DestroyBtn, "005", true},
};

INSTANTIATE_TEST_SUITE_P(EachAction, LocationLeftInTheDialog, testing::ValuesIn(kHidingActions),
                         [](const testing::TestParamInfo<HidingAction>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
