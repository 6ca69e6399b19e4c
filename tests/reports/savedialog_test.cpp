// The report file: the save dialog and what it is asked, paths that bring it back, the format by
// the name's extension, a folder that takes no files, links and files the user may not write, and
// a file that cannot be written at the end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "fixtures/PlainUser.h"
#include "report_support.h"

namespace {

using namespace report_support;
using printing::test::ReadFile;
using printing::test::WriteFile;

TEST_F(ReportTest, TheSaveDialogOffersRtfFirstAndPdfAfterHtml) {
    AnswerForFile(dir.File("items.rtf"));
    Print();
    ASSERT_EQ(ui.FileDialogs().size(), 1u);
    const ui::FileDialogRequest& r = ui.FileDialogs()[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, "Save Report");
    EXPECT_EQ(r.filter, "Text (*.rtf)|*.rtf|HTML (*.htm)|*.htm|PDF (*.pdf)|*.pdf|All (*.*)|*.*");
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(r.fileName, "*.rtf");
    EXPECT_EQ(r.initDir, ui::FromQString(QDir::currentPath()));
}

TEST_F(ReportTest, APathThatIsNoUsableFileBringsTheDialogBackUntilCancel) {
    WriteFile(dir.File("plain"), "a file, not a folder");
    const std::vector<std::string> refused = {
        dir.File("missing/items.rtf"),  // no such folder
        "items.rtf",                    // not absolute
        "C:\\reports\\items.rtf",       // a drive letter has no meaning here
        "\\\\server\\share\\items.rtf",
        dir.Path() + "/",             // a folder, no file name
        dir.File("plain/items.rtf"),  // the folder is a file
    };
    AnswerOptions({.toFile = true});
    for (const std::string& path : refused)
        ui.AnswerFileDialog(path);
    ui.AnswerFileDialog(std::nullopt);
    Print();
    EXPECT_EQ(ui.FileDialogs().size(), refused.size() + 1);
    EXPECT_TRUE(ui.MsgBoxes().empty()) << "a path that fails the check brings the dialog back, no message";
    EXPECT_TRUE(modvsPrinter::ReportStopped);
    EXPECT_FALSE(report.walked);
    EXPECT_FALSE(Browser().IsLoaded());
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"plain"});
}

TEST_F(ReportTest, AFolderThatTakesNoFilesIsReportedAndTheDialogComesBack) {
    // No one, not even the superuser, creates files in /proc.
    AnswerOptions({.toFile = true});
    ui.AnswerFileDialog("/proc/items.rtf");
    ui.AnswerMsgBox(ui::vbOK, "Cannot write the report file '/proc/items.rtf': ");
    ui.AnswerFileDialog(dir.File("items.rtf"));
    Print();
    EXPECT_EQ(ui.FileDialogs().size(), 2u);
    EXPECT_TRUE(report.walked);
    EXPECT_TRUE(std::filesystem::exists(dir.File("items.rtf")));
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"items.rtf"}) << "the folder check leaves nothing behind";
}

// A path where a named pipe or a folder stands is refused at the save dialog with the reason, and
// the dialog comes back; the pipe stays a pipe. A regular file there is replaced whole.
TEST_F(ReportTest, APathThatIsNoRegularFileIsRefusedWithAMessage) {
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder"));
    WriteFile(dir.File("old.rtf"), "the old report");
    AnswerOptions({.toFile = true});
    ui.AnswerFileDialog(dir.File("pipe"));
    ui.AnswerMsgBox(
        ui::vbOK, "Cannot write the report file '" + dir.File("pipe") + "': it is a named pipe, not a file");
    ui.AnswerFileDialog(dir.File("folder"));
    ui.AnswerMsgBox(ui::vbOK,
                    "Cannot write the report file '" + dir.File("folder") + "': it is a folder, not a file");
    ui.AnswerFileDialog(dir.File("old.rtf"));
    Print();
    EXPECT_EQ(ui.FileDialogs().size(), 3u);
    EXPECT_EQ(ui.MsgBoxes().size(), 2u);
    EXPECT_TRUE(report.walked);
    EXPECT_EQ(std::filesystem::status(dir.File("pipe")).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(ReadFile(dir.File("old.rtf")).rfind("{\\rtf1", 0), 0u) << "the regular file is replaced";
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"folder", "old.rtf", "pipe"}));
}

// A link chosen in the save dialog is judged by the file it leads to, as the writer judges it: one
// that leads nowhere or to a folder is refused with the reason and the dialog comes back; one that
// leads to a file writes the report there and stays a link.
TEST_F(ReportTest, ALinkIsJudgedAtTheDialogByTheFileItLeadsTo) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.File("other/folder"));
    WriteFile(dir.File("other/old.rtf"), "the old report");
    fs::create_symlink("/proc/items.rtf", dir.File("nowhere.rtf"));
    fs::create_symlink(dir.File("other/folder"), dir.File("folder.rtf"));
    fs::create_symlink("other/old.rtf", dir.File("items.rtf"));
    const std::string real = fs::canonical(dir.Path()).string();
    AnswerOptions({.toFile = true});
    ui.AnswerFileDialog(dir.File("nowhere.rtf"));
    ui.AnswerMsgBox(ui::vbOK, "Cannot write the report file '" + dir.File("nowhere.rtf") +
                                  "': it links to '/proc/items.rtf': " + std::strerror(ENOENT));
    ui.AnswerFileDialog(dir.File("folder.rtf"));
    ui.AnswerMsgBox(ui::vbOK, "Cannot write the report file '" + dir.File("folder.rtf") + "': it links to '" +
                                  real + "/other/folder': it is a folder, not a file");
    ui.AnswerFileDialog(dir.File("items.rtf"));
    Print();
    EXPECT_EQ(ui.FileDialogs().size(), 3u);
    EXPECT_EQ(ui.MsgBoxes().size(), 2u);
    EXPECT_TRUE(report.walked);
    EXPECT_EQ(fs::read_symlink(dir.File("items.rtf")), "other/old.rtf");
    EXPECT_EQ(ReadFile(dir.File("other/old.rtf")).rfind("{\\rtf1", 0), 0u)
        << "the file it leads to is replaced";
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"folder.rtf", "items.rtf", "nowhere.rtf", "other"}));
    EXPECT_EQ(fs::read_symlink(dir.File("nowhere.rtf")), "/proc/items.rtf");
}

// As a plain user, for whom permissions hold: a file the user may not write, and a link into a
// folder that takes no files, are refused at the save dialog with the system's reason, before any
// record is read, and nothing is changed.
TEST_F(ReportTest, AFileTheUserMayNotWriteIsRefusedAtTheDialog) {
    namespace fs = std::filesystem;
    fixtures::PlainUser user;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string mine = dir.File("mine"), locked = dir.File("locked");
    fs::create_directory(mine);
    fs::create_directory(locked);
    user.Give(mine);
    const std::string readonly = mine + "/readonly.rtf", link = mine + "/link.rtf";
    WriteFile(readonly, "the old report");
    user.Give(readonly);
    ASSERT_EQ(::chmod(readonly.c_str(), 0444), 0);
    WriteFile(locked + "/open.rtf", "the old report");
    ASSERT_EQ(::chmod((locked + "/open.rtf").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    fs::create_symlink(locked + "/open.rtf", link);
    user.Give(link);
    const std::string denied = std::strerror(EACCES);
    const std::string said = user.Run([&] {
        AnswerOptions({.toFile = true});
        ui.AnswerFileDialog(readonly);
        ui.AnswerMsgBox(ui::vbOK);
        ui.AnswerFileDialog(link);
        ui.AnswerMsgBox(ui::vbOK);
        ui.AnswerFileDialog(std::nullopt);
        Print();
        std::string seen;
        for (const ui::test::MsgBoxCall& box : ui.MsgBoxes())
            seen += box.text + "\n";
        for (const std::string& failure : ui.Failures())
            seen += "failure: " + failure + "\n";
        return seen + std::to_string(ui.FileDialogs().size()) + " dialogs" +
               (modvsPrinter::ReportStopped ? ", stopped" : "") + (report.walked ? ", walked" : "");
    });
    const std::string real = fs::canonical(dir.Path()).string();
    EXPECT_EQ(said, "Cannot write the report file '" + readonly + "': " + denied + "\n" +
                        "Cannot write the report file '" + link + "': it links to '" + real +
                        "/locked/open.rtf': " + denied + "\n3 dialogs, stopped");
    EXPECT_EQ(ReadFile(readonly), "the old report");
    EXPECT_EQ(ReadFile(locked + "/open.rtf"), "the old report");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"locked", "mine"}));
    ::chmod(locked.c_str(), 0755);
}

TEST_F(ReportTest, AFileThatCannotBeWrittenAtTheEndIsShownAndStopsTheReport) {
    const std::string folder = dir.File("gone");
    std::filesystem::create_directory(folder);
    // The folder goes while the report is written.
    report.onRow = [&](int row) {
        if (row == 2) std::filesystem::remove_all(folder);
    };
    AnswerForFile(folder + "/items.pdf");
    ui.AnswerMsgBox(ui::vbOK, "ERROR: Cannot write the report file '" + folder + "/items.pdf'");
    Print();
    EXPECT_TRUE(report.walked);
    EXPECT_TRUE(modvsPrinter::ReportStopped);
    EXPECT_FALSE(Progress().IsLoaded());
    EXPECT_FALSE(Browser().IsLoaded());
    ui::test::Wait(600);
    EXPECT_TRUE(Window().Enabled());
    EXPECT_FALSE(Window().Timer1.TimerEnabled());
}

TEST_F(ReportTest, AStoppedReportsFileIsNotWrittenByTheNextReport) {
    report.onRow = [](int row) {
        if (row == 1) ui::test::Click(ui::The<frmPrint>().cmdCancel);
    };
    AnswerForFile(dir.File("stopped.rtf"));
    Print();
    ASSERT_TRUE(modvsPrinter::ReportStopped);
    report.onRow = nullptr;
    AnswerForPreview();
    Print();
    ASSERT_EQ(Engine().State(), printing::kDocReady);
    EXPECT_TRUE(dir.Files().empty());
}

TEST_F(ReportTest, TheFormatFollowsTheExtensionWhateverItsLetterCase) {
    struct Case {
        const char* name;
        const char* starts;  // the first bytes of the file written
    };
    const Case cases[] = {
        {"ITEMS.HTM", "<"},      {"items.html", "<"},         {"Items.Pdf", "%PDF"},
        {"items.rtf", "{\\rtf"}, {"items.htm.rtf", "{\\rtf"}, {"items", "{\\rtf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerForFile(dir.File(c.name));
        Print();
        ASSERT_TRUE(report.walked);
        const std::string bytes = ReadFile(dir.File(c.name));
        const std::string starts = c.starts;
        EXPECT_EQ(bytes.substr(0, starts.size()), starts);
    }
}

// A name typed without an ending takes the ending of the HTML or PDF entry chosen, so that the
// file is in the format the user chose; a typed ending, the first entry and "All" keep the name.
TEST_F(ReportTest, ANameWithoutAnEndingTakesTheChosenEntrysEnding) {
    struct Case {
        const char* typed;
        int filterIndex;
        const char* written;
        const char* starts;
    };
    const Case cases[] = {
        {"pdfitems", 3, "pdfitems.pdf", "%PDF"}, {"htmitems", 2, "htmitems.htm", "<"},
        {"rtfitems", 1, "rtfitems", "{\\rtf"},   {"allitems", 4, "allitems", "{\\rtf"},
        {"typed.rtf", 3, "typed.rtf", "{\\rtf"}, {"v1.2/items", 3, "v1.2/items.pdf", "%PDF"},
    };
    std::filesystem::create_directory(dir.File("v1.2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        AnswerForFile(dir.File(c.typed), c.filterIndex);
        Print();
        ASSERT_TRUE(report.walked);
        const std::string bytes = ReadFile(dir.File(c.written));
        const std::string starts = c.starts;
        EXPECT_EQ(bytes.substr(0, starts.size()), starts);
    }
}

TEST_F(ReportTest, AFolderNamedInAccentedLettersIsAFolder) {
    const std::string folder = dir.Path() +
                               "/R\xE9"
                               "sum\xE9";  // Windows-1252, as the program keeps it
    ASSERT_TRUE(QDir().mkpath(ui::ToQString(folder)));
    EXPECT_TRUE(modvsPrinter::ValidReportPath(folder + "/items.rtf"));
    AnswerForFile(folder + "/items.rtf");
    Print();
    EXPECT_TRUE(report.walked);
    EXPECT_TRUE(QFile::exists(ui::ToQString(folder + "/items.rtf")));
}

}  // namespace
