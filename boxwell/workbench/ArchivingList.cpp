// The main window's list: the fills from the picking list, Clear, and the line readers.
#include <string>

#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/Lookups.h"
#include "session/SharedState.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"
#include "workbench/ListLines.h"
#include "workbench/OtherContent.h"
#include "workbench/PickList.h"
#include "workbench/PickListScan.h"

namespace {

using General::CheckRead;
using General::CutOrPad;
using General::RTrim;
using Vb_io::GetText;
using Vb_io::IoStatus;

const std::string kDeletedBox = CutOrPad("Deleted", 20);
constexpr char kPickList[] = "the picking list";

// A record of the list: a fill, or a check of the action buttons, reads it by key. True when it
// was found; a read that the store failed raises StoreFailure naming `what`, so that a record
// that could not be read is never shown or judged as deleted.
bool Found(const std::string& what) {
    CheckRead(what);
    return IoStatus == Vb_io::Ok;
}

std::string FilePart(const std::string& fileNo, const std::string& partNo) {
    return "file " + RTrim(fileNo) + "/" + RTrim(partNo);
}

// The box that BXCT records for a file part (blank registration number) or a loose document
// (blank file number and part) of this database; 20 blanks when none.
std::string BoxOf(const std::string& fileNo, const std::string& partNo, const std::string& regNo) {
    std::string box;
    if (regNo.empty())
        General::GetFilePartBoxNo(fileNo, partNo, box, modMain::DatabaseName);
    else
        General::GetDocumentBoxNo(regNo, box, modMain::DatabaseName);
    return CutOrPad(box, 20);
}

// One picking-list entry of the scan in progress, as the fills read it.
struct Entry {
    std::string number;  // 20 characters
    std::string part;    // 4 characters
    std::string extra;
};

// Steps the PL browse begun by PickListScan::Start: the next of the user's entries of `type`, or
// false at the end of them (the browse's own status decides, whatever the last record read). A
// step that the store fails is not the end: it raises StoreFailure.
bool NextEntry(const char* type, Entry& e) {
    Vb_io::vb_io_next(Tbl::PL, 0);
    CheckRead(kPickList);
    if (IoStatus != Vb_io::Ok) return false;
    if (!PickListScan::IsOwnEntry() || GetText(Fld::PL_EntryType) != type) return false;
    e.number = CutOrPad(GetText(Fld::PL_Number), 20);
    e.part = CutOrPad(GetText(Fld::PL_Part), 4);
    e.extra = GetText(Fld::PL_Extra);
    return true;
}

// Runs a fill's scan of one entry type; `line` appends the entry's line. The scan and the reads of
// every entry see one snapshot of the records.
template <class Line>
void ScanPickList(const char* type, Line line) {
    Vb_io::ReadScope snapshot;
    PickListScan::Start(type);
    Vb_io::EndBrowse end(Tbl::PL);
    CheckRead(kPickList);
    if (IoStatus != Vb_io::Ok) return;
    Entry e;
    while (NextEntry(type, e))
        line(e);
}

// The documents of one file part that are attached to it, one line each.
void ListAttachedDocs(Archiving& form, const std::string& box, const std::string& fileNo,
                      const std::string& part) {
    Vb_io::SetField(Fld::DOCS_FileNo, fileNo);
    Vb_io::SetField(Fld::DOCS_PartNo, part);
    Vb_io::SetField(Fld::DOCS_SeqInFile, "0001");
    Vb_io::vb_io_startRange(Tbl::DOCS, 0);
    Vb_io::SetField(Fld::DOCS_FileNo, fileNo);
    Vb_io::SetField(Fld::DOCS_PartNo, part);
    Vb_io::SetField(Fld::DOCS_SeqInFile, "9999");
    Vb_io::vb_io_start(Tbl::DOCS, 0, 0, 1025);
    Vb_io::EndBrowse end(Tbl::DOCS);
    const std::string documents = "the documents of " + FilePart(fileNo, part);
    CheckRead(documents);
    const std::string file = General::Trim(fileNo);
    const std::string ownPart = General::RTrim(part);
    while (IoStatus == Vb_io::Ok) {
        Vb_io::vb_io_next(Tbl::DOCS, 0);
        CheckRead(documents);
        if (IoStatus != Vb_io::Ok) break;
        // Only this part's documents: another part of the same file is listed under its own.
        if (General::Trim(GetText(Fld::DOCS_FileNo)) != file || GetText(Fld::DOCS_PartNo) != ownPart) break;
        if (GetText(Fld::DOCS_Attached) == "Y")
            Archive::AddAttachedDocLine(form.List, CutOrPad(GetText(Fld::DOCS_RegNo), 10), fileNo, part, box);
    }
}

// The code of a status word, as the action buttons compare them.
std::string CodeOfStatus(const std::string& word) {
    if (General::SameText(word, "ARCHIVED")) return "003";
    if (General::SameText(word, "DESTROYED")) return "005";
    if (General::SameText(word, "FROZEN")) return "007";
    return {};
}

// While RefillList runs: a fill the store fails is left to its caller to say.
bool g_quietFill = false;
bool g_fillFailed = false;

// A fill stopped by a run-time error: a full list loses its last line, anything else is reported.
// A fill that the store failed shows nothing: what it read so far is not the picking list.
void ReportFillError(ui::ListBox& list, const char* procedure) {
    const vb::RuntimeError error = vb::CurrentError();
    try {
        throw;
    } catch (const General::StoreFailure&) {
        list.Clear();
        if (g_quietFill) {
            g_fillFailed = true;
            return;
        }
    } catch (...) {
    }
    if (error.Number() == vb::kOutOfMemory) {
        ui::MsgBox("ListBox is full - too many items.", ui::vbOKOnly, General::AppTitle);
        if (list.ListCount() > 0) list.RemoveItem(list.ListCount() - 1);
    } else {
        General::HandleError(error, "ARCHIVE", procedure);
    }
}

void ScreenReady() {
    General::SetScreenPointer(ui::vbDefault);
}

}  // namespace

// ---- Fills ---------------------------------------------------------------------------------------

void Archiving::SelectFirstLine() {
    if (List.ListCount() == 0) return;
    List.SetListIndex(0);
    List.SetSelected(0, true);
    DetailsBtn.SetEnabled(true);
}

bool Archiving::RefillList() {
    g_quietFill = true;
    g_fillFailed = false;
    try {
        List.Clear();
        DetailsBtn.SetEnabled(false);
        switch (modMain::ObjectKind) {
            case ObjectKinds::Files:
                FillFilePickList();
                break;
            case ObjectKinds::Boxes:
                FillBoxPickList();
                break;
            case ObjectKinds::LooseDocuments:
                FillDocPickList();
                break;
            case ObjectKinds::OtherContent:
                FillOCBoxPickList();
                break;
            default:
                Archive::FillDocPickList(*this);
                break;
        }
    } catch (...) {
        g_quietFill = false;
        throw;
    }
    g_quietFill = false;
    Archive::UpdateArchivingButtons();
    return !g_fillFailed;
}

void Archiving::FillFilePickList() {
    try {
        ScanPickList(PickListEntryType::File, [this](const Entry& e) {
            Vb_io::SetField(Fld::FILE_FileNo, e.number);
            Vb_io::SetField(Fld::FILE_PartNo, e.part);
            Vb_io::vb_io_read(Tbl::FILE, 0, 0);
            std::string disposition, location, box;
            if (Found(FilePart(e.number, e.part))) {
                disposition = GetText(Fld::FILE_Disposition);
                location = GetText(Fld::FILE_LocationCode);
                box = BoxOf(e.number, e.part, "");
            } else {
                location = e.extra;
                box = kDeletedBox;
            }
            Archive::AddFileLine(List, e.number, e.part, disposition, location, box);
        });
        SelectFirstLine();
    } catch (const std::exception&) {
        ReportFillError(List, "FillFilePickList");
    }
    ScreenReady();
}

void Archiving::FillBoxPickList() {
    try {
        ScanPickList(PickListEntryType::Box, [this](const Entry& e) {
            Vb_io::SetField(Fld::BOX_BoxNo, e.number);
            Vb_io::vb_io_read(Tbl::BOX, 0, 0);
            std::string status, description = "Deleted";
            if (Found("box " + RTrim(e.number))) {
                status = GetText(Fld::BOX_Status);
                description = GetText(Fld::BOX_Description);
                General::CrLfToBlanks(description);
            }
            Archive::AddBoxLine(List, e.number, status, description);
        });
        SelectFirstLine();
    } catch (const std::exception&) {
        ReportFillError(List, "FillBoxPickList");
    }
    General::ShowReady(*this);
}

void Archiving::FillDocPickList() {
    try {
        ScanPickList(PickListEntryType::Document, [this](const Entry& e) {
            Vb_io::SetField(Fld::DOCS_RegNo, e.number);
            Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
            std::string author, box = kDeletedBox;
            if (Found("document " + RTrim(e.number))) {
                author = GetText(Fld::DOCS_Author);
                box = BoxOf("", "", e.number.substr(0, 10));
            }
            Archive::AddDocLine(List, e.number, box, author);
        });
        SelectFirstLine();
    } catch (const std::exception&) {
        ReportFillError(List, "FillDocPickList");
    }
    ScreenReady();
}

void Archiving::FillOCBoxPickList() {
    try {
        ScanPickList(PickListEntryType::Box, [this](const Entry& e) {
            std::string text;
            Archive::GetOtherContent(e.number, text, true);
            General::CrLfToBlanks(text);
            Archive::AddContentLine(List, e.number, text);
        });
        SelectFirstLine();
    } catch (const std::exception&) {
        ReportFillError(List, "FillOCBoxPickList");
        ScreenReady();
    }
}

void Archive::FillDocPickList(Archiving& form) {
    try {
        form.List.Clear();
        ScanPickList(PickListEntryType::File, [&form](const Entry& e) {
            ListAttachedDocs(form, BoxOf(e.number, e.part, ""), General::RTrim(e.number), e.part);
        });
        form.SelectFirstLine();
    } catch (const std::exception&) {
        ReportFillError(form.List, "FillDocPickList");
    }
    ScreenReady();
}

// ---- Clear ---------------------------------------------------------------------------------------

void Archiving::ClearPickListFile_Click() {
    if (List.ListCount() == 0) {
        ui::MsgBox("User Picking List is empty", ui::vbOKOnly, General::AppTitle);
        return;
    }
    if (ui::MsgBox("Click OK to clear User Picking List", ui::vbOKCancel, General::AppTitle) != ui::vbOK)
        return;
    Vb_io::vb_io_startClock();
    SetEnabled(false);
    try {
        const char* type = modMain::ObjectKind == ObjectKinds::Files            ? PickListEntryType::File
                           : modMain::ObjectKind == ObjectKinds::LooseDocuments ? PickListEntryType::Document
                                                                                : PickListEntryType::Box;
        // The clear is one transaction: the entries go all together or none does. When the store
        // refuses the transaction, they go one by one, and a stop leaves those deleted before it.
        const int16_t connection = Vb_io::Block(Tbl::PL).ConnectionNo;
        const bool whole = Vb_io::vb_io_begin(connection) == Vb_io::Ok;
        int deleted = 0;
        std::string stopped;  // why the walk ended before the end of the entries
        try {
            const int16_t status = Archive::ClearPickList(type, &deleted);
            if (status != Vb_io::Ok)
                stopped = "an entry could not be deleted (" + General::StatusText(status) + ")";
        } catch (const General::StoreFailure& failure) {
            stopped = failure.what();
        }
        if (whole) {
            const int16_t committed =
                stopped.empty() ? Vb_io::vb_io_commit(connection) : static_cast<int16_t>(Vb_io::Ok);
            if (committed != Vb_io::Ok)
                stopped = "the picking list did not take the deletes (" + General::StatusText(committed) + ")";
            if (!stopped.empty()) {
                Vb_io::vb_io_rollback(connection);
                deleted = 0;
            }
        }
        Vb_io::vb_io_stopClock();
        if (stopped.empty()) {
            List.Clear();
            DetailsBtn.SetEnabled(false);
            ui::MsgBox("User Picking List was cleared", ui::vbOKOnly, General::AppTitle);
        } else {
            // The list shows what the picking list still holds.
            const bool shown = deleted == 0 || RefillList();
            const std::string text =
                "The User Picking List was not cleared: " + stopped + ". " +
                (deleted == 0   ? std::string("No entry was deleted.")
                 : deleted == 1 ? std::string("1 entry was deleted before it.")
                                : std::to_string(deleted) + " entries were deleted before it.") +
                (shown ? "" : " The list could not be shown again: the picking list could not be read.");
            General::TraceMsg(text);
            ui::MsgBox(text, ui::vbCritical, General::AppTitle);
        }
    } catch (const std::exception&) {
        Vb_io::vb_io_stopClock();
        General::HandleError("ARCHIVE", "ClearPickListFile_Click");
    }
    Archive::UpdateArchivingButtons();
    SetEnabled(true);
}

// ---- Line readers --------------------------------------------------------------------------------

void Archiving::GetItemBoxNo(std::string& number, int index) {
    if (List.ListIndex() < 0) return;
    number = List.List(index).substr(0, 20);
}

void Archiving::GetCurrentRegNo(std::string& regNo) {
    const int current = List.ListIndex();
    if (current < 0) return;
    regNo = List.List(current).substr(0, 10);
}

void Archiving::GetCurrentFilePart(std::string& fileNo, std::string& partNo) {
    const int current = List.ListIndex();
    if (current < 0) return;
    const std::string line = List.List(current);
    fileNo = line.substr(0, 20);
    partNo = line.size() > 21 ? line.substr(21, 4) : std::string();
}

std::string Archiving::GetItemDisposition(int index) {
    const std::string line = List.List(index);
    switch (modMain::ObjectKind) {
        case ObjectKinds::Files:
            return line.size() > 26 ? line.substr(26, 3) : std::string();
        case ObjectKinds::Boxes:
            Vb_io::SetField(Fld::BOX_BoxNo, line.substr(0, 20));
            Vb_io::vb_io_read(Tbl::BOX, 0, 0);
            return Found("box " + RTrim(line.substr(0, 20))) ? CodeOfStatus(GetText(Fld::BOX_Status))
                                                             : std::string();
        case ObjectKinds::LooseDocuments:
        case ObjectKinds::AttachedDocuments:
            Vb_io::SetField(Fld::DOCS_RegNo, line.substr(0, 10));
            Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
            return Found("document " + RTrim(line.substr(0, 10))) ? CodeOfStatus(GetText(Fld::DOCS_Status))
                                                                  : std::string();
        default:
            return "\"";
    }
}
