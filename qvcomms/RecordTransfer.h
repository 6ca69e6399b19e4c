// The file transfers of the serial cradle: sending a text file to the terminal and receiving the
// terminal's upload into a text file, as a state machine over an injected port and timer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Operation.h"
#include "Protocol.h"
#include "SerialPort.h"
#include "TextFile.h"
#include "Timer.h"

namespace qvcomms {

// Silence allowed after the PC's own last transmission.
inline constexpr int kTransferTimeoutMs = 5000;

// What the transfer shows; the transfer window implements it.
class TransferView {
  public:
    virtual ~TransferView() = default;
    // The transfer has begun: show the window with where the file comes from and goes to.
    virtual void ShowTransfer(const std::string& fromDevice, const std::string& fromFile,
                              const std::string& toDevice, const std::string& toFile) = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowFileSize(const std::string& text) = 0;
    virtual void ShowProgress(long long position, long long maximum) = 0;
    // The transfer has ended and its message, if any, has been shown.
    virtual void TransferEnded(const OperationResult& result) = 0;
};

// One transfer at a time. The port, timer, messages and views are borrowed and must outlive the
// transfer. Everything runs on the UI thread: bytes come in through PortBytes, the time-out
// through the timer's callback. Error boxes name the file or the port's device they concern.
class RecordTransfer final : private PortListener {
  public:
    RecordTransfer(SerialPort& port, Timer& timeout, UserMessages& messages, TransferView& view);
    ~RecordTransfer() override;

    // Receives one file from the terminal into `fileName`, which is created or emptied. Each record
    // is in the file before its ACK, and the file is synced to the disk before the ACK that ends
    // the transfer; a record that cannot be stored leaves nothing of itself in the file. Reports
    // to `view`, or to the view given at construction when null. Ends, now or later, with exactly
    // one TransferEnded. REQUIRES: !Running().
    void StartReceive(int fileNo, const std::string& fileName, const std::string& terminalId, int portNo,
                      TransferView* view = nullptr);
    // Sends the text file `fileName` (a regular file of at most kMaxTextFileBytes): a header, one
    // data record per non-empty line, a trailer. Ends with exactly one view.TransferEnded.
    // REQUIRES: !Running().
    void StartSend(int fileNo, const std::string& fileName, const std::string& terminalId, int portNo);
    // The user gave up: ends a running transfer as aborted.
    void Abort();

    bool Running() const { return running_; }
    TransferState state() const;

  private:
    enum class Direction { Receive, Send };
    enum class Step { Continue, StopReading };

    // Sets up a transfer and opens the port; false when the open failed and the transfer ended.
    bool Begin(Direction direction, const std::string& terminalId, int portNo, TransferView* view);
    void PortBytes(std::string_view bytes) override;
    Step OnReply(char byte);
    void OnFrameByte(char byte);
    void HandleReceivedFrame(const std::string& frame);
    void HandleUploadHeader(std::string_view body);
    void HandleUploadData(std::string_view body);
    void HandleUploadEnd();
    // Ends the transfer on a receive file that could not store what it was given (`error`).
    void WriteFailed(int error);
    void SendNextLine();
    void SendRecord(const std::string& recordText);
    void SendStored(const std::string& recordText);
    void SendChar(char byte);
    void Retry();  // counts one NAK exchange; ends the transfer past the bound
    void InvalidData();
    void OnTimeout();
    // Ends the transfer; the error box, when there is a message, concerns `subject`, or the port's
    // device when that is empty.
    void Finish(Outcome outcome, const std::string& message = {}, const std::string& subject = {});

    SerialPort& port_;
    Timer& timeout_;
    UserMessages& messages_;
    TransferView& defaultView_;
    TransferView* view_;  // the view of the transfer under way

    bool running_ = false;
    Direction direction_ = Direction::Receive;
    FrameCollector collector_;  // receive direction only
    std::string terminalId_;
    std::string lastSent_;  // record text of the last header, data or trailer sent
    bool trailerSent_ = false;
    int retries_ = 0;  // NAK exchanges in a row for the current frame
    long long barPosition_ = 0;
    long long barMaximum_ = 0;
    std::string fileName_;            // the file received into or sent
    UniqueFd receiveFile_;            // receive direction: the file being written
    off_t acknowledged_ = 0;          // the bytes of the receive file that hold acknowledged records
    std::vector<std::string> lines_;  // send direction: the non-empty lines of the file
    std::size_t nextLine_ = 0;
};

}  // namespace qvcomms
