// The program as an unlucky or hostile environment meets it: special files where the picking list,
// the program file or the settings should be, a terminal whose device vanishes mid-receive, and two
// cradles receiving into one data folder. Every run must end, tell its failure and lose no record
// the terminal was told had arrived.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "Fakes.h"
#include "FormReFormatTextFile.h"
#include "Program.h"
#include "TerminalSimulator.h"

namespace qvcomms {
namespace {

namespace fs = std::filesystem;
using test::ProgramEnd;
using test::ReadFile;
using test::TerminalSimulator;
using test::TestFrame;
using test::WriteFile;

const std::string kAck(1, test::kAck);

// CPU seconds used by the children this process has waited for.
double ChildrenCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Ten records of one series, as the terminal holds them.
std::vector<std::string> Records(char series) {
    std::vector<std::string> records;
    for (int i = 1; i <= 10; ++i)
        records.push_back(std::string(1, series) + "00000000000" + std::to_string(i % 10) + "ITEM " + series);
    return records;
}

std::string Exported(const std::vector<std::string>& records) {
    std::string lines;
    for (const std::string& r : records)
        lines += FormReFormatTextFile::ReformatRecord(r) + "\r\n";
    return lines;
}

// Terminals that start their uploads only once every one of them has been asked.
struct StartTogether {
    std::size_t terminals = 0;
    std::vector<std::function<void()>> waiting;
};

// A terminal that answers a receive with `records`, then the upload end.
void PlayRecords(TerminalSimulator& terminal, std::vector<std::string> records,
                 std::shared_ptr<StartTogether> together = nullptr) {
    auto next = std::make_shared<std::size_t>(0);
    terminal.onMessage = [&terminal, records, next, together](const std::string& m) {
        if (m[0] == test::kStx) {  // the request
            std::string count = std::to_string(records.size());
            std::string header =
                TestFrame("zzzzzz05" + std::string(6 - count.size(), ' ') + count + "     999");
            if (!together) {
                terminal.Write(header);
                return;
            }
            together->waiting.push_back([&terminal, header] { terminal.Write(header); });
            if (together->waiting.size() == together->terminals)
                for (const auto& start : together->waiting)
                    start();
            return;
        }
        if (*next < records.size())
            terminal.Write(TestFrame("zzzzzz06" + records[(*next)++]));
        else if ((*next)++ == records.size())
            terminal.Write(TestFrame("zzzzzz07"));
    };
}

struct Rig : test::WithQtApp {
    Rig() {
        fs::create_directories(data);
        WriteFile(settings, "[GENERAL]\nSerialDevicePattern=" + TerminalSimulator::DevicePattern() + "\n");
        ::mkfifo(pipe.c_str(), 0600);
    }
    std::string Expand(std::string text) const {
        text = test::ReplaceAll(text, "{port}", std::to_string(terminal.portNumber()));
        text = test::ReplaceAll(text, "{port2}", std::to_string(second.portNumber()));
        text = test::ReplaceAll(text, "{device}", terminal.slaveName());
        text = test::ReplaceAll(text, "{dir}", data);
        text = test::ReplaceAll(text, "{pipe}", pipe);
        return text;
    }
    std::vector<std::string> DataFiles(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data))
            if (e.path().filename().string().rfind(prefix, 0) == 0) names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir dir;
    std::string data = dir.path() + "data/";
    std::string settings = dir.path() + "QVCOMMS.INI";
    std::string pipe = dir.path() + "pipe";
    TerminalSimulator terminal;
    TerminalSimulator second;
};

TEST(AttackTest, EveryRunEndsAndTellsWhatWentWrong) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> runs;  // programs started together
        std::string settings;                        // QVCOMMS_INI; empty: the rig's own
        std::function<void(Rig&)> setUp;
        int status;       // of every run
        std::string err;  // of the first run; {kept} is the one receive file left in the data folder
        std::function<void(Rig&, double cpuSeconds, double wallSeconds)> check;
    };
    auto nothingSent = [](Rig& r, double, double) { EXPECT_EQ(r.terminal.wire(), ""); };
    const std::string readFailed = "File Open for Read Error - File Transfer Failed\n";
    // clang-format off
    const Case cases[] = {
        {"a named pipe as the picking list", {{"SEND", "{port}", "F734", "{dir}", "../pipe"}}, "", {},
         1, "{dir}../pipe: " + readFailed, nothingSent},
        {"/dev/zero as the picking list", {{"SEND", "{port}", "F734", "/dev/", "zero"}}, "", {},
         1, "/dev/zero: " + readFailed, nothingSent},
        {"a named pipe as the program file", {{"PROGRAM", "{port}", "F734", "{dir}", "../pipe"}}, "", {},
         1, "Open {dir}../pipe FAILED (Not A Regular File)\n", nothingSent},
        {"/dev/zero as the settings file", {{"SETCLOCK", "X", "F734"}}, "/dev/zero", {},
         2, "Invalid Com Port Parameter\n", {}},
        {"a named pipe as the settings file", {{"SETCLOCK", "X", "F734"}}, "{pipe}", {},
         2, "Invalid Com Port Parameter\n", {}},
        {"the terminal's device vanishes after two records", {{"RECEIVE", "{port}", "F734", "{dir}"}}, "",
         [](Rig& r) {
             PlayRecords(r.terminal, Records('A'));
             auto acks = std::make_shared<int>(0);
             auto play = r.terminal.onMessage;
             r.terminal.onMessage = [&r, acks, play](const std::string& m) {
                 if (m == kAck && ++*acks == 3) {  // the header's and two records'
                     QTimer::singleShot(0, [&r] { r.terminal.Vanish(); });
                     return;
                 }
                 play(m);
             };
         },
         1,
         "{device}: Timeout - No Response from PDT - File Transfer Failed\n"
         "Receive Failed - No Export File Written\nThe Received Data Is Kept In {kept}\n",
         [](Rig& r, double cpu, double wall) {
             // Waiting for the time-out costs next to nothing.
             EXPECT_LT(cpu, wall / 2) << "the port was read again and again";
             std::vector<std::string> a = Records('A'), kept = r.DataFiles("UPLOAD-");
             ASSERT_EQ(kept.size(), 1u);
             EXPECT_EQ(ReadFile(kept[0]), a[0] + "\r\n" + a[1] + "\r\n");
             EXPECT_EQ(r.DataFiles("QVUpload").size(), 0u);
         }},
        {"two cradles receive into one data folder",
         {{"RECEIVE", "{port}", "F734", "{dir}"}, {"RECEIVE", "{port2}", "F734", "{dir}"}}, "",
         [](Rig& r) {
             auto together = std::make_shared<StartTogether>();
             together->terminals = 2;
             PlayRecords(r.terminal, Records('A'), together);
             PlayRecords(r.second, Records('B'), together);
         },
         0, "",
         [](Rig& r, double, double) {
             std::vector<std::string> exports = r.DataFiles("QVUpload");
             ASSERT_EQ(exports.size(), 2u);
             std::set<std::string> contents{ReadFile(exports[0]), ReadFile(exports[1])};
             EXPECT_EQ(contents, (std::set<std::string>{Exported(Records('A')), Exported(Records('B'))}));
             EXPECT_EQ(r.DataFiles("UPLOAD").size(), 0u);
         }},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        if (c.setUp) c.setUp(rig);
        std::string settings = c.settings.empty() ? rig.settings : rig.Expand(c.settings);
        double cpuBefore = ChildrenCpuSeconds();
        auto start = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<test::ProgramRun>> runs;
        for (const std::vector<std::string>& parameters : c.runs) {
            std::vector<std::string> args;
            for (const std::string& p : parameters)
                args.push_back(rig.Expand(p));
            runs.push_back(std::make_unique<test::ProgramRun>(
                args, std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "QVCOMMS_INI=" + settings}));
        }
        std::vector<ProgramEnd> ends;
        for (auto& run : runs)
            ends.push_back(run->Wait());
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double cpu = ChildrenCpuSeconds() - cpuBefore;
        for (const ProgramEnd& end : ends) {
            EXPECT_TRUE(end.ended) << "the program did not end";
            EXPECT_EQ(end.status, c.status) << end.err;
        }
        std::vector<std::string> kept = rig.DataFiles("UPLOAD-");
        EXPECT_EQ(ends[0].err, test::ReplaceAll(rig.Expand(c.err), "{kept}", kept.empty() ? "" : kept[0]));
        if (c.check) c.check(rig, cpu, wall);
    }
}

}  // namespace
}  // namespace qvcomms
