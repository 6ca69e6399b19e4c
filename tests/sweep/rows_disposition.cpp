// Rows: each disposition action of each kind through the disposition dialog, the box move and the
// box's other content, each from the main window's button on picked lines.
#include "disposition/OtherContDlg.h"
#include "disposition/offsite.h"
#include "sweep/rows_support.h"
#include "workbench/ArchDlg.h"

namespace sweep {
namespace {

using Button = ui::CommandButton Archiving::*;

// The lines of `items` picked in the kind's list; the button opens the disposition dialog, where
// `fill` fills it in before OK; the dialog is closed afterwards.
Row Disposition(const char* name, int kind, std::vector<std::string> items, Button button,
                std::function<void(ArchDlg&)> fill = {}) {
    return {.name = name,
            .prepare =
                [kind, items](Program& p) {
                    PickLines(p, kind, items);
                    p.ShowList();
                },
            .act =
                [button, fill](Program& p) {
                    p.OnModal<ArchDlg>([&p, fill](ArchDlg& d) {
                        if (fill) Then(p, d, [&] { fill(d); });
                        Then(p, d, [&] { ui::test::Click(d.Ok); });
                        IfShown(p, d, [&] { ui::test::Click(d.Cancel); });
                    });
                    ui::test::Click(p.Window().*button);
                    p.ShowList();
                }};
}

void Location(ArchDlg& d, const char* location) {
    d.LocCombo.SetText(location);
}

Register fileClose(Disposition("FileClose", kFiles, {"F1/0002"}, &Archiving::CloseFileBtn));
Register fileIntermediate(Disposition("FileIntermediate", kFiles, {"F1/0001", "F5/0001"},
                                      &Archiving::IntStoBtn, [](ArchDlg& d) { Location(d, "LOC2"); }));
Register fileArchive(Disposition("FileArchive", kFiles, {"F1/0001", "F5/0001"}, &Archiving::ArchiveBtn,
                                 [](ArchDlg& d) {
                                     Location(d, "LOC2");
                                     ui::test::Type(d.BoxNumber, "B2");
                                 }));
Register fileDestroy(Disposition("FileDestroy", kFiles, {"F1/0002", "F5/0001"}, &Archiving::DestroyBtn));
Register fileReview(Disposition("FileReview", kFiles, {"F1/0001", "F5/0001"}, &Archiving::cmdVRReview));

Register boxArchive(Disposition("BoxArchive", kBoxes, {"B1", "B2"}, &Archiving::ArchiveBtn));
Register boxDestroy(Disposition("BoxDestroy", kBoxes, {"B3", "B2"}, &Archiving::DestroyBtn));
Register boxReview(Disposition("BoxReview", kBoxes, {"B1", "B2"}, &Archiving::cmdVRReview));

Register looseIntermediate(Disposition("LooseIntermediate", kLoose, {"D1", "D2"}, &Archiving::IntStoBtn,
                                       [](ArchDlg& d) { ui::test::Type(d.BoxNumber, "B1"); }));
Register looseArchive(Disposition("LooseArchive", kLoose, {"D1", "D2"}, &Archiving::ArchiveBtn));
Register looseDestroy(Disposition("LooseDestroy", kLoose, {"D2"}, &Archiving::DestroyBtn));
Register looseReview(Disposition("LooseReview", kLoose, {"D1", "D2"}, &Archiving::cmdVRReview));

Register attachedIntermediate(Disposition("AttachedIntermediate", kAttached, {"A1"}, &Archiving::IntStoBtn,
                                          [](ArchDlg& d) { ui::test::Type(d.BoxNumber, "B1"); }));
Register attachedArchive(Disposition("AttachedArchive", kAttached, {"A1", "A2"}, &Archiving::ArchiveBtn));
Register attachedDestroy(Disposition("AttachedDestroy", kAttached, {"A2"}, &Archiving::DestroyBtn));
Register attachedReview(Disposition("AttachedReview", kAttached, {"A1", "A2"}, &Archiving::cmdVRReview));

// The box move: B1 and B2 to space SP-2 of the records centre.
Register boxMove({.name = "BoxMove",
                  .prepare =
                      [](Program& p) {
                          PickLines(p, kBoxes, {"B1", "B2"});
                          p.ShowList();
                      },
                  .act =
                      [](Program& p) {
                          p.OnModal<offsite>([&p](offsite& d) {
                              Then(p, d, [&] { ui::test::ChooseItem(d.RCCombo, 0); });
                              Then(p, d, [&] { ui::test::Type(d.Space_No, "SP-2"); });
                              Then(p, d, [&] { ui::test::Click(d.Ok); });
                              IfShown(p, d, [&] { ui::test::Click(d.Cancel); });
                          });
                          ui::test::Click(p.Window().IntStoBtn);
                          p.ShowList();
                      }});

// A box's other content, written anew and indexed.
Register otherContent({.name = "OtherContent",
                       .prepare =
                           [](Program& p) {
                               PickLines(p, kOther, {"B1"});
                               p.ShowList();
                           },
                       .act =
                           [](Program& p) {
                               p.OnModal<OtherContDlg>([&p](OtherContDlg& d) {
                                   p.Show("dialog", Fields(d));
                                   Then(p, d, [&] {
                                       d.Content.SetText(
                                           "Minutes of the board\r\nand the deeds of the estate");
                                   });
                                   Then(p, d, [&] { ui::test::Click(d.Ok); });
                                   IfShown(p, d, [&] { ui::test::Click(d.Cancel); });
                               });
                               ui::test::Click(p.Window().IntStoBtn);
                               p.ShowList();
                           }});

}  // namespace
}  // namespace sweep
