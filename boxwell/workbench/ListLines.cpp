#include "workbench/ListLines.h"

#include <initializer_list>
#include <string_view>

#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/SharedState.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "ui/controls.h"

namespace {

constexpr char kTab = '\t';

// The fields joined by tabs, in one allocation.
std::string Joined(std::initializer_list<std::string_view> fields) {
    std::size_t size = fields.size();
    for (std::string_view f : fields)
        size += f.size();
    std::string line;
    line.reserve(size);
    bool first = true;
    for (std::string_view f : fields) {
        if (!first) line.push_back(kTab);
        first = false;
        line.append(f);
    }
    return line;
}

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

// AddOrReplace with the line `stored` reads; when the store fails that read, the item's line is
// taken out (what it showed is no longer so, and what is so could not be read) and the failure is
// said. Within a disposition run whose database failed, the run's watch keeps the message back and
// says the run's stop once instead.
template <class Stored>
void AddOrReplaceStored(ui::ListBox& list, const std::string& key, Stored stored) {
    std::string line;
    try {
        line = stored();
    } catch (const General::StoreFailure& failure) {
        for (int i = 0; i < list.ListCount(); ++i) {
            if (!list.List(i).starts_with(key)) continue;
            list.RemoveItem(i);
            break;
        }
        General::ShowMsg(failure.Sentence() + " Its line is left out of the list.", General::kStylePlain, "");
        return;
    }
    AddOrReplace(list, key, line);
}

}  // namespace

namespace Archive {

void AddBoxLine(ui::ListBox& list, const std::string& boxNo, const std::string& statusWord,
                const std::string& description) {
    list.AddItem(BoxLine(boxNo, statusWord, description));
}

void AddDocLine(ui::ListBox& list, const std::string& regNo, const std::string& boxNo,
                const std::string& author) {
    list.AddItem(DocLine(regNo, boxNo, author));
}

void AddFileLine(ui::ListBox& list, const std::string& fileNo, const std::string& partNo,
                 const std::string& disposition, const std::string& location, const std::string& boxNo) {
    list.AddItem(FileLine(fileNo, partNo, disposition, location, boxNo));
}

void AddContentLine(ui::ListBox& list, const std::string& boxNo, const std::string& text) {
    list.AddItem(ContentLine(boxNo, text));
}

void AddOrReplaceBoxLine(ui::ListBox& list, const std::string& boxNo) {
    AddOrReplaceStored(list, boxNo, [&] { return StoredBoxLine(boxNo); });
}

void AddOrReplaceDocLine(ui::ListBox& list, const std::string& regNo, const std::string& boxNo) {
    const bool showBox =
        modMain::OperationCode == Operations::Intermediate || modMain::OperationCode == Operations::Archive;
    AddOrReplaceStored(list, regNo, [&] { return StoredDocLine(regNo, showBox ? boxNo : std::string()); });
}

void AddOrReplaceFileLine(ui::ListBox& list, const std::string& fileNo, const std::string& partNo,
                          const std::string& disposition, const std::string& location,
                          const std::string& boxNo) {
    AddOrReplace(
        list, fileNo + kTab + partNo,
        FileLine(fileNo, partNo, General::CutOrPad(disposition, 3), General::CutOrPad(location, 4), boxNo));
}

void AddOrReplaceContentLine(ui::ListBox& list, const std::string& boxNo, const std::string& text) {
    AddOrReplace(list, boxNo, ContentLine(boxNo, text));
}

void AddAttachedDocLine(ui::ListBox& list, const std::string& regNo, const std::string& fileNo,
                        const std::string& partNo, const std::string& boxNo) {
    list.AddItem(Joined({regNo, fileNo, partNo, boxNo}));
}

std::string BoxLine(const std::string& boxNo, const std::string& statusWord, const std::string& description) {
    return Joined({boxNo, statusWord, description});
}

std::string DocLine(const std::string& regNo, const std::string& boxNo, const std::string& author) {
    return Joined({regNo, boxNo, author});
}

std::string FileLine(const std::string& fileNo, const std::string& partNo, const std::string& disposition,
                     const std::string& location, const std::string& boxNo) {
    return Joined({fileNo, partNo, disposition, location, boxNo});
}

std::string ContentLine(const std::string& boxNo, const std::string& text) {
    return Joined({boxNo, ContentColumn(text)});
}

std::string StoredBoxLine(const std::string& boxNo) {
    std::string status, description;
    Vb_io::SetField(Fld::BOX_BoxNo, boxNo);
    Vb_io::vb_io_read(Tbl::BOX, 0, 0);
    General::CheckRead("the box " + General::RTrim(boxNo));
    if (Vb_io::IoStatus == Vb_io::Ok) {
        status = Vb_io::GetText(Fld::BOX_Status);
        description = Vb_io::GetText(Fld::BOX_Description);
        General::CrLfToBlanks(description);
    }
    return BoxLine(boxNo, status, description);
}

std::string StoredDocLine(const std::string& regNo, const std::string& boxNo) {
    std::string author;
    Vb_io::SetField(Fld::DOCS_RegNo, regNo);
    Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
    General::CheckRead("the document " + General::RTrim(regNo));
    if (Vb_io::IoStatus == Vb_io::Ok) author = Vb_io::GetText(Fld::DOCS_Author);
    return DocLine(regNo, boxNo, author);
}

}  // namespace Archive
