// A child process for the tests between processes: forked with a body of its own, talking to the
// parent one character at a time.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "recordio/recordio.h"

namespace storetest {

// A child process with a connection of its own. The parent holds no connection while it forks
// (a database handle must not cross a fork), and talks to the child over two pipes.
class Child {
  public:
    template <typename Body>
    explicit Child(Body body) {
        int down[2], up[2];
        EXPECT_EQ(::pipe(down), 0);
        EXPECT_EQ(::pipe(up), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            in_ = down[0];
            out_ = up[1];
            int code = body(*this);
            ::_exit(code);
        }
        ::close(down[0]);
        ::close(up[1]);
        out_ = down[1];
        in_ = up[0];
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        ::close(in_);
        ::close(out_);
    }
    void Send(char c) { EXPECT_EQ(::write(out_, &c, 1), 1); }
    // A line of text (without a newline in it), and the next one from the other side.
    void SendLine(const std::string& text) {
        for (char c : text + "\n")
            Send(c);
    }
    std::string ReceiveLine() {
        std::string line;
        for (char c; (c = Receive()) != 0 && c != '\n';)
            line.push_back(c);
        return line;
    }
    // The next character from the other side, 0 when it is gone.
    char Receive() {
        char c = 0;
        return ::read(in_, &c, 1) == 1 ? c : 0;
    }
    // True when the other side has sent something not yet received (it is not waited for).
    bool Sent() {
        struct pollfd p {in_, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }
    void Kill() { ::kill(pid_, SIGKILL); }
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool reaped_ = false;
};

// Child side: a connection on "tst" (the child ends with status 90 when there is none).
inline int16_t ChildConnection() {
    int16_t c = -1;
    std::string dir = "data", prefix = "tst";
    if (recordio::io_connect(1, c) != recordio::kOk ||
        recordio::io_setDirectory(c, dir, prefix) != recordio::kOk)
        ::_exit(90);
    return c;
}

}  // namespace storetest
