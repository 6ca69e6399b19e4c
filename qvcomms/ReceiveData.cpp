#include "ReceiveData.h"

#include <cerrno>
#include <cstring>

#include "TextFile.h"

namespace qvcomms {

namespace {
constexpr const char* kNothingExported = "Receive Failed - No Export File Written";
}

void DeleteIfEmpty(const std::string& fileName) {
    if (FileExists(fileName) && FileByteSize(fileName) == 0) {
        FilePtr f(std::fopen(fileName.c_str(), "rb"));
        if (f) DeleteFileQuietly(fileName);
    }
}

ReceiveData::ReceiveData(TFrmRxTx2& rxTx, TFrmReFormatTextFile& reformat, const Services& services,
                         QObject* parent)
    : QObject(parent), rxTx_(rxTx), reformat_(reformat), services_(services) {
    connect(&rxTx_, &TFrmRxTx2::Finished, this, [this](const OperationResult& result) {
        // While our receive still runs, a Finished is some other call being refused.
        if (!awaitingSerial_ || rxTx_.Busy()) return;
        awaitingSerial_ = false;
        Received(result);
    });
}

std::string ReceiveData::ExportFileName(const std::string& dataFolder, const QDateTime& time) {
    return dataFolder + "QVUpload" + time.toString(QStringLiteral("ddMMyyHHmmss")).toStdString() + ".TXT";
}

void ReceiveData::Start(int port, const std::string& terminalType, const std::string& dataFolder) {
    if (running_ || rxTx_.Busy() || !services_.gate->TryEnter()) {
        services_.messages->ShowError(kBusyMessage);
        emit Finished(OperationResult{Outcome::Busy, kBusyMessage, {}});
        return;
    }
    running_ = true;
    folder_ = dataFolder;
    DeleteTemporaryFiles();
    std::string receiveFile = ReceiveFileName(folder_);
    if (terminalType == kSerialTerminalType) {
        awaitingSerial_ = true;
        rxTx_.ReceiveFile(0, receiveFile, std::string(kDefaultTerminalId), port);
    } else if (ceCopy_) {
        ceCopy_(std::string(kCeUploadFile), receiveFile, [this](bool copied) {
            Received(copied ? OperationResult{} : OperationResult{Outcome::Failed, {}, {}});
        });
    } else {
        Received(OperationResult{Outcome::Failed, {}, {}});
    }
}

void ReceiveData::Received(const OperationResult& transfer) {
    if (!transfer.ok()) {
        // An upload that did not end properly may be incomplete: none of it is exported.
        DeleteTemporaryFiles();
        services_.messages->ShowError(kNothingExported);
        End(OperationResult{transfer.outcome, kNothingExported, {}});
        return;
    }
    Convert();
}

void ReceiveData::Convert() {
    std::string receiveFile = ReceiveFileName(folder_);
    std::string convertedFile = ConvertedFileName(folder_);
    DeleteIfEmpty(receiveFile);
    if (!FileExists(receiveFile)) {  // the terminal sent no record
        End(OperationResult{});
        return;
    }
    if (!reformat_.ReformatFile(receiveFile, convertedFile, TFrmReFormatTextFile::kUploadRecordLayout)) {
        DeleteTemporaryFiles();
        End(OperationResult{Outcome::Failed, "No Export File Written", {}});
        return;
    }
    std::string exportFile = ExportFileName(folder_, services_.now());
    int error = 0;
    if (!RenameNoReplace(convertedFile, exportFile, &error)) {
        // The converted records stay where they are, and the user is told where.
        std::string why =
            error == EEXIST ? " Already Exists" : std::string(" Cannot Be Written: ") + std::strerror(error);
        std::string message =
            "Export File " + exportFile + why + "\rThe Received Data Is Kept In " + convertedFile;
        DeleteFileQuietly(receiveFile);
        services_.messages->ShowError(message);
        End(OperationResult{Outcome::Failed, message, {}});
        return;
    }
    DeleteFileQuietly(receiveFile);
    End(OperationResult{Outcome::Succeeded, {}, exportFile});
}

void ReceiveData::DeleteTemporaryFiles() {
    DeleteFileQuietly(ReceiveFileName(folder_));
    DeleteFileQuietly(ConvertedFileName(folder_));
}

void ReceiveData::End(OperationResult result) {
    running_ = false;
    services_.gate->Leave();
    emit Finished(result);
}

}  // namespace qvcomms
