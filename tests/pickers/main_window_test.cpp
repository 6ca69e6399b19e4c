// The pickers as the main window leaves them: its document kind decides what the document picker
// lists, with the pickers installed as start-up installs them.
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cstdlib>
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

// Whether row `item` (1-based) of the list is painted in the selection's colour, as the user sees it.
bool DrawnSelected(ui::ListView& list, int item) {
    auto* view = static_cast<QAbstractItemView*>(list.Widget());
    const QImage image = view->viewport()->grab().toImage();
    const QRect row = view->visualRect(view->model()->index(item - 1, 0));
    const QColor at = image.pixelColor(row.right() - 3, row.center().y());
    const QPalette::ColorGroup group = view->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const QColor highlight = view->palette().color(group, QPalette::Highlight);
    // The current row, which has the focus, is drawn a shade apart.
    return std::abs(at.red() - highlight.red()) + std::abs(at.green() - highlight.green()) +
               std::abs(at.blue() - highlight.blue()) <
           12;
}

// Clicks in a picker's list with the mouse, each on its row: row 1, then rows 2 and 4 with Ctrl
// held, then row 2 with Ctrl again, which takes it out, and row 2 with Ctrl once more. Tells how
// the rows were drawn after the first three clicks and after the fourth.
struct Drawn {
    std::string picked, afterToggle;
};
Drawn PickRowsOneTwoAndFour(ui::test::TestUi& ui, ui::ListView& list) {
    auto* view = static_cast<QAbstractItemView*>(list.Widget());
    auto click = [&](int item, int shift) {
        ui.SetShiftState(shift);
        const QPoint at = view->visualRect(view->model()->index(item - 1, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, shift ? Qt::ControlModifier : Qt::NoModifier, at);
        ui.SetShiftState(0);
    };
    auto drawn = [&] {
        std::string rows;
        for (int i = 1; i <= list.ItemCount(); ++i)
            rows += DrawnSelected(list, i) ? '1' : '0';
        return rows;
    };
    Drawn d;
    click(1, 0);
    click(2, ui::vbCtrlMask);
    click(4, ui::vbCtrlMask);
    d.picked = drawn();
    click(2, ui::vbCtrlMask);  // Ctrl on a picked row takes it out again
    d.afterToggle = drawn();
    click(2, ui::vbCtrlMask);
    return d;
}

// One row clicked, then two more with Ctrl held, each by the mouse on the row: the picker's list
// shows all three picked, as the basket holds them, and what the disposition dialog then takes.
TEST_F(FromTheMainWindow, RowsPickedIntoTheBasketAreAllShownSelected) {
    for (const char* number : {"F1", "F2", "F3", "F4"})
        AddFile(number, "0001", "002");
    Archiving& w = Window();
    Select(w, {});
    Drawn drawn;
    ui.OnModal<FileNumberList>([&](FileNumberList& f) {
        drawn = PickRowsOneTwoAndFour(ui, f.lsvTable);
        ui::test::Click(f.Ok);
    });
    std::string taken;
    ui.OnModal<ArchDlg>([&](ArchDlg& d) {
        ui::test::Click(d.FileNumber);
        taken = d.EFileNr.Text();
        ui::test::Click(d.Cancel);
    });
    ui::test::Click(w.ArchiveBtn);
    EXPECT_EQ(drawn.picked, "1101");
    EXPECT_EQ(drawn.afterToggle, "1001");
    EXPECT_EQ(taken, "MULTIPLE SELECTION");
    EXPECT_EQ(modMain::SelectedFileNos, (std::vector<std::string>{window_support::Pad("F1", 20), window_support::Pad("F2", 20),
                                                                 window_support::Pad("F4", 20)}));
}

// The same in the document picker, opened from the disposition dialog for loose documents.
TEST_F(FromTheMainWindow, DocumentsPickedIntoTheBasketAreAllShownSelected) {
    for (const char* number : {"L1", "L2", "L3", "L4"})
        AddDoc(number, "");
    Archiving& w = Window();
    ui::test::Click(w.OptLD);
    Select(w, {});
    Drawn drawn;
    ui.OnModal<DocNumberList>([&](DocNumberList& f) {
        drawn = PickRowsOneTwoAndFour(ui, f.lsvTable);
        ui::test::Click(f.Ok);
    });
    std::string taken;
    ui.OnModal<ArchDlg>([&](ArchDlg& d) {
        ui::test::Click(d.DocNumber);
        taken = d.EFileNr.Text();
        ui::test::Click(d.Cancel);
    });
    ui::test::Click(w.ArchiveBtn);
    EXPECT_EQ(drawn.picked, "1101");
    EXPECT_EQ(drawn.afterToggle, "1001");
    EXPECT_EQ(taken, "MULTIPLE SELECTION");
    // In the basket's order, as the clicks left it: L2 came back last.
    EXPECT_EQ(modMain::SelectedLooseDocNos, (std::vector<std::string>{window_support::Pad("L1", 10), window_support::Pad("L4", 10),
                                                                     window_support::Pad("L2", 10)}));
}

// The click on the file picker's OK as a real display delivers it after typing: the focus leaves
// the file number inside the press's delivery, whose leave handling completes the number and
// yields, while the click's release already waits behind the press. A number no file has is
// refused with its message, as when Enter is pressed.
TEST_F(FromTheMainWindow, OkClickedAfterTypingAnUnknownNumberInTheFilePickerSaysSo) {
    AddFile("ADM/2003/0001", "0001", "002");
    AddFile("PRO/2026/0002", "0001", "002");
    Archiving& w = Window();
    Select(w, {0});
    for (const bool byMouse : {true, false}) {
        SCOPED_TRACE(byMouse ? "clicked" : "Enter");
        bool shown = true;
        ui.OnModal<FileNumberList>([&](FileNumberList& f) {
            if (byMouse) {
                // Focus events come to the window that is active, as at the windows.
                f.Window()->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(f.Window()));
            }
            ui::test::Type(f.file_no, "ZZZ/0000/0000");
            ui.AnswerMsgBox(ui::vbOK, "Invalid file number");
            if (byMouse) {
                ASSERT_EQ(QApplication::focusWidget(), f.file_no.Widget());
                QWidget* ok = f.Ok.Widget();
                const QPoint at = ok->rect().center();
                QCoreApplication::postEvent(ok, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at),
                                                                QPointF(ok->mapToGlobal(at)), Qt::LeftButton,
                                                                Qt::NoButton, Qt::NoModifier));
                QTest::mousePress(ok, Qt::LeftButton, Qt::NoModifier, at);
                QCoreApplication::processEvents();
            } else {
                ui::test::PressKey(f, 13);
            }
            shown = f.IsShown();
            ui::test::Click(f.Cancel);
        });
        ui.OnModal<ArchDlg>([](ArchDlg& d) {
            ui::test::Click(d.FileNumber);
            ui::test::Click(d.Cancel);
        });
        const std::size_t before = ui.MsgBoxes().size();
        ui::test::Click(w.ArchiveBtn);
        ASSERT_EQ(ui.MsgBoxes().size(), before + 1);
        EXPECT_EQ(ui.MsgBoxes().back().text, "Invalid file number");
        EXPECT_TRUE(shown);  // the picker stays open
    }
}

}  // namespace
