// The reads of one table fail (its disk's sectors gone bad) while a disposal-action report is made
// from the main window's Print, for every kind of report, each format and both orders of the file
// folders, one table after the other: the reads of the walk itself, the rows' look-ups, record
// security (an attached document's file folder), the location texts (movements, boxes, spaces,
// officers) and the security groups' names. A report whose reads failed is stopped and says so
// once, and writes nothing; one whose reads did not fail prints as it does on a sound disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "disposal_support.h"
#include "fixtures/FailingReads.h"

namespace {

using namespace disposal_support;
using report_support::Options;
using Lines = std::vector<std::string>;

// The tables the office's reports may read, with the data set each lives in.
struct Table {
    const char* code;
    bool standardSet;
};
const Table kTables[] = {{"PL", false},  {"DOCS", false}, {"FILE", false}, {"DOMV", false}, {"MOVE", false},
                         {"AO", false},  {"CODE", false}, {"DEPT", false}, {"BOX", true},   {"BOXT", true},
                         {"BXCT", true}, {"BXMV", true},  {"CONT", true},  {"SEC", true},   {"SPCE", true}};

std::string SqlName(const Table& t) {
    std::string name = std::string(t.standardSet ? "std_" : "tst_") + t.code;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

struct Case {
    const char* name;
    ui::OptionButton Archiving::*option;
    Options options;
    // The tables whose failure stops the report, in the order of kTables: every table it reads.
    const char* stoppedBy;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCases[] = {
    {"boxes_simple", &Archiving::OptB, {}, "PL AO CODE DEPT BOX BOXT SEC"},
    {"boxes_detailed", &Archiving::OptOC, {.detailed = true}, "PL AO CODE DEPT BOX BOXT CONT SEC"},
    {"loose_documents_simple", &Archiving::OptLD, {}, "PL DOCS DOMV AO BOX BXCT BXMV SPCE"},
    {"loose_documents_detailed", &Archiving::OptLD, {.detailed = true}, "PL DOCS DOMV AO BOX BXCT BXMV SPCE"},
    {"attached_documents_simple", &Archiving::OptAD, {}, "PL DOCS FILE DOMV BXCT"},
    {"attached_documents_detailed",
     &Archiving::OptAD,
     {.landscape = true, .detailed = true},
     "PL DOCS FILE DOMV BXCT"},
    {"file_folders_by_number", &Archiving::OptF, {}, "PL FILE MOVE AO BXCT BXMV"},
    {"file_folders_by_location", &Archiving::OptF, {.locationOrder = true}, "PL FILE MOVE AO BXCT BXMV"},
};

// The office: file folders with a holder (F2), in a box (F3) and one of group 9 that the user may
// not see (F9); a loose document with a holder (R1) and one in a box that moved to a space (R2);
// a document attached to F1 and one attached to F9, which is withheld with its folder; a box of
// the user's group 1, whose name the card prints.
class FailedReads : public DisposalTest, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        DisposalTest::SetUp();
        Officer("RM01", "Jones, A.", "555 0101");
        fx().Add(
            Tbl::CODE,
            {{Fld::CODE_CodeType, "S"}, {Fld::CODE_Code, "ADM-7"}, {Fld::CODE_Description, "Keep 7 years"}});
        fx().Add(Tbl::DEPT, {{Fld::DEPT_DeptCode, "ADMN"}, {Fld::DEPT_Name, "Administration"}});
        AddFile("F2", "0001", "004");
        FileMove("F2", "0001", D(2022, 6, 1), "RM01");
        AddFile("F3", "0001", "003");
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, "F9"},
                             {Fld::FILE_PartNo, "0001"},
                             {Fld::FILE_Disposition, "002"},
                             {Fld::FILE_SecurityLevel, 9}});
        Pick("F", "F9", "0001");
        Standard([this] {
            for (const auto& [file, reg] : {std::pair{"F3", ""}, std::pair{"", "R2"}})
                fx().Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, "B2"},
                                     {Fld::BXCT_FileNo, file},
                                     {Fld::BXCT_PartNo, *file ? "0001" : ""},
                                     {Fld::BXCT_RegNo, reg},
                                     {Fld::BXCT_DatabaseName, "DB1"}});
            fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B2"}, {Fld::BOX_InternalNo, 2}});
            fx().Add(Tbl::BXMV, {{Fld::BXMV_BoxNo, "B2"},
                                 {Fld::BXMV_Date, D(2021, 2, 3)},
                                 {Fld::BXMV_Time, "0900"},
                                 {Fld::BXMV_PlaceKind, "S"},
                                 {Fld::BXMV_Place, "SP-1"}});
            fx().Add(Tbl::BOXT, {{Fld::BOXT_BoxTypeCode, "STD"}, {Fld::BOXT_Description, "Standard carton"}});
            fx().Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, "SP-1"}, {Fld::SPCE_RecordsCenter, "NORTHGATE RC"}});
            fx().Add(Tbl::SEC, {{Fld::SEC_Name, "General"}});  // group 1
        });
        Doc("R1", 11);
        fx().Add(Tbl::DOMV, {{Fld::DOMV_DocInternalNo, 11},
                             {Fld::DOMV_Date, D(2023, 5, 1)},
                             {Fld::DOMV_Time, "1000"},
                             {Fld::DOMV_Holder, "RM01"}});
        Doc("R2", 12);
        Doc("A1", 21, 0, "F1", "0001", "0001");
        Doc("A9", 29, 0, "F9", "0001", "0001");
        Box("B1", 1, 1, {"first line"}, 1);
    }
    void TearDown() override {
        reads_.reset();
        DisposalTest::TearDown();
    }

    // The report of the case from the main window into a PDF file, with the reads of `table`
    // failing meanwhile (none: a sound disk). Its body, or nothing when no file was written.
    std::optional<Lines> Report(const Table* table, int& failedReads, Lines& told) {
        const Case& c = GetParam();
        Archiving& w = Window();
        ui::test::Click(w.*c.option);
        const std::string file = dir.File(std::string(table ? table->code : "sound") + ".pdf");
        const std::size_t before = ui.MsgBoxes().size();
        if (table) {
            reads_ = std::make_unique<fixtures::FailingReads>(fx().DatabaseFile());
            reads_->Fail(SqlName(*table));
            if (Expected(*table)) ui.AnswerMsgBox(ui::vbOK, "The report was stopped: ");
        }
        Options o = c.options;
        o.toFile = true;
        AnswerOptions(o);
        ui.AnswerFileDialog(file);
        Print();
        failedReads = reads_ ? reads_->Failures() : 0;
        reads_.reset();
        const Lines all = MessageTexts();
        told.assign(all.begin() + static_cast<long>(before), all.end());
        if (!std::filesystem::exists(file)) return std::nullopt;
        return WithoutBlock(Body(PdfText(file)));
    }

    // The case's tables include `table`.
    static bool Expected(const Table& table) {
        std::istringstream codes(GetParam().stoppedBy);
        for (std::string code; codes >> code;)
            if (code == table.code) return true;
        return false;
    }

    std::unique_ptr<fixtures::FailingReads> reads_;
};

INSTANTIATE_TEST_SUITE_P(EveryReport, FailedReads, ::testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_P(FailedReads, AReportWhoseReadsFailIsStoppedAndSaysWhatCouldNotBeRead) {
    StartUp();
    int failed = 0;
    Lines told;
    const std::optional<Lines> sound = Report(nullptr, failed, told);
    ASSERT_TRUE(sound.has_value());
    EXPECT_TRUE(told.empty()) << ::testing::PrintToString(told);
    const std::string all = ::testing::PrintToString(*sound);
    EXPECT_EQ(all.find("A9"), std::string::npos) << "withheld with its folder: " << all;

    std::set<std::string> stopped;
    for (const Table& table : kTables) {
        SCOPED_TRACE(table.code);
        const std::optional<Lines> body = Report(&table, failed, told);
        if (failed == 0) {
            // Nothing of the table was read: the report is the sound one.
            EXPECT_TRUE(told.empty()) << ::testing::PrintToString(told);
            EXPECT_EQ(body, sound);
            continue;
        }
        stopped.insert(table.code);
        EXPECT_FALSE(body.has_value()) << "a report file, after reads failed:\n"
                                       << ::testing::PrintToString(body);
        ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
        EXPECT_EQ(told[0].rfind("The report was stopped: ", 0), 0u) << told[0];
        EXPECT_NE(told[0].find(" could not be read (status 110: "), std::string::npos) << told[0];
        EXPECT_TRUE(modvsPrinter::ReportStopped);
        EXPECT_EQ(Engine().State(), printing::kDocEmpty) << "the document is discarded";
        EXPECT_TRUE(Window().Enabled());
    }
    std::ostringstream joined;
    for (const Table& table : kTables)
        if (stopped.count(table.code)) joined << (joined.tellp() > 0 ? " " : "") << table.code;
    EXPECT_EQ(joined.str(), GetParam().stoppedBy);

    // The disk sound again, the same report as before.
    EXPECT_EQ(Report(nullptr, failed, told), sound);
}

// The report of the issue: a loose document's newest movement cannot be read. Its text is not
// made from what the failed read left (the received date and the status word).
TEST_F(DisposalTest, ALooseDocumentWhoseMovementsCannotBeReadStopsTheDetailedReport) {
    Officer("RM01", "Jones, A.", "555 0101");
    Doc("R1", 11);
    fx().Add(Tbl::DOMV, {{Fld::DOMV_DocInternalNo, 11},
                         {Fld::DOMV_Date, D(2023, 5, 1)},
                         {Fld::DOMV_Time, "1000"},
                         {Fld::DOMV_Holder, "RM01"}});
    StartUp();
    Archiving& w = Window();
    const Lines sound = Body(PrintToPdf(w.OptLD, {.detailed = true}, "sound.pdf"));
    EXPECT_NE(std::find(sound.begin(), sound.end(), "Current Location RM01 - Jones, A. since 01/05/2023"),
              sound.end())
        << ::testing::PrintToString(sound);

    fixtures::FailingReads reads(fx().DatabaseFile());
    reads.Fail("tst_domv");
    ui.AnswerMsgBox(ui::vbOK, "The report was stopped: the movements of document R1 could not be read");
    ui::test::Click(w.OptLD);
    AnswerOptions({.toFile = true, .detailed = true});
    ui.AnswerFileDialog(dir.File("failed.pdf"));
    Print();
    EXPECT_GT(reads.Failures(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("failed.pdf")));
}

}  // namespace
