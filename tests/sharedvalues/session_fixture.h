// Session folders and child processes for tests: a fresh session folder per test, named in
// VELWIN_SESSION for the test's duration.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "sharedvalues/sharedvalues.h"

namespace testing_support {

// The scratch folder ctest names, or the system's temporary folder.
inline std::string ScratchParent() {
    const char* tmp = std::getenv("BOXWELL_TEST_TMP");
    std::string parent = tmp != nullptr ? tmp : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(parent);
    return parent;
}

// Runs `body` in a child process, which ends with its result as exit status.
inline pid_t Spawn(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    return pid;
}

// Waits for a child; its exit status, or 100 + the signal that ended it.
inline int Reap(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(sharedvalues::CreateSession(ScratchParent(), folder_), sharedvalues::kOk);
        ::setenv(sharedvalues::kSessionVariable, folder_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv(sharedvalues::kSessionVariable);
        sharedvalues::RemoveSession(folder_);
    }
    const std::string& Folder() const { return folder_; }

  private:
    std::string folder_;
};

}  // namespace testing_support
