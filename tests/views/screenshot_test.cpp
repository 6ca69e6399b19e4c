// The three cards and their two small windows rendered on the demo office, each tab of each card:
// into BOXWELL_SCREENSHOT_DIR when it is set (to look at them), else into a scratch folder.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui/gtest_ui.h"
#include "ui/ui.h"
#include "views/BOXVIEW.h"
#include "views/FIC0.h"
#include "views/LDV0.h"
#include "views/RelatedForm.h"
#include "views/SupplementalView.h"
#include "views/cards_support.h"
#include "workbench/demo_support.h"

namespace {

class Screenshots : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(office.Started());
        const char* dir = std::getenv("BOXWELL_SCREENSHOT_DIR");
        folder = dir ? dir : office.Folder() + "/shots";
        std::filesystem::create_directories(folder);
    }

    // Saves the form as `name`.png and reads it back: a picture of the form's outer size.
    void Shoot(ui::Form& form, const std::string& name) {
        const std::string path = folder + "/" + name + ".png";
        ASSERT_TRUE(ui::test::SaveScreenshot(form, path)) << path;
        const QImage image(QString::fromStdString(path));
        EXPECT_FALSE(image.isNull()) << path;
        EXPECT_GT(image.width(), 200) << path;
        EXPECT_GT(image.height(), 200) << path;
        shot.push_back(name);
    }
    // The card of the first line of the kind, shown as Details shows it, then closed.
    template <class Card>
    void OnCard(ui::OptionButton& kind, const std::function<void(Card&)>& look,
                ui::CommandButton Card::*close) {
        EXPECT_TRUE(cards_support::OpenFromDetails(ui, office.Window(), kind, 0, look, close));
    }

    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    std::string folder;
    std::vector<std::string> shot;
};

TEST_F(Screenshots, EveryTabOfEveryCard) {
    Archiving& w = office.Window();
    OnCard<FIC0>(
        w.OptF,
        [&](FIC0& f) {
            Shoot(f, "fic0-profile");
            f.SSTab1.SetCurrentTab(1);
            Shoot(f, "fic0-other");
            ui.OnModal<SupplementalView>([&](SupplementalView& v) {
                Shoot(v, "supplementalview");
                ui::test::Click(v.cmdClose);
            });
            ui::test::Click(f.cmdSuppList);
        },
        &FIC0::Cancel);
    OnCard<LDV0>(
        w.OptLD,
        [&](LDV0& f) {
            Shoot(f, "ldv0-loose-registration");
            f.SSTab1.SetCurrentTab(1);
            Shoot(f, "ldv0-loose-records");
            ui.OnModal<RelatedForm>([&](RelatedForm& r) {
                Shoot(r, "relatedform");
                ui::test::Click(r.Cancel);
            });
            ui::test::Click(f.cmdRelated);
        },
        &LDV0::Command3);
    OnCard<LDV0>(
        w.OptAD,
        [&](LDV0& f) {
            Shoot(f, "ldv0-attached-registration");
            f.SSTab1.SetCurrentTab(1);
            Shoot(f, "ldv0-attached-records");
        },
        &LDV0::Command3);
    OnCard<BOXVIEW>(
        w.OptB, [&](BOXVIEW& b) { Shoot(b, "boxview"); }, &BOXVIEW::Cancel);
    EXPECT_EQ(shot.size(), 9u);
}

}  // namespace
