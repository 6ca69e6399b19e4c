#include "FormRxTx2.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

#include "Widgets.h"

namespace qvcomms {

namespace {

QLabel* ValueLabel(const char* name, int minimumWidth = 0) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    if (minimumWidth > 0) label->setMinimumWidth(minimumWidth);
    return label;
}

}  // namespace

TFrmRxTx2::TFrmRxTx2(const Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      services_(services),
      port_(services.newPort()),
      timer1_(services.newTimer()),
      transfer_(new RecordTransfer(*port_, *timer1_, *services.messages, *this)),
      lblFromDevice_(ValueLabel("LblFromDevice")),
      lblFromFile_(ValueLabel("LblFromFile", 300)),
      lblToDevice_(ValueLabel("LblToDevice")),
      lblToFile_(ValueLabel("LblToFile", 300)),
      lblFSize_(ValueLabel("LblFSize")),
      lblStatus_(ValueLabel("LblStatus", 340)),
      progressBar1_(new QProgressBar) {
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setTextVisible(false);  // the status line carries the percentage
    SetProgress(progressBar1_, 0, 0);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    grid->addWidget(Caption(QStringLiteral("From")), 0, 0);
    grid->addWidget(lblFromDevice_, 0, 1);
    grid->addWidget(lblFromFile_, 0, 2);
    grid->addWidget(Caption(QStringLiteral("To")), 1, 0);
    grid->addWidget(lblToDevice_, 1, 1);
    grid->addWidget(lblToFile_, 1, 2);
    grid->addWidget(Caption(QStringLiteral("File Size (Bytes)")), 2, 0);
    grid->addWidget(lblFSize_, 2, 1, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Status")), 3, 0);
    grid->addWidget(lblStatus_, 3, 1, 1, 2);
    grid->addWidget(progressBar1_, 4, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    setWindowTitle(QStringLiteral("File Transfer V2"));
}

TFrmRxTx2::~TFrmRxTx2() = default;

bool TFrmRxTx2::Refused(bool enterGate) {
    if (!transfer_->Running() && (!enterGate || services_.gate->TryEnter())) {
        holdsGate_ = enterGate;
        return false;
    }
    services_.messages->ShowError(kBusyMessage);
    emit Finished(OperationResult{Outcome::Busy, kBusyMessage, {}});
    return true;
}

void TFrmRxTx2::ReceiveFile(int fileNo, const std::string& fileName, const std::string& terminalId,
                            int port) {
    if (Refused(/*enterGate=*/false)) return;
    transfer_->StartReceive(fileNo, fileName, terminalId, port);
}

void TFrmRxTx2::SendFile(int fileNo, const std::string& fileName, const std::string& terminalId, int port) {
    if (Refused(/*enterGate=*/true)) return;
    transfer_->StartSend(fileNo, fileName, terminalId, port);
}

void TFrmRxTx2::closeEvent(QCloseEvent* event) {
    transfer_->Abort();  // ends the transfer and hides the window when one runs
    event->accept();
}

void TFrmRxTx2::ShowTransfer(const std::string& fromDevice, const std::string& fromFile,
                             const std::string& toDevice, const std::string& toFile) {
    lblFromDevice_->setText(ToQt(fromDevice));
    SetElidedText(lblFromFile_, fromFile);
    lblToDevice_->setText(ToQt(toDevice));
    SetElidedText(lblToFile_, toFile);
    lblFSize_->clear();
    lblStatus_->clear();
    SetProgress(progressBar1_, 0, 0);
    ShowCentredOnTop(this);
}

void TFrmRxTx2::ShowStatus(const std::string& text) {
    lblStatus_->setText(ToQt(text));
}

void TFrmRxTx2::ShowFileSize(const std::string& text) {
    lblFSize_->setText(ToQt(text));
}

void TFrmRxTx2::ShowProgress(long long position, long long maximum) {
    SetProgress(progressBar1_, position, maximum);
}

void TFrmRxTx2::TransferEnded(const OperationResult& result) {
    hide();
    if (holdsGate_) {
        holdsGate_ = false;
        services_.gate->Leave();
    }
    emit Finished(result);
}

}  // namespace qvcomms
