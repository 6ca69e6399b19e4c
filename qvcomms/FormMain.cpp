#include "FormMain.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>

#include <array>

#include "TerminalPictures.h"

namespace qvcomms {

namespace {

// The batch functions and the number of parameters each takes, the function word included.
struct BatchFunction {
    const char* word;
    std::size_t count;
};
constexpr std::array<BatchFunction, 4> kBatchFunctions{{
    {"PROGRAM", 5},
    {"SETCLOCK", 3},
    {"SEND", 5},
    {"RECEIVE", 4},
}};

QLabel* Picture(const char* name, TerminalPicture kind) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(DrawTerminalPicture(kind));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

TFrmMain::TFrmMain(const MainServices& services, CommandLine commandLine, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      services_(services),
      messages_(*services.serial.messages),
      commandLine_(std::move(commandLine)),
      frmRxTx2_(new TFrmRxTx2(services_.serial)),
      aboutBox_(new TAboutBox(this)),
      frmIniFile_(services_.settingsFile),
      frmOptions_(new TFrmOptions(frmIniFile_, messages_, this)),
      frmSetTermDateTime2_(new TFrmSetTermDateTime2(services_.serial)),
      frmDownloadApl2_(new TFrmDownloadApl2(services_.serial)),
      frmFiles_(messages_),
      frmReFormatTextFile_(new TFrmReFormatTextFile(frmFiles_, messages_)),
      frmRxTxCE_(new TFrmRxTxCE(services_.ceLink, messages_)),
      frmSetTermDateTimeCE_(new TFrmSetTermDateTimeCE(*frmRxTxCE_, messages_, services_.serial.now)),
      receiveData_(new qvcomms::ReceiveData(*frmRxTx2_, *frmReFormatTextFile_, services_.serial)),
      imageF734_(Picture("ImageF734", TerminalPicture::SerialCradle)),
      imageMemor_(Picture("ImageMemor", TerminalPicture::WindowsCe)) {
    receiveData_->SetCeCopyFromDevice([this](const std::string& deviceFile, const std::string& localFile,
                                             std::function<void(const OperationResult&)> done) {
        frmRxTxCE_->CopyFromDevice(deviceFile, localFile, std::move(done));
    });

    BuildMenu();

    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* pictures = new QGridLayout(panel);
    pictures->addWidget(imageF734_, 0, 0);  // the two share one place; one shows at a time
    pictures->addWidget(imageMemor_, 0, 0);
    imageMemor_->hide();
    setCentralWidget(panel);
    auto* status = new QStatusBar;
    status->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(status);

    setWindowTitle(QStringLiteral("QV Comms V3.1"));
    setMinimumSize(280, 180);
    resize(280, 263);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::BuildMenu() {
    auto item = [this](QMenu* menu, const char* name, const QString& text, const QString& hint,
                       void (TFrmMain::*handler)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(hint);
        connect(action, &QAction::triggered, this, handler);
    };
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->menuAction()->setStatusTip(QStringLiteral("File Menu"));
    item(file, "SendPicklisttoTerminal1", QStringLiteral("&Send Picklist to Terminal"), {},
         &TFrmMain::SendPicklisttoTerminal1Click);
    item(file, "ReceiveDataFromTerminal1", QStringLiteral("&Receive Data From Terminal"), {},
         &TFrmMain::ReceiveDataFromTerminal1Click);
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    item(file, "Exit1", QStringLiteral("E&xit"), QStringLiteral("Exit from the program"),
         &TFrmMain::Exit1Click);

    QMenu* utilities = bar->addMenu(QStringLiteral("&Utilities"));
    item(utilities, "DownloadProgramToTerminal1", QStringLiteral("D&ownload Program to PDE Terminal"),
         QStringLiteral("Download the application program to a PDE terminal."),
         &TFrmMain::DownloadProgramToTerminal1Click);
    item(utilities, "SetPDEClock1", QStringLiteral("&Set PDE Clock"),
         QStringLiteral("Set the clock in the PDE to the system clock of the PC"),
         &TFrmMain::SetPDEClock1Click);

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->menuAction()->setStatusTip(QStringLiteral("System configuration options"));
    item(tools, "SelectComPort1", QStringLiteral("&Options"), QStringLiteral("System configuration options"),
         &TFrmMain::SelectComPort1Click);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->menuAction()->setStatusTip(QStringLiteral("Help"));
    item(help, "About1", QStringLiteral("&About"), QStringLiteral("About this program and Tarnwell"),
         &TFrmMain::About1Click);
}

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        QTimer::singleShot(0, this, &TFrmMain::FormShow);  // once the window is on screen
    }
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    emit Closed();
}

void TFrmMain::FormShow() {
    RunCommandLine();
    ShowTerminalPicture();
    // A batch receive looks at its own folder when it starts.
    if (commandLine_.Interactive() && !commandLine_.portInvalid)
        receiveData_->FinishLeftovers(frmIniFile_.ReadDataFilePath());
}

// ---- the command line ----

void TFrmMain::RunCommandLine() {
    if (commandLine_.portInvalid) {
        messages_.ShowError("Invalid Com Port Parameter");
        EndBatch(kExitBadCommandLine);
        return;
    }
    if (commandLine_.Interactive()) return;
    const BatchFunction* function = nullptr;
    for (const BatchFunction& f : kBatchFunctions)
        if (commandLine_.runMode == f.word) function = &f;
    if (!function) {
        messages_.ShowError("Invalid Function Parameter");
        EndBatch(kExitBadCommandLine);
        return;
    }
    if (commandLine_.count != function->count) {
        messages_.ShowError("Wrong number of parameters");
        EndBatch(kExitBadCommandLine);
        return;
    }
    const CommandLine& c = commandLine_;
    Done done = [this](const OperationResult& r) { EndBatch(r.ok() ? kExitSucceeded : kExitFailed); };
    std::string word = function->word;
    if (word == "PROGRAM")
        DownloadProgram(c.port, c.terminalType, c.folder, c.fileName, std::move(done));
    else if (word == "SETCLOCK")
        SetTerminalClock(c.port, c.terminalType, std::move(done));
    else if (word == "SEND")
        SendPicklist(c.port, c.terminalType, c.folder, c.fileName, std::move(done));
    else
        ReceiveData(c.port, c.terminalType, c.folder, std::move(done));
}

void TFrmMain::EndBatch(int exitStatus) {
    exitStatus_ = exitStatus;
    emit BatchEnded(exitStatus);
    close();
}

void TFrmMain::ShowTerminalPicture() {
    if (!commandLine_.Interactive()) return;
    bool serial = frmIniFile_.ReadPDEType() == kSerialTerminalType;
    imageF734_->setVisible(serial);
    imageMemor_->setVisible(!serial);
}

// ---- routing ----

bool TFrmMain::Free(const Done& done) {
    if (!services_.serial.gate->Busy()) return true;
    messages_.ShowError(kBusyMessage);
    if (done) done(OperationResult{Outcome::Busy, kBusyMessage, {}});
    return false;
}

template <typename Window>
void TFrmMain::WhenFinished(Window& window, Done done) {
    if (!done) return;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&window, &Window::Finished, this,
                          [connection, done = std::move(done)](const OperationResult& result) {
                              QObject::disconnect(*connection);
                              done(result);
                          });
}

void TFrmMain::SendPicklist(int port, const std::string& type, const std::string& folder,
                            const std::string& file, Done done) {
    if (!Free(done)) return;
    if (type != kSerialTerminalType) {
        // The terminal's data folder may not be there yet on a fresh device.
        CopyToDeviceCe(
            {kCeDataFolder}, std::string(kCePicklistFile), folder + file,
            [this] { messages_.ShowInformation("File transfer completed OK"); }, std::move(done));
        return;
    }
    WhenFinished(*frmRxTx2_, std::move(done));
    frmRxTx2_->SendFile(1, folder + file, std::string(kDefaultTerminalId), port);
}

void TFrmMain::ReceiveData(int port, const std::string& type, const std::string& folder, Done done) {
    if (!Free(done)) return;
    receiveData_->Start(port, type, folder, std::move(done));
}

void TFrmMain::DownloadProgram(int port, const std::string& type, const std::string& folder,
                               const std::string& file, Done done) {
    if (!Free(done)) return;
    if (type != kSerialTerminalType) {
        CopyToDeviceCe(
            {kCeInstallFolder, kCeDataFolder}, std::string(kCeInstallFolder) + "\\" + file, folder + file,
            [this] { messages_.ShowMessage("Copied OK\rNow perform a hard reset of the CE PDT"); },
            std::move(done));
        return;
    }
    WhenFinished(*frmDownloadApl2_, std::move(done));
    frmDownloadApl2_->DownloadProgram(folder + file, port);
}

void TFrmMain::SetTerminalClock(int port, const std::string& type, Done done) {
    if (!Free(done)) return;
    if (type != kSerialTerminalType) {
        OperationGate& gate = *services_.serial.gate;
        gate.TryEnter();
        OperationResult result = frmSetTermDateTimeCE_->SetDeviceClock();
        gate.Leave();
        if (done) done(result);
        return;
    }
    WhenFinished(*frmSetTermDateTime2_, std::move(done));
    frmSetTermDateTime2_->SetTerminalClock(std::string(kDefaultTerminalId), port);
}

void TFrmMain::CopyToDeviceCe(std::initializer_list<std::string_view> folders, const std::string& deviceFile,
                              const std::string& pcFile, std::function<void()> reportSuccess, Done done) {
    OperationGate& gate = *services_.serial.gate;
    gate.TryEnter();
    auto finish = [&gate, report = std::move(reportSuccess),
                   done = std::move(done)](const OperationResult& result) {
        gate.Leave();
        if (result.ok()) report();
        if (done) done(result);
    };
    for (std::string_view folder : folders) {
        if (!frmRxTxCE_->CreateDeviceDirectory(std::string(folder))) {
            finish(OperationResult{Outcome::Failed, frmRxTxCE_->lastError(), {}});
            return;
        }
    }
    frmRxTxCE_->CopyToDevice(deviceFile, pcFile, std::move(finish));
}

// ---- the menu ----

void TFrmMain::SendPicklisttoTerminal1Click() {
    SendPicklist(frmIniFile_.ReadSerialPort(), frmIniFile_.ReadPDEType(), frmIniFile_.ReadPicklistFilePath(),
                 frmIniFile_.ReadPicklistFname());
}

void TFrmMain::ReceiveDataFromTerminal1Click() {
    ReceiveData(frmIniFile_.ReadSerialPort(), frmIniFile_.ReadPDEType(), frmIniFile_.ReadDataFilePath());
}

void TFrmMain::DownloadProgramToTerminal1Click() {
    DownloadProgram(frmIniFile_.ReadSerialPort(), frmIniFile_.ReadPDEType(),
                    frmIniFile_.ReadProgramFilePath(), frmIniFile_.ReadProgramFname());
}

void TFrmMain::SetPDEClock1Click() {
    SetTerminalClock(frmIniFile_.ReadSerialPort(), frmIniFile_.ReadPDEType());
}

void TFrmMain::SelectComPort1Click() {
    frmOptions_->exec();
    ShowTerminalPicture();
}

void TFrmMain::About1Click() {
    aboutBox_->exec();
}

}  // namespace qvcomms
