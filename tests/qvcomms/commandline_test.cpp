// The command line: every function word and its parameter rules, run in batch against the
// terminal simulator and a Windows CE device in memory, checking exit status, files and messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "FakeCeLink.h"
#include "Fakes.h"
#include "FormMain.h"
#include "TerminalSimulator.h"

namespace qvcomms {
namespace {

namespace fs = std::filesystem;
using test::FakeCeLink;
using test::Hex;
using test::ReadFile;
using test::TerminalSimulator;
using test::TestFrame;
using test::WaitFor;
using test::WriteFile;

TEST(CommandLineTest, Parameters) {
    struct Case {
        std::vector<std::string> parameters;
        std::string parsed;  // mode port(! when invalid) type folder file count
    };
    const Case cases[] = {
        {{}, "USER 0    0"},
        {{"user"}, "USER 0    1"},
        {{"send", "+2", "f734", "/Data/In/", "PickList.txt"}, "SEND 2 F734 /Data/In/ PickList.txt 5"},
        {{"SETCLOCK", "-1", "memor"}, "SETCLOCK -1 MEMOR   3"},
        {{"SETCLOCK", "2.0", "F734"}, "SETCLOCK 0! F734   3"},
        {{"SETCLOCK", "0x10", "F734"}, "SETCLOCK 0! F734   3"},
        {{"SETCLOCK", "", "F734"}, "SETCLOCK 0! F734   3"},
        {{"RECEIVE", "99999999999", "F734", "d/"}, "RECEIVE 0! F734 d/  4"},
        {{"SEND", "1", "F734", "d/", "f", "six", "seven"}, "SEND 1 F734 d/ f 7"},
    };
    for (const Case& c : cases) {
        CommandLine l = ParseCommandLine(c.parameters);
        EXPECT_EQ(l.runMode + " " + std::to_string(l.port) + (l.portInvalid ? "!" : "") + " " +
                      l.terminalType + " " + l.folder + " " + l.fileName + " " + std::to_string(l.count),
                  c.parsed);
    }
}

const std::string kAck(1, test::kAck);

// One batch run: the program's parts over a simulated cradle terminal and a CE device in memory.
struct BatchRig : test::WithQtApp {
    BatchRig() {
        services.serial.messages = &messages;
        services.serial.gate = &gate;
        services.serial.newPort = [] { return NewQtSerialPort(TerminalSimulator::DevicePattern()); };
        services.serial.newTimer = [] {
            return NewQtTimer(0.5);
        };  // half the waits, still safe on a loaded machine
        services.serial.now = [] { return QDateTime(QDate(2024, 2, 1), QTime(12, 34, 56)); };
        services.ceLink = &device;
        services.settingsFile = dir.path() + "QVCOMMS.INI";
        terminal.onMessage = [this](const std::string&) { terminal.Write(kAck); };
        fs::create_directories(data);
    }
    std::string Expand(std::string text) const {
        text = test::ReplaceAll(text, "{port}", std::to_string(terminal.portNumber()));
        text = test::ReplaceAll(text, "{dir}", data);
        text = test::ReplaceAll(text, "{dirNoSlash}", data.substr(0, data.size() - 1));
        return text;
    }
    // The exit status, or nothing when the program stays in interactive use.
    std::optional<int> Run(const std::vector<std::string>& parameters) {
        std::vector<std::string> expanded;
        for (const std::string& p : parameters)
            expanded.push_back(Expand(p));
        main = std::make_unique<TFrmMain>(services, ParseCommandLine(expanded));
        std::optional<int> status;
        QObject::connect(main.get(), &TFrmMain::BatchEnded, [&](int s) { status = s; });
        main->FormShow();
        if (!main->ExitStatus() && !status && ParseCommandLine(expanded).Interactive()) return std::nullopt;
        EXPECT_TRUE(WaitFor([&] { return status.has_value(); })) << "the batch never ended";
        return status;
    }
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir dir;
    std::string data = dir.path() + "Data In/";
    test::RecordingMessages messages;
    OperationGate gate;
    FakeCeLink device;
    TerminalSimulator terminal;
    MainServices services;
    std::unique_ptr<TFrmMain> main;
};

using Strings = std::vector<std::string>;

TEST(BatchTest, TheCommandLineTable) {
    constexpr int kInteractive = -1;
    struct Case {
        const char* commandLine;  // the parameters, split at blanks; {port}, {dir}, {dirNoSlash} filled in
        int status;
        Strings errors;
        Strings information;
        std::function<void(BatchRig&)> setUp;
        std::function<void(BatchRig&)> check;
    };
    const std::string record = "A123456789012ITEM DESCRIPTION       42";
    const std::string exported = "A,123456789012,\"ITEM DESCRIPTION\",\"42\"\r\n";
    auto picklist = [](BatchRig& r) { WriteFile(r.data + "PickList.txt", "A0001\r\nB0002\r\n"); };
    auto nothingOnTheWire = [](BatchRig& r) { EXPECT_EQ(r.terminal.wire(), ""); };
    auto exportWritten = [&](BatchRig& r) {
        EXPECT_EQ(r.DataFiles(), Strings{"QVUpload010224123456.TXT"});
        EXPECT_EQ(ReadFile(r.data + "QVUpload010224123456.TXT"), exported);
    };
    const Strings wrongCount{"Wrong number of parameters"};
    const Strings badPort{"Invalid Com Port Parameter"};
    // clang-format off
    const Case cases[] = {
        // Interactive use: no parameters, "USER" in any case, "USER" with a port that is a number.
        {"", kInteractive, {}, {}, {}, nothingOnTheWire},
        {"user", kInteractive, {}, {}, {}, {}},
        {"USER 3 F734", kInteractive, {}, {}, {}, {}},
        // The port is checked first, for every function word, "USER" too.
        {"USER X", kExitBadCommandLine, badPort, {}, {}, {}},
        {"SETCLOCK X F734", kExitBadCommandLine, badPort, {}, {}, nothingOnTheWire},
        {"PRINT X", kExitBadCommandLine, badPort, {}, {}, {}},
        {"PRINT 1 F734", kExitBadCommandLine, {"Invalid Function Parameter"}, {}, {}, {}},
        // Each function takes its own number of parameters, those past the fifth counted too.
        {"SEND 1 F734", kExitBadCommandLine, wrongCount, {}, {}, nothingOnTheWire},
        {"SEND 1 F734 {dir} PickList.txt extra", kExitBadCommandLine, wrongCount, {}, picklist, nothingOnTheWire},
        {"RECEIVE 1 F734 {dir} EXTRA", kExitBadCommandLine, wrongCount, {}, {}, {}},
        {"PROGRAM 1 F734 {dir}", kExitBadCommandLine, wrongCount, {}, {}, {}},
        {"SETCLOCK 1", kExitBadCommandLine, wrongCount, {}, {}, {}},
        // The serial cradle: words in any case, folder and file name as given.
        {"send {port} f734 {dir} PickList.txt", kExitSucceeded, {}, {}, picklist,
         [](BatchRig& r) {
             EXPECT_EQ(Hex(r.terminal.wire()), Hex(TestFrame("zzzzzz02     2      141") + TestFrame("zzzzzz03A0001") +
                                                   TestFrame("zzzzzz03B0002") + TestFrame("zzzzzz04")));
         }},
        // A folder without its final slash names another file.
        {"SEND {port} F734 {dirNoSlash} PickList.txt", kExitFailed,
         {"File Open for Read Error - File Transfer Failed"}, {}, picklist, nothingOnTheWire},
        {"RECEIVE {port} F734 {dir}", kExitSucceeded, {}, {},
         [&](BatchRig& r) { PlayUpload(r.terminal, {record}); }, exportWritten},
        {"RECEIVE {port} F734 {dir}", kExitFailed,
         {"Timeout - No Response from PDT - File Transfer Failed"}, {},
         [](BatchRig& r) { r.terminal.onMessage = nullptr; },
         [](BatchRig& r) { EXPECT_EQ(r.DataFiles(), Strings{}); }},
        {"SETCLOCK {port} F734", kExitSucceeded, {}, {"Date and Time Set OK"}, {},
         [](BatchRig& r) { EXPECT_EQ(r.terminal.messages().size(), 1u); }},
        {"PROGRAM {port} F734 {dir} QV-734V2.HEX", kExitFailed,
         {"Open {dir}QV-734V2.HEX FAILED (Not Found?)"}, {}, {}, nothingOnTheWire},
        // The Windows CE terminal.
        {"RECEIVE 1 memor {dir}", kExitSucceeded, {}, {},
         [&](BatchRig& r) { r.device.files["\\backup\\twdata\\upload.txt"] = record + "\r\n"; }, exportWritten},
        {"RECEIVE 1 MEMOR {dir}", kExitFailed, {"CE Device Not Connected"}, {},
         [](BatchRig& r) { r.device.connected = false; }, [](BatchRig& r) { EXPECT_EQ(r.DataFiles(), Strings{}); }},
        {"SEND 1 MEMOR {dir} PickList.txt", kExitSucceeded, {}, {"File transfer completed OK"}, picklist,
         [](BatchRig& r) { EXPECT_EQ(r.device.files["\\BACKUP\\TWData\\PICKLIST.TXT"], "A0001\r\nB0002\r\n"); }},
        {"PROGRAM 7 MEMOR {dir} PickmateCE_Install.CAB", kExitSucceeded, {}, {},
         [](BatchRig& r) { WriteFile(r.data + "PickmateCE_Install.CAB", "CAB"); },
         [](BatchRig& r) {
             EXPECT_EQ(r.device.files["\\BACKUP\\cabfiles\\PickmateCE_Install.CAB"], "CAB");
             EXPECT_EQ(r.messages.plain, Strings{"Copied OK\rNow perform a hard reset of the CE PDT"});
         }},
        {"SETCLOCK 1 MEMOR", kExitSucceeded, {}, {"Date and Time Set OK"}, {}, {}},
        {"SETCLOCK 1 MEMOR", kExitFailed, {"Failed to set clock on CE Device - Error 5"}, {},
         [](BatchRig& r) { r.device.callAnswer = {celink::RemoteCallAnswer::Status::Error, 5}; }, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        BatchRig rig;
        Strings parameters;
        std::istringstream words(c.commandLine);
        for (std::string word; words >> word;)
            parameters.push_back(word);
        SCOPED_TRACE(std::string("qvcomms ") + c.commandLine);
        if (c.setUp) c.setUp(rig);
        std::optional<int> status = rig.Run(parameters);
        EXPECT_EQ(status.value_or(kInteractive), c.status);
        Strings errors;
        for (const std::string& e : c.errors)
            errors.push_back(rig.Expand(e));
        EXPECT_EQ(rig.messages.errors, errors);
        EXPECT_EQ(rig.messages.information, c.information);
        if (c.check) c.check(rig);
        // The batch waited for the operation's window to close, and the program is ending.
        EXPECT_FALSE(rig.main->rxTx2().isVisible());
        EXPECT_FALSE(rig.main->rxTxCE().isVisible());
        EXPECT_FALSE(rig.gate.Busy());
        EXPECT_EQ(rig.main->ExitStatus(), status.value_or(kExitSucceeded));
    }
}

}  // namespace
}  // namespace qvcomms
