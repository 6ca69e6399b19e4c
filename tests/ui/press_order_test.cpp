// A click that moves the focus, in the order a real display delivers it: the press first (the
// focus moves inside its delivery, so the field's LostFocus and Validate run there), its release
// already waiting behind it. A handler that yields must not let that release overtake its press.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "sample_forms.h"
#include "ui/gtest_ui.h"

namespace {

using ui::test::TestUi;

std::vector<std::string> Drain(EntryDialog& f) {
    auto out = f.log;
    f.log.clear();
    return out;
}

// The dialog shown and active, the focus in `field`.
void ShowWithFocusIn(EntryDialog& f, ui::Control& field) {
    f.Show();
    QWidget* w = f.Window();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    field.SetFocus();
    Drain(f);
}

// A click as a real server delivers it when the program is slower than the hand: the release is
// queued before the press is handled. `release` false leaves it out, as when a message box opened
// by the press's handlers took it.
void ClickAsTheServerDoes(QWidget* target, bool release = true) {
    const QPoint at = target->rect().center();
    if (release) {
        QCoreApplication::postEvent(
            target, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), QPointF(target->mapToGlobal(at)),
                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

TEST(PressOrder, AReleaseWaitingBehindThePressStillClicksWhenLostFocusYields) {
    TestUi ui;
    EntryDialog f;
    f.hideOnOk = false;
    f.Number.LostFocus = [&] {
        f.log.push_back("Number_LostFocus");
        ui::DoEvents();  // as the pickers' leave handling does
    };
    ShowWithFocusIn(f, f.Number);
    ClickAsTheServerDoes(f.Ok.Widget());
    EXPECT_EQ(Drain(f), (std::vector<std::string>{"Number_LostFocus", "Ok_Click"}));
    EXPECT_TRUE(f.Ok.HasFocus());
    EXPECT_FALSE(static_cast<QPushButton*>(f.Ok.Widget())->isDown());
}

// A field and a list of rows, as the pickers have them.
class FieldAndList : public ui::Form {
  public:
    FieldAndList() : Form("FieldAndList") {
        Number.LostFocus = [] { ui::DoEvents(); };
        Rows.Click = [this] { clickedAt.push_back(Rows.ListIndex()); };
    }
    ui::TextBox Number{this, "Number"};
    ui::ListBox Rows{this, "Rows"};
    std::vector<int> clickedAt;  // the current line each Click saw

  protected:
    void Design() override {
        SetClientSize(4800, 3000);
        Number.Move(120, 120, 2400, 285);
        Rows.Move(120, 600, 4000, 2000);
    }
};

TEST(PressOrder, AReleaseWaitingBehindThePressOfAListRowSelectsTheRow) {
    TestUi ui;
    FieldAndList f;
    f.Rows.AddItem("first");
    f.Rows.AddItem("second");
    f.Show();
    f.Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.Window()));
    f.Number.SetFocus();
    auto* view = static_cast<QAbstractItemView*>(f.Rows.Widget());
    const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
    QCoreApplication::postEvent(view->viewport(),
                                new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at),
                                                QPointF(view->viewport()->mapToGlobal(at)), Qt::LeftButton,
                                                Qt::NoButton, Qt::NoModifier));
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Rows.ListIndex(), 1);
    EXPECT_EQ(f.clickedAt, std::vector<int>{1});
}

// A validate that refuses with a message: the box takes the click's release, so the press it
// swallowed has none. The next click, once the date is put right, is a click of its own.
TEST(PressOrder, AClickAfterARefusalWhoseReleaseTheMessageTookGoesThrough) {
    TestUi ui;
    EntryDialog f;
    ShowWithFocusIn(f, f.Date);
    f.Date.SetText("12/__/____");
    Drain(f);
    ClickAsTheServerDoes(f.Ok.Widget(), /*release=*/false);
    EXPECT_EQ(Drain(f), (std::vector<std::string>{"Date_Validate"}));
    EXPECT_TRUE(f.Date.HasFocus());
    f.Date.SetText("12/12/2012");
    Drain(f);
    QTest::mouseClick(f.Ok.Widget(), Qt::LeftButton);
    EXPECT_EQ(Drain(f), (std::vector<std::string>{"Date_Validate", "Date_LostFocus", "Ok_Click"}));
}

// A field whose GotFocus selects its text keeps that selection when a click brought the focus,
// as when Tab did; one whose GotFocus leaves the text alone gets the caret where the click fell.
TEST(PressOrder, AClickIntoAFieldKeepsTheSelectionItsGotFocusMade) {
    TestUi ui;
    EntryDialog f;
    bool selectOnEntry = true;
    f.Number.GotFocus = [&] {
        if (!selectOnEntry) return;
        f.Number.SetSelStart(0);
        f.Number.SetSelLength(static_cast<int>(f.Number.Text().size()));
    };
    f.Number.SetText("ADM/2003/0001");
    ShowWithFocusIn(f, f.Date);
    auto* edit = static_cast<QLineEdit*>(f.Number.Widget());
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(6, edit->height() / 2));
    EXPECT_TRUE(f.Number.HasFocus());
    EXPECT_EQ(f.Number.SelStart(), 0);
    EXPECT_EQ(f.Number.SelLength(), 13);
    // A second click, the focus already there, places the caret as ever.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(6, edit->height() / 2));
    EXPECT_EQ(f.Number.SelLength(), 0);

    selectOnEntry = false;
    f.Date.SetFocus();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 4, edit->height() / 2));
    EXPECT_EQ(f.Number.SelLength(), 0);
    EXPECT_EQ(f.Number.SelStart(), 13);
}

}  // namespace
