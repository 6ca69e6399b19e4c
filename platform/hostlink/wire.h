// Inside the host link: the frames of hostlink.h and the endpoint side of a connection.
#pragma once

#include <chrono>
#include <cstddef>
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
// sent a refusal and closed on the way. -1 when nothing (more) is pending. The descriptor is
// non-blocking.
int AcceptPeer(const Endpoint& endpoint);

enum class ReadResult { kNeedMore, kComplete, kBroken };
// Reads what the socket has of a request into `buffer`; kComplete fills `message`.
ReadResult ReadRequest(int fd, std::string& buffer, Message& message, Delivery& delivery);
// Writes an answer without waiting (twelve bytes fit any socket buffer); a vanished peer is ignored.
void WriteReply(int fd, const std::string& reply);

}  // namespace hostlink::detail
