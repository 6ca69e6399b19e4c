#include "reports/PickListRows.h"

#include <cstdio>

#include "printing/document.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "reports/modvsPrinter.h"
#include "session/ErrorReport.h"
#include "session/LocationTexts.h"
#include "session/ModUserSec.h"
#include "session/RecordSecurity.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/ui.h"
#include "vb/error.h"
#include "vb/text1252.h"

namespace modPickListArchive {
namespace {

using Vb_io::IoStatus;

// ---- Reading ----------------------------------------------------------------------------------------

std::string Text(Fld::FieldId f) {
    return Vb_io::GetText(f);
}

// A date field as the row holds it: the short-date form, or one blank.
std::string DateText(Fld::FieldId f) {
    return Vb_io::GetField(f).ToText();
}

// The code, " - " and the name of the record just read, or the code alone when none was found.
std::string WithName(const std::string& code, Fld::FieldId name, const std::string& table) {
    CheckRead(table + " " + code);
    if (IoStatus != Vb_io::Ok) return code;
    return code + " - " + Text(name);
}

std::string Part4(const std::string& part) {
    const std::string p = General::Trim(part);
    if (p.empty() || p.size() > 4 || p.find_first_not_of("0123456789") != std::string::npos) return part;
    return std::string(4 - p.size(), '0') + p;
}

// ---- Writing ----------------------------------------------------------------------------------------

// Adds a row to the table: its number.
int NewRow(printing::Document& engine) {
    ++modvsPrinter::ReportRows;
    engine.SetTableCell(printing::kTableRows, printing::kAll, printing::kAll, modvsPrinter::ReportRows);
    return modvsPrinter::ReportRows;
}

void Cell(printing::Document& engine, int row, int col, const std::string& text, int span = 1) {
    if (span > 1) engine.SetTableCell(printing::kCellSpan, row, col, span);
    engine.SetTableCell(printing::kCellText, row, col, text);
}

// Cells col, col + 1, ... of `row` from `texts`.
void Cells(printing::Document& engine, int row, std::initializer_list<std::string> texts, int col = 1) {
    for (const std::string& text : texts)
        Cell(engine, row, col++, text);
}

// Bold on the first `columns` cells of the row (-1: all).
void Bold(printing::Document& engine, int row, int16_t columns) {
    modvsPrinter::FormatTableRow(engine, false, true, false, 0, row, columns);
}

// The row stays on the page of the row after it: the rows of one card are not parted by a page
// break (a card taller than a page is split, its caption row repeated on the next page).
void KeepWithNext(printing::Document& engine, int row) {
    engine.SetTableCell(printing::kRowKeepWithNext, row, printing::kAll, true);
}

// A 12-point bold cell.
void Large(printing::Document& engine, int row, int col) {
    engine.SetTableCell(printing::kCellFontSize, row, col, 12);
    engine.SetTableCell(printing::kCellBold, row, col, true);
}

// The trap of a row routine: the report code shows its own errors ("ERROR: " and the description)
// and the routine returns with what it had done; a store failure passes, to stop the report.
template <class Body>
void TrapReportErrors(Body&& body) {
    try {
        body();
    } catch (const StoreFailure&) {
        throw;
    } catch (...) {
        ShowReportError();
    }
}

}  // namespace

void ShowReportError() {
    const vb::RuntimeError e = vb::CurrentError();
    try {
        ui::MsgBox("ERROR: " + e.Description(), ui::vbInformation, General::AppTitle);
    } catch (...) {
    }
}

// ---- Boxes ------------------------------------------------------------------------------------------

void GetBoxData(BoxReportRow& row) {
    TrapReportErrors([&] {
        row.boxNo = Text(Fld::BOX_BoxNo);
        row.eventDate1 = DateText(Fld::BOX_EventDate1);
        row.eventDate2 = DateText(Fld::BOX_EventDate2);
        row.archDesDate = DateText(Fld::BOX_ArchDesDate);
        row.dateCreated = DateText(Fld::BOX_DateCreated);
        row.description = Text(Fld::BOX_Description);
        row.status = Text(Fld::BOX_Status);
        row.spaceNo = Text(Fld::BOX_SpaceNo);
        row.consignmentNo = Text(Fld::BOX_ConsignmentNo);
        row.seriesCode = Text(Fld::BOX_SeriesCode);
        row.barcodeNo = Text(Fld::BOX_BarcodeNo);
        row.recordsCenterBoxNo = Text(Fld::BOX_RecordsCenterBoxNo);
        row.available = General::SameText(Text(Fld::BOX_Available), "N") ? "No" : "Yes";
        const int32_t group = Vb_io::GetNumber(Fld::BOX_SecurityLevel);
        // The look-ups go last: they read other tables, the BOX buffer stays as it is.
        row.retention = GetCodeText("S", Text(Fld::BOX_RetentionCode));
        row.boxType = GetBoxTypeText();
        row.department = GetDepartmentText();
        row.keyContact = GetKeyContactText();
        row.security = General::RTrim(ModUserSec::GetSecurityName(group));
    });
}

std::string GetBoxTypeText() {
    const std::string code = Text(Fld::BOX_BoxType);
    Vb_io::SetField(Fld::BOXT_BoxTypeCode, code);
    Vb_io::vb_io_read(Tbl::BOXT, 0, 0);
    return WithName(code, Fld::BOXT_Description, "the box type");
}

std::string GetDepartmentText() {
    const std::string code = Text(Fld::BOX_DeptCode);
    Vb_io::SetField(Fld::DEPT_DeptCode, code);
    Vb_io::vb_io_read(Tbl::DEPT, 0, 0);
    return WithName(code, Fld::DEPT_Name, "the department");
}

std::string GetKeyContactText() {
    const std::string code = Text(Fld::BOX_KeyContact);
    Vb_io::SetField(Fld::AO_AONo, code);
    Vb_io::vb_io_read(Tbl::AO, 0, 0);
    return WithName(code, Fld::AO_Name, "the officer");
}

std::string GetCodeText(const std::string& type, const std::string& code) {
    Vb_io::SetField(Fld::CODE_CodeType, type);
    Vb_io::SetField(Fld::CODE_Code, code);
    Vb_io::vb_io_read(Tbl::CODE, 0, 0);
    return WithName(code, Fld::CODE_Description, "the code " + type);
}

void ReadBoxOtherContent(const std::string& owner, int lineCount) {
    BoxOtherContentText.clear();
    try {
        const long number = std::stol(General::Trim(owner));
        Vb_io::SetField(Fld::CONT_BoxInternalNo, number);
        Vb_io::SetField(Fld::CONT_SeqNo, 1);
        Vb_io::EndBrowse end(Tbl::CONT);
        const std::string what = "the other content of box " + General::Trim(owner);
        Vb_io::vb_io_start(Tbl::CONT, 0, 0, 1);
        CheckRead(what);
        for (int line = 1; line <= lineCount; ++line) {
            Vb_io::vb_io_next(Tbl::CONT, 0);
            CheckRead(what);
            if (IoStatus == Vb_io::Ok) {
                // A line count above the lines stored must not read the next box's text.
                if (Vb_io::GetNumber(Fld::CONT_BoxInternalNo) != number) break;
                BoxOtherContentText += Text(Fld::CONT_Text);
            } else if (IoStatus == Vb_io::NotFound || IoStatus == Vb_io::EndOfScan) {
                break;
            }
        }
    } catch (const StoreFailure&) {
        throw;
    } catch (...) {
        try {
            ui::MsgBox("ERROR: Can't extract other box contents", ui::vbInformation, General::AppTitle);
        } catch (...) {
        }
    }
}

void PrintBoxRow(printing::Document& engine, const BoxReportRow& row) {
    TrapReportErrors([&] {
        const int r = NewRow(engine);
        Cells(engine, r,
              {row.boxNo, row.retention, row.archDesDate, row.eventDate1, row.eventDate2, row.keyContact,
               row.spaceNo});
    });
}

void PrintBoxCard(printing::Document& engine, const BoxReportRow& row) {
    TrapReportErrors([&] {
        auto at = [](int r) {
            modvsPrinter::ReportRows = r;
            return r;
        };
        int r = at(1);
        Cell(engine, r, 1, "User Box No");
        Large(engine, r, 1);
        Cell(engine, r, 2, row.boxNo);
        Large(engine, r, 2);
        r = at(2);
        Large(engine, r, 1);
        engine.SetTableCell(printing::kCellSpan, r, 1, 4);
        engine.SetTableCell(printing::kKept19, r, 1, 1);
        Cell(engine, r, 1, "");
        r = at(3);
        Cell(engine, r, 1, "Description");
        Cell(engine, r, 2, row.description, 3);
        const std::pair<const char*, const std::string*> pairs[] = {
            {"Status", &row.status},          {"Box Type", &row.boxType},  {"Department", &row.department},
            {"Key Contact", &row.keyContact}, {"User Box No", &row.boxNo}, {"Vurazeviv", &row.retention}};
        for (const auto& [caption, value] : pairs) {
            r = at(r + 1);
            Cells(engine, r, {caption, *value});
        }
        struct Quad {
            const char* caption1;
            const std::string* value1;
            const char* caption2;
            const std::string* value2;
        };
        const Quad quads[] = {
            {"Series Code", &row.seriesCode, "Date Created", &row.dateCreated},
            {"Barcode No", &row.barcodeNo, "Event Date 1", &row.eventDate1},
            {"Records Center Box No", &row.recordsCenterBoxNo, "Event Date 2", &row.eventDate2},
            {"Consignment No", &row.consignmentNo, "Arch/Des Date", &row.archDesDate},
            {"Security", &row.security, "Available", &row.available}};
        for (const Quad& q : quads) {
            r = at(r + 1);
            Cells(engine, r, {q.caption1, *q.value1, q.caption2, *q.value2});
        }
        r = at(15);
        for (int k = 1; k < r; ++k)
            KeepWithNext(engine, k);
        Cell(engine, r, 1, "Other Content");
        Cell(engine, r, 2, vb::Upper1252(BoxOtherContentText), 3);
    });
}

// ---- Documents --------------------------------------------------------------------------------------

void GetDocData(DocReportRow& row) {
    try {
        row.regNo = Text(Fld::DOCS_RegNo);
        row.dated = DateText(Fld::DOCS_Dated);
        row.received = DateText(Fld::DOCS_ReceivedDate);
        row.replyBy = DateText(Fld::DOCS_ReplyDue);
        row.replySent = DateText(Fld::DOCS_ReplySent);
        row.archive = DateText(Fld::DOCS_ArchDesDate);
        row.status = Text(Fld::DOCS_Status);
        row.author = Text(Fld::DOCS_Author);
        row.docType = Text(Fld::DOCS_Field495);
        row.delegator = Text(Fld::DOCS_Delegator);
        row.responsibleOfficer = Text(Fld::DOCS_AONo);
        GetDocLocation(row.location);
    } catch (const StoreFailure&) {
        throw;
    } catch (...) {
        try {
            ui::MsgBox("Error occured in GetDocData in ModPickListPrint", ui::vbInformation,
                       General::AppTitle);
        } catch (...) {
        }
    }
}

bool GetDocLocation(std::string& location) {
    return modMain::GetDocLocationForReport(location);
}

std::string DocumentFolderText() {
    return Text(Fld::DOCS_FileNo) + "/" + Text(Fld::DOCS_PartNo) + " #" + Text(Fld::DOCS_SeqInFile);
}

namespace {

// A new row of a document table: the folder's cell first for an attached document; the column
// where the document's own cells begin.
int DocumentRow(printing::Document& engine, const DocReportRow& row, int& r) {
    r = NewRow(engine);
    if (row.folder.empty()) return 1;
    Cell(engine, r, 1, row.folder);
    return 2;
}

}  // namespace

void PrintDocRow(printing::Document& engine, const DocReportRow& row) {
    TrapReportErrors([&] {
        int r = 0;
        const int col = DocumentRow(engine, row, r);
        Cells(engine, r,
              {row.regNo, row.author, row.dated, row.received, row.replyBy, row.replySent, row.archive,
               row.status, row.responsibleOfficer},
              col);
    });
}

void PrintDocDetail(printing::Document& engine, const DocReportRow& row) {
    TrapReportErrors([&] {
        int r = 0;
        const int col = DocumentRow(engine, row, r);
        Cells(engine, r,
              {row.regNo, row.dated, row.received, row.replyBy, row.replySent, row.archive, row.status,
               row.docType},
              col);
        const std::pair<const char*, const std::string*> captions[] = {
            {"Author", &row.author},
            {"Responsible officer", &row.responsibleOfficer},
            {"Delegating officer", &row.delegator},
            {"Current Location", &row.location}};
        for (const auto& [caption, value] : captions) {
            KeepWithNext(engine, modvsPrinter::ReportRows);
            const int c = NewRow(engine);
            Bold(engine, c, 1);
            Cell(engine, c, 1, caption);
            Cell(engine, c, 2, *value, row.folder.empty() ? 6 : 8);
        }
    });
}

// ---- File folders -----------------------------------------------------------------------------------

namespace {

// The word of a file folder's disposition code.
std::string LocationWord(const std::string& code) {
    if (code == "003") return "ARCHIVES";
    if (code == "004") return "INTERMEDIATE STORAGE";
    if (code == "005") return "DESTROYED";
    if (code == "006") return "MISSING";
    return "REGISTRY";
}

// "Box : <box>" and where its newest movement took it: into a space, to a records centre, or
// to a holder. Holders and places as stored.
std::string BoxText(const std::string& box) {
    const std::string text = "Box : " + box;
    Vb_io::ClearRecord(Tbl::BXMV);
    Vb_io::SetField(Fld::BXMV_BoxNo, box);
    Vb_io::SetField(Fld::BXMV_Date, Vb_io::MaxDate);
    Vb_io::SetField(Fld::BXMV_Time, "9999");
    Vb_io::EndBrowse end(Tbl::BXMV);
    Vb_io::vb_io_start(Tbl::BXMV, 0, -1, 1025);
    CheckRead("the movements of box " + box);
    Vb_io::vb_io_next(Tbl::BXMV, 0);
    CheckRead("the movements of box " + box);
    if (IoStatus != Vb_io::Ok || Text(Fld::BXMV_BoxNo) != box) return text;
    const std::string holder = Text(Fld::BXMV_Holder);
    if (!holder.empty()) return text + " with " + holder;
    const std::string kind = Text(Fld::BXMV_PlaceKind);
    if (kind == "S") return text + " in " + Text(Fld::BXMV_Place);
    if (kind == "R") return text + " at " + Text(Fld::BXMV_Place);
    return text;
}

}  // namespace

bool GetFileData(FileReportRow& row) {
    try {
        Vb_io::ClearRecord(Tbl::FILE);
        Vb_io::SetField(Fld::FILE_FileNo, row.fileNo);
        Vb_io::SetField(Fld::FILE_PartNo, row.partNo);
        const std::string file = "file " + General::Trim(row.fileNo) + "/" + General::Trim(row.partNo);
        Vb_io::vb_io_find(Tbl::FILE, 0);
        CheckRead(file);
        if (IoStatus == Vb_io::Ok) {
            Vb_io::vb_io_read(Tbl::FILE, 0, 0);
            CheckRead(file);
            if (IoStatus == Vb_io::Ok && General::FileIsDenied()) return false;
            if (IoStatus == Vb_io::Ok) {
                row.disposition = Text(Fld::FILE_Disposition);
                row.fileType = Text(Fld::FILE_FileType);
                row.titles[0] = Text(Fld::FILE_Title);
                row.titles[1] = Text(Fld::FILE_Title2);
                row.titles[2] = Text(Fld::FILE_Title3);
                row.titles[3] = Text(Fld::FILE_Title4);
                row.department = Text(Fld::FILE_DeptCode);
                row.locationCode = Text(Fld::FILE_LocationCode);
                row.dateCreated = DateText(Fld::FILE_DateCreated);
                row.dateClosed = DateText(Fld::FILE_DateClosed);
                row.dateArchived = DateText(Fld::FILE_ArchDesDate);
                row.barcodeNo = Text(Fld::FILE_BarcodeNo);
            }
        }
        row.boxNo = GetFileBoxNo(row.fileNo, row.partNo);
        const std::string holder = GetFileHolder(row.fileNo, row.partNo);
        if (!General::Trim(holder).empty()) {
            Vb_io::SetField(Fld::AO_AONo, holder);
            Vb_io::vb_io_read(Tbl::AO, 0, 0);
            CheckRead("the officer " + General::Trim(holder));
            if (IoStatus == Vb_io::Ok) {
                row.location = Text(Fld::AO_Name);
                row.aoTelephone = Text(Fld::AO_Field54);
            } else {
                row.location = "Officer not on file";
                row.aoTelephone = std::string(16, ' ');
            }
        } else {
            row.aoTelephone.clear();
            const std::string box = General::RTrim(row.boxNo);
            row.location = box.empty() ? LocationWord(row.disposition) : BoxText(box);
        }
    } catch (const StoreFailure&) {
        throw;
    } catch (...) {
        ShowReportError();
    }
    return true;
}

std::string GetFileHolder(const std::string& fileNo, const std::string& partNo) {
    std::string holder;
    try {
        Vb_io::SetField(Fld::MOVE_FileNo, fileNo);
        Vb_io::SetField(Fld::MOVE_PartNo, partNo);
        Vb_io::SetField(Fld::MOVE_Date, Vb_io::MaxDate);
        Vb_io::SetField(Fld::MOVE_Time, "9999");
        Vb_io::EndBrowse end(Tbl::MOVE);
        const std::string what = "the movements of file " + General::Trim(fileNo) + "/" + General::Trim(partNo);
        Vb_io::vb_io_start(Tbl::MOVE, 0, 0, 1);
        CheckRead(what);
        Vb_io::vb_io_next(Tbl::MOVE, 0);
        CheckRead(what);
        if (IoStatus == Vb_io::Ok && General::Trim(Text(Fld::MOVE_FileNo)) == General::Trim(fileNo) &&
            General::Trim(Text(Fld::MOVE_PartNo)) == General::Trim(partNo))
            holder = Text(Fld::MOVE_Holder);
    } catch (const StoreFailure&) {
        throw;
    } catch (...) {
        ShowReportError();
    }
    return holder;
}

std::string GetFileBoxNo(const std::string& fileNo, const std::string& partNo) {
    Vb_io::UseConnection main(modMain::DbHandle);
    Vb_io::SetField(Fld::BXCT_RegNo, std::string(10, ' '));
    Vb_io::SetField(Fld::BXCT_FileNo, fileNo);
    Vb_io::SetField(Fld::BXCT_PartNo, Part4(partNo));
    Vb_io::SetField(Fld::BXCT_DatabaseName, std::string(10, ' '));
    Vb_io::EndBrowse end(Tbl::BXCT);
    const std::string what = "the box contents of file " + General::Trim(fileNo) + "/" + General::Trim(partNo);
    Vb_io::vb_io_start(Tbl::BXCT, 0, 0, 1);
    CheckRead(what);
    Vb_io::vb_io_next(Tbl::BXCT, 0);
    CheckRead(what);
    if (IoStatus != Vb_io::Ok || !General::SameText(Text(Fld::BXCT_FileNo), fileNo) ||
        !General::SameText(Text(Fld::BXCT_PartNo), partNo))
        return {};
    return General::CutOrPad(Text(Fld::BXCT_BoxNo), 20);
}

void PrintFileCard(printing::Document& engine, const FileReportRow& row) {
    TrapReportErrors([&] {
        const int first = NewRow(engine);
        int r = first;
        Bold(engine, r, -1);
        Cells(engine, r, {"File Number", "Part"});
        Cell(engine, r, 3, "Current Location", 5);
        Cell(engine, r, 8, "A.O.Tele", 2);

        r = NewRow(engine);
        Cells(engine, r, {row.fileNo, row.partNo});
        Cell(engine, r, 3, row.location, 5);
        Cell(engine, r, 8, row.aoTelephone, 2);

        const std::string box = General::Trim(row.boxNo);
        r = NewRow(engine);
        Bold(engine, r, -1);
        Cells(engine, r,
              {"Barcode Number", "Locn", "Dept", "Typ", "Dis", "Create D", "Closed D", "Archiv D",
               box.empty() ? "" : "Box No"});
        r = NewRow(engine);
        Cells(engine, r,
              {row.barcodeNo, row.locationCode, row.department, row.fileType, row.disposition,
               row.dateCreated, row.dateClosed, row.dateArchived, box});

        for (int line = 0; line < 4; ++line) {
            r = NewRow(engine);
            Bold(engine, r, 2);
            if (line == 0) Cell(engine, r, 1, "Title");
            Cell(engine, r, 2, std::to_string(line + 1));
            Cell(engine, r, 3, row.titles[line], 7);
        }
        for (int k = first; k < r; ++k)
            KeepWithNext(engine, k);
        NewRow(engine);
    });
}

}  // namespace modPickListArchive
