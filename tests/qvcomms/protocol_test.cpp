#include <gtest/gtest.h>

#include <QDateTime>

#include "Fakes.h"
#include "Protocol.h"
#include "SerialPort.h"

namespace qvcomms {
namespace {

using test::Hex;

QDateTime At(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

TEST(Frames, RecordsOnTheWire) {
    struct Case {
        std::string text;
        std::string wire;
    } cases[] = {
        {SendTrailerText("zzzzzz"), "02 7A 7A 7A 7A 7A 7A 30 34 03 07"},
        {ReceiveRequestText("zzzzzz", 0), "02 7A 7A 7A 7A 7A 7A 30 31 30 03 32"},
        {ClockSetText("zzzzzz", At(2024, 2, 1, 12, 34, 56)),
         "02 7A 7A 7A 7A 7A 7A 30 39 31 32 33 34 35 36 30 31 30 32 32 34 03 08"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(BuildFrame(c.text)), c.wire) << c.text;
}

TEST(Frames, RecordTextsKeepTheirWidthsAndWidenRatherThanCut) {
    EXPECT_EQ(SendHeaderText("zzzzzz", 2, 10, 1), "zzzzzz02     2      101");
    EXPECT_EQ(SendHeaderText("zzzzzz", 1234567, 123456789, 1), "zzzzzz0212345671234567891");
    EXPECT_EQ(SendDataText("zzzzzz", "A1 B"), "zzzzzz03A1 B");
    EXPECT_EQ(SendDataText("zzzzzz", ""), "zzzzzz03");
    EXPECT_EQ(ClockSetText("zzzzzz", At(2099, 12, 31, 23, 59, 59)), "zzzzzz09235959311299");
    EXPECT_EQ(ClockSetText("zzzzzz", At(2024, 3, 3, 0, 5, 9)), "zzzzzz09000509030324");
}

TEST(Frames, CheckByteCoversTextAndEtxButNotStx) {
    std::string frame = BuildFrame("zzzzzz06A12345");
    EXPECT_TRUE(FrameCheckOK(frame));
    for (std::size_t i = 1; i < frame.size(); ++i) {
        std::string bad = frame;
        bad[i] ^= 0x01;
        EXPECT_FALSE(FrameCheckOK(bad)) << "byte " << i;
    }
    std::string otherStart = frame;
    otherStart[0] = 'X';
    EXPECT_TRUE(FrameCheckOK(otherStart));
    EXPECT_FALSE(FrameCheckOK(""));
    EXPECT_TRUE(FrameCheckOK(std::string("\x02\x00", 2)));  // fewer than three bytes: XOR 0
}

std::string Feed(FrameCollector& c, std::string_view bytes) {
    std::string events;
    for (char b : bytes) {
        switch (c.Feed(b)) {
            case FrameCollector::Event::None:
                break;
            case FrameCollector::Event::Good:
                events += "G";
                break;
            case FrameCollector::Event::BadCheck:
                events += "B";
                break;
            case FrameCollector::Event::Overflow:
                events += "O";
                break;
        }
    }
    return events;
}

TEST(FrameCollector, DropsNoiseAndTakesFramesUpToTheirCheckByte) {
    FrameCollector c;
    std::string good = BuildFrame("zzzzzz07");
    EXPECT_EQ(Feed(c, "\x15xy" + good), "G");
    EXPECT_EQ(c.frame(), good);
    EXPECT_EQ(c.state(), TransferState::WaitForStx);

    std::string bad = good;
    bad.back() ^= 0x40;
    EXPECT_EQ(Feed(c, bad + good), "BG");  // the resend starts with a fresh STX

    // An STX inside a frame is data; the frame still ends at its ETX.
    std::string inner = BuildFrame(std::string("zzzzzz06A\x02", 10) + "B");
    EXPECT_EQ(Feed(c, inner), "G");
    EXPECT_EQ(c.frame(), inner);

    EXPECT_EQ(Feed(c, "\x02zz"), "");
    EXPECT_EQ(c.state(), TransferState::CollectFrame);
    EXPECT_EQ(Feed(c, "\x03"), "");
    EXPECT_EQ(c.state(), TransferState::ExpectCheckByte);
}

TEST(FrameCollector, BoundsAFrameThatNeverEnds) {
    FrameCollector c;
    std::string endless(1, STX);
    endless.append(kMaxFrameBytes * 2, 'A');
    std::string events = Feed(c, endless);
    EXPECT_EQ(events, "O");
    EXPECT_EQ(c.state(), TransferState::WaitForStx);

    // The longest frame that fits is still taken.
    std::string longest = BuildFrame(std::string(kMaxFrameBytes - 3, 'B'));
    ASSERT_EQ(longest.size(), kMaxFrameBytes);
    EXPECT_EQ(Feed(c, longest), "G");
    EXPECT_EQ(Feed(c, BuildFrame(std::string(kMaxFrameBytes - 2, 'B'))), "O");
}

TEST(Progress, PercentRightAlignedInThreeCharacters) {
    struct Case {
        long long position, maximum;
        const char* text;
    } cases[] = {
        {0, 3, "  0% Complete"}, {1, 3, " 33% Complete"},     {2, 3, " 67% Complete"},
        {3, 3, "100% Complete"}, {100, 200, " 50% Complete"}, {1, 8, " 13% Complete"},
        {0, 0, "  0% Complete"}, {5, 0, "  0% Complete"},     {4, 3, "133% Complete"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentComplete(c.position, c.maximum), c.text);
}

TEST(Ports, PortNumbersMapThroughThePattern) {
    EXPECT_EQ(DeviceName(kDefaultDevicePattern, 1), "/dev/ttyS0");
    EXPECT_EQ(DeviceName(kDefaultDevicePattern, 16), "/dev/ttyS15");
    EXPECT_EQ(DeviceName("/dev/ttyUSB%d", 3), "/dev/ttyUSB2");
    EXPECT_EQ(DeviceName("/dev/cradle", 7), "/dev/cradle");
    EXPECT_EQ(DeviceName("/dev/%s%d%n", 2), "/dev/%s1%n");  // only "%d" is filled in
}

}  // namespace
}  // namespace qvcomms
