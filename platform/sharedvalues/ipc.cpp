// The call list over the store of the session VELWIN_SESSION names.
#include <algorithm>

#include "sharedvalues/sharedvalues.h"

namespace sharedvalues {
namespace {

int16_t CurrentStore(std::string& folder) {
    return SessionFolder(folder);
}

int16_t CopyOut(const std::string& value, std::span<char> buffer, int16_t& length) {
    length = static_cast<int16_t>(value.size());
    if (value.size() > buffer.size()) return kBufferTooSmall;
    std::copy(value.begin(), value.end(), buffer.begin());
    return kOk;
}

}  // namespace

int16_t ipc_read(std::string_view name, std::span<char> buffer, int16_t& length) {
    std::string value;
    if (int16_t s = ipc_read(name, value); s != kOk) return s;
    return CopyOut(value, buffer, length);
}

int16_t ipc_read(std::string_view name, std::string& value) {
    std::string folder;
    if (int16_t s = CurrentStore(folder); s != kOk) return s;
    return Store(folder).Read(name, value);
}

int16_t ipc_write(std::string_view name, std::string_view value, int16_t length) {
    if (length < 0 || static_cast<std::size_t>(length) > value.size()) return kBadArgument;
    std::string folder;
    if (int16_t s = CurrentStore(folder); s != kOk) return s;
    return Store(folder).Write(name, value.substr(0, static_cast<std::size_t>(length)));
}

int16_t ipc_extract(std::string_view name, std::span<char> buffer, int16_t& length) {
    std::string folder;
    if (int16_t s = CurrentStore(folder); s != kOk) return s;
    std::string value;
    const int16_t s = Store(folder).Extract(name, value, buffer.size());
    if (s != kOk && s != kBufferTooSmall) return s;
    return CopyOut(value, buffer, length);
}

int16_t ipc_read_int32(std::string_view name, int32_t& value) {
    std::string bytes;
    if (int16_t s = ipc_read(name, bytes); s != kOk) return s;
    return DecodeInt32(bytes, value) ? kOk : kBadArgument;
}

int16_t ipc_write_int32(std::string_view name, int32_t value) {
    const std::string bytes = EncodeInt32(value);
    return ipc_write(name, bytes, static_cast<int16_t>(bytes.size()));
}

int16_t ipc_read_int16(std::string_view name, int16_t& value) {
    std::string bytes;
    if (int16_t s = ipc_read(name, bytes); s != kOk) return s;
    return DecodeInt16(bytes, value) ? kOk : kBadArgument;
}

int16_t ipc_write_int16(std::string_view name, int16_t value) {
    const std::string bytes = EncodeInt16(value);
    return ipc_write(name, bytes, static_cast<int16_t>(bytes.size()));
}

std::string EncodeInt32(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

std::string EncodeInt16(int16_t value) {
    const auto v = static_cast<uint16_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

bool DecodeInt32(std::string_view bytes, int32_t& value) {
    if (bytes.size() != 4) return false;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[i]);
    value = static_cast<int32_t>(v);
    return true;
}

bool DecodeInt16(std::string_view bytes, int16_t& value) {
    if (bytes.size() != 2) return false;
    value = static_cast<int16_t>(static_cast<unsigned char>(bytes[0]) |
                                 (static_cast<unsigned char>(bytes[1]) << 8));
    return true;
}

}  // namespace sharedvalues
