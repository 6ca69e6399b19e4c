#include "Protocol.h"

#include <QDateTime>

namespace qvcomms {

std::string PadLeft(std::string_view text, std::size_t width) {
    std::string out;
    if (text.size() < width) out.assign(width - text.size(), ' ');
    out.append(text);
    return out;
}

namespace {

std::string RecordStart(std::string_view terminalId, std::string_view code) {
    return PadLeft(terminalId, 6) + std::string(code);
}

}  // namespace

std::string ReceiveRequestText(std::string_view terminalId, int fileNo) {
    return RecordStart(terminalId, RecordCode::ReceiveRequest) + std::to_string(fileNo);
}

std::string SendHeaderText(std::string_view terminalId, long long lineCount, std::uintmax_t fileSize,
                           int fileNo) {
    return RecordStart(terminalId, RecordCode::SendHeader) + PadLeft(std::to_string(lineCount), 6) +
           PadLeft(std::to_string(fileSize), 8) + std::to_string(fileNo);
}

std::string SendDataText(std::string_view terminalId, std::string_view line) {
    return RecordStart(terminalId, RecordCode::SendData) + std::string(line);
}

std::string SendTrailerText(std::string_view terminalId) {
    return RecordStart(terminalId, RecordCode::SendTrailer);
}

std::string ClockSetText(std::string_view terminalId, const QDateTime& time) {
    return RecordStart(terminalId, RecordCode::ClockSet) +
           time.toString(QStringLiteral("HHmmssddMMyy")).toStdString();
}

std::uint8_t XorOf(std::string_view bytes) {
    std::uint8_t x = 0;
    for (char c : bytes)
        x ^= static_cast<std::uint8_t>(c);
    return x;
}

std::string BuildFrame(std::string_view recordText) {
    std::string frame;
    frame.reserve(recordText.size() + 3);
    frame += STX;
    frame += recordText;
    frame += ETX;
    frame += static_cast<char>(XorOf(recordText) ^ static_cast<std::uint8_t>(ETX));
    return frame;
}

bool FrameCheckOK(std::string_view frame) {
    std::uint8_t x = frame.size() < 3 ? 0 : XorOf(frame.substr(1, frame.size() - 2));
    return !frame.empty() && x == static_cast<std::uint8_t>(frame.back());
}

FrameCollector::Event FrameCollector::Feed(char byte) {
    switch (state_) {
        case TransferState::WaitForStx:
            if (byte == STX) {
                frame_.assign(1, STX);
                state_ = TransferState::CollectFrame;
            }
            return Event::None;
        case TransferState::CollectFrame:
            if (frame_.size() + 2 > kMaxFrameBytes) {  // no room left for ETX and check byte
                Reset();
                return Event::Overflow;
            }
            frame_ += byte;
            if (byte == ETX) state_ = TransferState::ExpectCheckByte;
            return Event::None;
        case TransferState::ExpectCheckByte:
            frame_ += byte;
            state_ = TransferState::WaitForStx;
            return FrameCheckOK(frame_) ? Event::Good : Event::BadCheck;
        case TransferState::AwaitReply:
            break;
    }
    return Event::None;
}

void FrameCollector::Reset() {
    state_ = TransferState::WaitForStx;
    frame_.clear();
}

std::string PercentComplete(long long position, long long maximum) {
    long long percent = 0;
    if (maximum > 0) percent = (position * 200 + maximum) / (2 * maximum);
    return PadLeft(std::to_string(percent), 3) + "% Complete";
}

}  // namespace qvcomms
