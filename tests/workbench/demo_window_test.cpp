// The main window on the demo database: start-up as the demo user, every kind's lines aligned
// on their columns. With BOXWELL_SCREENSHOT_DIR set (by hand) it also saves a picture per kind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QFontMetrics>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoDatabase.h"
#include "DemoSite.h"
#include "recordio/settings.h"
#include "session/FormUtils.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"
#include "ui/gtest_ui.h"
#include "ui/metrics.h"
#include "ui/text1252.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"

namespace {

std::vector<std::string> Columns(const std::string& line) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        out.push_back(line.substr(from, tab - from));
    out.push_back(line.substr(from));
    return out;
}

TEST(DemoWindow, StartsAsTheDemoUserWithEveryKindsColumnsAligned) {
    ui::test::TestUi ui;
    std::string folder = (std::filesystem::temp_directory_path() / "demowindow-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    demodata::Summary summary;
    std::string error;
    ASSERT_TRUE(demodata::BuildDatabase(folder + "/boxwell.db", {}, summary, error)) << error;
    recordio::InstallationSettings s = recordio::Settings();
    s.traceFile = folder + "/trace";
    recordio::SetSettings(s);

    std::string session;
    ASSERT_EQ(sharedvalues::CreateSession(folder, session), sharedvalues::kOk);
    ::setenv(sharedvalues::kSessionVariable, session.c_str(), 1);
    const sharedvalues::Store store(session);
    for (const auto& [name, value] :
         std::vector<std::pair<const char*, std::string>>{{"USER_ID", demodata::kUserId},
                                                          {"USER_PASSWORD", "*"},
                                                          {"USER_SLEVEL", demodata::kSecurityLevel},
                                                          {"USER_AONO", demodata::kActionOfficer},
                                                          {"DATABASEDIR", demodata::kDatabaseDir},
                                                          {"DB_PREFIX", demodata::kDbPrefix},
                                                          {"DATABASENAME", demodata::kDatabaseName}})
        store.Write(name, value);

    modMain::Main();
    Archiving& w = ui::The<Archiving>();
    ASSERT_TRUE(modMain::IsIdle);
    const char* shots = std::getenv("BOXWELL_SCREENSHOT_DIR");
    const QFontMetrics metrics(w.List.Font());
    struct Kind {
        ui::OptionButton& option;
        const char* name;
    };
    for (const Kind& k : {Kind{w.OptF, "files"}, Kind{w.OptB, "boxes"}, Kind{w.OptLD, "loose"},
                          Kind{w.OptOC, "content"}, Kind{w.OptAD, "attached"}}) {
        SCOPED_TRACE(k.name);
        ui::test::Click(k.option);
        EXPECT_GT(w.List.ListCount(), 0);
        // Every column but the last ends before the next column's tab stop.
        int lines = 0;
        for (int i = 0; i < w.List.ListCount(); ++i) {
            const std::vector<std::string> columns = Columns(w.List.List(i));
            int start = 0;
            for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
                const int stop = ui::DialogUnitsToPixels(w.List.Font(), General::TabStops[c]);
                EXPECT_LT(start + metrics.horizontalAdvance(ui::ToQString(General::RTrim(columns[c]))), stop)
                    << "line " << i << " column " << c << ": " << columns[c];
                start = stop;
            }
            ++lines;
        }
        EXPECT_EQ(lines, w.List.ListCount());
        if (shots) ui::test::SaveScreenshot(w, std::string(shots) + "/boxwell-" + k.name + ".png");
    }
    modMain::TerminateModule();
    ::unsetenv(sharedvalues::kSessionVariable);
    sharedvalues::RemoveSession(session);
    std::filesystem::remove_all(folder);
}

}  // namespace
