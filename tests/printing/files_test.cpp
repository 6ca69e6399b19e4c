// Report files: complete or not there, failures reported, links followed, files the user may not
// write refused, text escaped for each format.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "fixtures/PlainUser.h"
#include "printing/document.h"
#include "support.h"
#include "vb/error.h"

// The syncs of folders, watched: this program's own fsync stands in front of the C library's, so
// that a test sees when the report writer syncs a folder and can make that sync fail.
namespace {
std::function<int(int fd)> g_folderSync;  // answers a folder's sync while set: 0, or -1 with errno
}  // namespace

extern "C" int fsync(int fd) {
    struct stat st {};
    if (g_folderSync && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return g_folderSync(fd);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace printing::test {
namespace {

class Files : public ::testing::Test {
  protected:
    void SetUp() override { EnsureApp(); }
    TempDir dir;
};

TEST_F(Files, TheFileIsWrittenUnderATemporaryNameAndRenamedWhenComplete) {
    for (int format : {kExportPdf, kExportRtf, kExportHtml}) {
        SCOPED_TRACE(format);
        TempDir folder;
        const std::string target = folder.File("report.out");
        WriteFile(target, "the old report");
        Document doc;
        int64_t now = 0;
        doc.SetClock([&] { return now += 200; });
        int checks = 0;
        doc.OnEndDoc = [&] {
            // Ended: the new file is in place and nothing else is left in the folder.
            EXPECT_EQ(folder.Files(), std::vector<std::string>{"report.out"});
        };
        doc.OnProgress = [&] {
            if (doc.State() != kDocReady) return;
            // Being written: the old file is untouched (the new one grows under a temporary name,
            // which the system may keep out of the folder's listing until it is complete).
            ++checks;
            EXPECT_EQ(ReadFile(target), "the old report");
        };
        doc.SetExportFormat(format);
        doc.SetExportFile(target);
        doc.StartDoc();
        for (int i = 0; i < 300; ++i)
            doc.Paragraph("line " + std::to_string(i));
        doc.SetExportFile("");  // the file named at the start is the one written
        doc.EndDoc();
        if (format == kExportPdf) {
            EXPECT_GT(checks, 0);
        }
        EXPECT_NE(ReadFile(target), "the old report");
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"report.out"});
    }
}

TEST_F(Files, AFolderThatCannotBeWrittenIsReportedAndTheDocumentStillEnds) {
    WriteFile(dir.File("plain"), "a file, not a folder");
    for (const std::string& path : {dir.File("missing/report.rtf"), dir.File("plain/report.rtf")}) {
        SCOPED_TRACE(path);
        Document doc;
        int ended = 0;
        doc.OnEndDoc = [&] { ++ended; };
        doc.SetExportFile(path);
        doc.StartDoc();
        doc.Paragraph("text");
        try {
            doc.EndDoc();
            ADD_FAILURE() << "no error";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.Number(), 75);
            EXPECT_NE(e.Description().find(path), std::string::npos) << e.Description();
        }
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(doc.State(), kDocReady);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"plain"});
}

// A named pipe, a folder or a device of the report's name is never replaced by the file: the
// write is refused with the reason, and what stood there still does.
TEST_F(Files, WhatIsNoRegularFileIsNeverReplaced) {
    namespace fs = std::filesystem;
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    fs::create_directory(dir.File("folder"));
    // A device node needs the superuser; elsewhere that case is left out.
    const bool device = ::mknod(dir.File("device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    struct Case {
        const char* name;
        const char* reason;
        fs::file_type type;
    };
    std::vector<Case> cases = {{"pipe", "it is a named pipe, not a file", fs::file_type::fifo},
                               {"folder", "it is a folder, not a file", fs::file_type::directory}};
    if (device) cases.push_back({"device", "it is a device, not a file", fs::file_type::character});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WhyNotAReportFile(dir.File(c.name)), c.reason);
        for (int format : {kExportPdf, kExportRtf, kExportHtml}) {
            Document doc;
            doc.SetExportFormat(format);
            doc.SetExportFile(dir.File(c.name));
            doc.StartDoc();
            doc.Paragraph("text");
            try {
                doc.EndDoc();
                ADD_FAILURE() << "no error";
            } catch (const vb::RuntimeError& e) {
                EXPECT_EQ(e.Number(), 75);
                EXPECT_EQ(e.Description(),
                          "Cannot write the report file '" + dir.File(c.name) + "': " + c.reason);
            }
            EXPECT_EQ(fs::symlink_status(dir.File(c.name)).type(), c.type);
        }
    }
    EXPECT_EQ(WhyNotAReportFile(dir.File("missing.rtf")), "");
    WriteFile(dir.File("plain.rtf"), "x");
    EXPECT_EQ(WhyNotAReportFile(dir.File("plain.rtf")), "");
    EXPECT_EQ(dir.Files().size(), 3u + device) << "no temporary left behind";
}

// A file that outgrows what the system lets it hold (as on a full disk) is reported with the
// system's reason in every format; the old file stays and nothing else is left.
TEST_F(Files, AWriteTheSystemRefusesNamesTheSystemsReason) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit kept {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &kept), 0);
    for (int format : {kExportPdf, kExportRtf, kExportHtml}) {
        SCOPED_TRACE(format);
        TempDir folder;
        const std::string target = folder.File("report.out");
        WriteFile(target, "the old report");
        Document doc;
        doc.SetExportFormat(format);
        doc.SetExportFile(target);
        doc.StartDoc();
        for (int i = 0; i < 400; ++i)
            doc.Paragraph("a line of the report that makes the file larger than the system allows " +
                          std::to_string(i));
        struct rlimit small = kept;
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        std::string description;
        try {
            doc.EndDoc();
        } catch (const vb::RuntimeError& e) {
            description = e.Description();
        }
        ::setrlimit(RLIMIT_FSIZE, &kept);
        EXPECT_EQ(description, "Cannot write the report file '" + target + "': " + std::strerror(EFBIG));
        EXPECT_EQ(ReadFile(target), "the old report");
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"report.out"});
    }
    ::signal(SIGXFSZ, SIG_DFL);
}

TEST_F(Files, AReportClosedWhileItsFileIsWrittenLeavesTheOldFile) {
    const std::string target = dir.File("report.pdf");
    WriteFile(target, "the old report");
    Document doc;
    int64_t now = 0;
    doc.SetClock([&] { return now += 200; });
    doc.OnProgress = [&] {
        if (doc.State() == kDocReady) doc.KillDoc();
    };
    doc.SetExportFormat(kExportPdf);
    doc.SetExportFile(target);
    doc.StartDoc();
    for (int i = 0; i < 300; ++i)
        doc.Paragraph("line " + std::to_string(i));
    doc.EndDoc();
    EXPECT_EQ(doc.State(), kDocEmpty);
    EXPECT_EQ(ReadFile(target), "the old report");
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"report.pdf"});
}

// Ends a document of one paragraph as a report file in `format` at `path`: "written", or the
// description of the error that refused it.
std::string WriteReport(const std::string& path, int format) {
    Document doc;
    doc.SetExportFormat(format);
    doc.SetExportFile(path);
    doc.StartDoc();
    doc.Paragraph("the new report");
    try {
        doc.EndDoc();
        return "written";
    } catch (const vb::RuntimeError& e) {
        return e.Description();
    }
}

// A report written through a link replaces the file the link leads to and keeps the link; a
// file the user may not write, or one a link leads to, is refused with the system's reason, as
// the save dialog's check refuses it. Run as a plain user, for whom the permissions hold.
TEST_F(Files, LinksAreFollowedAndFilesTheUserMayNotWriteAreRefused) {
    namespace fs = std::filesystem;
    fixtures::PlainUser user;
    // The user reaches the scratch folder, owns "mine" and "mine/other", and may not write in
    // "locked", where a file that anyone may write stands.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string mine = dir.File("mine"), locked = dir.File("locked");
    fs::create_directories(mine + "/other");
    fs::create_directories(mine + "/folder");
    fs::create_directory(locked);
    ASSERT_EQ(::mkfifo((mine + "/pipe").c_str(), 0600), 0);
    auto file = [&](const std::string& path, mode_t mode) {
        WriteFile(path, "the old report");
        user.Give(path);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    };
    file(mine + "/other/target.rtf", 0640);
    file(mine + "/readonly.rtf", 0444);
    file(mine + "/other/readonly.rtf", 0444);
    file(locked + "/open.rtf", 0666);
    auto link = [&](const std::string& to, const std::string& name) {
        ASSERT_EQ(::symlink(to.c_str(), (mine + "/" + name).c_str()), 0);
        user.Give(mine + "/" + name);
    };
    link("other/target.rtf", "link.rtf");
    link(mine + "/other/readonly.rtf", "readonly-link.rtf");
    link(locked + "/open.rtf", "locked-link.rtf");
    link("missing.rtf", "dangling-link.rtf");
    link("folder", "folder-link");
    link("pipe", "pipe-link");
    link("loop-link", "loop-link");
    for (const std::string& folder : {mine, mine + "/other", mine + "/folder", mine + "/pipe"})
        user.Give(folder);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    const std::string real = fs::canonical(dir.Path()).string();

    struct Case {
        const char* name;
        std::string reason;  // empty: written
    };
    const Case cases[] = {
        {"link.rtf", ""},
        {"readonly.rtf", std::strerror(EACCES)},
        {"readonly-link.rtf", "it links to '" + real + "/mine/other/readonly.rtf': " + std::strerror(EACCES)},
        {"locked-link.rtf", "it links to '" + real + "/locked/open.rtf': " + std::strerror(EACCES)},
        {"dangling-link.rtf", "it links to 'missing.rtf': " + std::string(std::strerror(ENOENT))},
        {"folder-link", "it links to '" + real + "/mine/folder': it is a folder, not a file"},
        {"pipe-link", "it links to '" + real + "/mine/pipe': it is a named pipe, not a file"},
        {"loop-link", "it links to 'loop-link': " + std::string(std::strerror(ELOOP))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = mine + "/" + c.name;
        const std::string said = user.Run([&] {
            std::string lines;
            for (int format : {kExportPdf, kExportHtml, kExportRtf})
                lines += WhyNotAReportFile(path) + "|" + WriteReport(path, format) + "\n";
            return lines;
        });
        const std::string line =
            c.reason.empty() ? "|written\n"
                             : c.reason + "|Cannot write the report file '" + path + "': " + c.reason + "\n";
        EXPECT_EQ(said, line + line + line);
    }

    // The link leads to the new report, written last as RTF, which keeps the old file's mode.
    EXPECT_EQ(fs::read_symlink(mine + "/link.rtf"), "other/target.rtf");
    EXPECT_EQ(ReadFile(mine + "/other/target.rtf").rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(fs::status(mine + "/other/target.rtf").permissions(), fs::perms(0640));
    // Everything refused is as it was, and no temporary file is left anywhere.
    for (const std::string& kept :
         {mine + "/readonly.rtf", mine + "/other/readonly.rtf", locked + "/open.rtf"})
        EXPECT_EQ(ReadFile(kept), "the old report") << kept;
    EXPECT_EQ(fs::status(mine + "/readonly.rtf").permissions(), fs::perms(0444));
    for (const Case& c : cases)
        if (std::string(c.name).find("link") != std::string::npos) {
            EXPECT_TRUE(fs::is_symlink(mine + "/" + c.name)) << c.name;
        }
    EXPECT_FALSE(fs::exists(mine + "/missing.rtf"));
    EXPECT_EQ(fs::status(mine + "/pipe").type(), fs::file_type::fifo);
    auto names = [](const std::string& folder) {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(folder))
            found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(names(mine), (std::vector<std::string>{"dangling-link.rtf", "folder", "folder-link", "link.rtf",
                                                     "locked-link.rtf", "loop-link", "other", "pipe",
                                                     "pipe-link", "readonly-link.rtf", "readonly.rtf"}));
    EXPECT_EQ(names(mine + "/other"), (std::vector<std::string>{"readonly.rtf", "target.rtf"}));
    EXPECT_EQ(names(locked), std::vector<std::string>{"open.rtf"});
    ::chmod(locked.c_str(), 0755);
}

// The folder of the file replaced is synced after the rename, so that a power cut leaves the old
// report or the new one; a sync that fails is reported. A file system that cannot sync a folder
// answers EINVAL, which is no failure.
TEST_F(Files, TheFoldersSyncComesAfterTheRenameAndItsFailureIsReported) {
    struct Case {
        int error;  // what the folder's sync answers; 0 for success
        bool viaLink;
        std::string reason;  // empty: written
    };
    const Case cases[] = {
        {0, false, ""},
        {0, true, ""},
        {EINVAL, false, ""},
        {EIO, false, std::strerror(EIO)},
        {EIO, true, std::strerror(EIO)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.error) + (c.viaLink ? " via a link" : ""));
        TempDir folder, linkFolder;
        const std::string target = folder.File("report.rtf");
        WriteFile(target, "the old report");
        std::string path = target;
        if (c.viaLink) {
            path = linkFolder.File("link.rtf");
            ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        }
        struct stat folderStat {};
        ASSERT_EQ(::stat(folder.Path().c_str(), &folderStat), 0);
        std::vector<std::string> seen;  // what the report file held at each sync of its folder
        int others = 0;
        g_folderSync = [&](int fd) {
            struct stat st {};
            ::fstat(fd, &st);
            if (st.st_ino != folderStat.st_ino || st.st_dev != folderStat.st_dev) {
                ++others;
                return static_cast<int>(::syscall(SYS_fsync, fd));
            }
            seen.push_back(ReadFile(target));
            errno = c.error;
            return c.error == 0 ? 0 : -1;
        };
        const std::string said = WriteReport(path, kExportRtf);
        g_folderSync = nullptr;
        const std::string via =
            c.viaLink ? "it links to '" + std::filesystem::canonical(target).string() + "': " : "";
        EXPECT_EQ(said, c.reason.empty() ? "written"
                                         : "Cannot write the report file '" + path + "': " + via + c.reason);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].rfind("{\\rtf1", 0), 0u) << "synced before the rename";
        EXPECT_EQ(others, 0) << "only the folder of the file replaced is synced";
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"report.rtf"});
    }
}

// A document of one paragraph and one table cell holding `text`.
std::string Written(TempDir& dir, int format, const std::string& text) {
    Document doc;
    doc.SetExportFormat(format);
    doc.SetExportFile(dir.File("out"));
    doc.StartDoc();
    doc.Paragraph(text);
    doc.StartTable();
    doc.AddTable("100%", "", "");
    doc.SetTableCell(kTableRows, kAll, kAll, 1);
    doc.SetTableCell(kCellText, 1, 1, text);
    doc.EndTable();
    doc.EndDoc();
    return ReadFile(dir.File("out"));
}

TEST_F(Files, RtfEscapesItsSpecialCharactersAndWritesWindows1252AsHex) {
    // Backslash, braces, e acute (0xE9), the euro sign (0x80) and a line break.
    const std::string rtf = Written(dir, kExportRtf, "a\\b{c}d \xE9\x80 x\r\ny");
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
    const std::string expected = "a\\\\b\\{c\\}d \\'e9\\'80 x\\line y";
    size_t first = rtf.find(expected);
    ASSERT_NE(first, std::string::npos) << rtf;
    EXPECT_NE(rtf.find(expected, first + 1), std::string::npos) << "in the cell too";
    for (unsigned char c : rtf)
        EXPECT_LT(c, 0x80) << "RTF is 7-bit";
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
        } else if (rtf[i] == '{') {
            ++depth;
        } else if (rtf[i] == '}') {
            --depth;
            EXPECT_GE(depth, 0);
        }
    }
    EXPECT_EQ(depth, 0) << "braces balance";
}

TEST_F(Files, HtmlIsUtf8WithItsMarkupCharactersEscaped) {
    const std::string html = Written(dir, kExportHtml, "<b>Tom & \"Jerry\"</b> \xE9\x80\r\nnext");
    EXPECT_NE(html.find("&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt; \xC3\xA9\xE2\x82\xAC<br/>next"),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    const Tables tables = HtmlTables(html);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0],
              (std::vector<std::vector<std::string>>{{"<b>Tom & \"Jerry\"</b> \xC3\xA9\xE2\x82\xAC\nnext"}}));
}

TEST_F(Files, TheFormatIsTheOneSetWhateverTheName) {
    EXPECT_EQ(Written(dir, kExportHtml, "x").rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(Written(dir, kExportRtf, "x").rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(Written(dir, kExportPdf, "x").rfind("%PDF", 0), 0u);
    Document doc;
    try {
        doc.SetExportFormat(2);
        ADD_FAILURE();
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.Number(), 380);
    }
}

TEST_F(Files, LandscapeFilesKeepThePaperOfTheLayout) {
    Document doc;
    doc.SetOrientation(kLandscape);
    doc.SetExportFile(dir.File("wide.rtf"));
    doc.StartDoc();
    doc.Paragraph("wide");
    doc.EndDoc();
    const std::string rtf = ReadFile(dir.File("wide.rtf"));
    EXPECT_NE(rtf.find("\\paperw16838\\paperh11906\\margl1440\\margr1440\\margt1440\\margb1440\\landscape"),
              std::string::npos);
}

}  // namespace
}  // namespace printing::test
