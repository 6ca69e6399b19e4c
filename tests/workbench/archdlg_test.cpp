// The disposition dialog's form as the main window's layouts find it: its rows at their design
// places, its fields' limits, loaded hidden with the main window.
#include <gtest/gtest.h>

#include "disposition/ArchDlg.h"
#include "fixtures/RecordFixture.h"
#include "session/conffld.h"
#include "ui/gtest_ui.h"
#include "workbench/Archiving.h"

namespace {

TEST(ArchDlgForm, LoadsHiddenWithTheMainWindowInItsDesignState) {
    ui::test::TestUi ui;
    fixtures::RecordFixture fx;
    fx.Open(Tbl::PL);
    ui::The<Archiving>().Load();
    ArchDlg& d = ui::The<ArchDlg>();
    ASSERT_TRUE(d.IsLoaded());
    EXPECT_FALSE(d.IsShown());
    EXPECT_EQ(d.Caption(), "Close File");
    EXPECT_EQ(d.ScaleWidth(), 8070);
    EXPECT_EQ(d.ScaleHeight(), 1680);
    EXPECT_TRUE(ui::FocusHelper::Instance().IsRegistered(d));

    struct Row {
        ui::Control& control;
        double top;
    };
    for (const Row& r :
         {Row{d.Label1, 150}, Row{d.EFileNr, 120}, Row{d.FileNumber, 105}, Row{d.Label7, 540},
          Row{d.EffectiveDate, 480}, Row{d.lblNextReviewDate, 855}, Row{d.dtNextReviewDate, 810},
          Row{d.Label5, 840}, Row{d.LocCombo, 840}, Row{d.Label2, 1200}, Row{d.BoxNumber, 1200},
          Row{d.Box_button, 1200}, Row{d.Ok, 30}, Row{d.Cancel, 480}, Row{d.ClearButton, 1200}}) {
        EXPECT_EQ(r.control.Top(), r.top) << r.control.Name();
    }
    for (ui::Control* c : {static_cast<ui::Control*>(&d.Ok), static_cast<ui::Control*>(&d.Cancel),
                           static_cast<ui::Control*>(&d.ClearButton)})
        EXPECT_EQ(c->Left(), 6780) << c->Name();
    EXPECT_EQ(d.EFileNr.MaxLength(), 23);  // 20 characters and the scan suffix "[%]"
    EXPECT_EQ(d.EPartNr.MaxLength(), 4);
    EXPECT_EQ(d.BoxNumber.MaxLength(), 20);
    EXPECT_EQ(d.EffectiveDate.Mask(), "##/##/####");
    EXPECT_EQ(d.dtNextReviewDate.Mask(), "##/##/####");
    EXPECT_FALSE(d.EDocNo.Visible());
    EXPECT_FALSE(d.ArchMsg.Visible());
    EXPECT_EQ(d.ClearButton.Caption(), "Clea&r");
    EXPECT_EQ(d.Label7.Caption(), "Movement  date:");
}

}  // namespace
