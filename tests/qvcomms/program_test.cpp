// The program itself, started as the user or another program starts it: its exit status, what it
// prints, and the settings that say where the serial ports and the Windows CE device are.
#include <gtest/gtest.h>

#include <filesystem>

#include "Fakes.h"
#include "FormRxTxCE.h"
#include "Program.h"
#include "TerminalSimulator.h"

namespace qvcomms {
namespace {

namespace fs = std::filesystem;
using test::ProgramEnd;
using test::ReadFile;
using test::TerminalSimulator;
using test::WaitFor;
using test::WriteFile;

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
    ProgramEnd Run(const std::vector<std::string>& parameters,
                   std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen"}) {
        std::vector<std::string> args;
        for (const std::string& p : parameters)
            args.push_back(Expand(p));
        environment.push_back(std::string(kSettingsVariable) + "=" + settings);
        ProgramEnd end = test::ProgramRun(args, environment).Wait();
        EXPECT_TRUE(end.ended) << "the program did not end";
        return end;
    }

    static constexpr const char* kSettingsVariable = "QVCOMMS_INI";
    test::TempDir dir;
    std::string data = dir.path() + "Data In/";
    std::string device = dir.path() + "pdt/";
    std::string settings = dir.path() + "QVCOMMS.INI";
    TerminalSimulator terminal;
};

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
        // Every failure names the file or device it concerns.
        {{"SETCLOCK", "1", "MEMOR"},
         withDevices,
         1,
         "",
         "{device}: Failed to set clock on CE Device - Error 50\n"},
        {{"RECEIVE", "1", "memor", "{dir}"},
         "[GENERAL]\nCeDeviceFolder={dir}nowhere/\n",
         1,
         "",
         "{dir}nowhere/: CE Device Not Connected\n"},
        {{"SEND", "{port}", "F734", "{dir}", "MISSING.TXT"},
         withDevices,
         1,
         "",
         "{dir}MISSING.TXT: File Open for Read Error - File Transfer Failed\n"},
        {{"PROGRAM", "{port}", "F734", "{dir}", "QV-734V2.HEX"},
         withDevices,
         1,
         "",
         "Open {dir}QV-734V2.HEX FAILED (Not Found?)\n"},
        {{"SETCLOCK", "9999", "F734"},
         withDevices,
         1,
         "",
         "/dev/pts/9998: Com Port Open Error - Set Date and Time Failed\nWrong COM Port? - Check in "
         "Tools/Options\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Expand(c.parameters[0] + (c.parameters.size() > 2 ? " .. " + c.parameters[2] : "")) +
                     (c.settingsFile.empty() ? " without settings" : ""));
        fs::remove(settings);
        if (!c.settingsFile.empty()) WriteFile(settings, Expand(c.settingsFile));
        ProgramEnd f = Run(c.parameters);
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.out, c.out);
        EXPECT_EQ(f.err, Expand(c.err));  // the program's own lines only, never Qt's notes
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
    ProgramEnd f = Run({"RECEIVE", "1", "memor", "{dir}"});
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.err, "");
    std::vector<std::string> exports;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().rfind("QVUpload", 0) == 0) exports.push_back(e.path().string());
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(ReadFile(exports[0]), "A,123456789012,\"ITEM DESCRIPTION\",\"42\"\r\n");
    EXPECT_FALSE(fs::exists(data + "UPLOAD.TXT"));
    EXPECT_EQ(ReadFile(settings), settingsText);  // batch mode writes no setting
}

TEST_F(ProgramTest, BatchModeWithoutADisplayRunsOffscreenAndPrintsOnlyItsOwnLines) {
    // As a scheduler starts it: no display, no platform chosen, no runtime folder.
    const std::vector<std::string> bare = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                           "XDG_RUNTIME_DIR"};
    WriteFile(settings, "[GENERAL]\nSerialDevicePattern=" + TerminalSimulator::DevicePattern() + "\n");
    struct Case {
        std::vector<std::string> parameters;
        int status;
        std::string err;
    } cases[] = {
        {{"SEND", "{port}", "F734", "{dir}", "PICKLIST.TXT"}, 0, ""},
        {{"SEND", "{port}", "F734", "{dir}", "NONE.TXT"},
         1,
         "{dir}NONE.TXT: File Open for Read Error - File Transfer Failed\n"},
        {{"SETCLOCK", "X", "F734"}, 2, "Invalid Com Port Parameter\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters[0] + " " + c.parameters[1]);
        ProgramEnd f = Run(c.parameters, bare);
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.err, Expand(c.err));
    }
    EXPECT_EQ(terminal.messages().size(), 3u);  // the one send: header, record, trailer
}

}  // namespace
}  // namespace qvcomms
