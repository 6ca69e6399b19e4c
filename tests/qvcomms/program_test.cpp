// The program itself, started as the user or another program starts it: its exit status, what it
// prints, and the settings that say where the serial ports and the Windows CE device are.
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>

#include "Fakes.h"
#include "FormRxTxCE.h"
#include "TerminalSimulator.h"

namespace qvcomms {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TerminalSimulator;
using test::WaitFor;
using test::WriteFile;

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

class ProgramTest : public ::testing::Test, protected test::WithQtApp {
  protected:
    ProgramTest() {
        fs::create_directories(data);
        fs::create_directories(device);
        WriteFile(data + "PICKLIST.TXT", "A0001\r\n");
        terminal.onMessage = [this](const std::string&) { terminal.Write(std::string(1, test::kAck)); };
    }
    std::string Expand(std::string text) const {
        text = test::ReplaceAll(text, "{port}", std::to_string(terminal.portNumber()));
        text = test::ReplaceAll(text, "{dir}", data);
        text = test::ReplaceAll(text, "{device}", device);
        return text;
    }
    Finished Run(const std::vector<std::string>& parameters) {
        QStringList args;
        for (const std::string& p : parameters)
            args << QString::fromStdString(Expand(p));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert(kSettingsVariable, QString::fromStdString(settings));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(QVCOMMS_PROGRAM), args);
        EXPECT_TRUE(program.waitForStarted(10000));
        EXPECT_TRUE(WaitFor([&] { return program.state() == QProcess::NotRunning; }, 30000))
            << "the program did not end";
        Finished f;
        if (program.exitStatus() == QProcess::NormalExit) f.status = program.exitCode();
        f.out = program.readAllStandardOutput().toStdString();
        f.err = program.readAllStandardError().toStdString();
        return f;
    }

    static constexpr const char* kSettingsVariable = "QVCOMMS_INI";
    test::TempDir dir;
    std::string data = dir.path() + "Data In/";
    std::string device = dir.path() + "pdt/";
    std::string settings = dir.path() + "QVCOMMS.INI";
    TerminalSimulator terminal;
};

// Standard error holds the program's own lines, not Qt's notes about the platform.
std::string OwnLines(const std::string& err) {
    std::string own;
    std::size_t start = 0;
    while (start < err.size()) {
        std::size_t end = std::min(err.find('\n', start), err.size());
        std::string line = err.substr(start, end - start);
        if (line.rfind("QStandardPaths:", 0) != 0 && line.rfind("This plugin does not support", 0) != 0)
            own += line + "\n";
        start = end + 1;
    }
    return own;
}

TEST_F(ProgramTest, ExitStatusAndMessages) {
    const std::string withDevices = "[GENERAL]\nSerialDevicePattern=" + TerminalSimulator::DevicePattern() +
                                    "\nCeDeviceFolder={device}\n";
    std::string activeSync = kActiveSyncMissing;
    std::replace(activeSync.begin(), activeSync.end(), '\r', '\n');
    struct Case {
        std::vector<std::string> parameters;
        std::string settingsFile;  // empty: there is none
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"SETCLOCK", "X", "F734"}, "", 2, "", "Invalid Com Port Parameter\n"},
        {{"SEND", "1", "F734", "{dir}"}, "", 2, "", "Wrong number of parameters\n"},
        {{"send", "{port}", "F734", "{dir}", "PICKLIST.TXT"}, withDevices, 0, "", ""},
        {{"SEND", "1", "MEMOR", "{dir}", "PICKLIST.TXT"}, "", 1, "", activeSync + "\n"},
        {{"SEND", "1", "MEMOR", "{dir}", "PICKLIST.TXT"}, withDevices, 0, "File transfer completed OK\n", ""},
        {{"SETCLOCK", "1", "MEMOR"}, withDevices, 1, "", "Failed to set clock on CE Device - Error 50\n"},
        {{"RECEIVE", "1", "memor", "{dir}"},
         "[GENERAL]\nCeDeviceFolder={dir}nowhere/\n",
         1,
         "",
         "CE Device Not Connected\nReceive Failed - No Export File Written\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Expand(c.parameters[0] + (c.parameters.size() > 2 ? " .. " + c.parameters[2] : "")) +
                     (c.settingsFile.empty() ? " without settings" : ""));
        fs::remove(settings);
        if (!c.settingsFile.empty()) WriteFile(settings, Expand(c.settingsFile));
        Finished f = Run(c.parameters);
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.out, c.out);
        EXPECT_EQ(OwnLines(f.err), c.err);
    }
    // The serial send went over the terminal's line, the CE send into the device folder.
    EXPECT_EQ(terminal.messages().size(), 3u);
    EXPECT_EQ(ReadFile(device + "BACKUP/TWData/PICKLIST.TXT"), "A0001\r\n");
}

TEST_F(ProgramTest, ReceiveFromADeviceFolder) {
    fs::create_directories(device + "Backup/TWDATA");
    WriteFile(device + "Backup/TWDATA/upload.txt", "A123456789012ITEM DESCRIPTION       42\r\n");
    std::string settingsText =
        Expand("; where the terminal's cradle shows its files\n[GENERAL]\nCeDeviceFolder={device}\n");
    WriteFile(settings, settingsText);
    Finished f = Run({"RECEIVE", "1", "memor", "{dir}"});
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(OwnLines(f.err), "");
    std::vector<std::string> exports;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().rfind("QVUpload", 0) == 0) exports.push_back(e.path().string());
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(ReadFile(exports[0]), "A,123456789012,\"ITEM DESCRIPTION\",\"42\"\r\n");
    EXPECT_FALSE(fs::exists(data + "UPLOAD.TXT"));
    EXPECT_EQ(ReadFile(settings), settingsText);  // batch mode writes no setting
}

}  // namespace
}  // namespace qvcomms
