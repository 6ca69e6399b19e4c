// The picking list's send to the terminal with the Nth read of the list failing, for every N until
// a run meets no failure: each run says the failure once, sends the terminal nothing it could take
// for a whole list (or exactly what the clean run sent), and never says the list was sent.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>

#include <cerrno>
#include <optional>

#include "Fakes.h"
#include "FileCallsHook.h"
#include "FormMain.h"
#include "Protocol.h"

namespace qvcomms {
namespace {

using test::HookedFileCalls;
using test::WriteFile;

// What one send from the main window's menu came to.
struct SendRun {
    int reads = 0;  // reads of the picking list that were tried
    bool failed = false;
    std::string wire;  // every byte written to the terminal
    std::vector<std::string> errors, information;
    std::string status;  // the transfer window's status line at the end
    std::vector<OperationResult> results;
};

SendRun SendFromTheMenu(const std::string& folder, std::optional<int> failingRead) {
    test::EnsureQtApp();
    test::FakeServices fakes;
    MainServices services;
    services.serial = fakes.services();
    services.settingsFile = folder + "QVCOMMS.INI";
    TFrmMain main(services, ParseCommandLine({}));
    SendRun run;
    QObject::connect(&main.rxTx2(), &TFrmRxTx2::Finished,
                     [&](const OperationResult& r) { run.results.push_back(r); });
    HookedFileCalls calls;
    calls.readLimit = 16;  // many reads of a small list
    std::string list = folder + "PICKLIST.TXT";
    calls.hook = [&](std::string_view call, const std::string& what) {
        if (call != "read" || what != list) return 0;
        if (++run.reads != failingRead) return 0;
        run.failed = true;
        return EIO;
    };
    main.findChild<QAction*>("SendPicklisttoTerminal1")->trigger();
    // The terminal acknowledges every frame, as long as the program sends.
    test::FakePort& port = *fakes.ports.at(0);
    for (int frames = 0; port.open && !port.written.empty() && frames < 1000; ++frames) {
        run.wire += port.TakeWritten();
        port.Deliver(std::string(1, ACK));
    }
    run.wire += port.TakeWritten();
    run.errors = fakes.messages.errors;
    run.information = fakes.messages.information;
    run.status = main.rxTx2().findChild<QLabel*>("LblStatus")->text().toStdString();
    return run;
}

TEST(PicklistSendFailedReads, EveryFailedReadIsSaidOnceAndNothingIsSentAsAWholeList) {
    test::TempDir dir;
    std::string lines;
    for (int i = 1; i <= 12; ++i)
        lines += "F" + std::to_string(1000 + i) + "    0001  FILE TITLE " + std::to_string(i) + "\r\n";
    WriteFile(dir.path() + "PICKLIST.TXT", lines);
    WriteFile(dir.path() + "QVCOMMS.INI", "[GENERAL]\nPDEType=F734\nSerialPort=1\nPicklistFilePath=" +
                                              dir.path() + "\nPicklistFname=PICKLIST.TXT\n");

    SendRun clean = SendFromTheMenu(dir.path(), std::nullopt);
    ASSERT_EQ(clean.results.size(), 1u);
    ASSERT_TRUE(clean.results[0].ok());
    ASSERT_EQ(clean.status, "File Transmission Complete");
    ASSERT_TRUE(clean.errors.empty());
    ASSERT_GT(clean.reads, 10) << "the sweep needs a list read in many steps";
    const std::string trailer = BuildFrame("zzzzzz04");
    ASSERT_NE(clean.wire.find(trailer), std::string::npos);

    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE("read " + std::to_string(n) + " fails");
        SendRun run = SendFromTheMenu(dir.path(), n);
        if (!run.failed) {
            // Past the last read: the run is the clean one.
            EXPECT_EQ(run.wire, clean.wire);
            EXPECT_EQ(run.errors, clean.errors);
            EXPECT_EQ(run.status, clean.status);
            break;
        }
        ASSERT_EQ(run.results.size(), 1u);
        EXPECT_EQ(run.results[0].outcome, Outcome::Failed);
        EXPECT_EQ(run.errors, std::vector<std::string>{"File Open for Read Error - File Transfer Failed\r" +
                                                       dir.path() + "PICKLIST.TXT: Input/output error"})
            << "the failure is said once, with its reason";
        EXPECT_TRUE(run.information.empty());
        EXPECT_NE(run.status, clean.status) << "a list that was not read is never told sent";
        // Nothing the terminal would take for a whole list: no trailer, or the clean run's bytes.
        if (run.wire != clean.wire) {
            EXPECT_EQ(run.wire.find(trailer), std::string::npos) << test::Hex(run.wire);
        }
        ASSERT_LE(n, clean.reads + 1) << "the failing read was never met";
    }
    EXPECT_EQ(n, clean.reads + 1);
}

}  // namespace
}  // namespace qvcomms
