// The clock window of the serial cradle: sends the PC's time to the terminal.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "ClockSetting.h"
#include "Operation.h"

class QCloseEvent;
class QLabel;

namespace qvcomms {

// Created once and reused; hidden between settings. UI thread only.
class TFrmSetTermDateTime2 : public QWidget, private ClockView {
    Q_OBJECT

  public:
    explicit TFrmSetTermDateTime2(const Services& services, QWidget* parent = nullptr);
    ~TFrmSetTermDateTime2() override;

    // Sets the clock of the terminal on `port` from the PC clock. Enters the operation gate; while
    // another operation runs it is refused with Outcome::Busy after an error box.
    void SetTerminalClock(const std::string& terminalId, int port);

    bool Busy() const { return setting_->Running(); }
    QString dateTimeText() const;

  signals:
    // Exactly once per SetTerminalClock, possibly before that call returns.
    void Finished(const qvcomms::OperationResult& result);

  protected:
    // The setting ends on its own within its time-out; the window stays until then.
    void closeEvent(QCloseEvent* event) override;

  private:
    void ShowTime(const std::string& text) override;
    void ClockEnded(const OperationResult& result) override;

    Services services_;
    std::unique_ptr<SerialPort> port_;
    std::unique_ptr<Timer> timerTimeout_;
    std::unique_ptr<ClockSetting> setting_;

    QLabel* lblDateTime_;
};

}  // namespace qvcomms
