// Setting the terminal's clock over the serial cradle: one clock record, answered by ACK or NAK.
#pragma once

#include <QDateTime>

#include <functional>
#include <string>

#include "Operation.h"
#include "SerialPort.h"
#include "Timer.h"

namespace qvcomms {

inline constexpr int kClockTimeoutMs = 2000;

class ClockView {
  public:
    virtual ~ClockView() = default;
    // The operation has begun: show the window with the PC time being sent.
    virtual void ShowTime(const std::string& text) = 0;
    // The operation has ended and its message has been shown.
    virtual void ClockEnded(const OperationResult& result) = 0;
};

// One setting at a time; borrowed parts must outlive it. UI thread only.
class ClockSetting final : private PortListener {
  public:
    ClockSetting(SerialPort& port, Timer& timeout, UserMessages& messages, ClockView& view,
                 std::function<QDateTime()> now);
    ~ClockSetting() override;

    // Sends the PC's time to the terminal on `portNo`. Ends, now or later, with exactly one
    // view.ClockEnded. REQUIRES: !Running().
    void Start(const std::string& terminalId, int portNo);
    bool Running() const { return running_; }

  private:
    void PortBytes(std::string_view bytes) override;
    void Send();
    void OnTimeout();
    void Finish(Outcome outcome, const std::string& message, const std::string& information = {});

    SerialPort& port_;
    Timer& timeout_;
    UserMessages& messages_;
    ClockView& view_;
    std::function<QDateTime()> now_;

    bool running_ = false;
    std::string record_;  // the clock record being set, kept for resends
    int retries_ = 0;
};

}  // namespace qvcomms
