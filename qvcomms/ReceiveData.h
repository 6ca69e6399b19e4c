// The receive operation: fetch the terminal's upload into the data folder, then convert it into
// the time-stamped export file.
#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>
#include <string>
#include <string_view>

#include "FormReFormatTextFile.h"
#include "FormRxTx2.h"
#include "Operation.h"

namespace qvcomms {

// Where a Windows CE terminal keeps its upload.
inline constexpr std::string_view kCeUploadFile = "\\BACKUP\\TWData\\UPLOAD.TXT";

// Deletes the file when its size is 0; a file that cannot be opened is left alone.
void DeleteIfEmpty(const std::string& fileName);

// One receive at a time; borrows the transfer window and the converter. UI thread only.
class ReceiveData : public QObject {
    Q_OBJECT

  public:
    // The Windows CE leg: copies `deviceFile` from the device to `localFile` and then calls
    // done(true) when the copy succeeded (having shown its own messages), now or later.
    using CeCopyFromDevice = std::function<void(const std::string& deviceFile, const std::string& localFile,
                                                std::function<void(bool copied)> done)>;

    ReceiveData(TFrmRxTx2& rxTx, TFrmReFormatTextFile& reformat, const Services& services,
                QObject* parent = nullptr);

    void SetCeCopyFromDevice(CeCopyFromDevice copy) { ceCopy_ = std::move(copy); }

    // Receives from the terminal of `terminalType` ("F734" exactly for the serial cradle, on
    // `port`) into `dataFolder`, which is joined to the file names as it stands. Enters the
    // operation gate; while another operation runs it is refused with Outcome::Busy.
    void Start(int port, const std::string& terminalType, const std::string& dataFolder);
    bool Running() const { return running_; }

    static std::string ReceiveFileName(const std::string& dataFolder) { return dataFolder + "UPLOAD.TXT"; }
    static std::string ConvertedFileName(const std::string& dataFolder) { return dataFolder + "UPLOADR.TXT"; }
    // dataFolder + "QVUpload" + ddmmyyhhnnss + ".TXT".
    static std::string ExportFileName(const std::string& dataFolder, const QDateTime& time);

  signals:
    // Exactly once per Start, possibly before it returns. On success result.file is the export
    // file, or empty when the terminal sent no record.
    void Finished(const qvcomms::OperationResult& result);

  private:
    void Received(const OperationResult& transfer);
    void Convert();
    void End(OperationResult result);
    void DeleteTemporaryFiles();

    TFrmRxTx2& rxTx_;
    TFrmReFormatTextFile& reformat_;
    Services services_;
    CeCopyFromDevice ceCopy_;

    bool running_ = false;
    bool awaitingSerial_ = false;  // the transfer window's next Finished is ours
    std::string folder_;
};

}  // namespace qvcomms
