#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <future>
#include <thread>

#include "hostlink/qtserver.h"
#include "sharedvalues/session_fixture.h"

namespace {

using namespace hostlink;
using namespace std::chrono_literals;

QApplication& App() {
    static int argc = 1;
    static char name[] = "hostlink_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Sends from another thread, as the host would from its own process.
std::future<std::pair<Status, Answer>> SendLater(const std::string& folder, int32_t endpoint,
                                                 Message message) {
    return std::async(std::launch::async, [=] {
        Answer answer;
        const Status s = Send(folder, endpoint, message, answer);
        return std::make_pair(s, answer);
    });
}

// Spins the event loop until `done` holds or five seconds pass.
template <typename F>
void RunUntil(F done) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        App().processEvents(QEventLoop::AllEvents, 20);
}

class QtServerTest : public testing_support::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        App();
    }
    std::unique_ptr<Endpoint> OpenEndpoint() {
        std::unique_ptr<Endpoint> endpoint;
        EXPECT_EQ(Endpoint::Open(Folder(), endpoint), Status::kOk);
        return endpoint;
    }
};

TEST_F(QtServerTest, RequestsAreHandledOnTheUiThreadWhileAModalDialogIsOpen) {
    const auto uiThread = std::this_thread::get_id();
    QDialog dialog;
    bool onUiThread = false;
    bool modalWasOpen = false;
    QtServer server(OpenEndpoint(), [&](const Message& m, Delivery) {
        onUiThread = std::this_thread::get_id() == uiThread;
        modalWasOpen = QApplication::activeModalWidget() == &dialog;
        dialog.done(0);
        return Answer{true, m.wParam + 1};
    });
    std::future<std::pair<Status, Answer>> reply;
    QTimer::singleShot(0, [&] { reply = SendLater(Folder(), server.Number(), {1126, 41, 0}); });
    dialog.exec();
    const auto [status, answer] = reply.get();
    EXPECT_EQ(status, Status::kOk);
    EXPECT_TRUE(answer.handled);
    EXPECT_EQ(answer.result, 42);
    EXPECT_TRUE(onUiThread);
    EXPECT_TRUE(modalWasOpen);
}

TEST_F(QtServerTest, AHandlersOwnModalLoopLetsTheNextRequestIn) {
    std::atomic<bool> firstStarted{false};
    QEventLoop* firstLoop = nullptr;
    std::vector<int32_t> order;
    QtServer server(OpenEndpoint(), [&](const Message& m, Delivery) {
        order.push_back(m.message);
        if (m.message == 1) {  // like a message box: waits for the user inside the handler
            QEventLoop loop;
            firstLoop = &loop;
            firstStarted = true;
            loop.exec();
            firstLoop = nullptr;
        } else if (firstLoop != nullptr) {
            firstLoop->quit();
        }
        order.push_back(-m.message);
        return Answer{true, m.message * 10};
    });
    auto first = SendLater(Folder(), server.Number(), {1, 0, 0});
    // The second request goes out once the first handler waits in its own loop.
    auto second = std::async(std::launch::async, [&] {
        while (!firstStarted)
            std::this_thread::sleep_for(1ms);
        Answer answer;
        const Status s = Send(Folder(), server.Number(), {2, 0, 0}, answer);
        return std::make_pair(s, answer);
    });
    RunUntil([&] { return order.size() == 4; });
    EXPECT_EQ(first.get().second.result, 10);
    EXPECT_EQ(second.get().second.result, 20);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, -2, -1}));
}

TEST_F(QtServerTest, ASlowPeerDoesNotHoldUpOthersAndIsDropped) {
    int handled = 0;
    QtServer server(OpenEndpoint(), [&](const Message&, Delivery) {
        ++handled;
        return Answer{true, 7};
    });
    // Half a request, then silence.
    const int slow = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, EndpointPath(Folder(), server.Number()).c_str());
    ASSERT_EQ(::connect(slow, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::send(slow, "HLK1R\0\0\0\x64\x04", 10, MSG_NOSIGNAL), 10);

    auto reply = SendLater(Folder(), server.Number(), {1126, 0, 0});
    RunUntil([&] { return reply.wait_for(0s) == std::future_status::ready; });
    EXPECT_EQ(reply.get().first, Status::kOk);
    EXPECT_EQ(handled, 1);

    // After the endpoint's read time-out the slow connection is closed, unanswered.
    char byte;
    RunUntil([&] { return ::recv(slow, &byte, 1, MSG_DONTWAIT) == 0; });
    EXPECT_EQ(::recv(slow, &byte, 1, MSG_DONTWAIT), 0);
    ::close(slow);
    EXPECT_EQ(handled, 1);
}

TEST_F(QtServerTest, HandlerMayDestroyTheServer) {
    std::unique_ptr<QtServer> server;
    server = std::make_unique<QtServer>(OpenEndpoint(), [&](const Message&, Delivery) {
        server.reset();  // as a close request that unloads the window owning the endpoint
        return Answer{true, -1};
    });
    const std::string path = EndpointPath(Folder(), server->Number());
    auto reply = SendLater(Folder(), server->Number(), {1124, 0, 0});
    RunUntil([&] { return reply.wait_for(0s) == std::future_status::ready; });
    const auto [status, answer] = reply.get();
    EXPECT_EQ(status, Status::kOk);
    EXPECT_EQ(answer.result, -1);
    EXPECT_EQ(server, nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
    App().processEvents();  // runs the deferred deletes
}

}  // namespace
