// QVComms: started with no parameters (or "USER") it runs from its menu; started with a function
// (SEND, RECEIVE, PROGRAM, SETCLOCK) it runs that one function and ends with its exit status.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CeLink.h"
#include "CommandLine.h"
#include "FormIniFile.h"
#include "FormMain.h"
#include "Operation.h"

namespace {

// Batch runs come from scripts and schedulers, often without a display: there the windows go to
// the offscreen platform, and standard error carries the program's own messages only.
void PrepareBatchRun() {
    auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return !value || !*value;
    };
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace qvcomms;
    // Our parameters are read before Qt takes its own options out of argv.
    std::vector<std::string> parameters(argv + 1, argv + argc);
    CommandLine commandLine = ParseCommandLine(parameters);
    if (!commandLine.Interactive()) PrepareBatchRun();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QVComms"));
    QApplication::setQuitOnLastWindowClosed(false);  // the main window's closing ends the program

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
