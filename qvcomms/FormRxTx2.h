// The file transfer window of the serial cradle: sends a text file to the terminal and receives the
// terminal's upload, showing where from, where to, the size, the status and the progress.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "Operation.h"
#include "RecordTransfer.h"
#include "Widgets.h"

class QCloseEvent;

namespace qvcomms {

// Created once and reused; hidden between transfers. UI thread only.
class TFrmRxTx2 : public QWidget, private TransferView {
    Q_OBJECT

  public:
    explicit TFrmRxTx2(const Services& services, QWidget* parent = nullptr);
    ~TFrmRxTx2() override;

    // Receives file `fileNo` from the terminal on `port` into `fileName` (created or emptied). The
    // serial leg of ReceiveData, which holds the operation gate: this call does not enter it. The
    // transfer reports to `caller`, which passes on to view() what the window is to show and, at
    // the end, TransferEnded (which hides the window); no Finished is emitted. REQUIRES: !Busy();
    // `caller` outlives the transfer.
    void ReceiveFile(int fileNo, const std::string& fileName, const std::string& terminalId, int port,
                     TransferView& caller);
    // Sends the text file `fileName` to the terminal on `port`. Enters the operation gate; while
    // another operation runs it is refused with Outcome::Busy after an error box.
    void SendFile(int fileNo, const std::string& fileName, const std::string& terminalId, int port);

    bool Busy() const { return transfer_->Running(); }
    // The window as the transfers see it.
    TransferView& view() { return *this; }

  signals:
    // Exactly once per SendFile, possibly before that call returns.
    void Finished(const qvcomms::OperationResult& result);

  protected:
    // Closing the window while a transfer waits aborts it.
    void closeEvent(QCloseEvent* event) override;

  private:
    void ShowTransfer(const std::string& fromDevice, const std::string& fromFile, const std::string& toDevice,
                      const std::string& toFile) override;
    void ShowStatus(const std::string& text) override;
    void ShowFileSize(const std::string& text) override;
    void ShowProgress(long long position, long long maximum) override;
    void TransferEnded(const OperationResult& result) override;
    // Shows the busy message and emits Finished with Outcome::Busy when a transfer runs or another
    // operation holds the gate; otherwise takes the gate.
    bool Refused();

    Services services_;
    std::unique_ptr<SerialPort> port_;
    std::unique_ptr<Timer> timer1_;
    std::unique_ptr<RecordTransfer> transfer_;
    bool holdsGate_ = false;

    TransferControls controls_;
};

}  // namespace qvcomms
