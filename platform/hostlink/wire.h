// Inside the host link: the frames of hostlink.h and the endpoint side of a connection.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "hostlink/hostlink.h"

namespace hostlink::detail {

inline constexpr std::size_t kRequestSize = 20;
inline constexpr std::size_t kReplySize = 12;
// How long an endpoint waits for a request's bytes once it has accepted the connection.
inline constexpr std::chrono::milliseconds kRequestReadTimeout{2000};

std::string EncodeRequest(const Message& message, Delivery delivery);
bool DecodeRequest(std::string_view bytes, Message& message, Delivery& delivery);
std::string EncodeAnswer(const Answer& answer);
std::string EncodeRefusal();
enum class Reply { kAnswer, kRefusal, kGarbage };
Reply DecodeReply(std::string_view bytes, Answer& answer);

// Accepts the next pending connection of a peer of the allowed user; peers of other users are
// sent a refusal and closed on the way. The descriptor is non-blocking. -1 when none was taken:
// `error` is then EAGAIN when nothing (more) is pending, else the reason accepting failed.
int AcceptPeer(const Endpoint& endpoint, int& error);

// How many connections one turn takes in before the server lets others have their turn.
inline constexpr int kAcceptBurst = 32;
// How long a server stops accepting after accepting failed with no peer to drop for room.
inline constexpr std::chrono::milliseconds kAcceptBackOff{100};

enum class AcceptOutcome {
    kDrained,  // nothing more is pending
    kMore,     // the turn is over; more may be pending
    kBackOff,  // accepting fails: stop watching the listening socket for kAcceptBackOff
};
// One turn of taking in connections, each handed to `take`. When the process runs out of
// descriptors (or memory), `dropIdlest` closes the connection whose request has been silent
// longest and says whether there was one: that makes room for the next connection. The listening
// socket stays readable while accepting fails, so without room the caller must back off.
AcceptOutcome AcceptTurn(const Endpoint& endpoint, const std::function<void(int fd)>& take,
                         const std::function<bool()>& dropIdlest);

enum class ReadResult { kNeedMore, kComplete, kBroken };
// Reads what the socket has of a request into `buffer`, without waiting; kComplete fills
// `message`.
ReadResult ReadRequest(int fd, std::string& buffer, Message& message, Delivery& delivery);
// Writes an answer without waiting (twelve bytes fit any socket buffer); a vanished peer is ignored.
void WriteReply(int fd, const std::string& reply);

}  // namespace hostlink::detail
