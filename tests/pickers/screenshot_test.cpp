// The three pickers on the demo records office, saved as pictures to look at (under the test's
// scratch folder, or the one BOXWELL_SCREENSHOTS names).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cstdlib>
#include <functional>
#include <string>

#include "picker_support.h"
#include "workbench/Neighbours.h"
#include "workbench/demo_support.h"

namespace {

std::string Folder() {
    const char* chosen = std::getenv("BOXWELL_SCREENSHOTS");
    const char* tmp = std::getenv("BOXWELL_TEST_TMP");
    const QString dir = chosen ? QString::fromLocal8Bit(chosen)
                        : tmp  ? QString::fromLocal8Bit(tmp)
                               : QDir::tempPath();
    QDir().mkpath(dir);
    return dir.toStdString();
}

// Shows the picker as its opener does, lets `act` move it to a page worth showing, and saves it.
template <class F>
void Shoot(ui::test::TestUi& ui, const std::string& name, const std::function<void()>& open,
           const std::function<void(F&)>& act) {
    const std::string path = Folder() + "/picker_" + name + ".png";
    ui.OnModal<F>([&](F& f) {
        act(f);
        EXPECT_TRUE(ui::test::SaveScreenshot(f, path));
        ui::test::Click(f.Cancel);
    });
    modMain::PickAccepted = 0;
    open();
    const QImage image(QString::fromStdString(path));
    EXPECT_FALSE(image.isNull()) << path;
}

TEST(Screenshots, OfTheThreePickers) {
    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    if (!office.Started()) return;
    contracts::Pickers& pickers = contracts::Picking();
    Shoot<FileNumberList>(
        ui, "files", [&] { pickers.ShowFileNumberList(true); },
        [&](FileNumberList& f) {
            ui::test::Click(f.Nxt);
            ui.SetShiftState(ui::vbCtrlMask);
            ui::test::ClickItem(f.lsvTable, 3, ui::vbCtrlMask);
            ui.SetShiftState(0);
        });
    pickers.SetAttachedDocsMode(false);
    Shoot<DocNumberList>(
        ui, "documents", [&] { pickers.ShowDocNumberList(true); },
        [&](DocNumberList& f) { ui::test::ClickItem(f.lsvTable, 2); });
    Shoot<BoxNumberList>(
        ui, "boxes", [&] { pickers.ShowBoxNumberList(false); },
        [&](BoxNumberList& f) {
            ui::test::ClickItem(f.lsvTable, 2);
            ui.SetShiftState(ui::vbCtrlMask);
            ui::test::ClickItem(f.lsvTable, 4, ui::vbCtrlMask);
            ui.SetShiftState(0);
        });
}

}  // namespace
