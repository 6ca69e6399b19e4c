#include "startup/Install.h"

#include "disposition/ArchDlgHandlers.h"
#include "disposition/Audit.h"
#include "disposition/BoxDialogs.h"
#include "pickers/Pickers.h"
#include "reports/ReportDesk.h"
#include "reports/modPickListArchive.h"
#include "selection/Dialogs.h"
#include "views/DetailCards.h"
#include "workbench/Neighbours.h"

namespace startup {

void InstallNeighbours() {
    // One instance of each for the whole program; one line each, per subsystem.
    static ArchDlgHandlers archDlg;
    static Audit::Writer audit;
    static Disposition::BoxDialogs boxes;
    static Selection::Dialogs criteria;
    static reports::ReportDesk reportDesk(&modArchiveRender::PrintDisposalList);

    contracts::Neighbours neighbours;
    neighbours.archDlg = &archDlg;
    neighbours.audit = &audit;
    neighbours.pickers = &pickers::Installation();  // its own static
    neighbours.disposition = &boxes;
    neighbours.criteria = &criteria;
    neighbours.views = &views::DetailCards();
    neighbours.reports = &reportDesk;
    contracts::Install(neighbours);
}

}  // namespace startup
