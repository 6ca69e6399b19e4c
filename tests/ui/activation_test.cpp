// Activate fires when a form is shown, when a modal child closes and when the user brings its window
// forward; never from a message box's return, nor from an activation the platform delivers late
// (the offscreen platform, as a window manager, hands activations over asynchronously).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "ui/gtest_ui.h"

namespace {

using ui::test::TestUi;
using Log = std::vector<std::string>;

// A form that writes its activations into a shared log.
class Logged : public ui::Form {
  public:
    Logged(std::string name, Log& log) : Form(std::move(name)), log_(log) {}

  protected:
    void Form_Activate() override { log_.push_back(Name() + " Activate"); }
    Log& log_;
};

// A dialog shaped as the other-content dialog: its activation empties the text field (as it does
// when several boxes are selected), and OK saves the field's text for each of three boxes, the
// second of which is refused with a message box.
class ContentDialog : public ui::Form {
  public:
    explicit ContentDialog(Log& log) : Form("ContentDialog"), log_(log) {
        Ok.Click = [this] {
            for (int box = 1; box <= 3; ++box) {
                if (box == 2) {
                    ui::MsgBox("Box already archived!");
                    continue;
                }
                saved.push_back(std::to_string(box) + ":" + Content.Text());
            }
            activeAtTheEnd = ui::ActiveForm();
            Hide();
        };
    }
    ui::TextBox Content{this, "Content"};
    ui::CommandButton Ok{this, "Ok"};
    std::vector<std::string> saved;
    ui::Form* activeAtTheEnd = nullptr;

  protected:
    void Design() override {
        SetBorderStyle(ui::vbFixedDialog);
        SetClientSize(4800, 1500);
        Content.Move(120, 120, 3000, 1200);
        Ok.Move(3300, 120, 1215, 375);
    }
    void Form_Activate() override {
        log_.push_back("ContentDialog Activate");
        Content.SetText("");
    }

  private:
    Log& log_;
};

// Message boxes as the program meets them, over the scripted services.
class EventsBeforeTheBox final : public ui::ForwardingServices {
  public:
    // The events waiting run first (as after a banner), then the scripted box answers.
    int MsgBox(const std::string& text, int style, const std::string& title) override {
        QCoreApplication::processEvents();
        return ForwardingServices::MsgBox(text, style, title);
    }
};

class RealBox final : public ui::ForwardingServices {
  public:
    // The production box, which runs its own loop; the user presses its button a moment later.
    int MsgBox(const std::string& text, int style, const std::string& title) override {
        QTimer::singleShot(30, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Ok)->click();
        });
        return ui::ProductionServices().MsgBox(text, style, title);
    }
};

void ProcessEvents() {
    QCoreApplication::processEvents();
}

TEST(Activation, AMessageBoxInsideAModalRunLetsNoLateActivationEmptyTheDialog) {
    struct Case {
        const char* name;
        bool scripted;  // the scripted box answers, else the production one shows
    };
    const std::vector<Case> cases = {
        {"scripted box, events waiting run", true},
        {"production box", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestUi ui;
        Log log;
        {
            Logged main("Main", log);
            ContentDialog dialog(log);
            // The main window is shown and at once opens the dialog, before its activation reached
            // it: both activations are still on their way when OK runs.
            main.Show();
            ui.OnModal<ContentDialog>([&](ContentDialog& d) {
                d.Content.SetText("tax returns 1987");
                std::unique_ptr<ui::Services> boxes;
                if (c.scripted) {
                    boxes = std::make_unique<EventsBeforeTheBox>();
                    ui.AnswerMsgBox(ui::vbOK, "archived");
                } else {
                    boxes = std::make_unique<RealBox>();
                }
                ui::test::Click(d.Ok);
            });
            dialog.Show(ui::vbModal);
            EXPECT_EQ(dialog.saved, (std::vector<std::string>{"1:tax returns 1987", "3:tax returns 1987"}));
            EXPECT_EQ(dialog.activeAtTheEnd, &dialog);
            EXPECT_EQ(ui::ActiveForm(), &main);
            // What was still on its way when the dialog closed raises nothing either.
            ProcessEvents();
            EXPECT_EQ(ui::ActiveForm(), &main);
            EXPECT_EQ(QApplication::activeWindow(), main.Window());
        }
        EXPECT_EQ(log, (Log{"Main Activate", "ContentDialog Activate", "Main Activate"}));
    }
}

// The main window and a modeless window (as the report browser) shown one after the other: the
// activations still on their way raise nothing; the user's own switches do, but not behind a modal
// form.
TEST(Activation, ModelessFormsTakeTheUsersActivationsButNotTheLateOnes) {
    TestUi ui;
    Log log;
    Logged main("Main", log), browser("Browser", log), dialog("Dialog", log);
    main.Show();
    browser.Show();
    ProcessEvents();
    EXPECT_EQ(log, (Log{"Main Activate", "Browser Activate"}));
    EXPECT_EQ(ui::ActiveForm(), &browser);
    // The user brings each window forward.
    main.Window()->activateWindow();
    ProcessEvents();
    EXPECT_EQ(ui::ActiveForm(), &main);
    browser.Window()->activateWindow();
    ProcessEvents();
    EXPECT_EQ(log, (Log{"Main Activate", "Browser Activate", "Main Activate", "Browser Activate"}));
    // Behind an open modal form the user's click on another window raises nothing.
    ui.OnModal<Logged>([&](Logged& d) {
        main.Window()->activateWindow();
        ProcessEvents();
        EXPECT_EQ(ui::ActiveForm(), &d);
        d.Hide();
    });
    dialog.Show(ui::vbModal);
    ProcessEvents();
    // The opener is active on screen too, not the window the user clicked behind the dialog.
    EXPECT_EQ(ui::ActiveForm(), &browser);
    EXPECT_EQ(QApplication::activeWindow(), browser.Window());
    EXPECT_EQ(log, (Log{"Main Activate", "Browser Activate", "Main Activate", "Browser Activate", "Dialog Activate",
                        "Browser Activate"}));
}

}  // namespace
