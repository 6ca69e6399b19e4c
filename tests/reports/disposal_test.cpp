// The disposal-action reports from the main window's Print: every kind, format and orientation
// read back from the PDF, the picking lists of two users, withheld and missing records, a box
// with more other-content lines than its count, Cancel, empty walks, and the tables the main
// window finds afterwards.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include "disposal_support.h"

#include "printing/support.h"
#include "recordio/recordio.h"
#include "records/RecordScope.h"
#include "session/TextUtils.h"

namespace {

using namespace disposal_support;
using report_support::Options;

// The office of most tests: three file parts (one with a holder, one in a box), loose and attached
// documents with one withheld among each, four boxes (one withheld, one missing from BOX).
class Office : public DisposalTest {
  protected:
    void OfficeFile(const std::string& no, const std::string& part, const std::string& code,
                    const std::string& location, const std::string& extra) {
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, no},
                             {Fld::FILE_PartNo, part},
                             {Fld::FILE_Disposition, code},
                             {Fld::FILE_LocationCode, location},
                             {Fld::FILE_DeptCode, "ADMN"},
                             {Fld::FILE_FileType, "GEN"},
                             {Fld::FILE_DateCreated, D(2010, 4, 1)},
                             {Fld::FILE_DateClosed, D(2015, 4, 1)},
                             {Fld::FILE_BarcodeNo, "BC-" + no},
                             {Fld::FILE_Title, "Lease of " + no},
                             {Fld::FILE_Title2, "Second title line"}});
        fx().Add(Tbl::PL, {{Fld::PL_UserId, "TESTER"},
                           {Fld::PL_EntryType, "F"},
                           {Fld::PL_Number, no},
                           {Fld::PL_Part, part},
                           {Fld::PL_Extra, extra}});
    }
    void SetUp() override {
        DisposalTest::SetUp();
        Officer("RM01", "Jones, A.", "555 0101");
        fx().Add(
            Tbl::CODE,
            {{Fld::CODE_CodeType, "S"}, {Fld::CODE_Code, "ADM-7"}, {Fld::CODE_Description, "Keep 7 years"}});
        fx().Add(Tbl::DEPT, {{Fld::DEPT_DeptCode, "ADMN"}, {Fld::DEPT_Name, "Administration"}});
        // F1/0001 (closed, LOC1, no dates) is the report fixture's; its entry has no location code.
        OfficeFile("F2", "0001", "004", "LOC2", "L2");
        FileMove("F2", "0001", D(2022, 6, 1), "RM01");
        OfficeFile("F3", "0002", "003", "LOC0", "L1");
        Standard([this] {
            fx().Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, "B2"},
                                 {Fld::BXCT_FileNo, "F3"},
                                 {Fld::BXCT_PartNo, "0002"},
                                 {Fld::BXCT_DatabaseName, "DB1"}});
            fx().Add(Tbl::BXMV, {{Fld::BXMV_BoxNo, "B2"},
                                 {Fld::BXMV_Date, D(2021, 2, 3)},
                                 {Fld::BXMV_Time, "0900"},
                                 {Fld::BXMV_PlaceKind, "S"},
                                 {Fld::BXMV_Place, "SP-1"}});
            fx().Add(Tbl::BOXT, {{Fld::BOXT_BoxTypeCode, "STD"}, {Fld::BOXT_Description, "Standard carton"}});
            fx().Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, "SP-1"}, {Fld::SPCE_RecordsCenter, "NORTHGATE RC"}});
        });
        Doc("R1", 11);
        Doc("R2", 12, 5);
        Doc("R3", 13);
        Doc("A1", 21, 0, "F1", "0001", "0001");
        Doc("A2", 22, 5, "F1", "0001", "0002");
        Doc("A3", 23, 0, "F1", "0001", "0003");
        Doc("A4", 24, 0, "F2", "0001", "0001");
        Box("B1", 1, 2, {"first line ", "second line", "third line"});
        Box("B2", 2, 3, {"only line"});
        Box("B3", 3, 1, {"next box's line"});
        Box("B4", 4, 0, {}, 5);
        Pick("B", "B9");
    }
};

using Lines = std::vector<std::string>;

const Lines kBoxCard(const std::string& box, const std::string& content) {
    return {"User Box No " + box,
            "Description Papers of " + box,
            "Status ARCHIVED",
            "Box Type STD - Standard carton",
            "Department ADMN - Administration",
            "Key Contact RM01 - Jones, A.",
            "User Box No " + box,
            "Vurazeviv ADM-7 - Keep 7 years",
            "Series Code SER1 Date Created 02/01/2015",
            "Barcode No BC-" + box + " Event Date 1 04/03/2016",
            "Records Center Box No RC-" + box + " Event Date 2",
            "Consignment No CN-7 Arch/Des Date 06/05/2023",
            "Security Available No",
            "Other Content " + content};
}

Lines DocDetail(const std::string& reg, const std::string& folder = "") {
    return {folder + reg + " 10/01/2019 12/01/2019 01/02/2019 01/01/2024 ARCHIVED LETTER", "Author Author of " + reg,
            "Responsible officer RM01", "Delegating officer RX99",
            "Current Location Archived since 12/01/2019"};
}

Lines FileCard(const std::string& no) {
    if (no == "F1")
        return {"File Number Part Current Location A.O.Tele",
                "F1 0001 REGISTRY",
                "Barcode Number Locn Dept Typ Dis Create D Closed D Archiv D",
                "LOC1 002",
                "Title 1",
                "2",
                "3",
                "4"};
    const bool inBox = no == "F3";
    return {
        "File Number Part Current Location A.O.Tele",
        inBox ? "F3 0002 Box : B2 in SP-1" : "F2 0001 Jones, A. 555 0101",
        std::string("Barcode Number Locn Dept Typ Dis Create D Closed D Archiv D") + (inBox ? " Box No" : ""),
        inBox ? "BC-F3 LOC0 ADMN GEN 003 01/04/2010 01/04/2015 B2"
              : "BC-F2 LOC2 ADMN GEN 004 01/04/2010 01/04/2015",
        "Title 1 Lease of " + no,
        "2 Second title line",
        "3",
        "4"};
}

Lines Join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const char kSimpleDocHeader[] = "Reg # Author Dated Received Reply By Reply Sent Archive Status Officer";
const char kDetailDocHeader[] = "Reg # Dated Received Reply By Reply Sent Archive Status Doc Type";
const char kBoxHeader[] = "User Box # Vurazeviv Arch/Des Date Event Date 1 Event Date 2 Key Contact Space #";

std::string SimpleDoc(const std::string& reg) {
    return reg + " Author of " + reg + " 10/01/2019 12/01/2019 01/02/2019 01/01/2024 ARCHIVED RM01";
}

// Every kind, format and orientation: the title, the columns, the rows or cards of the entries the
// user may see (R2, A2 and B4 are withheld, B9 has no BOX record), the signature block once and
// right before the totals, and pages numbered from 1. The portrait box table wraps its retention
// column; a box card shows only its first lines up to its count, and never the next box's.
TEST_F(Office, EachKindFormatAndOrientationPrintsItsTitleColumnsEntriesBlockAndTotals) {
    StartUp();
    Archiving& w = Window();
    struct Case {
        const char* name;
        ui::OptionButton* option;
        Options options;
        std::string title;
        Lines body;
    };
    const Case cases[] = {
        {"boxes, simple, portrait",
         &w.OptB,
         {},
         "BOXES REQUIRING DISPOSAL ACTION",
         {kBoxHeader, "B1 ADM-7 - Keep 7 06/05/2023 04/03/2016 RM01 - Jones, A. SP-1", "years",
          "B2 ADM-7 - Keep 7 06/05/2023 04/03/2016 RM01 - Jones, A. SP-1", "years",
          "B3 ADM-7 - Keep 7 06/05/2023 04/03/2016 RM01 - Jones, A. SP-1", "years",
          "Total number of boxes listed: 3"}},
        {"boxes, simple, landscape",
         &w.OptB,
         {.landscape = true},
         "BOXES REQUIRING DISPOSAL ACTION",
         {kBoxHeader, "B1 ADM-7 - Keep 7 years 06/05/2023 04/03/2016 RM01 - Jones, A. SP-1",
          "B2 ADM-7 - Keep 7 years 06/05/2023 04/03/2016 RM01 - Jones, A. SP-1",
          "B3 ADM-7 - Keep 7 years 06/05/2023 04/03/2016 RM01 - Jones, A. SP-1",
          "Total number of boxes listed: 3"}},
        {"other content, detailed",
         &w.OptOC,
         {.detailed = true},
         "BOXES REQUIRING DISPOSAL ACTION",
         Join({kBoxCard("B1", "FIRST LINESECOND LINE"),
               kBoxCard("B2", "ONLY LINE"),
               kBoxCard("B3", "NEXT BOX'S LINE"),
               {"Total number of boxes listed: 3"}})},
        {"loose, simple, portrait",
         &w.OptLD,
         {},
         "LOOSE DOCUMENTS REQUIRING DISPOSAL ACTION",
         {kSimpleDocHeader, SimpleDoc("R1"), SimpleDoc("R3"), "Total number of documents listed: 2"}},
        {"loose, simple, landscape",
         &w.OptLD,
         {.landscape = true},
         "LOOSE DOCUMENTS REQUIRING DISPOSAL ACTION",
         {kSimpleDocHeader, SimpleDoc("R1"), SimpleDoc("R3"), "Total number of documents listed: 2"}},
        {"loose, detailed, portrait",
         &w.OptLD,
         {.detailed = true},
         "LOOSE DOCUMENTS REQUIRING DISPOSAL ACTION",
         Join({{kDetailDocHeader},
               DocDetail("R1"),
               DocDetail("R3"),
               {"Total number of documents listed: 2"}})},
        {"loose, detailed, landscape",
         &w.OptLD,
         {.landscape = true, .detailed = true},
         "LOOSE DOCUMENTS REQUIRING DISPOSAL ACTION",
         Join({{kDetailDocHeader},
               DocDetail("R1"),
               DocDetail("R3"),
               {"Total number of documents listed: 2"}})},
        // Each attached document names its folder and its place in it under "Doc #".
        {"attached, simple",
         &w.OptAD,
         {},
         "ATTACHED DOCUMENTS REQUIRING DISPOSAL ACTION",
         {std::string("Doc # ") + kSimpleDocHeader, "F1/0001 #0001 " + SimpleDoc("A1"),
          "F1/0001 #0003 " + SimpleDoc("A3"), "F2/0001 #0001 " + SimpleDoc("A4"),
          "Total number of attached documents listed: 3"}},
        {"attached, detailed, landscape",
         &w.OptAD,
         {.landscape = true, .detailed = true},
         "ATTACHED DOCUMENTS REQUIRING DISPOSAL ACTION",
         Join({{std::string("Doc # ") + kDetailDocHeader},
               DocDetail("A1", "F1/0001 #0001 "),
               DocDetail("A3", "F1/0001 #0003 "),
               DocDetail("A4", "F2/0001 #0001 "),
               {"Total number of attached documents listed: 3"}})},
        {"files, file-number order",
         &w.OptF,
         {},
         "FILE FOLDERS REQUIRING DISPOSAL ACTION - FILE NUMBER ORDER",
         Join({FileCard("F1"), FileCard("F2"), FileCard("F3"), {"Total number of files listed: 3"}})},
        {"files, location order",
         &w.OptF,
         {.locationOrder = true},
         "FILE FOLDERS REQUIRING DISPOSAL ACTION - LOCATION ORDER",
         Join({FileCard("F1"), FileCard("F3"), FileCard("F2"), {"Total number of files listed: 3"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pages = PrintToPdf(*c.option, c.options);
        ASSERT_FALSE(pages.empty());
        // The header's second line: time, title and product apart; the file-number order's title is
        // too wide for the room between the other two on portrait paper and goes on a line of its own.
        const bool titleOwnLine = c.title.ends_with("FILE NUMBER ORDER");
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            EXPECT_EQ(pages[i].at(0), "05 Mar 2024 City Records Office PAGE: " + std::to_string(i + 1));
            if (titleOwnLine) {
                EXPECT_EQ(pages[i].at(1), "09:07:41 VELLMOR 7.1");
                EXPECT_EQ(pages[i].at(2), c.title);
            } else {
                EXPECT_EQ(pages[i].at(1), "09:07:41 " + c.title + " VELLMOR 7.1");
            }
        }
        Lines body;
        for (const auto& page : pages)
            for (std::size_t i = titleOwnLine ? 3 : 2; i < page.size(); ++i)
                body.push_back(page[i]);
        Lines block(body.end() - std::min<std::ptrdiff_t>(12, body.size()), body.end() - 1);
        ASSERT_FALSE(block.empty());
        EXPECT_EQ(block.front(), "Authority to mark records as destroyed")
            << "the block comes right before the totals";
        EXPECT_EQ(std::count(body.begin(), body.end(), "Authority to mark records as destroyed"), 1);
        EXPECT_EQ(WithoutBlock(body), c.body);
    }
    EXPECT_TRUE(MessageTexts().empty());
}

// On one picking list for all users, another user's entries of every kind never reach the report.
TEST_F(Office, AnotherUsersEntriesOnASharedListAreNeverPrinted) {
    OtherUsersPick("B", "B4");
    OtherUsersPick("B", "B5");
    OtherUsersPick("D", "R2");
    OtherUsersPick("F", "F9", "0001");
    Box("B5", 5, 0, {}, 0, false);
    Doc("R9", 19, 0, "F9", "0001", "0001");
    StartUp();
    Archiving& w = Window();
    for (ui::OptionButton* option : {&w.OptB, &w.OptLD, &w.OptAD, &w.OptF}) {
        const Lines body = Body(PrintToPdf(*option, {.locationOrder = option == &w.OptF}));
        for (const std::string& line : body) {
            for (const char* theirs : {"B5", "R2 ", "R9", "F9", "B4"})
                EXPECT_EQ(line.find(theirs), std::string::npos) << line;
        }
    }
}

// Cancel after the third box: the walk stops before the next entry, the document is discarded and
// the main window is usable again.
TEST_F(Office, CancelAfterThreeBoxesStopsTheWalk) {
    Box("B5", 5, 0);
    Box("B6", 6, 0);
    StartUp();
    Archiving& w = Window();
    ui::test::Click(w.OptB);
    int mostRows = 0;
    bool cancelled = false;
    // Runs at every yield to the message loop while the report is written.
    std::function<void()> watch = [&] {
        if (modvsPrinter::ReportTableOpen) mostRows = std::max(mostRows, modvsPrinter::ReportRows);
        if (!cancelled && modvsPrinter::ReportTableOpen && modvsPrinter::ReportRows == 3) {
            cancelled = true;
            ui::test::Click(Progress().cmdCancel);
        }
        if (!modvsPrinter::ReportStopped && w.Enabled() == false)
            QMetaObject::invokeMethod(qApp, watch, Qt::QueuedConnection);
    };
    AnswerForPreview();
    QMetaObject::invokeMethod(qApp, watch, Qt::QueuedConnection);
    Print();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(mostRows, 3) << "no box after the third";
    EXPECT_TRUE(modvsPrinter::ReportStopped);
    EXPECT_EQ(Engine().State(), printing::kDocEmpty);
    EXPECT_FALSE(Browser().IsShown());
    ui::test::Wait(600);
    EXPECT_TRUE(w.Enabled());
}

// A box entry without its BOX record: the table has its header row only and the totals read 0.
// A walk whose first read finds nothing prints the totals section alone.
TEST_F(DisposalTest, AWalkWithoutEntriesPrintsItsTotalsAndOnlyAHeaderWhenAnEntryCameFirst) {
    Pick("B", "GONE");
    StartUp();
    Archiving& w = Window();
    EXPECT_EQ(WithoutBlock(Body(PrintToPdf(w.OptB, {}))),
              (Lines{kBoxHeader, "Total number of boxes listed: 0"}));

    // Straight to the routine: the main window refuses an empty list.
    Vb_io::ClearRecord(Tbl::PL);
    Vb_io::SetField(Fld::PL_UserId, "TESTER");
    Vb_io::SetField(Fld::PL_EntryType, "F");
    for (const char* type : {"F", "B"}) {
        Vb_io::SetField(Fld::PL_EntryType, type);
        Vb_io::SetField(Fld::PL_Number, type[0] == 'F' ? "F1" : "GONE");
        Vb_io::SetField(Fld::PL_Part, type[0] == 'F' ? "0001" : "");
        Vb_io::vb_io_read(Tbl::PL, 1, 1);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        Vb_io::vb_io_delete(Tbl::PL);
    }
    AnswerOptions({.toFile = true});
    ui.AnswerFileDialog(dir.File("empty.pdf"));
    std::string title = modPickListArchive::kBoxTitle;
    modvsPrinter::ReportRun run;
    EXPECT_TRUE(modPickListArchive::PrintPickList(title, modvsPrinter::kReportBoxes));
    EXPECT_EQ(WithoutBlock(Body(PdfText(dir.File("empty.pdf")))), (Lines{"Total number of boxes listed: 0"}));
}

// A page break never parts a card: the file cards of a long file-folder report and the box cards
// of the detailed box report each stand whole on one page, every page of cards beginning with a
// card's caption row.
TEST_F(DisposalTest, APageBreakNeverPartsACard) {
    struct Case {
        const char* name;
        bool boxes;
        const char* opens;   // a card's first line
        const char* closes;  // and its last
    };
    const Case cases[] = {
        {"file cards", false, "File Number Part Current Location A.O.Tele", "4"},
        {"box cards", true, "User Box No B", "Other Content"},
    };
    for (int i = 1; i <= 40; ++i) {
        const std::string n = std::to_string(100 + i);
        AddFile("F" + n, "0001", "002");
        Box("B" + n, i, 0);
    }
    StartUp();
    Archiving& w = Window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pages = PrintToPdf(c.boxes ? w.OptB : w.OptF, {.detailed = c.boxes});
        ASSERT_GE(pages.size(), 3u);
        int cards = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const Lines body = Body({pages[p]});
            ASSERT_FALSE(body.empty());
            int opened = 0, closed = 0;
            for (const std::string& line : body) {
                opened += line.rfind(c.opens, 0) == 0 && (!c.boxes || line.find("Papers") == std::string::npos);
                closed += line.rfind(c.closes, 0) == 0;
            }
            // A box card names the box twice under "User Box No".
            if (c.boxes) opened /= 2;
            EXPECT_EQ(opened, closed) << ::testing::PrintToString(body);
            if (opened > 0) {
                EXPECT_EQ(body.front().rfind(c.opens, 0), 0u) << body.front();
            }
            cards += closed;
        }
        EXPECT_EQ(cards, 41 - c.boxes) << "every card once";  // the fixture's F1 too
    }
}

// After the file-folder report the tables and the data set are as start-up left them: the main
// list's fill finds the part's box, Details reads the user's FILE, the officers and locations
// can be read, and no browse of the report is left open.
TEST_F(Office, AfterAFileReportTheMainWindowFindsItsTablesAsStartUpLeftThem) {
    StartUp();
    Archiving& w = Window();
    ASSERT_FALSE(PrintToPdf(w.OptF, {}).empty());
    std::string directory, prefix;
    Vb_io::vb_io_getDirectory(modMain::DbHandle, directory, prefix);
    EXPECT_EQ(General::Trim(directory), "db1");
    EXPECT_EQ(General::Trim(prefix), "tst");

    ui::test::Click(w.OptB);
    ui::test::Click(w.OptF);
    ASSERT_EQ(w.List.ListCount(), 3);
    EXPECT_NE(w.List.List(2).find("B2"), std::string::npos) << w.List.List(2);
    Select(w, {0}, 0);
    ui::test::Click(w.DetailsBtn);
    EXPECT_EQ(views.calls, (Lines{"FIC0 F1/0001"}));
    for (auto [table, field, value] :
         {std::tuple{Tbl::AO, Fld::AO_AONo, "RM01"}, std::tuple{Tbl::BXCT, Fld::BXCT_FileNo, "F3"},
          std::tuple{Tbl::BXMV, Fld::BXMV_BoxNo, "B2"}}) {
        Vb_io::ClearRecord(table);
        Vb_io::SetField(field, value);
        if (table == Tbl::BXCT) Vb_io::SetField(Fld::BXCT_PartNo, "0002");
        Vb_io::EndBrowse end(table);
        Vb_io::vb_io_start(table, 0, 0, 1);
        Vb_io::vb_io_next(table, 0);
        EXPECT_EQ(Vb_io::IoStatus, 0) << Vb_io::TableCode(table);
    }
    Vb_io::vb_io_read(Tbl::LOCN, 0, 0);
    EXPECT_EQ(Vb_io::IoStatus, Vb_io::NotFound) << "LOCN is open";
}

// Every report ends the browses it began: a step on each table afterwards has no browse to go on.
TEST_F(Office, NoBrowseOutlivesAReport) {
    StartUp();
    Archiving& w = Window();
    for (ui::OptionButton* option : {&w.OptB, &w.OptOC, &w.OptLD, &w.OptAD, &w.OptF}) {
        ASSERT_FALSE(PrintToPdf(*option, {.detailed = true}).empty());
        for (int t : {Tbl::PL, Tbl::DOCS, Tbl::CONT, Tbl::MOVE, Tbl::BXMV, Tbl::BXCT, Tbl::DOMV}) {
            Vb_io::vb_io_next(t, 0);
            EXPECT_EQ(Vb_io::IoStatus, recordio::kNoBrowse) << Vb_io::TableCode(t);
        }
    }
    // A range left on DOCS would bound this start to the last file part's documents.
    Vb_io::ClearRecord(Tbl::DOCS);
    Vb_io::vb_io_start(Tbl::DOCS, 0, 0, 1);
    int documents = 0;
    for (Vb_io::vb_io_next(Tbl::DOCS, 0); Vb_io::IoStatus == 0; Vb_io::vb_io_next(Tbl::DOCS, 0))
        ++documents;
    Vb_io::vb_io_endstart(Tbl::DOCS);
    EXPECT_EQ(documents, 7);
}

}  // namespace

namespace {

using namespace disposal_support;

// The user's own picking-list table: its entries carry no user id the walks rely on, and every
// entry of the kind is printed, whatever its user field says.
class PerUserList : public DisposalTest {
  protected:
    void SetUp() override {
        DisposalTest::SetUp();
        fx_.reset();
        fixtures::RecordFixture::Options own;
        own.storageKind = 2;
        fx_ = std::make_unique<fixtures::RecordFixture>(own);
        OpenTables();
        audit_support::AddSystemConfig(fx(), "000100");
    }
};

TEST_F(PerUserList, EveryEntryOfTheUsersOwnTableIsPrinted) {
    AddFile("F1", "0001", "002");
    fx().Add(Tbl::FILE,
             {{Fld::FILE_FileNo, "F2"}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_Disposition, "003"}});
    fx().Add(
        Tbl::PL,
        {{Fld::PL_UserId, "ANNA"}, {Fld::PL_EntryType, "F"}, {Fld::PL_Number, "F2"}, {Fld::PL_Part, "0001"}});
    StartUp();
    Archiving& w = Window();
    for (bool byLocation : {false, true}) {
        const std::vector<std::string> body = Body(PrintToPdf(w.OptF, {.locationOrder = byLocation}));
        EXPECT_NE(std::find(body.begin(), body.end(), "F1 0001 REGISTRY"), body.end());
        EXPECT_NE(std::find(body.begin(), body.end(), "F2 0001 ARCHIVES"), body.end());
        EXPECT_EQ(body.back(), "Total number of files listed: 2");
    }
}

}  // namespace
