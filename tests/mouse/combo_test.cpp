// The drop-down lists of the dialogs' combos, as the main window opens them: each list is as wide
// as its longest entry needs (within the screen), an entry too long even so is cut at its end, and
// the entry chosen with the mouse shows in the box from its start.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "hands.h"
#include "ui/controls.h"
#include "ui/ui.h"

namespace {

using mouse::Outcome;
using mouse::Row;

struct Dialog {
    const char* name;
    Row path;
};

void PrintTo(const Dialog& d, std::ostream* os) {
    *os << d.name;
}

Row To(const char* kind, const char* action, const char* dialog) {
    return Row{"", kind, action, {}, dialog, {}, "", "-"};
}

const std::vector<Dialog> kDialogs = {
    {"Disposition", To("OptF", "ArchiveBtn", "ArchDlg")},
    {"BoxMove", To("OptB", "IntStoBtn", "offsite")},
    {"FileSelection", To("OptF", "SelectBtn", "FileSelect")},
    {"BoxSelection", To("OptB", "SelectBtn", "BoxSelect")},
    {"DocumentSelection", To("OptLD", "SelectBtn", "DocSelect")},
};

// What one combo showed: its width, its list's, what its longest entry needs, and the box's text
// and caret after that entry was clicked in the list.
struct Seen {
    std::string name, longest, shown;
    int boxWidth = 0, listWidth = 0, needed = 0, caret = -1;
    bool opened = false, cutAtEnd = false, editable = false;
};

std::string Describe(const Seen& s) {
    return s.name + ": box " + std::to_string(s.boxWidth) + " px, list " + std::to_string(s.listWidth) +
           " px, its longest entry \"" + s.longest + "\" needs " + std::to_string(s.needed) + " px; chosen, the box shows \"" +
           s.shown + "\" with the caret at " + std::to_string(s.caret);
}

Seen Try(ui::ComboBox& combo) {
    Seen s;
    s.name = combo.Name();
    auto* box = qobject_cast<QComboBox*>(combo.Widget());
    if (!box) return s;
    s.editable = box->isEditable();
    s.boxWidth = box->width();
    QAbstractItemView* list = box->view();
    int longest = 0;
    for (int i = 1; i < box->count(); ++i)
        if (box->fontMetrics().horizontalAdvance(box->itemText(i)) >
            box->fontMetrics().horizontalAdvance(box->itemText(longest)))
            longest = i;
    s.longest = box->itemText(longest).toStdString();
    // The list opened by a click on the box's arrow.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 4, box->height() / 2));
    mouse::Settle(50);
    s.opened = list->isVisible();
    if (!s.opened) return s;
    const QModelIndex index = list->model()->index(longest, box->modelColumn(), list->rootIndex());
    list->scrollTo(index);
    // What the entry's text needs, with the margins the list draws it within.
    s.needed = std::max(list->sizeHintForIndex(index).width(), box->fontMetrics().horizontalAdvance(box->itemText(longest)));
    // The entry's room: its row, as far as the list's viewport shows it.
    s.listWidth = std::min(list->visualRect(index).width(), list->viewport()->width());
    s.cutAtEnd = list->textElideMode() == Qt::ElideRight;
    // The mouse onto the entry, then its click (a list takes no release that comes within a
    // double-click's time of its opening).
    const QPoint at = list->visualRect(index).center();
    QTest::mouseMove(list->viewport(), at);
    mouse::Settle(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    mouse::Settle(50);
    if (list->isVisible()) box->hidePopup();
    s.shown = box->isEditable() ? box->lineEdit()->text().toStdString() : box->currentText().toStdString();
    s.caret = box->isEditable() ? box->lineEdit()->cursorPosition() : 0;
    return s;
}

class DropDownLists : public testing::TestWithParam<Dialog> {};

TEST_P(DropDownLists, ShowEveryEntryWholeAndTheChoiceFromItsStart) {
    const Dialog& d = GetParam();
    std::vector<Seen> seen;
    const Outcome o = mouse::Visit(d.path, [&](ui::Form& f, Outcome& out) {
        if (!mouse::Activate(f)) {
            out.trouble = f.Name() + " never became the active window";
            return;
        }
        for (ui::Control* c : f.Controls()) {
            auto* combo = dynamic_cast<ui::ComboBox*>(c);
            if (!combo || !combo->Visible() || !combo->Enabled() || combo->ListCount() == 0) continue;
            seen.push_back(Try(*combo));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    ASSERT_EQ(o.trouble, "");
    ASSERT_FALSE(seen.empty()) << "no combo with entries in " << d.path.dialog;
    const int screen = QApplication::primaryScreen()->availableGeometry().width();
    for (const Seen& s : seen) {
        ASSERT_TRUE(s.opened) << s.name << ": the click on its arrow opened no list";
        EXPECT_GE(s.listWidth, std::min(s.needed, screen - 2 * 4)) << Describe(s);
        EXPECT_TRUE(s.cutAtEnd) << s.name << ": an entry too long for the list is not cut at its end";
        EXPECT_EQ(s.shown, s.longest) << Describe(s);
        EXPECT_EQ(s.caret, 0) << Describe(s);
    }
}

std::string DialogName(const testing::TestParamInfo<Dialog>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DropDownLists, testing::ValuesIn(kDialogs), DialogName);

}  // namespace
