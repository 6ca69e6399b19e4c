#include "FormSetTermDateTime2.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "Widgets.h"

namespace qvcomms {

TFrmSetTermDateTime2::TFrmSetTermDateTime2(const Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      services_(services),
      port_(services.newPort()),
      timerTimeout_(services.newTimer()),
      setting_(new ClockSetting(*port_, *timerTimeout_, *services.messages, *this, services.now)),
      lblDateTime_(new QLabel) {
    lblDateTime_->setObjectName(QStringLiteral("LblDateTime"));
    lblDateTime_->setAlignment(Qt::AlignCenter);
    QFont font = lblDateTime_->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.8);
    lblDateTime_->setFont(font);
    lblDateTime_->setMinimumWidth(
        lblDateTime_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00  00/00/0000")) + 48);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(lblDateTime_);

    setWindowTitle(QStringLiteral("Set Terminal Clock V2"));
}

TFrmSetTermDateTime2::~TFrmSetTermDateTime2() = default;

QString TFrmSetTermDateTime2::dateTimeText() const {
    return lblDateTime_->text();
}

void TFrmSetTermDateTime2::SetTerminalClock(const std::string& terminalId, int port) {
    if (setting_->Running() || !services_.gate->TryEnter()) {
        services_.messages->ShowError(kBusyMessage);
        emit Finished(OperationResult{Outcome::Busy, kBusyMessage, {}});
        return;
    }
    setting_->Start(terminalId, port);
}

void TFrmSetTermDateTime2::closeEvent(QCloseEvent* event) {
    if (setting_->Running())
        event->ignore();
    else
        event->accept();
}

void TFrmSetTermDateTime2::ShowTime(const std::string& text) {
    lblDateTime_->setText(ToQt(text));
    ShowCentredOnTop(this);
}

void TFrmSetTermDateTime2::ClockEnded(const OperationResult& result) {
    hide();
    services_.gate->Leave();
    emit Finished(result);
}

}  // namespace qvcomms
