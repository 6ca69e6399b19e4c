#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <QLabel>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>

#include "Fakes.h"
#include "FormFiles.h"
#include "FormReFormatTextFile.h"
#include "FormRxTx2.h"
#include "Protocol.h"
#include "ReceiveData.h"
#include "ReceiveRig.h"
#include "TextFile.h"

namespace qvcomms {
namespace {

using test::FakeServices;
using test::ReadFile;
using test::ReceiveRig;
using test::RecordingMessages;
using test::TempDir;
using test::WriteFile;

TEST(ReformatRecord, FieldsByPositionTrimmedAndJoined) {
    struct Case {
        std::string line;
        std::string exported;
    } cases[] = {
        {"A123456789012ITEM DESCRIPTION       42                 ",
         "A,123456789012,\"ITEM DESCRIPTION\",\"42\""},
        {"B", "B,,\"\",\"\""},
        {"", ",,\"\",\"\""},
        {"C 00001     \tTAB\tAND BLANKS      \x01"
         "7",
         "C,00001,\"TAB\tAND BLANKS\",\"7\""},
        {"D000000000001" + std::string(20, 'x') + std::string(20, 'y') + "IGNORED",
         "D,000000000001,\"" + std::string(20, 'x') + "\",\"" + std::string(20, 'y') + "\""},
        {"E12345", "E,12345,\"\",\"\""},
        {"F123456789012SHORT", "F,123456789012,\"SHORT\",\"\""},
        // Commas and quotes cannot shift the columns: quoted fields double their quotes, bare
        // fields that hold one are quoted.
        {"G123456789012SMITH, JOHN         SAYS \"HI\"",
         "G,123456789012,\"SMITH, JOHN\",\"SAYS \"\"HI\"\"\""},
        {",12,45\"7890  X", "\",\",\"12,45\"\"7890\",\"X\",\"\""},
        {"H\xe9t\xe9 caf\xe9", "H,\xe9t\xe9 caf\xe9,\"\",\"\""},  // single-byte text passes as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormReFormatTextFile::ReformatRecord(c.line), c.exported) << c.line;
}

class ReformatTest : public ::testing::Test, protected test::WithQtApp {
  protected:
    RecordingMessages messages;
    TFrmFiles files{messages};
    TFrmReFormatTextFile reformat{files, messages};
    TempDir dir;
    std::string in = dir.path() + "UPLOAD.TXT";
    std::string out = dir.path() + "UPLOADR.TXT";
};

TEST_F(ReformatTest, ConvertsEveryLineWithCrLf) {
    WriteFile(in, "A123456789012DESC\r\nB\r\n\r\n");
    ASSERT_TRUE(reformat.ReformatFile(in, out, 1));
    EXPECT_EQ(ReadFile(out), "A,123456789012,\"DESC\",\"\"\r\nB,,\"\",\"\"\r\n,,\"\",\"\"\r\n");
    EXPECT_EQ(reformat.counterText(), "3");
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(ReformatTest, AppendsToAnOutputThatExists) {
    WriteFile(out, "OLD\r\n");
    WriteFile(in, "B\n");
    ASSERT_TRUE(reformat.ReformatFile(in, out, 1));
    EXPECT_EQ(ReadFile(out), "OLD\r\nB,,\"\",\"\"\r\n");
    // An input that cannot be opened leaves the output as it was.
    EXPECT_FALSE(reformat.ReformatFile(dir.path() + "NONE.TXT", out, 1));
    EXPECT_EQ(ReadFile(out), "OLD\r\nB,,\"\",\"\"\r\n");
}

TEST_F(ReformatTest, EmptyOrMissingInputGivesNoOutput) {
    WriteFile(in, "");
    EXPECT_FALSE(reformat.ReformatFile(in, out, 1));
    EXPECT_FALSE(FileExists(in));  // an empty input is deleted
    EXPECT_FALSE(FileExists(out));
    EXPECT_FALSE(reformat.ReformatFile(dir.path() + "NONE.TXT", out, 1));
    EXPECT_FALSE(FileExists(out));
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(ReformatTest, Failures) {
    WriteFile(in, "B\n");
    EXPECT_FALSE(reformat.ReformatFile(in, out, 2));
    EXPECT_EQ(messages.errors.back(), "Invalid ReformatType Parameter");

    std::string unwritable = dir.path() + "no/such/UPLOADR.TXT";
    EXPECT_FALSE(reformat.ReformatFile(in, unwritable, 1));
    EXPECT_EQ(messages.errors.back(), "File Open Error " + unwritable);

    // Buffered writes that fail only when flushed still fail the conversion.
    EXPECT_FALSE(reformat.ReformatFile(in, "/dev/full", 1));
    EXPECT_EQ(messages.errors.back(), "Failed to write reformatted record to file");
}

TEST(ExportName, TimeStampedToTheSecond) {
    QDateTime at(QDate(2024, 3, 3), QTime(14, 5, 9));
    EXPECT_EQ(ReceiveData::ExportFileName("/data/", at), "/data/QVUpload030324140509.TXT");
}

TEST(DeleteIfEmpty, OnlyAnEmptyFileGoes) {
    TempDir dir;
    std::string empty = dir.path() + "E", full = dir.path() + "F";
    WriteFile(empty, "");
    WriteFile(full, "x");
    std::string pipe = dir.path() + "P", folder = dir.path() + "D";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // its size is 0 too, and opening it would wait
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    for (const std::string& name : {empty, full, pipe, folder, dir.path() + "NONE"})
        DeleteIfEmpty(name);
    EXPECT_FALSE(FileExists(empty));
    EXPECT_TRUE(FileExists(full));
    EXPECT_TRUE(FileExists(pipe));
    EXPECT_TRUE(FileExists(folder));
}

class ReceiveDataTest : public ::testing::Test {
  protected:
    TempDir dir;
    ReceiveRig rig{dir.path()};
    FakeServices& fakes = rig.fakes;

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The one file of the data folder whose name starts with `prefix`.
    std::string OnlyFile(const std::string& prefix) const {
        std::string found;
        for (const std::string& name : Files())
            if (name.rfind(prefix, 0) == 0) {
                EXPECT_EQ(found, "") << "two files start with " << prefix;
                found = dir.path() + name;
            }
        return found;
    }
};

TEST_F(ReceiveDataTest, ReceivedRecordsBecomeTheExportFileAndNothingElseIsLeft) {
    fakes.now = QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9));
    // Files of these names belong to someone else: they are neither used nor deleted.
    WriteFile(dir.path() + "UPLOAD.TXT", "theirs\r\n");
    WriteFile(dir.path() + "UPLOADR.TXT", "theirs too\r\n");
    rig.Start();
    EXPECT_TRUE(fakes.gate.Busy());
    std::string receiveFile = OnlyFile("UPLOAD-");
    EXPECT_EQ(rig.port().written, BuildFrame("zzzzzz010"));
    EXPECT_EQ(rig.rxTx.findChild<QLabel*>("LblToFile")->toolTip().toStdString(), receiveFile);
    rig.Upload({"A123456789012ITEM DESCRIPTION       42", "B"});
    ASSERT_EQ(rig.results.size(), 1u);
    EXPECT_TRUE(rig.results[0].ok());
    EXPECT_EQ(rig.results[0].file, dir.path() + "QVUpload030324140509.TXT");
    EXPECT_EQ(Files(), (std::vector<std::string>{"QVUpload030324140509.TXT", "UPLOAD.TXT", "UPLOADR.TXT"}));
    EXPECT_EQ(ReadFile(rig.results[0].file),
              "A,123456789012,\"ITEM DESCRIPTION\",\"42\"\r\nB,,\"\",\"\"\r\n");
    EXPECT_EQ(ReadFile(dir.path() + "UPLOAD.TXT"), "theirs\r\n");
    EXPECT_TRUE(fakes.messages.errors.empty());
    EXPECT_FALSE(fakes.gate.Busy());
    EXPECT_FALSE(rig.rxTx.isVisible());
}

TEST_F(ReceiveDataTest, AnUploadWithoutRecordsWritesNoExportAndSaysNothing) {
    rig.Start();
    rig.Upload({}, true, /*announced=*/2);
    ASSERT_EQ(rig.results.size(), 1u);
    EXPECT_TRUE(rig.results[0].ok());
    EXPECT_EQ(rig.results[0].file, "");
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(fakes.messages.errors.empty());
}

TEST_F(ReceiveDataTest, AFailedReceiveKeepsWhatTheTerminalWasToldHadArrived) {
    const std::string nothing = "Receive Failed - No Export File Written";
    struct Case {
        const char* what;
        std::vector<std::string> records;  // acknowledged before the end
        std::function<void(ReceiveRig&)> end;
        Outcome outcome;
        std::string transferError;
    } cases[] = {
        {"time-out after two records",
         {"A1", "A2"},
         [](ReceiveRig& r) { r.timer().Fire(); },
         Outcome::TimedOut,
         "Timeout - No Response from PDT - File Transfer Failed"},
        {"invalid frame after one record",
         {"A1"},
         [](ReceiveRig& r) { r.port().Deliver(BuildFrame("zzzzzz99")); },
         Outcome::Failed,
         "Invalid Data Received - File Transfer Failed"},
        {"the user closes the window",
         {"A1", ""},
         [](ReceiveRig& r) { r.rxTx.close(); },
         Outcome::Aborted,
         "User Abort - File Transfer Failed"},
        {"time-out before any record",
         {},
         [](ReceiveRig& r) { r.timer().Fire(); },
         Outcome::TimedOut,
         "Timeout - No Response from PDT - File Transfer Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir own;
        ReceiveRig r(own.path());
        r.Start();
        r.Header(5);
        for (const std::string& record : c.records)
            r.Record(record);
        c.end(r);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].outcome, c.outcome);
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(own.path()))
            left.push_back(e.path().string());
        if (c.records.empty()) {
            // Nothing arrived: no export file, nothing kept, and only the transfer's message.
            EXPECT_TRUE(left.empty());
            EXPECT_EQ(r.fakes.messages.errors, std::vector<std::string>{c.transferError});
            EXPECT_EQ(r.results[0].message, c.transferError);
            EXPECT_FALSE(r.fakes.gate.Busy());
            continue;
        }
        // The records stay as they arrived, in a file of this receive's own that the message names.
        ASSERT_EQ(left.size(), 1u);
        std::string kept;
        for (const std::string& record : c.records)
            kept += record + "\r\n";
        EXPECT_EQ(ReadFile(left[0]), kept);
        EXPECT_EQ(r.fakes.messages.errors,
                  (std::vector<std::string>{c.transferError,
                                            nothing + "\rThe Received Data Is Kept In " + left[0]}));
        EXPECT_FALSE(r.fakes.gate.Busy());
    }
}

TEST_F(ReceiveDataTest, ADataFolderThatCannotTakeTheUploadAsksTheTerminalNothing) {
    std::string nowhere = dir.path() + "no/such/";
    ReceiveRig r(nowhere);
    r.Start();
    ASSERT_EQ(r.results.size(), 1u);
    EXPECT_EQ(r.results[0].outcome, Outcome::Failed);
    EXPECT_EQ(r.port().written, "");
    EXPECT_EQ(r.fakes.messages.errors,
              std::vector<std::string>{"File Open for Write Error - File Transfer Failed\r" + nowhere +
                                       ": No such file or directory"});
    EXPECT_FALSE(r.fakes.gate.Busy());
}

TEST_F(ReceiveDataTest, AReceiveFileThatIsGoneOrReplacedIsAFailure) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
    } cases[] = {
        {"deleted", [](const std::string& f) { std::filesystem::remove(f); }},
        {"replaced by a folder",
         [](const std::string& f) {
             std::filesystem::remove(f);
             std::filesystem::create_directory(f);
         }},
        {"replaced by a named pipe",
         [](const std::string& f) {
             std::filesystem::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir own;
        ReceiveRig r(own.path());
        r.Start();
        r.Upload({"A1", "A2"}, /*end=*/false);
        std::string receiveFile;
        for (const auto& e : std::filesystem::directory_iterator(own.path()))
            receiveFile = e.path().string();
        c.spoil(receiveFile);
        r.End();
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].outcome, Outcome::Failed);
        EXPECT_EQ(r.fakes.messages.errors,
                  std::vector<std::string>{"Failed to read record from file " + receiveFile +
                                           "\rReceive Failed - No Export File Written"});
        // Nothing was exported, and what stands in the file's place is left alone.
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(own.path()))
            left.push_back(e.path().string());
        EXPECT_EQ(left, c.what == std::string("deleted") ? std::vector<std::string>{}
                                                         : std::vector<std::string>{receiveFile});
    }
}

TEST_F(ReceiveDataTest, AConversionThatCannotBeStoredKeepsTheReceivedRecords) {
    rig.Start();
    rig.Upload({"B"}, /*end=*/false);
    std::string receiveFile = OnlyFile("UPLOAD-");
    // The export line is longer than the record: the disk fills while converting.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{}, small{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    small = old;
    small.rlim_cur = test::ReadFile(receiveFile).size() + 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    rig.End();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_EQ(rig.results.size(), 1u);
    EXPECT_EQ(rig.results[0].outcome, Outcome::Failed);
    EXPECT_EQ(
        fakes.messages.errors,
        (std::vector<std::string>{"Failed to write reformatted record to file",
                                  "No Export File Written\rThe Received Data Is Kept In " + receiveFile}));
    EXPECT_EQ(Files(), std::vector<std::string>{std::filesystem::path(receiveFile).filename().string()});
    EXPECT_EQ(ReadFile(receiveFile), "B\r\n");
}

TEST_F(ReceiveDataTest, AnExportNameThatExistsGivesWayToTheNextSecond) {
    fakes.now = QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9));
    std::string taken = ReceiveData::ExportFileName(dir.path(), fakes.now);
    WriteFile(taken, "earlier export\r\n");
    rig.Start();
    rig.Upload({"A1"});
    ASSERT_EQ(rig.results.size(), 1u);
    EXPECT_TRUE(rig.results[0].ok());
    EXPECT_EQ(rig.results[0].file, dir.path() + "QVUpload030324140510.TXT");
    EXPECT_EQ(ReadFile(rig.results[0].file), "A,1,\"\",\"\"\r\n");
    EXPECT_EQ(ReadFile(taken), "earlier export\r\n");
    EXPECT_TRUE(fakes.messages.errors.empty());
}

TEST_F(ReceiveDataTest, WhenNoExportNameIsFreeTheConvertedRecordsAreKeptAndTheNextReceiveExportsThem) {
    for (int i = 0; i < ReceiveData::kExportNameTries; ++i)
        WriteFile(ReceiveData::ExportFileName(dir.path(), fakes.now.addSecs(i)), "earlier\r\n");
    rig.Start();
    rig.Upload({"A1"});
    ASSERT_EQ(rig.results.size(), 1u);
    EXPECT_EQ(rig.results[0].outcome, Outcome::Failed);
    std::string kept = OnlyFile("UPLOADR-");
    EXPECT_EQ(ReadFile(kept), "A,1,\"\",\"\"\r\n");
    EXPECT_EQ(fakes.messages.errors,
              std::vector<std::string>{"Export File " + ReceiveData::ExportFileName(dir.path(), fakes.now) +
                                       " Already Exists\rThe Received Data Is Kept In " + kept});
    EXPECT_EQ(OnlyFile("UPLOAD-"), "");

    // The next receive into the folder, once a name is free, gives them an export file of their
    // own before it asks the terminal for its records.
    fakes.now = fakes.now.addSecs(3600);
    std::string theirs = ReceiveData::ExportFileName(dir.path(), fakes.now);
    rig.Start();
    EXPECT_EQ(fakes.messages.errors.back(),
              "An Earlier Receive Into " + dir.path() + " Was Cut Short\rRecords Exported To " + theirs);
    EXPECT_EQ(ReadFile(theirs), "A,1,\"\",\"\"\r\n");
    EXPECT_FALSE(FileExists(kept));
    rig.Upload({"B2"});
    ASSERT_EQ(rig.results.size(), 2u);
    EXPECT_TRUE(rig.results[1].ok());
    EXPECT_EQ(rig.results[1].file, ReceiveData::ExportFileName(dir.path(), fakes.now.addSecs(1)));
    EXPECT_EQ(ReadFile(rig.results[1].file), "B,2,\"\",\"\"\r\n");
    EXPECT_EQ(fakes.messages.errors.size(), 2u);
}

TEST_F(ReceiveDataTest, TwoReceivesIntoOneFolderEachExportTheirOwnRecords) {
    // Two cradles, each with its own program, write into one data folder at the same time.
    ReceiveRig other(dir.path());
    other.fakes.now = fakes.now;
    rig.Start();
    other.Start();
    auto records = [](char series) {
        std::vector<std::string> r;
        for (int i = 1; i <= 10; ++i)
            r.push_back(std::string(1, series) + std::to_string(i));
        return r;
    };
    std::vector<std::string> mine = records('A'), theirs = records('B');
    rig.Header(10);
    other.Header(10);
    for (std::size_t i = 0; i < 10; ++i) {
        rig.Record(mine[i]);
        other.Record(theirs[i]);
    }
    rig.End();
    other.End();
    ASSERT_EQ(rig.results.size(), 1u);
    ASSERT_EQ(other.results.size(), 1u);
    ASSERT_TRUE(rig.results[0].ok());
    ASSERT_TRUE(other.results[0].ok());
    EXPECT_NE(rig.results[0].file, other.results[0].file);
    auto exported = [](const std::vector<std::string>& rs) {
        std::string lines;
        for (const std::string& r : rs)
            lines += FormReFormatTextFile::ReformatRecord(r) + "\r\n";
        return lines;
    };
    EXPECT_EQ(ReadFile(rig.results[0].file), exported(mine));
    EXPECT_EQ(ReadFile(other.results[0].file), exported(theirs));
    EXPECT_EQ(Files().size(), 2u);
}

TEST_F(ReceiveDataTest, WindowsCeLegThroughTheCopyHook) {
    std::string copiedFrom;
    bool deviceHasFile = true;
    rig.receive.SetCeCopyFromDevice([&](const std::string& deviceFile, const std::string& localFile,
                                        std::function<void(const OperationResult&)> done) {
        copiedFrom = deviceFile;
        if (deviceHasFile) WriteFile(localFile, "M1\r\n");
        done(deviceHasFile ? OperationResult{} : OperationResult{Outcome::Failed, "not on the device", {}});
    });
    rig.Start("MEMOR");
    EXPECT_EQ(copiedFrom, "\\BACKUP\\TWData\\UPLOAD.TXT");
    ASSERT_EQ(rig.results.size(), 1u);
    EXPECT_TRUE(rig.results[0].ok());
    EXPECT_EQ(ReadFile(rig.results[0].file), "M,1,\"\",\"\"\r\n");
    EXPECT_EQ(rig.port().written, "");  // the serial port is not touched

    std::filesystem::remove(rig.results[0].file);
    deviceHasFile = false;
    rig.Start("f734");  // only the exact "F734" is the serial cradle
    ASSERT_EQ(rig.results.size(), 2u);
    EXPECT_EQ(rig.results[1].outcome, Outcome::Failed);
    EXPECT_EQ(rig.results[1].message, "not on the device");
    EXPECT_TRUE(Files().empty());  // the device keeps its upload: nothing is kept here
    EXPECT_TRUE(fakes.messages.errors.empty()) << "the copy has said why";
}

TEST_F(ReceiveDataTest, ASecondOperationIsRefusedWhileOneRuns) {
    rig.Start();
    EXPECT_TRUE(fakes.gate.Busy());
    std::vector<OperationResult> sendResults;
    QObject::connect(&rig.rxTx, &TFrmRxTx2::Finished,
                     [&](const OperationResult& r) { sendResults.push_back(r); });
    rig.rxTx.SendFile(1, dir.path() + "PICKLIST.TXT", "zzzzzz", 1);
    rig.Start();
    ASSERT_EQ(rig.results.size(), 1u);
    EXPECT_EQ(rig.results[0].outcome, Outcome::Busy);
    ASSERT_EQ(sendResults.size(), 1u);
    EXPECT_EQ(sendResults[0].outcome, Outcome::Busy);
    EXPECT_EQ(fakes.messages.errors, std::vector<std::string>(2, kBusyMessage));
    EXPECT_TRUE(rig.rxTx.Busy());  // the receive carries on
    rig.Upload({"A1"});
    ASSERT_EQ(rig.results.size(), 2u);
    EXPECT_TRUE(rig.results[1].ok());
    EXPECT_EQ(sendResults.size(), 1u);  // the window tells only its own sends
    EXPECT_FALSE(fakes.gate.Busy());
}

}  // namespace
}  // namespace qvcomms
