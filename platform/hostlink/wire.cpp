#include "hostlink/wire.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace hostlink::detail {
namespace {

constexpr char kMagic[4] = {'H', 'L', 'K', '1'};

void PutInt(std::string& s, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

int32_t GetInt(std::string_view s, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return static_cast<int32_t>(v);
}

std::string Header(char kind) {
    std::string s(kMagic, 4);
    s.push_back(kind);
    return s;
}

bool IsZero(std::string_view s) {
    return s.find_first_not_of('\0') == std::string_view::npos;
}

}  // namespace

std::string EncodeRequest(const Message& message, Delivery delivery) {
    std::string s = Header(delivery == Delivery::kRequest ? 'R' : 'N');
    s.append(3, '\0');
    PutInt(s, message.message);
    PutInt(s, message.wParam);
    PutInt(s, message.lParam);
    return s;
}

bool DecodeRequest(std::string_view bytes, Message& message, Delivery& delivery) {
    if (bytes.size() != kRequestSize || bytes.substr(0, 4) != std::string_view(kMagic, 4)) return false;
    if (bytes[4] != 'R' && bytes[4] != 'N') return false;
    if (!IsZero(bytes.substr(5, 3))) return false;
    delivery = bytes[4] == 'R' ? Delivery::kRequest : Delivery::kNotice;
    message = {GetInt(bytes, 8), GetInt(bytes, 12), GetInt(bytes, 16)};
    return true;
}

std::string EncodeAnswer(const Answer& answer) {
    std::string s = Header('A');
    s.push_back(answer.handled ? 1 : 0);
    s.append(2, '\0');
    PutInt(s, answer.result);
    return s;
}

std::string EncodeRefusal() {
    std::string s = Header('X');
    s.append(7, '\0');
    return s;
}

Reply DecodeReply(std::string_view bytes, Answer& answer) {
    if (bytes.size() != kReplySize || bytes.substr(0, 4) != std::string_view(kMagic, 4))
        return Reply::kGarbage;
    if (bytes[4] == 'X' && IsZero(bytes.substr(5))) return Reply::kRefusal;
    if (bytes[4] != 'A' || (bytes[5] != 0 && bytes[5] != 1) || !IsZero(bytes.substr(6, 2)))
        return Reply::kGarbage;
    answer = {bytes[5] == 1, GetInt(bytes, 8)};
    return Reply::kAnswer;
}

int AcceptPeer(const Endpoint& endpoint, int& error) {
    for (;;) {
        const int fd = ::accept4(endpoint.ListenFd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            error = errno == EWOULDBLOCK ? EAGAIN : errno;
            return -1;
        }
        const std::optional<uid_t> peer = PeerUid(fd);
        if (peer && *peer == endpoint.AllowedUid()) return fd;
        WriteReply(fd, EncodeRefusal());
        ::close(fd);
    }
}

AcceptOutcome AcceptTurn(const Endpoint& endpoint, const std::function<void(int fd)>& take,
                         const std::function<bool()>& dropIdlest) {
    for (int taken = 0; taken < kAcceptBurst;) {
        int error = 0;
        const int fd = AcceptPeer(endpoint, error);
        if (fd >= 0) {
            take(fd);
            ++taken;
            continue;
        }
        if (error == EAGAIN) return AcceptOutcome::kDrained;
        const bool shortOfResources =
            error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
        if (!shortOfResources || !dropIdlest()) return AcceptOutcome::kBackOff;
    }
    return AcceptOutcome::kMore;
}

ReadResult ReadRequest(int fd, std::string& buffer, Message& message, Delivery& delivery) {
    while (buffer.size() < kRequestSize) {
        char chunk[kRequestSize];
        const ssize_t n = ::recv(fd, chunk, kRequestSize - buffer.size(), 0);
        if (n > 0) {
            buffer.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadResult::kNeedMore;
        return ReadResult::kBroken;  // closed early, or failed
    }
    return DecodeRequest(buffer, message, delivery) ? ReadResult::kComplete : ReadResult::kBroken;
}

void WriteReply(int fd, const std::string& reply) {
    ssize_t n;
    do {
        n = ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
}

}  // namespace hostlink::detail
