// Rows: freeze, unfreeze and make active of file folders, and each details card from the main
// window's Details.
#include "sweep/rows_support.h"
#include "views/BOXVIEW.h"
#include "views/FIC0.h"
#include "views/LDV0.h"
#include "workbench/frmFrzReason.h"

namespace sweep {
namespace {

using Button = ui::CommandButton Archiving::*;

// The button on the picked file parts, a reason given where one is asked.
Row FileAction(const char* name, std::vector<std::string> items, Button button) {
    return {.name = name,
            .prepare =
                [items](Program& p) {
                    PickLines(p, kFiles, items);
                    p.ShowList();
                },
            .act =
                [button](Program& p) {
                    p.OnModal<frmFrzReason>([&p](frmFrzReason& f) {
                        Then(p, f, [&] { f.frzReason.SetText("Audit of the leases"); });
                        Then(p, f, [&] { ui::test::Click(f.Ok); });
                    });
                    ui::test::Click(p.Window().*button);
                    p.ShowList();
                }};
}

Register freeze(FileAction("Freeze", {"F1/0002", "F5/0001"}, &Archiving::freezeBtn));
Register unfreeze(FileAction("Unfreeze", {"F3/0001"}, &Archiving::unfreezeBtn));
Register makeActive(FileAction("MakeActive", {"F1/0001", "F5/0001"}, &Archiving::cmdActive));

// Details of one line: what the card shows while it is open, then its close button.
template <class Card>
Row Details(const char* name, int kind, const char* item, ui::CommandButton Card::*close) {
    return {.name = name,
            .prepare = [kind, item](Program& p) { PickLines(p, kind, {item}); },
            .act =
                [close](Program& p) {
                    p.OnModal<Card>([&p, close](Card& c) {
                        p.Show("card", Fields(c));
                        IfShown(p, c, [&] { ui::test::Click(c.*close); });
                    });
                    ui::test::Click(p.Window().DetailsBtn);
                }};
}

Register fileCard(Details<FIC0>("FileCard", kFiles, "F1/0001", &FIC0::Cancel));
Register frozenFileCard(Details<FIC0>("FrozenFileCard", kFiles, "F3/0001", &FIC0::Cancel));
Register looseCard(Details<LDV0>("LooseDocumentCard", kLoose, "D1", &LDV0::Command3));
Register attachedCard(Details<LDV0>("AttachedDocumentCard", kAttached, "A1", &LDV0::Command3));
Register boxCard(Details<BOXVIEW>("BoxCard", kBoxes, "B1", &BOXVIEW::Cancel));

}  // namespace
}  // namespace sweep
