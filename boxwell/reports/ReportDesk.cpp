#include "reports/ReportDesk.h"

#include <utility>

#include "reports/modvsPrinter.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"

namespace reports {

namespace {

// The main window is disabled while a report is produced (its list is what the walk reads) and
// enabled again when the walk has ended, however it ended.
class MainWindowDisabled {
  public:
    MainWindowDisabled() : window_(ui::The<Archiving>()), loaded_(window_.IsLoaded()) {
        if (loaded_) window_.SetEnabled(false);
    }
    ~MainWindowDisabled() {
        if (loaded_ && window_.IsLoaded()) Archive::EnableArchivingWindow();
    }

  private:
    Archiving& window_;
    bool loaded_;
};

}  // namespace

ReportDesk::ReportDesk(Printer print) : print_(std::move(print)) {}

void ReportDesk::PrintDisposalList(bool programList) {
    if (modvsPrinter::ReportInProgress()) {
        modvsPrinter::BringReportForward();
        return;
    }
    modvsPrinter::ReportRun run;
    MainWindowDisabled disabled;
    print_(programList);
}

bool ReportDesk::ReportStopped() {
    return !modvsPrinter::ReportInProgress();
}

}  // namespace reports
