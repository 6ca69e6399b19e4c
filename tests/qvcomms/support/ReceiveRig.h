// One receive over fake ports, the terminal's side played by the test: the transfer window's port
// is the first one its services create.
#pragma once

#include <string>
#include <vector>

#include "Fakes.h"
#include "FormFiles.h"
#include "FormReFormatTextFile.h"
#include "FormRxTx2.h"
#include "Protocol.h"
#include "ReceiveData.h"

namespace qvcomms::test {

struct ReceiveRig : WithQtApp {
    explicit ReceiveRig(const std::string& folder) : folder(folder) {}

    void Start(const std::string& type = "F734") {
        receive.Start(1, type, folder, [this](const OperationResult& r) { results.push_back(r); });
    }
    FakePort& port() { return *fakes.ports.at(0); }
    FakeTimer& timer() { return *fakes.timers.at(0); }
    void Header(std::size_t count) {
        port().Deliver(BuildFrame("zzzzzz05" + PadLeft(std::to_string(count), 6) + "     999"));
    }
    void Record(const std::string& body) { port().Deliver(BuildFrame("zzzzzz06" + body)); }
    void End() { port().Deliver(BuildFrame("zzzzzz07")); }
    // The terminal's side of an upload: header, records, end; `announced` is the header's count.
    void Upload(const std::vector<std::string>& records, bool end = true, int announced = -1) {
        Header(announced < 0 ? records.size() : static_cast<std::size_t>(announced));
        for (const std::string& r : records)
            Record(r);
        if (end) End();
    }

    std::string folder;
    FakeServices fakes;
    Services services = fakes.services();
    TFrmFiles files{*services.messages};
    TFrmReFormatTextFile reformat{files, *services.messages};
    TFrmRxTx2 rxTx{services};
    ReceiveData receive{rxTx, reformat, services};
    std::vector<OperationResult> results;
};

}  // namespace qvcomms::test
