// The receive operation: fetch the terminal's upload into a file of its own in the data folder,
// then convert it into the time-stamped export file.
#pragma once

#include <QDateTime>

#include <functional>
#include <string>
#include <string_view>

#include "FormReFormatTextFile.h"
#include "FormRxTx2.h"
#include "Operation.h"
#include "RecordTransfer.h"
#include "TextFile.h"

namespace qvcomms {

// Where a Windows CE terminal keeps its upload.
inline constexpr std::string_view kCeUploadFile = "\\BACKUP\\TWData\\UPLOAD.TXT";

// Deletes the file when it is a regular file of size 0; anything else is left alone.
void DeleteIfEmpty(const std::string& fileName);

// One receive at a time; borrows the transfer window and the converter. UI thread only.
//
// Every receive works on files of its own in the data folder, so that two receives into one folder
// never touch each other's files: its receive file "UPLOAD-" + six random characters + ".TXT"
// ("UPLOAD-CE-" ... for a copy from a Windows CE device), and the converted file made from it, of
// the same name with "UPLOADR-" in place of "UPLOAD-". Records the serial terminal was told had
// arrived are never deleted: a receive that fails keeps them and names the file that holds them
// in its message. A receive that brought nothing adds no message to the one its transfer showed.
//
// The export file is made so that a program killed at any moment, or a power cut, leaves each
// record where the next start exports it once: the converted file is synced, the receive file
// deleted, the converted file renamed to the export name and the folder synced. What a receive cut
// short left is finished by the next one, or at the program's start (FinishLeftovers), into an
// export file of its own.
class ReceiveData final : private TransferView {
  public:
    using Done = std::function<void(const OperationResult& result)>;
    // The Windows CE leg: copies `deviceFile` from the device to `localFile` and then calls done
    // with the copy's result (having shown its own messages), now or later.
    using CeCopyFromDevice = std::function<void(const std::string& deviceFile, const std::string& localFile,
                                                std::function<void(const OperationResult& copied)> done)>;

    ReceiveData(TFrmRxTx2& rxTx, TFrmReFormatTextFile& reformat, const Services& services);

    void SetCeCopyFromDevice(CeCopyFromDevice copy) { ceCopy_ = std::move(copy); }

    // Receives from the terminal of `terminalType` ("F734" exactly for the serial cradle, on
    // `port`) into `dataFolder`, which is joined to the file names as it stands. Enters the
    // operation gate; while another operation runs it is refused with Outcome::Busy. Calls `done`,
    // when given, exactly once, possibly before Start returns; on success result.file is the export
    // file, or empty when the terminal sent no record.
    void Start(int port, const std::string& terminalType, const std::string& dataFolder, Done done = {});
    bool Running() const { return running_; }

    // Finishes what receives cut short left in `dataFolder`, and says so in one error box: the
    // records of a serial receive go to an export file of their own (a piece of record without
    // its line end, never acknowledged, is dropped); the copy of a Windows CE device's upload is
    // deleted, the device still holding it. While a receive runs in the folder, in this program or
    // another, nothing there can be judged and nothing is done. Receives call it themselves.
    void FinishLeftovers(const std::string& dataFolder);

    // dataFolder + "QVUpload" + ddmmyyhhnnss + ".TXT".
    static std::string ExportFileName(const std::string& dataFolder, const QDateTime& time);
    // When the export name of the receive's second exists, the name of each following second is
    // tried, up to this many names in all.
    static constexpr int kExportNameTries = 60;

  private:
    // The serial transfer reports here: what it shows goes on to the window, and its end carries
    // the receive on.
    void ShowTransfer(const std::string& fromDevice, const std::string& fromFile, const std::string& toDevice,
                      const std::string& toFile) override;
    void ShowStatus(const std::string& text) override;
    void ShowFileSize(const std::string& text) override;
    void ShowProgress(long long position, long long maximum) override;
    void TransferEnded(const OperationResult& result) override;

    // Carries the receive on once the terminal's upload has come in, or not.
    void Received(const OperationResult& transfer);
    void Convert();
    // Shows `message`, which concerns `subject`, and ends with `outcome`.
    void Fail(Outcome outcome, const std::string& message, const std::string& subject);
    void End(OperationResult result);
    // FinishLeftovers with the folder lock already held alone: what there is to say, or nothing.
    std::string FinishLeftoversLocked(const std::string& dataFolder);

    TFrmRxTx2& rxTx_;
    TFrmReFormatTextFile& reformat_;
    Services services_;
    CeCopyFromDevice ceCopy_;

    bool running_ = false;
    bool serial_ = false;
    Done done_;
    std::string folder_;
    std::string receiveFile_;  // what the terminal sent, one upload record a line
    FolderLock folderLock_;    // shared with the other receives into folder_ while this one runs
};

}  // namespace qvcomms
