// Rows: each number picker opened from its dialog's button: its first page, a type-ahead, and a
// typed number accepted.
#include "disposition/offsite.h"
#include "pickers/BoxNumberList.h"
#include "pickers/DocNumberList.h"
#include "pickers/FileNumberList.h"
#include "pickers/SpaceNoList2.h"
#include "sweep/rows_support.h"
#include "workbench/ArchDlg.h"

namespace sweep {
namespace {

// The picker's pages as the user pages them: the first, then after typing `typed` (the timer's
// tick fills it), then `typed` accepted with OK (the number is checked).
template <class Picker>
void Browse(Program& p, Picker& f, ui::TextBox& number, const char* typed) {
    p.Show("picker", Rows(f.lsvTable));
    Then(p, f, [&] { ui::test::Type(number, typed); });
    Then(p, f, [&] { f.Timer1.Tick(); });
    IfShown(p, f, [&] { p.Show("picker", Rows(f.lsvTable)); });
    Then(p, f, [&] { ui::test::Click(f.Ok); });
    IfShown(p, f, [&] { ui::test::Click(f.Cancel); });
}

// The disposition dialog of the kind opened by Archive with no line picked; `open` presses the
// picker's button there.
Row FromTheDialog(const char* name, int kind, std::function<void(Program&, ArchDlg&)> open) {
    return {.name = name,
            .prepare = [kind](Program& p) { PickLines(p, kind, {}); },
            .act =
                [open](Program& p) {
                    p.OnModal<ArchDlg>([&p, open](ArchDlg& d) {
                        Then(p, d, [&] { open(p, d); });
                        IfShown(p, d, [&] { p.Show("dialog", Fields(d)); });
                        IfShown(p, d, [&] { ui::test::Click(d.Cancel); });
                    });
                    ui::test::Click(p.Window().ArchiveBtn);
                }};
}

Register filePicker(FromTheDialog("FilePicker", kFiles, [](Program& p, ArchDlg& d) {
    p.OnModal<FileNumberList>([&p](FileNumberList& f) { Browse(p, f, f.file_no, "F1"); });
    ui::test::Click(d.FileNumber);
}));
Register docPicker(FromTheDialog("DocumentPicker", kLoose, [](Program& p, ArchDlg& d) {
    p.OnModal<DocNumberList>([&p](DocNumberList& f) { Browse(p, f, f.RegNo, "D2"); });
    ui::test::Click(d.DocNumber);
}));
Register boxPicker(FromTheDialog("BoxPicker", kFiles, [](Program& p, ArchDlg& d) {
    p.OnModal<BoxNumberList>([&p](BoxNumberList& f) { Browse(p, f, f.boxno, "B2"); });
    ui::test::Click(d.Box_button);
}));

// A box number typed and taken at once, before the type-ahead has moved the page: the picker
// checks the number typed.
Register boxPickerTyped(FromTheDialog("BoxPickerTyped", kFiles, [](Program& p, ArchDlg& d) {
    p.OnModal<BoxNumberList>([&p](BoxNumberList& f) {
        Then(p, f, [&] { ui::test::Type(f.boxno, "B2"); });
        Then(p, f, [&] { ui::test::Click(f.Ok); });
        IfShown(p, f, [&] { ui::test::Click(f.Cancel); });
    });
    ui::test::Click(d.Box_button);
}));

// The space picker from the box move of B1, and the box move of a box number typed in.
Register spacePicker({.name = "SpacePicker",
                      .prepare = [](Program& p) { PickLines(p, kBoxes, {"B1"}); },
                      .act =
                          [](Program& p) {
                              p.OnModal<offsite>([&p](offsite& d) {
                                  p.Show("dialog", Fields(d));  // as it opens
                                  p.OnModal<SpaceNoList2>([&p](SpaceNoList2& f) {
                                      p.Show("picker", Rows(f.Table1));
                                      Then(p, f, [&] { ui::test::Type(f.spaceNo, "SP-2"); });
                                      Then(p, f, [&] { f.Timer1.Tick(); });
                                      IfShown(p, f, [&] { p.Show("picker", Rows(f.Table1)); });
                                      Then(p, f, [&] { ui::test::Click(f.Ok); });
                                      IfShown(p, f, [&] { ui::test::Click(f.Cancel); });
                                  });
                                  Then(p, d, [&] { ui::test::ChooseItem(d.RCCombo, 0); });
                                  Then(p, d, [&] { ui::test::Click(d.cmdSpaceNo); });
                                  IfShown(p, d, [&] { p.Show("dialog", Fields(d)); });
                                  IfShown(p, d, [&] { ui::test::Click(d.Cancel); });
                              });
                              ui::test::Click(p.Window().IntStoBtn);
                          }});

Register typedBoxMove({.name = "BoxMoveTyped",
                       .prepare = [](Program& p) { PickLines(p, kBoxes, {}); },
                       .act =
                           [](Program& p) {
                               p.OnModal<offsite>([&p](offsite& d) {
                                   p.Show("dialog", Fields(d));  // as it opens
                                   Then(p, d, [&] { ui::test::Type(d.BoxNumber, "B2"); });
                                   Then(p, d, [&] { ui::test::ChooseItem(d.RCCombo, 0); });
                                   Then(p, d, [&] { ui::test::Type(d.Space_No, "SP-2"); });
                                   Then(p, d, [&] { ui::test::Click(d.Ok); });
                                   IfShown(p, d, [&] { p.Show("dialog", Fields(d)); });
                                   IfShown(p, d, [&] { ui::test::Click(d.Cancel); });
                               });
                               ui::test::Click(p.Window().IntStoBtn);
                               p.ShowList();
                           }});

}  // namespace
}  // namespace sweep
