// Endpoints in a process that is out of file descriptors, served from Qt's event loop and from a
// poll loop alike (the program crowded_endpoint).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostlink/hostlink.h"
#include "sharedvalues/session_fixture.h"

namespace {

using namespace hostlink;
using namespace std::chrono_literals;
using testing_support::Reap;

// crowded_endpoint run as a child; ends when its input closes.
class Crowded {
  public:
    explicit Crowded(std::vector<std::string> args) {
        int in[2], out[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            std::vector<char*> argv{const_cast<char*>(CROWDED_ENDPOINT_PROGRAM)};
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(CROWDED_ENDPOINT_PROGRAM, argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
        number_ = ReadNumber();
    }
    ~Crowded() {
        ::close(input_);
        pollfd p{output_, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) ::kill(pid_, SIGKILL);
        EXPECT_EQ(Reap(pid_), 0);
        ::close(output_);
    }
    // The endpoint's number; 0 when it did not start.
    int32_t Number() const { return number_; }
    // Frees the descriptors the child holds itself.
    void GiveBack() { EXPECT_EQ(::write(input_, "f", 1), 1); }
    // User and system CPU time the child has used so far.
    std::chrono::milliseconds CpuTime() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i >= 14) ticks += std::stol(field);
        return std::chrono::milliseconds(ticks * 1000 / ::sysconf(_SC_CLK_TCK));
    }

  private:
    int32_t ReadNumber() {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{output_, POLLIN, 0};
            char chunk[64];
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::read(output_, chunk, sizeof chunk);
            if (n <= 0) break;
            line.append(chunk, static_cast<std::size_t>(n));
        }
        return line.rfind("endpoint ", 0) == 0 ? std::atoi(line.c_str() + 9) : 0;
    }
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
    int32_t number_ = 0;
};

// A connection that sends the first half of a request and then nothing.
int HalfSent(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::send(fd, "HLK1R\0\0\0\x64\x04", 10, MSG_NOSIGNAL) != 10) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class CrowdTest : public testing_support::SessionTest, public testing::WithParamInterface<const char*> {};

TEST_P(CrowdTest, AFloodOfIdleConnectionsAtTheOpenFileLimitDoesNotShutOutTheHost) {
    Crowded endpoint({GetParam(), "limit", "8"});
    ASSERT_NE(endpoint.Number(), 0);
    // Far more idle peers than the endpoint has descriptors for, all ahead of the host.
    std::vector<int> flood;
    for (int i = 0; i < 60; ++i) {
        const int fd = HalfSent(EndpointPath(Folder(), endpoint.Number()));
        ASSERT_GE(fd, 0);
        flood.push_back(fd);
    }
    // The host's request gets through: the idlest peers make room for it.
    Answer answer;
    EXPECT_EQ(Send(Folder(), endpoint.Number(), {1126, 41, 0}, answer, 1500ms), Status::kOk);
    EXPECT_EQ(answer.result, 42);
    for (int fd : flood)
        ::close(fd);
}

TEST_P(CrowdTest, AtItsOwnOpenFileLimitTheEndpointWaitsWithoutSpinningAndServesLater) {
    Crowded endpoint({GetParam(), "hoard"});
    ASSERT_NE(endpoint.Number(), 0);
    auto reply = std::async(std::launch::async, [&] {
        Answer answer;
        const Status s = Send(Folder(), endpoint.Number(), {1126, 9, 0}, answer, 10s);
        return std::make_pair(s, answer.result);
    });
    // The request waits in the endpoint's backlog, which it cannot take in yet.
    std::this_thread::sleep_for(200ms);
    const auto before = endpoint.CpuTime();
    std::this_thread::sleep_for(1s);
    EXPECT_LT(endpoint.CpuTime() - before, 250ms) << "the endpoint spins while it cannot accept";
    EXPECT_NE(reply.wait_for(0s), std::future_status::ready);

    endpoint.GiveBack();
    const auto [status, result] = reply.get();
    EXPECT_EQ(status, Status::kOk);
    EXPECT_EQ(result, 10);
}

INSTANTIATE_TEST_SUITE_P(Servers, CrowdTest, testing::Values("qt", "poll"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "qt" ? "QtEventLoop" : "PollLoop";
                         });

}  // namespace
