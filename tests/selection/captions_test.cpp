// The captions the three criteria dialogs load, opened from the main window: the office's caption
// arrays where start-up loaded them, the built-in captions where it did not.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "selection/selection_support.h"
#include "session/conffld.h"

namespace {

using selection_support::SelectionTest;
using selection_support::Texts;

// A caption array whose entry i reads "C<i>".
std::vector<std::string> Numbered(std::size_t count) {
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < count; ++i)
        labels.push_back("C" + std::to_string(i));
    return labels;
}

class CaptionsTest : public SelectionTest {
  protected:
    // The captions of `labels` in the dialog that Select opens for `kind`; Cancel closes it.
    template <class Dialog>
    Texts Captions(ui::OptionButton& kind, std::function<std::vector<ui::Label*>(Dialog&)> labels) {
        Texts out;
        Select<Dialog>(kind, [&](Dialog& d) {
            for (ui::Label* label : labels(d))
                out.push_back(label->Caption());
            ui::test::Click(d.CancelButton);
        });
        return out;
    }
    Texts FileCaptions() {
        return Captions<FileSelect>(Window().OptF, [](FileSelect& d) {
            return std::vector<ui::Label*>{&d.lblFileNo, &d.lblClosed, &d.lblDisposal, &d.lblDept};
        });
    }
    Texts BoxCaptions() {
        return Captions<BoxSelect>(Window().OptB, [](BoxSelect& d) {
            return std::vector<ui::Label*>{&d.lblBoxNo, &d.lblContent, &d.lblSeries, &d.lblBoxType};
        });
    }
    Texts DocCaptions() {
        return Captions<DocSelect>(Window().OptLD, [](DocSelect& d) {
            return std::vector<ui::Label*>{&d.Label7, &d.Label4, &d.Label15, &d.Label8};
        });
    }
};

TEST_F(CaptionsTest, TheOfficesCaptionsNameTheCriteriaWithTheirJoiningWords) {
    conffld::FileLabels = Numbered(38);
    conffld::BoxLabels = Numbered(28);
    conffld::DocumentLabels = Numbered(51);

    EXPECT_EQ(FileCaptions(), (Texts{"C0", "C13 between", "C19 Code Range", "C18"}));
    EXPECT_EQ(BoxCaptions(), (Texts{"C0", "C13 between", "C14 Range", "C4"}));
    EXPECT_EQ(DocCaptions(), (Texts{"C1", "C18 between", "C30 Code Range", "C4"}));
}

TEST_F(CaptionsTest, WithoutTheOfficesCaptionsTheBuiltInOnesAreShown) {
    // The fixture starts with no caption arrays loaded.
    ASSERT_TRUE(conffld::FileLabels.empty());
    EXPECT_EQ(FileCaptions(),
              (Texts{"File Folder No", "Date closed between", "Vurazeviv Code Range", "Department"}));
    EXPECT_EQ(BoxCaptions(),
              (Texts{"User Box No", "Contents To Date between", "Series Code Range", "Box Type"}));
    EXPECT_EQ(DocCaptions(), (Texts{"Reg No", "Received between", "Vurazeviv Code Range", "Action Officer"}));
}

}  // namespace
