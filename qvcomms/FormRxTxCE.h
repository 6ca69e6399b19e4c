// The file transfer window of Windows CE terminals: copies to and from the device over the device
// link, showing where from, where to, the size, the status and the progress.
#pragma once

#include <QDateTime>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "CeLink.h"
#include "Operation.h"
#include "Widgets.h"

class QCloseEvent;

namespace qvcomms {

// Where a Windows CE terminal keeps its data and takes its program packages from.
inline constexpr std::string_view kCeDataFolder = "\\BACKUP\\TWData";
inline constexpr std::string_view kCePicklistFile = "\\BACKUP\\TWData\\PICKLIST.TXT";
inline constexpr std::string_view kCeInstallFolder = "\\BACKUP\\cabfiles";

// How long the device may take to answer a connection test.
inline constexpr int kCeConnectTimeoutMs = 5000;

inline constexpr const char* kCeNotConnected = "CE Device Not Connected";
// Shown when no device link is installed.
extern const char* const kActiveSyncMissing;

// Created once and reused; shown only while a copy runs. Borrows the link (null when none is
// installed) and the messages. UI thread only.
class TFrmRxTxCE : public QWidget, private celink::CopyObserver {
    Q_OBJECT

  public:
    using Done = std::function<void(const OperationResult& result)>;

    TFrmRxTxCE(celink::Link* link, UserMessages& messages, QWidget* parent = nullptr);
    ~TFrmRxTxCE() override;

    // True when a device link is installed; otherwise shows the ActiveSync message.
    bool CheckActiveSync();
    // Copies the PC file `pcName` to the device as `deviceName`. Calls done exactly once, now or
    // later; every failure has been shown by then.
    void CopyToDevice(const std::string& deviceName, const std::string& pcName, Done done);
    // Copies the device file `deviceName` to `pcName` when it exists there and is not empty. A
    // copy the user aborted fails, even when all of it arrived.
    void CopyFromDevice(const std::string& deviceName, const std::string& pcName, Done done);
    // True when `deviceName` exists on the device (letter case aside) and is not empty.
    bool CheckDeviceFile(const std::string& deviceName);
    // True when the device was reached; the folder is then created unless it exists.
    bool CreateDeviceDirectory(const std::string& deviceFolder);

    bool Busy() const { return busy_ || (link_ && link_->CopyRunning()); }
    celink::Link* link() const { return link_; }
    // The text of the last error box, kept for results.
    const std::string& lastError() const { return lastError_; }

  protected:
    // Closing the window during a copy aborts it; the window may always close.
    void closeEvent(QCloseEvent* event) override;

  private:
    void Copy(celink::CopyDirection direction, const std::string& deviceName, const std::string& pcName,
              Done done);
    void CopyProgress(int percent, std::uint64_t bytesDone, std::uint64_t totalBytes) override;
    bool CopyCancelQuery(int percent, std::uint64_t bytesDone, std::uint64_t totalBytes) override;
    void CopyEnded(bool succeeded) override;
    // Shows the error box, which concerns `subject`, and keeps its text.
    void Fail(const std::string& text, const std::string& subject = {});
    OperationResult Failure(Outcome outcome = Outcome::Failed) const { return {outcome, lastError_, {}}; }

    celink::Link* link_;
    UserMessages& messages_;

    bool busy_ = false;     // a copy runs and the window has not been closed
    bool aborted_ = false;  // the user or an error asked the copy to stop
    Outcome abortOutcome_ = Outcome::Failed;
    celink::CopyDirection direction_ = celink::CopyDirection::DesktopToDevice;
    std::string copySubject_;  // the file a failure of the running copy concerns
    std::uint64_t totalBytes_ = 0;
    Done done_;
    std::string lastError_;

    TransferControls controls_;
};

// The clock of Windows CE terminals, set by calling a function of a library on the device.
// Windowless. Borrows the transfer window, whose link it uses.
class TFrmSetTermDateTimeCE {
  public:
    TFrmSetTermDateTimeCE(TFrmRxTxCE& rxTxCE, UserMessages& messages, std::function<QDateTime()> now);

    // Sets the device clock from the PC's local time and shows the outcome.
    OperationResult SetDeviceClock();

  private:
    TFrmRxTxCE& rxTxCE_;
    UserMessages& messages_;
    std::function<QDateTime()> now_;
};

inline constexpr const char* kDeviceClockLibrary = "\\Windows\\tmstools.dll";
inline constexpr const char* kDeviceClockFunction = "fnSETLOCALTIME";
// The device library answers a clock it has set through the error event with this code.
inline constexpr std::uint32_t kDeviceClockSetCode = 25;

// The 16 bytes of the Windows SYSTEMTIME of `time`: year, month, day of week (0 Sunday), day,
// hour, minute, second, milliseconds, each unsigned 16-bit little-endian.
std::string SystemTimeBytes(const QDateTime& time);

// What a clock call's answer means: NotConnected and errors other than kDeviceClockSetCode fail
// (with their message); kDeviceClockSetCode and plain success mean the clock was set.
OperationResult DeviceClockResult(const celink::RemoteCallAnswer& answer);

}  // namespace qvcomms
