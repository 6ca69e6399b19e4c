// The main window's five disposition action buttons. None changes a record: each checks the
// selection, records the action in the shared action state, collects the numbers of the lines
// still selected, presets and lays out the dialog of the object kind and shows it modal. The
// dialogs do the work.
//
// What differs between the buttons and the kinds is in two tables: kButtons (per action) and
// kRoutes (per action and kind); RunDisposition is the one flow over them.
#include <string>
#include <vector>

#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/SharedState.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/ui.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/Neighbours.h"

namespace {

using Action = Archiving::Action;

// What an action is, whatever the kind.
struct ButtonRule {
    Action action;
    bool review;        // the review check, no stop rules, its own caption and date label
    const char* check;  // the disposition code ValidateSelection checks (not for the review)
    int16_t operation;
    const char* target;  // modMain::TargetDisposition; nullptr leaves it
    const char* status;  // modMain::TargetStatusWord; nullptr leaves it
    bool listClickAfter;
    // A run-time error: a message box of this text, immediately followed by the error's
    // description, in this style; nullptr: the error reporter, as ("ARCHIVE", "IntStoBtn_Click").
    const char* errorText;
    int errorStyle;
};

// clang-format off
const ButtonRule kButtons[] = {
    // action              review check  operation                 target status       List_Click
    {Action::Close,        false, "002",  Operations::Close,        "002", "",          true,
     "Vurazeviv, Archiving, CloseFileBtn_Click, Error : ", ui::vbOKOnly},
    {Action::Intermediate, false, "004",  Operations::Intermediate, "004", "",          false,
     nullptr, 0},
    {Action::Archive,      false, "003",  Operations::Archive,      "003", "ARCHIVED",  false,
     "Vurazeviv, Archiving, Archivebtn_Click, Error :", ui::vbCritical},
    {Action::Destroy,      false, "005",  Operations::Destroy,      "005", "DESTROYED", false,
     "Vurazeviv, Archive, DestroyBtn_click, Error:", ui::vbCritical},
    {Action::Review,       true,  nullptr, Operations::Review,      nullptr, nullptr,   false,
     "Vurazeviv, Archive, cmdReview_click, Error:", ui::vbCritical},
};
// clang-format on

// The dialog an action opens for a kind, with the disposition dialog's layout.
enum class Dialog { Files, LooseDocuments, AttachedDocuments, Boxes, BoxMove, OtherContent };
// What runs before the dialog is filled, when at least one line was collected.
enum class Preset { None, FileCheck, FileCheckAndBox, DocumentBox };

struct Route {
    Action action;
    int16_t kind;
    Dialog dialog;
    Preset preset;
    bool trimmed;        // the one number and part without trailing blanks
    bool lastLocation;   // after the layout the location shows modMain::LastLocation
    bool restoreBefore;  // the box row back at its place before the layout
    bool restoreAfter;   // ... after the dialog
};

// clang-format off
const Route kRoutes[] = {
    // action              kind                            dialog                     preset                   trimmed lastLocation restoreBefore/After
    {Action::Close,        ObjectKinds::Files,             Dialog::Files,             Preset::FileCheckAndBox, false, false, false, false},
    {Action::Intermediate, ObjectKinds::Files,             Dialog::Files,             Preset::FileCheckAndBox, true,  false, false, false},
    {Action::Archive,      ObjectKinds::Files,             Dialog::Files,             Preset::FileCheckAndBox, false, false, false, false},
    {Action::Destroy,      ObjectKinds::Files,             Dialog::Files,             Preset::FileCheck,       false, false, false, true},
    {Action::Review,       ObjectKinds::Files,             Dialog::Files,             Preset::FileCheck,       false, false, false, false},

    {Action::Intermediate, ObjectKinds::Boxes,             Dialog::BoxMove,           Preset::None,            false, false, false, false},
    {Action::Archive,      ObjectKinds::Boxes,             Dialog::Boxes,             Preset::None,            false, false, false, false},
    {Action::Destroy,      ObjectKinds::Boxes,             Dialog::Boxes,             Preset::None,            false, false, false, true},
    {Action::Review,       ObjectKinds::Boxes,             Dialog::Boxes,             Preset::None,            false, false, true,  false},

    {Action::Intermediate, ObjectKinds::LooseDocuments,    Dialog::LooseDocuments,    Preset::None,            false, true,  false, false},
    {Action::Archive,      ObjectKinds::LooseDocuments,    Dialog::LooseDocuments,    Preset::DocumentBox,     false, false, false, false},
    {Action::Destroy,      ObjectKinds::LooseDocuments,    Dialog::LooseDocuments,    Preset::None,            false, false, false, true},
    {Action::Review,       ObjectKinds::LooseDocuments,    Dialog::LooseDocuments,    Preset::None,            false, false, false, false},

    {Action::Intermediate, ObjectKinds::AttachedDocuments, Dialog::AttachedDocuments, Preset::None,            false, true,  false, true},
    {Action::Archive,      ObjectKinds::AttachedDocuments, Dialog::AttachedDocuments, Preset::DocumentBox,     false, false, false, true},
    {Action::Destroy,      ObjectKinds::AttachedDocuments, Dialog::AttachedDocuments, Preset::None,            false, false, false, true},
    {Action::Review,       ObjectKinds::AttachedDocuments, Dialog::AttachedDocuments, Preset::None,            false, false, false, false},

    {Action::Intermediate, ObjectKinds::OtherContent,      Dialog::OtherContent,      Preset::None,            false, false, false, false},
};
// clang-format on

const ButtonRule& RuleOf(Action action) {
    for (const ButtonRule& b : kButtons)
        if (b.action == action) return b;
    return kButtons[0];  // every disposition action has its rule
}

const Route* RouteOf(Action action, int16_t kind) {
    for (const Route& r : kRoutes)
        if (r.action == action && r.kind == kind) return &r;
    return nullptr;
}

// The selected-number arrays of each kind: the number's width, and the part array of file folders.
struct KindArrays {
    int16_t kind;
    std::vector<std::string>* numbers;
    std::size_t width;
    std::vector<std::string>* parts;
};

const KindArrays kArrays[] = {
    {ObjectKinds::Files, &modMain::SelectedFileNos, 20, &modMain::SelectedPartNos},
    {ObjectKinds::Boxes, &modMain::SelectedBoxNos, 20, nullptr},
    {ObjectKinds::LooseDocuments, &modMain::SelectedLooseDocNos, 10, nullptr},
    {ObjectKinds::OtherContent, &modMain::SelectedContentBoxNos, 20, nullptr},
    {ObjectKinds::AttachedDocuments, &modMain::SelectedAttachedDocNos, 10, nullptr},
};

// Characters [from, from + length) of a list line, fewer when the line is shorter.
std::string Mid(const std::string& s, std::size_t from, std::size_t length) {
    return from < s.size() ? s.substr(from, length) : std::string();
}

// The kind's arrays := the numbers of `lines`, in list order (file numbers are characters 1-20,
// their parts 22-25). No line empties them: a dialog never works on an earlier action's numbers.
void Collect(ui::ListBox& list, int16_t kind, const std::vector<int>& lines) {
    for (const KindArrays& a : kArrays) {
        if (a.kind != kind) continue;
        a.numbers->clear();
        if (a.parts) a.parts->clear();
        for (int line : lines) {
            const std::string text = list.List(line);
            a.numbers->push_back(Mid(text, 0, a.width));
            if (a.parts) a.parts->push_back(Mid(text, 21, 4));
        }
    }
}

// The entry field's text for n collected numbers: the one number, the marker, or nothing.
std::string EntryText(const std::vector<std::string>& numbers) {
    if (numbers.empty()) return {};
    return numbers.size() == 1 ? numbers.front() : modMain::MultipleSelectionMarker;
}

// True when the record of the list line has a blank vital record type; false also when it is gone.
// A read that the store fails raises StoreFailure: the action is not prepared on a guess.
bool LacksVitalRecordType(const std::string& line) {
    Fld::FieldId type{};
    std::string record;
    switch (modMain::ObjectKind) {
        case ObjectKinds::Files:
            Vb_io::SetField(Fld::FILE_FileNo, Mid(line, 0, 20));
            Vb_io::SetField(Fld::FILE_PartNo, Mid(line, 21, 4));
            Vb_io::vb_io_read(Tbl::FILE, 0, 0);
            type = Fld::FILE_VitalRecordType;
            record = "file " + General::RTrim(Mid(line, 0, 20)) + "/" + General::RTrim(Mid(line, 21, 4));
            break;
        case ObjectKinds::Boxes:
            Vb_io::SetField(Fld::BOX_BoxNo, Mid(line, 0, 20));
            Vb_io::vb_io_read(Tbl::BOX, 0, 0);
            type = Fld::BOX_VitalRecordType;
            record = "box " + General::RTrim(Mid(line, 0, 20));
            break;
        default:
            Vb_io::SetField(Fld::DOCS_RegNo, Mid(line, 0, 10));
            Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
            type = Fld::DOCS_VitalRecordType;
            record = "document " + General::RTrim(Mid(line, 0, 10));
            break;
    }
    General::CheckRead(record);
    return Vb_io::IoStatus == Vb_io::Ok && General::IsBlank(Vb_io::GetText(type));
}

}  // namespace

void Archiving::CloseFileBtn_Click() {
    RunDisposition(Action::Close);
}
void Archiving::IntStoBtn_Click() {
    RunDisposition(Action::Intermediate);
}
void Archiving::ArchiveBtn_Click() {
    RunDisposition(Action::Archive);
}
void Archiving::DestroyBtn_Click() {
    RunDisposition(Action::Destroy);
}
void Archiving::cmdVRReview_Click() {
    RunDisposition(Action::Review);
}

bool Archiving::ValidateReviewSelection() {
    if (modMain::ObjectKind == ObjectKinds::OtherContent) return false;
    int lastPassed = -1;
    return DropSelected(
        [this](int i) -> const char* {
            const std::string d = GetItemDisposition(i);
            if (d == "005") return "The selected item is destroyed and cannot be reviewed.";
            if (d == "007") return "The selected item is frozen and cannot be reviewed.";
            if (LacksVitalRecordType(List.List(i)))
                return "The selected item does not have a vital record type.";
            return nullptr;
        },
        lastPassed);
}

void Archiving::RunDisposition(Action action) {
    const ButtonRule& b = RuleOf(action);
    try {
        if (action == Action::Archive) modMain::ViewOrigin = 0;
        const int16_t kind = modMain::ObjectKind;
        const Route* route = RouteOf(action, kind);
        if (route == nullptr) return;  // the button is not offered for this kind

        const int before = List.SelCount();
        if (before >= 1) {
            if (b.review) {
                ValidateReviewSelection();
            } else {
                ValidateSelection(b.check);
            }
        }
        std::vector<int> lines;
        for (int i = 0, count = List.ListCount(); i < count; ++i)
            if (List.Selected(i)) lines.push_back(i);
        if (!b.review && lines.empty() && before >= 1) {
            // One line that the check dropped: it has told the user why.
            if (before > 1)
                ui::MsgBox("No records were valid for this operation.", ui::vbInformation, General::AppTitle);
            return;
        }
        if (route->dialog == Dialog::OtherContent && lines.empty()) {
            ui::MsgBox("Please select a box.", ui::vbInformation, General::AppTitle);
            return;
        }

        modMain::OperationCode = b.operation;
        if (b.target) modMain::TargetDisposition = b.target;
        if (b.status) modMain::TargetStatusWord = b.status;
        modMain::ArchDlgFocusPending = true;
        Collect(List, kind, lines);

        if (route->dialog == Dialog::BoxMove) {
            const std::string box = EntryText(modMain::SelectedBoxNos);
            contracts::Disposition().ShowBoxMove(box, lines.size() > 1 ? box : std::string());
            return;
        }
        if (route->dialog == Dialog::OtherContent) {
            contracts::Disposition().ShowOtherContent();
            return;
        }

        ArchDlg& d = ui::The<ArchDlg>();
        if (b.review) {
            d.SetCaption("Vital Record Review Date Update");
            d.Label7.SetCaption("Last review date");
        }
        if (!lines.empty()) {
            if (route->preset == Preset::FileCheck || route->preset == Preset::FileCheckAndBox) FileExists();
            if (route->preset == Preset::FileCheckAndBox) PresetBoxForFile();
            if (route->preset == Preset::DocumentBox) PresetBoxForDocument();
        }
        if (route->restoreBefore) RestoreArchDlgBoxRow(d);

        switch (route->dialog) {
            case Dialog::Files: {
                std::string number = EntryText(modMain::SelectedFileNos);
                std::string part = lines.size() == 1 ? modMain::SelectedPartNos.front() : std::string();
                if (route->trimmed) {
                    number = General::RTrim(number);
                    part = General::RTrim(part);
                }
                d.PresetNumber(number, part);
                SetupArchDlgForFiles(d);
                break;
            }
            case Dialog::Boxes:
                d.PresetBox(EntryText(modMain::SelectedBoxNos));
                SetupArchDlgForBoxes(d);
                break;
            case Dialog::LooseDocuments:
                d.PresetNumber(EntryText(modMain::SelectedLooseDocNos));
                SetupArchDlgForLooseDocs(d);
                break;
            default:
                d.PresetNumber(EntryText(modMain::SelectedAttachedDocNos));
                SetupArchDlgForAttachedDocs(d);
                break;
        }
        if (route->lastLocation) d.LocCombo.SetText(modMain::LastLocation);
        d.Show(ui::vbModal);

        if (route->restoreAfter) RestoreArchDlgBoxRow(d);
        if (b.listClickAfter) List_Click();
        if (b.review) d.Label7.SetCaption("Movement Date");
    } catch (const std::exception&) {
        const vb::RuntimeError error = vb::CurrentError();
        if (b.errorText != nullptr) {
            ui::MsgBox(b.errorText + error.Description(), b.errorStyle, General::AppTitle);
        } else {
            General::HandleError(error, "ARCHIVE", "IntStoBtn_Click");
        }
    }
}
