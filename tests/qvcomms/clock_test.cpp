#include <gtest/gtest.h>

#include "ClockSetting.h"
#include "Fakes.h"
#include "Protocol.h"

namespace qvcomms {
namespace {

using test::FakePort;
using test::FakeTimer;
using test::Hex;
using test::RecordingMessages;

class RecordingClockView final : public ClockView {
  public:
    void ShowTime(const std::string& text) override { shown = text; }
    void ClockEnded(const OperationResult& r) override {
        ++ends;
        result = r;
    }
    std::string shown;
    int ends = 0;
    OperationResult result;
};

class ClockTest : public ::testing::Test {
  protected:
    QDateTime now{QDate(2024, 2, 1), QTime(12, 34, 56)};
    RecordingMessages messages;
    FakePort port;
    FakeTimer timer;
    RecordingClockView view;
    ClockSetting setting{port, timer, messages, view, [this] { return now; }};

    void ExpectEnded(Outcome outcome, const std::string& error) {
        EXPECT_EQ(view.ends, 1);
        EXPECT_EQ(view.result.outcome, outcome);
        if (error.empty())
            EXPECT_TRUE(messages.errors.empty());
        else
            EXPECT_EQ(messages.errors, std::vector<std::string>{error});
        EXPECT_FALSE(port.open);
        EXPECT_FALSE(timer.active);
        EXPECT_FALSE(setting.Running());
    }
};

TEST_F(ClockTest, SendsThePcTimeAndEndsOnAck) {
    setting.Start("zzzzzz", 2);
    EXPECT_EQ(view.shown, "12:34:56  01/02/2024");
    EXPECT_EQ(port.openedPort, 2);
    EXPECT_EQ(port.line->baud, 9600);
    EXPECT_EQ(port.line->parity, Parity::Odd);
    std::string frame = port.TakeWritten();
    EXPECT_EQ(frame, BuildFrame("zzzzzz09123456010224"));
    EXPECT_EQ(Hex(frame.substr(frame.size() - 1)), "08");
    EXPECT_TRUE(timer.active);
    EXPECT_EQ(timer.interval, 2000);

    port.Deliver(std::string(1, ACK));
    ExpectEnded(Outcome::Succeeded, "");
    EXPECT_EQ(messages.information, std::vector<std::string>{"Date and Time Set OK"});
}

TEST_F(ClockTest, NakBringsTheIdenticalFrameWithAFreshTimeOut) {
    setting.Start("zzzzzz", 1);
    std::string first = port.TakeWritten();
    now = now.addSecs(3);  // the time is not read again
    int starts = timer.starts;
    port.Deliver(std::string(1, NAK));
    EXPECT_EQ(port.TakeWritten(), first);
    EXPECT_GT(timer.starts, starts);
    EXPECT_TRUE(timer.active);
    EXPECT_TRUE(setting.Running());
}

TEST_F(ClockTest, AnythingButOneAckOrNakIsInvalid) {
    for (std::string answer : {std::string{ACK, NAK}, std::string{NAK, NAK}, std::string("x")}) {
        SCOPED_TRACE(Hex(answer));
        RecordingMessages m;
        FakePort p;
        FakeTimer t;
        RecordingClockView v;
        ClockSetting s(p, t, m, v, [this] { return now; });
        s.Start("zzzzzz", 1);
        p.TakeWritten();
        p.Deliver(answer);
        EXPECT_EQ(p.written, "");
        EXPECT_EQ(m.errors, std::vector<std::string>{"Invalid data received - Date and Time not set"});
        EXPECT_TRUE(m.information.empty());
        EXPECT_FALSE(s.Running());
        EXPECT_FALSE(p.open);
    }
}

TEST_F(ClockTest, NoAnswerTimesOut) {
    setting.Start("zzzzzz", 1);
    timer.Fire();
    ExpectEnded(Outcome::TimedOut, "Timeout - No Response from PDT - Date and Time not set");
}

TEST_F(ClockTest, NakResendsAreBounded) {
    setting.Start("zzzzzz", 1);
    for (int i = 0; i < kMaxResends; ++i)
        port.Deliver(std::string(1, NAK));
    EXPECT_TRUE(setting.Running());
    port.Deliver(std::string(1, NAK));
    ExpectEnded(Outcome::Failed, "Too Many Retries - Date and Time not set");
}

TEST_F(ClockTest, PortThatCannotBeOpened) {
    port.openSucceeds = false;
    setting.Start("zzzzzz", 9);
    EXPECT_EQ(port.written, "");
    ExpectEnded(Outcome::Failed,
                "Com Port Open Error - Set Date and Time Failed\rWrong COM Port? - Check in Tools/Options");
}

}  // namespace
}  // namespace qvcomms
