// Window messages between the suite's host and its modules, over Unix sockets in the session folder.
//
// Each endpoint (a window that takes messages) listens on "endpoint-N" in the session folder; its
// number N is what the shared-value store holds as that window's handle. A request is a message
// number with two 32-bit parameters; its answer says whether the message was handled and gives a
// 32-bit result. A notice is a request that wants no answer: the sender does not wait for it.
//
// Wire format, one message per connection, all integers little-endian:
//   request  (20 bytes): "HLK1", kind 'R' (answer wanted) or 'N' (notice), 3 zero bytes,
//                        message (int32), wParam (int32), lParam (int32)
//   answer   (12 bytes): "HLK1", 'A', handled (0 or 1), 2 zero bytes, result (int32)
//   refusal  (12 bytes): "HLK1", 'X', 7 zero bytes; sent to a peer of another user, then closed
// The sender writes its request and, for 'R', reads the answer; the endpoint closes afterwards.
//
// Both sides check the other's user id (SO_PEERCRED): a peer running as another user is refused.
// Every call has a time-out; a peer that vanishes mid-request gives a failure, never a hang.
//
// Thread safety: Send and Post may be called from any thread. An Endpoint and the servers over
// it belong to the thread that serves them; see qtserver.h for delivery on Qt's UI thread.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hostlink {

struct Message {
    int32_t message = 0;
    int32_t wParam = 0;
    int32_t lParam = 0;
};

struct Answer {
    bool handled = false;
    int32_t result = 0;
};

enum class Status {
    kOk,
    kNoSession,      // no usable session folder
    kPathTooLong,    // the session folder's path is too long for a socket name
    kNoEndpoint,     // no endpoint listens under that number
    kRefused,        // the peer runs as another user (refused by us or by it)
    kClosed,         // the endpoint closed the connection before answering (it went away)
    kTimedOut,       // no answer within the time-out
    kProtocolError,  // the peer sent something that is not an answer
    kIoError,        // the socket calls failed
};

// A short English text for a status.
const char* StatusText(Status status);

// How long a request waits for its answer unless the caller says otherwise.
inline constexpr std::chrono::milliseconds kDefaultTimeout{5000};

// The socket file of endpoint `number` in the session folder.
std::string EndpointPath(const std::string& folder, int32_t number);

// ---- Sending ----------------------------------------------------------------------------------

// Sends `message` to the endpoint and waits at most `timeout` for its answer.
Status Send(const std::string& folder, int32_t endpoint, const Message& message, Answer& answer,
            std::chrono::milliseconds timeout = kDefaultTimeout);
// Sends `message` as a notice: returns once it is handed to the endpoint's socket, without
// waiting for it to be handled. `timeout` bounds only the hand-over.
Status Post(const std::string& folder, int32_t endpoint, const Message& message,
            std::chrono::milliseconds timeout = kDefaultTimeout);
// The same in the session VELWIN_SESSION names.
Status Send(int32_t endpoint, const Message& message, Answer& answer,
            std::chrono::milliseconds timeout = kDefaultTimeout);
Status Post(int32_t endpoint, const Message& message, std::chrono::milliseconds timeout = kDefaultTimeout);

// ---- Receiving --------------------------------------------------------------------------------

enum class Delivery { kRequest, kNotice };
// Handles one message. The answer of a notice goes nowhere. REQUIRES: does not throw.
using Handler = std::function<Answer(const Message&, Delivery)>;

// The user id of the process at the other end of a connected Unix socket.
std::optional<uid_t> PeerUid(int fd);

// A listening endpoint. Closing it (destroying the object) removes its socket file.
class Endpoint {
  public:
    // Opens an endpoint under the session's next endpoint number.
    static Status Open(const std::string& folder, std::unique_ptr<Endpoint>& endpoint);
    // The same in the session VELWIN_SESSION names.
    static Status Open(std::unique_ptr<Endpoint>& endpoint);
    ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    int32_t Number() const { return number_; }
    const std::string& Path() const { return path_; }
    // The listening socket (non-blocking), for a poll loop or a socket notifier.
    int ListenFd() const { return fd_; }
    // Peers running as any other user are refused. Our own effective user id unless changed.
    uid_t AllowedUid() const { return allowedUid_; }
    void SetAllowedUid(uid_t uid) { allowedUid_ = uid; }

  private:
    Endpoint(int fd, int32_t number, std::string path);
    int fd_;
    int32_t number_;
    std::string path_;
    uid_t allowedUid_;
};

// Serves an endpoint without an event loop: for the suite host and for tests. Connections are
// served side by side: a peer that sends its request slowly holds up no other. Once the process
// is out of file descriptors, the peer silent longest is dropped to make room for the next, and
// without such a peer accepting pauses for a moment rather than spinning.
//
// REQUIRES: the handler does not call back into its server.
class PollServer {
  public:
    PollServer(std::unique_ptr<Endpoint> endpoint, Handler handler);
    ~PollServer();  // closes the connections still waiting for their request
    PollServer(const PollServer&) = delete;
    PollServer& operator=(const PollServer&) = delete;

    int32_t Number() const { return endpoint_->Number(); }
    int ListenFd() const { return endpoint_->ListenFd(); }
    Endpoint& endpoint() { return *endpoint_; }

    // Waits up to `wait` until a message is handled, serving every connection meanwhile.
    // Returns how many messages were handled.
    int ServePending(std::chrono::milliseconds wait);

    // For a poll loop of the caller's own: appends the descriptors to wait on for reading, and
    // returns how long at most to wait before the next ServeReady (-1: no limit).
    int AddPollFds(std::vector<pollfd>& fds) const;
    // Without waiting: takes in new connections, reads what has arrived of every request,
    // handles each request that is complete, and drops the connections whose time is up.
    // Returns how many messages were handled.
    int ServeReady();

  private:
    using Clock = std::chrono::steady_clock;
    struct Peer {
        int fd;
        std::string buffer;          // the request's bytes so far
        Clock::time_point deadline;  // closed unanswered when its request is not complete by then
        Clock::time_point lastHeard;
    };
    // Reads from the peer; handles its request when complete. False when the peer is done with.
    bool Serve(Peer& peer, int& handled);
    bool DropIdlest();

    std::unique_ptr<Endpoint> endpoint_;
    Handler handler_;
    std::vector<Peer> peers_;       // connections whose request is still arriving
    Clock::time_point acceptFrom_;  // accepting backs off until then
};

}  // namespace hostlink
