#include "FormDownloadApl2.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "Widgets.h"

namespace qvcomms {

TFrmDownloadApl2::TFrmDownloadApl2(const Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      services_(services),
      port_(services.newPort()),
      timerTimeout_(services.newTimer()),
      delay_(services.newTimer()),
      download_(new ProgramDownload(*port_, *timerTimeout_, *delay_, *services.messages, *this)),
      memoStatus_(new QPlainTextEdit),
      progressBar1_(new QProgressBar),
      statusBar_(new QLabel) {
    memoStatus_->setObjectName(QStringLiteral("MemoStatus"));
    memoStatus_->setReadOnly(true);
    memoStatus_->setMinimumSize(380, 200);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setTextVisible(false);  // the status bar carries the percentage
    SetProgress(progressBar1_, 0, 0);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    statusBar_->setIndent(6);

    auto* panel = new QFrame;
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* inner = new QVBoxLayout(panel);
    inner->addWidget(Caption(QStringLiteral("Status / Errors")));
    inner->addWidget(memoStatus_, 1);
    inner->addWidget(Caption(QStringLiteral("Progress")));
    inner->addWidget(progressBar1_);

    auto* bar = new QStatusBar;
    bar->setSizeGripEnabled(false);
    bar->addWidget(statusBar_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* margin = new QVBoxLayout;
    margin->setContentsMargins(8, 8, 8, 8);
    margin->addWidget(panel);
    layout->addLayout(margin, 1);
    layout->addWidget(bar);

    setWindowTitle(QStringLiteral("Download Application Program"));
}

TFrmDownloadApl2::~TFrmDownloadApl2() = default;

QStringList TFrmDownloadApl2::logLines() const {
    QString text = memoStatus_->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QChar('\n'));
}

QString TFrmDownloadApl2::statusText() const {
    return statusBar_->text();
}

void TFrmDownloadApl2::DownloadProgram(const std::string& fileName, int port) {
    if (Busy() || !services_.gate->TryEnter()) {
        services_.messages->ShowError(kBusyMessage);
        emit Finished(OperationResult{Outcome::Busy, kBusyMessage, {}});
        return;
    }
    download_->Start(fileName, port);
}

void TFrmDownloadApl2::closeEvent(QCloseEvent* event) {
    if (!Busy()) {
        event->accept();
        return;
    }
    download_->UserClose();
    event->ignore();
}

void TFrmDownloadApl2::DownloadStarted() {
    memoStatus_->clear();
    statusBar_->clear();
    SetProgress(progressBar1_, 0, 0);
    ShowCentredOnTop(this);
}

void TFrmDownloadApl2::AddLog(const std::string& line) {
    memoStatus_->appendPlainText(ToQt(line));
}

void TFrmDownloadApl2::ShowStatusBar(const std::string& text) {
    statusBar_->setText(ToQt(text));
}

void TFrmDownloadApl2::ShowProgress(long long position, long long maximum) {
    SetProgress(progressBar1_, position, maximum);
}

void TFrmDownloadApl2::DownloadEnded(const OperationResult& result) {
    hide();
    services_.gate->Leave();
    emit Finished(result);
}

}  // namespace qvcomms
