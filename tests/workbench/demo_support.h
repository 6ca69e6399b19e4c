// The demo records office for tests: its database built in a scratch folder, a session signed on
// as the demo user, and the program started on it as main starts it (the real contracts, then
// startup::Main), so the main window shows the demo user's picking list.
//
//   ui::test::TestUi ui;            // first: the start-up shows the window
//   demo_support::DemoOffice office;
//   Archiving& w = office.Window();
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DemoDatabase.h"
#include "DemoSite.h"
#include "recordio/settings.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"
#include "startup/Startup.h"
#include "startup/neighbours_support.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"

namespace demo_support {

// The demo user's sign-on, written into the session's shared values as the suite host writes it.
inline void WriteDemoSignOn(const sharedvalues::Store& store) {
    for (const auto& [name, value] :
         std::vector<std::pair<const char*, std::string>>{{"USER_ID", demodata::kUserId},
                                                          {"USER_PASSWORD", "*"},
                                                          {"USER_SLEVEL", demodata::kSecurityLevel},
                                                          {"USER_AONO", demodata::kActionOfficer},
                                                          {"DATABASEDIR", demodata::kDatabaseDir},
                                                          {"DB_PREFIX", demodata::kDbPrefix},
                                                          {"DATABASENAME", demodata::kDatabaseName}})
        store.Write(name, value);
}

// The columns of a list line (Tab-separated).
inline std::vector<std::string> Columns(const std::string& line) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        out.push_back(line.substr(from, tab - from));
    out.push_back(line.substr(from));
    return out;
}

class DemoOffice {
  public:
    DemoOffice() {
        folder_ = (std::filesystem::temp_directory_path() / "demooffice-XXXXXX").string();
        if (::mkdtemp(folder_.data()) == nullptr) {
            ADD_FAILURE() << "no scratch folder";
            return;
        }
        demodata::Summary summary;
        std::string error;
        if (!demodata::BuildDatabase(folder_ + "/boxwell.db", {}, summary, error)) {
            ADD_FAILURE() << error;
            return;
        }
        recordio::InstallationSettings s = recordio::Settings();
        s.traceFile = folder_ + "/trace";
        recordio::SetSettings(s);

        if (sharedvalues::CreateSession(folder_, session_) != sharedvalues::kOk) {
            ADD_FAILURE() << "no session";
            return;
        }
        ::setenv(sharedvalues::kSessionVariable, session_.c_str(), 1);
        WriteDemoSignOn(sharedvalues::Store(session_));
        neighbours_support::Install();
        startup::Main();
        started_ = modMain::IsIdle;
        EXPECT_TRUE(started_) << "the demo user could not start the program";
    }
    ~DemoOffice() {
        if (started_) modMain::TerminateModule();
        contracts::Install({});
        ::unsetenv(sharedvalues::kSessionVariable);
        if (!session_.empty()) sharedvalues::RemoveSession(session_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    DemoOffice(const DemoOffice&) = delete;
    DemoOffice& operator=(const DemoOffice&) = delete;

    bool Started() const { return started_; }
    Archiving& Window() { return ui::The<Archiving>(); }
    const std::string& Folder() const { return folder_; }

  private:
    std::string folder_;
    std::string session_;
    bool started_ = false;
};

}  // namespace demo_support
