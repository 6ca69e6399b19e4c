// Rows: each disposal-action report from the main window's Print, previewed; what it shows is the
// text of its pages.
#include "printing/document.h"
#include "reports/frmBrowser.h"
#include "reports/frmVSPQuestion.h"
#include "reports/modvsPrinter.h"
#include "sweep/rows_support.h"

namespace sweep {
namespace {

struct Choice {
    bool detailed = false;
    bool locationOrder = false;
};

Row Report(const char* name, int kind, Choice choice) {
    return {.name = name,
            .prepare = [kind](Program& p) { PickLines(p, kind, {}); },
            .act =
                [choice](Program& p) {
                    p.OnModal<frmVSPQuestion>([choice](frmVSPQuestion& f) {
                        if (choice.detailed && f.fmeFormat.Visible()) ui::test::Click(f.OptionDetail);
                        if (choice.locationOrder && f.fmeSort.Visible()) ui::test::Click(f.LocationOrder);
                        ui::test::Click(f.cmdAll(0));
                    });
                    ui::test::Click(p.Window().Print_Btn);
                    printing::Document& engine = modvsPrinter::Engine();
                    std::vector<std::string> lines;
                    // A page as one line: a page is the clean run's or not shown.
                    for (int page = 1; page <= engine.PageCount(); ++page)
                        lines.push_back(engine.PageText(page));
                    p.Show("report", lines);
                    frmBrowser& browser = ui::The<frmBrowser>();
                    IfShown(p, browser, [&] { ui::test::Click(browser.cmdAll(frmBrowser::kClose)); });
                }};
}

Register files(Report("ReportFiles", kFiles, {}));
Register filesByLocation(Report("ReportFilesByLocation", kFiles, {.locationOrder = true}));
Register boxes(Report("ReportBoxes", kBoxes, {}));
Register other(Report("ReportOtherContent", kOther, {.detailed = true}));
Register loose(Report("ReportLooseDocuments", kLoose, {}));
Register looseDetailed(Report("ReportLooseDocumentsDetailed", kLoose, {.detailed = true}));
Register attached(Report("ReportAttachedDocuments", kAttached, {}));
Register attachedDetailed(Report("ReportAttachedDocumentsDetailed", kAttached, {.detailed = true}));

}  // namespace
}  // namespace sweep
