// Change, Validate, focus events, Default and Cancel buttons, keys.
#include <gtest/gtest.h>

#include <QApplication>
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

TEST(ChangeEvent, CodeSetsRaiseChangeOnlyWhenTheTextChanges) {
    TestUi ui;
    EntryDialog f;
    f.Load();
    Drain(f);
    struct Case {
        std::string set;
        std::vector<std::string> expect;
    };
    const std::vector<Case> cases = {
        {"A1", {"Number_Change:A1"}},
        {"A1", {}},  // the same text raises nothing
        {"", {"Number_Change:"}},
        // Longer than MaxLength (20): a code set keeps it all.
        {"0123456789012345678901[%]", {"Number_Change:0123456789012345678901[%]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        f.Number.SetText(c.set);
        EXPECT_EQ(Drain(f), c.expect);
    }
    EXPECT_EQ(f.Number.Text().size(), 25u);
}

TEST(ChangeEvent, ASetInsideTheHandlerRaisesOnceMoreAndSettles) {
    TestUi ui;
    EntryDialog f;
    f.trimOnChange = true;
    f.Number.SetVisible(false);  // hidden controls raise it too
    Drain(f);
    f.Number.SetText("123   ");
    EXPECT_EQ(Drain(f), (std::vector<std::string>{"Number_Change:123   ", "Number_Change:123"}));
    EXPECT_EQ(f.Number.Text(), "123");
}

TEST(ChangeEvent, TypingIsLimitedToMaxLengthAndRaisesChangePerKey) {
    TestUi ui;
    EntryDialog f;
    ui.OnModal<EntryDialog>([](EntryDialog& d) {
        d.Number.SetMaxLength(3);
        ui::test::Type(d.Number, "12345");
        ui::test::Click(d.Ok);
    });
    f.Show(ui::vbModal);
    EXPECT_EQ(f.Number.Text(), "123");
    std::vector<std::string> changes;
    for (const auto& e : f.log)
        if (e.starts_with("Number_Change")) changes.push_back(e);
    EXPECT_EQ(changes,
              (std::vector<std::string>{"Number_Change:1", "Number_Change:12", "Number_Change:123"}));
}

TEST(ChangeEvent, TypedPunctuationWithoutAKeyCodeOfItsOwnReachesTheText) {
    TestUi ui;
    EntryDialog f;
    ui.OnModal<EntryDialog>([](EntryDialog& d) {
        ui::test::Type(d.Number, "50% (a@b) #1!");
        ui::test::Click(d.Ok);
    });
    f.Show(ui::vbModal);
    EXPECT_EQ(f.Number.Text(), "50% (a@b) #1!");
}

TEST(ValidateEvent, CancelKeepsTheFocusAndTheClickedButtonDoesNotRun) {
    TestUi ui;
    EntryDialog f;
    ui.OnModal<EntryDialog>([](EntryDialog& d) {
        ui::test::Type(d.Date, "31/12/03");
        Drain(d);
        EXPECT_FALSE(ui::test::Click(d.Ok));
        EXPECT_TRUE(d.Date.HasFocus());
        EXPECT_EQ(Drain(d), (std::vector<std::string>{"Date_Validate"}));
        ui::test::Type(d.Date, "31/12/2003");
        Drain(d);
        EXPECT_TRUE(ui::test::Click(d.Ok));
        EXPECT_EQ(Drain(d), (std::vector<std::string>{"Date_Validate", "Date_LostFocus", "Ok_Click"}));
    });
    f.Show(ui::vbModal);
}

TEST(ValidateEvent, EnterOnTheDefaultButtonRunsItWithoutValidateOrLostFocus) {
    TestUi ui;
    EntryDialog f;
    ui.OnModal<EntryDialog>([](EntryDialog& d) {
        ui::test::Type(d.Date, "31/12/03");
        Drain(d);
        ui::test::PressKey(d, 13);
        EXPECT_EQ(Drain(d), (std::vector<std::string>{"Ok_Click"}));
    });
    f.Show(ui::vbModal);
    EXPECT_TRUE(f.Date.HasFocus());
}

TEST(ValidateEvent, AMessageBoxOrHidingTheFormRunsNoValidate) {
    TestUi ui;
    EntryDialog f;
    ui.OnModal<EntryDialog>([&](EntryDialog& d) {
        ui::test::Type(d.Date, "3");
        Drain(d);
        ui.AnswerMsgBox();
        ui::MsgBox("Please enter a valid date");
        d.Hide();
        EXPECT_EQ(Drain(d), std::vector<std::string>{});
    });
    f.Show(ui::vbModal);
}

TEST(ValidateEvent, ARealMouseClickOnTheButtonIsSwallowed) {
    TestUi ui;
    EntryDialog f;
    f.Show();
    QWidget* w = f.Window();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    f.Date.SetFocus();
    ui::test::Type(f.Date, "12");
    Drain(f);
    auto* ok = static_cast<QPushButton*>(f.Ok.Widget());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(Drain(f), (std::vector<std::string>{"Date_Validate"}));
    EXPECT_TRUE(f.Date.HasFocus());
    EXPECT_EQ(QApplication::focusWidget(), f.Date.Widget());
    // The next click, with a valid date, goes through.
    f.Date.SetText("12/12/2012");
    Drain(f);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(Drain(f), (std::vector<std::string>{"Date_Validate", "Date_LostFocus", "Ok_Click"}));
}

TEST(FocusEvents, ShowFocusesTheFirstControlInTabOrderAndReShowRestoresIt) {
    TestUi ui;
    EntryDialog f;
    f.Show();
    EXPECT_TRUE(f.Number.HasFocus());
    EXPECT_EQ(Drain(f),
              (std::vector<std::string>{"Form_Load", "Form_Resize", "Form_Activate", "Number_GotFocus"}));
    f.Date.SetFocus();
    f.Hide();
    f.SetTabIndex(f.Ok, 0);
    Drain(f);
    f.Show();
    EXPECT_TRUE(f.Date.HasFocus());
    EXPECT_EQ(Drain(f), (std::vector<std::string>{"Form_Activate"}));  // no second Resize
}

TEST(FocusEvents, SetFocusOnAControlThatCannotTakeItIsError5) {
    TestUi ui;
    EntryDialog f;
    auto code = [](auto&& fn) {
        try {
            fn();
        } catch (const vb::RuntimeError& e) {
            return e.Number();
        }
        return 0;
    };
    EXPECT_EQ(code([&] { f.Number.SetFocus(); }), 5);  // form not shown
    f.Show();
    f.Number.SetEnabled(false);
    EXPECT_EQ(code([&] { f.Number.SetFocus(); }), 5);
    f.Number.SetEnabled(true);
    EXPECT_EQ(code([&] { f.Number.SetFocus(); }), 0);
    EXPECT_EQ(code([&] { f.Label1.SetFocus(); }), 5);
}

TEST(FocusEvents, TabMovesThroughTheTabOrderWithValidate) {
    TestUi ui;
    EntryDialog f;
    f.Show();
    ui::test::PressKey(f, 9);
    EXPECT_TRUE(f.Date.HasFocus());
    ui::test::Type(f.Date, "1");
    ui::test::PressKey(f, 9);
    EXPECT_TRUE(f.Date.HasFocus());  // cancelled
    ui::test::PressKey(f, 9, ui::vbShiftMask);
    EXPECT_TRUE(f.Date.HasFocus());
    f.Date.SetText("");
    ui::test::PressKey(f, 9, ui::vbShiftMask);
    EXPECT_TRUE(f.Number.HasFocus());
}

// A form with key handlers on its control and on itself.
class KeyForm : public ui::Form {
  public:
    KeyForm() : Form("KeyForm") {
        Field.KeyDown = [this](int& code, int shift) {
            log.push_back("KeyDown " + std::to_string(code) + " " + std::to_string(shift));
            if (code == consumeCode) code = 0;
        };
        Field.KeyPress = [this](int& ascii) {
            log.push_back("KeyPress " + std::to_string(ascii));
            if (ascii >= 'a' && ascii <= 'z') ascii -= 32;
        };
        Field.KeyUp = [this](int& code, int) { log.push_back("KeyUp " + std::to_string(code)); };
    }
    ui::TextBox Field{this, "Field"};
    std::vector<std::string> log;
    int consumeCode = -1;

  protected:
    void Form_KeyDown(int& code, int) override { log.push_back("Form_KeyDown " + std::to_string(code)); }
    void Form_KeyPress(int& ascii) override {
        log.push_back("Form_KeyPress " + std::to_string(ascii));
        if (ascii == 27) ascii = 0;
    }
};

TEST(KeyEvents, ControlKeysCanBeConsumedOrReplaced) {
    TestUi ui;
    KeyForm f;
    f.Show();
    ui::test::PressKey(f, 'A', 0, 'a');
    EXPECT_EQ(f.Field.Text(), "A");  // KeyAscii replaced by the handler
    EXPECT_EQ(f.log, (std::vector<std::string>{"KeyDown 65 0", "KeyPress 97", "KeyUp 65"}));
    f.log.clear();
    f.consumeCode = 'B';
    ui::test::PressKey(f, 'B', ui::vbShiftMask, 'B');
    EXPECT_EQ(f.Field.Text(), "A");  // consumed in KeyDown: no KeyPress, nothing typed
    EXPECT_EQ(f.log, (std::vector<std::string>{"KeyDown 66 1", "KeyUp 66"}));
}

TEST(KeyEvents, WithKeyPreviewTheFormSeesKeysFirst) {
    TestUi ui;
    KeyForm f;
    f.SetKeyPreview(true);
    f.Show();
    ui::test::PressKey(f, 27);
    EXPECT_EQ(f.log,
              (std::vector<std::string>{"Form_KeyDown 27", "KeyDown 27 0", "Form_KeyPress 27", "KeyUp 27"}));
}

TEST(DefaultButton, IsExclusiveMayBeNoneAndFollowsRunTimeChanges) {
    TestUi ui;
    EntryDialog f;
    f.hideOnOk = false;
    f.Show();
    EXPECT_TRUE(f.Ok.Default());
    f.Cancel.SetDefault(true);
    EXPECT_FALSE(f.Ok.Default());
    f.Cancel.SetDefault(false);
    EXPECT_EQ(f.DefaultButton(), nullptr);
    f.Ok.SetDefault(true);
    f.Ok.SetEnabled(false);
    Drain(f);
    ui::test::PressKey(f, 13);  // a disabled default button does not run
    EXPECT_EQ(Drain(f), std::vector<std::string>{});
    f.Ok.SetEnabled(true);
    // Enter on a focused button clicks that button.
    ui::test::Focus(f.Cancel);
    Drain(f);
    ui::test::PressKey(f, 13);
    EXPECT_EQ(Drain(f), (std::vector<std::string>{"Cancel_Click", "Form_Unload"}));
}

}  // namespace
