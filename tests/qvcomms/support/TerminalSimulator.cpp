#include "TerminalSimulator.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <stdexcept>

namespace qvcomms::test {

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
    delete notifier_;
    ::close(master_);
    ::close(slave_);
}

void TerminalSimulator::Write(std::string_view bytes) {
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
