#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "Fakes.h"
#include "FormFiles.h"
#include "FormReFormatTextFile.h"
#include "FormRxTx2.h"
#include "Protocol.h"
#include "ReceiveData.h"
#include "TextFile.h"

namespace qvcomms {
namespace {

using test::FakeServices;
using test::ReadFile;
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
    DeleteIfEmpty(empty);
    DeleteIfEmpty(full);
    DeleteIfEmpty(dir.path() + "NONE");
    EXPECT_FALSE(FileExists(empty));
    EXPECT_TRUE(FileExists(full));
}

// The whole receive over the fake port: the transfer window's port is the first one created.
class ReceiveDataTest : public ::testing::Test, protected test::WithQtApp {
  protected:
    FakeServices fakes;
    Services services = fakes.services();
    TFrmFiles files{*services.messages};
    TFrmReFormatTextFile reformat{files, *services.messages};
    TFrmRxTx2 rxTx{services};
    ReceiveData receive{rxTx, reformat, services};
    TempDir dir;
    std::vector<OperationResult> results;

    test::FakePort& port() { return *fakes.ports.at(0); }
    test::FakeTimer& timer() { return *fakes.timers.at(0); }

    void Start(const std::string& type = "F734") {
        QObject::connect(&receive, &ReceiveData::Finished,
                         [this](const OperationResult& r) { results.push_back(r); });
        receive.Start(1, type, dir.path());
    }
    // The terminal's side of an upload: header, records, end; `announced` is the header's count.
    void Upload(const std::vector<std::string>& records, bool end = true, int announced = -1) {
        std::size_t count = announced < 0 ? records.size() : static_cast<std::size_t>(announced);
        port().Deliver(BuildFrame("zzzzzz05" + PadLeft(std::to_string(count), 6) + "     999"));
        for (const std::string& r : records)
            port().Deliver(BuildFrame("zzzzzz06" + r));
        if (end) port().Deliver(BuildFrame("zzzzzz07"));
    }
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ReceiveDataTest, ReceivedRecordsBecomeTheExportFileAndNothingElseIsLeft) {
    fakes.now = QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9));
    WriteFile(dir.path() + "UPLOADR.TXT", "stale\r\n");  // cleared first, never appended to
    Start();
    Upload({"A123456789012ITEM DESCRIPTION       42", "B"});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok());
    EXPECT_EQ(results[0].file, dir.path() + "QVUpload030324140509.TXT");
    EXPECT_EQ(Files(), std::vector<std::string>{"QVUpload030324140509.TXT"});
    EXPECT_EQ(ReadFile(results[0].file), "A,123456789012,\"ITEM DESCRIPTION\",\"42\"\r\nB,,\"\",\"\"\r\n");
    EXPECT_TRUE(fakes.messages.errors.empty());
    EXPECT_FALSE(fakes.gate.Busy());
}

TEST_F(ReceiveDataTest, AnUploadWithoutRecordsWritesNoExportAndSaysNothing) {
    Start();
    Upload({}, true, /*announced=*/2);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok());
    EXPECT_EQ(results[0].file, "");
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(fakes.messages.errors.empty());
}

TEST_F(ReceiveDataTest, AnUnfinishedReceiveExportsNothingAndSaysSo) {
    Start();
    Upload({"A1", "A2"}, /*end=*/false);
    timer().Fire();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, Outcome::TimedOut);
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(fakes.messages.errors,
              (std::vector<std::string>{"Timeout - No Response from PDT - File Transfer Failed",
                                        "Receive Failed - No Export File Written"}));
}

TEST_F(ReceiveDataTest, AnExportNameThatExistsKeepsTheConvertedRecords) {
    std::string taken = ReceiveData::ExportFileName(dir.path(), fakes.now);
    WriteFile(taken, "earlier export\r\n");
    Start();
    Upload({"A1"});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, Outcome::Failed);
    EXPECT_EQ(ReadFile(taken), "earlier export\r\n");
    std::string kept = dir.path() + "UPLOADR.TXT";
    EXPECT_EQ(ReadFile(kept), "A,1,\"\",\"\"\r\n");
    EXPECT_EQ(fakes.messages.errors,
              std::vector<std::string>{"Export File " + taken +
                                       " Already Exists\rThe Received Data Is Kept In " + kept});
}

TEST_F(ReceiveDataTest, WindowsCeLegThroughTheCopyHook) {
    std::string copiedFrom;
    bool deviceHasFile = true;
    receive.SetCeCopyFromDevice(
        [&](const std::string& deviceFile, const std::string& localFile, std::function<void(bool)> done) {
            copiedFrom = deviceFile;
            if (deviceHasFile) WriteFile(localFile, "M1\r\n");
            done(deviceHasFile);
        });
    Start("MEMOR");
    EXPECT_EQ(copiedFrom, "\\BACKUP\\TWData\\UPLOAD.TXT");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok());
    EXPECT_EQ(ReadFile(results[0].file), "M,1,\"\",\"\"\r\n");
    EXPECT_EQ(port().written, "");  // the serial port is not touched

    std::filesystem::remove(results[0].file);
    deviceHasFile = false;
    receive.Start(1, "f734", dir.path());  // only the exact "F734" is the serial cradle
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].outcome, Outcome::Failed);
    EXPECT_TRUE(Files().empty());
}

TEST_F(ReceiveDataTest, ASecondOperationIsRefusedWhileOneRuns) {
    Start();
    EXPECT_TRUE(fakes.gate.Busy());
    std::vector<OperationResult> sendResults;
    QObject::connect(&rxTx, &TFrmRxTx2::Finished,
                     [&](const OperationResult& r) { sendResults.push_back(r); });
    rxTx.SendFile(1, dir.path() + "PICKLIST.TXT", "zzzzzz", 1);
    receive.Start(1, "F734", dir.path());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, Outcome::Busy);
    ASSERT_EQ(sendResults.size(), 1u);
    EXPECT_EQ(sendResults[0].outcome, Outcome::Busy);
    EXPECT_EQ(fakes.messages.errors, std::vector<std::string>(2, kBusyMessage));
    EXPECT_TRUE(rxTx.Busy());  // the receive carries on
    Upload({"A1"});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[1].ok());
    EXPECT_FALSE(fakes.gate.Busy());
}

}  // namespace
}  // namespace qvcomms
