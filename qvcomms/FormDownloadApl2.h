// The program download window of the serial cradle: a running log, a progress bar and the
// percentage in the status bar.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "Operation.h"
#include "ProgramDownload.h"

class QCloseEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace qvcomms {

// Created once and reused; hidden between downloads. UI thread only.
class TFrmDownloadApl2 : public QWidget, private DownloadView {
    Q_OBJECT

  public:
    explicit TFrmDownloadApl2(const Services& services, QWidget* parent = nullptr);
    ~TFrmDownloadApl2() override;

    // Starts downloading the program file `fileName` to the terminal on `port` and returns; the
    // window carries on alone and hides when the download has ended, after an error box when it
    // failed. Enters the operation gate; while another operation runs it is refused with
    // Outcome::Busy after an error box.
    void DownloadProgram(const std::string& fileName, int port);

    bool Busy() const { return download_->phase() != ProgramDownload::Phase::Idle; }
    QStringList logLines() const;
    QString statusText() const;

  signals:
    // Exactly once per DownloadProgram, when the window hides (or at once when refused).
    void Finished(const qvcomms::OperationResult& result);

  protected:
    // Closing the window stops a download under way; the window hides after the closing pause.
    void closeEvent(QCloseEvent* event) override;

  private:
    void DownloadStarted() override;
    void AddLog(const std::string& line) override;
    void ShowStatusBar(const std::string& text) override;
    void ShowProgress(long long position, long long maximum) override;
    void DownloadEnded(const OperationResult& result) override;

    Services services_;
    std::unique_ptr<SerialPort> port_;
    std::unique_ptr<Timer> timerTimeout_;
    std::unique_ptr<Timer> delay_;
    std::unique_ptr<ProgramDownload> download_;

    QPlainTextEdit* memoStatus_;
    QProgressBar* progressBar1_;
    QLabel* statusBar_;
};

}  // namespace qvcomms
