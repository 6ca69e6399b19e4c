// A sample form rendered to a PNG under the test's scratch folder, to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cstdlib>

#include "sample_forms.h"
#include "ui/gtest_ui.h"

namespace {

class SampleForm : public ui::Form {
  public:
    SampleForm() : Form("SampleForm") {}
    ui::Label Label1{this, "Label1"};
    ui::TextBox EFileNr{this, "EFileNr"};
    ui::TextBox EPartNr{this, "EPartNr"};
    ui::Label Label7{this, "Label7"};
    ui::MaskEdBox EffectiveDate{this, "EffectiveDate"};
    ui::Label Label5{this, "Label5"};
    ui::ComboBox LocCombo{this, "LocCombo"};
    ui::Frame Opt{this, "Opt"};
    ui::ControlArray<ui::OptionButton> Item{this, "Item", 2};
    ui::CheckBox chkNone{this, "chkNone"};
    ui::ListBox List{this, "List", ui::vbMultiSelectExtended};
    ui::CommandButton Ok{this, "Ok"};
    ui::CommandButton Cancel{this, "Cancel"};

  protected:
    void Design() override {
        SetCaption("Archive File");
        SetBorderStyle(ui::vbFixedDialog);
        SetClientSize(8070, 3800);
        Label1.Move(120, 150, 1335, 255);
        Label1.SetCaption("File/Part No:");
        EFileNr.Move(1500, 120, 1935, 285);
        EPartNr.Move(3480, 120, 615, 285);
        Label7.Move(120, 540, 1335, 255);
        Label7.SetCaption("Movement  date:");
        EffectiveDate.Move(1500, 480, 1215, 285);
        EffectiveDate.SetMask("##/##/####");
        Label5.Move(120, 870, 1335, 255);
        Label5.SetCaption("Location code:");
        LocCombo.Move(1500, 840, 2595, 315);
        Opt.Move(120, 1260, 3975, 855);
        Opt.SetCaption("Picking list");
        for (int i = 0; i < 2; ++i) {
            Item(i).SetContainer(Opt);
            Item(i).Move(120, 240 + 300 * i, 3700, 255);
        }
        Item(0).SetCaption("Replace existing picking list");
        Item(1).SetCaption("Append to existing picking list");
        chkNone.Move(4320, 1320, 1500, 255);
        chkNone.SetCaption("None:");
        List.Move(120, 2280, 6540, 1395);
        List.SetTabStops({60, 90});
        Ok.Move(6780, 30, 1215, 375);
        Ok.SetCaption("&OK");
        Ok.SetDefault(true);
        Cancel.Move(6780, 480, 1215, 375);
        Cancel.SetCaption("&Cancel");
    }
    void Form_Load() override {
        EFileNr.SetText("1999/0042");
        EPartNr.SetText("1");
        EffectiveDate.SetText("05/03/2004");
        LocCombo.AddItem("A01            Basement");
        LocCombo.SetListIndex(0);
        Item(0).SetValue(true);
        List.AddItem("1999/0042\t0001\tMinutes of the board");
        List.AddItem("1999/0043\t0001\tCorrespondence");
        List.SetSelected(1, true);
    }
};

TEST(Screenshot, ASampleFormRendersToAPngOfItsOuterSize) {
    ui::test::TestUi ui;
    SampleForm f;
    f.Show();
    const char* tmp = std::getenv("BOXWELL_TEST_TMP");
    const QString dir = tmp ? QString::fromLocal8Bit(tmp) : QDir::tempPath();
    QDir().mkpath(dir);
    const std::string path = (dir + "/sample_form.png").toStdString();
    ASSERT_TRUE(ui::test::SaveScreenshot(f, path));
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), ui::TwipsToPixelsX(f.Width()));
    EXPECT_EQ(image.height(), ui::TwipsToPixelsY(f.Height()));
}

}  // namespace
