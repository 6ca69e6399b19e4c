#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "Fakes.h"
#include "ProgramDownload.h"
#include "Protocol.h"
#include "TextFile.h"

namespace qvcomms {
namespace {

using test::FakePort;
using test::FakeTimer;
using test::RecordingMessages;
using test::TempDir;
using test::WriteFile;

class RecordingDownloadView final : public DownloadView {
  public:
    void DownloadStarted() override {
        log.clear();
        visible = true;
    }
    void AddLog(const std::string& line) override { log.push_back(line); }
    void ShowStatusBar(const std::string& text) override { status = text; }
    void ShowProgress(long long position, long long maximum) override {
        progress = std::to_string(position) + "/" + std::to_string(maximum);
    }
    void DownloadEnded(const OperationResult& r) override {
        visible = false;
        ++ends;
        result = r;
    }
    std::vector<std::string> log;
    std::string status;
    std::string progress;
    bool visible = false;
    int ends = 0;
    OperationResult result;
};

// A fresh download for one case of a table.
struct Rig {
    FakePort p;
    FakeTimer t, d;
    RecordingMessages m;
    RecordingDownloadView v;
    ProgramDownload dl{p, t, d, m, v};
};

const std::string kAck(1, ACK);
const std::string kNak(1, NAK);

class DownloadTest : public ::testing::Test {
  protected:
    FakePort port;
    FakeTimer timeout;
    FakeTimer delay;
    RecordingMessages messages;
    RecordingDownloadView view;
    ProgramDownload download{port, timeout, delay, messages, view};
    TempDir dir;

    std::string Program(std::string_view content) {
        std::string name = dir.path() + "QV-734V2.HEX";
        WriteFile(name, content);
        return name;
    }
    // Starts and lets the settling pause pass: the first line is on the wire.
    void StartAndSettle(const std::string& name, int portNo = 1) {
        int purges = port.purges;
        port.written.clear();
        download.Start(name, portNo);
        ASSERT_EQ(download.phase(), ProgramDownload::Phase::Settling);
        EXPECT_EQ(port.purges, purges + 1);
        EXPECT_EQ(port.written, "");
        EXPECT_EQ(delay.interval, 500);
        delay.Fire();
    }
    // Lets the closing pause pass; the window hides.
    void FinishClosing() {
        ASSERT_EQ(download.phase(), ProgramDownload::Phase::Closing);
        EXPECT_TRUE(view.visible);
        EXPECT_EQ(delay.interval, 1000);
        delay.Fire();
        EXPECT_FALSE(view.visible);
        EXPECT_EQ(download.phase(), ProgramDownload::Phase::Idle);
    }
};

TEST_F(DownloadTest, CleanDownloadLogsEveryStep) {
    // 30 bytes, two lines, the last without its line end.
    std::string name = Program(":10000000ABCDEF0123456789\r\n:0A");
    StartAndSettle(name);
    EXPECT_EQ(port.line->baud, 19200);
    EXPECT_EQ(port.line->dataBits, 7);
    EXPECT_EQ(port.line->parity, Parity::Even);
    EXPECT_EQ(port.TakeWritten(), ":10000000ABCDEF0123456789\r\n");
    EXPECT_TRUE(timeout.active);
    EXPECT_EQ(timeout.interval, 3000);
    port.Deliver(kAck);
    EXPECT_EQ(port.TakeWritten(), ":0A\r\n");  // CR LF added to a last line that had none
    EXPECT_EQ(view.status, "100% Complete");
    port.Deliver(kAck);
    EXPECT_EQ(port.TakeWritten(), "");
    EXPECT_FALSE(timeout.active);
    EXPECT_FALSE(port.open);
    FinishClosing();
    EXPECT_EQ(view.log, (std::vector<std::string>{
                            "Opening " + name + " OK",
                            "Size 30 Bytes. Total Lines 2",
                            "Opening COM1,19200",
                            "COM1 Opened OK",
                            "Downloading",
                            "Download Complete",
                            "Closing " + name,
                            "Closing COM1",
                        }));
    EXPECT_TRUE(view.result.ok());
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(DownloadTest, PercentFollowsTheLinesRead) {
    std::string content;
    for (int i = 0; i < 200; ++i)
        content += ":L" + std::to_string(i) + "\n";
    StartAndSettle(Program(content));
    for (int i = 1; i < 100; ++i)
        port.Deliver(kAck);
    EXPECT_EQ(view.status, " 50% Complete");
    EXPECT_EQ(view.progress, "100/200");
}

TEST_F(DownloadTest, NakResendsTheSameLineAndTheBarStays) {
    std::string content;
    for (int i = 1; i <= 9; ++i)
        content += ":LINE" + std::to_string(i) + "\n";
    StartAndSettle(Program(content));
    for (int i = 1; i < 7; ++i)
        port.Deliver(kAck);
    port.TakeWritten();
    EXPECT_EQ(view.progress, "7/9");
    port.Deliver(kNak);
    EXPECT_EQ(port.TakeWritten(), ":LINE7\r\n");
    EXPECT_EQ(view.progress, "7/9");
    EXPECT_EQ(view.log.back(), "NAK Received - Retrying");
    port.Deliver(kAck);
    EXPECT_EQ(port.TakeWritten(), ":LINE8\r\n");
}

TEST_F(DownloadTest, AnswersThatAreNotOneAckOrNakAbort) {
    struct Case {
        std::string answer;
        std::string reason;
    } cases[] = {
        {kAck + kNak, "UNEXPECTED Rx DATA"},
        {"?", "UNEXPECTED Rx CHAR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Rig rig;
        auto& [p, t, d, m, v, dl] = rig;
        dl.Start(Program(":A\n:B\n"), 2);
        d.Fire();
        p.TakeWritten();
        p.Deliver(c.answer);
        EXPECT_EQ(p.written, "");  // nothing more is sent
        ASSERT_GE(v.log.size(), 4u);
        std::vector<std::string> tail(v.log.end() - 4, v.log.end());
        EXPECT_EQ(tail, (std::vector<std::string>{c.reason, "Download Aborted",
                                                  "Closing " + dir.path() + "QV-734V2.HEX", "Closing COM2"}));
        EXPECT_EQ(dl.phase(), ProgramDownload::Phase::Closing);
        EXPECT_FALSE(p.open);
        EXPECT_FALSE(t.active);
        d.Fire();
        EXPECT_EQ(m.errors, std::vector<std::string>{c.reason});
        EXPECT_EQ(m.subjects, std::vector<std::string>{"/dev/fake2"});
    }
}

TEST_F(DownloadTest, TimeOutAbortsAndShowsInTheStatusBar) {
    StartAndSettle(Program(":A\n"));
    timeout.Fire();
    EXPECT_EQ(view.status, "Timeout - No Response from PDT");
    std::vector<std::string> tail(view.log.begin() + 5, view.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Timeout - No Response from PDT", "Download Aborted",
                                              "Closing " + dir.path() + "QV-734V2.HEX", "Closing COM1"}));
    FinishClosing();
    EXPECT_EQ(view.result.outcome, Outcome::TimedOut);
    EXPECT_EQ(messages.errors, std::vector<std::string>{"Timeout - No Response from PDT"});
}

TEST_F(DownloadTest, NoLateTimeOutAfterACompletedDownload) {
    std::string name = Program(":A\n");
    StartAndSettle(name);
    port.Deliver(kAck);
    FinishClosing();
    EXPECT_FALSE(timeout.active);
    timeout.Fire();  // a stale time-out, had one been left armed, changes nothing
    EXPECT_EQ(view.ends, 1);
    EXPECT_EQ(view.log.back(), "Closing COM1");

    StartAndSettle(name);  // the next download runs its full course
    EXPECT_EQ(download.phase(), ProgramDownload::Phase::Downloading);
    EXPECT_EQ(view.log.front(), "Opening " + name + " OK");
}

TEST_F(DownloadTest, FilesThatCannotBeDownloadedAreToldAfterThePause) {
    enum class Make { Nothing, File, Pipe, Folder, Large };
    struct Case {
        Make make;
        const char* reason;
    } cases[] = {
        {Make::Nothing, " FAILED (Not Found?)"},      {Make::File, " FAILED (Empty)"},
        {Make::Pipe, " FAILED (Not A Regular File)"}, {Make::Folder, " FAILED (Not A Regular File)"},
        {Make::Large, " FAILED (Too Large)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Rig rig;
        auto& [p, t, d, m, v, dl] = rig;
        TempDir own;
        std::string name = own.path() + "PROG.HEX";
        if (c.make == Make::File) WriteFile(name, "");
        if (c.make == Make::Pipe) {
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);  // its open would wait for a writer
        }
        if (c.make == Make::Folder) {
            ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
        }
        if (c.make == Make::Large) {
            WriteFile(name, ":A\n");
            ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(kMaxTextFileBytes) + 1), 0);
        }
        dl.Start(name, 1);
        EXPECT_EQ(v.log, (std::vector<std::string>{"Open " + name + c.reason, "", "Closing " + name}));
        EXPECT_FALSE(p.open);
        EXPECT_TRUE(v.visible);  // the log stays on screen for the closing pause
        EXPECT_TRUE(m.errors.empty());
        d.Fire();
        // The line that ended it shows in a box before the window goes: a failure cannot pass
        // for a finished download.
        EXPECT_EQ(m.errors, std::vector<std::string>{"Open " + name + c.reason});
        EXPECT_EQ(m.subjects, std::vector<std::string>{name});
        EXPECT_FALSE(v.visible);
        EXPECT_EQ(v.result.outcome, Outcome::Failed);
        EXPECT_EQ(v.result.message, "Open " + name + c.reason);
    }
}

TEST_F(DownloadTest, PortThatCannotBeOpened) {
    port.openSucceeds = false;
    std::string name = Program(":A\n");
    download.Start(name, 5);
    EXPECT_EQ(view.log, (std::vector<std::string>{"Opening " + name + " OK", "Size 3 Bytes. Total Lines 1",
                                                  "Opening COM5,19200", "COM5 Open FAILED !!!", "",
                                                  "Closing " + name}));
    FinishClosing();
    EXPECT_EQ(view.result.message, "COM5 Open FAILED !!!");
    EXPECT_EQ(messages.errors, std::vector<std::string>{"COM5 Open FAILED !!!"});
    EXPECT_EQ(messages.subjects, std::vector<std::string>{"/dev/fake5"});
}

TEST_F(DownloadTest, NakResendsAreBounded) {
    StartAndSettle(Program(":A\n:B\n"));
    port.TakeWritten();
    for (int i = 0; i < kMaxResends; ++i)
        port.Deliver(kNak);
    EXPECT_EQ(port.TakeWritten().size(), static_cast<std::size_t>(kMaxResends) * 4);
    port.Deliver(kNak);
    EXPECT_EQ(port.TakeWritten(), "");
    std::vector<std::string> tail(view.log.end() - 4, view.log.end() - 2);
    EXPECT_EQ(tail, (std::vector<std::string>{"Too Many Retries", "Download Aborted"}));
}

TEST_F(DownloadTest, UserCloseStopsTheDownload) {
    StartAndSettle(Program(":A\n:B\n"));
    download.UserClose();
    EXPECT_FALSE(port.open);
    FinishClosing();
    EXPECT_EQ(view.result.outcome, Outcome::Aborted);
    EXPECT_TRUE(messages.errors.empty());  // the user knows
}

TEST_F(DownloadTest, BytesWhileSettlingAreHandledAfterTheFirstLine) {
    download.Start(Program(":A\n:B\n"), 1);
    port.Deliver(kAck);
    EXPECT_EQ(port.written, "");
    delay.Fire();
    EXPECT_EQ(port.TakeWritten(), ":A\r\n:B\r\n");  // the early ACK counted as the first answer
}

}  // namespace
}  // namespace qvcomms
