// Boxwell: started by the suite's host, which has put the sign-on into the session's shared
// values (VELWIN_SESSION names the session); it reads no command line. The program ends from
// inside: when its main window closes, after the host's close request, or when start-up fails.
#include <QApplication>

#include "startup/Install.h"
#include "startup/Startup.h"
#include "ui/ui.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ui::InitializeApplication();

    // What the subsystems provide each other (startup/Install.cpp).
    startup::InstallNeighbours();

    startup::Main();
    const int status = app.exec();
    ui::End(status);
}
