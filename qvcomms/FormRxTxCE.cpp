#include "FormRxTxCE.h"

#include <QCloseEvent>
#include <QLabel>

namespace qvcomms {

using celink::CopyDirection;
using celink::RemoteCallAnswer;

const char* const kActiveSyncMissing =
    "A PDE Terminal Type which runs Windows CE has been selected\r"
    "this requires ActiveSync but ActiveSync is not installed.\r"
    "Please unplug the terminal from the USB port,\r"
    "install MS ActiveSync,\r"
    "install the Terminal USB driver\r"
    "then restart this program";

namespace {
constexpr const char* kUserAbort = "User Abort - File Transfer Failed";
constexpr const char* kCopyOverrun = "Error During Transfer - Copy Failed";
}  // namespace

TFrmRxTxCE::TFrmRxTxCE(celink::Link* link, UserMessages& messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      link_(link),
      messages_(messages),
      controls_(BuildTransferWindow(this)) {
    setMinimumSize(479, 183);
    setWindowTitle(QStringLiteral("File Transfer CE"));
}

TFrmRxTxCE::~TFrmRxTxCE() = default;

void TFrmRxTxCE::Fail(const std::string& text, const std::string& subject) {
    lastError_ = text;
    messages_.ShowError(text, subject);
}

bool TFrmRxTxCE::CheckActiveSync() {
    if (link_) return true;
    Fail(kActiveSyncMissing);
    return false;
}

void TFrmRxTxCE::CopyToDevice(const std::string& deviceName, const std::string& pcName, Done done) {
    if (!CheckActiveSync()) {
        done(Failure());
        return;
    }
    Copy(CopyDirection::DesktopToDevice, deviceName, pcName, std::move(done));
}

void TFrmRxTxCE::CopyFromDevice(const std::string& deviceName, const std::string& pcName, Done done) {
    if (!CheckDeviceFile(deviceName)) {
        done(Failure());
        return;
    }
    Copy(CopyDirection::DeviceToDesktop, deviceName, pcName, std::move(done));
}

void TFrmRxTxCE::Copy(CopyDirection direction, const std::string& deviceName, const std::string& pcName,
                      Done done) {
    if (Busy()) {
        Fail(kBusyMessage);
        done(Failure(Outcome::Busy));
        return;
    }
    if (direction == CopyDirection::DesktopToDevice)
        controls_.ShowTransfer("PC", pcName, "PDT", deviceName);
    else
        controls_.ShowTransfer("PDT", deviceName, "PC", pcName);
    controls_.status->setText(QStringLiteral("Connecting .... "));
    ShowCentredOnTop(this);
    busy_ = true;
    aborted_ = false;
    totalBytes_ = 0;
    copySubject_ = direction == CopyDirection::DesktopToDevice ? pcName : deviceName;

    if (!link_->TestConnection(kCeConnectTimeoutMs)) {
        busy_ = false;
        Fail(kCeNotConnected, link_->Name());
        hide();
        done(Failure());
        return;
    }
    direction_ = direction;
    done_ = std::move(done);
    if (direction == CopyDirection::DesktopToDevice)
        link_->StartCopy(pcName, deviceName, direction, *this);
    else
        link_->StartCopy(deviceName, pcName, direction, *this);
}

void TFrmRxTxCE::CopyProgress(int percent, std::uint64_t bytesDone, std::uint64_t totalBytes) {
    totalBytes_ = totalBytes;
    controls_.fileSize->setText(QString::number(totalBytes));
    controls_.status->setText(QStringLiteral("Transferring .... %1%").arg(percent));
    SetProgress(controls_.bar, static_cast<long long>(bytesDone), static_cast<long long>(totalBytes));
    if (percent > 100 && !aborted_) {
        aborted_ = true;
        abortOutcome_ = Outcome::Failed;
        Fail(kCopyOverrun, copySubject_);
    }
}

bool TFrmRxTxCE::CopyCancelQuery(int, std::uint64_t, std::uint64_t) {
    return !busy_ || aborted_;
}

void TFrmRxTxCE::closeEvent(QCloseEvent* event) {
    if (busy_) {
        busy_ = false;
        aborted_ = true;
        abortOutcome_ = Outcome::Aborted;
        Fail(kUserAbort, copySubject_);
    }
    event->accept();
}

void TFrmRxTxCE::CopyEnded(bool succeeded) {
    busy_ = false;
    OperationResult result;
    if (succeeded && !aborted_) {
        SetProgress(controls_.bar, 1, 1);
    } else {
        SetProgress(controls_.bar, 0, static_cast<long long>(totalBytes_));
        // An abort has told the user already.
        if (!aborted_)
            Fail(direction_ == CopyDirection::DesktopToDevice ? "Failed to copy file to CE Device"
                                                              : "Failed to copy file From CE Device",
                 copySubject_);
        result = Failure(aborted_ ? abortOutcome_ : Outcome::Failed);
    }
    hide();
    Done done = std::move(done_);
    done_ = nullptr;
    done(result);
}

bool TFrmRxTxCE::CheckDeviceFile(const std::string& deviceName) {
    if (!CheckActiveSync()) return false;
    celink::FindAnswer found = link_->Find(std::string(celink::DeviceDirectory(deviceName)),
                                           std::string(celink::DeviceFileName(deviceName)));
    if (!found.connected) {
        Fail(kCeNotConnected, link_->Name());
        return false;
    }
    if (found.entries.empty() || !celink::SameDeviceName(found.entries.front().fullName, deviceName)) {
        Fail(deviceName + "\r\rdoes not exist on CE Device", deviceName);
        return false;
    }
    if (found.entries.front().size == 0) {
        Fail(deviceName + "\r\ron CE device is empty", deviceName);
        return false;
    }
    return true;
}

bool TFrmRxTxCE::CreateDeviceDirectory(const std::string& deviceFolder) {
    if (!CheckActiveSync()) return false;
    if (!link_->TestConnection(kCeConnectTimeoutMs)) {
        Fail(kCeNotConnected, link_->Name());
        return false;
    }
    link_->CreateFolder(deviceFolder);  // a folder that exists already is fine
    return true;
}

// ---- the device clock ----

std::string SystemTimeBytes(const QDateTime& time) {
    QDate d = time.date();
    QTime t = time.time();
    const int fields[8] = {d.year(), d.month(),  d.dayOfWeek() % 7, d.day(),
                           t.hour(), t.minute(), t.second(),        t.msec()};
    std::string bytes;
    for (int f : fields) {
        bytes += static_cast<char>(f & 0xFF);
        bytes += static_cast<char>((f >> 8) & 0xFF);
    }
    return bytes;
}

OperationResult DeviceClockResult(const RemoteCallAnswer& answer) {
    switch (answer.status) {
        case RemoteCallAnswer::Status::NotConnected:
            return {Outcome::Failed, kCeNotConnected, {}};
        case RemoteCallAnswer::Status::Succeeded:
            return {};
        case RemoteCallAnswer::Status::Error:
            if (answer.errorCode == kDeviceClockSetCode) return {};
            return {Outcome::Failed,
                    "Failed to set clock on CE Device - Error " + std::to_string(answer.errorCode),
                    {}};
    }
    return {Outcome::Failed, kCeNotConnected, {}};
}

TFrmSetTermDateTimeCE::TFrmSetTermDateTimeCE(TFrmRxTxCE& rxTxCE, UserMessages& messages,
                                             std::function<QDateTime()> now)
    : rxTxCE_(rxTxCE), messages_(messages), now_(std::move(now)) {}

OperationResult TFrmSetTermDateTimeCE::SetDeviceClock() {
    if (!rxTxCE_.CheckActiveSync()) return {Outcome::Failed, rxTxCE_.lastError(), {}};
    celink::Link& link = *rxTxCE_.link();
    if (!link.TestConnection(kCeConnectTimeoutMs)) {
        messages_.ShowError(kCeNotConnected, link.Name());
        return {Outcome::Failed, kCeNotConnected, {}};
    }
    OperationResult result = DeviceClockResult(
        link.CallFunction(kDeviceClockLibrary, kDeviceClockFunction, SystemTimeBytes(now_())));
    if (result.ok())
        messages_.ShowInformation("Date and Time Set OK");
    else
        messages_.ShowError(result.message, link.Name());
    return result;
}

}  // namespace qvcomms
