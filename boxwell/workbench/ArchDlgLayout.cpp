// The disposition dialog laid out by the main window for each object kind and action, and the
// presets of the box fields of the disposition and other-content dialogs.
//
// The dialog is hidden, not unloaded, between actions, so a layout sets every row it relies on;
// only the boxes layout moves the box row to the top, and RestoreArchDlgBoxRow puts it back.
#include <string>

#include "records/VbDate.h"
#include "session/DateUtils.h"
#include "session/Lookups.h"
#include "session/SharedState.h"
#include "session/SharedValues.h"
#include "session/StoreFailure.h"
#include "session/SuiteSettings.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/Neighbours.h"

namespace {

constexpr double kNumberTop = 120;     // the number row, and the box row for boxes
constexpr double kBoxRowTop = 1200;    // the box row's standard place
constexpr double kButtonsLeft = 6780;  // OK and Cancel

// What an action shows in the file-folder and document layouts. A caption of nullptr leaves the
// dialog's caption as it is (the review action sets its own).
struct ActionLayout {
    int16_t operation;
    bool documents;  // the document layouts have a rule for it too
    bool location;   // Label5 and LocCombo
    bool box;        // Label2, BoxNumber and Box_button
    const char* fileCaption;
    const char* looseCaption;
    const char* attachedCaption;
    double width, height;
};

const ActionLayout kActionLayouts[] = {
    {Operations::Close, false, false, false, "Close File", nullptr, nullptr, 8050, 1900},
    {Operations::Intermediate, true, true, true, "Move File to Intermediate storage",
     "Move document to intermediate storage", "Move document to intermediate storage", 8190, 1965},
    {Operations::Archive, true, true, true, "Move File to Archive Storage",
     "Move loose document to Archive Storage", "Move attached document to Archive Storage", 8190, 1965},
    {Operations::Destroy, true, false, false, "File Destruction", "Loose Document Destruction",
     "Attached Document Destruction", 8190, 1965},
    {Operations::Review, true, false, false, nullptr, nullptr, nullptr, 8190, 1965},
};

const char* CaptionFor(const ActionLayout& a, int16_t kind) {
    switch (kind) {
        case ObjectKinds::Files:
            return a.fileCaption;
        case ObjectKinds::LooseDocuments:
            return a.looseCaption;
        default:
            return a.attachedCaption;
    }
}

void ShowBoxRow(ArchDlg& d, bool shown) {
    d.Label2.SetVisible(shown);
    d.BoxNumber.SetVisible(shown);
    d.Box_button.SetVisible(shown);
}

void PlaceBoxRow(ArchDlg& d, double top) {
    d.Label2.SetTop(top);
    d.BoxNumber.SetTop(top);
    d.Box_button.SetTop(top);
}

void ShowNextReviewRow(ArchDlg& d, bool shown) {
    d.lblNextReviewDate.SetVisible(shown);
    d.dtNextReviewDate.SetVisible(shown);
}

void SetMovementDateToToday(ArchDlg& d) {
    d.EffectiveDate.SetText(General::DateToMaskText(General::Today()));
}

// The layouts of file folders and of loose and attached documents: `kind` says which.
void LayOutNumberKind(ArchDlg& d, int16_t kind) {
    const bool files = kind == ObjectKinds::Files;
    const bool attached = kind == ObjectKinds::AttachedDocuments;
    SetMovementDateToToday(d);
    d.EDocNo.SetVisible(false);
    d.DocNumber.SetVisible(false);
    PlaceBoxRow(d, kBoxRowTop);
    d.Label1.SetTop(kNumberTop);

    d.Label1.SetVisible(true);
    d.EFileNr.SetVisible(true);
    if (files) {
        d.EPartNr.SetVisible(true);
        d.FileNumber.SetVisible(true);
        d.Label1.SetCaption("File/Part no");
    } else {
        d.FileNumber.SetVisible(false);
        d.DocNumber.SetVisible(true);
        d.DocNumber.SetTop(d.FileNumber.Top());
        d.Label1.SetCaption("Reg No.");
        d.EPartNr.SetVisible(false);
    }
    // The attached-documents layout sets this row per action below and leaves the field's
    // enabled state alone.
    if (!attached) {
        ShowNextReviewRow(d, false);
        d.dtNextReviewDate.SetEnabled(false);
    }

    const ActionLayout* layout = nullptr;
    for (const ActionLayout& a : kActionLayouts)
        if (a.operation == modMain::OperationCode && (files || a.documents)) layout = &a;
    if (layout == nullptr) return;

    d.Label5.SetVisible(layout->location);
    d.LocCombo.SetVisible(layout->location);
    ShowBoxRow(d, layout->box);
    if (const char* caption = CaptionFor(*layout, kind)) d.SetCaption(caption);
    d.ClearButton.SetVisible(true);
    if (layout->operation == Operations::Intermediate) {
        d.Ok.SetLeft(kButtonsLeft);
        d.Cancel.SetLeft(kButtonsLeft);
    }
    d.SetWidth(layout->width);
    d.SetHeight(layout->height);
    if (layout->operation == Operations::Review)
        ShowNextReviewRow(d, true);
    else if (attached)
        ShowNextReviewRow(d, false);
}

// The default box number another module published, 20 characters; false when there is none.
bool PublishedBox(std::string& box) {
    return General::ipcReadString(SharedKey::DefaultBoxNo, box, 20);
}

// The dialog's box field: `box`, else the published default, else empty (never an earlier
// action's box).
void PresetBoxField(std::string box) {
    if (General::IsEmptyOrNul(box) && !PublishedBox(box)) {
        ui::The<ArchDlg>().PresetBox("");
        return;
    }
    ui::The<ArchDlg>().PresetBox(General::CutOrPad(box, 20));
}

}  // namespace

void Archiving::SetupArchDlgForFiles(ArchDlg& form) {
    LayOutNumberKind(form, ObjectKinds::Files);
}

void Archiving::SetupArchDlgForLooseDocs(ArchDlg& form) {
    LayOutNumberKind(form, ObjectKinds::LooseDocuments);
}

void Archiving::SetupArchDlgForAttachedDocs(ArchDlg& form) {
    LayOutNumberKind(form, ObjectKinds::AttachedDocuments);
}

void Archiving::SetupArchDlgForBoxes(ArchDlg& form) {
    SetMovementDateToToday(form);
    for (ui::Control* c : std::initializer_list<ui::Control*>{&form.Label1, &form.EFileNr, &form.EPartNr,
                                                              &form.EDocNo, &form.DocNumber})
        c->SetVisible(false);
    ShowNextReviewRow(form, false);
    form.dtNextReviewDate.SetEnabled(false);
    const int16_t op = modMain::OperationCode;
    if (op != Operations::Archive && op != Operations::Destroy && op != Operations::Review) return;
    form.Label5.SetVisible(false);
    form.LocCombo.SetVisible(false);
    ShowBoxRow(form, true);
    PlaceBoxRow(form, kNumberTop);
    form.FileNumber.SetVisible(false);
    if (op == Operations::Archive) form.SetCaption("Move Box to Archive Storage");
    if (op == Operations::Destroy) form.SetCaption("Box Destruction");
    if (op == Operations::Review) ShowNextReviewRow(form, true);
}

void Archiving::RestoreArchDlgBoxRow(ArchDlg& form) {
    PlaceBoxRow(form, kBoxRowTop);
}

bool Archiving::PresetBoxForFile() {
    std::string box;
    General::GetFilePartBoxNo(modMain::FirstOf(modMain::SelectedFileNos, 20),
                              modMain::FirstOf(modMain::SelectedPartNos, 4), box, modMain::DatabaseName);
    PresetBoxField(box);
    return true;
}

bool Archiving::PresetBoxForDocument() {
    // Each step goes on when the one before it failed; but a box that the store could not read
    // is not preset as "in no box": the StoreFailure stops the action.
    std::string box;
    try {
        const auto& numbers = modMain::ObjectKind == ObjectKinds::LooseDocuments
                                  ? modMain::SelectedLooseDocNos
                                  : modMain::SelectedAttachedDocNos;
        General::GetDocumentBoxNo(modMain::FirstOf(numbers, 10), box, modMain::DatabaseName);
    } catch (const General::StoreFailure&) {
        throw;
    } catch (const std::exception&) {
        box.clear();
    }
    try {
        PresetBoxField(box);
    } catch (const std::exception&) {
    }
    return true;
}

bool Archiving::PresetOtherContBox(int index) {
    contracts::DispositionDialogs& dialog = contracts::Disposition();
    if (List.ListCount() == 0 || List.ListIndex() < 0) {
        dialog.SetOtherContentBoxNumber("");
        std::string box;
        if (PublishedBox(box)) dialog.SetOtherContentBoxNumber(box);
        return true;
    }
    std::string box;
    GetItemBoxNo(box, index);
    dialog.SetOtherContentBoxNumber(box);
    dialog.PublishOtherContBoxNo();
    return true;
}
