// QVComms' windows, each shown as the program shows it, over the suites' fakes: the main window
// for each terminal type, the options for each, the transfer windows sending and receiving, the
// download, the clock, About and the reformatting window.
#include <QComboBox>
#include <QWidget>

#include <string>

#include "About.h"
#include "CommandLine.h"
#include "FakeCeLink.h"
#include "Fakes.h"
#include "FormDownloadApl2.h"
#include "FormIniFile.h"
#include "FormMain.h"
#include "FormOptions.h"
#include "FormRxTx2.h"
#include "FormRxTxCE.h"
#include "FormSetTermDateTime2.h"
#include "Protocol.h"
#include "forms/registry.h"

namespace {

using forms::Layouts;
using forms::Program;
using namespace qvcomms;

// Settings naming the terminal type, in `dir`; the file's name.
std::string Settings(const test::TempDir& dir, const std::string& type) {
    const std::string name = dir.path() + "QVCOMMS.INI";
    test::WriteFile(name, "[GENERAL]\nPDEType=" + type + "\nProgramFilePath=" + dir.path() +
                              "\nPicklistFilePath=" + dir.path() + "\nDataFilePath=" + dir.path() + "\n");
    return name;
}

void ShowMain(Layouts& l) {
    test::FakeServices fakes;
    test::TempDir dir;
    MainServices services;
    services.serial = fakes.services();
    services.settingsFile = Settings(dir, std::string(kSerialTerminalType));
    TFrmMain window(services, ParseCommandLine({}));
    window.show();
    l.Check("F734", window);
    Settings(dir, "MEMOR");
    window.ShowTerminalPicture();
    l.Check("MEMOR", window);
}

void ShowOptions(Layouts& l) {
    test::RecordingMessages messages;
    test::TempDir dir;
    TFrmIniFile ini(Settings(dir, std::string(kSerialTerminalType)));
    TFrmOptions window(ini, messages);
    window.show();
    l.Check("F734", window);
    window.findChild<QComboBox*>(QStringLiteral("CBoxPDEType"))->setCurrentText(QStringLiteral("MEMOR"));
    l.Check("MEMOR", window);
}

void ShowAbout(Layouts& l) {
    TAboutBox window;
    window.show();
    l.Check("as it opens", window);
}

// Stands for the receive job, which passes what the window shows on to it.
class ForwardingCaller final : public TransferView {
  public:
    explicit ForwardingCaller(TransferView& window) : window_(window) {}
    void ShowTransfer(const std::string& fromDevice, const std::string& fromFile, const std::string& toDevice,
                      const std::string& toFile) override {
        window_.ShowTransfer(fromDevice, fromFile, toDevice, toFile);
    }
    void ShowStatus(const std::string& text) override { window_.ShowStatus(text); }
    void ShowFileSize(const std::string& text) override { window_.ShowFileSize(text); }
    void ShowProgress(long long position, long long maximum) override {
        window_.ShowProgress(position, maximum);
    }
    void TransferEnded(const OperationResult&) override {}

  private:
    TransferView& window_;
};

void ShowRxTx2(Layouts& l) {
    test::FakeServices fakes;
    test::TempDir dir;
    TFrmRxTx2 window(fakes.services());
    const std::string name = dir.path() + "PICKLIST.TXT";
    test::WriteFile(name, "L1\nL2\n");
    window.SendFile(1, name, "zzzzzz", 1);
    l.Check("sending", window);
    window.close();
    ForwardingCaller caller(window.view());
    window.ReceiveFile(1, dir.path() + "UPLOAD.TXT", "zzzzzz", 1, caller);
    l.Check("receiving", window);
    window.close();
}

void ShowRxTxCE(Layouts& l) {
    test::RecordingMessages messages;
    test::TempDir dir;
    test::FakeCeLink link;
    link.stepCopies = true;
    link.files[std::string(kCePicklistFile)] = "L1\n";
    TFrmRxTxCE window(&link, messages);
    const std::string name = dir.path() + "PICKLIST.TXT";
    test::WriteFile(name, "L1\n");
    window.CopyToDevice(std::string(kCePicklistFile), name, [](const OperationResult&) {});
    link.Step(50, 2, 4);
    l.Check("copying to the terminal", window);
    link.End(true);
    window.CopyFromDevice(std::string(kCePicklistFile), dir.path() + "BACK.TXT",
                          [](const OperationResult&) {});
    link.Step(50, 2, 4);
    l.Check("copying from the terminal", window);
    link.End(true);
}

void ShowDownload(Layouts& l) {
    test::FakeServices fakes;
    test::TempDir dir;
    TFrmDownloadApl2 window(fakes.services());
    const std::string name = dir.path() + "QV-734V2.HEX";
    test::WriteFile(name, ":A\n:B\n");
    window.DownloadProgram(name, 1);
    fakes.timers[1]->Fire();  // settled: the first line goes out
    l.Check("downloading", window);
    window.close();
    fakes.timers[1]->Fire();
}

void ShowClock(Layouts& l) {
    test::FakeServices fakes;
    TFrmSetTermDateTime2 window(fakes.services());
    window.SetTerminalClock("zzzzzz", 1);
    l.Check("setting the clock", window);
    fakes.ports[0]->Deliver(std::string(1, ACK));
}

// ---- The entries ----

[[maybe_unused]] const bool kMain = forms::Register({Program::QVComms, "TFrmMain", ShowMain});
[[maybe_unused]] const bool kOptions = forms::Register({Program::QVComms, "TFrmOptions", ShowOptions});
[[maybe_unused]] const bool kAbout = forms::Register({Program::QVComms, "TAboutBox", ShowAbout});
[[maybe_unused]] const bool kRxTx2 = forms::Register({Program::QVComms, "TFrmRxTx2", ShowRxTx2});
[[maybe_unused]] const bool kRxTxCE = forms::Register({Program::QVComms, "TFrmRxTxCE", ShowRxTxCE});
[[maybe_unused]] const bool kDownload = forms::Register({Program::QVComms, "TFrmDownloadApl2", ShowDownload});
[[maybe_unused]] const bool kClock = forms::Register({Program::QVComms, "TFrmSetTermDateTime2", ShowClock});

}  // namespace
