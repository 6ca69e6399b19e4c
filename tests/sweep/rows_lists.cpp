// Rows: the main list's fill for each kind, and its Clear.
#include "sweep/rows_support.h"

namespace sweep {
namespace {

// The fill of `kind`, from another kind.
Row Fill(const char* name, int kind) {
    return {.name = name,
            .prepare =
                [kind](Program& p) { ui::test::Click(Option(p.Window(), kind == kFiles ? kBoxes : kFiles)); },
            .act =
                [kind](Program& p) {
                    ui::test::Click(Option(p.Window(), kind));
                    p.ShowList();
                }};
}

Register files(Fill("FillFiles", kFiles));
Register boxes(Fill("FillBoxes", kBoxes));
Register loose(Fill("FillLooseDocuments", kLoose));
Register other(Fill("FillOtherContent", kOther));
Register attached(Fill("FillAttachedDocuments", kAttached));

// Clear of the picking list's entries of a kind, confirmed.
Row Clear(const char* name, int kind) {
    return {.name = name,
            .prepare =
                [kind](Program& p) {
                    ui::test::Click(Option(p.Window(), kind));
                    p.ShowList();
                },
            .act =
                [](Program& p) {
                    ui::test::Click(p.Window().ClearPickListFile);
                    p.ShowList();
                },
            .after =
                [kind](Program& p) {
                    // The list as the picking list now fills it.
                    ui::test::Click(Option(p.Window(), kind == kFiles ? kBoxes : kFiles));
                    ui::test::Click(Option(p.Window(), kind));
                    p.ShowList("list filled again");
                }};
}

Register clearFiles(Clear("ClearFiles", kFiles));
Register clearBoxes(Clear("ClearBoxes", kBoxes));

}  // namespace
}  // namespace sweep
