#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "Fakes.h"
#include "Protocol.h"
#include "RecordTransfer.h"
#include "TextFile.h"

namespace qvcomms {
namespace {

using test::FakePort;
using test::FakeTimer;
using test::Hex;
using test::ReadFile;
using test::RecordingMessages;
using test::TempDir;
using test::WriteFile;

class RecordingView final : public TransferView {
  public:
    void ShowTransfer(const std::string& fromDevice, const std::string& fromFile, const std::string& toDevice,
                      const std::string& toFile) override {
        shown = fromDevice + ":" + fromFile + " -> " + toDevice + ":" + toFile;
    }
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ShowFileSize(const std::string& text) override { fileSize = text; }
    void ShowProgress(long long position, long long maximum) override {
        progress = std::to_string(position) + "/" + std::to_string(maximum);
    }
    void TransferEnded(const OperationResult& r) override {
        ++ends;
        result = r;
    }

    std::string shown;
    std::vector<std::string> statuses;
    std::string fileSize;
    std::string progress;
    int ends = 0;
    OperationResult result;
};

// A fresh transfer for one case of a table.
struct Rig {
    RecordingMessages m;
    FakePort p;
    FakeTimer t;
    RecordingView v;
    RecordTransfer tr{p, t, m, v};
};

const std::string kAck(1, ACK);
const std::string kNak(1, NAK);

std::string Frame(const std::string& text) {
    return BuildFrame(text);
}

class TransferTest : public ::testing::Test {
  protected:
    RecordingMessages messages;
    FakePort port;
    FakeTimer timer;
    RecordingView view;
    RecordTransfer transfer{port, timer, messages, view};
    TempDir dir;

    std::string File(const std::string& name, std::string_view content) {
        std::string path = dir.path() + name;
        WriteFile(path, content);
        return path;
    }
    // The transfer ended as `outcome` with `message` in the error box, the port closed and the
    // time-out disarmed.
    void ExpectEnded(Outcome outcome, const std::string& message) {
        EXPECT_EQ(view.ends, 1);
        EXPECT_EQ(view.result.outcome, outcome);
        EXPECT_EQ(view.result.message, message);
        if (message.empty())
            EXPECT_TRUE(messages.errors.empty());
        else
            EXPECT_EQ(messages.errors, std::vector<std::string>{message});
        EXPECT_FALSE(port.open);
        EXPECT_FALSE(timer.active);
        EXPECT_FALSE(transfer.Running());
        EXPECT_EQ(messages.beeps, 1);
    }
};

// ---- sending ----

TEST_F(TransferTest, SendSkipsEmptyLinesAndEndsWithTheTrailer) {
    std::string name = File("PICKLIST.TXT", "AAA\r\n\r\nCCC\r\n");
    transfer.StartSend(1, name, "zzzzzz", 3);
    EXPECT_EQ(port.openedPort, 3);
    EXPECT_EQ(port.line->baud, 9600);
    EXPECT_EQ(port.line->parity, Parity::Odd);
    EXPECT_EQ(port.line->dataBits, 8);
    EXPECT_EQ(view.shown, "PC:" + name + " -> PDT:1");
    EXPECT_EQ(view.fileSize, "12     Total Records 2");
    EXPECT_EQ(port.TakeWritten(), Frame("zzzzzz02     2      121"));
    EXPECT_EQ(view.statuses.back(), "File Header Sent");
    EXPECT_EQ(transfer.state(), TransferState::AwaitReply);
    EXPECT_TRUE(timer.active);
    EXPECT_EQ(timer.interval, 5000);

    port.Deliver(kAck);
    EXPECT_EQ(port.TakeWritten(), Frame("zzzzzz03AAA"));
    EXPECT_EQ(view.statuses.back(), "  0% Complete");
    EXPECT_EQ(view.progress, "1/2");
    port.Deliver(kAck);
    EXPECT_EQ(port.TakeWritten(), Frame("zzzzzz03CCC"));
    EXPECT_EQ(view.statuses.back(), " 50% Complete");
    port.Deliver(kAck);
    EXPECT_EQ(port.TakeWritten(), Frame("zzzzzz04"));
    EXPECT_EQ(view.statuses.back(), "File Trailer Sent");
    EXPECT_TRUE(transfer.Running());
    port.Deliver(kAck);
    EXPECT_EQ(port.TakeWritten(), "");
    EXPECT_EQ(view.statuses.back(), "File Transmission Complete");
    EXPECT_EQ(view.progress, "2/2");
    ExpectEnded(Outcome::Succeeded, "");
}

TEST_F(TransferTest, SendResendsTheFrameANakAnswers) {
    std::string name = File("P.TXT", "L1\nL2\n");
    transfer.StartSend(1, name, "zzzzzz", 1);
    std::string header = port.TakeWritten();
    int startsBefore = timer.starts;
    port.Deliver(kNak);
    EXPECT_EQ(port.TakeWritten(), header);
    EXPECT_EQ(timer.starts, startsBefore + 1);

    port.Deliver(kAck);
    EXPECT_EQ(port.TakeWritten(), Frame("zzzzzz03L1"));
    EXPECT_EQ(view.progress, "1/2");
    port.Deliver(kNak);
    EXPECT_EQ(port.TakeWritten(), Frame("zzzzzz03L1"));
    EXPECT_EQ(view.progress, "1/2");  // the bar does not move on a resend
    port.Deliver(kAck);
    EXPECT_EQ(port.TakeWritten(), Frame("zzzzzz03L2"));
}

TEST_F(TransferTest, SendOfOnlyEmptyLinesAnnouncesNoRecordAndSendsTheTrailerAtOnce) {
    transfer.StartSend(1, File("E.TXT", "\n\n\n"), "zzzzzz", 1);
    EXPECT_EQ(port.TakeWritten(), Frame("zzzzzz02     0       31"));
    port.Deliver(kAck);
    EXPECT_EQ(port.TakeWritten(), Frame("zzzzzz04"));
    port.Deliver(kAck);
    ExpectEnded(Outcome::Succeeded, "");
}

TEST_F(TransferTest, SendRefusesFilesItCannotSendBeforeWritingAByte) {
    struct Case {
        std::string name;
        std::string content;  // empty with `create` false: no file at all
        bool create;
        std::string status;
        std::string message;
    } cases[] = {
        {"MISSING.TXT", "", false, "File Open Error ", "File Open for Read Error - File Transfer Failed"},
        {"EMPTY.TXT", "", true, "File Is Empty Error ", "File Open for Read Error - File Transfer Failed"},
        {"ETX.TXT", "ok\n\nA\x03Z\n", true, "Invalid Character In Line 3",
         "Line 3 Holds an ETX Character (0x03) - File Transfer Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        auto& [m, p, t, v, tr] = rig;
        std::string path = dir.path() + c.name;
        if (c.create) WriteFile(path, c.content);
        tr.StartSend(1, path, "zzzzzz", 1);
        EXPECT_EQ(p.written, "");
        std::string expectStatus = c.status.back() == ' ' ? c.status + path : c.status;
        EXPECT_EQ(v.statuses.back(), expectStatus);
        EXPECT_EQ(m.errors, std::vector<std::string>{c.message});
        EXPECT_EQ(v.ends, 1);
        EXPECT_FALSE(p.open);
        EXPECT_FALSE(tr.Running());
    }
}

TEST_F(TransferTest, SendReadsOnlyRegularFilesOfBoundedSize) {
    // A named pipe would block the open, /dev/zero would never end.
    std::string pipe = dir.path() + "PIPE.TXT";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string large = File("LARGE.TXT", "A\n");
    ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(kMaxTextFileBytes) + 1), 0);
    struct Case {
        std::string path;
        std::string status;
    } cases[] = {
        {pipe, "File Read Error " + pipe},
        {"/dev/zero", "File Read Error /dev/zero"},
        {large, "File Too Large " + large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Rig rig;
        auto& [m, p, t, v, tr] = rig;
        tr.StartSend(1, c.path, "zzzzzz", 1);
        EXPECT_EQ(p.written, "");
        EXPECT_EQ(v.statuses.back(), c.status);
        EXPECT_EQ(m.errors, std::vector<std::string>{"File Open for Read Error - File Transfer Failed"});
        EXPECT_EQ(m.subjects, std::vector<std::string>{c.path});
        EXPECT_FALSE(tr.Running());
    }
}

TEST_F(TransferTest, SendFailsOnAReadErrorInsteadOfSendingPartOfTheFile) {
    std::string path = dir.path() + "ADIR";
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);  // opens, but every read fails
    transfer.StartSend(1, path, "zzzzzz", 1);
    EXPECT_EQ(port.written, "");
    EXPECT_EQ(view.statuses.back(), "File Read Error " + path);
    ExpectEnded(Outcome::Failed, "File Open for Read Error - File Transfer Failed");
}

TEST_F(TransferTest, NakResendsAreBounded) {
    transfer.StartSend(1, File("P.TXT", "L1\n"), "zzzzzz", 1);
    std::string header = port.TakeWritten();
    for (int i = 0; i < kMaxResends; ++i) {
        port.Deliver(kNak);
        ASSERT_EQ(port.TakeWritten(), header) << "resend " << i + 1;
    }
    port.Deliver(kNak);
    EXPECT_EQ(port.TakeWritten(), "");
    EXPECT_EQ(view.statuses.back(), "Too Many Retries");
    ExpectEnded(Outcome::Failed, "Too Many Retries - File Transfer Failed");
}

TEST_F(TransferTest, AnAckResetsTheResendCount) {
    transfer.StartSend(1, File("P.TXT", "L1\nL2\n"), "zzzzzz", 1);
    for (int i = 0; i < kMaxResends; ++i)
        port.Deliver(kNak);
    port.Deliver(kAck);
    for (int i = 0; i < kMaxResends; ++i)
        port.Deliver(kNak);
    EXPECT_TRUE(transfer.Running());
}

TEST_F(TransferTest, StrayBytesDoNotStopTheTimeOut) {
    transfer.StartSend(1, File("P.TXT", "L1\n"), "zzzzzz", 1);
    port.TakeWritten();
    port.Deliver("x\x02zz");
    EXPECT_EQ(port.TakeWritten(), "");
    ASSERT_TRUE(timer.active);
    timer.Fire();
    EXPECT_EQ(view.statuses.back(), "Timeout - No Response from PDT");
    ExpectEnded(Outcome::TimedOut, "Timeout - No Response from PDT - File Transfer Failed");
}

TEST_F(TransferTest, PortThatCannotBeOpenedEndsBeforeTheWindowShows) {
    port.openSucceeds = false;
    transfer.StartSend(1, File("P.TXT", "L1\n"), "zzzzzz", 4);
    EXPECT_EQ(view.shown, "");
    ExpectEnded(Outcome::Failed,
                "Com Port Open Error - File Transfer Failed\rWrong COM Port? - Check in Tools/Options");
    EXPECT_EQ(messages.subjects, std::vector<std::string>{"/dev/fake4"});
}

TEST_F(TransferTest, AbortEndsAWaitingTransfer) {
    transfer.StartSend(1, File("P.TXT", "L1\n"), "zzzzzz", 1);
    transfer.Abort();
    ExpectEnded(Outcome::Aborted, "User Abort - File Transfer Failed");
    transfer.Abort();  // nothing more once ended
    EXPECT_EQ(view.ends, 1);
}

// ---- receiving ----

class ReceiveTest : public TransferTest {
  protected:
    std::string receiveFile = dir.path() + "UPLOAD.TXT";

    void Start() {
        transfer.StartReceive(0, receiveFile, "zzzzzz", 2);
        ASSERT_EQ(Hex(port.TakeWritten()), "02 7A 7A 7A 7A 7A 7A 30 31 30 03 32");
    }
    static std::string Header(const std::string& count, const std::string& size = "     120") {
        return Frame("zzzzzz05" + count + size);
    }
    static std::string Data(const std::string& body) { return Frame("zzzzzz06" + body); }
};

TEST_F(ReceiveTest, ReceivesEveryRecordAsOneLineAndAcknowledgesEach) {
    Start();
    EXPECT_EQ(view.shown, "PDT:0 -> PC:" + receiveFile);
    EXPECT_EQ(view.statuses.back(), "Waiting for Response from PDT");
    EXPECT_TRUE(timer.active);

    port.Deliver(Header("     3"));
    EXPECT_EQ(port.TakeWritten(), kAck);
    EXPECT_EQ(view.fileSize, "     120");
    EXPECT_EQ(view.statuses.back(), "File Header Received");
    std::vector<std::string> percents;
    for (std::string body : {"A0001", "", "C0003"}) {
        int starts = timer.starts;
        port.Deliver(Data(body));
        EXPECT_EQ(port.TakeWritten(), kAck);
        EXPECT_EQ(timer.starts, starts + 1);
        percents.push_back(view.statuses.back());
    }
    EXPECT_EQ(percents, (std::vector<std::string>{" 33% Complete", " 67% Complete", "100% Complete"}));
    port.Deliver(Frame("zzzzzz07"));
    EXPECT_EQ(port.TakeWritten(), kAck);
    EXPECT_EQ(view.statuses.back(), "File Transfer Completed OK");
    ExpectEnded(Outcome::Succeeded, "");
    EXPECT_EQ(ReadFile(receiveFile), "A0001\r\n\r\nC0003\r\n");
}

TEST_F(ReceiveTest, BadCheckByteIsAnsweredWithNakAndTheResendAccepted) {
    Start();
    port.Deliver(Header("     1"));
    port.TakeWritten();
    std::string bad = Data("A0001");
    bad.back() ^= 0x55;
    port.Deliver(bad);
    EXPECT_EQ(port.TakeWritten(), kNak);
    EXPECT_TRUE(timer.active);
    EXPECT_EQ(ReadFile(receiveFile), "");
    port.Deliver(Data("A0001"));
    EXPECT_EQ(port.TakeWritten(), kAck);
    EXPECT_EQ(ReadFile(receiveFile), "A0001\r\n");
}

TEST_F(ReceiveTest, UploadEndRightAfterTheHeaderGivesAnEmptyFile) {
    Start();
    port.Deliver(Header("     2") + Frame("zzzzzz07"));
    EXPECT_EQ(port.TakeWritten(), kAck + kAck);
    ExpectEnded(Outcome::Succeeded, "");
    EXPECT_TRUE(test::ReadFile(receiveFile).empty());
}

TEST_F(ReceiveTest, HeaderCountingNoRecordEndsAfterItsAck) {
    Start();
    port.Deliver(Header("     0"));
    EXPECT_EQ(port.TakeWritten(), kAck);
    EXPECT_EQ(view.statuses.back(), "File in PDT Is Empty - File Transfer Failed");
    ExpectEnded(Outcome::Failed, "File in PDT Is Empty - File Transfer Failed");
}

TEST_F(ReceiveTest, FramesThatMeanNothingEndTheTransfer) {
    struct Case {
        const char* what;
        std::string frame;
    } cases[] = {
        {"unknown record code", Frame("zzzzzz08xyz")},
        {"count not a number", Header("   1x2")},
        {"count with trailing blanks", Header("  12  ")},
        {"too short for a record code", Frame("zzzz")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        auto& [m, p, t, v, tr] = rig;
        tr.StartReceive(0, receiveFile, "zzzzzz", 1);
        p.TakeWritten();
        p.Deliver(c.frame);
        EXPECT_EQ(p.written, "");
        EXPECT_EQ(p.purges, 1);
        EXPECT_EQ(v.statuses.back(), "Invalid Data Received - File Transfer Failed");
        EXPECT_EQ(m.errors, std::vector<std::string>{"Invalid Data Received - File Transfer Failed"});
        EXPECT_FALSE(tr.Running());
    }
}

TEST_F(ReceiveTest, RecordsBeforeAnyHeaderAreKeptWithoutDividingByZero) {
    Start();
    port.Deliver(Data("EARLY"));
    EXPECT_EQ(port.TakeWritten(), kAck);
    EXPECT_EQ(view.statuses.back(), "  0% Complete");
    EXPECT_EQ(ReadFile(receiveFile), "EARLY\r\n");
}

TEST_F(ReceiveTest, EveryWaitEndsInTheTimeOut) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a stray byte", "x"},
        {"a NAK to the request", kNak},
        {"a frame without its ETX", "\x02zzzzzz06ABC"},
        {"a frame end without its check byte", "\x02zzzzzz07\x03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        auto& [m, p, t, v, tr] = rig;
        tr.StartReceive(0, receiveFile, "zzzzzz", 1);
        p.Deliver(c.bytes);
        ASSERT_TRUE(t.active);
        t.Fire();
        EXPECT_EQ(v.result.outcome, Outcome::TimedOut);
        EXPECT_EQ(m.errors,
                  std::vector<std::string>{"Timeout - No Response from PDT - File Transfer Failed"});
        EXPECT_EQ(m.subjects, std::vector<std::string>{"/dev/fake1"});
    }
}

TEST_F(ReceiveTest, AnEndlessFrameIsAnsweredWithNak) {
    Start();
    port.Deliver("\x02" + std::string(kMaxFrameBytes, 'A'));
    EXPECT_EQ(port.TakeWritten(), kNak);
    EXPECT_TRUE(transfer.Running());
    port.Deliver(Header("     1"));  // the terminal starts again
    EXPECT_EQ(port.TakeWritten(), kAck);
}

TEST_F(ReceiveTest, GarbledFramesInARowAreBounded) {
    Start();
    std::string bad = Data("A0001");
    bad.back() ^= 0x01;
    for (int i = 0; i < kMaxResends; ++i)
        port.Deliver(bad);
    EXPECT_EQ(port.TakeWritten(), std::string(kMaxResends, NAK));
    port.Deliver(bad);
    EXPECT_EQ(port.TakeWritten(), "");
    ExpectEnded(Outcome::Failed, "Too Many Retries - File Transfer Failed");
}

TEST_F(ReceiveTest, ARecordThatCannotBeStoredIsNotAcknowledged) {
    transfer.StartReceive(0, "/dev/full", "zzzzzz", 1);
    port.TakeWritten();
    port.Deliver(Header("     1") + Data("A0001"));
    EXPECT_EQ(port.TakeWritten(), kAck);  // the header's only
    EXPECT_EQ(view.statuses.back(), "File Write Error - File Transfer Failed");
    // The folder is named, with the reason: the file may not be kept.
    ExpectEnded(Outcome::Failed, "File Write Error - File Transfer Failed\r/dev/: No space left on device");
    EXPECT_EQ(messages.subjects, std::vector<std::string>{"/dev/"});
}

TEST_F(ReceiveTest, AReceiveFileThatCannotBeCreatedEndsBeforeTheRequest) {
    std::string name = dir.path() + "no/such/folder/UPLOAD.TXT";
    transfer.StartReceive(0, name, "zzzzzz", 1);
    EXPECT_EQ(port.written, "");
    EXPECT_EQ(view.statuses.back(), "File Open Error " + name);
    ExpectEnded(Outcome::Failed, "File Open for Write Error - File Transfer Failed");
}

}  // namespace
}  // namespace qvcomms
