// The main window's Select and Details, and the check of the first selected file folder that
// presets the disposition dialog before an action shows it.
#include <string>

#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/SharedState.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/ui.h"
#include "vb/error.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/Neighbours.h"

namespace {

using Vb_io::IoStatus;

// DEPT and CODE reopened in the standard data set while it lives, and in the user's data set
// again when it goes, also when the dialog shown meanwhile raises an error. No status is tested:
// a table that does not open answers its callers' reads with their own failure.
class StandardCodeTables {
  public:
    StandardCodeTables() { Reopen("data", "std"); }
    ~StandardCodeTables() {
        try {
            Reopen(modMain::DatabaseDir, modMain::DbPrefix);
        } catch (...) {
        }
    }
    StandardCodeTables(const StandardCodeTables&) = delete;
    StandardCodeTables& operator=(const StandardCodeTables&) = delete;

  private:
    static void Reopen(const std::string& directory, const std::string& prefix) {
        Vb_io::vb_io_close(Tbl::DEPT);
        Vb_io::vb_io_close(Tbl::CODE);
        Vb_io::vb_io_setDirectory(modMain::DbHandle, directory, prefix);
        Vb_io::vb_io_open(Tbl::DEPT, "");
        Vb_io::vb_io_open(Tbl::CODE, "");
    }
};

}  // namespace

// ---- Select ----------------------------------------------------------------------------------------

void Archiving::SelectBtn_Click() {
    General::ShowBusy(*this);
    try {
        switch (modMain::ObjectKind) {
            case ObjectKinds::Files:
                contracts::Criteria().ShowFileSelect();
                break;
            case ObjectKinds::Boxes:
            case ObjectKinds::OtherContent: {
                contracts::CriteriaDialogs& criteria = contracts::Criteria();
                StandardCodeTables standard;
                criteria.ShowBoxSelect();
                break;
            }
            case ObjectKinds::LooseDocuments:
                contracts::Criteria().ShowDocSelect();
                break;
            default:  // attached documents are picked with their file folders
                break;
        }
        Archive::UpdateArchivingButtons();
    } catch (const std::exception&) {
        General::HandleError("ARCHIVE", "SelectBtn_Click");
    }
    General::ShowReady(*this);
}

// ---- Details ---------------------------------------------------------------------------------------

void Archiving::DetailsBtn_Click() {
    if (List.ListIndex() < 0 || List.ListCount() == 0) {
        ui::MsgBox("No entry is selected", ui::vbOKOnly, General::AppTitle);
        return;
    }
    if (List.SelCount() != 1) return;
    int selected = 0;
    while (!List.Selected(selected))
        ++selected;
    modMain::SelectedContentBoxNos = {List.List(selected).substr(0, 20)};
    modMain::ViewOrigin = 4;
    // The view shows the line the user selected, which need not be the one with the focus.
    List.SetListIndex(selected);
    DisplayDetailsForm();
}

void Archiving::DisplayDetailsForm() {
    try {
        const int16_t kind = modMain::ObjectKind;
        const int current = List.ListIndex();
        std::string number, part;
        int table = 0;
        int16_t key = 0;
        switch (kind) {
            case ObjectKinds::Files:
                GetCurrentFilePart(number, part);
                Vb_io::SetField(Fld::FILE_FileNo, number);
                Vb_io::SetField(Fld::FILE_PartNo, part);
                Vb_io::vb_io_open(Tbl::FILE, "");
                table = Tbl::FILE;
                break;
            case ObjectKinds::Boxes:
            case ObjectKinds::OtherContent:
                GetItemBoxNo(number, current);
                if (kind == ObjectKinds::OtherContent) PresetOtherContBox(current);
                Vb_io::SetField(Fld::BOX_BoxNo, number);
                table = Tbl::BOX;
                break;
            case ObjectKinds::LooseDocuments:
            case ObjectKinds::AttachedDocuments:
                GetCurrentRegNo(number);
                Vb_io::SetField(Fld::DOCS_RegNo, number);
                table = Tbl::DOCS;
                key = 2;
                break;
            default:
                return;
        }
        Vb_io::vb_io_read(table, key, 0);
        // A record that could not be read is no record not found: the failure is reported below.
        const std::string record = table == Tbl::FILE ? "file " + General::RTrim(number) + "/" + General::RTrim(part)
                                   : table == Tbl::BOX ? "box " + General::RTrim(number)
                                                       : "document " + General::RTrim(number);
        General::CheckRead(record);
        if (IoStatus != Vb_io::Ok) {
            General::SetScreenPointer(ui::vbDefault);
            if (IoStatus == Vb_io::NotFound) ui::MsgBox("Record not found", ui::vbOKOnly, General::AppTitle);
            return;
        }
        // A record whose security level holds no number cannot be judged: its details are not
        // shown, and the failure is reported below.
        General::ReadableNumber(table == Tbl::FILE  ? Fld::FILE_SecurityLevel
                                : table == Tbl::BOX ? Fld::BOX_SecurityLevel
                                                    : Fld::DOCS_SecurityLevel,
                                "the security level of " + record);
        // The viewing is on record before the view shows; a view the trail did not take is not
        // shown, and the failure is reported below, with the database's reason when it failed.
        auto audited = [](const char* event) {
            const uint64_t failures = Vb_io::vb_io_engineFailures();
            if (contracts::Audit().AuditTrailEvent(event, "")) return;
            std::string why;
            const bool failed = Vb_io::vb_io_engineFailures(&why) != failures;
            vb::Raise(vb::kInternalError, "The audit record of the viewing could not be written" +
                                              (failed ? " (" + why + ")" : std::string()));
        };
        switch (kind) {
            case ObjectKinds::Files:
                audited("4V");
                contracts::Views().ShowFileDetails();
                break;
            case ObjectKinds::Boxes:
                audited("4Z");
                contracts::Views().ShowBoxDetails();
                break;
            case ObjectKinds::LooseDocuments:
                audited("4X");
                contracts::Views().ShowDocumentDetails(false);
                break;
            case ObjectKinds::AttachedDocuments:
                audited("4W");
                contracts::Views().ShowDocumentDetails(true);
                break;
            default:
                audited("4Y");
                contracts::Disposition().ShowOtherContentReadOnly(number);
                break;
        }
    } catch (const std::exception&) {
        General::SetScreenPointer(ui::vbDefault);
        General::HandleError("ARCHIVE", "DisplayDetailsForm");
    }
}

// ---- The record check ------------------------------------------------------------------------------

bool Archiving::FileExists() {
    General::SetScreenPointer(ui::vbHourglass);
    const std::string file = modMain::FirstOf(modMain::SelectedFileNos, 20);
    const std::string part = modMain::FirstOf(modMain::SelectedPartNos, 4);
    bool found = true;
    try {
        // Four blanks are the part of a file folder that has no parts: it is read like any other.
        if (!General::IsEmptyOrNul(file)) {
            Vb_io::SetField(Fld::FILE_FileNo, file);
            Vb_io::SetField(Fld::FILE_PartNo, part);
            Vb_io::vb_io_open(Tbl::FILE, "");
            Vb_io::vb_io_read(Tbl::FILE, 0, 0);
            if (General::ReadFailed()) {
                // The action stops: its dialog is not opened on a file that could not be read.
                General::SetScreenPointer(ui::vbDefault);
                throw General::StoreFailure(
                    "the file folder " + General::RTrim(file) + "/" + General::RTrim(part), IoStatus);
            }
            found = IoStatus == Vb_io::Ok;
            if (found) {
                ArchDlg& d = ui::The<ArchDlg>();
                d.PresetNumber(file, part);
                d.LocCombo.SetText(Vb_io::GetText(Fld::FILE_LocationCode));
            }
        }
    } catch (const General::StoreFailure&) {
        throw;
    } catch (const std::exception&) {
        found = false;
    }
    General::SetScreenPointer(ui::vbDefault);
    if (found) return true;
    if (IoStatus == Vb_io::NotFound) {
        ui::MsgBox("File not found" + file, ui::vbInformation, General::AppTitle);
        ui::The<ArchDlg>().PresetNumber("", "");
    } else {
        ui::MsgBox("Error during FileExists - " + std::to_string(IoStatus), ui::vbOKOnly, General::AppTitle);
    }
    return false;
}
