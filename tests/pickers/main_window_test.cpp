// The pickers as the main window leaves them: its document kind decides what the document picker
// lists, with the pickers installed as start-up installs them.
#include <QWidget>
#include <string>

#include "picker_support.h"
#include "workbench/Neighbours.h"
#include "workbench/window_support.h"

namespace {

class FromTheMainWindow : public window_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        fx().Open(Tbl::UCFG);
        modDnolist::MultiSelect = true;
    }
    // The document picker's rows, opened as the disposition dialog's document button opens it.
    std::string DocumentsListed() {
        std::string rows;
        ui.OnModal<DocNumberList>([&](DocNumberList& f) {
            rows = picker_support::Items(f.lsvTable);
            ui::test::Click(f.Cancel);
        });
        modMain::PickAccepted = 0;
        contracts::Picking().ShowDocNumberList(true);
        return rows;
    }
};

TEST_F(FromTheMainWindow, TheDocumentKindDecidesWhatTheDocumentPickerLists) {
    AddFile("F1", "0001", "001");
    AddDoc("L1", "");
    AddDoc("L2", "");
    AddDoc("A1", "", "", "F1", "0001");
    Archiving& w = Window();
    ui::test::Click(w.OptAD);
    EXPECT_EQ(DocumentsListed(), "A1");
    ui::test::Click(w.OptLD);
    EXPECT_EQ(DocumentsListed(), "L1 L2");  // the same picker, its page filled anew
    ui::test::Click(w.OptB);
    EXPECT_EQ(DocumentsListed(), "L1 L2");  // the other kinds leave it
}

// The file picker, opened from the disposition dialog's file button, is moved by the user and then
// dragged lower than its least height: the height comes back to the least alone, and the window
// keeps the width the user gave it and stays where the user put it.
TEST_F(FromTheMainWindow, APickerShrunkBelowItsLeastHeightAfterAMoveStaysWhereTheUserPutIt) {
    AddFile("F1", "0001", "002");
    Archiving& w = Window();
    Select(w, {});
    bool picked = false;
    ui.OnModal<FileNumberList>([&](FileNumberList& f) {
        picked = true;
        QWidget* window = f.Window();
        window->move(260, 190);
        const int width = window->width() + 40;
        window->resize(width, 60);
        EXPECT_EQ(window->pos(), QPoint(260, 190));
        EXPECT_EQ(window->width(), width);
        EXPECT_EQ(f.Left(), ui::PixelsToTwipsX(260));
        EXPECT_EQ(f.Top(), ui::PixelsToTwipsY(190));
        EXPECT_EQ(f.Height(), 3215);
        // The list and the buttons are laid out for what the window has.
        EXPECT_LE(f.Nxt.Top() + f.Nxt.Height(), f.ScaleHeight());
        EXPECT_EQ(f.Ok.Left(), f.ScaleWidth() - f.Ok.Width() - 300);
        ui::test::Click(f.Cancel);
    });
    ui.OnModal<ArchDlg>([](ArchDlg& d) {
        ui::test::Click(d.FileNumber);
        ui::test::Click(d.Cancel);
    });
    ui::test::Click(w.ArchiveBtn);
    EXPECT_TRUE(picked);
}

}  // namespace
