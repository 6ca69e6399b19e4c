// The entry loops of the disposition dialog's OK and the small routines the items share.
#include <vector>

#include "disposition/BoxDisposition.h"
#include "disposition/Disposition.h"
#include "disposition/DocDisposition.h"
#include "disposition/ItemChange.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/SharedState.h"
#include "session/SharedValues.h"
#include "session/TextUtils.h"
#include "sharedvalues/sharedvalues.h"
#include "ui/ui.h"
#include "vb/error.h"
#include "vb/text1252.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/Neighbours.h"

namespace Disposition {
namespace {

constexpr const char* kSourceFile = "ARCHDLG";
using Vb_io::IoStatus;

// Writes a shared value of a fixed width; the write's result is not used.
void Publish(const char* key, const std::string& value, int width) {
    sharedvalues::ipc_write(key, PadRight(value, width), static_cast<int16_t>(width));
}

bool IsMarker(const std::string& text) {
    return General::SameText(text, modMain::MultipleSelectionMarker);
}

// How one kind's loop differs from the others'.
struct Loop {
    const char* procedure;
    bool boxField;  // the entry field is BoxNumber, else EFileNr
    const char* mandatory;
    bool focusAfterMandatory;
    bool firstFileCheck;
    bool targetBoxCheck;
    std::vector<std::string>* numbers;
    std::function<bool(ArchDlg&, int)> exists;   // empty: none
    std::function<bool(ArchDlg&, int)> process;  // true when the item was changed
    bool documentBasket;
};

void Deselect(ui::ListBox& list) {
    for (int i = 0, n = list.ListCount(); i < n; ++i)
        if (list.Selected(i)) list.SetSelected(i, false);
}

// The item of element i, as the messages name it.
std::string ItemName(const Loop& loop, size_t i) {
    const std::string number = General::RTrim((*loop.numbers)[i]);
    if (loop.numbers == &modMain::SelectedFileNos) {
        const auto& parts = modMain::SelectedPartNos;
        return "File " + number + " Part " + General::RTrim(i < parts.size() ? parts[i] : std::string());
    }
    return (loop.boxField ? "Box " : "Document ") + number;
}

// Document i of `numbers` exists (DocExists). A registration number typed in other letters than
// its document stores is taken as stored, as the document's validation upper-cases it; the
// element then holds the stored number for the item.
bool DocOnFile(ArchDlg& form, std::vector<std::string>& numbers, int i) {
    std::string& number = numbers[static_cast<size_t>(i)];
    const std::string typed = PadRight(General::Trim(number).substr(0, 10), 10);
    if (!General::IsEmptyOrNul(typed) && ReadAsTypedOrUpper(Tbl::DOCS, 2, {{Fld::DOCS_RegNo, typed}}))
        number = Vb_io::GetText(Fld::DOCS_RegNo);
    return DocExists(form, number);
}

void Run(ArchDlg& form, const Loop& loop) {
    // A failure of the database ends the run after its item, told once; the basket and the
    // selection stay, as the run did not come to its end.
    StoreWatch store;
    std::string item;  // the item at work
    bool changed = false;
    int done = 0, total = 0;
    auto stopped = [&] {
        if (!store.Failed()) return false;
        store.SayStopped(item, changed, done, total);
        return true;
    };
    try {
        ui::TextBox& field = loop.boxField ? form.BoxNumber : form.EFileNr;
        const std::string entry = General::Trim(field.Text());
        if (entry.empty()) {
            General::ShowMsg(loop.mandatory, General::kStylePlain, "");
            if (loop.focusAfterMandatory) General::FocusAndSelect(field);
            return;
        }
        std::vector<std::string>& numbers = *loop.numbers;
        if (numbers.empty()) {
            // Never filled: the field's own text is the one item.
            numbers.push_back(PadRight(field.Text(), 20).substr(0, 20));
            if (loop.numbers == &modMain::SelectedFileNos) {
                modMain::SelectedPartNos.assign(1, PadRight(form.EPartNr.Text(), 4));
            }
        }
        if (loop.firstFileCheck && General::RTrim(numbers.front()) != entry && !IsMarker(entry)) {
            General::ShowMsg("Select the file number by using the arrow drop down is mandatory.",
                             General::kStylePlain, "");
            General::FocusAndSelect(form.EFileNr);
            form.EFileNr.SetText("");
            return;
        }
        if (modMain::TargetDisposition == "005" && !ConfirmDestruction()) return;
        const int16_t op = modMain::OperationCode;
        for (const std::string& n : numbers)
            total += n.empty() ? 0 : 1;
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (numbers[i].empty()) continue;
            item = ItemName(loop, i);
            changed = false;
            if (loop.targetBoxCheck && (op == 5 || op == 6 || op == 0) && !CheckTargetBox(form)) {
                if (stopped()) return;
                General::FocusAndSelect(form.BoxNumber);
                return;
            }
            if (loop.exists && !loop.exists(form, static_cast<int>(i))) {
                if (stopped()) return;
                continue;
            }
            try {
                changed = loop.process(form, static_cast<int>(i));
            } catch (const ChangeFailed& f) {
                // A read or walk of the item's checks that failed: the item changed nothing.
                changed = NotChanged(item, Why(f));
            }
            if (changed) ++done;
            if (stopped()) return;
        }
        if (loop.documentBasket) {
            contracts::Picking().ClearDocSelection();
        } else {
            contracts::Picking().ClearFileSelection();
        }
        Deselect(ui::The<Archiving>().List);
    } catch (const std::exception&) {
        General::HandleError(vb::CurrentError(), kSourceFile, loop.procedure);
        stopped();
    }
}

}  // namespace

std::string PadRight(const std::string& text, int width) {
    return width <= 0 ? std::string() : General::CutOrPad(text, static_cast<std::size_t>(width));
}

bool ConfirmDestruction() {
    if (ui::MsgBox("Destruction Requires Authority - Please confirm that you have the necessary written and "
                   "signed authority to mark these records as Destroyed.",
                   ui::vbOKCancel, General::AppTitle) != ui::vbOK)
        return false;
    return ui::MsgBox("Marking records as destroyed, are you sure?", ui::vbOKCancel, General::AppTitle) ==
           ui::vbOK;
}

bool BoxExists(ArchDlg& form, int index) {
    bool result = false;
    General::SetScreenPointer(ui::vbHourglass);
    try {
        const std::string box = PadRight(
            index < static_cast<int>(modMain::SelectedBoxNos.size()) ? modMain::SelectedBoxNos[index] : "",
            20);
        if (!General::IsEmptyOrNul(box)) {
            Vb_io::SetField(Fld::BOX_BoxNo, box);
            Vb_io::vb_io_read(Tbl::BOX, 0, 0);
            if (IoStatus == Vb_io::Ok) {
                result = true;
            } else if (IoStatus == Vb_io::NotFound) {
                General::ReadyShowMsg("Box not found: " + box, ui::vbInformation);
                form.BoxNumber.SetText("");
            } else {
                General::ReadyShowMsg("Error during BoxExists - " + std::to_string(IoStatus));
            }
        }
    } catch (const std::exception&) {
        result = false;
    }
    General::SetScreenPointer(ui::vbDefault);
    return result;
}

bool ReadAsTypedOrUpper(int t, int16_t key, std::initializer_list<TypedField> fields) {
    for (const TypedField& f : fields)
        Vb_io::SetField(f.field, f.text);
    Vb_io::vb_io_read(t, key, 0);
    if (IoStatus != Vb_io::NotFound) return IoStatus == Vb_io::Ok;
    bool differs = false;
    for (const TypedField& f : fields) {
        const std::string upper = vb::Upper1252(f.text);
        differs = differs || upper != f.text;
        Vb_io::SetField(f.field, upper);
    }
    if (!differs) return false;
    Vb_io::vb_io_read(t, key, 0);
    return IoStatus == Vb_io::Ok;
}

namespace {

// Why a target box cannot take items, by the BOX buffer after its read (`found` its outcome):
// null when it can.
const char* TargetBoxRefusal(bool found) {
    if (!found) return "Invalid Box No";
    const std::string status = Vb_io::GetText(Fld::BOX_Status);
    if (status == "DESTROYED") return "Box is destroyed.";
    if (status == "ARCHIVED") return "Box is archived";
    return nullptr;
}

}  // namespace

std::optional<std::string> CheckTargetBox(ArchDlg& form) {
    const std::string typed = PadRight(form.BoxNumber.Text(), 20);
    if (General::Trim(typed).empty()) return std::string();
    const char* refusal = TargetBoxRefusal(ReadAsTypedOrUpper(Tbl::BOX, 0, {{Fld::BOX_BoxNo, typed}}));
    if (refusal == nullptr) return Vb_io::GetText(Fld::BOX_BoxNo);
    Vb_io::vb_io_stopClock();
    General::ReadyShowMsg(refusal, ui::vbInformation);
    return std::nullopt;
}

void RecheckTargetBox(const std::string& boxNo) {
    Vb_io::KeepRecord keep(Tbl::BOX);
    Vb_io::ClearRecord(Tbl::BOX);
    Vb_io::SetField(Fld::BOX_BoxNo, boxNo);
    // Under the box's lock, kept to the item's end: a box disposition, which holds it from its
    // check of the contents to its commit, cannot archive or destroy the box meanwhile without
    // this item among its contents.
    Vb_io::vb_io_read(Tbl::BOX, 0, 1);
    if (IoStatus == Vb_io::RecordInUse) throw Refused{"Box Record in Use (locked)"};
    if (const char* refusal = TargetBoxRefusal(Found("BOX read"))) throw Refused{refusal};
}

void PublishArchDlgBoxNo(ArchDlg& form) {
    const std::string box = form.BoxNumber.Text();
    if (IsMarker(box)) return;
    Publish(SharedKey::DefaultBoxNo, box, 20);
}

void PublishArchDlgFileNo(ArchDlg& form) {
    const std::string file = form.EFileNr.Text();
    if (IsMarker(file)) return;
    Publish(SharedKey::DefaultFileNo, file, 20);
    Publish(SharedKey::DefaultPartNo, form.EPartNr.Text(), 4);
}

void PublishArchDlgRegNo(ArchDlg& form) {
    const std::string regNo = form.EDocNo.Text();
    if (IsMarker(regNo)) return;
    Publish(SharedKey::DefaultRegNo, regNo, 10);
}

void ProcessSelectedFiles(ArchDlg& form) {
    Run(form, {"ProcessSelectedFiles",
               false,
               "File number is mandatory",
               true,
               true,
               true,
               &modMain::SelectedFileNos,
               {},
               ProcessFile,
               false});
}

void ProcessSelectedBoxes(ArchDlg& form) {
    Run(form, {"ProcessSelectedBoxes", true, "Box number is mandatory", true, false, false,
               &modMain::SelectedBoxNos, BoxExists, ProcessBox, false});
}

void ProcessSelectedLooseDocs(ArchDlg& form) {
    Run(form, {"ProcessSelectedLooseDocs", false, "Document number is mandatory", false, false, true,
               &modMain::SelectedLooseDocNos,
               [](ArchDlg& f, int i) { return DocOnFile(f, modMain::SelectedLooseDocNos, i); },
               ProcessLooseDoc, true});
}

void ProcessSelectedAttachedDocs(ArchDlg& form) {
    Run(form, {"ProcessSelectedAttachedDocs", false, "Document number is mandatory", false, false, true,
               &modMain::SelectedAttachedDocNos,
               [](ArchDlg& f, int i) { return DocOnFile(f, modMain::SelectedAttachedDocNos, i); },
               ProcessAttachedDoc, true});
}

}  // namespace Disposition
