#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "hostlink/hostlink.h"
#include "sharedvalues/session_fixture.h"
#include "sharedvalues/sharedvalues.h"

namespace {

using namespace hostlink;
using namespace std::chrono_literals;
using testing_support::Reap;
using testing_support::Spawn;

// What a handler saw, in order.
struct Seen {
    std::mutex mutex;
    std::vector<std::pair<Message, Delivery>> messages;
    void Add(const Message& m, Delivery d) {
        std::lock_guard lock(mutex);
        messages.emplace_back(m, d);
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return messages.size();
    }
};

// Handled unless the message is 9999; the result is wParam - lParam.
Answer Arithmetic(const Message& m) {
    return {m.message != 9999, m.wParam - m.lParam};
}

// A poll server run on a thread of its own for the test's duration.
class ThreadServer {
  public:
    ThreadServer(std::unique_ptr<Endpoint> endpoint, Handler handler)
        : server_(std::move(endpoint), std::move(handler)), thread_([this] {
              while (!stop_)
                  server_.ServePending(20ms);
          }) {}
    ~ThreadServer() {
        stop_ = true;
        thread_.join();
    }
    int32_t Number() const { return server_.Number(); }

  private:
    PollServer server_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A server of Arithmetic answers that records what it handles; null when no endpoint opens.
std::unique_ptr<ThreadServer> ArithmeticServer(const std::string& folder, Seen& seen) {
    std::unique_ptr<Endpoint> endpoint;
    if (Endpoint::Open(folder, endpoint) != Status::kOk) return nullptr;
    return std::make_unique<ThreadServer>(std::move(endpoint), [&seen](const Message& m, Delivery d) {
        seen.Add(m, d);
        return Arithmetic(m);
    });
}

int RawConnect(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The 20 bytes of a request, as the wire format gives them.
std::string RequestBytes(int32_t message, int32_t w, int32_t l) {
    std::string s("HLK1R\0\0\0", 8);
    for (int32_t v : {message, w, l})
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return s;
}

std::string ReadAll(int fd) {
    std::string got;
    char buf[64];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    return got;
}

class HostLinkTest : public testing_support::SessionTest {};

TEST_F(HostLinkTest, HostAndModuleExchangeRequestsAnswersAndTheCloseNotice) {
    // The host side: an endpoint published as the host's window.
    Seen hostSaw;
    std::unique_ptr<Endpoint> hostEndpoint;
    ASSERT_EQ(Endpoint::Open(Folder(), hostEndpoint), Status::kOk);
    PollServer host(std::move(hostEndpoint), [&](const Message& m, Delivery d) {
        hostSaw.Add(m, d);
        return Answer{true, 0};
    });
    ASSERT_EQ(sharedvalues::ipc_write_int32("hWndVELWIN", host.Number()), sharedvalues::kOk);

    // The module, in a process of its own: publishes its window, answers until it is closed,
    // then tells the host without waiting.
    const pid_t module = Spawn([] {
        std::unique_ptr<Endpoint> endpoint;
        if (Endpoint::Open(endpoint) != Status::kOk) return 1;
        bool closed = false;
        PollServer server(std::move(endpoint), [&](const Message& m, Delivery) {
            if (m.message == 1124) closed = true;
            return Arithmetic(m);
        });
        if (sharedvalues::ipc_write_int32("hWndARCH", server.Number()) != sharedvalues::kOk) return 2;
        while (!closed)
            server.ServePending(100ms);
        int32_t hostWindow = 0;
        if (sharedvalues::ipc_read_int32("hWndVELWIN", hostWindow) != sharedvalues::kOk) return 3;
        return Post(hostWindow, {1124, 12, 0}) == Status::kOk ? 0 : 4;
    });

    int32_t moduleWindow = 0;
    for (int i = 0; i < 500 && sharedvalues::ipc_read_int32("hWndARCH", moduleWindow) != sharedvalues::kOk;
         ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_NE(moduleWindow, 0);
    EXPECT_NE(moduleWindow, host.Number());

    struct Case {
        Message message;
        Answer expected;
    } cases[] = {
        {{1126, 0, 0}, {true, 0}},
        {{1131, 5, 6}, {true, -1}},
        {{9999, 7, 0}, {false, 7}},
        {{1324, INT32_MIN, 0}, {true, INT32_MIN}},
        {{1127, 0x7fffffff, 1}, {true, 0x7ffffffe}},
    };
    for (const auto& c : cases) {
        Answer answer{!c.expected.handled, 12345};
        ASSERT_EQ(Send(moduleWindow, c.message, answer), Status::kOk) << c.message.message;
        EXPECT_EQ(answer.handled, c.expected.handled) << c.message.message;
        EXPECT_EQ(answer.result, c.expected.result) << c.message.message;
    }
    Answer closing;
    ASSERT_EQ(Send(moduleWindow, {1124, 0, 0}, closing), Status::kOk);
    EXPECT_TRUE(closing.handled);
    EXPECT_EQ(Reap(module), 0);

    // The notice was queued before the module ended; the host finds it afterwards.
    EXPECT_EQ(host.ServePending(1000ms), 1);
    ASSERT_EQ(hostSaw.Count(), 1u);
    EXPECT_EQ(hostSaw.messages[0].first.message, 1124);
    EXPECT_EQ(hostSaw.messages[0].first.wParam, 12);
    EXPECT_EQ(hostSaw.messages[0].second, Delivery::kNotice);
}

TEST_F(HostLinkTest, NoticeReturnsBeforeAnyoneServesIt) {
    std::unique_ptr<Endpoint> endpoint;
    ASSERT_EQ(Endpoint::Open(Folder(), endpoint), Status::kOk);
    Seen seen;
    PollServer server(std::move(endpoint), [&](const Message& m, Delivery d) {
        seen.Add(m, d);
        return Answer{true, 1};
    });
    // Nobody is serving the endpoint yet; the posts still return at once.
    EXPECT_EQ(Post(Folder(), server.Number(), {1124, 12, 0}, 200ms), Status::kOk);
    EXPECT_EQ(Post(Folder(), server.Number(), {1126, 0, 0}, 200ms), Status::kOk);
    EXPECT_EQ(server.ServePending(1000ms), 2);
    ASSERT_EQ(seen.Count(), 2u);
    EXPECT_EQ(seen.messages[0].first.message, 1124);
    EXPECT_EQ(seen.messages[1].first.message, 1126);
    EXPECT_EQ(seen.messages[1].second, Delivery::kNotice);
}

TEST_F(HostLinkTest, EndpointsGetDistinctNumbersAndTakeTheirSocketWithThem) {
    std::unique_ptr<Endpoint> a, b;
    ASSERT_EQ(Endpoint::Open(Folder(), a), Status::kOk);
    ASSERT_EQ(Endpoint::Open(Folder(), b), Status::kOk);
    EXPECT_NE(a->Number(), b->Number());
    EXPECT_GT(a->Number(), 0);
    const std::string path = a->Path();
    EXPECT_EQ(path, EndpointPath(Folder(), a->Number()));
    EXPECT_TRUE(std::filesystem::exists(path));
    a.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HostLinkTest, EveryFailureIsCleanAndBounded) {
    // An endpoint that was closed.
    std::unique_ptr<Endpoint> gone;
    ASSERT_EQ(Endpoint::Open(Folder(), gone), Status::kOk);
    const int32_t goneNumber = gone->Number();
    gone.reset();

    // A socket file left behind with nobody listening.
    const int32_t staleNumber = 900;
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, EndpointPath(Folder(), staleNumber).c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    }

    // An endpoint that accepts (its backlog does) but never answers.
    std::unique_ptr<Endpoint> deaf;
    ASSERT_EQ(Endpoint::Open(Folder(), deaf), Status::kOk);

    // An endpoint whose process dies while handling the request.
    const pid_t dying = Spawn([] {
        std::unique_ptr<Endpoint> endpoint;
        if (Endpoint::Open(endpoint) != Status::kOk) return 1;
        PollServer server(std::move(endpoint), [](const Message&, Delivery) -> Answer {
            ::raise(SIGKILL);
            return {};
        });
        if (sharedvalues::ipc_write_int32("hWndDYING", server.Number()) != sharedvalues::kOk) return 2;
        for (;;)
            server.ServePending(1000ms);
    });
    int32_t dyingNumber = 0;
    for (int i = 0; i < 500 && sharedvalues::ipc_read_int32("hWndDYING", dyingNumber) != sharedvalues::kOk;
         ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_NE(dyingNumber, 0);

    // A peer that answers with something that is not an answer.
    std::unique_ptr<Endpoint> babbler;
    ASSERT_EQ(Endpoint::Open(Folder(), babbler), Status::kOk);
    std::thread babble([&] {
        pollfd p{babbler->ListenFd(), POLLIN, 0};
        ::poll(&p, 1, 5000);
        const int fd = ::accept(babbler->ListenFd(), nullptr, nullptr);
        char request[20];
        ::recv(fd, request, sizeof request, MSG_WAITALL);
        ::send(fd, "HLK1Q_garbage", 12, MSG_NOSIGNAL);
        ::close(fd);
    });

    struct Case {
        const char* what;
        int32_t endpoint;
        Status expected;
    } cases[] = {
        {"never opened", 777, Status::kNoEndpoint},
        {"closed", goneNumber, Status::kNoEndpoint},
        {"stale socket file", staleNumber, Status::kNoEndpoint},
        {"never answers", deaf->Number(), Status::kTimedOut},
        {"answers garbage", babbler->Number(), Status::kProtocolError},
        {"dies mid-request", dyingNumber, Status::kClosed},
    };
    for (const auto& c : cases) {
        Answer answer{true, 42};
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(Send(Folder(), c.endpoint, {1124, 0, 0}, answer, 300ms), c.expected) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << c.what;
        EXPECT_TRUE(answer.handled && answer.result == 42) << c.what << ": a failure leaves the answer alone";
    }
    babble.join();
    EXPECT_EQ(Reap(dying), 100 + SIGKILL);

    Answer answer;
    EXPECT_EQ(Send(Folder() + "/no-such-folder", 1, {1124, 0, 0}, answer, 300ms), Status::kNoSession);
    ::unsetenv(sharedvalues::kSessionVariable);
    EXPECT_EQ(Send(1, {1124, 0, 0}, answer, 300ms), Status::kNoSession);
    EXPECT_EQ(Post(1, {1124, 0, 0}, 300ms), Status::kNoSession);
}

TEST_F(HostLinkTest, SessionPathTooLongForASocketIsReported) {
    std::string deep = Folder();
    while (deep.size() < 120)
        deep += "/deeper-folder";
    std::filesystem::create_directories(deep);
    std::unique_ptr<Endpoint> endpoint;
    EXPECT_EQ(Endpoint::Open(deep, endpoint), Status::kPathTooLong);
    Answer answer;
    EXPECT_EQ(Send(deep, 1, {1124, 0, 0}, answer, 300ms), Status::kPathTooLong);
}

TEST_F(HostLinkTest, EndpointDropsBadRequestsAndServesOn) {
    Seen seen;
    std::unique_ptr<ThreadServer> serving = ArithmeticServer(Folder(), seen);
    ASSERT_NE(serving, nullptr);
    ThreadServer& server = *serving;
    const std::string path = EndpointPath(Folder(), server.Number());
    std::string badKind = RequestBytes(1124, 0, 0);
    badKind[4] = 'Z';
    for (const std::string& bytes : {std::string(20, 'x'), badKind, RequestBytes(1124, 0, 0).substr(0, 11)}) {
        const int fd = RawConnect(path);
        ASSERT_GE(fd, 0);
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        EXPECT_EQ(ReadAll(fd), "") << "a bad request gets no answer";
        ::close(fd);
    }
    EXPECT_EQ(seen.Count(), 0u);
    Answer answer;
    ASSERT_EQ(Send(Folder(), server.Number(), {1126, 9, 4}, answer), Status::kOk);
    EXPECT_EQ(answer.result, 5);
}

TEST_F(HostLinkTest, HalfSentRequestsHoldUpNoOtherPeer) {
    Seen seen;
    std::unique_ptr<ThreadServer> serving = ArithmeticServer(Folder(), seen);
    ASSERT_NE(serving, nullptr);
    ThreadServer& server = *serving;
    const std::string path = EndpointPath(Folder(), server.Number());
    const std::string request = RequestBytes(1127, 3, 1);
    std::vector<int> slow;
    for (int i = 0; i < 3; ++i) {
        const int fd = RawConnect(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, request.data(), 10, MSG_NOSIGNAL), 10);
        slow.push_back(fd);
    }
    // Each of them would hold the endpoint for its whole read time-out, one after another.
    Answer answer;
    EXPECT_EQ(Send(Folder(), server.Number(), {1126, 9, 4}, answer, 1000ms), Status::kOk);
    EXPECT_EQ(answer.result, 5);

    // A slow peer that finishes in time is answered; the others are closed unanswered.
    ASSERT_EQ(::send(slow[1], request.data() + 10, 10, MSG_NOSIGNAL), 10);
    EXPECT_EQ(ReadAll(slow[1]), std::string("HLK1A\x01\0\0\x02\0\0\0", 12));
    EXPECT_EQ(ReadAll(slow[0]), "");
    EXPECT_EQ(ReadAll(slow[2]), "");
    for (int fd : slow)
        ::close(fd);
    EXPECT_EQ(seen.Count(), 2u);
}

TEST_F(HostLinkTest, PeersOfAnotherUserAreRefused) {
    std::unique_ptr<Endpoint> endpoint;
    ASSERT_EQ(Endpoint::Open(Folder(), endpoint), Status::kOk);
    // This endpoint serves only a user we are not, so our own requests come from "another user".
    endpoint->SetAllowedUid(::geteuid() + 1);
    Seen seen;
    ThreadServer server(std::move(endpoint), [&](const Message& m, Delivery d) {
        seen.Add(m, d);
        return Answer{true, 0};
    });
    Answer answer{false, 99};
    EXPECT_EQ(Send(Folder(), server.Number(), {1124, 0, 0}, answer), Status::kRefused);
    EXPECT_EQ(answer.result, 99);
    // A notice is refused as well, whether or not it was handed over before the endpoint hung up.
    const Status posted = Post(Folder(), server.Number(), {1124, 12, 0});
    EXPECT_TRUE(posted == Status::kOk || posted == Status::kRefused) << StatusText(posted);

    const int fd = RawConnect(EndpointPath(Folder(), server.Number()));
    const std::string request = RequestBytes(1126, 0, 0);
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    EXPECT_EQ(ReadAll(fd), std::string("HLK1X\0\0\0\0\0\0\0", 12));
    ::close(fd);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(seen.Count(), 0u) << "a refused peer's message must never reach the handler";
}

TEST_F(HostLinkTest, ProcessRunningAsAnotherUserIsRefusedBothWays) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
    const uid_t nobody = 65534;
    std::unique_ptr<Endpoint> endpoint;
    ASSERT_EQ(Endpoint::Open(Folder(), endpoint), Status::kOk);
    // Let the other user reach the socket, so that only the peer check stands in the way.
    ASSERT_EQ(::chmod(Folder().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(endpoint->Path().c_str(), 0666), 0);
    Seen seen;
    ThreadServer server(std::move(endpoint), [&](const Message& m, Delivery d) {
        seen.Add(m, d);
        return Answer{true, 0};
    });
    const std::string folder = Folder();
    const int32_t number = server.Number();
    const pid_t child = Spawn([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) return 1;
        // Our own side sends nothing into a session that another user owns.
        Answer answer;
        if (Send(folder, number, {1124, 0, 0}, answer, 1000ms) != Status::kNoSession) return 2;
        // The endpoint's check, met by writing the request by hand.
        const int fd = RawConnect(EndpointPath(folder, number));
        if (fd < 0) return 3;
        const std::string request = RequestBytes(1124, 0, 0);
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        return ReadAll(fd) == std::string("HLK1X\0\0\0\0\0\0\0", 12) ? 0 : 4;
    });
    EXPECT_EQ(Reap(child), 0);
    EXPECT_EQ(seen.Count(), 0u);
}

TEST(PeerCredentials, PeerUidIsTheConnectedProcessesUser) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(PeerUid(pair[0]), ::geteuid());
    ::close(pair[0]);
    ::close(pair[1]);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    EXPECT_EQ(PeerUid(pipeFds[0]), std::nullopt) << "not a socket";
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

}  // namespace
