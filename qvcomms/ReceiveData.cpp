#include "ReceiveData.h"

#include <cerrno>
#include <cstring>

#include "TextFile.h"

namespace qvcomms {

namespace {

constexpr const char* kNothingExported = "Receive Failed - No Export File Written";
constexpr const char* kKeptIn = "\rThe Received Data Is Kept In ";

bool IsRegularFile(const std::string& name, std::uintmax_t* bytes) {
    ReadStatus status;
    return OpenRegularFile(name, &status, bytes) != nullptr;
}

}  // namespace

void DeleteIfEmpty(const std::string& fileName) {
    std::uintmax_t bytes = 0;
    if (IsRegularFile(fileName, &bytes) && bytes == 0) DeleteFileQuietly(fileName);
}

ReceiveData::ReceiveData(TFrmRxTx2& rxTx, TFrmReFormatTextFile& reformat, const Services& services)
    : rxTx_(rxTx), reformat_(reformat), services_(services) {}

std::string ReceiveData::ExportFileName(const std::string& dataFolder, const QDateTime& time) {
    return dataFolder + "QVUpload" + time.toString(QStringLiteral("ddMMyyHHmmss")).toStdString() + ".TXT";
}

void ReceiveData::Start(int port, const std::string& terminalType, const std::string& dataFolder, Done done) {
    if (running_ || rxTx_.Busy() || !services_.gate->TryEnter()) {
        services_.messages->ShowError(kBusyMessage);
        if (done) done(OperationResult{Outcome::Busy, kBusyMessage, {}});
        return;
    }
    running_ = true;
    done_ = std::move(done);
    folder_ = dataFolder;
    serial_ = terminalType == kSerialTerminalType;
    int error = 0;
    receiveFile_ = CreateUniqueFile(folder_, "UPLOAD-", ".TXT", &error);
    if (receiveFile_.empty()) {
        // Nothing is asked of the terminal that could not be stored.
        Fail(Outcome::Failed,
             "File Open for Write Error - File Transfer Failed\r" + folder_ + ": " + std::strerror(error),
             folder_);
        return;
    }
    if (serial_) {
        rxTx_.ReceiveFile(0, receiveFile_, std::string(kDefaultTerminalId), port, *this);
    } else if (ceCopy_) {
        ceCopy_(std::string(kCeUploadFile), receiveFile_,
                [this](const OperationResult& copied) { Received(copied); });
    } else {
        DeleteFileQuietly(receiveFile_);
        Fail(Outcome::Failed, kNothingExported, folder_);
    }
}

void ReceiveData::ShowTransfer(const std::string& fromDevice, const std::string& fromFile,
                               const std::string& toDevice, const std::string& toFile) {
    rxTx_.view().ShowTransfer(fromDevice, fromFile, toDevice, toFile);
}
void ReceiveData::ShowStatus(const std::string& text) {
    rxTx_.view().ShowStatus(text);
}
void ReceiveData::ShowFileSize(const std::string& text) {
    rxTx_.view().ShowFileSize(text);
}
void ReceiveData::ShowProgress(long long position, long long maximum) {
    rxTx_.view().ShowProgress(position, maximum);
}
void ReceiveData::TransferEnded(const OperationResult& result) {
    rxTx_.view().TransferEnded(result);
    Received(result);
}

void ReceiveData::Received(const OperationResult& transfer) {
    if (transfer.ok()) {
        Convert();
        return;
    }
    // An upload that did not end properly may be incomplete: none of it is exported. What a serial
    // terminal was told had arrived is kept, and the message names the file; a Windows CE device
    // still holds its upload. The transfer has said why it failed: when nothing arrived, nothing
    // more is said.
    std::uintmax_t bytes = 0;
    bool regular = !receiveFile_.empty() && IsRegularFile(receiveFile_, &bytes);
    if (serial_ && regular && bytes > 0) {
        Fail(transfer.outcome, kNothingExported + (kKeptIn + receiveFile_), receiveFile_);
        return;
    }
    if (regular) DeleteFileQuietly(receiveFile_);
    End(OperationResult{transfer.outcome, transfer.message, {}});
}

void ReceiveData::Convert() {
    std::uintmax_t bytes = 0;
    if (!IsRegularFile(receiveFile_, &bytes)) {
        // Gone, or put in place by someone else: no record can be trusted as received.
        Fail(Outcome::Failed, "Failed to read record from file " + receiveFile_ + "\r" + kNothingExported,
             receiveFile_);
        return;
    }
    if (bytes == 0) {  // the terminal sent no record
        DeleteIfEmpty(receiveFile_);
        End(OperationResult{});
        return;
    }
    int error = 0;
    std::string convertedFile = CreateUniqueFile(folder_, "UPLOADR-", ".TXT", &error);
    if (convertedFile.empty()) {
        Fail(Outcome::Failed,
             "File Open Error " + folder_ + ": " + std::strerror(error) + kKeptIn + receiveFile_,
             receiveFile_);
        return;
    }
    if (!reformat_.ReformatFile(receiveFile_, convertedFile, TFrmReFormatTextFile::kUploadRecordLayout)) {
        DeleteFileQuietly(convertedFile);  // a part of what the receive file holds
        Fail(Outcome::Failed, std::string("No Export File Written") + kKeptIn + receiveFile_, receiveFile_);
        return;
    }
    // Names have a resolution of one second: a receive that ends in the second of an earlier
    // export takes the next free second.
    QDateTime at = services_.now();
    std::string exportFile;
    for (int i = 0; i < kExportNameTries; ++i) {
        exportFile = ExportFileName(folder_, at.addSecs(i));
        if (RenameNoReplace(convertedFile, exportFile, &error)) {
            DeleteFileQuietly(receiveFile_);
            End(OperationResult{Outcome::Succeeded, {}, exportFile});
            return;
        }
        if (error != EEXIST) break;
    }
    // The converted records stay where they are, and the user is told where.
    std::string problem = error == EEXIST ? ExportFileName(folder_, at) + " Already Exists"
                                          : exportFile + " Cannot Be Written: " + std::strerror(error);
    DeleteFileQuietly(receiveFile_);
    Fail(Outcome::Failed, "Export File " + problem + kKeptIn + convertedFile, convertedFile);
}

void ReceiveData::Fail(Outcome outcome, const std::string& message, const std::string& subject) {
    services_.messages->ShowError(message, subject);
    End(OperationResult{outcome, message, {}});
}

void ReceiveData::End(OperationResult result) {
    running_ = false;
    services_.gate->Leave();
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(result);
}

}  // namespace qvcomms
