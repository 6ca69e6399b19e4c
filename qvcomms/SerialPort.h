// The serial port as the protocol engines see it, and its production form over QSerialPort.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qvcomms {

enum class Parity { None, Odd, Even };

struct LineSettings {
    int baud;
    int dataBits;
    Parity parity;
    int stopBits;
};

// Records and the clock: 9600 baud, 8 data bits, odd parity, 1 stop bit.
inline constexpr LineSettings kRecordLine{9600, 8, Parity::Odd, 1};
// Program download: 19200 baud, 7 data bits, even parity, 1 stop bit.
inline constexpr LineSettings kDownloadLine{19200, 7, Parity::Even, 1};

// Where received bytes go. Called from the event loop of the thread that owns the port, once per
// batch of bytes that arrived together (never with an empty batch).
class PortListener {
  public:
    virtual ~PortListener() = default;
    virtual void PortBytes(std::string_view bytes) = 0;
};

// One serial port. Never reads by polling: bytes reach the listener as they arrive. A device error
// (the device vanished, a read failed) closes the port: nothing more is read, and what the port was
// waiting for ends in its time-out. Not thread-safe; lives on the UI thread.
class SerialPort {
  public:
    virtual ~SerialPort() = default;
    // Closes the port if open, then opens port number `portNo` with `line`, no flow control of any
    // kind, DTR and RTS low where the device allows it. Returns false and sets *error when the
    // device cannot be opened.
    virtual bool Open(int portNo, const LineSettings& line, std::string* error) = 0;
    // Sends what is still queued, then closes. Harmless when closed.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The device the last Open named ("/dev/ttyS0"), for messages; empty before any Open.
    virtual std::string device() const = 0;
    // Queues `bytes` for sending in order. Returns false when the port refuses them.
    virtual bool Write(std::string_view bytes) = 0;
    // Discards what waits to be sent and what was received.
    virtual void Purge() = 0;
    // REQUIRES: listener outlives the port or is reset first.
    virtual void SetListener(PortListener* listener) = 0;
};

// The device of port number `portNo`: the first "%d" of `pattern` replaced by portNo - 1
// ("/dev/ttyS%d" and port 1 give "/dev/ttyS0"). A pattern without "%d" names one device.
std::string DeviceName(std::string_view pattern, int portNo);

inline constexpr std::string_view kDefaultDevicePattern = "/dev/ttyS%d";

// The production port over QSerialPort, mapping port numbers through `devicePattern`.
std::unique_ptr<SerialPort> NewQtSerialPort(std::string devicePattern);

}  // namespace qvcomms
