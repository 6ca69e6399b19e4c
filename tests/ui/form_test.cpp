// Form lifecycle: implicit load, unload and reload in design state, the loaded-forms registry.
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sample_forms.h"
#include "ui/gtest_ui.h"

namespace {

using ui::test::TestUi;

TEST(FormLifecycle, TouchingAControlLoadsTheFormOnce) {
    TestUi ui;
    EntryDialog& f = ui::The<EntryDialog>();
    EXPECT_FALSE(f.IsLoaded());
    f.Number.SetText("12");
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_EQ(f.loads, 1);
    f.Load();  // loaded already: nothing
    f.Number.Text();
    EXPECT_EQ(f.loads, 1);
    // Design texts raise no Change; the code set did.
    EXPECT_EQ(f.log, (std::vector<std::string>{"Form_Load", "Number_Change:12"}));
}

TEST(FormLifecycle, AfterUnloadTheNextTouchLoadsTheDesignState) {
    TestUi ui;
    EntryDialog& f = ui::The<EntryDialog>();
    f.Number.SetText("12");
    f.Label1.SetCaption("Reg No.");
    f.log.clear();
    ASSERT_TRUE(f.Unload());
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_TRUE(ui::Forms().empty());
    // The caller reads the field after the dialog unloaded itself: an empty, freshly loaded box.
    EXPECT_EQ(f.Number.Text(), "");
    EXPECT_EQ(f.Label1.Caption(), "File &Number:");
    EXPECT_EQ(f.Date.Text(), "__/__/____");
    EXPECT_EQ(f.loads, 2);
    // The form's own variables lived through the unload.
    EXPECT_EQ(f.log, (std::vector<std::string>{"Form_Unload", "Form_Load"}));
}

TEST(FormLifecycle, UnloadCancelledByTheFormKeepsItLoaded) {
    TestUi ui;
    EntryDialog f;
    f.Number.SetText("7");
    f.keepLoaded = true;
    EXPECT_FALSE(f.Unload());
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_EQ(f.Number.Text(), "7");
    f.keepLoaded = false;
    EXPECT_TRUE(f.Unload());
    EXPECT_TRUE(f.Unload());  // not loaded: nothing to do
    EXPECT_EQ(f.unloads, 2);
}

TEST(FormLifecycle, AnErrorInFormLoadReachesTheStatementThatLoadedIt) {
    TestUi ui;
    EntryDialog f;
    f.failLoad = true;
    try {
        f.Number.SetText("1");
        FAIL() << "no error";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.Number(), vb::kFileNotFound);
    }
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_TRUE(ui::Forms().empty());
    f.failLoad = false;
    f.Number.SetText("1");
    EXPECT_TRUE(f.IsLoaded());
}

TEST(FormLifecycle, LoadedFormsAreKeptInLoadOrderWithFreshWindowNumbers) {
    TestUi ui;
    EntryDialog a, b, c;
    b.Load();
    a.Load();
    c.Load();
    EXPECT_EQ(ui::Forms(), (std::vector<ui::Form*>{&b, &a, &c}));
    const int32_t first = a.hWnd();
    EXPECT_EQ(ui::FindFormByHwnd(first), &a);
    a.Unload();
    EXPECT_EQ(ui::Forms(), (std::vector<ui::Form*>{&b, &c}));
    EXPECT_EQ(ui::FindFormByHwnd(first), nullptr);
    a.Load();
    EXPECT_NE(a.hWnd(), first);
    EXPECT_EQ(ui::Forms().back(), &a);
}

TEST(FormLifecycle, ControlsAreWalkedInDeclarationOrderWithTheirKinds) {
    TestUi ui;
    EntryDialog f;
    std::vector<std::string> seen;
    for (ui::Control* c : f.Controls())
        seen.push_back(c->Name());
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Label1", "Number", "Label2", "Date", "Ok", "Cancel", "Timer1"}));
    EXPECT_EQ(f.Controls()[3]->Kind(), ui::ControlKind::MaskEdBox);
    EXPECT_NE(dynamic_cast<ui::TextControl*>(f.Controls()[3]), nullptr);
}

TEST(FormLifecycle, DefaultInstancesAreOnePerClassUntilReset) {
    TestUi ui;
    EntryDialog* first = &ui::The<EntryDialog>();
    EXPECT_EQ(first, &ui::The<EntryDialog>());
    first->Number.SetText("x");
    ui::ResetDefaultForms();
    EXPECT_TRUE(ui::Forms().empty());
    EXPECT_EQ(ui::The<EntryDialog>().Number.Text(), "");
}

TEST(FormGeometry, OuterSizeIsClientPlusFrame) {
    TestUi ui;
    EntryDialog f;
    // Fixed dialog frame: 3 pixels each side, 19-pixel caption; 15 twips a pixel.
    EXPECT_DOUBLE_EQ(f.ScaleWidth(), 4800);
    EXPECT_DOUBLE_EQ(f.ScaleHeight(), 1560);
    EXPECT_DOUBLE_EQ(f.Width(), 4800 + 90);
    EXPECT_DOUBLE_EQ(f.Height(), 1560 + 375);
    f.SetWidth(8050);
    f.SetHeight(1900);
    EXPECT_DOUBLE_EQ(f.Width(), 8050);
    EXPECT_DOUBLE_EQ(f.Height(), 1900);
    // The client area is what the frame leaves, in whole pixels.
    EXPECT_DOUBLE_EQ(f.ScaleWidth(), 7965);
    EXPECT_DOUBLE_EQ(f.ScaleHeight(), 1530);
}

// A sizable window whose Resize raises its height to a least size, as the pickers do.
class Sizable : public ui::Form {
  public:
    Sizable() : Form("Sizable") {}
    static constexpr double kLeastHeight = 3215;

  protected:
    void Design() override { Move(1500, 1200, 6000, 4500); }
    void Form_Resize() override {
        if (Height() < kLeastHeight) SetHeight(kLeastHeight);
    }
};

// Left, top, width and height in twips, and what is on screen: the frame's place and the client
// size in pixels.
std::string Geometry(ui::Form& f) {
    const QWidget* w = f.Window();
    std::ostringstream out;
    out << f.Left() << "," << f.Top() << "," << f.Width() << "," << f.Height() << " | " << w->x() << ","
        << w->y() << " " << w->width() << "x" << w->height();
    return out.str();
}

TEST(FormGeometry, CodeSettingOneSideAfterTheUserMovedAndSizedTheWindowKeepsTheRestAsItStands) {
    // The sizable frame: 4 pixels each side and a 19-pixel caption, 120 and 405 twips.
    struct Case {
        const char* name;
        std::function<void(Sizable&)> act;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Sizable&) {}, "4500,3000,7620,5655 | 300,200 500x350"},
        {"width", [](Sizable& f) { f.SetWidth(7020); }, "4500,3000,7020,5655 | 300,200 460x350"},
        {"height", [](Sizable& f) { f.SetHeight(4005); }, "4500,3000,7620,4005 | 300,200 500x240"},
        {"width, then height",
         [](Sizable& f) {
             f.SetWidth(7020);
             f.SetHeight(4005);
         },
         "4500,3000,7020,4005 | 300,200 460x240"},
        {"left", [](Sizable& f) { f.SetLeft(600); }, "600,3000,7620,5655 | 40,200 500x350"},
        {"top", [](Sizable& f) { f.SetTop(450); }, "4500,450,7620,5655 | 300,30 500x350"},
        {"move", [](Sizable& f) { f.Move(750, 600, 5070, 4005); }, "750,600,5070,4005 | 50,40 330x240"},
        // Below the least height the form's Resize raises the height alone.
        {"move below the least height", [](Sizable& f) { f.Move(750, 600, 5070, 2000); },
         "750,600,5070,3215 | 50,40 330x187"},
        {"the user shrinks it below the least height", [](Sizable& f) { f.Window()->resize(400, 100); },
         "4500,3000,6120,3215 | 300,200 400x187"},
        {"hidden and shown again",
         [](Sizable& f) {
             f.Hide();
             f.Show();
         },
         "4500,3000,7620,5655 | 300,200 500x350"},
        {"the frame changes: the client area and the place stay",
         [](Sizable& f) { f.SetBorderStyle(ui::vbFixedSingle); }, "4500,3000,7590,5625 | 300,200 500x350"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestUi ui;
        Sizable f;
        f.Show();
        EXPECT_EQ(Geometry(f), "1500,1200,6000,4500 | 100,80 392x273");
        // The user drags the window elsewhere and sizes it.
        f.Window()->move(300, 200);
        f.Window()->resize(500, 350);
        c.act(f);
        EXPECT_EQ(Geometry(f), c.after);
    }
}

TEST(FormGeometry, ControlPositionsAreTwipsInTheirContainer) {
    TestUi ui;
    EntryDialog f;
    EXPECT_EQ(f.Number.Widget()->geometry(), QRect(100, 8, 129, 19));
    f.Number.Move(1501, 127.5, 1935, 285);
    EXPECT_DOUBLE_EQ(f.Number.Left(), 1501);  // as set, whatever the pixels
    EXPECT_DOUBLE_EQ(f.Number.Top(), 127.5);
    EXPECT_EQ(f.Number.Widget()->pos(), QPoint(100, 9));
}

}  // namespace
