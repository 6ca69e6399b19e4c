#include "session/conffld.h"

#include "records/Vb_io.h"
#include "session/DateUtils.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"

namespace conffld {

namespace {

constexpr int kFileLabelFlags = 21;      // flags of "C04"
constexpr int kDocumentLabelFlags = 31;  // flags of "C05"

// Reads CONF record `id` by key 0 without a lock; true when found. A read that the store fails
// raises StoreFailure: the defaults stand for a record that is missing, not for one unread.
bool ReadConf(const char* id) {
    Vb_io::SetField(Fld::SystemConfig_RecordId, id);
    Vb_io::vb_io_read(Tbl::CONF, 0, 0);
    General::CheckRead(std::string("the configuration record ") + id);
    return Vb_io::IoStatus == Vb_io::Ok;
}

// A stored right as held: "Y" or "N"; anything else grants nothing.
std::vector<std::string> Rights(Fld::FieldId field) {
    std::vector<std::string> rights = Vb_io::GetTextArray(field);
    for (std::string& r : rights) {
        const char held = IsGranted(r) ? 'Y' : 'N';
        r.assign(1, held);
    }
    return rights;
}

}  // namespace

bool IsGranted(std::string_view right) {
    return General::SameText(right, "Y");
}

void SetDefaultRights() {
    ModuleRights.assign(ModuleRightCount, "N");
    FunctionRights.assign(FunctionRightCount, "N");
}

void LoadLevelRights(const std::string& level) {
    Vb_io::SetField(Fld::CODE_CodeType, "L");
    Vb_io::SetField(Fld::CODE_Code, level);
    Vb_io::vb_io_read(Tbl::CODE, 0, 0);
    // Rights that could not be read are not "none": the user would be told the level forbids it.
    General::CheckRead("the rights of security level " + General::RTrim(level));
    if (Vb_io::IoStatus != Vb_io::Ok) {
        SetDefaultRights();
        return;
    }
    ModuleRights = Rights(Fld::CODE_ModuleRights);
    FunctionRights = Rights(Fld::CODE_FunctionRights);
}

void LoadFileAndDocumentLabels() {
    Vb_io::SaveRecord(Tbl::CONF);
    if (ReadConf(FileLabelsId)) {
        FileLabels = Vb_io::GetTextArray(Fld::CONF_FileLabels);
        FileLabelFlags = Vb_io::GetTextArray(Fld::CONF_FileLabelFlags);
    } else {
        SetDefaultFileLabels();
        FileLabelFlags.assign(kFileLabelFlags, "");
    }
    if (ReadConf(DocumentLabelsId)) {
        DocumentLabels = Vb_io::GetTextArray(Fld::CONF_DocumentLabels);
        DocumentLabelFlags = Vb_io::GetTextArray(Fld::CONF_DocumentLabelFlags);
    } else {
        SetDefaultDocumentLabels();
        DocumentLabelFlags.assign(kDocumentLabelFlags, "");
    }
    Vb_io::RestoreRecord(Tbl::CONF);
}

void LoadBoxAndSpaceLabels() {
    Vb_io::SaveRecord(Tbl::CONF);
    if (ReadConf(BoxLabelsId))
        BoxLabels = Vb_io::GetTextArray(Fld::CONF_BoxLabels);
    else
        SetDefaultBoxLabels();
    if (ReadConf(SpaceLabelsId))
        SpaceLabels = Vb_io::GetTextArray(Fld::CONF_SpaceLabels);
    else
        SetDefaultSpaceLabels();
    Vb_io::RestoreRecord(Tbl::CONF);
}

std::vector<std::string> DefaultFileLabels() {
    return {
        "File Folder No",
        "Part No",
        "Old Series No",
        "Title",
        "",
        "",
        "",
        "Description",
        "",
        "",
        "",
        "",
        "Date created",
        "Date closed",
        "Arch/Des Date",
        "Trap reason",
        "Disposition",
        "File Type",
        "Department",
        "Vurazeviv",
        "Location",
        "Event Date1",
        "Event Date2",
        "Barcode No",
        "Active Until Date",
        "Series",
        "User code 1",
        "User code 2",
        "User code 3",
        "Security",
        "Record Category ID",
        "Related Files",
        "Permanent Record",
        "Vital Record Type",
        "Supplemental Markup",
        "Last Review Date",
        "Next Review Date",
        "User Box No.",
    };
}

std::vector<std::string> DefaultDocumentLabels() {
    const std::string tenBlanks(10, ' ');
    return {
        "File/Part No",
        "Reg No",
        "Delegator",
        "Senders ref",
        "Action Officer",
        "Author",
        "Location/Note",
        "Abstract  ",
        tenBlanks,
        tenBlanks,
        tenBlanks,
        tenBlanks,
        "Major",
        "Folio",
        "Doc Type",
        "Author Type",
        "Reply Period",
        "Dated",
        "Received",
        "Reply Due",
        "Reply Sent",
        "Inward",
        "Outward",
        "Memo/Minute",
        "Other",
        "Event Date1",
        "Event Date2",
        "Arch/Des Date",
        "Barcode No",
        "Active Until Date",
        "Vurazeviv",
        "On File",
        "User code 1:",
        "User code 2:",
        "User code 3:",
        "Supplemental Markup",
        "Media Type",
        "Format",
        "Publication Date",
        "Addressees",
        "Other Addressees",
        "Originating Org.",
        "Vital Record Type",
        "Permanent Record",
        "Record Category ID",
        "Record Category",
        "Related Documents",
        "Last Review Date",
        "Next Review Date",
        "User Box Number",
        "Security Code",
    };
}

std::vector<std::string> DefaultBoxLabels() {
    return {
        "User Box No",        "Date Created",         "Description",      "Status",
        "Box Type",           "Department",           "Vurazeviv",        "Key Contact",
        "Active Until",       "Event Date1",          "Event Date2",      "Arch/Des Date",
        "Contents From Date", "Contents To Date",     "Series Code",      "Consignment No",
        "Other Content",      "Records Center BoxNo", "Available",        "Barcode No",
        "Security Code",      "Space Number",         "Permanent Record", "Record Category ID",
        "Record Category",    "Last Review Date",     "Next Review Date", "Related Boxes",
    };
}

std::vector<std::string> DefaultSpaceLabels() {
    return {
        "Space No", "Records Center", "Rec Center Space", "Barcode No",    "Floor",      "Room", "Row", "Bay",
        "Shelf",    "Slot",           "Capacity",         "Boxes Present", "Space Left",
    };
}

std::string CaptionOr(const std::vector<std::string>& labels, std::size_t i, std::string_view fallback) {
    return i < labels.size() && !General::IsBlank(labels[i]) ? labels[i] : std::string(fallback);
}

std::string EntryOr(const std::vector<std::string>& labels, std::size_t i, std::string_view fallback) {
    return i < labels.size() ? labels[i] : std::string(fallback);
}

void SetDefaultFileLabels() {
    FileLabels = DefaultFileLabels();
}

void SetDefaultDocumentLabels() {
    DocumentLabels = DefaultDocumentLabels();
}

void SetDefaultBoxLabels() {
    BoxLabels = DefaultBoxLabels();
}

void SetDefaultSpaceLabels() {
    SpaceLabels = DefaultSpaceLabels();
}

}  // namespace conffld

namespace General {

void LoadFourDigitYearOption() {
    if (conffld::ReadConf(conffld::SystemConfigId))
        FourDigitYear = Vb_io::GetText(Fld::SystemConfig_FourDigitYear);
}

}  // namespace General
