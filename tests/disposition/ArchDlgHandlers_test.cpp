// The disposition dialog's own steps when the form loads and unloads, as the form runs them.
#include "disposition/ArchDlgHandlers.h"

#include <gtest/gtest.h>

#include "recordio/settings.h"
#include "ui/gtest_ui.h"
#include "workbench/ArchDlg.h"
#include "workbench/Neighbours.h"

namespace {

class DialogHandlers : public ::testing::Test {
  protected:
    void SetUp() override { contracts::Install({.archDlg = &handlers_}); }
    void TearDown() override {
        contracts::Install({});
        recordio::SetSettings(saved_);
    }
    static void UseOrder(const char* order) {
        recordio::InstallationSettings s = recordio::Settings();
        s.shortDateOrder = order;
        recordio::SetSettings(s);
    }

    ui::test::TestUi ui_;
    ArchDlgHandlers handlers_;
    const recordio::InstallationSettings saved_ = recordio::Settings();
};

TEST_F(DialogHandlers, LoadRegistersForTheFocusAndMasksTheMovementDateInTheWorkstationsOrder) {
    struct Case {
        const char* order;
        const char* mask;
        const char* format;
    };
    for (const Case& c : {Case{"YMD", "####/##/##", "yyyy/mm/dd"}, Case{"MDY", "##/##/####", "mm/dd/yyyy"},
                          Case{"DMY", "##/##/####", "dd/mm/yyyy"}}) {
        SCOPED_TRACE(c.order);
        UseOrder(c.order);
        ArchDlg& d = ui::The<ArchDlg>();
        d.Load();
        EXPECT_TRUE(ui::FocusHelper::Instance().IsRegistered(d));
        EXPECT_EQ(d.EffectiveDate.Mask(), c.mask);
        EXPECT_EQ(d.EffectiveDate.Format(), c.format);
        EXPECT_EQ(d.dtNextReviewDate.Mask(), "##/##/####");  // its design mask, in every order
        EXPECT_TRUE(d.Unload());
        EXPECT_FALSE(ui::FocusHelper::Instance().IsRegistered(d));
    }
}

}  // namespace
