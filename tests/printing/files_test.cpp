// Report files: complete or not there, failures reported, text escaped for each format.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstring>
#include <filesystem>

#include "printing/document.h"
#include "support.h"
#include "vb/error.h"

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
                EXPECT_EQ(e.Description(), "Cannot write the report file '" + dir.File(c.name) + "': " + c.reason);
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
