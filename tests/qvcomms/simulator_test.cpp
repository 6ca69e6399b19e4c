// The operations against a terminal simulated on a pseudo-terminal pair, through the production
// serial port and timers: the exact bytes on the wire and the line settings.
#include <gtest/gtest.h>

#include <termios.h>

#include <filesystem>

#include "Fakes.h"
#include "FormDownloadApl2.h"
#include "FormFiles.h"
#include "FormReFormatTextFile.h"
#include "FormRxTx2.h"
#include "FormSetTermDateTime2.h"
#include "ForwardingPort.h"
#include "ReceiveData.h"
#include "TerminalSimulator.h"

namespace qvcomms {
namespace {

using test::Hex;
using test::kAck;
using test::kNak;
using test::kStx;
using test::PlayUpload;
using test::ReadFile;
using test::TerminalSimulator;
using test::TestFrame;
using test::WaitFor;
using test::WriteFile;

const std::string ACKs(1, kAck);
const std::string NAKs(1, kNak);

// The production port, noting the line settings asked of it: a pseudo-terminal keeps the speed,
// stop bits and flow control it is given but always reports 8 data bits and no parity.
class NotingPort final : public test::ForwardingPort {
  public:
    NotingPort(std::unique_ptr<SerialPort> port, std::optional<LineSettings>* asked)
        : ForwardingPort(std::move(port)), asked_(asked) {}
    bool Open(int portNo, const LineSettings& line, std::string* error) override {
        *asked_ = line;
        return ForwardingPort::Open(portNo, line, error);
    }

  private:
    std::optional<LineSettings>* asked_;
};

class SimulatorTest : public ::testing::Test, protected test::WithQtApp {
  protected:
    void SetUp() override {
        services.messages = &messages;
        services.gate = &gate;
        services.newPort = [this] {
            return std::make_unique<NotingPort>(NewQtSerialPort(TerminalSimulator::DevicePattern()), &asked);
        };
        services.newTimer = [] {
            return NewQtTimer(0.5);
        };  // every wait half as long, still safe on a loaded machine
        services.now = [] { return QDateTime(QDate(2024, 2, 1), QTime(12, 34, 56)); };
    }

    template <typename Op>
    OperationResult Run(Op& op, const std::function<void()>& start) {
        std::optional<OperationResult> result;
        auto c = QObject::connect(&op, &Op::Finished, [&](const OperationResult& r) { result = r; });
        start();
        EXPECT_TRUE(WaitFor([&] { return result.has_value(); })) << "the operation never ended";
        QObject::disconnect(c);
        return result.value_or(OperationResult{Outcome::Failed, "no result", {}});
    }

    // The line as the terminal saw it while the operation ran.
    void ExpectLine(speed_t speed, int dataBits, Parity parity) {
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(cfgetospeed(&*seen), speed);
        EXPECT_EQ(seen->c_cflag & CSTOPB, 0u);
        EXPECT_EQ(seen->c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(seen->c_iflag & (IXON | IXOFF), 0u);
        ASSERT_TRUE(asked.has_value());
        EXPECT_EQ(asked->baud, static_cast<int>(speed == B9600 ? 9600 : 19200));
        EXPECT_EQ(asked->dataBits, dataBits);
        EXPECT_EQ(asked->parity, parity);
        EXPECT_EQ(asked->stopBits, 1);
    }
    void NoteLine() {
        if (!seen) seen = terminal.slaveSettings();
    }

    std::optional<LineSettings> asked;
    std::optional<termios> seen;
    test::RecordingMessages messages;
    OperationGate gate;
    Services services;
    test::TempDir dir;
    TerminalSimulator terminal;
};

TEST_F(SimulatorTest, SendWithANakOnTheHeaderAndAnEmptyMiddleLine) {
    std::string name = dir.path() + "PICKLIST.TXT";
    WriteFile(name, "A0001\r\n\r\nC0003\r\n");
    TFrmRxTx2 window(services);
    terminal.onMessage = [&](const std::string&) {
        NoteLine();
        terminal.Write(terminal.messages().size() == 1 ? NAKs : ACKs);
    };
    OperationResult r = Run(window, [&] { window.SendFile(1, name, "zzzzzz", terminal.portNumber()); });
    EXPECT_TRUE(r.ok()) << r.message;
    std::string header = TestFrame("zzzzzz02     2      161");
    EXPECT_EQ(Hex(terminal.wire()), Hex(header + header + TestFrame("zzzzzz03A0001") +
                                        TestFrame("zzzzzz03C0003") + TestFrame("zzzzzz04")));
    ExpectLine(B9600, 8, Parity::Odd);
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(SimulatorTest, SendOfAFileWhoseLinesAreAllEmpty) {
    std::string name = dir.path() + "PICKLIST.TXT";
    WriteFile(name, "\r\n\r\n");
    TFrmRxTx2 window(services);
    terminal.onMessage = [&](const std::string&) { terminal.Write(ACKs); };
    OperationResult r = Run(window, [&] { window.SendFile(1, name, "zzzzzz", terminal.portNumber()); });
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(Hex(terminal.wire()), Hex(TestFrame("zzzzzz02     0       41") + TestFrame("zzzzzz04")));
}

class ReceiveOverPty : public SimulatorTest {
  protected:
    TFrmFiles files{messages};
    TFrmReFormatTextFile reformat{files, messages};
    std::optional<TFrmRxTx2> rxTx;
    std::optional<ReceiveData> receive;
    SerialPort* watched = nullptr;

    void SetUp() override {
        SimulatorTest::SetUp();
        rxTx.emplace(services);
        receive.emplace(*rxTx, reformat, services);
    }
    OperationResult Receive() {
        std::optional<OperationResult> result;
        receive->Start(terminal.portNumber(), "F734", dir.path(),
                       [&](const OperationResult& r) { result = r; });
        EXPECT_TRUE(WaitFor([&] { return result.has_value(); })) << "the receive never ended";
        return result.value_or(OperationResult{Outcome::Failed, "no result", {}});
    }
    // What the terminal read, once it has read as much as `expected`: the receive ends when our
    // last ACK is written, which can be before the terminal has read it from the pty.
    std::string WireOnceAsLongAs(const std::string& expected) {
        WaitFor([&] { return terminal.wire().size() >= expected.size(); }, 5000);
        return terminal.wire();
    }
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        return names;
    }
};

TEST_F(ReceiveOverPty, BadCheckByteIsNakedTheResendAcceptedAndTheExportWritten) {
    PlayUpload(terminal,
               {"A123456789012ITEM DESCRIPTION       42", "B", "C000000000003CAF\xff, \"DU\" NORD     7"}, 2);
    OperationResult r = Receive();
    ASSERT_TRUE(r.ok()) << r.message;
    std::string expected = TestFrame("zzzzzz010") + ACKs + ACKs + NAKs + ACKs + ACKs + ACKs;
    EXPECT_EQ(Hex(WireOnceAsLongAs(expected)), Hex(expected));
    EXPECT_EQ(r.file, dir.path() + "QVUpload010224123456.TXT");
    EXPECT_EQ(Files(), std::vector<std::string>{"QVUpload010224123456.TXT"});
    EXPECT_EQ(ReadFile(r.file),
              "A,123456789012,\"ITEM DESCRIPTION\",\"42\"\r\n"
              "B,,\"\",\"\"\r\n"
              "C,000000000003,\"CAF\xff, \"\"DU\"\" NORD\",\"7\"\r\n");
}

TEST_F(ReceiveOverPty, TimeOutAfterTwoOfFiveRecordsExportsNothingAndKeepsThem) {
    PlayUpload(terminal, {"R1", "R2", "R3", "R4", "R5"}, 0, /*silentAfter=*/2);
    OperationResult r = Receive();
    EXPECT_EQ(r.outcome, Outcome::TimedOut);
    std::string expected = TestFrame("zzzzzz010") + ACKs + ACKs + ACKs;
    EXPECT_EQ(Hex(WireOnceAsLongAs(expected)), Hex(expected));
    ASSERT_EQ(Files().size(), 1u);
    std::string kept = dir.path() + Files()[0];
    EXPECT_EQ(ReadFile(kept), "R1\r\nR2\r\n");
    EXPECT_EQ(messages.errors,
              (std::vector<std::string>{"Timeout - No Response from PDT - File Transfer Failed",
                                        "Receive Failed - No Export File Written\r"
                                        "The Received Data Is Kept In " +
                                            kept}));
    EXPECT_EQ(messages.subjects[0], terminal.slaveName());
}

TEST_F(ReceiveOverPty, ADeviceThatVanishesIsNoLongerRead) {
    services.newPort = [this] {
        auto port =
            std::make_unique<test::ForwardingPort>(NewQtSerialPort(TerminalSimulator::DevicePattern()));
        watched = port.get();
        return std::unique_ptr<SerialPort>(std::move(port));
    };
    rxTx.reset();
    receive.reset();
    rxTx.emplace(services);
    receive.emplace(*rxTx, reformat, services);
    PlayUpload(terminal, {"R1", "R2", "R3"}, 0, /*silentAfter=*/1);
    std::optional<OperationResult> result;
    receive->Start(terminal.portNumber(), "F734", dir.path(), [&](const OperationResult& r) { result = r; });
    ASSERT_TRUE(WaitFor([&] { return terminal.wire().size() >= TestFrame("zzzzzz010").size() + 2; }, 5000));
    // The cable is pulled: the port's descriptor stays readable, and reading it again and again
    // would keep a core busy until the time-out.
    terminal.Vanish();
    EXPECT_TRUE(WaitFor([&] { return !watched->IsOpen(); }, 2000)) << "the port is still read";
    ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result->outcome, Outcome::TimedOut);
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(ReadFile(dir.path() + Files()[0]), "R1\r\n");
}

TEST_F(SimulatorTest, ClockFrameAndANakResend) {
    TFrmSetTermDateTime2 window(services);
    terminal.onMessage = [&](const std::string&) {
        NoteLine();
        terminal.Write(terminal.messages().size() == 1 ? NAKs : ACKs);
    };
    OperationResult r = Run(window, [&] { window.SetTerminalClock("zzzzzz", terminal.portNumber()); });
    EXPECT_TRUE(r.ok()) << r.message;
    std::string frame = "02 7A 7A 7A 7A 7A 7A 30 39 31 32 33 34 35 36 30 31 30 32 32 34 03 08";
    EXPECT_EQ(Hex(terminal.wire()), frame + " " + frame);
    ExpectLine(B9600, 8, Parity::Odd);
    EXPECT_EQ(messages.information, std::vector<std::string>{"Date and Time Set OK"});
}

TEST_F(SimulatorTest, DownloadAt7E1WithANakOnAMiddleLine) {
    std::string name = dir.path() + "QV-734V2.HEX";
    WriteFile(name, ":LINE1\r\n:LINE2\r\n:LINE3");
    terminal.setMode(TerminalSimulator::Mode::Lines);
    TFrmDownloadApl2 window(services);
    terminal.onMessage = [&](const std::string&) {
        NoteLine();
        terminal.Write(terminal.messages().size() == 2 ? NAKs : ACKs);
    };
    OperationResult r = Run(window, [&] { window.DownloadProgram(name, terminal.portNumber()); });
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(terminal.wire(), ":LINE1\r\n:LINE2\r\n:LINE2\r\n:LINE3\r\n");
    ExpectLine(B19200, 7, Parity::Even);
    QStringList log = window.logLines();
    EXPECT_TRUE(log.contains("NAK Received - Retrying"));
    EXPECT_TRUE(log.contains("Download Complete"));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SimulatorTest, DownloadAbortsOnTwoBytesAtOnce) {
    std::string name = dir.path() + "QV-734V2.HEX";
    WriteFile(name, ":LINE1\r\n:LINE2\r\n");
    terminal.setMode(TerminalSimulator::Mode::Lines);
    TFrmDownloadApl2 window(services);
    terminal.onMessage = [&](const std::string&) { terminal.Write(ACKs + NAKs); };
    OperationResult r = Run(window, [&] { window.DownloadProgram(name, terminal.portNumber()); });
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(terminal.wire(), ":LINE1\r\n");
    QStringList log = window.logLines();
    int at = static_cast<int>(log.indexOf("UNEXPECTED Rx DATA"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(log.mid(at).join("|").toStdString(), "UNEXPECTED Rx DATA|Download Aborted|Closing " + name +
                                                       "|Closing COM" +
                                                       std::to_string(terminal.portNumber()));
}

TEST_F(SimulatorTest, PortThatDoesNotExist) {
    services.newPort = [this] { return NewQtSerialPort(dir.path() + "no-such-tty%d"); };
    TFrmRxTx2 window(services);
    std::string name = dir.path() + "PICKLIST.TXT";
    WriteFile(name, "A\n");
    OperationResult r = Run(window, [&] { window.SendFile(1, name, "zzzzzz", 1); });
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(messages.errors, std::vector<std::string>{"Com Port Open Error - File Transfer Failed\r"
                                                        "Wrong COM Port? - Check in Tools/Options"});
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace qvcomms
