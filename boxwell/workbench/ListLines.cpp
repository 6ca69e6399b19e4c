#include "workbench/ListLines.h"

#include "records/Vb_io.h"
#include "session/SharedState.h"
#include "session/TextUtils.h"
#include "ui/controls.h"
#include "workbench/PickListScan.h"

namespace {

constexpr char kTab = '\t';

std::string ContentColumn(const std::string& text) {
    return General::Trim(std::string_view(text).substr(0, 100)) + "...";
}

// Replaces the first line that begins with `key`, else appends; the line becomes current.
void AddOrReplace(ui::ListBox& list, const std::string& key, const std::string& line) {
    const int count = list.ListCount();
    for (int i = 0; i < count; ++i) {
        if (list.List(i).starts_with(key)) {
            list.AddItem(line, i);
            list.RemoveItem(i + 1);
            list.SetListIndex(i);
            return;
        }
    }
    list.AddItem(line);
    list.SetListIndex(list.ListCount() - 1);
}

}  // namespace

namespace Archive {

void AddBoxLine(ui::ListBox& list, const std::string& boxNo, const std::string& statusWord,
                const std::string& description) {
    list.AddItem(boxNo + kTab + statusWord + kTab + description);
}

void AddDocLine(ui::ListBox& list, const std::string& regNo, const std::string& boxNo,
                const std::string& author) {
    list.AddItem(regNo + kTab + boxNo + kTab + author);
}

void AddFileLine(ui::ListBox& list, const std::string& fileNo, const std::string& partNo,
                 const std::string& disposition, const std::string& location, const std::string& boxNo) {
    list.AddItem(fileNo + kTab + partNo + kTab + disposition + kTab + location + kTab + boxNo);
}

void AddContentLine(ui::ListBox& list, const std::string& boxNo, const std::string& text) {
    list.AddItem(boxNo + kTab + ContentColumn(text));
}

void AddOrReplaceBoxLine(ui::ListBox& list, const std::string& boxNo) {
    std::string status, description;
    Vb_io::SetField(Fld::BOX_BoxNo, boxNo);
    Vb_io::vb_io_read(Tbl::BOX, 0, 0);
    if (Vb_io::IoStatus == Vb_io::Ok) {
        status = Vb_io::GetText(Fld::BOX_Status);
        description = Vb_io::GetText(Fld::BOX_Description);
        General::CrLfToBlanks(description);
    }
    AddOrReplace(list, boxNo, boxNo + kTab + status + kTab + description);
}

void AddOrReplaceDocLine(ui::ListBox& list, const std::string& regNo, const std::string& boxNo) {
    const bool showBox =
        modMain::OperationCode == Operations::Intermediate || modMain::OperationCode == Operations::Archive;
    std::string author;
    Vb_io::SetField(Fld::DOCS_RegNo, regNo);
    Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
    if (Vb_io::IoStatus == Vb_io::Ok) author = Vb_io::GetText(Fld::DOCS_Author);
    AddOrReplace(list, regNo, regNo + kTab + (showBox ? boxNo : std::string()) + kTab + author);
}

void AddOrReplaceFileLine(ui::ListBox& list, const std::string& fileNo, const std::string& partNo,
                          const std::string& disposition, const std::string& location,
                          const std::string& boxNo) {
    AddOrReplace(list, fileNo + kTab + partNo,
                 fileNo + kTab + partNo + kTab + PickListScan::Fixed(disposition, 3) + kTab +
                     PickListScan::Fixed(location, 4) + kTab + boxNo);
}

void AddOrReplaceContentLine(ui::ListBox& list, const std::string& boxNo, const std::string& text) {
    AddOrReplace(list, boxNo, boxNo + kTab + ContentColumn(text));
}

void AddAttachedDocLine(ui::ListBox& list, const std::string& regNo, const std::string& fileNo,
                        const std::string& partNo, const std::string& boxNo) {
    list.AddItem(regNo + kTab + fileNo + kTab + partNo + kTab + boxNo);
}

}  // namespace Archive
