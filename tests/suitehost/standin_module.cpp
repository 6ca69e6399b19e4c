// Stands in for boxwell under the host: reads its sign-on values, publishes its window, answers
// the host's messages, and on a close request withdraws its window and tells the host.
// A shared value STANDIN_HOLD makes it wait for a value STANDIN_GO before anything else (as a
// slow start-up); a value STANDIN_EXIT makes it end then with that exit status. With a value
// STANDIN_BUSY it answers close and prepare-to-exit as a busy module does, and stays.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "hostlink/hostlink.h"
#include "sharedvalues/sharedvalues.h"

namespace {

void Say(const std::string& line) {
    std::printf("standin: %s\n", line.c_str());
    std::fflush(stdout);
}

std::string Text(const char* name) {
    std::string value;
    return sharedvalues::ipc_read(name, value) == sharedvalues::kOk ? value : "<missing>";
}

}  // namespace

int main() {
    int32_t host = 0;
    if (sharedvalues::ipc_read_int32("hWndVELWIN", host) != sharedvalues::kOk) {
        Say("no host window");
        return 10;
    }
    std::string hold;
    if (sharedvalues::ipc_read("STANDIN_HOLD", hold) == sharedvalues::kOk) {
        Say("holding");
        while (sharedvalues::ipc_read("STANDIN_GO", hold) != sharedvalues::kOk)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string exitNow;
    if (sharedvalues::ipc_read("STANDIN_EXIT", exitNow) == sharedvalues::kOk)
        return std::atoi(exitNow.c_str());
    std::string password;
    Say("USER_ID=" + Text("USER_ID") + " USER_SLEVEL=" + Text("USER_SLEVEL") +
        " VELWIN_PATH=" + Text("VELWIN_PATH") + " password " +
        (sharedvalues::ipc_read("USER_PASSWORD", password) == sharedvalues::kOk ? "present" : "missing"));

    std::string busyValue;
    const bool busy = sharedvalues::ipc_read("STANDIN_BUSY", busyValue) == sharedvalues::kOk;

    std::unique_ptr<hostlink::Endpoint> endpoint;
    if (hostlink::Endpoint::Open(endpoint) != hostlink::Status::kOk) return 11;
    bool closed = false;
    hostlink::PollServer server(std::move(endpoint), [&](const hostlink::Message& m, hostlink::Delivery) {
        switch (m.message) {
            case 1124:
                closed = !busy;
                return hostlink::Answer{true, busy ? 0 : -1};
            case 1131:
                return hostlink::Answer{true, busy ? 0 : -1};
            case 1126:
            case 1127:
                return hostlink::Answer{true, -1};
            case 1133:
                return hostlink::Answer{true, 0};
            case 1324: {
                int16_t x = 0, y = 0;
                sharedvalues::ipc_read_int16("FormPosX", x);
                sharedvalues::ipc_read_int16("FormPosY", y);
                Say("moved to " + std::to_string(x) + " " + std::to_string(y));
                return hostlink::Answer{true, -1};
            }
            default:
                return hostlink::Answer{false, -1};
        }
    });
    if (sharedvalues::ipc_write_int32("hWndARCH", server.Number()) != sharedvalues::kOk) return 12;
    Say("ready");
    while (!closed)
        server.ServePending(std::chrono::milliseconds(1000));

    std::string buffer(4, '\0');
    int16_t length = 0;
    sharedvalues::ipc_extract("hWndARCH", buffer, length);
    return hostlink::Post(host, {1124, 12, 0}) == hostlink::Status::kOk ? 0 : 13;
}
