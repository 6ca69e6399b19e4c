// A portable terminal on the far side of a pseudo-terminal pair: the program opens the slave as
// its serial port (through DevicePattern() and portNumber()), the simulator holds the master,
// records every byte the program writes and answers by script. Runs on the Qt event loop of the
// thread that creates it.
#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QSocketNotifier;

namespace qvcomms::test {

class TerminalSimulator {
  public:
    // How the program's output is cut into messages for the script.
    enum class Mode {
        Frames,  // an STX frame up to its ETX and check byte, or a single byte outside a frame
        Lines,   // text up to and including LF
    };

    explicit TerminalSimulator(Mode mode = Mode::Frames);
    ~TerminalSimulator();
    TerminalSimulator(const TerminalSimulator&) = delete;
    TerminalSimulator& operator=(const TerminalSimulator&) = delete;

    // The device pattern and port number that name the slave.
    static std::string DevicePattern() { return "/dev/pts/%d"; }
    int portNumber() const { return portNumber_; }
    const std::string& slaveName() const { return slaveName_; }

    void setMode(Mode mode) { mode_ = mode; }
    // Runs for every message the program sends; the script answers with Write.
    std::function<void(const std::string& message)> onMessage;

    // Sends bytes to the program in one write, so they arrive together.
    void Write(std::string_view bytes);
    // The terminal's device goes away, as a pulled USB adapter does: both ends of the pair close,
    // and the program's side reads an error from then on.
    void Vanish();

    // Every byte the program wrote, and the same cut into messages.
    const std::string& wire() const { return wire_; }
    const std::vector<std::string>& messages() const { return messages_; }
    // The line settings the program put on its side of the pair.
    termios slaveSettings() const;

  private:
    void ReadMaster();
    bool TakeMessage(std::string* message);

    Mode mode_;
    int master_ = -1;
    int slave_ = -1;  // held open so that the pair outlives the program's open and close
    int portNumber_ = 0;
    std::string slaveName_;
    QSocketNotifier* notifier_ = nullptr;
    std::string wire_;
    std::string pending_;
    std::vector<std::string> messages_;
};

// Short names for scripts.
inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr char kAck = 0x06;
inline constexpr char kNak = 0x15;

// Scripts the terminal to hold `records` and answer the PC's request for them, garbling the check
// byte of the record numbered `garble` (1-based) the first time, and going silent after
// `silentAfter` records.
void PlayUpload(TerminalSimulator& terminal, std::vector<std::string> records, std::size_t garble = 0,
                std::size_t silentAfter = SIZE_MAX);

// A frame built independently of the program's own builder: STX, text, ETX, XOR of text and ETX.
std::string TestFrame(std::string_view text);

}  // namespace qvcomms::test
