// The main window: its menu, the picture of the terminal in use, and menu commands that read the
// settings at each command.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <filesystem>

#include "FakeCeLink.h"
#include "Fakes.h"
#include "FormMain.h"
#include "Protocol.h"

namespace qvcomms {
namespace {

using test::FakeCeLink;
using test::WaitFor;
using test::WriteFile;

class MainWindowTest : public ::testing::Test, protected test::WithQtApp {
  protected:
    MainWindowTest() {
        services.serial = fakes.services();
        services.ceLink = &device;
        services.settingsFile = dir.path() + "QVCOMMS.INI";
    }
    std::unique_ptr<TFrmMain> Main(std::vector<std::string> parameters = {}) {
        return std::make_unique<TFrmMain>(services, ParseCommandLine(parameters));
    }
    static bool Shows(TFrmMain& main, const char* picture) {
        return !main.findChild<QLabel*>(QString::fromLatin1(picture))->isHidden();
    }
    static void Trigger(TFrmMain& main, const char* item) {
        main.findChild<QAction*>(QString::fromLatin1(item))->trigger();
    }

    test::FakeServices fakes;
    FakeCeLink device;
    test::TempDir dir;
    MainServices services;
};

TEST_F(MainWindowTest, TheMenuAsTheUserSeesIt) {
    auto main = Main();
    EXPECT_EQ(main->windowTitle(), "QV Comms V3.1");
    EXPECT_TRUE(main->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(main->size(), QSize(280, 263));
    EXPECT_EQ(main->minimumSize(), QSize(280, 180));
    std::vector<std::string> menu;
    for (QAction* top : main->menuBar()->actions()) {
        menu.push_back(top->text().toStdString() + " (" + top->statusTip().toStdString() + ")");
        for (QAction* item : top->menu()->actions())
            menu.push_back(item->isSeparator() ? "  -"
                                               : "  " + item->text().toStdString() + " (" +
                                                     item->statusTip().toStdString() + ")");
    }
    EXPECT_EQ(menu,
              (std::vector<std::string>{
                  "&File (File Menu)",
                  "  &Send Picklist to Terminal ()",
                  "  &Receive Data From Terminal ()",
                  "  -",
                  "  E&xit (Exit from the program)",
                  "&Utilities ()",
                  "  D&ownload Program to PDE Terminal (Download the application program to a PDE terminal.)",
                  "  &Set PDE Clock (Set the clock in the PDE to the system clock of the PC)",
                  "&Tools (System configuration options)",
                  "  &Options (System configuration options)",
                  "&Help (Help)",
                  "  &About (About this program and Tarnwell)",
              }));

    std::optional<int> closedWith;
    QObject::connect(main.get(), &TFrmMain::Closed, [&] { closedWith = main->ExitStatus(); });
    main->show();
    Trigger(*main, "Exit1");
    EXPECT_EQ(closedWith, kExitSucceeded);
    EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindowTest, ThePictureFollowsTheTypeChosenInTheOptions) {
    auto main = Main({"user"});
    main->show();
    ASSERT_TRUE(WaitFor([&] { return Shows(*main, "ImageF734") && !Shows(*main, "ImageMemor"); }));

    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(main->options().isVisible());
        main->options().findChild<QComboBox*>("CBoxPDEType")->setCurrentText("MEMOR");
        main->options().BtnOkClick();
    });
    main->SelectComPort1Click();  // modal until OK
    EXPECT_EQ(main->iniFile().ReadPDEType(), "MEMOR");
    EXPECT_TRUE(Shows(*main, "ImageMemor"));
    EXPECT_FALSE(Shows(*main, "ImageF734"));

    QTimer::singleShot(0, [&] { main->aboutBox().accept(); });
    main->About1Click();
    EXPECT_EQ(main->aboutBox().windowTitle(), "About");
    EXPECT_EQ(main->aboutBox().findChild<QLabel*>("ProductName")->text(), "QVComms Ver3.1");
}

TEST_F(MainWindowTest, InBatchModeThePictureIsLeftAlone) {
    WriteFile(services.settingsFile, "[GENERAL]\nPDEType=MEMOR\n");
    auto main = Main({"SETCLOCK", "1", "MEMOR"});
    main->FormShow();
    EXPECT_EQ(main->ExitStatus(), kExitSucceeded);
    EXPECT_TRUE(Shows(*main, "ImageF734"));
}

TEST_F(MainWindowTest, EachMenuCommandReadsTheSettingsItNeeds) {
    auto main = Main();
    WriteFile(dir.path() + "mine.txt", "A0001\r\n");
    WriteFile(services.settingsFile, "[GENERAL]\nPDEType=MEMOR\nPicklistFilePath=" + dir.path() +
                                         "\nPicklistFname=mine.txt\nProgramFilePath=" + dir.path() + "\n");
    Trigger(*main, "SendPicklisttoTerminal1");
    EXPECT_EQ(device.files["\\BACKUP\\TWData\\PICKLIST.TXT"], "A0001\r\n");
    EXPECT_EQ(fakes.messages.information, std::vector<std::string>{"File transfer completed OK"});

    // The program file of a CE terminal, read when its key is missing.
    WriteFile(dir.path() + "PickmateCE_Install.CAB", "CAB");
    Trigger(*main, "DownloadProgramToTerminal1");
    EXPECT_EQ(device.files["\\BACKUP\\cabfiles\\PickmateCE_Install.CAB"], "CAB");
    Trigger(*main, "SetPDEClock1");
    EXPECT_EQ(device.log.back(), "call \\Windows\\tmstools.dll fnSETLOCALTIME");

    // The settings changed between commands: the next command follows them.
    WriteFile(services.settingsFile, "[GENERAL]\nPDEType=F734\nSerialPort=4\nDataFilePath=" + dir.path() +
                                         "\nPicklistFilePath=" + dir.path() + "\nPicklistFname=mine.txt\n");
    Trigger(*main, "SetPDEClock1");
    EXPECT_EQ(fakes.ports[1]->openedPort, 4);
    fakes.ports[1]->Deliver(std::string(1, 0x06));
    Trigger(*main, "ReceiveDataFromTerminal1");
    EXPECT_EQ(fakes.ports[0]->openedPort, 4);
    EXPECT_TRUE(main->rxTx2().isVisible());
    main->rxTx2().close();  // the user gives up
    Trigger(*main, "SendPicklisttoTerminal1");
    EXPECT_EQ(fakes.ports[0]->openedPort, 4);
    EXPECT_EQ(main->rxTx2().findChild<QLabel*>("LblFromFile")->toolTip().toStdString(),
              dir.path() + "mine.txt");
    main->rxTx2().close();
    EXPECT_FALSE(fakes.gate.Busy());
}

TEST_F(MainWindowTest, AFailedDownloadIsToldAndNotOnlyLogged) {
    auto main = Main();
    WriteFile(services.settingsFile, "[GENERAL]\nPDEType=F734\nProgramFilePath=" + dir.path() + "\n");
    Trigger(*main, "DownloadProgramToTerminal1");
    std::string name = dir.path() + "QV-734V2.HEX";
    EXPECT_TRUE(fakes.messages.errors.empty());  // the log is on screen for the closing pause
    fakes.timers[3]->Fire();
    EXPECT_EQ(fakes.messages.errors, std::vector<std::string>{"Open " + name + " FAILED (Not Found?)"});
    EXPECT_FALSE(fakes.gate.Busy());
}

TEST_F(MainWindowTest, AReceiveThatFailsKeepsTheRecordsAndSaysWhere) {
    auto main = Main();
    std::string data = dir.path() + "data/";
    std::filesystem::create_directories(data);
    WriteFile(services.settingsFile, "[GENERAL]\nDataFilePath=" + data + "\n");
    Trigger(*main, "ReceiveDataFromTerminal1");
    fakes.ports[0]->Deliver(BuildFrame("zzzzzz05     3     999") + BuildFrame("zzzzzz06A1"));
    fakes.timers[0]->Fire();
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(data))
        files.push_back(e.path().string());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(test::ReadFile(files[0]), "A1\r\n");
    EXPECT_EQ(fakes.messages.errors,
              (std::vector<std::string>{
                  "Timeout - No Response from PDT - File Transfer Failed",
                  "Receive Failed - No Export File Written\rThe Received Data Is Kept In " + files[0]}));
    EXPECT_FALSE(main->rxTx2().isVisible());
    EXPECT_FALSE(fakes.gate.Busy());
}

// A receive that brings nothing says why once, in the transfer's own message: no export file, and
// nothing left in the data folder. The serial cradle times out after the header; then the Windows
// CE terminal is not there.
TEST_F(MainWindowTest, AReceiveThatBringsNothingSaysWhyOnce) {
    auto main = Main();
    std::string data = dir.path() + "data/";
    std::filesystem::create_directories(data);
    WriteFile(services.settingsFile, "[GENERAL]\nDataFilePath=" + data + "\n");
    Trigger(*main, "ReceiveDataFromTerminal1");
    fakes.ports[0]->Deliver(BuildFrame("zzzzzz05     3     999"));
    fakes.timers[0]->Fire();
    EXPECT_TRUE(std::filesystem::is_empty(data));
    EXPECT_EQ(fakes.messages.errors,
              std::vector<std::string>{"Timeout - No Response from PDT - File Transfer Failed"});
    EXPECT_FALSE(main->rxTx2().isVisible());
    EXPECT_FALSE(fakes.gate.Busy());

    fakes.messages.errors.clear();
    device.connected = false;
    WriteFile(services.settingsFile, "[GENERAL]\nPDEType=MEMOR\nDataFilePath=" + data + "\n");
    Trigger(*main, "ReceiveDataFromTerminal1");
    EXPECT_TRUE(std::filesystem::is_empty(data));
    EXPECT_EQ(fakes.messages.errors, std::vector<std::string>{"CE Device Not Connected"});
    EXPECT_FALSE(fakes.gate.Busy());
}

}  // namespace
}  // namespace qvcomms
