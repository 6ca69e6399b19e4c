// Text values of the shared-value store, and the routines that tie the module to the suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "session/ErrorReport.h"
#include "session/SuiteSettings.h"
#include "sharedvalues/session_fixture.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"

namespace {

class SuiteValues : public testing_support::SessionTest {
  protected:
    static void Put(const std::string& key, const std::string& value) {
        ASSERT_EQ(sharedvalues::ipc_write(key, value, static_cast<int16_t>(value.size())), sharedvalues::kOk);
    }
};

TEST_F(SuiteValues, IpcReadStringReadsWholeOrAtTheCallersWidth) {
    Put("USER_AONO", "A12");
    Put("DATABASENAME", "RECORDS2024XY");
    Put("USER_ID", "jsmith");
    Put("EMPTY", "");
    Put("LONG", std::string(300, 'x'));
    Put("BYTES", std::string("a\0b ", 4));
    struct Case {
        const char* key;
        int width;
        std::string want;
    } cases[] = {
        {"USER_AONO", 10, "A12       "},
        {"DATABASENAME", 10, "RECORDS202"},
        {"USER_ID", General::kWholeValue, "jsmith"},
        {"EMPTY", General::kWholeValue, ""},
        {"EMPTY", 4, "    "},
        {"LONG", General::kWholeValue, std::string(300, 'x')},  // longer than any first buffer
        {"BYTES", General::kWholeValue, std::string("a\0b ", 4)},
        {"USER_ID", 0, ""},
    };
    for (const Case& c : cases) {
        std::string value = "unchanged";
        EXPECT_TRUE(General::ipcReadString(c.key, value, c.width)) << c.key;
        EXPECT_EQ(value, c.want) << c.key << " width " << c.width;
    }

    std::string value = "unchanged";
    EXPECT_FALSE(General::ipcReadString("USER_PASSWORD", value));
    EXPECT_FALSE(General::ipcReadString("user_id", value));  // names are exact
    EXPECT_EQ(value, "unchanged");
}

TEST_F(SuiteValues, ProductStamp) {
    struct Case {
        const char* stamp;  // nullptr: not in the store
        bool query;
    } cases[] = {
        {nullptr, false}, {"SEEKFOLD", true}, {"seekfold  ", true}, {" SEEKFOLD", false}, {"BOXWELL", false}};
    for (const Case& c : cases) {  // the first case runs before anything is stored
        if (c.stamp) Put("STAMP_EXENAME", c.stamp);
        General::IsQueryProduct = !c.query;
        General::ReadProductStamp();
        EXPECT_EQ(General::IsQueryProduct, c.query) << (c.stamp ? c.stamp : "(none)");
    }
    General::IsQueryProduct = false;
}

TEST_F(SuiteValues, InstallFolderAndAbsolutePaths) {
    ui::test::TestUi ui;
    const std::string programFolder = ui::App().Path + "/";
    ASSERT_NE(programFolder, "/");
    EXPECT_EQ(General::GetInstallPath(), programFolder);  // no VELWIN_PATH
    EXPECT_EQ(modAbspath::MakeAbsolutePath("velwin.hlp"), programFolder + "velwin.hlp");

    Put("VELWIN_PATH", "/opt/suite");
    EXPECT_EQ(General::GetInstallPath(), "/opt/suite/");
    struct Case {
        std::string path, want;
    } cases[] = {
        {"velwin.hlp", "/opt/suite/velwin.hlp"},
        {"help/velwin.hlp", "/opt/suite/help/velwin.hlp"},
        {"../shared/velwin", "/opt/suite/../shared/velwin"},
        {"/usr/share/help/velwin.hlp", "/usr/share/help/velwin.hlp"},  // absolute: as it stands
        {" velwin\t.hlp ", "/opt/suite/velwin.hlp"},
        {"caf\xE9 notes.hlp", "/opt/suite/caf\xE9 notes.hlp"},  // letters from 192 are kept
        {"ma\x01nual.hlp", "/opt/suite/ma nual.hlp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modAbspath::MakeAbsolutePath(c.path), c.want) << c.path;

    Put("VELWIN_PATH", "/opt/suite/");
    EXPECT_EQ(General::GetInstallPath(), "/opt/suite/");
    // An install folder of only "/" means the program's folder.
    Put("VELWIN_PATH", "/");
    EXPECT_EQ(modAbspath::MakeAbsolutePath("velwin.hlp"), programFolder + "velwin.hlp");
    Put("VELWIN_PATH", "");
    EXPECT_EQ(General::GetInstallPath(), "/");
    EXPECT_EQ(modAbspath::MakeAbsolutePath("velwin.hlp"), programFolder + "velwin.hlp");
}

TEST_F(SuiteValues, HelpFileFollowsTheProductAndIsPublished) {
    ui::test::TestUi ui;
    Put("VELWIN_PATH", "/opt/suite/");
    for (bool query : {false, true}) {
        General::IsQueryProduct = query;
        General::SetHelpFile();
        const std::string want = query ? "/opt/suite/seekfold.hlp" : "/opt/suite/velwin.hlp";
        EXPECT_EQ(ui::App().HelpFile, want);
        std::string published;
        ASSERT_EQ(sharedvalues::ipc_read("HELPFILE", published), sharedvalues::kOk);
        EXPECT_EQ(published, want);
    }
    General::IsQueryProduct = false;
}

TEST_F(SuiteValues, SeekfoldPathsAreRebasedOnlyForTheQueryProduct) {
    std::vector<std::string> trace;
    General::SetTraceSink([&](int, const std::string& line) { trace.push_back(line); });
    struct Case {
        bool query, pathChange;
        std::string path, want;
    } cases[] = {
        {true, false, "data", "../data"},
        {true, false, "/srv/suite/data", "/srv/suite/data"},
        {true, true, "data", "data"},
        {false, false, "data", "data"},
    };
    for (const Case& c : cases) {
        General::IsQueryProduct = c.query;
        if (c.pathChange) Put("STD_PATH_CHANGE", "");
        std::string path = c.path;
        General::CheckSeekfoldPath(path);
        EXPECT_EQ(path, c.want);
    }
    General::IsQueryProduct = false;
    General::SetTraceSink(nullptr);
    EXPECT_EQ(trace.at(0), "CheckSeekfoldPath Start: data");
    EXPECT_EQ(trace.at(1), "CheckSeekfoldPath If True");
    EXPECT_EQ(trace.at(trace.size() - 1), "CheckSeekfoldPath End: data");
    EXPECT_NE(std::find(trace.begin(), trace.end(), "CheckSeekfoldPath End: ../data"), trace.end());
}

class PlainForm : public ui::Form {
  public:
    explicit PlainForm(std::string name, bool refuseClose = false)
        : Form(std::move(name)), refuseClose_(refuseClose) {}

  protected:
    void Form_Unload(int& cancel) override { cancel = refuseClose_ ? 1 : 0; }

  private:
    bool refuseClose_;
};

TEST_F(SuiteValues, CloseOtherFormsKeepsTheWindowUnderTheKey) {
    ui::test::TestUi ui;
    PlainForm main("Archiving"), picker("FilePicker"), view("FileView"), busy("Progress", true);
    for (ui::Form* f : std::vector<ui::Form*>{&main, &picker, &view, &busy})
        f->Show();
    // The main window is known to the suite by its host-link endpoint.
    General::SetWindowHandle(main, 4242);
    ASSERT_EQ(sharedvalues::ipc_write_int32("hWndARCH", 4242), sharedvalues::kOk);
    General::CloseOtherForms("hWndARCH");
    EXPECT_TRUE(main.IsLoaded());
    EXPECT_FALSE(picker.IsLoaded());
    EXPECT_FALSE(view.IsLoaded());
    EXPECT_TRUE(busy.IsLoaded());  // its unload handler refused

    // Without a published handle every form is asked to close.
    picker.Show();
    General::SetWindowHandle(main, 0);
    EXPECT_EQ(General::WindowHandle(main), main.hWnd());
    General::CloseOtherForms("hWndNONE");
    EXPECT_FALSE(main.IsLoaded());
    EXPECT_FALSE(picker.IsLoaded());
}

TEST(SuiteValuesWithoutSession, NothingIsRead) {
    ::unsetenv(sharedvalues::kSessionVariable);
    std::string value = "unchanged";
    EXPECT_FALSE(General::ipcReadString("USER_ID", value, 10));
    EXPECT_EQ(value, "unchanged");
}

}  // namespace
