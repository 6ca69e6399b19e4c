// Rows: each criteria scan from the main window, replacing the kind's list or appending to it.
#include "selection/BoxSelect.h"
#include "selection/DocSelect.h"
#include "selection/FileSelect.h"
#include "sweep/rows_support.h"

namespace sweep {
namespace {

// Every record of the kind ("*all" in the first number), then OK; a dialog still open after OK
// is cancelled.
template <class Dialog, class Number>
Row Scan(const char* name, int kind, Number number, bool append) {
    return {.name = name,
            .prepare =
                [kind](Program& p) {
                    ui::test::Click(Option(p.Window(), kind == kFiles ? kBoxes : kFiles));
                    ui::test::Click(Option(p.Window(), kind));
                    p.ShowList();
                },
            .act =
                [number, append](Program& p) {
                    p.OnModal<Dialog>([&p, number, append](Dialog& d) {
                        Then(p, d, [&] { ui::test::Type(d.*number, "*all"); });
                        if (append) Then(p, d, [&] { ui::test::Click(d.Item(1)); });
                        Then(p, d, [&] { ui::test::Click(d.OkButton); });
                        IfShown(p, d, [&] { ui::test::Click(d.CancelButton); });
                    });
                    ui::test::Click(p.Window().SelectBtn);
                    p.ShowList();
                },
            .wholeList = append           ? ""
                         : kind == kFiles ? "F"
                         : kind == kBoxes ? "B"
                                          : "D"};
}

Register fileReplace(Scan<FileSelect>("FileScanReplace", kFiles, &FileSelect::FileNumberFrom, false));
Register fileAppend(Scan<FileSelect>("FileScanAppend", kFiles, &FileSelect::FileNumberFrom, true));
Register boxReplace(Scan<BoxSelect>("BoxScanReplace", kBoxes, &BoxSelect::BoxNumberFrom, false));
Register boxAppend(Scan<BoxSelect>("BoxScanAppend", kBoxes, &BoxSelect::BoxNumberFrom, true));
Register docReplace(Scan<DocSelect>("DocScanReplace", kLoose, &DocSelect::RegNumberFrom, false));
Register docAppend(Scan<DocSelect>("DocScanAppend", kLoose, &DocSelect::RegNumberFrom, true));

}  // namespace
}  // namespace sweep
