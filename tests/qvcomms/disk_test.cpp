// What the data folder holds at every moment of a receive: only whole records the terminal was
// told had arrived, on the disk before the ACK that ends the transfer, each in exactly one file;
// and what a receive cut short left, finished by the next start.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "Fakes.h"
#include "FileCallsHook.h"
#include "FormMain.h"
#include "Program.h"
#include "Protocol.h"
#include "ReceiveData.h"
#include "ReceiveRig.h"
#include "TextFile.h"

namespace qvcomms {
namespace {

namespace fs = std::filesystem;
using test::HookedFileCalls;
using test::ReadFile;
using test::ReceiveRig;
using test::TempDir;
using test::WriteFile;

const char kAck = 0x06;

// The upload record numbered i: 53 characters, 55 bytes in the receive file.
std::string Record(int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "A%012d%-20s%20d", i, "ITEM DESCRIPTION", i % 1000);
    return buf;
}
std::vector<std::string> Records(int from, int to) {
    std::vector<std::string> r;
    for (int i = from; i <= to; ++i)
        r.push_back(Record(i));
    return r;
}
std::string Lines(const std::vector<std::string>& records) {
    std::string text;
    for (const std::string& r : records)
        text += r + "\r\n";
    return text;
}
std::string Exported(const std::vector<std::string>& records) {
    std::string text;
    for (const std::string& r : records)
        text += FormReFormatTextFile::ReformatRecord(r) + "\r\n";
    return text;
}

// The files of `folder` whose names start with `prefix`, with their folder, in name order.
std::vector<std::string> FilesOf(const std::string& folder, const std::string& prefix = "") {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
}
std::string Only(const std::vector<std::string>& files) {
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::string() : files[0];
}
// The converted file made from the receive file `receiveFile`.
std::string ConvertedOf(const std::string& receiveFile) {
    fs::path p(receiveFile);
    return (p.parent_path() / ("UPLOADR-" + p.filename().string().substr(7))).string();
}
std::string NoSlash(const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
}

// ---- a full data folder ----

TEST(FullDataFolder, KeepsTheAcknowledgedRecordsWholeAndNothingOfTheFirstOneRefused) {
    // 55 bytes a record: 74 fit in 4 KiB, and 26 bytes of the 75th.
    struct Case {
        const char* what;
        std::size_t room;
        bool sizeLimit;  // the system's file-size limit rather than a full disk
        std::string reason;
        int acknowledged;
    } cases[] = {
        {"the disk fills", 4096, false, "No space left on device", 74},
        {"the file reaches the size limit", 4096, true, "File too large", 74},
        {"not even the first record fits", 20, false, "No space left on device", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir own;
        ReceiveRig r(own.path());
        HookedFileCalls calls;
        r.Start();
        std::string receiveFile = Only(FilesOf(own.path(), "UPLOAD-"));
        r.Header(100);
        r.port().TakeWritten();
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, SIG_IGN);
        if (c.sizeLimit) {
            rlimit small = old;
            small.rlim_cur = c.room;
            ::setrlimit(RLIMIT_FSIZE, &small);
        } else {
            calls.space = c.room;
        }
        for (const std::string& record : Records(1, 100))
            if (r.receive.Running()) r.Record(record);
        ::setrlimit(RLIMIT_FSIZE, &old);

        // The terminal was told of the records that are in the file, whole, and of no other.
        EXPECT_EQ(r.port().TakeWritten(), std::string(static_cast<std::size_t>(c.acknowledged), kAck));
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].outcome, Outcome::Failed);
        std::vector<std::string> errors{"File Write Error - File Transfer Failed\r" + own.path() + ": " +
                                        c.reason};
        if (c.acknowledged == 0) {
            EXPECT_TRUE(FilesOf(own.path()).empty());
        } else {
            EXPECT_EQ(FilesOf(own.path()), std::vector<std::string>{receiveFile});
            EXPECT_EQ(ReadFile(receiveFile), Lines(Records(1, c.acknowledged)));
            errors.push_back("Receive Failed - No Export File Written\rThe Received Data Is Kept In " +
                             receiveFile);
        }
        EXPECT_EQ(r.fakes.messages.errors, errors);
    }
}

// ---- syncs ----

TEST(Syncs, TheRecordsAreOnTheDiskBeforeTheLastAckAndTheExportBeforeAndAfterItsName) {
    TempDir dir;
    ReceiveRig r(dir.path());
    HookedFileCalls calls;
    std::string receiveFile, wireAtReceiveSync, convertedAtItsSync;
    calls.hook = [&](std::string_view call, const std::string& what) {
        if (call == "sync" && what == receiveFile) wireAtReceiveSync = r.port().written;
        if (call == "sync" && what == ConvertedOf(receiveFile)) convertedAtItsSync = ReadFile(what);
        return 0;
    };
    r.Start();
    receiveFile = Only(FilesOf(dir.path(), "UPLOAD-"));
    r.Upload(Records(1, 2));
    ASSERT_EQ(r.results.size(), 1u);
    ASSERT_TRUE(r.results[0].ok());
    std::string exportFile = r.results[0].file;

    std::vector<std::string> syncsAndNames;
    for (const std::string& call : calls.calls)
        if (call.rfind("write ", 0) != 0) syncsAndNames.push_back(call);
    EXPECT_EQ(syncsAndNames, (std::vector<std::string>{
                                 "sync " + receiveFile,
                                 "sync " + ConvertedOf(receiveFile),
                                 "rename " + ConvertedOf(receiveFile) + " -> " + exportFile,
                                 "sync " + NoSlash(dir.path()),
                             }));
    // Only the ACK of the end followed the receive file's sync; the converted file was whole.
    EXPECT_EQ(r.port().written, wireAtReceiveSync + kAck);
    EXPECT_EQ(convertedAtItsSync, Exported(Records(1, 2)));
    EXPECT_EQ(FilesOf(dir.path()), std::vector<std::string>{exportFile});
}

TEST(Syncs, ASyncThatFailsIsSaidAndKeepsTheRecordsInOneFile) {
    struct Case {
        const char* what;
        std::function<bool(const std::string& path, const std::string& folder)> fails;
        int error;
        bool lastAck;  // the terminal was told the transfer ended
        Outcome outcome;
        std::string errors;  // {folder}, {receive}, {export} stand for the files
        std::string left;    // the one file left: "receive" or "export"
    } cases[] = {
        {"the receive file's",
         [](const std::string& p, const std::string& f) { return p.rfind(f + "UPLOAD-", 0) == 0; }, EIO,
         false, Outcome::Failed,
         "File Write Error - File Transfer Failed\r{folder}: Input/output error|"
         "Receive Failed - No Export File Written\rThe Received Data Is Kept In {receive}",
         "receive"},
        {"the converted file's",
         [](const std::string& p, const std::string& f) { return p.rfind(f + "UPLOADR-", 0) == 0; }, EIO,
         true, Outcome::Failed,
         "Failed to write reformatted record to file|No Export File Written\rThe Received Data Is Kept In "
         "{receive}",
         "receive"},
        {"the folder's, which it cannot do",
         [](const std::string& p, const std::string& f) { return p + "/" == f; }, EINVAL, true,
         Outcome::Succeeded, "", "export"},
        {"the folder's", [](const std::string& p, const std::string& f) { return p + "/" == f; }, EIO, true,
         Outcome::Failed, "Export File {export} May Not Be On The Disk: Input/output error", "export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir own;
        ReceiveRig r(own.path());
        HookedFileCalls calls;
        calls.hook = [&](std::string_view call, const std::string& what) {
            return call == "sync" && c.fails(what, own.path()) ? c.error : 0;
        };
        r.Start();
        std::string receiveFile = Only(FilesOf(own.path(), "UPLOAD-"));
        r.Upload(Records(1, 3), /*end=*/false);
        r.port().TakeWritten();
        r.End();
        EXPECT_EQ(r.port().TakeWritten(), c.lastAck ? std::string(1, kAck) : std::string());
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].outcome, c.outcome);
        std::string left = Only(FilesOf(own.path()));
        if (c.left == "receive") {
            EXPECT_EQ(left, receiveFile);
            EXPECT_EQ(ReadFile(left), Lines(Records(1, 3)));
        } else {
            EXPECT_EQ(left, r.results[0].file);
            EXPECT_EQ(ReadFile(left), Exported(Records(1, 3)));
        }
        std::string expected = test::ReplaceAll(c.errors, "{folder}", own.path());
        expected = test::ReplaceAll(expected, "{receive}", receiveFile);
        expected = test::ReplaceAll(expected, "{export}", r.results[0].file);
        std::string shown;
        for (const std::string& e : r.fakes.messages.errors)
            shown += (shown.empty() ? "" : "|") + e;
        EXPECT_EQ(shown, expected);
    }
}

// ---- a receive cut short ----

// Receives `records` into `folder` in a child process, killed outright at the `nth` call `call`
// of the file layer, as a program that is killed or loses its power is.
void ReceiveKilledAt(const std::string& folder, std::string_view call, int nth,
                     const std::vector<std::string>& records) {
    test::EnsureQtApp();
    std::fflush(nullptr);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        HookedFileCalls calls;
        int seen = 0;
        calls.hook = [&](std::string_view c, const std::string&) {
            if (c == call && ++seen == nth) ::kill(::getpid(), SIGKILL);
            return 0;
        };
        ReceiveRig r(folder);
        r.Start();
        r.Upload(records);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the receive was not killed";
}

// The lines of every export file in `folder`, with how many times each stands there.
std::map<std::string, int> ExportedLines(const std::string& folder) {
    std::map<std::string, int> lines;
    for (const std::string& file : FilesOf(folder, "QVUpload")) {
        std::string text = ReadFile(file);
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            ++lines[text.substr(at, end - at)];
    }
    return lines;
}

TEST(CutShort, WhatAReceiveKilledBeforeItsExportLeftIsExportedOnceByTheNextStart) {
    const std::vector<std::string> records = Records(1, 5);
    struct Kill {
        const char* when;
        std::string_view call;
        int nth;
        std::vector<std::string> left;  // prefixes of the files it leaves, in name order
    } kills[] = {
        {"at the receive file's sync, before the last ACK", "sync", 1, {"UPLOAD-"}},
        {"at the converted file's sync", "sync", 2, {"UPLOAD-", "UPLOADR-"}},
        {"at the rename to the export name", "rename", 1, {"UPLOADR-"}},
        {"at the folder's sync after the rename", "sync", 3, {"QVUpload"}},
    };
    // How the next start comes: a receive, the program in interactive use, the program in batch.
    enum class Next { Receive, Program, Batch };
    for (const Kill& k : kills) {
        for (Next next : {Next::Receive, Next::Program, Next::Batch}) {
            SCOPED_TRACE(std::string(k.when) + ", then " +
                         (next == Next::Receive   ? "a receive"
                          : next == Next::Program ? "a start"
                                                  : "a batch run"));
            TempDir own;
            std::string folder = own.path() + "data/";
            fs::create_directory(folder);
            ReceiveKilledAt(folder, k.call, k.nth, records);
            std::vector<std::string> left;
            for (const std::string& f : FilesOf(folder)) {
                std::string name = fs::path(f).filename().string();
                left.push_back(name.rfind("UPLOADR-", 0) == 0 ? "UPLOADR-"
                                                              : name.substr(0, name.find('-') + 1));
                if (name.rfind("QVUpload", 0) == 0) left.back() = "QVUpload";
            }
            ASSERT_EQ(left, k.left);
            bool finished = k.left != std::vector<std::string>{"QVUpload"};

            std::string said;  // what the start said of it
            std::vector<std::string> newRecords;
            if (next == Next::Receive) {
                ReceiveRig r(folder);
                r.fakes.now = QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9));
                r.Start();
                said = r.fakes.messages.errors.empty() ? "" : r.fakes.messages.errors[0];
                newRecords = {"N1"};
                r.Upload(newRecords);
                ASSERT_EQ(r.results.size(), 1u);
                EXPECT_TRUE(r.results[0].ok());
                EXPECT_EQ(ReadFile(r.results[0].file), Exported(newRecords));
            } else if (next == Next::Program) {
                test::FakeServices fakes;
                MainServices services;
                services.serial = fakes.services();
                services.settingsFile = own.path() + "QVCOMMS.INI";
                WriteFile(services.settingsFile, "[GENERAL]\nDataFilePath=" + folder + "\n");
                TFrmMain main(services, ParseCommandLine({}));
                main.FormShow();
                EXPECT_LE(fakes.messages.errors.size(), 1u);
                said = fakes.messages.errors.empty() ? "" : fakes.messages.errors[0];
            } else {
                std::string ini = own.path() + "QVCOMMS.INI";
                WriteFile(ini, "[GENERAL]\nSerialDevicePattern=" + own.path() + "no-port%d\n");
                test::ProgramEnd end = test::ProgramRun({"RECEIVE", "1", "F734", folder},
                                                        {"QT_QPA_PLATFORM=offscreen", "QVCOMMS_INI=" + ini})
                                           .Wait();
                EXPECT_EQ(end.status, kExitFailed);  // no terminal there
                std::size_t line = end.err.find(own.path() + "no-port0: Com Port Open Error");
                said = end.err.substr(0, line == std::string::npos ? 0 : line);
                if (!said.empty()) said = test::ReplaceAll(said.substr(0, said.size() - 1), "\n", "\r");
            }

            // Every record of the receive killed stands in one export file, once.
            std::map<std::string, int> expected;
            for (const std::string& r : records)
                ++expected[FormReFormatTextFile::ReformatRecord(r)];
            for (const std::string& r : newRecords)
                ++expected[FormReFormatTextFile::ReformatRecord(r)];
            EXPECT_EQ(ExportedLines(folder), expected);
            EXPECT_EQ(FilesOf(folder, "UPLOAD"), std::vector<std::string>{});
            if (!finished) {
                EXPECT_EQ(said, "");
                continue;
            }
            // The start named the export file that holds them.
            std::string theirs;
            for (const std::string& f : FilesOf(folder, "QVUpload"))
                if (ReadFile(f) == Exported(records)) theirs = f;
            EXPECT_EQ(said,
                      "An Earlier Receive Into " + folder + " Was Cut Short\rRecords Exported To " + theirs);
        }
    }
}

TEST(CutShort, EachKindOfLeftoverIsFinishedOrSaidAndNothingElseIsTouched) {
    TempDir dir;
    std::string d = dir.path();
    WriteFile(d + "UPLOAD-aaaaaa.TXT", "A1\r\nB2\r\nC3");  // power lost inside a record
    WriteFile(d + "UPLOAD-bbbbbb.TXT", "D4\r\n");
    WriteFile(d + "UPLOADR-bbbbbb.TXT", "D,4,\"");    // its conversion, cut short
    WriteFile(d + "UPLOAD-cccccc.TXT", "");           // killed before any record
    WriteFile(d + "UPLOAD-CE-dddddd.TXT", "M1\r\n");  // a copy of a Windows CE device's upload
    WriteFile(d + "UPLOADR-CE-dddddd.TXT", "M,1,\"\",\"\"\r\n");
    WriteFile(d + "UPLOADR-eeeeee.TXT", "F,6,\"\",\"\"\r\n");  // converted whole, not yet named
    // Not the program's, or not files.
    const std::vector<std::string> others{"UPLOAD.TXT", "UPLOADR.TXT", "UPLOAD-hhhhhh.txt",
                                          "UPLOAD-ffffff.TXT", "UPLOAD-gggggg.TXT"};
    WriteFile(d + "UPLOAD.TXT", "G7\r\n");
    WriteFile(d + "UPLOADR.TXT", "G7\r\n");
    WriteFile(d + "UPLOAD-hhhhhh.txt", "G7\r\n");
    fs::create_directory(d + "UPLOAD-ffffff.TXT");
    TempDir elsewhere;
    WriteFile(elsewhere.path() + "target", "Z9\r\n");
    fs::create_symlink(elsewhere.path() + "target", d + "UPLOAD-gggggg.TXT");

    test::FakeServices fakes;
    fakes.now = QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9));
    ReceiveRig r(d);
    r.fakes.now = fakes.now;
    r.receive.FinishLeftovers(d);
    std::string e1 = ReceiveData::ExportFileName(d, fakes.now),
                e2 = ReceiveData::ExportFileName(d, fakes.now.addSecs(1)),
                e3 = ReceiveData::ExportFileName(d, fakes.now.addSecs(2));
    EXPECT_EQ(
        r.fakes.messages.errors,
        std::vector<std::string>{"An Earlier Receive Into " + d + " Was Cut Short\rRecords Exported To " +
                                 e1 + "\rRecords Exported To " + e2 + "\rRecords Exported To " + e3 +
                                 "\rA Copy Of The Windows CE Terminal's Upload Was Deleted: The Terminal "
                                 "Still Holds It - Receive It Again"});
    EXPECT_EQ(ReadFile(e1), "A,1,\"\",\"\"\r\nB,2,\"\",\"\"\r\n");
    EXPECT_EQ(ReadFile(e2), "D,4,\"\",\"\"\r\n");
    EXPECT_EQ(ReadFile(e3), "F,6,\"\",\"\"\r\n");
    std::vector<std::string> expected{e1, e2, e3};
    for (const std::string& o : others)
        expected.push_back(d + o);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesOf(d), expected);
    EXPECT_EQ(ReadFile(d + "UPLOAD.TXT"), "G7\r\n");
    EXPECT_EQ(ReadFile(elsewhere.path() + "target"), "Z9\r\n");

    // Nothing is left to say at the next start.
    r.receive.FinishLeftovers(d);
    EXPECT_EQ(r.fakes.messages.errors.size(), 1u);

    // Records that find no free export name stay where they are, and the start says where.
    for (int i = 0; i < ReceiveData::kExportNameTries; ++i)
        WriteFile(ReceiveData::ExportFileName(d, fakes.now.addSecs(i)), "earlier\r\n");
    WriteFile(d + "UPLOADR-iiiiii.TXT", "I,9,\"\",\"\"\r\n");
    r.receive.FinishLeftovers(d);
    ASSERT_EQ(r.fakes.messages.errors.size(), 2u);
    EXPECT_EQ(r.fakes.messages.errors[1], "An Earlier Receive Into " + d + " Was Cut Short\rExport File " +
                                              e1 + " Already Exists\rThe Received Data Is Kept In " + d +
                                              "UPLOADR-iiiiii.TXT");
    EXPECT_EQ(ReadFile(d + "UPLOADR-iiiiii.TXT"), "I,9,\"\",\"\"\r\n");
}

// ---- two cradles, one data folder ----

TEST(TwoCradles, NeitherTakesTheOthersLiveFilesForLeftovers) {
    TempDir dir;
    ReceiveRig first(dir.path()), second(dir.path()), third(dir.path());
    second.fakes.now = first.fakes.now.addSecs(100);
    HookedFileCalls calls;
    // Another program starts, and a second cradle begins its receive, at the moments of the
    // first receive's export when its files are the most alike what a receive cut short leaves.
    std::vector<std::string> seen;
    calls.hook = [&](std::string_view call, const std::string& what) {
        bool converted = call == "sync" && what.find("/UPLOADR-") != std::string::npos;
        if ((converted || call == "rename") && first.receive.Running() && !second.receive.Running()) {
            seen.push_back(std::string(call));
            third.receive.FinishLeftovers(dir.path());
            if (call == "rename") second.Start();
        }
        return 0;
    };
    first.Start();
    first.Upload(Records(1, 3));
    ASSERT_EQ(seen, (std::vector<std::string>{"sync", "rename"}));
    ASSERT_TRUE(second.receive.Running());
    // The second cradle's receive is under way when another program starts.
    second.Upload(Records(4, 5), /*end=*/false);
    third.receive.FinishLeftovers(dir.path());
    second.End();

    ASSERT_EQ(first.results.size(), 1u);
    ASSERT_EQ(second.results.size(), 1u);
    ASSERT_TRUE(first.results[0].ok());
    ASSERT_TRUE(second.results[0].ok());
    EXPECT_EQ(ReadFile(first.results[0].file), Exported(Records(1, 3)));
    EXPECT_EQ(ReadFile(second.results[0].file), Exported(Records(4, 5)));
    EXPECT_EQ(FilesOf(dir.path()).size(), 2u);
    for (ReceiveRig* r : {&first, &second, &third})
        EXPECT_EQ(r->fakes.messages.errors, std::vector<std::string>{});
}

}  // namespace
}  // namespace qvcomms
