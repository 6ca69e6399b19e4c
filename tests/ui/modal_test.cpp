// Modal show: returns on every way the form goes away, nests, keeps state, activation order.
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include "sample_forms.h"
#include "ui/gtest_ui.h"

namespace {

using ui::test::TestUi;

// A form that opens another form modal from its button, and records its activations.
class Opener : public ui::Form {
  public:
    Opener() : Form("Opener") {
        Open.Click = [this] {
            ui::The<EntryDialog>().Show(ui::vbModal);
            log.push_back("after Show: " + ui::The<EntryDialog>().Number.Text());
        };
    }
    ui::CommandButton Open{this, "Open"};
    std::vector<std::string> log;

  protected:
    void Form_Activate() override { log.push_back("Opener_Activate"); }
};

TEST(ModalShow, ReturnsWhenTheScriptPressesOkAndKeepsTheTextsForTheNextShow) {
    TestUi ui;
    EntryDialog& f = ui::The<EntryDialog>();
    ui.OnModal<EntryDialog>([](EntryDialog& d) {
        EXPECT_TRUE(d.IsShown());
        ui::test::Type(d.Number, "123");
        ui::test::Click(d.Ok);
    });
    f.Show(ui::vbModal);
    EXPECT_FALSE(f.Visible());
    EXPECT_TRUE(f.IsLoaded());
    ui.OnModal<EntryDialog>([](EntryDialog& d) {
        EXPECT_EQ(d.Number.Text(), "123");
        ui::test::Click(d.Ok);
    });
    f.Show(ui::vbModal);
    EXPECT_EQ(f.loads, 1);
    EXPECT_EQ(f.Number.Text(), "123");
}

TEST(ModalShow, ReturnsOnEveryWayTheFormGoesAway) {
    struct Case {
        const char* name;
        std::function<void(EntryDialog&)> script;
        bool loadedAfter;
    };
    const std::vector<Case> cases = {
        {"Cancel unloads", [](EntryDialog& d) { ui::test::Click(d.Cancel); }, false},
        {"Esc clicks Cancel", [](EntryDialog& d) { ui::test::PressKey(d, 27); }, false},
        {"Enter clicks OK", [](EntryDialog& d) { ui::test::PressKey(d, 13); }, true},
        {"close box", [](EntryDialog& d) { ui::test::CloseBox(d); }, false},
        {"close request", [](EntryDialog& d) { d.Close(); }, false},
        {"Hide", [](EntryDialog& d) { d.Hide(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestUi ui;
        EntryDialog f;
        ui.OnModal<EntryDialog>(c.script);
        f.Show(ui::vbModal);
        EXPECT_EQ(f.IsLoaded(), c.loadedAfter);
        EXPECT_FALSE(f.IsShown());
    }
}

TEST(ModalShow, TheOpenerIsActivatedBeforeShowReturnsButNotAfterAMessageBox) {
    TestUi ui;
    Opener& o = ui::The<Opener>();
    o.Show();
    EXPECT_EQ(o.log, (std::vector<std::string>{"Opener_Activate"}));
    ui.OnModal<EntryDialog>([](EntryDialog& d) {
        ui::test::Type(d.Number, "55");
        ui::test::Click(d.Ok);
    });
    ui::test::Click(o.Open);
    EXPECT_EQ(o.log, (std::vector<std::string>{"Opener_Activate", "Opener_Activate", "after Show: 55"}));
    ui.AnswerMsgBox(ui::vbOK);
    ui::MsgBox("Invalid file number");
    EXPECT_EQ(o.log.size(), 3u);
    EXPECT_EQ(ui::ActiveForm(), &o);
}

// Three levels, as the file picker's limit notice over the picker over the disposition dialog.
class Level : public ui::Form {
  public:
    explicit Level(std::string name) : Form(std::move(name)) {}
    Level* child = nullptr;
    std::vector<std::string>* trace = nullptr;
    ui::CommandButton Ok{this, "Ok"};

  protected:
    void Form_Activate() override { trace->push_back(Name() + " Activate"); }
};

TEST(ModalShow, NestsThreeDeep) {
    TestUi ui;
    std::vector<std::string> trace;
    Level a("A"), b("B"), c("C");
    for (Level* l : {&a, &b, &c})
        l->trace = &trace;
    ui.OnModalNamed("A", [&](ui::Form&) {
        b.Show(ui::vbModal);
        trace.push_back("B returned");
        a.Hide();
    });
    ui.OnModalNamed("B", [&](ui::Form&) {
        c.Show(ui::vbModal);
        trace.push_back("C returned");
        b.Unload();
    });
    ui.OnModalNamed("C", [&](ui::Form&) { c.Hide(); });
    a.Show(ui::vbModal);
    EXPECT_EQ(trace, (std::vector<std::string>{"A Activate", "B Activate", "C Activate", "B Activate",
                                               "C returned", "A Activate", "B returned"}));
}

TEST(ModalShow, AFormShownAlreadyCannotBeShownModal) {
    TestUi ui;
    EntryDialog f;
    f.Show();
    try {
        f.Show(ui::vbModal);
        FAIL() << "no error";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.Number(), vb::kAlreadyShown);
    }
}

TEST(ModalShow, TimersTickWhileTheScriptWaits) {
    TestUi ui;
    EntryDialog f;
    int ticks = 0;
    f.Timer1.Tick = [&] { ++ticks; };
    ui.OnModal<EntryDialog>([&](EntryDialog& d) {
        d.Timer1.SetInterval(5);
        d.Timer1.SetTimerEnabled(true);
        ui::test::Wait(60);
        d.Hide();
    });
    f.Show(ui::vbModal);
    EXPECT_GE(ticks, 2);
    // A hidden form's timer keeps ticking; unloading stops it.
    const int before = ticks;
    ui::test::Wait(40);
    EXPECT_GT(ticks, before);
    f.Unload();
    const int atUnload = ticks;
    ui::test::Wait(40);
    EXPECT_EQ(ticks, atUnload);
}

TEST(ModalShow, UnscriptedFormsAndBoxesAreFailures) {
    std::vector<std::string> failures;
    {
        ui::test::ScriptedServices ui;
        ui::test::EnsureApplication();
        ui.SetFailureHandler([&](const std::string& m) { failures.push_back(m); });
        EntryDialog f;
        f.Show(ui::vbModal);  // returns: the failure hides it
        EXPECT_FALSE(f.IsShown());
        EXPECT_EQ(ui::MsgBox("Delete?", ui::vbYesNo), ui::vbYes);
        ui.OnModal<EntryDialog>([](EntryDialog&) {});  // leaves the form shown
        f.Show(ui::vbModal);
        ui.OnModal<Opener>([](Opener&) {});  // never used
        ui.AnswerMsgBox(ui::vbOK, "Saved");
        ui::MsgBox("Deleted");
    }
    EXPECT_EQ(failures, (std::vector<std::string>{
                            "unscripted modal form EntryDialog",
                            "unscripted message box \"ui_tests\": \"Delete?\"",
                            "modal form EntryDialog is still shown after its script",
                            "message box \"Deleted\" was expected to say \"Saved\"",
                            "the script for modal form (anonymous namespace)::Opener never ran",
                        }));
}

TEST(ModalShow, TheProductionLoopReturnsWhenTheFormHides) {
    ui::test::EnsureApplication();
    ASSERT_EQ(&ui::Svc(), &ui::ProductionServices());
    EntryDialog f;
    int served = 0;
    // Events keep being served inside the loop; the form hides itself from a timer.
    QTimer::singleShot(10, [&] { ++served; });
    QTimer::singleShot(30, [&] {
        ++served;
        f.Hide();
    });
    f.Show(ui::vbModal);
    EXPECT_EQ(served, 2);
    EXPECT_FALSE(f.IsShown());
    EXPECT_EQ(f.Window()->windowModality(), Qt::NonModal);
}

}  // namespace
