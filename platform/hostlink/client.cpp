// The sending side: one connection per message, every wait bounded by the caller's time-out.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "hostlink/wire.h"
#include "sharedvalues/sharedvalues.h"

namespace hostlink {
namespace {

using Clock = std::chrono::steady_clock;

int MillisLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until `fd` is ready for `events` or the deadline passes.
Status WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, MillisLeft(deadline));
        if (n > 0) return Status::kOk;
        if (n == 0) return Status::kTimedOut;
        if (errno != EINTR) return Status::kIoError;
    }
}

class Socket {
  public:
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd_ = -1;
};

// Connects to the endpoint and checks that it runs as our own user.
Status Connect(const std::string& folder, int32_t endpoint, Clock::time_point deadline, Socket& sock) {
    if (sharedvalues::CheckSessionFolder(folder) != sharedvalues::kOk) return Status::kNoSession;
    const std::string path = EndpointPath(folder, endpoint);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return Status::kPathTooLong;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    sock.fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (sock.fd_ < 0) return Status::kIoError;
    for (;;) {
        if (::connect(sock.fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) break;
        if (errno == EINTR) continue;
        if (errno == EAGAIN) {  // the endpoint's backlog is full: it is slow, not gone
            if (MillisLeft(deadline) == 0) return Status::kTimedOut;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (errno == ENOENT || errno == ECONNREFUSED || errno == ENOTDIR) return Status::kNoEndpoint;
        return Status::kIoError;
    }
    const std::optional<uid_t> owner = PeerUid(sock.fd_);
    if (!owner || *owner != ::geteuid()) return Status::kRefused;
    return Status::kOk;
}

Status WriteAll(int fd, const std::string& bytes, Clock::time_point deadline) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (Status s = WaitFor(fd, POLLOUT, deadline); s != Status::kOk) return s;
            continue;
        }
        return (errno == EPIPE || errno == ECONNRESET) ? Status::kClosed : Status::kIoError;
    }
    return Status::kOk;
}

Status ReadReply(int fd, Clock::time_point deadline, std::string& reply) {
    while (reply.size() < detail::kReplySize) {
        char chunk[detail::kReplySize];
        const ssize_t n = ::recv(fd, chunk, detail::kReplySize - reply.size(), 0);
        if (n > 0) {
            reply.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) return Status::kClosed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (Status s = WaitFor(fd, POLLIN, deadline); s != Status::kOk) return s;
            continue;
        }
        return errno == ECONNRESET ? Status::kClosed : Status::kIoError;
    }
    return Status::kOk;
}

// Writes the request. A refusing endpoint may close before it is written; its refusal is
// still readable then, and says why.
Status WriteRequest(int fd, const Message& message, Delivery delivery, Clock::time_point deadline) {
    const Status written = WriteAll(fd, detail::EncodeRequest(message, delivery), deadline);
    if (written == Status::kOk) return written;
    std::string reply;
    Answer ignored;
    if (ReadReply(fd, Clock::now(), reply) == Status::kOk &&
        detail::DecodeReply(reply, ignored) == detail::Reply::kRefusal)
        return Status::kRefused;
    return written;
}

}  // namespace

std::string EndpointPath(const std::string& folder, int32_t number) {
    return folder + "/endpoint-" + std::to_string(number);
}

Status Send(const std::string& folder, int32_t endpoint, const Message& message, Answer& answer,
            std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    Socket sock;
    if (Status s = Connect(folder, endpoint, deadline, sock); s != Status::kOk) return s;
    if (Status s = WriteRequest(sock.fd_, message, Delivery::kRequest, deadline); s != Status::kOk) return s;
    std::string reply;
    if (Status s = ReadReply(sock.fd_, deadline, reply); s != Status::kOk) return s;
    Answer got;
    switch (detail::DecodeReply(reply, got)) {
        case detail::Reply::kRefusal:
            return Status::kRefused;
        case detail::Reply::kGarbage:
            return Status::kProtocolError;
        case detail::Reply::kAnswer:
            break;
    }
    answer = got;
    return Status::kOk;
}

Status Post(const std::string& folder, int32_t endpoint, const Message& message,
            std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    Socket sock;
    if (Status s = Connect(folder, endpoint, deadline, sock); s != Status::kOk) return s;
    return WriteRequest(sock.fd_, message, Delivery::kNotice, deadline);
}

Status Send(int32_t endpoint, const Message& message, Answer& answer, std::chrono::milliseconds timeout) {
    std::string folder;
    if (sharedvalues::SessionFolder(folder) != sharedvalues::kOk) return Status::kNoSession;
    return Send(folder, endpoint, message, answer, timeout);
}

Status Post(int32_t endpoint, const Message& message, std::chrono::milliseconds timeout) {
    std::string folder;
    if (sharedvalues::SessionFolder(folder) != sharedvalues::kOk) return Status::kNoSession;
    return Post(folder, endpoint, message, timeout);
}

std::optional<uid_t> PeerUid(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return std::nullopt;
    return cred.uid;
}

const char* StatusText(Status status) {
    switch (status) {
        case Status::kOk:
            return "ok";
        case Status::kNoSession:
            return "no session";
        case Status::kPathTooLong:
            return "the session folder's path is too long for a socket";
        case Status::kNoEndpoint:
            return "no such endpoint";
        case Status::kRefused:
            return "refused: the peer runs as another user";
        case Status::kClosed:
            return "the endpoint closed the connection without answering";
        case Status::kTimedOut:
            return "timed out";
        case Status::kProtocolError:
            return "the endpoint's reply is not an answer";
        case Status::kIoError:
            return "socket error";
    }
    return "unknown status";
}

}  // namespace hostlink
