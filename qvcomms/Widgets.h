// Small helpers the operation windows share.
#pragma once

#include <QString>

#include <string>

class QLabel;
class QProgressBar;
class QWidget;

namespace qvcomms {

// Program text (single-byte) and local file names for a widget.
QString ToQt(const std::string& text);

// A bold caption label.
QLabel* Caption(const QString& text);

// Shows `text` in `label`, shortened in the middle to the label's minimum width; the whole text is
// the label's tool tip.
void SetElidedText(QLabel* label, const std::string& text);

// Position of `maximum`; a maximum of 0 shows an empty bar.
void SetProgress(QProgressBar* bar, long long position, long long maximum);

// Shows the window centred on its screen, in front.
void ShowCentredOnTop(QWidget* window);

// The controls of a file transfer window: where from, where to, the size, the status, the bar.
struct TransferControls {
    QLabel* fromDevice;
    QLabel* fromFile;
    QLabel* toDevice;
    QLabel* toFile;
    QLabel* fileSize;
    QLabel* status;
    QProgressBar* bar;

    // Shows a transfer beginning: the four names, size and status cleared, the bar empty.
    void ShowTransfer(const std::string& fromDeviceText, const std::string& fromFileText,
                      const std::string& toDeviceText, const std::string& toFileText);
};

// Lays out the transfer window's captions "From", "To", "File Size (Bytes)" and "Status" with
// their value labels (LblFromDevice, LblFromFile, LblToDevice, LblToFile, LblFSize, LblStatus)
// and ProgressBar1 on `window`.
TransferControls BuildTransferWindow(QWidget* window);

}  // namespace qvcomms
