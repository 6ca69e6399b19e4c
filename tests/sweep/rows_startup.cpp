// Row: start-up and sign-on with the failure at each of its reads; afterwards, the disk sound again,
// what the session shows and does: its lists, a scan of every file folder and every box, and a
// box's other content written and indexed.
#include "disposition/OtherContDlg.h"
#include "selection/BoxSelect.h"
#include "selection/FileSelect.h"
#include "sweep/rows_support.h"

namespace sweep {
namespace {

template <class Dialog, class Number>
void ScanAll(Program& p, int kind, Number number) {
    ui::test::Click(Option(p.Window(), kind));
    p.OnModal<Dialog>([&p, number](Dialog& d) {
        ui::test::Type(d.*number, "*all");
        ui::test::Click(d.Item(1));
        ui::test::Click(d.OkButton);
        IfShown(p, d, [&] { ui::test::Click(d.CancelButton); });
    });
    ui::test::Click(p.Window().SelectBtn);
    p.ShowList("list after the scan");
}

Register startUp({.name = "StartUp",
                  .act = [](Program& p) { p.ShowList(); },
                  .after =
                      [](Program& p) {
                          ScanAll<FileSelect>(p, kFiles, &FileSelect::FileNumberFrom);
                          ScanAll<BoxSelect>(p, kBoxes, &BoxSelect::BoxNumberFrom);
                          PickLines(p, kOther, {"B2"});
                          p.OnModal<OtherContDlg>([&p](OtherContDlg& d) {
                              Then(p, d,
                                   [&] { d.Content.SetText("The deeds of the estate and the leases"); });
                              Then(p, d, [&] { ui::test::Click(d.Ok); });
                              IfShown(p, d, [&] { ui::test::Click(d.Cancel); });
                          });
                          ui::test::Click(p.Window().IntStoBtn);
                      },
                  .fromStartUp = true});

}  // namespace
}  // namespace sweep
