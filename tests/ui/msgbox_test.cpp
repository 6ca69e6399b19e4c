// The production message box as it is shown: its frame has room for the whole title and carries
// only a close button, however short its text. Each box is saved as a PNG under the test's
// scratch folder, to look at (under Xvfb with a window manager, with the manager's frame).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "ui/gtest_ui.h"

namespace {

struct Shown {
    int width = 0;
    Qt::WindowFlags flags;
    bool seen = false;
};

// Shows the box through the production services and answers it with its escape button once it
// is up; what it was like when it stood on the screen.
Shown ShowAndLook(const std::string& text, int style, const std::string& title, const std::string& png) {
    Shown shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        // A window manager frames the box a moment after it is mapped.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) QTest::qWait(400);
        shown.seen = true;
        shown.width = box->width();
        shown.flags = box->windowFlags();
        const char* tmp = std::getenv("BOXWELL_TEST_TMP");
        const QString dir = tmp ? QString::fromLocal8Bit(tmp) : QDir::tempPath();
        QDir().mkpath(dir);
        const QRect frame = box->frameGeometry();
        QPixmap shot = box->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        if (shot.isNull()) shot = box->grab();
        shot.save(dir + "/" + QString::fromStdString(png));
        box->done(QMessageBox::Ok);
    });
    ui::ProductionServices().MsgBox(text, style, title);
    return shown;
}

TEST(MessageBox, ShowsItsWholeTitleWithOnlyACloseButton) {
    ui::test::TestUi ui;  // the application; the box itself is the production one
    struct Case {
        const char* title;
        const char* text;
        int style;
    };
    const Case cases[] = {
        {"Vurazeviv", "Box already archived!", ui::vbOKOnly},
        {"Vurazeviv", "Box is destroyed.", ui::vbOKOnly},
        {"Vurazeviv", "Invalid Location code", ui::vbInformation},
        {"Vurazeviv", "Invalid box number", ui::vbCritical},
        {"Vellmor Message", "Box is destroyed.", ui::vbOKOnly},
        {"Vellmor Message", "Invalid box number", ui::vbOKCancel | ui::vbSystemModal},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + ": " + c.text);
        const Shown shown = ShowAndLook(c.text, c.style, c.title, "msgbox_" + std::to_string(++n) + ".png");
        ASSERT_TRUE(shown.seen) << "the box was not shown modal";
        EXPECT_GE(shown.width, ui::MsgBoxTitleWidth(c.title));
        EXPECT_TRUE(shown.flags.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(shown.flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(shown.flags.testFlag(Qt::CustomizeWindowHint))
            << "the frame's default buttons would come back";
        for (Qt::WindowType hint :
             {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
            EXPECT_FALSE(shown.flags.testFlag(hint)) << hint;
        EXPECT_EQ(shown.flags.testFlag(Qt::WindowStaysOnTopHint), (c.style & ui::vbSystemModal) != 0);
    }
    // The room is the title's: a longer title asks for more, and more than its text alone.
    EXPECT_GT(ui::MsgBoxTitleWidth("Vellmor Message"), ui::MsgBoxTitleWidth("Vurazeviv"));
    EXPECT_GT(ui::MsgBoxTitleWidth("Vurazeviv"),
              QFontMetrics(QApplication::font()).horizontalAdvance("Vurazeviv") + 50);
}

}  // namespace
