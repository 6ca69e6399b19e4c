// A fresh session folder per test, named in VELWIN_SESSION for the test's duration.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
