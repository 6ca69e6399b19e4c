#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sharedvalues/session_fixture.h"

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
    std::string Session() const {
        for (const auto& l : lines_)
            if (l.rfind("suitehost: session ", 0) == 0) return l.substr(19);
        return {};
    }

  private:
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
    EXPECT_TRUE(host.WaitFor("show: handled, result -1"));
    host.Type("reposition 1440 -720");
    EXPECT_TRUE(host.WaitFor("standin: moved to 1440 -720"));
    EXPECT_TRUE(host.WaitFor("reposition: handled, result -1"));
    host.Type("release");
    EXPECT_TRUE(host.WaitFor("release: handled, result 0"));
    host.Type("frobnicate");
    EXPECT_TRUE(host.WaitFor("unknown command \"frobnicate\""));
    host.Type("reposition 1 99999");
    EXPECT_TRUE(host.WaitFor("reposition needs X and Y"));

    host.Type("close");
    EXPECT_TRUE(host.WaitFor("close: handled, result -1"));
    EXPECT_TRUE(host.WaitFor("received: USER_MSG_CLOSE (1124) wParam 12 lParam 0 (notice)"));
    EXPECT_TRUE(host.WaitFor("suitehost: module ended with exit status 0"));
    const std::string transcript = host.Transcript();
    EXPECT_EQ(host.Wait(), 0);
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
