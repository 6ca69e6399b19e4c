#include "FormRxTx2.h"

#include <QCloseEvent>
#include <QLabel>

#include "Widgets.h"

namespace qvcomms {

TFrmRxTx2::TFrmRxTx2(const Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      services_(services),
      port_(services.newPort()),
      timer1_(services.newTimer()),
      transfer_(new RecordTransfer(*port_, *timer1_, *services.messages, *this)),
      controls_(BuildTransferWindow(this)) {
    setWindowTitle(QStringLiteral("File Transfer V2"));
}

TFrmRxTx2::~TFrmRxTx2() = default;

bool TFrmRxTx2::Refused() {
    if (!transfer_->Running() && services_.gate->TryEnter()) {
        holdsGate_ = true;
        return false;
    }
    services_.messages->ShowError(kBusyMessage);
    emit Finished(OperationResult{Outcome::Busy, kBusyMessage, {}});
    return true;
}

void TFrmRxTx2::ReceiveFile(int fileNo, const std::string& fileName, const std::string& terminalId, int port,
                            TransferView& caller) {
    holdsGate_ = false;
    transfer_->StartReceive(fileNo, fileName, terminalId, port, &caller);
}

void TFrmRxTx2::SendFile(int fileNo, const std::string& fileName, const std::string& terminalId, int port) {
    if (Refused()) return;
    transfer_->StartSend(fileNo, fileName, terminalId, port);
}

void TFrmRxTx2::closeEvent(QCloseEvent* event) {
    transfer_->Abort();  // ends the transfer and hides the window when one runs
    event->accept();
}

void TFrmRxTx2::ShowTransfer(const std::string& fromDevice, const std::string& fromFile,
                             const std::string& toDevice, const std::string& toFile) {
    controls_.ShowTransfer(fromDevice, fromFile, toDevice, toFile);
    ShowCentredOnTop(this);
}

void TFrmRxTx2::ShowStatus(const std::string& text) {
    controls_.status->setText(ToQt(text));
}

void TFrmRxTx2::ShowFileSize(const std::string& text) {
    controls_.fileSize->setText(ToQt(text));
}

void TFrmRxTx2::ShowProgress(long long position, long long maximum) {
    SetProgress(controls_.bar, position, maximum);
}

void TFrmRxTx2::TransferEnded(const OperationResult& result) {
    hide();
    if (!holdsGate_) return;  // a receive: its caller carries on
    holdsGate_ = false;
    services_.gate->Leave();
    emit Finished(result);
}

}  // namespace qvcomms
