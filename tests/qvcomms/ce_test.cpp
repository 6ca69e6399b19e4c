// The Windows CE path: the transfer window over a device in memory and over a device folder, the
// job sequences of the main window, aborts, and what the clock call's answers mean.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include <filesystem>
#include <optional>

#include "FakeCeLink.h"
#include "Fakes.h"
#include "FormMain.h"
#include "FormRxTxCE.h"

namespace qvcomms {
namespace {

namespace fs = std::filesystem;
using celink::RemoteCallAnswer;
using test::FakeCeLink;
using test::FakeServices;
using test::ReadFile;
using test::TempDir;
using test::WaitFor;
using test::WriteFile;

const std::string kUpload(kCeUploadFile);
const std::string kPicklist(kCePicklistFile);

QString Text(QWidget& w, const char* name) {
    return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

class CeWindowTest : public ::testing::Test, protected test::WithQtApp {
  protected:
    std::optional<OperationResult> result;
    TFrmRxTxCE::Done Done() {
        return [this](const OperationResult& r) { result = r; };
    }
    QProgressBar& Bar() { return *window.findChild<QProgressBar*>("ProgressBar1"); }

    test::RecordingMessages messages;
    FakeCeLink link;
    TempDir dir;
    TFrmRxTxCE window{&link, messages};
};

TEST_F(CeWindowTest, ACopyToTheDeviceShowsItsProgressInBytesDone) {
    link.stepCopies = true;
    std::string pcFile = dir.path() + "MY LIST.TXT";
    WriteFile(pcFile, "A0001\r\n");
    window.CopyToDevice(kPicklist, pcFile, Done());
    EXPECT_EQ(window.windowTitle(), "File Transfer CE");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_GE(window.minimumWidth(), 479);
    EXPECT_EQ(Text(window, "LblFromDevice"), "PC");
    EXPECT_EQ(Text(window, "LblToDevice"), "PDT");
    EXPECT_EQ(window.findChild<QLabel*>("LblToFile")->toolTip().toStdString(), kPicklist);
    EXPECT_EQ(Text(window, "LblStatus"), "Connecting .... ");

    EXPECT_FALSE(link.Step(40, 16384, 40000));
    EXPECT_EQ(Text(window, "LblFSize"), "40000");
    EXPECT_EQ(Text(window, "LblStatus"), "Transferring .... 40%");
    EXPECT_EQ(Bar().maximum(), 40000);
    EXPECT_EQ(Bar().value(), 16384);
    EXPECT_FALSE(link.Step(81, 32768, 40000));
    EXPECT_EQ(Bar().value(), 32768);  // the bytes done, not a count of steps
    EXPECT_FALSE(result.has_value());
    link.End(true);

    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok());
    EXPECT_EQ(Bar().value(), Bar().maximum());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_EQ(link.files[kPicklist], "A0001\r\n");
    EXPECT_EQ(link.log, (std::vector<std::string>{"connect", "copy " + pcFile + " -> " + kPicklist}));
}

TEST_F(CeWindowTest, TheUploadIsFetchedOnlyWhenItIsThereAndNotEmpty) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        bool connected;
        bool copied;
        std::string error;
    };
    const Case cases[] = {
        {"lower-case name", {{"\\backup\\twdata\\upload.txt", "R1\r\n"}}, true, true, ""},
        {"empty", {{kUpload, ""}}, true, false, kUpload + "\r\ron CE device is empty"},
        {"missing",
         {{"\\BACKUP\\TWData\\OTHER.TXT", "R1"}},
         true,
         false,
         kUpload + "\r\rdoes not exist on CE Device"},
        {"not connected", {{kUpload, "R1"}}, false, false, kCeNotConnected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCeLink device;
        device.files = c.files;
        device.connected = c.connected;
        test::RecordingMessages m;
        TFrmRxTxCE w(&device, m);
        std::optional<OperationResult> r;
        std::string local = dir.path() + "UPLOAD.TXT";
        fs::remove(local);
        w.CopyFromDevice(kUpload, local, [&](const OperationResult& x) { r = x; });
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->ok(), c.copied);
        EXPECT_EQ(fs::exists(local), c.copied);
        EXPECT_EQ(m.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        EXPECT_EQ(r->message, c.error);
        // A file that is not there to fetch never opens the window.
        EXPECT_EQ(device.log.front(), "find \\BACKUP\\TWData\\ UPLOAD.TXT");
        EXPECT_EQ(device.log.size(), c.copied ? 3u : 1u);
    }
}

TEST_F(CeWindowTest, ClosingTheWindowAbortsTheCopyEvenWhenItCompleted) {
    link.stepCopies = true;
    link.files[kUpload] = "R1\r\n";
    window.CopyFromDevice(kUpload, dir.path() + "UPLOAD.TXT", Done());
    EXPECT_FALSE(link.Step(50, 2, 4));
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(messages.errors, std::vector<std::string>{"User Abort - File Transfer Failed"});
    link.End(true);  // the device finished before it was asked again
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, Outcome::Aborted);
    EXPECT_EQ(result->message, "User Abort - File Transfer Failed");
    EXPECT_EQ(messages.errors.size(), 1u);  // the abort is told once

    // Sending: the copy is cancelled at the next query.
    result.reset();
    messages.errors.clear();
    WriteFile(dir.path() + "P.TXT", "A\r\n");
    window.CopyToDevice(kPicklist, dir.path() + "P.TXT", Done());
    window.close();
    EXPECT_TRUE(link.Step(100, 3, 3));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, Outcome::Aborted);
    EXPECT_EQ(link.files.count(kPicklist), 0u);
    EXPECT_EQ(messages.errors, std::vector<std::string>{"User Abort - File Transfer Failed"});

    window.close();  // idle: nothing to abort
    EXPECT_EQ(messages.errors.size(), 1u);
}

TEST_F(CeWindowTest, CopyFailures) {
    struct Case {
        const char* name;
        std::function<void(FakeCeLink&)> setUp;
        std::vector<std::string> errors;
        int barValue;
    };
    const Case cases[] = {
        {"device not connected", [](FakeCeLink& l) { l.connected = false; }, {kCeNotConnected}, 0},
        {"copy fails",
         [](FakeCeLink& l) { l.copySucceeds = false; },
         {"Failed to copy file to CE Device"},
         0},
        {"progress past 100%",
         [](FakeCeLink& l) { l.stepCopies = true; },
         {"Error During Transfer - Copy Failed"},
         0},
    };
    WriteFile(dir.path() + "P.TXT", std::string(20000, 'p'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCeLink device;
        c.setUp(device);
        test::RecordingMessages m;
        TFrmRxTxCE w(&device, m);
        std::optional<OperationResult> r;
        w.CopyToDevice(kPicklist, dir.path() + "P.TXT", [&](const OperationResult& x) { r = x; });
        if (device.stepCopies) {
            EXPECT_TRUE(device.Step(120, 24000, 20000));  // cancelled at once
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->outcome, Outcome::Failed);
        EXPECT_EQ(m.errors, c.errors);
        EXPECT_EQ(w.findChild<QProgressBar*>("ProgressBar1")->value(), c.barValue);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(device.files.count(kPicklist), 0u);
    }
}

TEST(CeClockTest, TheTimeStructureIsTheWindowsSystemTime) {
    QDateTime thursday(QDate(2024, 2, 1), QTime(12, 34, 56, 789));
    EXPECT_EQ(test::Hex(SystemTimeBytes(thursday)), "E8 07 02 00 04 00 01 00 0C 00 22 00 38 00 15 03");
    EXPECT_EQ(test::Hex(SystemTimeBytes(QDateTime(QDate(2023, 12, 31), QTime(0, 0)))).substr(12, 5), "00 00");
}

TEST(CeClockTest, WhatTheAnswersOfTheClockCallMean) {
    using Status = RemoteCallAnswer::Status;
    struct Case {
        RemoteCallAnswer answer;
        bool connectionTestPasses;
        bool set;
        std::string shown;  // the error, or the information when set
    };
    const Case cases[] = {
        {{Status::Error, kDeviceClockSetCode}, true, true, "Date and Time Set OK"},
        {{Status::Succeeded, 0}, true, true, "Date and Time Set OK"},
        {{Status::Error, 5}, true, false, "Failed to set clock on CE Device - Error 5"},
        {{Status::Error, 1450}, true, false, "Failed to set clock on CE Device - Error 1450"},
        {{Status::NotConnected, 0}, true, false, kCeNotConnected},
        {{Status::Error, kDeviceClockSetCode}, false, false, kCeNotConnected},
    };
    test::EnsureQtApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown + (c.connectionTestPasses ? "" : " (connection test)"));
        FakeCeLink device;
        device.callAnswer = c.answer;
        device.connected = c.connectionTestPasses;
        test::RecordingMessages m;
        TFrmRxTxCE window(&device, m);
        QDateTime now(QDate(2024, 2, 1), QTime(12, 34, 56));
        TFrmSetTermDateTimeCE clock(window, m, [&] { return now; });
        OperationResult r = clock.SetDeviceClock();
        EXPECT_EQ(r.ok(), c.set);
        EXPECT_EQ(c.set ? m.information : m.errors, std::vector<std::string>{c.shown});
        EXPECT_TRUE((c.set ? m.errors : m.information).empty());
        if (c.connectionTestPasses) {
            EXPECT_EQ(device.log,
                      (std::vector<std::string>{"connect", "call \\Windows\\tmstools.dll fnSETLOCALTIME"}));
            EXPECT_EQ(device.lastCallInput, SystemTimeBytes(now));
        } else {
            EXPECT_EQ(device.log, std::vector<std::string>{"connect"});
        }
    }
}

// ---- the jobs of the main window ----

class CeJobsTest : public ::testing::Test, protected test::WithQtApp {
  protected:
    explicit CeJobsTest(celink::Link* link = nullptr) {
        main_services.serial = fakes.services();
        main_services.ceLink = link;
        main_services.settingsFile = dir.path() + "QVCOMMS.INI";
    }
    std::unique_ptr<TFrmMain> Main() { return std::make_unique<TFrmMain>(main_services, CommandLine{}); }
    // Runs one job to its end.
    OperationResult Run(const std::function<void(TFrmMain::Done)>& job) {
        std::optional<OperationResult> r;
        job([&](const OperationResult& x) { r = x; });
        EXPECT_TRUE(WaitFor([&] { return r.has_value(); })) << "the job never ended";
        EXPECT_FALSE(fakes.gate.Busy());
        return r.value_or(OperationResult{Outcome::Failed, "no result", {}});
    }

    FakeServices fakes;
    TempDir dir;
    MainServices main_services;
};

TEST_F(CeJobsTest, WithoutADeviceLinkEveryJobShowsTheActiveSyncMessage) {
    auto main = Main();
    WriteFile(dir.path() + "P.TXT", "A\r\n");
    const std::vector<std::pair<const char*, std::function<void(TFrmMain::Done)>>> jobs = {
        {"send", [&](TFrmMain::Done d) { main->SendPicklist(1, "MEMOR", dir.path(), "P.TXT", d); }},
        {"download", [&](TFrmMain::Done d) { main->DownloadProgram(1, "MEMOR", dir.path(), "P.TXT", d); }},
        {"clock", [&](TFrmMain::Done d) { main->SetTerminalClock(1, "MEMOR", d); }},
        {"receive", [&](TFrmMain::Done d) { main->ReceiveData(1, "MEMOR", dir.path(), d); }},
    };
    for (const auto& [name, job] : jobs) {
        SCOPED_TRACE(name);
        fakes.messages.errors.clear();
        OperationResult r = Run(job);
        EXPECT_EQ(r.outcome, Outcome::Failed);
        // The receive, which brought nothing, adds nothing to it.
        EXPECT_EQ(fakes.messages.errors, std::vector<std::string>{kActiveSyncMissing});
        EXPECT_EQ(r.message, kActiveSyncMissing);
        EXPECT_FALSE(main->rxTxCE().isVisible());
    }
    EXPECT_TRUE(fakes.messages.information.empty());
    EXPECT_TRUE(fakes.ports[0]->line == std::nullopt);  // no serial port was touched
}

class CeJobsOnADevice : public CeJobsTest {
  protected:
    CeJobsOnADevice() : CeJobsTest(&device) {}
    FakeCeLink device;
};

TEST_F(CeJobsOnADevice, SendMakesTheDataFolderThenCopiesAsThePicklist) {
    auto main = Main();
    WriteFile(dir.path() + "Orders Today.txt", "A0001\r\n");
    OperationResult r =
        Run([&](auto d) { main->SendPicklist(3, "MEMOR", dir.path(), "Orders Today.txt", d); });
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(device.log,
              (std::vector<std::string>{"connect", "mkdir \\BACKUP\\TWData", "connect",
                                        "copy " + dir.path() + "Orders Today.txt -> " + kPicklist}));
    EXPECT_EQ(device.files[kPicklist], "A0001\r\n");
    EXPECT_EQ(fakes.messages.information, std::vector<std::string>{"File transfer completed OK"});
    EXPECT_TRUE(fakes.messages.errors.empty());
}

TEST_F(CeJobsOnADevice, DownloadMakesBothFoldersThenCopiesThePackage) {
    auto main = Main();
    WriteFile(dir.path() + "PickmateCE_Install.CAB", "CAB");
    OperationResult r =
        Run([&](auto d) { main->DownloadProgram(1, "MEMOR", dir.path(), "PickmateCE_Install.CAB", d); });
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(device.log, (std::vector<std::string>{"connect", "mkdir \\BACKUP\\cabfiles", "connect",
                                                    "mkdir \\BACKUP\\TWData", "connect",
                                                    "copy " + dir.path() +
                                                        "PickmateCE_Install.CAB -> "
                                                        "\\BACKUP\\cabfiles\\PickmateCE_Install.CAB"}));
    EXPECT_EQ(fakes.messages.plain,
              std::vector<std::string>{"Copied OK\rNow perform a hard reset of the CE PDT"});

    // A step that fails stops the sequence.
    device.log.clear();
    device.connected = false;
    r = Run([&](auto d) { main->DownloadProgram(1, "MEMOR", dir.path(), "PickmateCE_Install.CAB", d); });
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.message, kCeNotConnected);
    EXPECT_EQ(device.log, std::vector<std::string>{"connect"});
    EXPECT_EQ(fakes.messages.errors, std::vector<std::string>{kCeNotConnected});
    EXPECT_EQ(fakes.messages.plain.size(), 1u);
}

TEST_F(CeJobsOnADevice, OneOperationAtATime) {
    auto main = Main();
    device.stepCopies = true;
    WriteFile(dir.path() + "P.TXT", "A\r\n");
    std::optional<OperationResult> first;
    main->SendPicklist(1, "MEMOR", dir.path(), "P.TXT", [&](const OperationResult& r) { first = r; });
    EXPECT_TRUE(fakes.gate.Busy());
    std::vector<OperationResult> refused;
    auto note = [&](const OperationResult& r) { refused.push_back(r); };
    main->SetTerminalClock(1, "MEMOR", note);
    main->ReceiveData(1, "MEMOR", dir.path(), note);
    main->SendPicklist(1, "F734", dir.path(), "P.TXT", note);
    ASSERT_EQ(refused.size(), 3u);
    for (const OperationResult& r : refused)
        EXPECT_EQ(r.outcome, Outcome::Busy);
    EXPECT_EQ(fakes.messages.errors, std::vector<std::string>(3, kBusyMessage));
    EXPECT_EQ(device.log.size(), 4u);  // only the running send's steps
    EXPECT_FALSE(first.has_value());
    device.End(true);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->ok());
    EXPECT_FALSE(fakes.gate.Busy());
}

// A device link that lets the test act after the first block of each copy.
class HookedLink final : public celink::Link, private celink::CopyObserver {
  public:
    explicit HookedLink(celink::Link& inner) : inner_(inner) {}
    std::string Name() const override { return inner_.Name(); }
    bool TestConnection(int ms) override { return inner_.TestConnection(ms); }
    void StartCopy(const std::string& source, const std::string& target, celink::CopyDirection direction,
                   celink::CopyObserver& observer) override {
        observer_ = &observer;
        blocks = 0;
        inner_.StartCopy(source, target, direction, *this);
    }
    bool CopyRunning() const override { return inner_.CopyRunning(); }
    bool CreateFolder(const std::string& path) override { return inner_.CreateFolder(path); }
    celink::FindAnswer Find(const std::string& d, const std::string& n) override { return inner_.Find(d, n); }
    RemoteCallAnswer CallFunction(const std::string& l, const std::string& f, const std::string& i) override {
        return inner_.CallFunction(l, f, i);
    }

    std::function<void()> afterFirstBlock;
    int blocks = 0;

  private:
    void CopyProgress(int percent, std::uint64_t done, std::uint64_t total) override {
        observer_->CopyProgress(percent, done, total);
        if (++blocks == 1 && afterFirstBlock) afterFirstBlock();
    }
    bool CopyCancelQuery(int percent, std::uint64_t done, std::uint64_t total) override {
        return observer_->CopyCancelQuery(percent, done, total);
    }
    void CopyEnded(bool ok) override { observer_->CopyEnded(ok); }

    celink::Link& inner_;
    celink::CopyObserver* observer_ = nullptr;
};

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(CeJobsTest, SendAndReceiveThroughADeviceFolderWithAborts) {
    std::string root = dir.path() + "pdt/";
    std::string data = dir.path() + "data/";
    fs::create_directories(root);
    fs::create_directories(data);
    auto folder = celink::NewFolderLink(root);
    HookedLink link(*folder);
    main_services.ceLink = &link;
    auto main = Main();

    WriteFile(data + "list.txt", "A0001\r\nB0002\r\n");
    OperationResult sent = Run([&](auto d) { main->SendPicklist(1, "MEMOR", data, "list.txt", d); });
    EXPECT_TRUE(sent.ok()) << sent.message;
    EXPECT_EQ(ReadFile(root + "BACKUP/TWData/PICKLIST.TXT"), "A0001\r\nB0002\r\n");

    WriteFile(root + "BACKUP/TWData/upload.txt", "A123456789012ITEM DESCRIPTION       42\r\n");
    OperationResult received = Run([&](auto d) { main->ReceiveData(1, "MEMOR", data, d); });
    ASSERT_TRUE(received.ok()) << received.message;
    EXPECT_EQ(received.file, data + "QVUpload010224123456.TXT");
    EXPECT_EQ(ReadFile(received.file), "A,123456789012,\"ITEM DESCRIPTION\",\"42\"\r\n");
    EXPECT_EQ(Names(data), (std::vector<std::string>{"QVUpload010224123456.TXT", "list.txt"}));
    EXPECT_TRUE(fakes.messages.errors.empty());
    fs::remove(received.file);

    // The user closes the window after the first block: the device keeps the list it had.
    link.afterFirstBlock = [&] { main->rxTxCE().close(); };
    WriteFile(data + "big.txt", std::string(100000, 'x'));
    OperationResult aborted = Run([&](auto d) { main->SendPicklist(1, "MEMOR", data, "big.txt", d); });
    EXPECT_EQ(aborted.outcome, Outcome::Aborted);
    EXPECT_EQ(link.blocks, 1);
    EXPECT_EQ(ReadFile(root + "BACKUP/TWData/PICKLIST.TXT"), "A0001\r\nB0002\r\n");
    EXPECT_EQ(Names(root + "BACKUP/TWData"), (std::vector<std::string>{"PICKLIST.TXT", "upload.txt"}));
    EXPECT_EQ(fakes.messages.errors, std::vector<std::string>{"User Abort - File Transfer Failed"});
    EXPECT_EQ(fakes.messages.information, std::vector<std::string>{"File transfer completed OK"});

    // The same while receiving: nothing is exported and nothing is left in the data folder.
    fakes.messages.errors.clear();
    std::string records;
    for (int i = 0; i < 2000; ++i)
        records += "A123456789012ITEM DESCRIPTION       42\r\n";
    WriteFile(root + "BACKUP/TWData/upload.txt", records);
    received = Run([&](auto d) { main->ReceiveData(1, "MEMOR", data, d); });
    EXPECT_FALSE(received.ok());
    EXPECT_EQ(fakes.messages.errors, std::vector<std::string>{"User Abort - File Transfer Failed"});
    EXPECT_EQ(Names(data), (std::vector<std::string>{"big.txt", "list.txt"}));
}

}  // namespace
}  // namespace qvcomms
