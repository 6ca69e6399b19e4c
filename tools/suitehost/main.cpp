// The suite host stand-in: creates a session, signs on from a profile, starts the module with
// VELWIN_SESSION set, prints every message the module sends and sends the host's messages
// typed on its standard input. It ends when the module ends, with the module's exit status.
//
//   suitehost [--demo] [--profile FILE] [--module PATH] [--help]
//
// --demo signs on with the demo profile, --profile FILE with the file's values (after the demo's
// when both are given). The module is boxwell beside this program, or in the build tree.
// A command typed before the module has published its window waits for it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "hostlink/hostlink.h"
#include "profile.h"
#include "sharedvalues/sharedvalues.h"

extern char** environ;

namespace {

using namespace suitehost;
namespace fs = std::filesystem;

constexpr const char* kHostWindowKey = "hWndVELWIN";
constexpr const char* kModuleWindowKey = "hWndARCH";

void Say(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "suitehost: %s\n", why.c_str());
    return 2;
}

struct Options {
    bool demo = false;
    bool help = false;
    std::string profile;
    std::string module;
};

constexpr const char* kUsage = "usage: suitehost [--demo] [--profile FILE] [--module PATH] [--help]";

std::string Help() {
    return std::string(kUsage) +
           "\n"
           "Signs on as a suite user, starts the module, prints what the module sends the host and\n"
           "sends the module the host's commands typed on standard input. Ends when the module ends,\n"
           "with the module's exit status (2 when the host itself cannot start).\n"
           "  --demo          sign on as the demo user\n"
           "  --profile FILE  sign on with the values of FILE (after the demo's with --demo)\n"
           "  --module PATH   the module to start (default: boxwell beside this program, or in the\n"
           "                  build tree)\n"
           "  --help          print this and end\n" +
           CommandHelp();
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--help") {
            o.help = true;
        } else if ((arg == "--profile" || arg == "--module") && i + 1 < argc) {
            (arg == "--profile" ? o.profile : o.module) = argv[++i];
        } else {
            error = "unknown or incomplete option " + arg;
            return false;
        }
    }
    return true;
}

// boxwell beside this program (an installation), else in the build tree (build/boxwell/boxwell).
std::string FindModule() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path dir = self.parent_path();
    for (const fs::path& candidate : {dir / "boxwell", dir / ".." / ".." / "boxwell" / "boxwell"}) {
        if (::access(candidate.c_str(), X_OK) == 0) return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

// Removes the session folder however the host ends.
struct SessionGuard {
    std::string folder;
    ~SessionGuard() {
        if (!folder.empty()) sharedvalues::RemoveSession(folder);
    }
};

pid_t StartModule(const std::string& module, int& error) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);  // our input is the host's
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char> path(module.begin(), module.end());
    path.push_back('\0');
    char* argv[] = {path.data(), nullptr};
    pid_t pid = -1;
    error = posix_spawn(&pid, path.data(), &files, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    return error == 0 ? pid : -1;
}

// Prints a block of lines, the first with the host's prefix.
void SayBlock(const std::string& lines) {
    std::fputs(("suitehost: " + lines).c_str(), stdout);
    std::fflush(stdout);
}

// How long a command waits for the module to publish its window.
constexpr std::chrono::seconds kWindowWait{30};
// How often a waiting command looks for the window.
constexpr int kWindowPollMillis = 100;

// The commands typed on the host's input, sent in the order typed. A command typed before the
// module has published its window waits for it.
class Commands {
  public:
    explicit Commands(const sharedvalues::Store& store) : store_(store) {}

    void Typed(const std::string& line) {
        HostCommand command;
        std::string error;
        if (!ParseCommand(line, command, error)) {
            if (error.empty()) return;
            Say(error);
            if (error.rfind("unknown command", 0) == 0) SayBlock(CommandHelp());
            return;
        }
        waiting_.push_back({command, Clock::now() + kWindowWait});
        if (!SendWaiting())
            Say(command.word + ": waiting for the module to publish its window (" + kModuleWindowKey +
                "), at most " + std::to_string(kWindowWait.count()) + " s");
    }
    bool AnyWaiting() const { return !waiting_.empty(); }

    // Sends the waiting commands once the window is there; gives up on those past their time.
    // True when none is left waiting.
    bool SendWaiting() {
        if (waiting_.empty()) return true;
        std::string bytes;
        int32_t window = 0;
        if (store_.Read(kModuleWindowKey, bytes) == sharedvalues::kOk &&
            sharedvalues::DecodeInt32(bytes, window)) {
            while (!waiting_.empty()) {
                const HostCommand command = waiting_.front().command;
                waiting_.pop_front();
                Send(command, window);
            }
            return true;
        }
        while (!waiting_.empty() && Clock::now() >= waiting_.front().until) {
            Say(waiting_.front().command.word + ": not sent: the module has not published its window (" +
                kModuleWindowKey + ") within " + std::to_string(kWindowWait.count()) + " s");
            waiting_.pop_front();
        }
        return waiting_.empty();
    }

    void ModuleEnded() {
        for (const Waiting& w : waiting_)
            Say(w.command.word + ": not sent: the module ended");
        waiting_.clear();
    }

  private:
    using Clock = std::chrono::steady_clock;
    struct Waiting {
        HostCommand command;
        Clock::time_point until;
    };

    void Send(const HostCommand& command, int32_t window) {
        if (command.reposition) {
            if (store_.Write("FormPosX", sharedvalues::EncodeInt16(command.x)) != sharedvalues::kOk ||
                store_.Write("FormPosY", sharedvalues::EncodeInt16(command.y)) != sharedvalues::kOk) {
                Say(command.word + ": cannot write FormPosX and FormPosY");
                return;
            }
        }
        hostlink::Answer answer;
        const hostlink::Status status =
            hostlink::Send(store_.Folder(), window, {command.message, 0, 0}, answer);
        if (status != hostlink::Status::kOk) {
            Say(command.word + ": failed: " + hostlink::StatusText(status));
            return;
        }
        Say(DescribeAnswer(command, answer));
    }

    const sharedvalues::Store& store_;
    std::deque<Waiting> waiting_;
};

int ExitStatusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) return Fail(error + "\n" + kUsage + " (see --help)");
    if (options.help) {
        std::fputs(Help().c_str(), stdout);
        return 0;
    }

    std::vector<SignOnValue> values;
    if (options.demo) values = DemoProfile();
    if (!options.profile.empty() && !LoadProfile(options.profile, values, error)) return Fail(error);
    const std::string module = options.module.empty() ? FindModule() : options.module;
    if (module.empty() || ::access(module.c_str(), X_OK) != 0)
        return Fail("cannot find the module program" + (module.empty() ? "" : " " + module) +
                    " (give --module PATH)");

    // Signals arrive as events of the loop below; the module gets them passed on.
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t handled;
    sigemptyset(&handled);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&handled, sig);
    sigprocmask(SIG_BLOCK, &handled, nullptr);
    const int signals = ::signalfd(-1, &handled, SFD_CLOEXEC);

    SessionGuard session;
    if (sharedvalues::CreateSession("", session.folder) != sharedvalues::kOk)
        return Fail("cannot create a session");
    ::setenv(sharedvalues::kSessionVariable, session.folder.c_str(), 1);
    const sharedvalues::Store store(session.folder);
    Say("suitehost: session " + session.folder);

    std::unique_ptr<hostlink::Endpoint> endpoint;
    if (hostlink::Status s = hostlink::Endpoint::Open(session.folder, endpoint); s != hostlink::Status::kOk)
        return Fail(std::string("cannot open the host's endpoint: ") + hostlink::StatusText(s));
    hostlink::PollServer host(std::move(endpoint), [](const hostlink::Message& m, hostlink::Delivery d) {
        Say("received: " + Describe(m) + (d == hostlink::Delivery::kNotice ? " (notice)" : " (request)"));
        return hostlink::Answer{true, 0};
    });
    if (store.Write(kHostWindowKey, sharedvalues::EncodeInt32(host.Number())) != sharedvalues::kOk)
        return Fail("cannot write the session's values");
    Say(std::string("suitehost: ") + kHostWindowKey + " = " + std::to_string(host.Number()));
    for (const SignOnValue& v : values) {
        if (int16_t s = store.Write(v.name, v.bytes); s != sharedvalues::kOk)
            return Fail("cannot write " + v.name + ": " + sharedvalues::StatusText(s));
        Say("suitehost: " + v.name + " = " + v.shown);
    }

    int spawnError = 0;
    const pid_t child = StartModule(module, spawnError);
    if (child < 0) return Fail("cannot start " + module + ": " + std::strerror(spawnError));
    const int childFd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    Say("suitehost: started " + module + " (pid " + std::to_string(child) + ")");
    SayBlock(CommandHelp());

    Commands commands(store);
    bool inputOpen = true;
    bool reaped = false;
    int status = 0;
    std::string input;
    std::vector<pollfd> fds;
    for (bool running = true; running;) {
        fds = {{childFd, POLLIN, 0}, {signals, POLLIN, 0}, {inputOpen ? 0 : -1, POLLIN, 0}};
        int timeout = host.AddPollFds(fds);
        for (int limit : {commands.AnyWaiting() ? kWindowPollMillis : -1, childFd < 0 ? 200 : -1})
            if (limit >= 0 && (timeout < 0 || limit < timeout)) timeout = limit;
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
        host.ServeReady();
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info;
            if (::read(signals, &info, sizeof info) == sizeof info) {
                Say("suitehost: stopping the module");
                ::kill(child, SIGTERM);
            }
        }
        if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
            char chunk[512];
            const ssize_t n = ::read(0, chunk, sizeof chunk);
            if (n <= 0)
                inputOpen = false;
            else
                input.append(chunk, static_cast<std::size_t>(n));
            for (std::size_t eol; (eol = input.find('\n')) != std::string::npos;) {
                commands.Typed(input.substr(0, eol));
                input.erase(0, eol + 1);
            }
        }
        commands.SendWaiting();
        // Without a process descriptor (an old kernel), ask for the child directly.
        if (childFd < 0) reaped = ::waitpid(child, &status, WNOHANG) == child;
        running = !reaped && !(fds[0].revents & POLLIN);
    }
    commands.ModuleEnded();

    while (!reaped && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // What the module sent just before it ended is still queued on our endpoint.
    while (host.ServePending(std::chrono::milliseconds(0)) > 0) {
    }
    const int exitStatus = ExitStatusOf(status);
    Say(WIFSIGNALED(status) ? "suitehost: module ended by signal " + std::to_string(WTERMSIG(status))
                            : "suitehost: module ended with exit status " + std::to_string(exitStatus));
    return exitStatus;
}
