// A field entered with the mouse and by the keys (Shift+Tab back into it). Where the dialog's
// design has the field select its text as it gets the focus, a click that lands in the field
// selects it too, as the keys do; where the design clears the selection, neither selects; where it
// says nothing, the click puts the caret where it lands and selects nothing, as a Qt line edit does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "hands.h"
#include "ui/testing.h"
#include "ui/ui.h"

namespace {

using mouse::Outcome;
using mouse::Row;

enum class OnEntry {
    SelectsAll,    // the design selects the whole text
    SelectsNone,   // the design sets the selection's length to 0
    CaretAtStart,  // the design sets the selection's length and start to 0
    AsQt,          // the design says nothing: the click is Qt's
};

struct Entry {
    const char* name;
    Row path;           // the way to the dialog: kind, action, via, dialog, line
    const char* field;
    std::string text;   // typed first; empty keeps the text the dialog shows
    OnEntry expected;
};

void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.name;
}

Row To(const char* kind, const char* action, std::vector<mouse::Step> via, const char* dialog, int line = -1) {
    Row r{"", kind, action, std::move(via), dialog, {}, "", "-"};
    r.line = line;
    return r;
}

const mouse::Step kFilePicker{"ArchDlg", "FileNumber"};

// clang-format off
const std::vector<Entry> kEntries = {
    {"ArchiveFileNumber", To("OptF", "ArchiveBtn", {}, "ArchDlg"), "EFileNr", "", OnEntry::SelectsNone},
    {"ArchivePart", To("OptF", "ArchiveBtn", {}, "ArchDlg"), "EPartNr", "", OnEntry::AsQt},
    {"ArchiveDate", To("OptF", "ArchiveBtn", {}, "ArchDlg"), "EffectiveDate", "", OnEntry::SelectsAll},
    {"ArchiveLocation", To("OptF", "ArchiveBtn", {}, "ArchDlg"), "LocCombo", "", OnEntry::CaretAtStart},
    {"ArchiveBox", To("OptF", "ArchiveBtn", {}, "ArchDlg"), "BoxNumber", "", OnEntry::AsQt},
    {"FilePickerNumber", To("OptF", "ArchiveBtn", {kFilePicker}, "FileNumberList"), "file_no", "ICT/2022/0002", OnEntry::SelectsAll},
    {"FilePickerPart", To("OptF", "ArchiveBtn", {kFilePicker}, "FileNumberList"), "file_part_no", "0001", OnEntry::AsQt},
    {"DocPickerNumber", To("OptLD", "ArchiveBtn", {{"ArchDlg", "DocNumber"}}, "DocNumberList", 4), "RegNo", "2018/00043", OnEntry::AsQt},
    {"BoxPickerNumber", To("OptB", "ArchiveBtn", {{"ArchDlg", "Box_button"}}, "BoxNumberList"), "boxno", "B2015-0004", OnEntry::AsQt},
    {"BoxMoveBox", To("OptB", "IntStoBtn", {}, "offsite"), "BoxNumber", "B2015-0004", OnEntry::AsQt},
    {"BoxMoveSpace", To("OptB", "IntStoBtn", {}, "offsite"), "Space_No", "NG-A01-1-1", OnEntry::AsQt},
    {"OtherContentBox", To("OptOC", "IntStoBtn", {}, "OtherContDlg"), "BoxNumber", "B2015-0004", OnEntry::AsQt},
    {"FreezeReason", To("OptF", "freezeBtn", {}, "frmFrzReason"), "frzReason", "Water damage", OnEntry::AsQt},
    {"FileSelectNumber", To("OptF", "SelectBtn", {}, "FileSelect"), "FileNumberFrom", "ADM", OnEntry::AsQt},
    {"FileSelectDate", To("OptF", "SelectBtn", {}, "FileSelect"), "CreationDateFrom", "01012020", OnEntry::SelectsAll},
    {"BoxSelectDate", To("OptB", "SelectBtn", {}, "BoxSelect"), "CreationDateTo", "01012020", OnEntry::SelectsAll},
    {"DocSelectDate", To("OptLD", "SelectBtn", {}, "DocSelect"), "ReceivedDateFrom", "01012020", OnEntry::SelectsAll},
    {"DocSelectOfficer", To("OptLD", "SelectBtn", {}, "DocSelect"), "AOCombo", "RM01", OnEntry::AsQt},
};
// clang-format on

// Where the field's text is selected and the caret stands once it holds the focus.
struct Seen {
    std::string text;
    int start = -1;
    int length = -1;
    bool focused = false;
};

bool HoldsFocus(ui::Control& c) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == c.Widget() || c.Widget()->isAncestorOf(focus));
}

Seen Look(ui::TextControl& field) {
    Seen s;
    s.focused = HoldsFocus(field);
    s.text = field.Text();
    s.start = field.SelStart();
    s.length = field.SelLength();
    return s;
}

std::string Show(const Seen& s) {
    return "[" + s.text + "] start " + std::to_string(s.start) + " length " + std::to_string(s.length) +
           (s.focused ? "" : " (not focused)");
}

class EnteredByMouseAndTab : public testing::TestWithParam<Entry> {};

TEST_P(EnteredByMouseAndTab, SelectsAsTheDesignSays) {
    const Entry& e = GetParam();
    Seen byTab, byClick;
    int qtCaret = -1;
    const Outcome o = mouse::Visit(e.path, [&](ui::Form& f, Outcome& out) {
        if (!mouse::Activate(f)) {
            out.trouble = f.Name() + " never became the active window";
            return;
        }
        auto* field = dynamic_cast<ui::TextControl*>(mouse::Find(f, e.field));
        if (!field) {
            out.trouble = std::string("no text field ") + e.field;
            return;
        }
        if (!e.text.empty() ? !ui::test::Type(*field, e.text) : !ui::test::Focus(*field)) {
            out.trouble = std::string("the focus did not go to ") + e.field;
            return;
        }
        // Away and back by the keys.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        mouse::Settle(50);
        if (HoldsFocus(*field)) {
            out.trouble = std::string("Tab did not leave ") + e.field;
            return;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        mouse::Settle(50);
        byTab = Look(*field);
        // Away by the keys, back by the mouse: where the click lands, Qt would put the caret.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        mouse::Settle(50);
        QWidget* w = field->Widget();
        const QPoint middle = w->rect().center();
        QWidget* lands = w->childAt(middle) ? w->childAt(middle) : w;
        if (auto* edit = qobject_cast<QLineEdit*>(lands)) qtCaret = edit->cursorPositionAt(lands->mapFrom(w, middle));
        mouse::ClickWithMouse(*field);
        mouse::Settle(50);
        byClick = Look(*field);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    ASSERT_EQ(o.trouble, "");
    ASSERT_TRUE(byTab.focused) << "Shift+Tab did not come back to " << e.field;
    ASSERT_TRUE(byClick.focused) << "the click did not bring the focus to " << e.field;
    const int whole = static_cast<int>(byTab.text.size());
    const std::string seen = "tabbed into: " + Show(byTab) + "; clicked into: " + Show(byClick);
    switch (e.expected) {
        case OnEntry::SelectsAll:
            EXPECT_TRUE(byTab.start == 0 && byTab.length == whole) << seen;
            EXPECT_TRUE(byClick.start == 0 && byClick.length == static_cast<int>(byClick.text.size())) << seen;
            break;
        case OnEntry::CaretAtStart:
            EXPECT_TRUE(byTab.start == 0 && byTab.length == 0) << seen;
            EXPECT_EQ(byClick.length, 0) << seen;
            break;
        case OnEntry::SelectsNone:
            EXPECT_EQ(byTab.length, 0) << seen;
            EXPECT_EQ(byClick.length, 0) << seen;
            break;
        case OnEntry::AsQt:
            EXPECT_TRUE(byClick.length == 0 && byClick.start == qtCaret) << seen << "; Qt's caret " << qtCaret;
            break;
    }
}

std::string EntryName(const testing::TestParamInfo<Entry>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Fields, EnteredByMouseAndTab, testing::ValuesIn(kEntries), EntryName);

}  // namespace
