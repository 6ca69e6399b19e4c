// The contracts through which the subsystems reach each other, and the main window reaches them:
// the criteria dialogs, the pickers, the disposition dialogs and the disposition dialog's
// handlers, the audit trail, the record detail views and the disposal-action report, and the flags
// they share with the main window. The other subsystems use the main window, its list, the line
// builders and the picking-list writers through workbench's own headers; workbench includes no
// other subsystem.
//
// Each subsystem provides its part by installing an implementation once at program start
// (startup::InstallNeighbours); tests install their own. Until one is installed, using it raises
// run-time error 91 ("... is not available"), which the calling handler reports like any other
// error; the disposition dialog alone does without: its events then do nothing.
//
// All calls come from the UI thread. Implementations are not owned.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ArchDlg;

// The flag below is the pickers' module's; it stands here, beside the contract that uses it, as the
// main window uses it too and includes no other subsystem.

// The document number picker lists documents attached to a file while this is true, loose ones
// otherwise. The main window sets it when the user chooses the loose or attached documents kind.
namespace modDnolist {
inline bool AttachedDocsMode = false;
}

namespace contracts {

// The three criteria dialogs. Each is shown modal and returns when it has unloaded; on OK it has
// added the matching records to Archiving.List and to the user's picking list (Uplist/Uplstis).
class CriteriaDialogs {
  public:
    virtual ~CriteriaDialogs() = default;
    // FileSelect ("Select File Criteria"): file folders, entries "F". When it unloads it
    // deregisters from the focus helper and enables the main window.
    virtual void ShowFileSelect() = 0;
    // BoxSelect ("Select Box Criteria"): box lines (modMain::ObjectKind 1) or other-content lines
    // (3), entries "B". REQUIRES: DEPT and CODE open in the standard data set ("data", "std").
    virtual void ShowBoxSelect() = 0;
    // DocSelect ("Select Document Criteria"): loose documents, entries "D".
    virtual void ShowDocSelect() = 0;
};

// The box-move dialog (offsite) and the other-content dialog (OtherContDlg).
class DispositionDialogs {
  public:
    virtual ~DispositionDialogs() = default;
    // offsite, modal, with its BoxNumber showing `boxNumber` (a box number, empty, or
    // modMain::MultipleSelectionMarker), that field's tag `tag` (empty, or the marker for several
    // boxes), and Label2, BoxNumber and Box_button visible at top 120. Its OK moves the box(es);
    // its Cancel unloads it.
    virtual void ShowBoxMove(const std::string& boxNumber, const std::string& tag) = 0;
    // OtherContDlg modal for editing: it takes its box from modMain::SelectedContentBoxNos; its
    // OK saves the text of every listed box, its Cancel hides it.
    virtual void ShowOtherContent() = 0;
    // OtherContDlg modal for viewing one box: caption "Other Contents of Box " + boxNo, fields
    // locked, box picker disabled, no OK and Cancel in OK's place; afterwards it is put back for
    // editing (picker enabled, OK shown, Cancel at top 480, fields unlocked).
    virtual void ShowOtherContentReadOnly(const std::string& boxNo) = 0;
    // The text of OtherContDlg.BoxNumber.
    virtual std::string OtherContentBoxNumber() = 0;
    virtual void SetOtherContentBoxNumber(const std::string& boxNo) = 0;
    // modMain.PublishOtherContBoxNo: OtherContDlg.BoxNumber, padded to 20, as "DFAULT-BOX-NO"
    // unless it is the multiple-selection marker.
    virtual void PublishOtherContBoxNo() = 0;
};

// What the disposition dialog ArchDlg (workbench/ArchDlg.h) does on its events: the disposition
// subsystem's processing behind the form that the main window loads, lays out, presets and shows.
// The form runs each handler with itself, for its own events and for those of its controls; a
// handler not overridden does nothing. Form_Load runs when the form loads (hidden, with the main
// window) and again after an unload; its error reaches the statement that loaded the form.
// Form_Activate runs on each show and each time a modal child over the dialog closes. The form is
// unloaded only at shutdown. Each other handler traps its own run-time errors and reports them
// (General::HandleError with "ARCHDLG" and its name): nothing above a control's event catches them.
class ArchDlgEvents {
  public:
    virtual ~ArchDlgEvents() = default;
    virtual void Form_Load(ArchDlg& form) {}
    virtual void Form_Activate(ArchDlg& form) {}
    // Set `cancel` non-zero to keep the form loaded.
    virtual void Form_Unload(ArchDlg& form, int& cancel) {}
    // The number field (file number, or registration number): every change, typed or set in
    // code (a preset of the main window while form.Presetting()), and the focus.
    virtual void EFileNr_Change(ArchDlg& form) {}
    virtual void EFileNr_GotFocus(ArchDlg& form) {}
    virtual void EFileNr_LostFocus(ArchDlg& form) {}
    virtual void EPartNr_Change(ArchDlg& form) {}
    virtual void EPartNr_LostFocus(ArchDlg& form) {}
    virtual void BoxNumber_Change(ArchDlg& form) {}
    virtual void EDocNo_Change(ArchDlg& form) {}
    // The picker buttons of the file, document and box fields.
    virtual void FileNumber_Click(ArchDlg& form) {}
    virtual void DocNumber_Click(ArchDlg& form) {}
    virtual void Box_button_Click(ArchDlg& form) {}
    // The movement date; set `cancel` to keep the focus in it.
    virtual void EffectiveDate_GotFocus(ArchDlg& form) {}
    virtual void EffectiveDate_Validate(ArchDlg& form, bool& cancel) {}
    virtual void EffectiveDate_LostFocus(ArchDlg& form) {}
    virtual void LocCombo_Change(ArchDlg& form) {}
    virtual void LocCombo_GotFocus(ArchDlg& form) {}
    virtual void ClearButton_Click(ArchDlg& form) {}
    // Cancel hides the dialog (its texts and layout stay for the next action); OK processes the
    // numbers and leaves the dialog open.
    virtual void Cancel_Click(ArchDlg& form) {}
    virtual void Ok_Click(ArchDlg& form) {}
};

// The audit trail (module Audit): the main window writes make active's event "C" and its record
// views' events through it. Each writer takes the audited record's key from the record buffers
// as the caller left them, and adds one AUD record numbered from configuration record "C00";
// nothing is written while the trail is switched off. A run-time error is reported by the writer.
class AuditWriter {
  public:
    virtual ~AuditWriter() = default;
    // Audit.AuditTrail: a one-letter event, upper-cased by the writer; for "C" the file number
    // and part in the FILE buffer. True when the record was written (committed), or the trail is
    // off; false when nothing was written ("C00" not to be had, the store failing, after a
    // reported error), which the caller tells the user as its own failure.
    virtual bool AuditTrail(const std::string& eventCode, const std::string& description) = 0;
    // Audit.AuditTrailEvent: a two-character event code (class digit, action character), its key
    // from the buffer the code names ("4V" FILE, "4W" and "4X" DOCS, "4Z" BOX, "4Y" none); the
    // text is not used. Results as for AuditTrail.
    virtual bool AuditTrailEvent(const std::string& eventCode, const std::string& text) = 0;
    // Runs body, which begins a transaction on the connection, writes through the writers above
    // and ends the transaction, so that a change and its audit record land together or not at
    // all. While body runs the writers show nothing: a run-time error passes on to body's caller
    // unreported, and "Audit trail is nearly full!" is shown once body has returned.
    virtual void InCallersTransaction(const std::function<void()>& body) = 0;
};

// The read-only detail views, each shown modal on the record just read into its table's buffer.
class DetailViews {
  public:
    virtual ~DetailViews() = default;
    // FIC0 ("File Details") on the FILE buffer.
    virtual void ShowFileDetails() = 0;
    // BOXVIEW ("Box Details") on the BOX buffer.
    virtual void ShowBoxDetails() = 0;
    // LDV0 on the DOCS buffer, read by key 2; it publishes the registration number
    // ("DFAULT-REGNO"). `attached`: "Attached document detail", else "Loose document detail".
    virtual void ShowDocumentDetails(bool attached) = 0;
};

// The disposal-action report of the picking list.
class Reports {
  public:
    virtual ~Reports() = default;
    // Prints the list of the kind whose option is selected in the main window (nothing when none
    // is); the main window passes programList false. The report may stay open in a preview
    // after the call returns; ReportStopped tells when it has gone.
    virtual void PrintDisposalList(bool programList) = 0;
    // True once the report was stopped, or ended and its preview (if any) closed. After a print
    // request the main window asks every 500 ms and enables itself again when it is true.
    virtual bool ReportStopped() = 0;
};

// What the space picker reads from its opener (the box move) at every fill.
struct SpacePickerSource {
    std::function<std::string()> recordsCentre;  // the filter and the first part of every key
    std::function<std::string()> boxType;        // blank or NUL: no box-type filter
};

// The number-list pickers of file folders, documents, boxes and records-centre spaces, with the
// baskets (the hidden frmFilesSelected), as the disposition, box-move and other-content dialogs
// open them. Each picker
// is shown modal and returns when it has been hidden or unloaded. The opener sets
// modMain::PickAccepted to 0 first; an accepted picker sets it to 1 and leaves its single value in
// modMain::PickedValue and several picks in its basket.
class Pickers {
  public:
    virtual ~Pickers() = default;
    // FileNumberList. `multiSelect` (modFnolist.MultiSelect): the picker's clicks fill the file
    // basket. PickedValue: the file as its 24-character key (number in 20, part in 4).
    virtual void ShowFileNumberList(bool multiSelect) = 0;
    // DocNumberList over attached or loose documents, as SetAttachedDocsMode last said.
    // `multiSelect` (modDnolist.MultiSelect): the clicks fill the document basket. PickedValue:
    // the registration number in 10.
    virtual void ShowDocNumberList(bool multiSelect) = 0;
    // BoxNumberList. Several chosen rows go to the file basket (lstFilesSelected), one chosen box
    // also to PickedValue. `singleBox` (modBxnumlst.SingleBox): the opener takes one box, and OK
    // with several rows says "Please select one box only." and stays open.
    virtual void ShowBoxNumberList(bool singleBox) = 0;
    // SpaceNoList2 over the spaces of `source`'s records centre that take its box type. PickedValue:
    // the space number in 20.
    virtual void ShowSpaceNoList2(const SpacePickerSource& source) = 0;
    // modDnolist.AttachedDocsMode: the main window's document kind (attached or loose).
    virtual void SetAttachedDocsMode(bool attached) = 0;

    // The baskets in their order: lstFilesSelected (file keys of 24 characters, or box numbers
    // after the box picker) and lstDocsSelected (registration numbers in 10).
    virtual std::vector<std::string> FileBasket() = 0;
    virtual std::vector<std::string> DocBasket() = 0;
    // modFnolist.ClearFileSelection and modDnolist.ClearDocSelection; nothing on an empty basket.
    virtual void ClearFileSelection() = 0;
    virtual void ClearDocSelection() = 0;

    // What an entry field pair shows after a hand-over.
    struct Fields {
        std::string number;
        std::string part;
    };
    // The hand-over after an accepted FileNumberList (PickAccepted 1; otherwise nothing is taken,
    // the basket is left and the result is empty): modMain::SelectedFileNos and SelectedPartNos
    // from the basket in its order, or from PickedValue when it is empty; the basket emptied.
    // Returns entry 0 for the number and part fields, or MultipleSelectionMarker and "" for two
    // or more.
    virtual Fields TakeFilePick() = 0;
    // The same after an accepted DocNumberList: `docNos` (the loose or the attached documents'
    // array) from the basket's entries, or from PickedValue when it is empty, each in 10; the
    // basket emptied. Returns entry 0, or MultipleSelectionMarker, as the number field.
    virtual Fields TakeDocPick(std::vector<std::string>& docNos) = 0;
};

struct Neighbours {
    CriteriaDialogs* criteria = nullptr;
    Pickers* pickers = nullptr;
    DispositionDialogs* disposition = nullptr;
    ArchDlgEvents* archDlg = nullptr;  // none: the disposition dialog's events do nothing
    AuditWriter* audit = nullptr;
    DetailViews* views = nullptr;
    Reports* reports = nullptr;
};

// Replaces the installed implementations (members left nullptr are removed).
void Install(const Neighbours& neighbours);
const Neighbours& Installed();

// The installed implementation; raises run-time error 91 when there is none.
CriteriaDialogs& Criteria();
Pickers& Picking();
DispositionDialogs& Disposition();
AuditWriter& Audit();
DetailViews& Views();
Reports& Report();

}  // namespace contracts
