#include "ClockSetting.h"

#include "Protocol.h"

namespace qvcomms {

namespace {
constexpr const char* kInvalidAnswer = "Invalid data received - Date and Time not set";
}

ClockSetting::ClockSetting(SerialPort& port, Timer& timeout, UserMessages& messages, ClockView& view,
                           std::function<QDateTime()> now)
    : port_(port), timeout_(timeout), messages_(messages), view_(view), now_(std::move(now)) {
    port_.SetListener(this);
    timeout_.SetCallback([this] { OnTimeout(); });
}

ClockSetting::~ClockSetting() {
    port_.SetListener(nullptr);
    timeout_.SetCallback(nullptr);
}

void ClockSetting::Start(const std::string& terminalId, int portNo) {
    running_ = true;
    retries_ = 0;
    // One reading of the clock: the window shows exactly the time that is sent.
    QDateTime time = now_();
    view_.ShowTime(time.toString(QStringLiteral("HH:mm:ss  dd/MM/yyyy")).toStdString());
    std::string error;
    if (!port_.Open(portNo, kRecordLine, &error)) {
        Finish(Outcome::Failed, PortOpenMessage("Set Date and Time Failed"));
        return;
    }
    record_ = ClockSetText(terminalId, time);
    Send();
}

void ClockSetting::Send() {
    port_.Write(BuildFrame(record_));
    timeout_.Start(kClockTimeoutMs);
}

void ClockSetting::PortBytes(std::string_view bytes) {
    if (!running_) return;
    timeout_.Stop();
    if (bytes.size() >= 2) {  // an answer is one byte; several at once are not an answer
        Finish(Outcome::Failed, kInvalidAnswer);
        return;
    }
    timeout_.Start(kClockTimeoutMs);
    if (bytes[0] == NAK) {
        if (++retries_ > kMaxResends) {
            Finish(Outcome::Failed, "Too Many Retries - Date and Time not set");
            return;
        }
        Send();
    } else if (bytes[0] == ACK) {
        Finish(Outcome::Succeeded, {}, "Date and Time Set OK");
    } else {
        Finish(Outcome::Failed, kInvalidAnswer);
    }
}

void ClockSetting::OnTimeout() {
    if (running_) Finish(Outcome::TimedOut, "Timeout - No Response from PDT - Date and Time not set");
}

void ClockSetting::Finish(Outcome outcome, const std::string& message, const std::string& information) {
    timeout_.Stop();
    port_.Close();
    messages_.Beep();
    running_ = false;
    if (!message.empty()) messages_.ShowError(message, port_.device());
    if (!information.empty()) messages_.ShowInformation(information);
    view_.ClockEnded(OperationResult{outcome, message, {}});
}

}  // namespace qvcomms
