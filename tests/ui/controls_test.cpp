// Masked edit, combo, own Visible/Enabled, resize, timers, pointer, highlighting, text codes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <QWidget>
#include <memory>

#include "sample_forms.h"
#include "ui/gtest_ui.h"
#include "vb/text1252.h"

namespace {

using ui::test::TestUi;

int ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const vb::RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

TEST(MaskedEdit, TextKeepsPromptsAndLiterals) {
    TestUi ui;
    EntryDialog f;
    EXPECT_EQ(f.Date.Text(), "__/__/____");
    struct Case {
        std::string set;
        std::string text;
        int error;
    };
    const std::vector<Case> cases = {
        {"31/12/2003", "31/12/2003", 0},
        {"31/12/03__", "31/12/03__", 0},
        {"31/12", "31/12/____", 0},  // a shorter text fills the front
        {"", "__/__/____", 0},       // empty means every position empty
        {"31-12-2003", "__/__/____", 380},
        {"ab/cd/efgh", "__/__/____", 380},
        {"31/12/20031", "__/__/____", 380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        f.Date.SetText("");
        EXPECT_EQ(ErrorOf([&] { f.Date.SetText(c.set); }), c.error);
        EXPECT_EQ(f.Date.Text(), c.text);
    }
}

TEST(MaskedEdit, TypingFillsPlaceholdersAndSkipsLiterals) {
    TestUi ui;
    EntryDialog f;
    f.Show();
    ui::test::Type(f.Date, "3112x03");  // the letter is refused
    EXPECT_EQ(f.Date.Text(), "31/12/03__");
    f.Date.SetSelStart(0);
    f.Date.SetSelLength(10);
    EXPECT_EQ(f.Date.SelText(), "31/12/03__");
    ui::test::PressKey(f, 8);  // Backspace empties the selection
    EXPECT_EQ(f.Date.Text(), "__/__/____");
    // A new mask keeps a text that fits it, and empties one that does not.
    f.Date.SetText("05/03/2004");
    f.Date.SetMask("##/##/####");
    EXPECT_EQ(f.Date.Text(), "05/03/2004");
    f.Date.SetMask("####/##/##");
    EXPECT_EQ(f.Date.Text(), "____/__/__");
}

class ComboForm : public ui::Form {
  public:
    ComboForm() : Form("ComboForm") {
        Codes.Change = [this] { log.push_back("Codes_Change"); };
        Codes.Click = [this] { log.push_back("Codes_Click"); };
        Location.Change = [this] { log.push_back("Location_Change:" + Location.Text()); };
        Location.Click = [this] { log.push_back("Location_Click"); };
    }
    ui::ComboBox Codes{this, "Codes", ui::vbComboDropdownList};
    ui::ComboBox Location{this, "Location", ui::vbComboDropdown};
    std::vector<std::string> log;

  protected:
    void Form_Load() override {
        for (const char* item :
             {"001            Active", "002            Closed", "003            Archived"}) {
            Codes.AddItem(item);
            Location.AddItem(item);
        }
    }
};

TEST(ComboBox, ADropDownListSelectsByTextAndRaisesNoChange) {
    TestUi ui;
    ComboForm f;
    EXPECT_EQ(f.Codes.ListIndex(), -1);  // filling selects nothing
    EXPECT_EQ(f.Codes.Text(), "");
    f.Codes.SetText("002            CLOSED");
    EXPECT_EQ(f.Codes.ListIndex(), 1);
    EXPECT_EQ(f.Codes.Text(), "002            Closed");
    EXPECT_EQ(ErrorOf([&] { f.Codes.SetText("009"); }), 383);
    f.Codes.SetText("");
    EXPECT_EQ(f.Codes.ListIndex(), -1);
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.Codes.FindExact("003            archived"), 2);
    EXPECT_EQ(f.Codes.FindExact("003"), -1);
    EXPECT_EQ(f.Codes.FindPrefix("00"), 0);
    EXPECT_EQ(f.Codes.FindPrefix("004"), -1);
}

TEST(ComboBox, ADropDownComboRaisesChangeOnTextAndClickOnChoice) {
    TestUi ui;
    ComboForm f;
    f.Show();
    f.Location.SetText("ABC");
    f.Location.SetText("ABC");
    EXPECT_EQ(f.Location.ListIndex(), -1);
    f.Location.SetListIndex(0);  // code set: no events
    EXPECT_EQ(f.Location.Text(), "001            Active");
    ui::test::ChooseItem(f.Location, 2);
    EXPECT_EQ(f.Location.ListIndex(), 2);
    ui::test::Type(f.Location, "X");
    EXPECT_EQ(f.Location.ListIndex(), -1);
    EXPECT_EQ(f.log,
              (std::vector<std::string>{"Location_Change:ABC", "Location_Click", "Location_Change:X"}));
    f.Location.SetLocked(true);
    f.log.clear();
    ui::test::Type(f.Location, "Y");
    EXPECT_EQ(f.Location.Text(), "X");
    EXPECT_TRUE(f.log.empty());
}

class ContainerForm : public ui::Form {
  public:
    ContainerForm() : Form("ContainerForm") {}
    ui::Frame Opt{this, "Opt"};
    ui::OptionButton Item0{this, "Item0"};
    ui::OptionButton Item1{this, "Item1"};
    ui::TabControl SSTab1{this, "SSTab1", 2};
    ui::Label Caption2{this, "Caption2"};
    ui::TextBox Field2{this, "Field2"};
    ui::CheckBox Check{this, "Check"};

  protected:
    void Design() override {
        SetClientSize(8000, 5000);
        Opt.Move(120, 120, 3000, 1000);
        Item0.SetContainer(Opt);
        Item0.Move(120, 240, 2500, 255);
        Item1.SetContainer(Opt);
        Item1.Move(120, 600, 2500, 255);
        SSTab1.Move(3300, 120, 4500, 3000);
        Caption2.SetContainer(SSTab1.Tab(1));
        Caption2.Move(45, 250, 1275, 195);
        Field2.SetContainer(SSTab1.Tab(1));
        Field2.Move(1350, 250, 2000, 285);
        Check.Move(120, 1300, 2000, 255);
    }
};

TEST(OwnState, VisibleAndEnabledAnswerTheControlsOwnSetting) {
    TestUi ui;
    ContainerForm f;
    // Form not shown, page not current, frame disabled: the own settings still answer.
    EXPECT_TRUE(f.Caption2.Visible());
    EXPECT_FALSE(f.Caption2.Widget()->isVisible());
    f.Opt.SetEnabled(false);
    EXPECT_TRUE(f.Item0.Enabled());
    EXPECT_FALSE(f.Item0.Widget()->isEnabled());
    f.Show();
    EXPECT_TRUE(f.Field2.Visible());
    EXPECT_FALSE(f.Field2.Widget()->isVisible());  // on the second page
    f.Field2.SetVisible(false);
    f.SSTab1.SetCurrentTab(1);
    EXPECT_FALSE(f.Field2.Visible());
    EXPECT_TRUE(f.Caption2.Widget()->isVisible());
    // Positions on a page are relative to the page.
    EXPECT_EQ(f.Caption2.Widget()->pos(), QPoint(3, 17));
    EXPECT_EQ(f.Caption2.ContainerOf(), &f.SSTab1.Tab(1));
    f.Opt.SetEnabled(true);
    EXPECT_TRUE(f.Item0.Widget()->isEnabled());
}

TEST(OwnState, OptionsInOneContainerExcludeEachOtherWithoutClicks) {
    TestUi ui;
    ContainerForm f;
    int clicks = 0;
    f.Item0.Click = [&] { ++clicks; };
    f.Item0.SetValue(true);
    EXPECT_TRUE(f.Item0.Value());
    f.Item1.SetValue(true);
    EXPECT_FALSE(f.Item0.Value());
    f.Item1.SetValue(false);  // VB allows clearing the group
    EXPECT_FALSE(f.Item1.Value());
    f.Check.SetValue(ui::vbChecked);
    EXPECT_EQ(f.Check.Value(), ui::vbChecked);
    EXPECT_EQ(clicks, 0);
    f.Show();
    ui::test::Click(f.Item0);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(f.Item0.Value());
}

TEST(Resize, FiresOnFirstShowAndRealChangesNotOnReShow) {
    TestUi ui;
    EntryDialog f;
    f.SetBorderStyle(ui::vbSizable);
    f.SetWidth(6000);  // before the first show: nothing yet
    EXPECT_EQ(f.resizes, 0);
    f.Show();
    EXPECT_EQ(f.resizes, 1);
    f.Hide();
    f.Show();
    EXPECT_EQ(f.resizes, 1);
    f.SetWidth(6000);
    EXPECT_EQ(f.resizes, 1);
    f.SetWidth(7000);
    EXPECT_EQ(f.resizes, 2);
    f.SetWindowState(ui::vbMinimized);
    EXPECT_EQ(f.resizes, 3);
    EXPECT_EQ(f.WindowState(), ui::vbMinimized);
}

// Enforces a minimum width from inside Resize, as the pickers do.
class MinimumForm : public ui::Form {
  public:
    MinimumForm() : Form("MinimumForm") {}
    int resizes = 0;

  protected:
    void Form_Resize() override {
        ++resizes;
        if (ScaleWidth() < 3000) SetWidth(3000 + 120);
    }
};

TEST(Resize, ASizeSetInsideResizeRaisesItAgainAndSettles) {
    TestUi ui;
    MinimumForm f;
    f.SetWidth(1500);
    f.Show();
    EXPECT_EQ(f.resizes, 2);
    EXPECT_DOUBLE_EQ(f.ScaleWidth(), 3000);
}

TEST(Timers, EnablingAgainRestartsTheCountdown) {
    // Restarted every third of its interval, for twice the interval in all: without the restart it
    // would tick. The margins are wide so that a busy machine's late wake-ups do not make it tick.
    TestUi ui;
    EntryDialog f;
    int ticks = 0;
    f.Timer1.Tick = [&] { ++ticks; };
    f.Timer1.SetInterval(300);
    f.Timer1.SetTimerEnabled(true);
    for (int i = 0; i < 6; ++i) {
        ui::test::Wait(100);
        f.Timer1.SetTimerEnabled(false);
        f.Timer1.SetInterval(300);
        f.Timer1.SetTimerEnabled(true);
    }
    EXPECT_EQ(ticks, 0);
    ui::test::Wait(600);
    EXPECT_GE(ticks, 1);
}

// A form destroyed while its timer runs, without its unload, as the forms of a program are at its
// end: the timer never calls the control it no longer has (under the sanitizer such a call fails
// the test).
TEST(Timers, AFormDestroyedWhileItsTimerRunsIsNeverCalledBack) {
    TestUi ui;
    int ticks = 0;
    EntryDialog& f = ui::The<EntryDialog>();
    f.Timer1.Tick = [&] { ++ticks; };
    f.Timer1.SetInterval(10);
    f.Timer1.SetTimerEnabled(true);
    f.Show();
    ui::ResetDefaultForms();
    // Events processed as a busy program yields, which runs timers but leaves deferred deletes.
    for (int i = 0; i < 10; ++i) {
        QThread::msleep(15);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(ticks, 0);
}

TEST(ScreenPointer, IsOneValueNotAStack) {
    ui::test::EnsureApplication();
    ui::Services& p = ui::ProductionServices();
    p.SetScreenPointer(ui::vbHourglass);
    p.SetScreenPointer(ui::vbHourglass);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    p.SetScreenPointer(ui::vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(p.ScreenPointer(), 0);
}

TEST(FocusHighlight, PaintsEntryFieldsOfRegisteredFormsOnly) {
    TestUi ui;
    EntryDialog f;
    ui::FocusHelper& h = ui::FocusHelper::Instance();
    h.SetInactiveColor(ui::kButtonFace);
    h.SetFocusColor(0x00FFFF);  // yellow
    f.Show();
    auto base = [](ui::Control& c) { return c.Widget()->palette().color(QPalette::Base); };
    const QColor plain = base(f.Number);
    h.Register(f);
    EXPECT_EQ(base(f.Number), QColor(255, 255, 0));  // it has the focus
    EXPECT_EQ(base(f.Date), ui::ToQColor(ui::kButtonFace));
    f.Date.SetFocus();
    EXPECT_EQ(base(f.Number), ui::ToQColor(ui::kButtonFace));
    EXPECT_EQ(base(f.Date), QColor(255, 255, 0));
    // A highlighter switched by the form itself.
    const int key = h.KeyOf(f, f.Number);
    h.HighlighterOf(key).GotFocus();
    EXPECT_EQ(base(f.Number), QColor(255, 255, 0));
    h.Unregister(f);
    EXPECT_EQ(base(f.Number), plain);
    EXPECT_FALSE(h.HighlighterOf(key));
}

TEST(Text1252, EveryByteRoundTripsThroughAWidget) {
    std::string all;
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_EQ(ui::FromQString(ui::ToQString(all)), all);
    EXPECT_EQ(ui::ToQString("\x80\x93"), QString::fromUtf8("\u20AC\u201C"));
    EXPECT_EQ(ui::FromQString(QString::fromUtf8("\u4E00")), "?");
    EXPECT_EQ(vb::Upper1252("abc\xE9\x9A\xFF"), "ABC\xC9\x8A\x9F");
}

TEST(Twips, ConvertAtTheScreensResolution) {
    ui::test::EnsureApplication();
    ui::SetScreenMetricsForTest(1024, 768, 120);
    EXPECT_DOUBLE_EQ(ui::TwipsPerPixelX(), 12);
    EXPECT_EQ(ui::TwipsToPixelsX(1440), 120);
    EXPECT_DOUBLE_EQ(ui::ScreenWidthTwips(), 1024 * 12);
    ui::ResetScreenMetrics();
    EXPECT_DOUBLE_EQ(ui::TwipsPerPixelX(), 15);
}

}  // namespace

namespace {

class ReportForm : public ui::Form {
  public:
    ReportForm() : Form("ReportForm") {}
    ui::CommonDialog CommonDialog1{this, "CommonDialog1"};
};

TEST(CommonDialog, SaveAnswersThePathOrRaises32755OnCancel) {
    ui::test::TestUi ui;
    ReportForm f;
    f.CommonDialog1.SetDialogTitle("Save Report");
    f.CommonDialog1.SetFilter("Text (*.rtf)|*.rtf|HTML (*.htm)|*.htm|All (*.*)|*.*");
    f.CommonDialog1.SetFileName("*.rtf");
    f.CommonDialog1.SetCancelError(true);
    ui.AnswerFileDialog("/tmp/report.rtf");
    f.CommonDialog1.ShowSave();
    EXPECT_EQ(f.CommonDialog1.FileName(), "/tmp/report.rtf");
    EXPECT_EQ(ui.FileDialogs().at(0).title, "Save Report");
    ui.AnswerFileDialog(std::nullopt);
    EXPECT_EQ(ErrorOf([&] { f.CommonDialog1.ShowSave(); }), vb::kCancelSelected);
    EXPECT_EQ(f.CommonDialog1.FileName(), "/tmp/report.rtf");
}

TEST(HostWindow, HideAndShowActOnTheWindowAlone) {
    ui::test::TestUi ui;
    EntryDialog f;
    ui.OnModal<EntryDialog>([](EntryDialog& d) {
        d.HideWindow();
        EXPECT_FALSE(d.Visible());
        EXPECT_TRUE(d.IsShown());  // the modal show goes on
        d.ShowWindowNoActivate();
        EXPECT_TRUE(d.Visible());
        EXPECT_EQ(d.activates, 1);
        ui::test::Click(d.Ok);
    });
    f.Show(ui::vbModal);
    EXPECT_EQ(f.unloads, 0);
}

}  // namespace
