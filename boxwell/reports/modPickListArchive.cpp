#include "reports/modPickListArchive.h"

#include <functional>
#include <vector>

#include "printing/document.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "reports/PickListRows.h"
#include "reports/modvsPrinter.h"
#include "session/ErrorReport.h"
#include "session/RecordSecurity.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"

namespace modArchiveRender {

void PrintDisposalList(bool) {
    Archiving& w = ui::The<Archiving>();
    std::string title;
    int16_t kind = 0;
    if (w.OptF.Value()) {
        title = modPickListArchive::kFileTitle;
        kind = modvsPrinter::kReportFileFolders;
    } else if (w.OptOC.Value() || w.OptB.Value()) {
        title = modPickListArchive::kBoxTitle;
        kind = modvsPrinter::kReportBoxes;
    } else if (w.OptLD.Value()) {
        title = modPickListArchive::kLooseTitle;
        kind = modvsPrinter::kReportLooseDocuments;
    } else if (w.OptAD.Value()) {
        title = modPickListArchive::kAttachedTitle;
        kind = modvsPrinter::kReportAttachedDocuments;
    } else {
        return;
    }
    modPickListArchive::PrintPickList(title, kind);
}

}  // namespace modArchiveRender

namespace modPickListArchive {
namespace {

using modvsPrinter::ReportStopped;
using Vb_io::IoStatus;

void EndOpenTable(printing::Document& engine) {
    if (!modvsPrinter::ReportTableOpen) return;
    engine.EndTable();
    modvsPrinter::ReportTableOpen = false;
}

// ---- Table layouts ----------------------------------------------------------------------------------

// A table laid out from a width format and a header (columns from the widths), or from single
// widths (no header row; `rows` body rows when above 0). Setting 32 goes on the listed columns.
struct Layout {
    const char* style;
    const char* format;  // nullptr: single widths
    const char* header;
    std::vector<const char*> widths;
    int rows;
    std::vector<int> kept32;
};

const std::vector<int> kAllButTwo8 = {1, 3, 4, 5, 6, 7, 8};
const std::vector<int> kAllButTwo9 = {1, 3, 4, 5, 6, 7, 8, 9};

const char kDocDetailFormat[] = "20%|12%|12%|10%|10%|10%|13%|13%";
const char kDocDetailHeader[] = "Reg #|Dated|Received|Reply By|Reply Sent|Archive|Status|Doc Type";
const char kDocSimpleHeader[] = "Reg #|Author|Dated|Received|Reply By|Reply Sent|Archive|Status|Officer";
// The attached documents: "Doc #", the document's folder and its place in it, before the columns
// of the loose documents' tables (either orientation). In portrait the columns still hold a
// folder of the office's numbering ("ADM/2003/0001/0001 #0001") on one line, a date, and the
// status "DESTROYED" without cutting it.
const char kAttachedDetailFormat[] = "18%|10%|10%|10%|10%|10%|10%|11%|11%";
const char kAttachedDetailHeader[] = "Doc #|Reg #|Dated|Received|Reply By|Reply Sent|Archive|Status|Doc Type";
const char kAttachedSimpleFormat[] = "18%|8%|17%|8%|8%|8%|8%|8%|10%|7%";
const char kAttachedSimpleHeader[] =
    "Doc #|Reg #|Author|Dated|Received|Reply By|Reply Sent|Archive|Status|Officer";
const std::vector<int> kAllButTwo10 = {1, 3, 4, 5, 6, 7, 8, 9, 10};
const char kBoxHeader[] = "User Box #|Vurazeviv|Arch/Des Date|Event Date 1|Event Date 2|Key Contact|Space #";

Layout LayoutOf(int16_t kind, bool detailed, bool landscape) {
    switch (kind) {
        case modvsPrinter::kReportBoxes:
            if (detailed) return {"Normal", nullptr, nullptr, {"22%", "43%", "20%", "15%"}, 15, {1, 2, 3, 4}};
            return {"Normal",   landscape ? "12%|18%|16%|13%|13%|18%|10%" : "20%|14%|16%|13%|13%|14%|10%",
                    kBoxHeader, {},
                    0,          {1, 3, 4, 5, 6, 7}};
        case modvsPrinter::kReportAttachedDocuments:
            if (detailed) return {"Small", kAttachedDetailFormat, kAttachedDetailHeader, {}, 0, kAllButTwo9};
            return {"Small", kAttachedSimpleFormat, kAttachedSimpleHeader, {}, 0, kAllButTwo10};
        case modvsPrinter::kReportLooseDocuments: {
            if (detailed)
                return {landscape ? "Normal" : "Small", kDocDetailFormat, kDocDetailHeader, {}, 0, kAllButTwo8};
            return {"Small",
                    landscape ? "8%|46%|6%|6%|6%|6%|6%|8%|8%" : "11%|17%|10%|10%|10%|10%|10%|11%|11%",
                    kDocSimpleHeader,
                    {},
                    0,
                    kAllButTwo9};
        }
        default:
            return {"Normal", nullptr,
                    nullptr,  {"20%", "7%", "7%", "7%", "7%", "13%", "13%", "13%", "13%"},
                    0,        {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    }
}

void LayOut(printing::Document& engine, const Layout& layout) {
    engine.ApplyStyle(layout.style);
    if (layout.format) {
        engine.AddTable(layout.format, layout.header, "");
    } else {
        engine.SetTableCell(printing::kTableCols, printing::kAll, printing::kAll,
                            static_cast<int>(layout.widths.size()));
        if (layout.rows > 0)
            engine.SetTableCell(printing::kTableRows, printing::kAll, printing::kAll, layout.rows);
        for (std::size_t i = 0; i < layout.widths.size(); ++i)
            engine.SetTableCell(printing::kColWidth, printing::kAll, static_cast<int>(i + 1),
                                layout.widths[i]);
    }
    for (int col : layout.kept32)
        engine.SetTableCell(printing::kKept32, printing::kAll, col, true);
}

// ---- Walks ------------------------------------------------------------------------------------------

const char kTotalsLabels[][44] = {
    "Total number of boxes listed:", "Total number of documents listed:",
    "Total number of attached documents listed:", "Total number of files listed:"};

bool SharedPickList() {
    return Vb_io::vb_io_db_type() == 4;
}

// One walk over the picking list: which entries, from where, and what each one prints.
struct Walk {
    int16_t kind;
    const char* type;  // entries of this type
    int16_t keyNo = 1;
    int16_t mode = 1;
    bool toTableEnd = false;  // a shared list in location order: every user's entries, to the end
    bool openTable = true;    // the table opened on the first entry (not for box cards)
    // Prints the entry in the PL buffer: the number of items printed (and counted).
    std::function<int32_t()> print = nullptr;
};

// True while the PL buffer holds an entry the walk goes on over.
bool GoesOn(const Walk& walk, bool shared) {
    if (walk.toTableEnd) return true;
    if (Vb_io::GetText(Fld::PL_EntryType) != walk.type) return false;
    return !shared || General::SameText(Vb_io::GetText(Fld::PL_UserId), modMain::UserId);
}

constexpr char kPickList[] = "the picking list";

// A read the store failed: the report is stopped (EndReport then discards the document, so that
// no report looks complete without its entries) and the user is told what failed.
void StopReport(const StoreFailure& failure) {
    ReportStopped = true;
    const std::string text = std::string("The report was stopped: ") + failure.what() + ".";
    General::TraceMsg(text);
    try {
        ui::MsgBox(text, ui::vbInformation, General::AppTitle);
    } catch (...) {
    }
}

// Runs the walk and its totals. A walk ends normally only at the end of the user's entries (or
// when the user stops the report). A run-time error that the rows do not trap ends the walk: it
// is shown, the PL browse is ended and the totals are not printed; a failed read stops the report.
bool Run(printing::Document& engine, const Walk& walk) {
    try {
        const bool shared = SharedPickList();
        int32_t count = 0;
        {
            // The walk and every entry's reads see one state of the records.
            Vb_io::ReadScope snapshot;
            Vb_io::EndBrowse end(Tbl::PL);
            Vb_io::ClearRecord(Tbl::PL);
            if (shared && walk.keyNo == 1) Vb_io::SetField(Fld::PL_UserId, modMain::UserId);
            Vb_io::SetField(Fld::PL_EntryType, walk.type);
            Vb_io::SetField(Fld::PL_Number, std::string(20, ' '));
            Vb_io::SetField(Fld::PL_Part, "    ");
            Vb_io::vb_io_start(Tbl::PL, walk.keyNo, 0, walk.mode);
            CheckRead(kPickList);
            Vb_io::vb_io_next(Tbl::PL, 0);
            CheckRead(kPickList);
            if (IoStatus == Vb_io::Ok && walk.openTable) {
                modvsPrinter::EnableAuthorityBlock(false);
                TitleBreak(engine, walk.kind, modvsPrinter::ReportDetailed);
            }
            while (IoStatus == Vb_io::Ok && GoesOn(walk, shared) && !ReportStopped) {
                count += walk.print();
                Vb_io::vb_io_next(Tbl::PL, 0);
                CheckRead(kPickList);
            }
            EndOpenTable(engine);
        }
        // The signature block once, in the totals' section.
        modvsPrinter::EnableAuthorityBlock(true);
        PrintListTotals(engine, count, walk.kind);
        return true;
    } catch (const StoreFailure& failure) {
        StopReport(failure);
        return false;
    } catch (...) {
        ShowReportError();
        return false;
    }
}

std::string EntryText(Fld::FieldId f) {
    return Vb_io::GetText(f);
}

// The box of the entry, when it exists and the user may see it; one yield after it.
int32_t PrintBox(printing::Document& engine) {
    const std::string number = EntryText(Fld::PL_Number);
    Vb_io::SetField(Fld::BOX_BoxNo, number);
    Vb_io::vb_io_read(Tbl::BOX, 0, 0);
    CheckRead("box " + number);
    if (IoStatus != Vb_io::Ok || General::BoxIsDenied()) return 0;
    const std::string internalNo = Vb_io::GetField(Fld::BOX_InternalNo).ToText();
    const int lines = Vb_io::GetNumber(Fld::BOX_ContentCount);
    BoxReportRow row;
    GetBoxData(row);
    if (modvsPrinter::ReportDetailed) {
        if (lines > 0)
            ReadBoxOtherContent(internalNo, lines);
        else
            BoxOtherContentText.clear();
        modvsPrinter::EnableAuthorityBlock(false);
        TitleBreak(engine, modvsPrinter::kReportBoxes, true);
        PrintBoxCard(engine, row);
        EndOpenTable(engine);
    } else {
        PrintBoxRow(engine, row);
    }
    ui::DoEvents();
    return 1;
}

// The document in the DOCS buffer, in the format chosen; an attached one with its folder.
void PrintDocument(printing::Document& engine, bool attached) {
    DocReportRow row;
    GetDocData(row);
    if (attached) row.folder = DocumentFolderText();
    if (modvsPrinter::ReportDetailed)
        PrintDocDetail(engine, row);
    else
        PrintDocRow(engine, row);
}

int32_t PrintLooseDocument(printing::Document& engine) {
    const std::string number = EntryText(Fld::PL_Number);
    Vb_io::SetField(Fld::DOCS_RegNo, number);
    Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
    CheckRead("document " + number);
    if (IoStatus != Vb_io::Ok || General::DocumentIsDenied()) return 0;
    PrintDocument(engine, false);
    ui::DoEvents();
    return 1;
}

// The documents of the file part in the PL buffer that the user may see, in their order in the
// file, with a yield after each; how many were printed.
int32_t PrintFileDocuments(printing::Document& engine) {
    int32_t count = 0;
    const std::string fileNo = EntryText(Fld::PL_Number);
    const std::string partNo = EntryText(Fld::PL_Part);
    const std::string what = "the documents of file " + fileNo + "/" + partNo;
    Vb_io::SetField(Fld::DOCS_FileNo, fileNo);
    Vb_io::SetField(Fld::DOCS_PartNo, partNo);
    Vb_io::SetField(Fld::DOCS_SeqInFile, "0001");
    Vb_io::EndBrowse end(Tbl::DOCS);
    Vb_io::vb_io_startRange(Tbl::DOCS, 0);
    CheckRead(what);
    Vb_io::SetField(Fld::DOCS_SeqInFile, "9999");
    Vb_io::vb_io_start(Tbl::DOCS, 0, 0, 1025);
    CheckRead(what);
    for (;;) {
        Vb_io::vb_io_next(Tbl::DOCS, 0);
        CheckRead(what);
        if (IoStatus != Vb_io::Ok) break;
        // A withheld document is passed over; the ones after it are still the user's to see.
        if (General::DocumentIsDenied()) continue;
        PrintDocument(engine, true);
        ++count;
        ui::DoEvents();
    }
    return count;
}

}  // namespace

bool PrintPickList(std::string& title, int16_t kind) {
    bool walked = false;
    try {
        if (kind == modvsPrinter::kReportFileFolders) {
            modvsPrinter::ShowPrintOptions(kind);
            title += modvsPrinter::ReportLocationOrder ? "LOCATION ORDER" : "FILE NUMBER ORDER";
        }
        modvsPrinter::SetReportTitle(title);
        if (modvsPrinter::StartReport(kind, "To stop report, press Cancel")) {
            printing::Document& engine = modvsPrinter::Engine();
            if (!ReportStopped) {
                switch (kind) {
                    case modvsPrinter::kReportBoxes:
                        PrintBoxList(engine);
                        break;
                    case modvsPrinter::kReportLooseDocuments:
                        PrintLooseDocList(engine);
                        break;
                    case modvsPrinter::kReportAttachedDocuments:
                        PrintAttachedDocList(engine);
                        break;
                    default:
                        PrintFileList(engine);
                        break;
                }
                walked = true;
            }
            modvsPrinter::EndReport(engine);
        }
    } catch (...) {
        ShowReportError();
    }
    return walked;
}

bool PrintBoxList(printing::Document& engine) {
    Walk walk{.kind = modvsPrinter::kReportBoxes, .type = "B", .mode = 1025};
    walk.openTable = !modvsPrinter::ReportDetailed;
    walk.print = [&engine] { return PrintBox(engine); };
    return Run(engine, walk);
}

bool PrintLooseDocList(printing::Document& engine) {
    Walk walk{.kind = modvsPrinter::kReportLooseDocuments, .type = "D"};
    walk.print = [&engine] { return PrintLooseDocument(engine); };
    return Run(engine, walk);
}

bool PrintAttachedDocList(printing::Document& engine) {
    // Each file entry prints its documents, which are what the totals count.
    Walk walk{.kind = modvsPrinter::kReportAttachedDocuments, .type = "F"};
    walk.print = [&engine] { return PrintFileDocuments(engine); };
    return Run(engine, walk);
}

void PrintFileList(printing::Document& engine) {
    // The data set the user's tables come from, whichever way the walk ends.
    Vb_io::PointBackAt userSet(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
    try {
        OpenFileReportTables();
    } catch (...) {
        ShowReportError();
        return;
    }
    const bool byLocation = modvsPrinter::ReportLocationOrder;
    const bool shared = SharedPickList();
    Walk walk{.kind = modvsPrinter::kReportFileFolders, .type = "F"};
    if (byLocation) {
        walk.keyNo = 0;
        walk.mode = 1025;
        walk.toTableEnd = shared;
    }
    // No yield between file cards.
    walk.print = [&engine, byLocation, shared]() -> int32_t {
        if (byLocation && shared &&
            General::Trim(EntryText(Fld::PL_UserId)) != General::Trim(modMain::UserId))
            return 0;
        FileReportRow row;
        row.fileNo = EntryText(Fld::PL_Number);
        row.partNo = EntryText(Fld::PL_Part);
        if (!GetFileData(row)) return 0;
        PrintFileCard(engine, row);
        return 1;
    };
    Run(engine, walk);
}

void TitleBreak(printing::Document& engine, int16_t kind, bool detailed) {
    General::TraceMsg("TitleBreak: Start");
    try {
        modvsPrinter::ReportRows = 0;
        EndOpenTable(engine);
        modvsPrinter::StartReportSection(engine, "");
        LayOut(engine, LayoutOf(kind, detailed, modvsPrinter::ReportLandscape));
        int16_t columns = -1;
        modvsPrinter::FormatTableRow(engine, false, true, false, 0, 0, columns);
    } catch (...) {
        ShowReportError();
    }
    General::TraceMsg("TitleBreak: Finish");
}

void PrintListTotals(printing::Document& engine, int32_t count, int16_t kind) {
    try {
        const int index = kind >= 0 && kind <= 3 ? kind : 0;
        modvsPrinter::PrintTotalsTable(engine, {{}, {kTotalsLabels[index], count}}, "50%", "10%");
    } catch (...) {
        ShowReportError();
    }
}

void OpenFileReportTables() {
    Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
    for (int t : {Tbl::FILE, Tbl::LOCN, Tbl::AO, Tbl::CONF, Tbl::MOVE})
        Vb_io::vb_io_open(t, "");
    Vb_io::vb_io_setDirectory(modMain::DbHandle, "data", "std");
    for (int t : {Tbl::BXCT, Tbl::BXMV})
        Vb_io::vb_io_open(t, "");
}

}  // namespace modPickListArchive
