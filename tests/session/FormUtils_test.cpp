// Operations on forms and controls: list columns and headings, fitted captions, read-only views,
// combo look-ups, placement, focus and the pointer.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "fixtures/RaisedError.h"
#include "session/FormUtils.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"

namespace {

class ListForm : public ui::Form {
  public:
    ListForm() : Form("ListForm") {}
    ui::TextBox Header{this, "Header"};
    ui::ListBox List{this, "List"};
    ui::Label Caption{this, "Caption"};
    ui::TextBox Notes{this, "Notes", ui::Lines::Multi};

  protected:
    void Design() override {
        SetClientSize(9000, 5000);
        Header.Move(120, 120, 8000, 285);
        List.Move(120, 420, 8000, 2000);
        Caption.Move(120, 2500, 1500, 255);
        Notes.Move(120, 2900, 3000, 900);
    }
};

int Pixels(ui::Form& f, const std::string& text) {
    return QFontMetrics(f.Font()).horizontalAdvance(ui::ToQString(text));
}

TEST(SetTabStops, ColumnsFollowTheSamplesAndHeadingsAreCutToFit) {
    ui::test::TestUi ui;
    ListForm f;
    f.SetFontName("Courier New");
    f.SetFontBold(true);
    const std::vector<std::string> samples = {std::string(10, 'W'), std::string(20, 'X'), std::string(4, 'W'),
                                              std::string(20, 'W')};
    const std::string wide = "A heading much wider than its narrow sample";
    std::vector<std::string> headings = {"File Folder No", wide, "Part", "Title"};
    General::SetTabStops(f, f.Header, f.List, samples, headings, 4);

    EXPECT_EQ(f.FontName(), "MS Sans Serif");
    EXPECT_FALSE(f.FontBold());
    EXPECT_DOUBLE_EQ(f.FontSize(), 8.25);
    // Running positions, each column as wide as its sample and two blanks.
    for (int i = 0; i < 4; ++i) {
        const int previous = i == 0 ? 0 : General::TabStops[i - 1];
        EXPECT_GT(General::TabStops[i], previous);
    }
    EXPECT_GT(General::TabStops[3] - General::TabStops[2], General::TabStops[2] - General::TabStops[1]);
    // A heading no narrower than its column loses characters from the right until it is.
    for (int i = 0; i < 4; ++i) {
        const int column = Pixels(f, samples[i] + "  ");
        EXPECT_LT(Pixels(f, headings[i]), column) << i;
    }
    EXPECT_EQ(headings[0], "File Folder No");
    EXPECT_EQ(headings[3], "Title");
    ASSERT_LT(headings[1].size(), wide.size());
    EXPECT_TRUE(wide.starts_with(headings[1]));
    EXPECT_GE(Pixels(f, wide.substr(0, headings[1].size() + 1)),
              Pixels(f, samples[1] + "  "));  // no shorter than needed
    EXPECT_EQ(f.Header.Text(),
              headings[0] + "\t" + headings[1] + "\t" + headings[2] + "\t" + headings[3] + "\t");
    EXPECT_TRUE(f.Header.Locked());
}

TEST(SetTabStops, TheTableHoldsTwentyOneColumns) {
    ui::test::TestUi ui;
    ListForm f;
    std::vector<std::string> samples(22, "WW"), headings(22, "H");
    EXPECT_EQ(
        fixtures::RaisedError([&] { General::SetTabStops(f, f.Header, f.List, samples, headings, 22); }),
        vb::kSubscriptOutOfRange);
    EXPECT_GT(General::TabStops[20], General::TabStops[19]);
    std::vector<std::string> two(2, "H");
    EXPECT_EQ(fixtures::RaisedError([&] { General::SetTabStops(f, f.Header, f.List, samples, two, 3); }),
              vb::kSubscriptOutOfRange);
}

TEST(FitCaption, KeepsTheLongestLeftPartThatFits) {
    ui::test::TestUi ui;
    ListForm f;
    f.SetFontName("Courier New");
    f.Caption.SetFontName("MS Sans Serif");
    f.Caption.SetFontBold(true);
    const std::string text = "Records Center Space Number";

    General::FitCaption(text, f.Caption, f);
    const std::string fitted = f.Caption.Caption();
    ASSERT_FALSE(fitted.empty());
    ASSERT_LT(fitted.size(), text.size());
    EXPECT_TRUE(text.starts_with(fitted));
    // Measured in the label's font on the form, which gets its own font back afterwards.
    EXPECT_EQ(f.FontName(), "Courier New");
    f.SetFontName("MS Sans Serif");
    f.SetFontBold(true);
    const double room = f.Caption.Width() * ui::LogicalDpiX() / 1440.0;
    EXPECT_LE(Pixels(f, fitted), room);
    EXPECT_GT(Pixels(f, text.substr(0, fitted.size() + 1)), room);

    f.Caption.SetWidth(3000 * 4);
    General::FitCaption(text, f.Caption, f);
    EXPECT_EQ(f.Caption.Caption(), text);
    f.Caption.SetWidth(15);  // one pixel: not even one character
    General::FitCaption(text, f.Caption, f);
    EXPECT_EQ(f.Caption.Caption(), "");
}

// A label that wraps words, two lines high, keeps a caption that fits in two lines; one line
// high, it is cut as a label of one line; a caption too long for its lines loses words from the
// right until its lines fit.
TEST(FitCaption, AWordWrappingLabelIsMeasuredByItsLines) {
    ui::test::TestUi ui;
    ListForm f;
    f.Caption.SetWordWrap(true);
    f.Caption.Move(120, 2500, 1095, 435);
    General::FitCaption("Supplemental Markup", f.Caption, f);
    EXPECT_EQ(f.Caption.Caption(), "Supplemental Markup");

    const std::string longer = "Supplemental Markup of the records office's older files";
    General::FitCaption(longer, f.Caption, f);
    const std::string cut = f.Caption.Caption();
    EXPECT_TRUE(longer.starts_with(cut));
    EXPECT_GT(cut.size(), std::string("Supplemental Markup").size() - 3);
    EXPECT_LT(cut.size(), longer.size());

    f.Caption.SetHeight(195);
    General::FitCaption("Supplemental Markup", f.Caption, f);
    const std::string oneLine = f.Caption.Caption();
    f.Caption.SetWordWrap(false);
    General::FitCaption("Supplemental Markup", f.Caption, f);
    EXPECT_EQ(oneLine, f.Caption.Caption()) << "one line high: as a label that does not wrap";
    EXPECT_LT(oneLine.size(), std::string("Supplemental Markup").size());
}

class ViewForm : public ui::Form {
  public:
    ViewForm() : Form("ViewForm") {}
    ui::TextBox Title{this, "Title"};
    ui::ComboBox Location{this, "Location", ui::vbComboDropdown};
    ui::ComboBox Kind{this, "Kind", ui::vbComboDropdownList};
    ui::CheckBox Vital{this, "Vital"};
    ui::CheckBox Permanent{this, "Permanent", ui::Look::ThreeD};
    ui::OptionButton Open{this, "Open"};
    ui::Frame Box{this, "Box"};
    ui::ListBox Related{this, "Related"};
    ui::MaskEdBox Closed{this, "Closed"};
    ui::Label Caption{this, "Caption"};
    ui::CommandButton Ok{this, "Ok"};
    ui::Timer Tick{this, "Tick"};

  protected:
    void Form_Load() override {
        for (const char* item : {"BASEMENT       Basement store", "ATTIC          Attic", "Basement 2"}) {
            Location.AddItem(item);
            Kind.AddItem(item);
        }
    }
};

TEST(SetFormControlsState, LocksTheDataControlsOfAView) {
    ui::test::TestUi ui;
    ViewForm f;
    f.Location.SetText("BASEMENT");
    f.Location.SetSelStart(0);
    f.Location.SetSelLength(4);
    General::SetFormControlsState(f, true);

    EXPECT_TRUE(f.Title.Locked());
    EXPECT_FALSE(f.Title.TabStop());
    EXPECT_TRUE(f.Location.Locked());
    EXPECT_FALSE(f.Location.TabStop());
    EXPECT_EQ(f.Location.SelLength(), 0);
    EXPECT_TRUE(f.Kind.Locked());
    for (ui::Control* c : std::vector<ui::Control*>{&f.Vital, &f.Permanent}) {
        EXPECT_FALSE(c->Enabled()) << c->Name();
        EXPECT_FALSE(c->TabStop()) << c->Name();
    }
    for (ui::Control* c : std::vector<ui::Control*>{&f.Open, &f.Box, &f.Related}) {
        EXPECT_FALSE(c->Enabled()) << c->Name();
        EXPECT_TRUE(c->TabStop()) << c->Name();
    }
    // Date boxes, labels and buttons are left as they were.
    EXPECT_FALSE(f.Closed.Locked());
    EXPECT_TRUE(f.Closed.Enabled());
    EXPECT_TRUE(f.Closed.TabStop());
    EXPECT_TRUE(f.Ok.Enabled());
    EXPECT_TRUE(f.Caption.Enabled());

    General::SetFormControlsState(f, false);
    EXPECT_FALSE(f.Title.Locked());
    EXPECT_TRUE(f.Title.TabStop());
    EXPECT_FALSE(f.Location.Locked());
    for (ui::Control* c : std::vector<ui::Control*>{&f.Vital, &f.Permanent, &f.Open, &f.Box, &f.Related}) {
        EXPECT_TRUE(c->Enabled()) << c->Name();
        EXPECT_TRUE(c->TabStop()) << c->Name();
    }
}

TEST(FindComboItem, ExactFirstThenPrefixWhenAllowed) {
    ui::test::TestUi ui;
    ViewForm f;
    f.Kind.SetListIndex(1);
    EXPECT_FALSE(General::FindComboItem(f.Kind, "BASE", 0, false));  // only begins an item
    EXPECT_EQ(f.Kind.ListIndex(), 1);
    EXPECT_TRUE(General::FindComboItem(f.Kind, "basement 2", 0, false));  // letter case ignored
    EXPECT_EQ(f.Kind.ListIndex(), 2);
    EXPECT_TRUE(General::FindComboItem(f.Kind, "BASE", 0, true));
    EXPECT_EQ(f.Kind.ListIndex(), 0);
    EXPECT_TRUE(General::FindComboItem(f.Kind, "Basement 2", 0, true));  // an exact match wins
    EXPECT_EQ(f.Kind.ListIndex(), 2);
    EXPECT_FALSE(General::FindComboItem(f.Kind, "CELLAR", 0, true));
    EXPECT_EQ(f.Kind.ListIndex(), 2);
}

TEST(CenterFormIfOffScreen, RecentresOnlyTheAxesThatAreOff) {
    ui::test::TestUi ui;
    ui::SetScreenMetricsForTest(1024, 768);  // 15360 x 11520 twips
    struct Case {
        double left, top, width, height;
        double wantLeft, wantTop;
    } cases[] = {
        {-200, 300, 6000, 4000, 4680, 300},
        {100, 300, 20000, 4000, 100, 300},  // wider than the screen but on it
        {16000, -15, 6001, 4001, 4680, 3760},
        {12000, 9000, 6000, 4000, 12000, 9000},  // overhangs right and bottom: stays
    };
    ListForm f;
    for (const Case& c : cases) {
        f.Move(c.left, c.top, c.width, c.height);
        modPosform::CenterFormIfOffScreen(f);
        EXPECT_DOUBLE_EQ(f.Left(), c.wantLeft) << c.left;
        EXPECT_DOUBLE_EQ(f.Top(), c.wantTop) << c.top;
    }
    ui::ResetScreenMetrics();
}

TEST(FormsByTag, FoundAndActivatedIgnoringLetterCase) {
    ui::test::TestUi ui;
    ListForm a;
    ViewForm b;
    a.SetTag("FileView");
    b.SetTag("BOXVIEW  ");
    EXPECT_TRUE(General::IsFormLoaded("FILEVIEW"));
    EXPECT_FALSE(General::IsFormLoaded("BoxView"));  // no trimming here
    EXPECT_TRUE(General::IsFormLoaded("boxview  "));
    b.Unload();
    EXPECT_FALSE(General::IsFormLoaded("boxview  "));

    a.Show();
    a.SetWindowState(ui::vbMinimized);
    General::ActivateFormByTag("fileview   ");
    EXPECT_EQ(a.WindowState(), ui::vbNormal);
}

TEST(FocusAndPointer, SmallHelpers) {
    ui::test::TestUi ui;
    ViewForm f;
    f.Show();
    f.Title.SetText("Annual report");
    f.Title.SetSelStart(3);
    f.Title.SetSelLength(4);
    General::FocusAndSelect(f.Title);
    EXPECT_TRUE(f.Title.HasFocus());
    EXPECT_EQ(f.Title.SelStart(), 0);
    EXPECT_EQ(f.Title.SelLength(), 0);
    f.Location.SetEnabled(false);
    General::FocusAndSelect(f.Location);  // not enabled: nothing, no error
    EXPECT_TRUE(f.Title.HasFocus());

    General::BeepAtMaxLength(f.Title, 12);
    EXPECT_EQ(ui.Beeps(), 0);
    General::BeepAtMaxLength(f.Title, 13);
    EXPECT_EQ(ui.Beeps(), 1);

    const int yields = ui.DoEventsCalls();
    General::ShowBusy(f);
    EXPECT_EQ(f.MousePointer(), ui::vbHourglass);
    EXPECT_EQ(ui.DoEventsCalls(), yields + 2);
    General::ShowReady(f);
    EXPECT_EQ(f.MousePointer(), ui::vbDefault);
    General::SetScreenPointer(ui::vbHourglass);
    EXPECT_EQ(ui.ScreenPointer(), ui::vbHourglass);
    General::SetScreenPointer(0);
    EXPECT_EQ(ui.ScreenPointer(), 0);
}

TEST(SetTextScrollBar, ShownOnlyWhenTheWrappedTextIsTallerThanTheBox) {
    ui::test::TestUi ui;
    ListForm f;
    f.Show();
    auto policy = [&] { return static_cast<QPlainTextEdit*>(f.Notes.Widget())->verticalScrollBarPolicy(); };
    f.Notes.SetText("Two boxes of minutes.");
    modMultline::SetTextScrollBar(f.Notes, f);
    EXPECT_EQ(policy(), Qt::ScrollBarAlwaysOff);

    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "minutes of the board ";  // one paragraph: only wrapping makes it tall
    f.Notes.SetText(longText);
    modMultline::SetTextScrollBar(f.Notes, f);
    EXPECT_EQ(policy(), Qt::ScrollBarAlwaysOn);
    f.Notes.SetText("short again");
    modMultline::SetTextScrollBar(f.Notes, f);
    EXPECT_EQ(policy(), Qt::ScrollBarAlwaysOff);
}

}  // namespace
