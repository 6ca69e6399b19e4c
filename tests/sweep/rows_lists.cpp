// Rows: the main list's fill for each kind.
#include "sweep/harness.h"
#include "ui/testing.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"

namespace sweep {
namespace {

// The option button of a kind.
ui::OptionButton& Option(Archiving& w, int kind) {
    ui::OptionButton* options[] = {&w.OptF, &w.OptB, &w.OptLD, &w.OptOC, &w.OptAD};
    return *options[kind];
}

// The fill of `kind`, from the kind before it.
Row Fill(const char* name, int kind) {
    return {name,
            [kind](Program& p) { ui::test::Click(Option(p.Window(), kind == 0 ? 1 : 0)); },
            [kind](Program& p) {
                ui::test::Click(Option(p.Window(), kind));
                p.ShowList();
            },
            {}};
}

Register files(Fill("FillFiles", 0));
Register boxes(Fill("FillBoxes", 1));
Register loose(Fill("FillLooseDocuments", 2));
Register other(Fill("FillOtherContent", 3));
Register attached(Fill("FillAttachedDocuments", 4));

}  // namespace
}  // namespace sweep
