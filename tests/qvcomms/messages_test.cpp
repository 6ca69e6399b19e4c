// How the program speaks to its user: message boxes that open above the windows that stay on top,
// and the lines of batch mode that name what a failure concerns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "Fakes.h"
#include "Operation.h"

namespace qvcomms {
namespace {

TEST(ConsoleErrorLine, NamesTheSubjectUnlessTheTextDoes) {
    struct Case {
        std::string text;
        std::string subject;
        std::string line;
    } cases[] = {
        {"Timeout - No Response from PDT - File Transfer Failed", "/dev/ttyS0",
         "/dev/ttyS0: Timeout - No Response from PDT - File Transfer Failed\n"},
        {"Open /data/P.HEX FAILED (Not Found?)", "/data/P.HEX", "Open /data/P.HEX FAILED (Not Found?)\n"},
        {"Wrong number of parameters", "", "Wrong number of parameters\n"},
        {"Com Port Open Error - File Transfer Failed\rWrong COM Port? - Check in Tools/Options",
         "/dev/ttyUSB1",
         "/dev/ttyUSB1: Com Port Open Error - File Transfer Failed\nWrong COM Port? - Check in "
         "Tools/Options\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsoleErrorLine(c.text, c.subject), c.line);
}

// Under a window manager a box without an owner opens beneath a window that stays on top, and the
// program looks hung: every box belongs to the window in front and stays on top itself.
TEST(DialogMessages, EveryBoxOpensAboveTheWindowThatStaysOnTop) {
    test::EnsureQtApp();
    std::unique_ptr<UserMessages> messages = NewDialogMessages();
    QMainWindow main(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    QWidget transfer(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    main.show();
    struct Case {
        const char* what;
        bool transferShown;
        std::function<void()> show;
        QMessageBox::Icon icon;
    } cases[] = {
        {"an error over the transfer window", true, [&] { messages->ShowError("E", "/dev/ttyS0"); },
         QMessageBox::Critical},
        {"information over the transfer window", true, [&] { messages->ShowInformation("I"); },
         QMessageBox::Information},
        {"a plain message over the main window", false, [&] { messages->ShowMessage("M"); },
         QMessageBox::NoIcon},
        {"an error over the main window", false, [&] { messages->ShowError("E"); }, QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        transfer.setVisible(c.transferShown);
        QWidget* owner = c.transferShown ? &transfer : static_cast<QWidget*>(&main);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->parentWidget(), owner);
            EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_EQ(box->icon(), c.icon);
            box->accept();
        });
        c.show();
        EXPECT_TRUE(seen);
    }
}

}  // namespace
}  // namespace qvcomms
