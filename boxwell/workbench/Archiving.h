// The main window: the signed-on user's picking list for one of five object kinds, the buttons
// that act on it, and the hook through which the host's window messages reach the module.
//
// One program-wide instance, ui::The<Archiving>(); start-up loads it by setting its position or
// caption. Closing it shuts the module down and ends the program.
//
// The action buttons (Close, Intermediate, Archive, Destroy, VR Review, Freeze, Unfreeze, Active)
// run the routine installed for them with SetAction; each click checks the button's right again
// before it runs anything.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/ui.h"

class ArchDlg;

namespace hostlink {
class QtServer;
}

class Archiving : public ui::Form {
  public:
    // The buttons whose work other parts of the program provide.
    enum class Action { Close, Intermediate, Archive, Destroy, Review, Freeze, Unfreeze, Active };

    Archiving();
    ~Archiving() override;

    // The window's handle for the host and the record store: the number of the endpoint its hook
    // listens on, or the form's own window number while it has none.
    int32_t hWnd();

    // Installs the routine an action button runs (empty: the button does nothing).
    void SetAction(Action action, std::function<void()> run);
    // The function right entry (of conffld::FunctionRights) that guards an action's button.
    static int RightOf(Action action);
    // True unless function right `entry` is "N" (letter case and trailing blanks ignored).
    static bool RightAllows(int entry);

    // ---- The list (fills and line readers) -------------------------------------------------------
    // Rebuild List from the picking list, one line per entry of the kind. REQUIRES: List emptied,
    // its columns laid out, the busy pointer shown. When the list ends up not empty, line 0 is
    // current and selected and DetailsBtn enabled. A full list is reported and cut at the last
    // line that fitted; other errors are reported. A read that the store fails (of PL, or of a
    // record behind an entry) is reported and leaves the list empty: a list that stops short, or
    // shows as deleted what could not be read, is never shown as the picking list.
    void FillFilePickList();
    void FillBoxPickList();
    void FillDocPickList();
    void FillOCBoxPickList();
    // The end of every fill: when the list is not empty, line 0 current and selected, DetailsBtn
    // enabled.
    void SelectFirstLine();
    // Fills the list again from the picking list, for the kind it shows, after a change of the
    // picking list that the list did not follow (a change the store did not take whole). A read
    // the store fails leaves the list empty and is not reported here: false, for the caller to say
    // in its own message. Other errors are reported as by the fills.
    bool RefillList();

    // The first 20 characters of line `index`, while the list has a current line.
    void GetItemBoxNo(std::string& number, int index);
    // The first 10 characters of the current line, while there is one.
    void GetCurrentRegNo(std::string& regNo);
    // Characters 1-20 and 22-25 of the current line, while there is one.
    void GetCurrentFilePart(std::string& fileNo, std::string& partNo);
    // The disposition code of line `index` for the kind in force: the file line's column, or the
    // code of the box's or document's status word ("003", "005", "007", else empty; empty also for
    // a record that is gone; a read that the store fails raises General::StoreFailure). Kind 3 and
    // unknown kinds give a single quotation mark.
    std::string GetItemDisposition(int index);

    // Deselects the selected lines that cannot take `code` (a disposition code, or "unfreeze"),
    // telling the user why when exactly one line was selected. Except for "unfreeze" and "007",
    // the last line that passed becomes the current line (none: no current line). True when it
    // deselected a line.
    bool ValidateSelection(const std::string& code);
    // Deselects the selected lines that cannot be reviewed: destroyed or frozen ones, and those
    // whose record has no vital record type (a line whose record is gone stays), telling the user
    // why when exactly one line was selected. The current line stays. False at once for other
    // content. True when it deselected a line.
    bool ValidateReviewSelection();

    // ---- Select, Details and the record check ----------------------------------------------------
    // The criteria dialog of the kind in force (none for attached documents), then the buttons.
    // Around the box dialog DEPT and CODE are open in the standard data set; they are back in the
    // user's data set afterwards, whichever way the dialog ends.
    void SelectBtn_Click();
    // The read-only view of the one selected line's record, with its viewing audit record.
    // "No entry is selected" when the list is empty or has no current line; nothing when not
    // exactly one line is selected. The selected line becomes the current line.
    void DetailsBtn_Click();
    // The view of the current line's record; "Record not found" (no view, no audit) when it is
    // gone. Reports a run-time error ("ARCHIVE", "DisplayDetailsForm").
    void DisplayDetailsForm();
    // Reads the FILE record of entry 0 of modMain::SelectedFileNos and SelectedPartNos and presets
    // the disposition dialog with its number, part and location. A blank file number: true, nothing
    // read. Not found: "File not found" and the number, the dialog's number and part emptied, false;
    // a run-time error: "Error during FileExists - " and the status, false. A read that the store
    // fails raises General::StoreFailure: the action stops and says it, its dialog not shown.
    bool FileExists();

    // ---- The disposition actions ---------------------------------------------------------------
    // Close, Intermediate (box move for boxes, other content's Modify), Archive, Destroy and the
    // vital-record review: check the selection, set the shared action state (SharedState.h),
    // collect the selected numbers, preset, lay out and show the dialog of the kind. Installed as
    // the buttons' actions, so each click checks its right first.
    void CloseFileBtn_Click();
    void IntStoBtn_Click();
    void ArchiveBtn_Click();
    void DestroyBtn_Click();
    void cmdVRReview_Click();

    // ---- The disposition dialog's layouts and presets -------------------------------------------
    // Lay the dialog out for modMain::OperationCode: today's movement date, the rows the action
    // uses, the caption (the review's is its own) and the size. An operation the layout has no
    // rule for leaves those rows as they were.
    static void SetupArchDlgForFiles(ArchDlg& form);
    static void SetupArchDlgForLooseDocs(ArchDlg& form);
    static void SetupArchDlgForAttachedDocs(ArchDlg& form);
    // The box row at the top; size, buttons and location row as the last layout left them.
    static void SetupArchDlgForBoxes(ArchDlg& form);
    // The box row back at its standard place (top 1200).
    static void RestoreArchDlgBoxRow(ArchDlg& form);
    // The dialog's box field: the box that holds the first selected file part (or document, of the
    // kind in force), else the published default box number, else empty. Always true; a read of
    // the holding box that the store fails raises General::StoreFailure.
    static bool PresetBoxForFile();
    static bool PresetBoxForDocument();
    // The other-content dialog's box field: line `index`'s box, published as the default box;
    // with no current line the published default box, or empty. Always true.
    bool PresetOtherContBox(int index);

    // ---- Handlers ----------------------------------------------------------------------------------
    void OptF_Click();
    void OptB_Click();
    void OptLD_Click();
    void OptOC_Click();
    void OptAD_Click();
    void OptAD_GotFocus();
    void List_Click();
    void ClearPickListFile_Click();
    void Print_Btn_Click();
    void Timer1_Timer();
    void TitleLine1_GotFocus();
    void Help_Click();
    void Cancel_Click();
    // The hook's event for each message of the host.
    void oUM_UserMsg(int32_t msg, int32_t wParam, int32_t lParam, bool& handled, int32_t& result);

    // ---- Controls ------------------------------------------------------------------------------------
    ui::Label Label1{this, "Label1"};
    ui::TextBox TitleLine1{this, "TitleLine1"};
    ui::ListBox List{this, "List", ui::vbMultiSelectExtended};
    ui::Frame Frame3D1{this, "Frame3D1", ui::Look::ThreeD};
    ui::OptionButton OptF{this, "OptF", ui::Look::ThreeD};
    ui::OptionButton OptB{this, "OptB", ui::Look::ThreeD};
    ui::OptionButton OptOC{this, "OptOC", ui::Look::ThreeD};
    ui::OptionButton OptLD{this, "OptLD", ui::Look::ThreeD};
    ui::OptionButton OptAD{this, "OptAD", ui::Look::ThreeD};
    ui::CommandButton SelectBtn{this, "SelectBtn"};
    ui::CommandButton ClearPickListFile{this, "ClearPickListFile"};
    ui::CommandButton Print_Btn{this, "Print_Btn"};
    ui::CommandButton DetailsBtn{this, "DetailsBtn"};
    ui::CommandButton CloseFileBtn{this, "CloseFileBtn"};
    ui::CommandButton IntStoBtn{this, "IntStoBtn"};
    ui::CommandButton ArchiveBtn{this, "ArchiveBtn"};
    ui::CommandButton DestroyBtn{this, "DestroyBtn"};
    ui::CommandButton cmdVRReview{this, "cmdVRReview"};
    ui::CommandButton freezeBtn{this, "freezeBtn"};
    ui::CommandButton unfreezeBtn{this, "unfreezeBtn"};
    ui::CommandButton cmdActive{this, "cmdActive"};
    ui::CommandButton Help{this, "Help"};
    ui::CommandButton Cancel{this, "Cancel"};
    ui::Timer Timer1{this, "Timer1"};

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

  private:
    // The kind switch of the five options.
    void SwitchKind(int16_t kind);
    // The column layout of a kind.
    void LayOutColumns(int16_t kind);
    void RunAction(Action action);
    // The steps every disposition action button runs, from the matrices of ArchivingActions.cpp.
    void RunDisposition(Action action);
    // Deselects each selected line for which `reason` gives a text (shown when exactly one line was
    // selected); `lastPassed` gets the last line kept, -1 for none. True when a line was deselected.
    bool DropSelected(const std::function<const char*(int line)>& reason, int& lastPassed);

    std::unique_ptr<hostlink::QtServer> hook_;
    std::function<void()> actions_[8];
};

// The main window's module. The program's design files the button, repaint and list-line routines
// (here and in ListLines.h, OtherContent.h, PickList.h) under modMain; they work on the main window
// or its list, so they are this folder's, and namespace modMain stays the session layer's.
namespace Archive {

// The list-dependent button states of the main window; run after every change of its list.
void UpdateArchivingButtons();
// Repaints the main window.
void RefreshArchivingWindow();
// Enables the main window and repaints it.
void EnableArchivingWindow();

// Rebuilds the main window's list with the documents attached to the user's listed file parts:
// empties the list, then one line per attached document. Line 0 current and selected and
// DetailsBtn enabled when the list is not empty.
void FillDocPickList(Archiving& form);

}  // namespace Archive
