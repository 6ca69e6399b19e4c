// The listening side without an event loop.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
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

PollServer::~PollServer() {
    for (const Peer& p : peers_)
        ::close(p.fd);
}

int PollServer::ServePending(std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    int handled = ServeReady();
    std::vector<pollfd> fds;
    while (handled == 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) break;
        fds.clear();
        const int limit = AddPollFds(fds);
        const int timeout = limit < 0 ? static_cast<int>(left) : std::min(limit, static_cast<int>(left));
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
        handled += ServeReady();
    }
    return handled;
}

int PollServer::AddPollFds(std::vector<pollfd>& fds) const {
    const auto now = Clock::now();
    auto next = Clock::time_point::max();
    if (now >= acceptFrom_)
        fds.push_back({endpoint_->ListenFd(), POLLIN, 0});
    else
        next = acceptFrom_;
    for (const Peer& p : peers_) {
        fds.push_back({p.fd, POLLIN, 0});
        next = std::min(next, p.deadline);
    }
    if (next == Clock::time_point::max()) return -1;
    return static_cast<int>(
        std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(next - now).count()));
}

bool PollServer::Serve(Peer& peer, int& handled) {
    Message message;
    Delivery delivery;
    const std::size_t had = peer.buffer.size();
    const detail::ReadResult r = detail::ReadRequest(peer.fd, peer.buffer, message, delivery);
    if (r == detail::ReadResult::kNeedMore) {
        const auto now = Clock::now();
        if (peer.buffer.size() > had) peer.lastHeard = now;
        if (now < peer.deadline) return true;
    } else if (r == detail::ReadResult::kComplete) {
        const Answer answer = handler_(message, delivery);
        if (delivery == Delivery::kRequest) detail::WriteReply(peer.fd, detail::EncodeAnswer(answer));
        ++handled;
    }
    ::close(peer.fd);
    return false;
}

bool PollServer::DropIdlest() {
    if (peers_.empty()) return false;
    const auto idlest = std::min_element(
        peers_.begin(), peers_.end(), [](const Peer& a, const Peer& b) { return a.lastHeard < b.lastHeard; });
    ::close(idlest->fd);
    peers_.erase(idlest);
    return true;
}

int PollServer::ServeReady() {
    int handled = 0;
    std::erase_if(peers_, [&](Peer& p) { return !Serve(p, handled); });
    if (Clock::now() < acceptFrom_) return handled;
    const detail::AcceptOutcome outcome = detail::AcceptTurn(
        *endpoint_,
        [&](int fd) {
            // Most requests have arrived whole by the time their connection is taken in.
            const auto now = Clock::now();
            Peer peer{fd, {}, now + detail::kRequestReadTimeout, now};
            if (Serve(peer, handled)) peers_.push_back(std::move(peer));
        },
        [this] { return DropIdlest(); });
    if (outcome == detail::AcceptOutcome::kBackOff) acceptFrom_ = Clock::now() + detail::kAcceptBackOff;
    return handled;
}

}  // namespace hostlink
