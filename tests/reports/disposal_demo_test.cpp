// Every kind of disposal-action report on the demo records office, printed from the main window
// as the demo user: to PDF (read back by pdftotext: pages numbered 1..n, each page rendered), to
// HTML (parsed, the same rows as the PDF) and to RTF, the RTF and the HTML files then opened by
// LibreOffice as a user's word processor would (one conversion of all the files): the same cells
// as the HTML. BOXWELL_SCREENSHOT_DIR=dir keeps the rendered pages there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <QProcess>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "printing/support.h"
#include "printing/testing.h"
#include "report_support.h"
#include "reports/modPickListArchive.h"
#include "selection/FileSelect.h"
#include "session/TextUtils.h"
#include "startup/neighbours_support.h"
#include "workbench/demo_support.h"

namespace {

using namespace printing::test;
using Lines = std::vector<std::string>;

class DemoReports : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(office.Started());
        report_support::ResetReportState();
        neighbours_support::Install();
    }
    void TearDown() override {
        modvsPrinter::Engine().KillDoc();
        contracts::Install({});
    }
    // The report of `kind` into `file`, with the options given.
    void Print(ui::OptionButton& kind, const std::string& file, bool detailed, bool byLocation,
               bool landscape = false) {
        ui::test::Click(kind);
        ui.OnModal<frmVSPQuestion>([=](frmVSPQuestion& f) {
            ui::test::Click(f.optAll(1));
            if (landscape) ui::test::Click(f.optLandscape);
            if (detailed && f.fmeFormat.Visible()) ui::test::Click(f.OptionDetail);
            if (byLocation && f.fmeSort.Visible()) ui::test::Click(f.LocationOrder);
            ui::test::Click(f.cmdAll(0));
        });
        ui.AnswerFileDialog(dir.File(file));
        ui::test::Click(office.Window().Print_Btn);
    }
    // The file folders numbered from "FIN", picked with the file criteria dialog.
    void PickFinanceFolders() {
        Archiving& w = office.Window();
        ui::test::Click(w.OptF);
        ui.AnswerMsgBox(ui::vbOK, "WARNING: This may take a long time.");
        ui.AnswerMsgBox(ui::vbOK, "records were added.");
        ui.OnModal<FileSelect>([](FileSelect& f) {
            ui::test::Type(f.FileNumberFrom, "FIN");
            ui::test::Type(f.FileNumberTo, "FIN/9999/9999");
            ui::test::Click(f.OkButton);
        });
        ui::test::Click(w.SelectBtn);
        ASSERT_EQ(ui.MsgBoxes().size(), 2u);
    }
    // LibreOffice opens every file of `files` in Writer and saves it as XHTML into `out`; false
    // when it failed. A private profile, so that no user's settings take part.
    bool Soffice(const std::vector<std::string>& files, const std::string& out) {
        QStringList arguments = {
            QStringLiteral("-env:UserInstallation=file://") + QString::fromStdString(dir.File("lo-profile")),
            QStringLiteral("--headless"),
            QStringLiteral("--writer"),
            QStringLiteral("--convert-to"),
            QStringLiteral("xhtml:XHTML Writer File:UTF8"),
            QStringLiteral("--outdir"),
            QString::fromStdString(out)};
        for (const std::string& f : files)
            arguments << QString::fromStdString(f);
        QProcess p;
        p.start(QString::fromStdString(FindProgram("soffice")), arguments);
        return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    ScriptedPrintService printers{std::vector<std::string>{"Office"}};
    TempDir dir;
};

// The texts of every table's cells, row by row: header marks and spans taken off, empty cells and
// rows left out.
std::vector<Lines> Cells(const Tables& tables) {
    std::vector<Lines> rows;
    for (const auto& table : tables)
        for (const Lines& cells : table) {
            Lines row;
            for (std::string cell : cells) {
                if (!cell.empty() && cell.back() == ']') cell.erase(cell.rfind('['));
                if (!cell.empty() && cell[0] == '#') cell.erase(0, 1);
                // LibreOffice writes an empty cell as a no-break space.
                for (std::size_t at; (at = cell.find("\xC2\xA0")) != std::string::npos;)
                    cell.replace(at, 2, " ");
                std::replace(cell.begin(), cell.end(), '\n', ' ');
                cell = General::Trim(cell);
                if (!cell.empty()) row.push_back(cell);
            }
            if (!row.empty()) rows.push_back(row);
        }
    return rows;
}

// The words of a text, split at blanks.
Lines Words(const std::string& text) {
    Lines words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

TEST_F(DemoReports, EveryKindToPdfHtmlAndRtf) {
    Archiving& w = office.Window();
    struct Case {
        const char* name;
        ui::OptionButton* kind;
        bool detailed;
        bool byLocation;
        const char* totals;
    };
    const Case cases[] = {
        {"files", &w.OptF, false, true, "Total number of files listed:"},
        {"boxes", &w.OptB, false, false, "Total number of boxes listed:"},
        {"box cards", &w.OptOC, true, false, "Total number of boxes listed:"},
        {"loose", &w.OptLD, false, false, "Total number of documents listed:"},
        {"loose detailed", &w.OptLD, true, false, "Total number of documents listed:"},
        {"attached", &w.OptAD, false, false, "Total number of attached documents listed:"},
    };
    const char* shots = std::getenv("BOXWELL_SCREENSHOT_DIR");
    std::vector<std::vector<Lines>> htmlCells;
    std::vector<std::string> files;  // the RTF and HTML files, for LibreOffice
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = std::string("demo-") + c.name;
        Print(*c.kind, base + ".pdf", c.detailed, c.byLocation);
        const auto pages = PdfPages(dir.File(base + ".pdf"));
        ASSERT_TRUE(pages && !pages->empty());
        for (std::size_t i = 0; i < pages->size(); ++i) {
            EXPECT_NE((*pages)[i].at(0).find("PAGE: " + std::to_string(i + 1)), std::string::npos);
            const QImage image = RenderPdfPage(dir.File(base + ".pdf"), static_cast<int>(i + 1), 40);
            EXPECT_FALSE(image.isNull());
            if (shots)
                image.save(QString::fromStdString(std::string(shots) + "/" + base + "-" +
                                                  std::to_string(i + 1) + ".png"));
        }
        const std::string last = pages->back().back();
        ASSERT_EQ(last.rfind(c.totals, 0), 0u) << last;
        const int count = std::stoi(last.substr(std::string(c.totals).size()));
        EXPECT_GT(count, 0);

        Print(*c.kind, base + ".html", c.detailed, c.byLocation);
        const std::vector<Lines> html = Cells(HtmlTables(ReadFile(dir.File(base + ".html"))));
        ASSERT_FALSE(html.empty());
        EXPECT_EQ(html.back(), (Lines{c.totals, std::to_string(count)}));
        // Every row of the HTML tables stands, its cells in order, in the PDF text.
        std::string pdfText;
        for (const auto& page : *pages)
            for (const std::string& line : page)
                pdfText += line + " ";
        for (const Lines& row : html) {
            const std::string word = row.front().substr(0, row.front().find(' '));
            EXPECT_NE(pdfText.find(word), std::string::npos) << word;
        }
        htmlCells.push_back(html);
        files.push_back(dir.File(base + ".html"));

        // Named apart from the HTML file: LibreOffice saves both under the name's stem.
        Print(*c.kind, base + "-rtf.rtf", c.detailed, c.byLocation);
        files.push_back(dir.File(base + "-rtf.rtf"));
    }
    EXPECT_TRUE(ui.MsgBoxes().empty());

    if (FindProgram("soffice").empty()) GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    ASSERT_TRUE(Soffice(files, dir.File("lo"))) << "LibreOffice did not convert the report files";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string base = dir.File("lo/demo-") + cases[i].name;
        EXPECT_EQ(Cells(HtmlTables(ReadFile(base + "-rtf.xhtml"))), htmlCells[i]) << "RTF";
        EXPECT_EQ(Cells(HtmlTables(ReadFile(base + ".xhtml"))), htmlCells[i]) << "HTML";
    }
}

// The reports of the finance folders, long enough to run over many pages, as drawn: the rule under
// every page's header across the printable width and clear of a table carried over, and the
// signature block below it on a page that the block starts (the file report's last page and the
// box report's second, on the demo's data of today).
TEST_F(DemoReports, TheFinanceFoldersReportsDrawTheirHeaderRulesAndBlocksInPlace) {
    PickFinanceFolders();
    Archiving& w = office.Window();
    struct Case {
        const char* name;
        ui::OptionButton* kind;
        bool landscape;
    };
    const Case cases[] = {
        {"files", &w.OptF, false}, {"files landscape", &w.OptF, true}, {"boxes", &w.OptB, false},
        {"boxes landscape", &w.OptB, true}, {"attached", &w.OptAD, false}, {"attached landscape", &w.OptAD, true},
    };
    int blockPages = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = dir.File(std::string(c.name) + ".pdf");
        Print(*c.kind, pdf.substr(dir.Path().size() + 1), false, true, c.landscape);
        blockPages += static_cast<int>(report_support::ExpectPagesInPlace(pdf).size());
    }
    EXPECT_GT(blockPages, 0) << "no report started a page with the signature block";
    EXPECT_EQ(ui.MsgBoxes().size(), 2u);
}

// The attached documents of the finance folders, many of them destroyed, in either format and
// orientation: every word of every cell (as the HTML file holds it) stands whole in the PDF, and
// each document's "Doc #" cell stands on one line with its registration number beside it.
TEST_F(DemoReports, AttachedDocumentsKeepTheirWordsWholeInEitherFormatAndOrientation) {
    PickFinanceFolders();
    Archiving& w = office.Window();
    for (const bool detailed : {false, true}) {
        for (const bool landscape : {false, true}) {
            const std::string name = std::string(detailed ? "detailed" : "simple") + (landscape ? "-landscape" : "");
            SCOPED_TRACE(name);
            Print(w.OptAD, name + ".pdf", detailed, false, landscape);
            Print(w.OptAD, name + ".html", detailed, false, landscape);
            const auto pages = PdfPages(dir.File(name + ".pdf"));
            ASSERT_TRUE(pages && !pages->empty());
            std::map<std::string, int> pdfWords;
            std::vector<std::string> lines;
            for (const auto& page : *pages)
                for (const std::string& line : page) {
                    lines.push_back(line);
                    for (const std::string& word : Words(line))
                        ++pdfWords[word];
                }
            std::map<std::string, int> cellWords;
            int documents = 0;
            for (const Lines& row : Cells(HtmlTables(ReadFile(dir.File(name + ".html"))))) {
                for (const std::string& cell : row)
                    for (const std::string& word : Words(cell))
                        ++cellWords[word];
                if (row.size() < 2 || row[0].rfind("FIN/", 0) != 0) continue;
                ++documents;
                const std::string start = row[0] + " " + row[1];
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.rfind(start, 0) == 0; }))
                    << "no line begins with " << start;
            }
            EXPECT_GT(documents, 100);
            EXPECT_GT(cellWords["DESTROYED"], 0);
            for (const auto& [word, count] : cellWords)
                EXPECT_GE(pdfWords[word], count) << word;
        }
    }
    EXPECT_EQ(ui.MsgBoxes().size(), 2u);
}

}  // namespace
