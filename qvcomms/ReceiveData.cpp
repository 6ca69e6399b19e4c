#include "ReceiveData.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "TextFile.h"

namespace qvcomms {

namespace {

constexpr const char* kNothingExported = "Receive Failed - No Export File Written";
constexpr const char* kKeptIn = "\rThe Received Data Is Kept In ";

constexpr std::string_view kReceivePrefix = "UPLOAD-";
constexpr std::string_view kConvertedPrefix = "UPLOADR-";
constexpr std::string_view kCeMark = "CE-";  // leads the random part of a Windows CE device's copy
constexpr std::string_view kSuffix = ".TXT";

bool IsRegularFile(const std::string& name, std::uintmax_t* bytes) {
    ReadStatus status;
    return OpenRegularFile(name, &status, bytes) != nullptr;
}

// Shows nothing, and keeps what it was asked to show: a conversion of what an earlier receive left
// runs while the folder is locked, and no box may wait for the user then.
class CollectedErrors final : public UserMessages {
  public:
    void ShowError(const std::string& text, const std::string&) override { errors.push_back(text); }
    void ShowInformation(const std::string&) override {}
    void ShowMessage(const std::string&) override {}
    void Beep() override {}

    std::vector<std::string> errors;
};

// What became of the records of one receive file.
struct Exported {
    std::string file;     // the export file that holds them; empty when there is none
    std::string problem;  // empty when all went well; otherwise what to say, and where they are
    std::string subject;  // the file the problem concerns
};

// Renames the complete, synced `convertedFile` to the export name of `at`, or of the next free
// second, and syncs the folder.
Exported PlaceExport(const std::string& folder, const std::string& convertedFile, const QDateTime& at) {
    int error = 0;
    for (int i = 0; i < ReceiveData::kExportNameTries; ++i) {
        std::string exportFile = ReceiveData::ExportFileName(folder, at.addSecs(i));
        if (RenameNoReplace(convertedFile, exportFile, &error)) {
            UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            int synced = dir ? SyncFolder(dir.get()) : errno;
            if (synced == 0) return {exportFile, {}, {}};
            return {exportFile,
                    "Export File " + exportFile + " May Not Be On The Disk: " + std::strerror(synced),
                    exportFile};
        }
        if (error != EEXIST) {
            return {{},
                    "Export File " + exportFile + " Cannot Be Written: " + std::strerror(error) + kKeptIn +
                        convertedFile,
                    convertedFile};
        }
    }
    // The converted records stay where they are, and the user is told where.
    return {{},
            "Export File " + ReceiveData::ExportFileName(folder, at) + " Already Exists" + kKeptIn +
                convertedFile,
            convertedFile};
}

// Converts the receive file `receiveFile` of `folder` into the export file of `at`, by way of its
// converted file. The receive file is deleted only once the converted file holds every record on
// the disk, and before the converted file is named: a converted file beside its receive file is
// never an export, and one alone is complete.
Exported ExportRecords(const std::string& folder, const std::string& receiveFile,
                       TFrmReFormatTextFile& reformat, const QDateTime& at) {
    std::string convertedFile =
        folder + std::string(kConvertedPrefix) + receiveFile.substr(folder.size() + kReceivePrefix.size());
    int fd = ::open(convertedFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return {{},
                "File Open Error " + folder + ": " + std::strerror(errno) + kKeptIn + receiveFile,
                receiveFile};
    ::close(fd);
    if (!reformat.ReformatFile(receiveFile, convertedFile, TFrmReFormatTextFile::kUploadRecordLayout)) {
        DeleteFileQuietly(convertedFile);  // a part of what the receive file holds
        return {{}, std::string("No Export File Written") + kKeptIn + receiveFile, receiveFile};
    }
    DeleteFileQuietly(receiveFile);
    return PlaceExport(folder, convertedFile, at);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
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
    // What a receive cut short left is finished first, unless another receive runs in the folder;
    // this one then holds the lock shared with the others until it ends.
    std::string leftovers;
    folderLock_ = FolderLock::Exclusive(folder_);
    if (folderLock_.Held()) {
        leftovers = FinishLeftoversLocked(folder_);
        folderLock_.Share();
    } else {
        folderLock_ = FolderLock::Shared(folder_);
    }
    if (!leftovers.empty()) services_.messages->ShowError(leftovers, folder_);

    int error = 0;
    std::string prefix(kReceivePrefix);
    if (!serial_) prefix += kCeMark;
    receiveFile_ = CreateUniqueFile(folder_, prefix, std::string(kSuffix), &error);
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

void ReceiveData::FinishLeftovers(const std::string& dataFolder) {
    FolderLock lock = FolderLock::Exclusive(dataFolder);
    if (!lock.Held()) return;
    std::string leftovers = FinishLeftoversLocked(dataFolder);
    lock = FolderLock();  // no box waits while the folder is locked
    if (!leftovers.empty()) services_.messages->ShowError(leftovers, dataFolder);
}

std::string ReceiveData::FinishLeftoversLocked(const std::string& folder) {
    // The random parts of the receive files and of the converted files, regular files only.
    std::vector<std::string> receives, converted;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code statError;
        if (name.size() <= kSuffix.size() ||
            name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) ||
            !std::filesystem::is_regular_file(it->symlink_status(statError)))
            continue;
        if (StartsWith(name, kConvertedPrefix))
            converted.push_back(name.substr(kConvertedPrefix.size()));
        else if (StartsWith(name, kReceivePrefix))
            receives.push_back(name.substr(kReceivePrefix.size()));
    }
    std::sort(receives.begin(), receives.end());
    std::sort(converted.begin(), converted.end());

    CollectedErrors quiet;
    TFrmFiles files(quiet);
    TFrmReFormatTextFile reformat(files, quiet);
    std::vector<std::string> told;
    bool ceCopies = false;
    for (const std::string& tail : receives) {
        std::string receiveFile = folder + std::string(kReceivePrefix) + tail;
        // A converted file beside its receive file was never exported: the receive file is made
        // into an export file again, whole.
        auto pair = std::find(converted.begin(), converted.end(), tail);
        if (pair != converted.end()) {
            DeleteFileQuietly(folder + std::string(kConvertedPrefix) + tail);
            converted.erase(pair);
        }
        if (StartsWith(tail, kCeMark)) {
            DeleteFileQuietly(receiveFile);
            ceCopies = true;
            continue;
        }
        std::uintmax_t size = 0;
        int error = 0;
        if (!CutToLastLineEnd(receiveFile, &size, &error)) {
            told.push_back("Cannot Read " + receiveFile + ": " + std::strerror(error));
            continue;
        }
        if (size == 0) {  // no record was acknowledged
            DeleteFileQuietly(receiveFile);
            continue;
        }
        quiet.errors.clear();
        Exported e = ExportRecords(folder, receiveFile, reformat, services_.now());
        for (const std::string& why : quiet.errors)
            told.push_back(why);
        told.push_back(e.problem.empty() ? "Records Exported To " + e.file : e.problem);
    }
    for (const std::string& tail : converted) {
        Exported e = PlaceExport(folder, folder + std::string(kConvertedPrefix) + tail, services_.now());
        told.push_back(e.problem.empty() ? "Records Exported To " + e.file : e.problem);
    }
    if (ceCopies)
        told.push_back(
            "A Copy Of The Windows CE Terminal's Upload Was Deleted: The Terminal Still Holds It - Receive "
            "It Again");
    if (told.empty()) return {};
    std::string text = "An Earlier Receive Into " + folder + " Was Cut Short";
    for (const std::string& line : told)
        text += "\r" + line;
    return text;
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
    Exported e = ExportRecords(folder_, receiveFile_, reformat_, services_.now());
    if (!e.problem.empty()) {
        services_.messages->ShowError(e.problem, e.subject);
        End(OperationResult{Outcome::Failed, e.problem, e.file});
        return;
    }
    End(OperationResult{Outcome::Succeeded, {}, e.file});
}

void ReceiveData::Fail(Outcome outcome, const std::string& message, const std::string& subject) {
    services_.messages->ShowError(message, subject);
    End(OperationResult{outcome, message, {}});
}

void ReceiveData::End(OperationResult result) {
    running_ = false;
    folderLock_ = FolderLock();
    services_.gate->Leave();
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(result);
}

}  // namespace qvcomms
