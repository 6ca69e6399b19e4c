// The listening side without an event loop.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hostlink/wire.h"
#include "sharedvalues/sharedvalues.h"

namespace hostlink {

Endpoint::Endpoint(int fd, int32_t number, std::string path)
    : fd_(fd), number_(number), path_(std::move(path)), allowedUid_(::geteuid()) {}

Endpoint::~Endpoint() {
    ::close(fd_);
    ::unlink(path_.c_str());
}

Status Endpoint::Open(const std::string& folder, std::unique_ptr<Endpoint>& endpoint) {
    if (sharedvalues::CheckSessionFolder(folder) != sharedvalues::kOk) return Status::kNoSession;
    // Numbers are never handed out twice in a session; a name already taken (a counter file
    // removed by hand) just moves on to the next number.
    for (int attempt = 0; attempt < 16; ++attempt) {
        int32_t number = 0;
        if (sharedvalues::NextEndpointNumber(folder, number) != sharedvalues::kOk) return Status::kIoError;
        const std::string path = EndpointPath(folder, number);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (path.size() >= sizeof addr.sun_path) return Status::kPathTooLong;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return Status::kIoError;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EADDRINUSE) continue;
            return Status::kIoError;
        }
        if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
            ::close(fd);
            ::unlink(path.c_str());
            return Status::kIoError;
        }
        endpoint.reset(new Endpoint(fd, number, path));
        return Status::kOk;
    }
    return Status::kIoError;
}

Status Endpoint::Open(std::unique_ptr<Endpoint>& endpoint) {
    std::string folder;
    if (sharedvalues::SessionFolder(folder) != sharedvalues::kOk) return Status::kNoSession;
    return Open(folder, endpoint);
}

PollServer::PollServer(std::unique_ptr<Endpoint> endpoint, Handler handler)
    : endpoint_(std::move(endpoint)), handler_(std::move(handler)) {}

int PollServer::ServePending(std::chrono::milliseconds wait) {
    pollfd p{endpoint_->ListenFd(), POLLIN, 0};
    int n;
    do {
        n = ::poll(&p, 1, static_cast<int>(wait.count()));
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return 0;

    int handled = 0;
    for (int fd; (fd = detail::AcceptPeer(*endpoint_)) >= 0;) {
        const auto deadline = std::chrono::steady_clock::now() + detail::kRequestReadTimeout;
        std::string buffer;
        Message message;
        Delivery delivery;
        detail::ReadResult r;
        while ((r = detail::ReadRequest(fd, buffer, message, delivery)) == detail::ReadResult::kNeedMore) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd c{fd, POLLIN, 0};
            if (left.count() <= 0 || (::poll(&c, 1, static_cast<int>(left.count())) == 0)) break;
        }
        if (r == detail::ReadResult::kComplete) {
            const Answer answer = handler_(message, delivery);
            if (delivery == Delivery::kRequest) detail::WriteReply(fd, detail::EncodeAnswer(answer));
            ++handled;
        }
        ::close(fd);
    }
    return handled;
}

}  // namespace hostlink
