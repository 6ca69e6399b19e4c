#include "ProgramDownload.h"

#include "Protocol.h"
#include "TextFile.h"

namespace qvcomms {

ProgramDownload::ProgramDownload(SerialPort& port, Timer& timeout, Timer& delay, UserMessages& messages,
                                 DownloadView& view)
    : port_(port), timeout_(timeout), delay_(delay), messages_(messages), view_(view) {
    port_.SetListener(this);
    timeout_.SetCallback([this] { OnTimeout(); });
    delay_.SetCallback([this] { OnDelay(); });
}

ProgramDownload::~ProgramDownload() {
    port_.SetListener(nullptr);
    timeout_.SetCallback(nullptr);
    delay_.SetCallback(nullptr);
}

void ProgramDownload::Start(const std::string& fileName, int portNo) {
    view_.DownloadStarted();
    fileName_ = fileName;
    portNo_ = portNo;
    retries_ = 0;
    pending_.clear();
    phase_ = Phase::Downloading;  // so that a failure below closes
    std::string failure;
    if (!OpenProgramFile(&failure)) {
        CloseAll(Outcome::Failed, failure, fileName_);
        return;
    }
    if (!OpenPort(portNo, &failure)) {
        CloseAll(Outcome::Failed, failure);
        return;
    }
    port_.Purge();
    phase_ = Phase::Settling;
    delay_.Start(kSettleMs);
}

bool ProgramDownload::OpenProgramFile(std::string* failure) {
    std::uintmax_t size = 0;
    linesSent_ = 0;
    ReadStatus status = ReadTextLines(fileName_, &lines_, &size);
    if (status != ReadStatus::Ok || lines_.empty()) {
        const char* why = "(Empty)";
        switch (status) {
            case ReadStatus::CannotOpen:
                why = "(Not Found?)";
                break;
            case ReadStatus::NotRegular:
                why = "(Not A Regular File)";
                break;
            case ReadStatus::TooLarge:
                why = "(Too Large)";
                break;
            case ReadStatus::ReadError:
                why = "(Read Error)";
                break;
            case ReadStatus::Ok:
                break;
        }
        *failure = "Open " + fileName_ + " FAILED " + why;
        view_.AddLog(*failure);
        view_.AddLog("");
        return false;
    }
    view_.AddLog("Opening " + fileName_ + " OK");
    view_.ShowProgress(0, static_cast<long long>(lines_.size()));
    view_.AddLog("Size " + std::to_string(size) + " Bytes. Total Lines " + std::to_string(lines_.size()));
    return true;
}

bool ProgramDownload::OpenPort(int portNo, std::string* failure) {
    std::string com = "COM" + std::to_string(portNo);
    view_.AddLog("Opening " + com + "," + std::to_string(kDownloadLine.baud));
    std::string error;
    if (port_.Open(portNo, kDownloadLine, &error)) {
        view_.AddLog(com + " Opened OK");
        return true;
    }
    *failure = com + " Open FAILED !!!";
    view_.AddLog(*failure);
    view_.AddLog("");
    return false;
}

bool ProgramDownload::ReadNextLine() {
    if (linesSent_ >= lines_.size()) {
        view_.AddLog("Download Complete");
        return false;
    }
    currentLine_ = lines_[linesSent_] + "\r\n";
    ++linesSent_;
    long long total = static_cast<long long>(lines_.size());
    view_.ShowProgress(static_cast<long long>(linesSent_), total);
    view_.ShowStatusBar(PercentComplete(static_cast<long long>(linesSent_), total));
    return true;
}

void ProgramDownload::SendLine() {
    port_.Write(currentLine_);
}

void ProgramDownload::OnDelay() {
    if (phase_ == Phase::Settling) {
        phase_ = Phase::Downloading;
        if (ReadNextLine()) SendLine();
        timeout_.Start(kDownloadTimeoutMs);
        view_.AddLog("Downloading");
        if (!pending_.empty()) {  // what came while settling is handled as one answer now
            std::string bytes;
            bytes.swap(pending_);
            OnAnswer(bytes);
        }
    } else if (phase_ == Phase::Closing) {
        phase_ = Phase::Idle;
        // The window still shows the log behind the box.
        if (result_.outcome != Outcome::Succeeded && result_.outcome != Outcome::Aborted)
            messages_.ShowError(result_.message, subject_);
        view_.DownloadEnded(result_);
    }
}

void ProgramDownload::PortBytes(std::string_view bytes) {
    if (phase_ == Phase::Settling) {
        pending_.append(bytes);
    } else if (phase_ == Phase::Downloading) {
        OnAnswer(bytes);
    }
}

void ProgramDownload::OnAnswer(std::string_view bytes) {
    if (bytes.size() >= 2) {  // an answer is one byte; nothing of several is read
        Abort("UNEXPECTED Rx DATA");
        return;
    }
    timeout_.Stop();
    timeout_.Start(kDownloadTimeoutMs);
    char byte = bytes[0];
    if (byte == ACK) {
        retries_ = 0;
        if (ReadNextLine()) {
            SendLine();
        } else {
            CloseAll(Outcome::Succeeded, {});
        }
    } else if (byte == NAK) {
        if (++retries_ > kMaxResends) {
            Abort("Too Many Retries");
            return;
        }
        view_.AddLog("NAK Received - Retrying");
        SendLine();
    } else {
        Abort("UNEXPECTED Rx CHAR");
    }
}

void ProgramDownload::Abort(const std::string& reason) {
    view_.AddLog(reason);
    view_.AddLog("Download Aborted");
    CloseAll(Outcome::Failed, reason);
}

void ProgramDownload::OnTimeout() {
    if (phase_ != Phase::Downloading) return;
    timeout_.Stop();
    const char* timeout = "Timeout - No Response from PDT";
    view_.AddLog(timeout);
    view_.ShowStatusBar(timeout);
    view_.AddLog("Download Aborted");
    CloseAll(Outcome::TimedOut, timeout);
}

void ProgramDownload::UserClose() {
    if (phase_ == Phase::Settling || phase_ == Phase::Downloading)
        CloseAll(Outcome::Aborted, "Download Aborted by User");
}

void ProgramDownload::CloseAll(Outcome outcome, const std::string& message, const std::string& subject) {
    timeout_.Stop();
    delay_.Stop();
    view_.AddLog("Closing " + fileName_);
    lines_.clear();
    pending_.clear();
    if (port_.IsOpen()) {
        port_.Purge();
        port_.Close();
        view_.AddLog("Closing COM" + std::to_string(portNo_));
    }
    result_ = OperationResult{outcome, message, {}};
    subject_ = subject.empty() ? port_.device() : subject;
    phase_ = Phase::Closing;
    delay_.Start(kClosingMs);
}

}  // namespace qvcomms
