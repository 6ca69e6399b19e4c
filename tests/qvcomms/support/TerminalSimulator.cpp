#include "TerminalSimulator.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace qvcomms::test {

// A terminal holding `records` that answers the PC's request, garbling the check byte of the record
// numbered `garble` (1-based) the first time, and going silent after `silentAfter` records.
void PlayUpload(TerminalSimulator& terminal, std::vector<std::string> records, std::size_t garble,
                std::size_t silentAfter) {
    auto next = std::make_shared<std::size_t>(0);
    auto garbled = std::make_shared<bool>(false);
    terminal.onMessage = [&terminal, records, garble, silentAfter, next, garbled](const std::string& m) {
        auto frameOf = [&](std::size_t i) {
            if (i == 0)
                return TestFrame("zzzzzz05" + std::string(5, ' ') + std::to_string(records.size()) +
                                 "    1234");
            if (i <= records.size()) return TestFrame("zzzzzz06" + records[i - 1]);
            return TestFrame("zzzzzz07");
        };
        if (m[0] == kStx) {  // the request
            terminal.Write(frameOf(0));
            return;
        }
        if (m == std::string(1, kNak)) {
            terminal.Write(frameOf(*next));
            return;
        }
        if (*next > records.size() || *next >= silentAfter) return;
        std::string f = frameOf(++*next);
        if (*next == garble && !*garbled) {
            *garbled = true;
            f.back() ^= 0x20;
        }
        terminal.Write(f);
    };
}

std::string TestFrame(std::string_view text) {
    unsigned char x = static_cast<unsigned char>(kEtx);
    for (char c : text)
        x ^= static_cast<unsigned char>(c);
    std::string f(1, kStx);
    f += text;
    f += kEtx;
    f += static_cast<char>(x);
    return f;
}

TerminalSimulator::TerminalSimulator(Mode mode) : mode_(mode) {
    char name[128];
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    slaveName_ = name;
    const std::string prefix = "/dev/pts/";
    if (slaveName_.rfind(prefix, 0) != 0) throw std::runtime_error("unexpected slave name " + slaveName_);
    portNumber_ = std::stoi(slaveName_.substr(prefix.size())) + 1;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, [this] { ReadMaster(); });
}

TerminalSimulator::~TerminalSimulator() {
    Vanish();
}

void TerminalSimulator::Vanish() {
    delete notifier_;
    notifier_ = nullptr;
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
}

void TerminalSimulator::Write(std::string_view bytes) {
    if (master_ < 0) return;  // vanished
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            throw std::runtime_error("write to pseudo-terminal failed");
        }
    }
}

termios TerminalSimulator::slaveSettings() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
}

void TerminalSimulator::ReadMaster() {
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        wire_.append(buf, static_cast<std::size_t>(n));
        pending_.append(buf, static_cast<std::size_t>(n));
    }
    std::string message;
    while (TakeMessage(&message)) {
        messages_.push_back(message);
        if (onMessage) onMessage(message);
    }
}

bool TerminalSimulator::TakeMessage(std::string* message) {
    std::size_t length = 0;
    if (mode_ == Mode::Lines) {
        std::size_t lf = pending_.find('\n');
        if (lf == std::string::npos) return false;
        length = lf + 1;
    } else {
        if (pending_.empty()) return false;
        if (pending_[0] == kStx) {
            std::size_t etx = pending_.find(kEtx);
            if (etx == std::string::npos || etx + 1 >= pending_.size()) return false;
            length = etx + 2;
        } else {
            length = 1;
        }
    }
    message->assign(pending_, 0, length);
    pending_.erase(0, length);
    return true;
}

}  // namespace qvcomms::test
