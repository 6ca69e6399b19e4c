// A named pipe where the installation settings or the trace file belong: refused at once, never
// waited on. Each case runs in a child process that must end within a few seconds; a child that
// hangs in an open is killed and the case fails.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "recordio/recordio.h"
#include "recordio/settings.h"

namespace {

namespace fs = std::filesystem;

// The exit status of `body` run in a child process, or -1 when it has not ended within 5 s.
int ExitWithin(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

class NamedPipes : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bw-pipes-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        recordio::SetSettings(recordio::InstallationSettings());
    }
    std::string Fifo(const std::string& name) {
        const std::string path = (dir_ / name).string();
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        return path;
    }

    fs::path dir_;
};

TEST_F(NamedPipes, SettingsInANamedPipeAreRefusedWithoutWaitingForAWriter) {
    const std::string path = Fifo("boxwell.ini");
    const int code = ExitWithin([&] {
        recordio::InstallationSettings s;
        std::string error;
        if (recordio::LoadSettingsFile(path, s, error)) return 1;
        return error == "cannot read the installation settings " + path ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << (code == -1 ? "the load waits on the pipe" : "not refused as unreadable");
}

TEST_F(NamedPipes, SettingsAreNeverWrittenThroughANamedPipe) {
    const std::string path = (dir_ / "boxwell.ini").string();
    Fifo("boxwell.ini.tmp");
    const int code = ExitWithin([&] {
        std::string error;
        if (recordio::SaveSettingsFile(path, recordio::InstallationSettings(), error)) return 1;
        return error == "cannot write " + path + ".tmp: it is not a regular file" ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << (code == -1 ? "the save waits on the pipe" : "not refused");
    EXPECT_FALSE(fs::exists(path));
}

// Tracing on, the trace file a pipe: without a reader the open would wait for one; with one, the
// trace would go to whoever reads the pipe. Neither: no trace is written, and the program goes on.
TEST_F(NamedPipes, ATraceFileThatIsANamedPipeTakesNoTraceAndHoldsNothingUp) {
    const std::string path = Fifo("boxwell.trace");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "with a reader" : "without a reader");
        const int in = reader ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        const int code = ExitWithin([&] {
            recordio::InstallationSettings s;
            s.traceFile = path;
            recordio::SetSettings(s);
            recordio::TRACE_Init();
            recordio::TRACE_Enable(8, -1);
            std::string line = "Starting BOXWELL module";
            recordio::TRACE_Msg8(line);
            return 0;
        });
        EXPECT_EQ(code, 0) << (code == -1 ? "start-up waits on the pipe" : "the trace failed");
        if (reader) {
            char c;
            EXPECT_LE(::read(in, &c, 1), 0) << "a trace line went into the pipe";
            ::close(in);
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "what is not the trace's own keeps its mode";
}

}  // namespace
