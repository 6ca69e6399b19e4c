// The framed record protocol of the serial cradle: control bytes, record texts, frames and their
// check byte, the push parser for received frames, and the progress percentage. Everything here is
// pure: no port, no timer, no file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class QDateTime;

namespace qvcomms {

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char ACK = 0x06;
inline constexpr char NAK = 0x15;

// The identifier the PC puts into every record it sends.
inline constexpr std::string_view kDefaultTerminalId = "zzzzzz";

// How many NAKs in a row one frame (or one download line) may draw before the operation gives up.
inline constexpr int kMaxResends = 10;

// The longest frame the receiver collects, STX to check byte; a longer one is treated as garbled.
inline constexpr std::size_t kMaxFrameBytes = 4096;

// Record codes (characters 7-8 of a record text).
namespace RecordCode {
inline constexpr std::string_view ReceiveRequest = "01";
inline constexpr std::string_view SendHeader = "02";
inline constexpr std::string_view SendData = "03";
inline constexpr std::string_view SendTrailer = "04";
inline constexpr std::string_view UploadHeader = "05";
inline constexpr std::string_view UploadData = "06";
inline constexpr std::string_view UploadEnd = "07";
inline constexpr std::string_view ClockSet = "09";
}  // namespace RecordCode

// Record texts as the PC sends them. Numbers are right-aligned in their width and widen when they
// do not fit; nothing is cut.
std::string ReceiveRequestText(std::string_view terminalId, int fileNo);
std::string SendHeaderText(std::string_view terminalId, long long lineCount, std::uintmax_t fileSize,
                           int fileNo);
std::string SendDataText(std::string_view terminalId, std::string_view line);
std::string SendTrailerText(std::string_view terminalId);
// The clock record: the time as "hhmmssddmmyy" (24-hour, two-digit year).
std::string ClockSetText(std::string_view terminalId, const QDateTime& time);

// XOR of every byte of `bytes`.
std::uint8_t XorOf(std::string_view bytes);

// STX, the record text, ETX, then the XOR of the text and the ETX.
// REQUIRES: recordText holds no ETX (the frame would end early).
std::string BuildFrame(std::string_view recordText);

// True when the XOR of every byte from the second up to the last-but-one equals the last byte.
// A frame of fewer than three bytes has XOR 0 over that range.
bool FrameCheckOK(std::string_view frame);

// The receiver's states, numbered as the transfer window shows them in traces.
enum class TransferState { WaitForStx = 1, CollectFrame = 2, ExpectCheckByte = 3, AwaitReply = 4 };

// Push parser for frames arriving from the terminal. Bytes before an STX are dropped; a frame ends
// at its first ETX and the byte after it is the check byte. Not thread-safe.
class FrameCollector {
  public:
    enum class Event {
        None,      // byte taken, no frame complete yet (or dropped while waiting for an STX)
        Good,      // a frame with a correct check byte is complete: frame() holds it
        BadCheck,  // a frame is complete but its check byte is wrong
        Overflow,  // more than kMaxFrameBytes collected without an ETX; the frame is dropped
    };

    Event Feed(char byte);
    // Forgets any partial frame and waits for an STX.
    void Reset();
    TransferState state() const { return state_; }
    // The last frame completed, STX to check byte.
    const std::string& frame() const { return frame_; }

  private:
    TransferState state_ = TransferState::WaitForStx;
    std::string frame_;  // the frame being collected, STX included
};

// "%3.0f% Complete" of position / maximum x 100, rounded half up; a maximum of 0 shows 0.
std::string PercentComplete(long long position, long long maximum);

// `text` right-aligned in `width` characters; longer text is kept whole.
std::string PadLeft(std::string_view text, std::size_t width);

}  // namespace qvcomms
