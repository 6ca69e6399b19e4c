#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hostlink/hostlink.h"
#include "sharedvalues/session_fixture.h"
#include "sharedvalues/sharedvalues.h"

namespace {

using testing_support::Reap;
using namespace std::chrono_literals;

// The host stand-in run as a program, fed through its standard input, read line by line.
class Host {
  public:
    explicit Host(std::vector<std::string> args) {
        int in[2], out[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        scratch_ = testing_support::ScratchParent();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);  // the host and its module, to be killed together if a test fails
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            // Sessions go to the scratch folder, so the test can see them go.
            ::unsetenv("XDG_RUNTIME_DIR");
            ::setenv("TMPDIR", scratch_.c_str(), 1);
            ::unsetenv("VELWIN_SESSION");
            std::vector<char*> argv{const_cast<char*>(SUITEHOST_PROGRAM)};
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(SUITEHOST_PROGRAM, argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~Host() {
        if (pid_ > 0 && !reaped_) {
            ::kill(-pid_, SIGKILL);
            Reap(pid_);
        }
        ::close(input_);
        ::close(output_);
    }

    void Type(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseInput() {
        ::close(input_);
        input_ = -1;
    }

    // Reads until a line starting with `prefix` arrives; false after ten seconds or at the end.
    bool WaitFor(const std::string& prefix) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        for (;;) {
            for (; next_ < lines_.size(); ++next_)
                if (lines_[next_].rfind(prefix, 0) == 0) {
                    ++next_;
                    return true;
                }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char chunk[1024];
            const ssize_t n = ::read(output_, chunk, sizeof chunk);
            if (n <= 0) return false;
            partial_.append(chunk, static_cast<std::size_t>(n));
            for (std::size_t eol; (eol = partial_.find('\n')) != std::string::npos;
                 partial_.erase(0, eol + 1))
                lines_.push_back(partial_.substr(0, eol));
        }
    }
    // Everything the host and the module printed, once the host has ended.
    std::string Transcript() {
        while (WaitFor("\x01")) {
        }
        std::string all;
        for (const auto& l : lines_)
            all += l + "\n";
        return all + partial_;
    }
    int Wait() {
        reaped_ = true;
        return Reap(pid_);
    }
    pid_t Pid() const { return pid_; }
    // The session folder the host announced.
    std::string Session() const { return Announced("suitehost: session "); }
    // The host's own endpoint, as it announced it.
    int32_t HostWindow() const { return std::atoi(Announced("suitehost: hWndVELWIN = ").c_str()); }
    // How many lines so far begin with `prefix`.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : lines_)
            n += l.rfind(prefix, 0) == 0;
        return n;
    }

  private:
    std::string Announced(const std::string& prefix) const {
        for (const auto& l : lines_)
            if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
        return {};
    }
    std::string scratch_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int input_ = -1, output_ = -1;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    std::string partial_;
};

std::string WriteProfile(const std::string& name, const std::string& text) {
    const std::string path = testing_support::ScratchParent() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

const char* kProfile =
    "[signon]\n"
    "user_id = alice\n"
    "password = s3cret-Pa55\n"
    "security_level = 05\n"
    "action_officer = AO0042\n"
    "database_dir = data\n"
    "database_prefix = demo\n"
    "form_pos_x = 1200\n"
    "[values]\n"
    "VELWIN_PATH = /opt/suite\n";

TEST(SuiteHost, SignsOnRunsTheModuleAndRelaysCloseBothWays) {
    Host host({"--profile", WriteProfile("alice.ini", kProfile), "--module", STANDIN_PROGRAM});
    ASSERT_TRUE(
        host.WaitFor("standin: USER_ID=alice USER_SLEVEL=05 VELWIN_PATH=/opt/suite password present"));
    ASSERT_TRUE(host.WaitFor("standin: ready"));
    const std::string session = host.Session();
    ASSERT_FALSE(session.empty());
    EXPECT_TRUE(std::filesystem::is_directory(session));

    host.Type("show");
    EXPECT_TRUE(host.WaitFor("show: handled, result -1 (done)"));
    host.Type("reposition 1440 -720");
    EXPECT_TRUE(host.WaitFor("standin: moved to 1440 -720"));
    EXPECT_TRUE(host.WaitFor("reposition: handled, result -1 (done)"));
    host.Type("release");
    EXPECT_TRUE(host.WaitFor("release: handled, result 0 (released)"));
    host.Type("frobnicate");
    EXPECT_TRUE(host.WaitFor("unknown command \"frobnicate\""));
    EXPECT_TRUE(host.WaitFor("suitehost: commands, one a line"));
    host.Type("reposition 1 99999");
    EXPECT_TRUE(host.WaitFor("reposition needs X and Y"));

    host.Type("close");
    EXPECT_TRUE(host.WaitFor("close: handled, result -1 (idle: the module closes)"));
    EXPECT_TRUE(host.WaitFor("received: USER_MSG_CLOSE (1124) wParam 12 lParam 0 (notice)"));
    EXPECT_TRUE(host.WaitFor("suitehost: module ended with exit status 0"));
    const std::string transcript = host.Transcript();
    EXPECT_EQ(host.Wait(), 0);
    EXPECT_EQ(host.Count("suitehost: commands, one a line"), 2)
        << "at the start and after the unknown command";
    EXPECT_EQ(transcript.find("s3cret"), std::string::npos) << transcript;
    EXPECT_FALSE(std::filesystem::exists(session)) << "the session folder must go with the host";
}

TEST(SuiteHost, EndsWithTheModulesExitStatus) {
    Host host({"--profile", WriteProfile("exit3.ini", "[values]\nSTANDIN_EXIT = 3\n"), "--module",
               STANDIN_PROGRAM});
    EXPECT_TRUE(host.WaitFor("suitehost: module ended with exit status 3"));
    EXPECT_EQ(host.Wait(), 3);
}

TEST(SuiteHost, DemoProfileSignsOnAndAProfileOverridesIt) {
    Host host({"--demo", "--profile", WriteProfile("nopass.ini", "[signon]\npassword = no\nuser_id = bob\n"),
               "--module", STANDIN_PROGRAM});
    EXPECT_TRUE(host.WaitFor("suitehost: DB_PREFIX = \"dmo\""));
    EXPECT_TRUE(host.WaitFor("standin: USER_ID=bob USER_SLEVEL=01 VELWIN_PATH=<missing> password missing"));
    ::kill(host.Pid(), SIGTERM);
    EXPECT_EQ(host.Wait(), 128 + SIGTERM);
}

TEST(SuiteHost, TerminationStopsTheModuleAndRemovesTheSession) {
    Host host({"--demo", "--module", STANDIN_PROGRAM});
    ASSERT_TRUE(host.WaitFor("standin: ready"));
    const std::string session = host.Session();
    ::kill(host.Pid(), SIGTERM);
    EXPECT_TRUE(host.WaitFor("suitehost: stopping the module"));
    EXPECT_TRUE(host.WaitFor("suitehost: module ended by signal 15"));
    EXPECT_EQ(host.Wait(), 128 + SIGTERM);
    EXPECT_FALSE(std::filesystem::exists(session));
}

TEST(SuiteHost, CommandsTypedBeforeTheModulesWindowWaitForIt) {
    Host host(
        {"--profile", WriteProfile("hold.ini", "[values]\nSTANDIN_HOLD = 1\n"), "--module", STANDIN_PROGRAM});
    ASSERT_TRUE(host.WaitFor("standin: holding"));
    host.Type("show");
    host.Type("reposition 10 20");
    EXPECT_TRUE(host.WaitFor("show: waiting for the module to publish its window (hWndARCH)"));
    EXPECT_TRUE(host.WaitFor("reposition: waiting for the module to publish its window"));

    ASSERT_EQ(sharedvalues::Store(host.Session()).Write("STANDIN_GO", "1"), sharedvalues::kOk);
    EXPECT_TRUE(host.WaitFor("standin: ready"));
    EXPECT_TRUE(host.WaitFor("show: handled, result -1 (done)"));
    EXPECT_TRUE(host.WaitFor("standin: moved to 10 20"));
    EXPECT_TRUE(host.WaitFor("reposition: handled, result -1 (done)"));
    host.Type("close");
    EXPECT_TRUE(host.WaitFor("suitehost: module ended with exit status 0"));
    EXPECT_EQ(host.Wait(), 0);
}

TEST(SuiteHost, CommandsStillWaitingWhenTheModuleEndsAreReportedUnsent) {
    Host host({"--profile", WriteProfile("holdexit.ini", "[values]\nSTANDIN_HOLD = 1\nSTANDIN_EXIT = 3\n"),
               "--module", STANDIN_PROGRAM});
    ASSERT_TRUE(host.WaitFor("standin: holding"));
    host.Type("close");
    EXPECT_TRUE(host.WaitFor("close: waiting for the module"));
    ASSERT_EQ(sharedvalues::Store(host.Session()).Write("STANDIN_GO", "1"), sharedvalues::kOk);
    EXPECT_TRUE(host.WaitFor("close: not sent: the module ended"));
    EXPECT_TRUE(host.WaitFor("suitehost: module ended with exit status 3"));
    EXPECT_EQ(host.Wait(), 3);
}

TEST(SuiteHost, AnswersOfABusyModuleSayWhatTheyMean) {
    Host host(
        {"--profile", WriteProfile("busy.ini", "[values]\nSTANDIN_BUSY = 1\n"), "--module", STANDIN_PROGRAM});
    ASSERT_TRUE(host.WaitFor("standin: ready"));
    host.Type("exit?");
    EXPECT_TRUE(host.WaitFor("exit?: handled, result 0 (busy: the module carries on; ask again later)"));
    host.Type("close");
    EXPECT_TRUE(host.WaitFor("close: handled, result 0 (busy: the module carries on; ask again later)"));
    ::kill(host.Pid(), SIGTERM);
    EXPECT_EQ(host.Wait(), 128 + SIGTERM);
}

TEST(SuiteHost, HalfSentMessagesToTheHostHoldUpNoOtherPeer) {
    Host host({"--demo", "--module", STANDIN_PROGRAM});
    ASSERT_TRUE(host.WaitFor("standin: ready"));
    const std::string path = hostlink::EndpointPath(host.Session(), host.HostWindow());
    // The 20 bytes of a request for USER_MSG_HIDE (1127) with wParam 5 and lParam 6.
    const std::string request("HLK1R\0\0\0\x67\x04\0\0\x05\0\0\0\x06\0\0\0", 20);
    std::vector<int> slow;
    for (int i = 0; i < 3; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(::send(fd, request.data(), 10, MSG_NOSIGNAL), 10);
        slow.push_back(fd);
    }
    hostlink::Answer answer;
    EXPECT_EQ(hostlink::Send(host.Session(), host.HostWindow(), {4711, 1, 2}, answer, 1000ms),
              hostlink::Status::kOk);
    EXPECT_TRUE(host.WaitFor("received: message (4711) wParam 1 lParam 2 (request)"));
    // The host hears the rest of a slow request as soon as it comes.
    ASSERT_EQ(::send(slow[1], request.data() + 10, 10, MSG_NOSIGNAL), 10);
    EXPECT_TRUE(host.WaitFor("received: USER_MSG_HIDE (1127) wParam 5 lParam 6 (request)"));
    for (int fd : slow)
        ::close(fd);
    host.Type("close");
    EXPECT_TRUE(host.WaitFor("suitehost: module ended with exit status 0"));
    EXPECT_EQ(host.Wait(), 0);
}

TEST(SuiteHost, HelpPrintsTheUsageCommandsAndAnswers) {
    Host host({"--help"});
    const std::string transcript = host.Transcript();
    EXPECT_EQ(host.Wait(), 0);
    for (const char* expected : {
             "usage: suitehost [--demo] [--profile FILE] [--module PATH] [--help]\n",
             "  --profile FILE  sign on with the values of FILE",
             "  exit?           ask whether the module may end now\n",
             "  reposition X Y  move the main window to left X, top Y, in twips (1440 to the inch)\n",
             "  close, exit?    result -1: the module is idle (and close closes it); result 0: it is busy",
             "  release         result 0: released;",
         })
        EXPECT_NE(transcript.find(expected), std::string::npos) << expected << "\n" << transcript;
    EXPECT_EQ(host.Count("suitehost: session"), 0) << "--help starts nothing";
}

TEST(SuiteHost, UnknownOptionsEndWithStatus2AndTheUsage) {
    for (const char* option : {"--bogus", "-h", "--help=yes"}) {
        Host host({option});
        EXPECT_TRUE(host.WaitFor(std::string("suitehost: unknown or incomplete option ") + option)) << option;
        EXPECT_TRUE(host.WaitFor("usage: suitehost [--demo]")) << option;
        EXPECT_EQ(host.Wait(), 2) << option;
    }
}

TEST(SuiteHost, BadInvocationsFailWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "suitehost: unknown or incomplete option --bogus"},
        {{"--profile"}, "suitehost: unknown or incomplete option --profile"},
        {{"--profile", "/nonexistent/profile.ini", "--module", STANDIN_PROGRAM},
         "suitehost: cannot read the profile"},
        {{"--profile", WriteProfile("badpos.ini", "[signon]\nform_pos_y = left\n"), "--module",
          STANDIN_PROGRAM},
         "suitehost: form_pos_y must be a whole number"},
        {{"--demo", "--module", "/nonexistent/boxwell"}, "suitehost: cannot find the module program"},
    };
    for (auto& c : cases) {
        Host host(c.args);
        EXPECT_TRUE(host.WaitFor(c.message)) << c.message;
        EXPECT_EQ(host.Wait(), 2) << c.message;
    }
}

}  // namespace
