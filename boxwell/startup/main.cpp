// Boxwell: started by the suite's host, which has put the sign-on into the session's shared
// values (VELWIN_SESSION names the session); it reads no command line. The program ends from
// inside: when its main window closes, after the host's close request, or when start-up fails.
#include <QApplication>

#include "reports/ReportDesk.h"
#include "reports/modPickListArchive.h"
#include "startup/Startup.h"
#include "ui/ui.h"
#include "views/DetailCards.h"
#include "workbench/Neighbours.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ui::InitializeApplication();

    // The other subsystems' parts of the main window, as they come.
    static reports::ReportDesk reportDesk(&modArchiveRender::PrintDisposalList);
    contracts::Install(contracts::Neighbours{.views = &views::DetailCards(), .reports = &reportDesk});

    startup::Main();
    const int status = app.exec();
    ui::End(status);
}
