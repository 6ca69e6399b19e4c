#include "disposition/ArchDlgHandlers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <chrono>
#include <thread>

#include "disposition/Disposition.h"
#include "disposition/Review.h"
#include "records/Vb_io.h"
#include "session/Barcode.h"
#include "session/DateUtils.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/NumberMasks.h"
#include "session/RetentionRules.h"
#include "session/SharedState.h"
#include "session/TextUtils.h"
#include "session/conffld.h"
#include "session/modList.h"
#include "session/modMain.h"
#include "ui/metrics.h"
#include "ui/ui.h"
#include "vb/error.h"
#include "workbench/Archiving.h"

namespace {

constexpr const char* kSourceFile = "ARCHDLG";
constexpr const char* kMarker = modMain::MultipleSelectionMarker;

std::string Left(const std::string& text, size_t n) {
    return text.substr(0, std::min(n, text.size()));
}

// Runs one step of a handler; a run-time error is reported and the step tried once more.
template <class Step>
void TryTwice(const char* procedure, Step step) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            step();
            return;
        } catch (const std::exception&) {
            General::HandleError(vb::CurrentError(), kSourceFile, procedure);
        }
    }
}

bool IsDocumentKind() {
    return modMain::ObjectKind == ObjectKinds::LooseDocuments ||
           modMain::ObjectKind == ObjectKinds::AttachedDocuments;
}

std::vector<std::string>& DocumentNumbers() {
    return modMain::ObjectKind == ObjectKinds::AttachedDocuments ? modMain::SelectedAttachedDocNos
                                                                 : modMain::SelectedLooseDocNos;
}

// A number typed (not picked) into the entry field becomes the one selected item; the marker
// keeps the selection. False, told, for a registration number that would be cut to another's.
bool TakeTypedNumber(ArchDlg& form, int16_t kind) {
    const std::string number = form.EFileNr.Text();
    const bool several = General::Trim(number) == kMarker;
    switch (kind) {
        case ObjectKinds::Files:
            if (!several) {
                modMain::SelectedFileNos.assign(1, Left(number, 20));
                modMain::SelectedPartNos.assign(1, Left(form.EPartNr.Text(), 4));
            }
            return true;
        case ObjectKinds::Boxes:
            if (General::Trim(form.BoxNumber.Text()) != kMarker)
                modMain::SelectedBoxNos.assign(1, Left(form.BoxNumber.Text(), 20));
            return true;
        case ObjectKinds::LooseDocuments:
        case ObjectKinds::AttachedDocuments:
            if (several) return true;
            if (General::Trim(number).size() > 10) {
                General::ShowMsg("Invalid Reg No - " + General::Trim(number), ui::vbOKOnly, "");
                return false;
            }
            DocumentNumbers().assign(1, Left(number, 20));
            return true;
        default:
            return true;
    }
}

}  // namespace

// ---- Load, activation, unload ----------------------------------------------------------------------

void ArchDlgHandlers::Form_Load(ArchDlg& form) {
    ui::FocusHelper::Instance().Register(form);
    General::SetDateMask(form.EffectiveDate);
    General::FitCaption(conffld::CaptionOr(conffld::FileLabels, 20, "Location"), form.Label5, form);
    General::FitCaption(conffld::CaptionOr(conffld::BoxLabels, 0, "User Box No"), form.Label2, form);
    modList::FillLocationList(form.LocCombo);
    form.Move((ui::ScreenWidthTwips() - form.Width()) / 2, (ui::ScreenHeightTwips() - form.Height()) / 2,
              form.Width(), form.Height());
}

void ArchDlgHandlers::Form_Activate(ArchDlg& form) {
    General::TrapErrors(kSourceFile, "Form_Activate", [&] {
        General::SetDateMask(form.EffectiveDate);
        if (modMain::ArchDlgFocusPending) {
            modMain::ArchDlgFocusPending = false;
            if (ui::The<Archiving>().List.SelCount() <= 1) {
                const int16_t kind = modMain::ObjectKind;
                if (kind == ObjectKinds::Files || kind == ObjectKinds::LooseDocuments)
                    General::FocusAndSelect(form.EFileNr);
                if (kind == ObjectKinds::Boxes) General::FocusAndSelect(form.BoxNumber);
            }
        }
        if (modMain::OperationCode == Operations::Review) EffectiveDate_LostFocus(form);
    });
}

void ArchDlgHandlers::Form_Unload(ArchDlg& form, int& cancel) {
    // The window's close box while OK runs: refused, as the host's close is, so that the run goes
    // on over the dialog it reads its fields from.
    if (running_) {
        cancel = 1;
        return;
    }
    ui::FocusHelper::Instance().Unregister(form);
}

// ---- The number, part, box and document fields --------------------------------------------------

void ArchDlgHandlers::EFileNr_Change(ArchDlg& form) {
    General::TrapErrors(kSourceFile, "EFileNr_Change", [&] {
        form.EPartNr.SetText("");
        const std::string text = form.EFileNr.Text();
        const std::string trimmed = General::RTrim(text);
        if (trimmed != text) {
            // The change this causes does the rest.
            const int caret = form.EFileNr.SelStart();
            form.EFileNr.SetText(trimmed);
            form.EFileNr.SetSelStart(std::min<int>(caret, static_cast<int>(trimmed.size())));
            return;
        }
        if (text.size() > 20 && text[20] != '[' && text[20] != '%') {
            const int caret = form.EFileNr.SelStart();
            form.EFileNr.SetText(text.substr(0, 20));
            form.EFileNr.SetSelStart(lastEntryScanned_ ? 0 : std::min(caret, 20));
            return;
        }
        // A preset of the main window is typed text, and a scan during a run is not taken.
        if (form.Presetting() || running_) return;
        bool resolved = false;
        if (modMain::ObjectKind == ObjectKinds::Files) {
            resolved = General::FileBarcodeEntry(form.EFileNr, form.EPartNr);
        } else if (IsDocumentKind()) {
            resolved = General::DocBarcodeEntry(form.EFileNr);
        }
        lastEntryScanned_ = resolved;
        if (!resolved || modMain::OperationCode == 0) return;
        if (modMain::ObjectKind == ObjectKinds::Files) {
            modMain::SelectedFileNos.assign(1, Left(form.EFileNr.Text(), 20));
            modMain::SelectedPartNos.assign(1, Left(form.EPartNr.Text(), 4));
        } else {
            DocumentNumbers().assign(1, Left(form.EFileNr.Text(), 10));
        }
        RunScanned(form);
        form.EFileNr.SetSelStart(0);
        lastEntryScanned_ = true;
    });
}

void ArchDlgHandlers::EFileNr_GotFocus(ArchDlg& form) {
    form.EFileNr.SetSelLength(0);
}

void ArchDlgHandlers::EFileNr_LostFocus(ArchDlg& form) {
    General::TrapErrors(kSourceFile, "EFileNr_LostFocus", [&] {
        if (modMain::ObjectKind != ObjectKinds::Files) return;
        std::string number = form.EFileNr.Text();
        if (number == kMarker) return;
        General::GenerateFileNo(number);
        form.EFileNr.SetText(General::Trim(number));
    });
}

void ArchDlgHandlers::EPartNr_Change(ArchDlg& form) {
    const std::string text = form.EPartNr.Text();
    if (text.size() <= 4) return;
    const std::string trimmed = General::RTrim(text);
    form.EPartNr.SetText(trimmed.size() <= 4 ? trimmed : text.substr(0, 4));
}

void ArchDlgHandlers::EPartNr_LostFocus(ArchDlg& form) {
    const std::string part = General::Trim(form.EPartNr.Text());
    if (part.empty() || part.size() > 4 || part.find_first_not_of("0123456789") != std::string::npos) return;
    form.EPartNr.SetText(std::string(4 - part.size(), '0') + part);
}

void ArchDlgHandlers::BoxNumber_Change(ArchDlg& form) {
    General::TrapErrors(kSourceFile, "BoxNumber_Change", [&] {
        if (form.Presetting() || running_) return;
        const bool resolved = modIndex::BoxBarcodeEntry(form.BoxNumber);
        lastEntryScanned_ = resolved;
        if (!resolved || modMain::OperationCode == 0) return;
        // For the other kinds the box is the target of the number already in the number field.
        modMain::SelectedBoxNos.assign(1, Left(form.BoxNumber.Text(), 20));
        RunScanned(form);
        form.BoxNumber.SetSelStart(0);
        lastEntryScanned_ = true;
    });
}

void ArchDlgHandlers::EDocNo_Change(ArchDlg& form) {
    General::TrapErrors(kSourceFile, "EDocNo_Change", [&] {
        if (!form.Presetting()) General::DocBarcodeEntry(form.EDocNo);
    });
}

void ArchDlgHandlers::RunScanned(ArchDlg& form) {
    if (!running_) Ok_Click(form);
}

// ---- Pickers --------------------------------------------------------------------------------------

void ArchDlgHandlers::FileNumber_Click(ArchDlg& form) {
    if (running_) return;
    SetButtonsEnabled(form, false);
    modMain::PickAccepted = 0;
    TryTwice("FileNumber_Click", [] { contracts::Picking().ShowFileNumberList(true); });
    if (modMain::PickAccepted == 1) {
        TryTwice("FileNumber_Click", [&] {
            const contracts::Pickers::Fields f = contracts::Picking().TakeFilePick();
            // The number first: its change empties the part.
            form.EFileNr.SetText(General::RTrim(f.number));
            form.EPartNr.SetText(General::RTrim(f.part));
        });
    }
    General::TrapErrors(kSourceFile, "FileNumber_Click", [&] { General::FocusAndSelect(form.EFileNr); });
    SetButtonsEnabled(form, true);
}

void ArchDlgHandlers::DocNumber_Click(ArchDlg& form) {
    if (running_) return;
    modMain::PickAccepted = 0;
    TryTwice("DocNumber_Click", [] { contracts::Picking().ShowDocNumberList(true); });
    if (modMain::PickAccepted != 1) return;
    TryTwice("DocNumber_Click", [&] {
        modMain::SelectedLooseDocNos.clear();
        modMain::SelectedAttachedDocNos.clear();
        std::vector<std::string> other;
        std::vector<std::string>& numbers = IsDocumentKind() ? DocumentNumbers() : other;
        const contracts::Pickers::Fields f = contracts::Picking().TakeDocPick(numbers);
        const std::string text = IsDocumentKind() ? General::RTrim(f.number) : std::string();
        form.EDocNo.SetText(text);
        form.EFileNr.SetText(text);
        form.EPartNr.SetText("");
    });
}

void ArchDlgHandlers::Box_button_Click(ArchDlg& form) {
    if (running_) return;
    // A basket left from a file pick must never become the box.
    TryTwice("box_button_Click", [] { contracts::Picking().ClearFileSelection(); });
    modMain::PickAccepted = 0;
    TryTwice("box_button_Click", [] { contracts::Picking().ShowBoxNumberList(true); });
    if (modMain::PickAccepted != 1) return;
    TryTwice("box_button_Click", [&] {
        const std::vector<std::string> basket = contracts::Picking().FileBasket();
        contracts::Picking().ClearFileSelection();
        if (basket.size() > 1) {
            General::ShowMsg("Please select one box only.", ui::vbInformation, "");
            return;
        }
        const std::string box = basket.empty() ? modMain::PickedValue : basket.front();
        form.BoxNumber.SetText(General::RTrim(box));
        modMain::SelectedBoxNos.assign(1, Left(form.BoxNumber.Text(), 20));
    });
}

// ---- Movement date and location -----------------------------------------------------------------

void ArchDlgHandlers::EffectiveDate_GotFocus(ArchDlg& form) {
    General::SelectDateText(form.EffectiveDate);
}

void ArchDlgHandlers::EffectiveDate_Validate(ArchDlg& form, bool& cancel) {
    General::TrapErrors(kSourceFile, "EffectiveDate_Validate", [&] {
        if (!General::ValidateMaskedDate(form.EffectiveDate)) cancel = true;
    });
}

void ArchDlgHandlers::EffectiveDate_LostFocus(ArchDlg& form) {
    General::TrapErrors(kSourceFile, "EffectiveDate_LostFocus", [&] {
        Vb_io::FieldValue date;
        General::TextToDate(form.EffectiveDate.Text(), date);
        if (!date.IsDate() || date.Date() > General::Today())
            form.EffectiveDate.SetText(General::DateToMaskText(General::Today()));
        if (modMain::OperationCode == Operations::Review) ShowNextReviewDate(form);
    });
}

void ArchDlgHandlers::ShowNextReviewDate(ArchDlg& form) {
    Fld::FieldId vital;
    switch (modMain::ObjectKind) {
        case ObjectKinds::Files:
            Vb_io::SetField(Fld::FILE_FileNo, form.EFileNr.Text());
            Vb_io::SetField(Fld::FILE_PartNo, form.EPartNr.Text());
            Vb_io::vb_io_read(Tbl::FILE, 0, 0);
            vital = Fld::FILE_VitalRecordType;
            break;
        case ObjectKinds::Boxes:
            Vb_io::SetField(Fld::BOX_BoxNo, form.BoxNumber.Text());
            Vb_io::vb_io_read(Tbl::BOX, 0, 0);
            vital = Fld::BOX_VitalRecordType;
            break;
        case ObjectKinds::LooseDocuments:
        case ObjectKinds::AttachedDocuments:
            Vb_io::SetField(Fld::DOCS_RegNo, form.EFileNr.Text());
            Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
            vital = Fld::DOCS_VitalRecordType;
            break;
        default:
            return;
    }
    if (Vb_io::IoStatus != Vb_io::Ok) return;
    // No date stays shown should the review period not be read.
    form.dtNextReviewDate.SetText(General::DateToMaskText(" "));
    const int16_t days = modDoD::GetReviewPeriod(Vb_io::GetText(vital));
    Vb_io::FieldValue movement;
    General::TextToDate(form.EffectiveDate.Text(), movement);
    const Vb_io::FieldValue next =
        movement.IsDate() ? modDoD::NextReviewDate(movement, days) : Vb_io::FieldValue(" ");
    form.dtNextReviewDate.SetText(General::DateToMaskText(next));
}

void ArchDlgHandlers::LocCombo_Change(ArchDlg& form) {
    General::TrapErrors(kSourceFile, "LocCombo_Change", [&] { modList::LimitCodeText(form.LocCombo); });
}

void ArchDlgHandlers::LocCombo_GotFocus(ArchDlg& form) {
    form.LocCombo.SetSelLength(0);
    form.LocCombo.SetSelStart(0);
}

// ---- Clear, Cancel, OK ------------------------------------------------------------------------------

void ArchDlgHandlers::SetButtonsEnabled(ArchDlg& form, bool enabled) {
    for (ui::CommandButton* b : {&form.Ok, &form.Cancel, &form.ClearButton, &form.FileNumber})
        b->SetEnabled(enabled);
}

void ArchDlgHandlers::ClearButton_Click(ArchDlg& form) {
    if (running_) return;
    SetButtonsEnabled(form, false);
    General::TrapErrors(kSourceFile, "ClearButton_Click", [&] {
        form.LocCombo.SetText("");
        form.BoxNumber.SetText("");
        form.EFileNr.SetText("");
        form.EPartNr.SetText("");
        form.EDocNo.SetText("");
        form.EffectiveDate.SetText(modMain::OperationCode != 0 ? General::DateToMaskText(General::Today())
                                                               : std::string());
    });
    SetButtonsEnabled(form, true);
}

void ArchDlgHandlers::Cancel_Click(ArchDlg& form) {
    if (running_) return;
    SetButtonsEnabled(form, false);
    General::TrapErrors(kSourceFile, "Cancel_Click", [&] {
        ui::The<Archiving>().SetEnabled(true);
        form.Hide();
    });
    SetButtonsEnabled(form, true);
    modMain::LastLocation = form.LocCombo.Text();
}

void ArchDlgHandlers::Ok_Click(ArchDlg& form) {
    if (running_) return;
    Disposition::InputAfterBanner input(running_);
    modMain::IsIdle = false;
    SetButtonsEnabled(form, false);
    General::TrapErrors(kSourceFile, "Ok_Click", [&] {
        const int16_t kind = modMain::ObjectKind;
        if (!TakeTypedNumber(form, kind)) return;
        if (modMain::OperationCode == Operations::Review) {
            std::string summary;
            if (Disposition::UpdateLastReviewDates(form, summary))
                General::ShowMsg(summary, ui::vbInformation, "");
            (kind == ObjectKinds::Boxes ? form.BoxNumber : form.EFileNr).SetSelStart(0);
            return;
        }
        switch (kind) {
            case ObjectKinds::Files:
                Disposition::ProcessSelectedFiles(form);
                form.EFileNr.SetSelStart(0);
                break;
            case ObjectKinds::Boxes:
                Disposition::ProcessSelectedBoxes(form);
                form.BoxNumber.SetText(General::RTrim(form.BoxNumber.Text()));
                form.BoxNumber.SetSelStart(0);
                break;
            case ObjectKinds::LooseDocuments:
            case ObjectKinds::AttachedDocuments:
                if (kind == ObjectKinds::LooseDocuments) {
                    Disposition::ProcessSelectedLooseDocs(form);
                } else {
                    Disposition::ProcessSelectedAttachedDocs(form);
                }
                form.EFileNr.SetSelStart(0);
                break;
            default:
                break;
        }
    });
    modMain::IsIdle = true;
    SetButtonsEnabled(form, true);
    modMain::LastLocation = form.LocCombo.Text();
}

// ---- The banner -----------------------------------------------------------------------------------

namespace Disposition {

void FlashArchMsg(ArchDlg& form) {
    form.ArchMsg.Move(0, 0, form.ScaleWidth(), form.ScaleHeight() - 315);
    form.ArchMsg.SetVisible(true);
    form.ArchMsg.ZOrder(0);
    form.Refresh();
    if (BannerWait) {
        BannerWait();
    } else {
        // Two seconds of the program's clock; a clock that stands still ends the wait after two
        // seconds of real time.
        auto secondsOfDay = [] { return ui::Now().time().msecsSinceStartOfDay() / 1000.0; };
        const double start = secondsOfDay();
        const auto realEnd = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (double now = start; now < start + 2 && now >= start; now = secondsOfDay()) {
            if (std::chrono::steady_clock::now() >= realEnd) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    form.ArchMsg.SetVisible(false);
    form.Refresh();
    InputAfterBanner::BannerEnded();
}

namespace {

// A banner has ended since the input queued was last dropped.
bool inputToDrop = false;

// Swallows the user's input while it is installed on the application.
class InputDropper final : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::InputMethod:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
                return true;
            default:
                return false;
        }
    }
};

// The events waiting run, but for the input among them, which goes.
void DropQueuedInput() {
    if (!inputToDrop) return;
    inputToDrop = false;
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    InputDropper dropper;
    app->installEventFilter(&dropper);
    try {
        // Host messages wait for the run's end, as they did during the banner.
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    } catch (...) {
        // every handler reports its own errors
    }
    app->removeEventFilter(&dropper);
}

}  // namespace

InputAfterBanner::~InputAfterBanner() {
    DropQueuedInput();
    if (running_) *running_ = false;
}

void InputAfterBanner::BannerEnded() {
    inputToDrop = true;
}

int InputAfterBanner::MsgBox(const std::string& text, int style, const std::string& title) {
    DropQueuedInput();
    return ForwardingServices::MsgBox(text, style, title);
}

void InputAfterBanner::RunModal(ui::Form& form) {
    DropQueuedInput();
    ForwardingServices::RunModal(form);
}

void InputAfterBanner::DoEvents() {
    DropQueuedInput();
    ForwardingServices::DoEvents();
}

}  // namespace Disposition
