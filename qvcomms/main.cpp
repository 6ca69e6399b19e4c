// QVComms: started with no parameters (or "USER") it runs from its menu; started with a function
// (SEND, RECEIVE, PROGRAM, SETCLOCK) it runs that one function and ends with its exit status.
#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "CeLink.h"
#include "CommandLine.h"
#include "FormIniFile.h"
#include "FormMain.h"
#include "Operation.h"

int main(int argc, char* argv[]) {
    using namespace qvcomms;
    // Our parameters are read before Qt takes its own options out of argv.
    std::vector<std::string> parameters(argv + 1, argv + argc);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QVComms"));
    QApplication::setQuitOnLastWindowClosed(false);  // the main window's closing ends the program

    CommandLine commandLine = ParseCommandLine(parameters);
    std::unique_ptr<UserMessages> messages =
        commandLine.Interactive() ? NewDialogMessages() : NewConsoleMessages();

    // Where the serial ports and the Windows CE device are on this machine.
    TFrmIniFile installation(SettingsFileName());
    std::unique_ptr<celink::Link> ceLink;
    if (std::string folder = installation.ReadCeDeviceFolder(); !folder.empty())
        ceLink = celink::NewFolderLink(folder);

    OperationGate gate;
    MainServices services;
    services.serial = ProductionServices(*messages, gate, installation.ReadSerialDevicePattern());
    services.ceLink = ceLink.get();
    services.settingsFile = installation.FileName();

    TFrmMain frmMain(services, commandLine);
    QObject::connect(&frmMain, &TFrmMain::Closed, &app, [&] { QApplication::exit(frmMain.ExitStatus()); });
    frmMain.show();
    return QApplication::exec();
}
