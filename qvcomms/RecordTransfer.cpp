#include "RecordTransfer.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace qvcomms {

namespace {

constexpr const char* kTransferFailed = "File Transfer Failed";

// The record count of an upload header: leading blanks, then decimal digits. False otherwise.
bool ParseCount(std::string_view text, long long* count) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos || text.size() - i > 18) return false;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    *count = value;
    return true;
}

}  // namespace

RecordTransfer::RecordTransfer(SerialPort& port, Timer& timeout, UserMessages& messages, TransferView& view)
    : port_(port), timeout_(timeout), messages_(messages), defaultView_(view), view_(&view) {
    port_.SetListener(this);
    timeout_.SetCallback([this] { OnTimeout(); });
}

RecordTransfer::~RecordTransfer() {
    port_.SetListener(nullptr);
    timeout_.SetCallback(nullptr);
}

TransferState RecordTransfer::state() const {
    return direction_ == Direction::Send ? TransferState::AwaitReply : collector_.state();
}

bool RecordTransfer::Begin(Direction direction, const std::string& terminalId, int portNo,
                           TransferView* view) {
    running_ = true;
    view_ = view ? view : &defaultView_;
    direction_ = direction;
    terminalId_ = terminalId;
    lastSent_.clear();
    trailerSent_ = false;
    retries_ = 0;
    barPosition_ = barMaximum_ = 0;
    collector_.Reset();
    lines_.clear();
    nextLine_ = 0;
    std::string error;
    if (port_.Open(portNo, kRecordLine, &error)) return true;
    Finish(Outcome::Failed, PortOpenMessage(kTransferFailed));
    return false;
}

void RecordTransfer::StartReceive(int fileNo, const std::string& fileName, const std::string& terminalId,
                                  int portNo, TransferView* view) {
    fileName_ = fileName;
    if (!Begin(Direction::Receive, terminalId, portNo, view)) return;
    view_->ShowTransfer("PDT", std::to_string(fileNo), "PC", fileName);
    view_->ShowFileSize("");
    receiveFile_.reset(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    acknowledged_ = 0;
    if (!receiveFile_) {
        view_->ShowStatus("File Open Error " + fileName);
        Finish(Outcome::Failed, "File Open for Write Error - File Transfer Failed", fileName);
        return;
    }
    view_->ShowStatus("Waiting for Response from PDT");
    view_->ShowProgress(0, 0);
    SendRecord(ReceiveRequestText(terminalId_, fileNo));  // never resent, so not stored
    timeout_.Start(kTransferTimeoutMs);
}

void RecordTransfer::StartSend(int fileNo, const std::string& fileName, const std::string& terminalId,
                               int portNo) {
    fileName_ = fileName;
    if (!Begin(Direction::Send, terminalId, portNo, nullptr)) return;
    view_->ShowTransfer("PC", fileName, "PDT", std::to_string(fileNo));
    view_->ShowStatus("Waiting for Response from PDT");

    // The whole file is read before anything is sent, so that a read error cannot cut a send short
    // and the header's count is the number of data records that follow.
    std::vector<std::string> all;
    std::uintmax_t size = 0;
    const char* readFailed = "File Open for Read Error - File Transfer Failed";
    switch (ReadTextLines(fileName, &all, &size)) {
        case ReadStatus::CannotOpen:
            view_->ShowStatus("File Open Error " + fileName);
            Finish(Outcome::Failed, readFailed, fileName);
            return;
        case ReadStatus::NotRegular:  // a folder, a named pipe or a device is never read
            view_->ShowStatus("File Read Error " + fileName);
            Finish(Outcome::Failed, readFailed, fileName);
            return;
        case ReadStatus::ReadError: {
            std::string reason = std::strerror(errno);
            view_->ShowStatus("File Read Error " + fileName);
            Finish(Outcome::Failed, readFailed + ("\r" + fileName + ": " + reason), fileName);
            return;
        }
        case ReadStatus::TooLarge:
            view_->ShowStatus("File Too Large " + fileName);
            Finish(Outcome::Failed, readFailed, fileName);
            return;
        case ReadStatus::Ok:
            break;
    }
    if (all.empty()) {
        view_->ShowStatus("File Is Empty Error " + fileName);
        Finish(Outcome::Failed, readFailed, fileName);
        return;
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].empty()) continue;
        if (all[i].find(ETX) != std::string::npos) {
            // The terminal would take the ETX for the end of the frame.
            std::string lineNo = std::to_string(i + 1);
            view_->ShowStatus("Invalid Character In Line " + lineNo);
            Finish(Outcome::Failed,
                   "Line " + lineNo + " Holds an ETX Character (0x03) - File Transfer Failed", fileName);
            return;
        }
        lines_.push_back(std::move(all[i]));
    }

    long long count = static_cast<long long>(lines_.size());
    view_->ShowFileSize(std::to_string(size) + "     Total Records " + std::to_string(count));
    barPosition_ = 0;
    barMaximum_ = count;
    view_->ShowProgress(0, count);
    SendStored(SendHeaderText(terminalId_, count, size, fileNo));
    view_->ShowStatus("File Header Sent");
}

void RecordTransfer::Abort() {
    if (running_) Finish(Outcome::Aborted, "User Abort - File Transfer Failed");
}

void RecordTransfer::PortBytes(std::string_view bytes) {
    for (char byte : bytes) {
        if (!running_) return;
        if (direction_ == Direction::Send) {
            if (OnReply(byte) == Step::StopReading) return;
        } else {
            OnFrameByte(byte);
        }
    }
}

RecordTransfer::Step RecordTransfer::OnReply(char byte) {
    if (byte == NAK) {
        Retry();
        if (running_) SendStored(lastSent_);
        return Step::StopReading;
    }
    if (byte != ACK) return Step::Continue;  // stray byte: the time-out still runs
    if (trailerSent_) {
        view_->ShowStatus("File Transmission Complete");
        view_->ShowProgress(barMaximum_, barMaximum_);
        Finish(Outcome::Succeeded);
        return Step::StopReading;
    }
    retries_ = 0;
    SendNextLine();
    return trailerSent_ ? Step::StopReading : Step::Continue;
}

void RecordTransfer::SendNextLine() {
    if (nextLine_ < lines_.size()) {
        SendStored(SendDataText(terminalId_, lines_[nextLine_++]));
        view_->ShowStatus(PercentComplete(barPosition_, barMaximum_));
        ++barPosition_;
        view_->ShowProgress(barPosition_, barMaximum_);
        return;
    }
    SendStored(SendTrailerText(terminalId_));
    trailerSent_ = true;
    view_->ShowStatus("File Trailer Sent");
}

void RecordTransfer::OnFrameByte(char byte) {
    switch (collector_.Feed(byte)) {
        case FrameCollector::Event::None:
            return;
        case FrameCollector::Event::Good:
            retries_ = 0;
            HandleReceivedFrame(collector_.frame());
            return;
        case FrameCollector::Event::BadCheck:
        case FrameCollector::Event::Overflow:
            Retry();
            if (!running_) return;
            SendChar(NAK);
            timeout_.Start(kTransferTimeoutMs);
            return;
    }
}

void RecordTransfer::HandleReceivedFrame(const std::string& frame) {
    // STX, 6 characters of identifier, 2 of record code, the body, ETX, check byte.
    if (frame.size() < 11) {
        InvalidData();
        return;
    }
    std::string_view code = std::string_view(frame).substr(7, 2);
    std::string_view body = std::string_view(frame).substr(9, frame.size() - 11);
    if (code == RecordCode::UploadHeader) {
        HandleUploadHeader(body);
    } else if (code == RecordCode::UploadData) {
        HandleUploadData(body);
    } else if (code == RecordCode::UploadEnd) {
        HandleUploadEnd();
    } else {
        InvalidData();
    }
}

void RecordTransfer::HandleUploadHeader(std::string_view body) {
    long long count = 0;
    if (!ParseCount(body.substr(0, 6), &count)) {
        InvalidData();
        return;
    }
    view_->ShowFileSize(std::string(body.size() > 6 ? body.substr(6, 8) : std::string_view()));
    if (count == 0) {
        const char* empty = "File in PDT Is Empty - File Transfer Failed";
        view_->ShowStatus(empty);
        SendChar(ACK);
        Finish(Outcome::Failed, empty);
        return;
    }
    barPosition_ = 0;
    barMaximum_ = count;
    view_->ShowProgress(0, count);
    SendChar(ACK);
    timeout_.Start(kTransferTimeoutMs);
    view_->ShowStatus("File Header Received");
}

void RecordTransfer::HandleUploadData(std::string_view body) {
    // Written before the ACK: an acknowledged record is in the file, and a program killed then
    // leaves it there.
    std::string line(body);
    line += "\r\n";
    int error = 0;
    if (!WriteAll(receiveFile_.get(), line, &error)) {
        // The terminal keeps the record and sends it again: nothing of it may stay in the file. A
        // cut that fails too leaves a piece without its line end, which the next start drops
        // before it exports the file.
        FileSystem().Truncate(receiveFile_.get(), acknowledged_);
        WriteFailed(error);
        return;
    }
    acknowledged_ += static_cast<off_t>(line.size());
    ++barPosition_;
    view_->ShowProgress(barPosition_, barMaximum_);
    view_->ShowStatus(PercentComplete(barPosition_, barMaximum_));
    SendChar(ACK);
    timeout_.Start(kTransferTimeoutMs);
}

void RecordTransfer::HandleUploadEnd() {
    // After this ACK the terminal counts every record as delivered: they must be on the disk.
    if (FileSystem().Sync(receiveFile_.get()) != 0) {
        WriteFailed(errno);
        return;
    }
    view_->ShowStatus("File Transfer Completed OK");
    SendChar(ACK);
    Finish(Outcome::Succeeded);
}

void RecordTransfer::WriteFailed(int error) {
    receiveFile_.reset();
    const char* failed = "File Write Error - File Transfer Failed";
    view_->ShowStatus(failed);
    // The folder and its reason: a full disk is the folder's, and the file may not be kept.
    std::string folder = FolderOf(fileName_);
    if (folder.empty()) folder = fileName_;
    Finish(Outcome::Failed, failed + ("\r" + folder + ": " + std::strerror(error)), folder);
}

void RecordTransfer::SendRecord(const std::string& recordText) {
    port_.Write(BuildFrame(recordText));
}

void RecordTransfer::SendStored(const std::string& recordText) {
    lastSent_ = recordText;
    SendRecord(recordText);
    timeout_.Start(kTransferTimeoutMs);
}

void RecordTransfer::SendChar(char byte) {
    port_.Write(std::string_view(&byte, 1));
}

void RecordTransfer::Retry() {
    if (++retries_ <= kMaxResends) return;
    view_->ShowStatus("Too Many Retries");
    Finish(Outcome::Failed, "Too Many Retries - File Transfer Failed");
}

void RecordTransfer::InvalidData() {
    port_.Purge();
    const char* invalid = "Invalid Data Received - File Transfer Failed";
    view_->ShowStatus(invalid);
    Finish(Outcome::Failed, invalid);
}

void RecordTransfer::OnTimeout() {
    if (!running_) return;
    view_->ShowStatus("Timeout - No Response from PDT");
    Finish(Outcome::TimedOut, "Timeout - No Response from PDT - File Transfer Failed");
}

void RecordTransfer::Finish(Outcome outcome, const std::string& message, const std::string& subject) {
    timeout_.Stop();
    messages_.Beep();
    receiveFile_.reset();
    lines_.clear();
    port_.Close();
    running_ = false;
    if (!message.empty()) messages_.ShowError(message, subject.empty() ? port_.device() : subject);
    view_->TransferEnded(OperationResult{outcome, message, {}});
}

}  // namespace qvcomms
