// A receive of 10,000 records from the terminal simulator, which answers every ACK at once. Reports
// the time the protocol itself spends per frame (the engine's handling of the bytes that arrived:
// parsing, the check byte, storing the record, the ACK, and the receive file's sync before the last
// ACK) against the time the frame takes on the wire at 9600 baud with 11 bits a byte. Goal: under
// 1%. Beside it, each of the receive's syncs (the receive file's, the converted file's and the
// folder's) against one frame's wire time. With BOXWELL_BENCH_SCALING set, the scaling check instead
// (common/scaling.h): receives of 1,000 and 8,000 records, the protocol's own work.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "FormFiles.h"
#include "FormReFormatTextFile.h"
#include "FormRxTx2.h"
#include "ForwardingPort.h"
#include "Protocol.h"
#include "ReceiveData.h"
#include "TerminalSimulator.h"
#include "TextFile.h"
#include "common/memory.h"
#include "common/scaling.h"

namespace {

using namespace qvcomms;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 10000;

// The production port, timing the listener's work on every batch of received bytes.
class TimingPort final : public test::ForwardingPort, private PortListener {
  public:
    explicit TimingPort(std::unique_ptr<SerialPort> port) : ForwardingPort(std::move(port)) {
        inner().SetListener(this);
    }
    void SetListener(PortListener* listener) override { listener_ = listener; }

    Clock::duration busy{};
    long batches = 0;

  private:
    void PortBytes(std::string_view bytes) override {
        auto start = Clock::now();
        if (listener_) listener_->PortBytes(bytes);
        busy += Clock::now() - start;
        ++batches;
    }
    PortListener* listener_ = nullptr;
};

// The system's calls, timing each sync.
class TimingFileCalls final : public FileCalls {
  public:
    int Sync(int fd) override {
        auto start = Clock::now();
        int result = FileCalls::Sync(fd);
        syncs.push_back(Clock::now() - start);
        return result;
    }
    std::vector<Clock::duration> syncs;
};

class SilentMessages final : public UserMessages {
  public:
    void ShowError(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "error: %s\n", text.c_str());
    }
    void ShowInformation(const std::string&) override {}
    void ShowMessage(const std::string&) override {}
    void Beep() override {}
};

// A 53-character upload record, numbered.
std::string Record(int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "A%012d%-20s%20d", i, "ITEM DESCRIPTION", i % 1000);
    return buf;
}

// One receive of `records` records into a folder of its own: how long the protocol itself was
// busy, the receive from start to end, the frames and the syncs. `why` says what failed.
struct Received {
    std::string why;
    Clock::duration busy{}, total{};
    std::vector<std::string> frames;
    std::vector<Clock::duration> syncs;
};

Received ReceiveOnce(int records) {
    Received out;
    std::string dir = (std::filesystem::temp_directory_path() / "qvcomms-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        out.why = "mkdtemp failed";
        return out;
    }
    dir += "/";
    SilentMessages messages;
    OperationGate gate;
    TimingPort* timing = nullptr;
    Services services;
    services.messages = &messages;
    services.gate = &gate;
    services.newPort = [&timing] {
        auto port = std::make_unique<TimingPort>(NewQtSerialPort(test::TerminalSimulator::DevicePattern()));
        timing = port.get();
        return std::unique_ptr<SerialPort>(std::move(port));
    };
    services.newTimer = [] { return NewQtTimer(); };
    services.now = [] { return QDateTime::currentDateTime(); };
    TFrmFiles files(messages);
    TFrmReFormatTextFile reformat(files, messages);
    TFrmRxTx2 rxTx(services);
    ReceiveData receive(rxTx, reformat, services);

    test::TerminalSimulator terminal;
    std::vector<std::string>& frames = out.frames;
    frames.push_back(test::TestFrame("zzzzzz05" + PadLeft(std::to_string(records), 6) + "  530000"));
    for (int i = 1; i <= records; ++i)
        frames.push_back(test::TestFrame("zzzzzz06" + Record(i)));
    frames.push_back(test::TestFrame("zzzzzz07"));
    std::size_t next = 0;
    terminal.onMessage = [&](const std::string&) {
        if (next < frames.size()) terminal.Write(frames[next++]);
    };

    std::optional<OperationResult> result;
    QEventLoop loop;
    TimingFileCalls calls;
    SetFileCalls(&calls);
    auto start = Clock::now();
    receive.Start(terminal.portNumber(), "F734", dir, [&](const OperationResult& r) {
        result = r;
        loop.quit();
    });
    if (!result) loop.exec();
    out.total = Clock::now() - start;
    SetFileCalls(nullptr);
    if (!result || !result->ok()) {
        out.why = "receive failed: " + (result ? result->message : std::string("no result"));
    } else {
        out.busy = timing->busy;
        out.syncs = calls.syncs;
    }
    std::filesystem::remove_all(dir);
    return out;
}

void BM_Receive10000Records(benchmark::State& state) {
    for (auto _ : state) {
        const Received r = ReceiveOnce(kRecords);
        state.SetIterationTime(std::chrono::duration<double>(r.total).count());
        if (!r.why.empty()) {
            state.SkipWithError(r.why.c_str());
            return;
        }
        double frameCount = static_cast<double>(r.frames.size());
        double protocolUs = std::chrono::duration<double, std::micro>(r.busy).count() / frameCount;
        double totalUs = std::chrono::duration<double, std::micro>(r.total).count() / frameCount;
        double frameBytes = static_cast<double>(r.frames[1].size());
        double wireUs = frameBytes * 11.0 / 9600.0 * 1e6;
        state.counters["protocol_us_per_frame"] = protocolUs;
        state.counters["end_to_end_us_per_frame"] = totalUs;
        state.counters["wire_us_per_frame"] = wireUs;
        state.counters["protocol_pct_of_wire"] = 100.0 * protocolUs / wireUs;
        std::printf(
            "receive of %d records: protocol %.2f us per frame, wire %.0f us per %g-byte frame at 9600 "
            "baud: %.4f%% of wire time (goal under 1%%); end to end %.2f us per frame\n",
            kRecords, protocolUs, wireUs, frameBytes, 100.0 * protocolUs / wireUs, totalUs);
        if (r.syncs.size() != 3) {
            state.SkipWithError("expected three syncs: the receive file, the converted file, the folder");
            return;
        }
        const char* what[] = {"receive file (before the last ACK)", "converted file (before its rename)",
                              "folder (after the rename)"};
        const char* counter[] = {"sync_receive_us", "sync_converted_us", "sync_folder_us"};
        for (std::size_t i = 0; i < 3; ++i) {
            double us = std::chrono::duration<double, std::micro>(r.syncs[i]).count();
            state.counters[counter[i]] = us;
            std::printf("sync of the %s: %.0f us, %.2f%% of one frame's %.0f us on the wire\n", what[i], us,
                        100.0 * us / wireUs, wireUs);
        }
    }
}
BENCHMARK(BM_Receive10000Records)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (bench::ScalingMode()) {
        // The protocol's own work: the wire's pace, which the simulator sets, is the same per frame.
        const bool ok = bench::CheckScaling("bench_qvcomms_receive", "records received (the protocol's work per record)",
                                            1000, [](int records) {
                                                const Received r = ReceiveOnce(records);
                                                return r.why.empty() ? std::chrono::duration<double>(r.busy).count()
                                                                     : -1;
                                            });
        return ok ? 0 : 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::PrintPeakResident("bench_qvcomms_receive");
    return 0;
}
