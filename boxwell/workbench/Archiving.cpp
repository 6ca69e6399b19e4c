// The main window: design, load and unload, the five list modes, the button rules, printing and
// the host's messages. The list's fills and readers are in ArchivingList.cpp.
#include "workbench/Archiving.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hostlink/qtserver.h"
#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/HostMessages.h"
#include "session/SharedState.h"
#include "session/SharedValues.h"
#include "session/TextUtils.h"
#include "session/conffld.h"
#include "session/modMain.h"
#include "workbench/ArchDlg.h"
#include "workbench/Neighbours.h"
#include "workbench/modFreeze.h"

namespace {

// Function rights of the main window's buttons (entries of conffld::FunctionRights).
constexpr int kRightReview = 24;
constexpr int kRightFreeze = 25;
constexpr int kRightUnfreeze = 26;
constexpr int kRightClose = 27;
constexpr int kRightIntermediate = 28;
constexpr int kRightArchive = 29;
constexpr int kRightDestroy = 30;

}  // namespace

namespace {

// What freeze, unfreeze and make active use of the main window.
class FreezeWindow : public modFreeze::MainWindow {
  public:
    explicit FreezeWindow(Archiving& w) : w_(w) {}
    int ListCount() override { return w_.List.ListCount(); }
    std::string ListLine(int index) override { return w_.List.List(index); }
    bool ListSelected(int index) override { return w_.List.Selected(index); }
    void ValidateSelection(const std::string& action) override { w_.ValidateSelection(action); }
    int ObjectKind() override { return modMain::ObjectKind; }
    void Repaint() override { Archive::RefreshArchivingWindow(); }
    void ShowFileFoldersMode() override {
        w_.OptF.SetValue(true);
        w_.OptF_Click();
    }
    void ListClick() override { w_.List_Click(); }
    void SetSelectedFiles(const std::vector<std::string>& fileNos,
                          const std::vector<std::string>& partNos) override {
        modMain::SelectedFileNos = fileNos;
        modMain::SelectedPartNos = partNos;
    }

  private:
    Archiving& w_;
};

}  // namespace

Archiving::Archiving() : Form("Archiving") {
    OptF.Click = [this] { OptF_Click(); };
    OptB.Click = [this] { OptB_Click(); };
    OptLD.Click = [this] { OptLD_Click(); };
    OptOC.Click = [this] { OptOC_Click(); };
    OptAD.Click = [this] { OptAD_Click(); };
    OptAD.GotFocus = [this] { OptAD_GotFocus(); };
    List.Click = [this] { List_Click(); };
    List.DblClick = [this] { DetailsBtn_Click(); };
    SelectBtn.Click = [this] { SelectBtn_Click(); };
    DetailsBtn.Click = [this] { DetailsBtn_Click(); };
    ClearPickListFile.Click = [this] { ClearPickListFile_Click(); };
    Print_Btn.Click = [this] { Print_Btn_Click(); };
    Timer1.Tick = [this] { Timer1_Timer(); };
    TitleLine1.GotFocus = [this] { TitleLine1_GotFocus(); };
    Help.Click = [this] { Help_Click(); };
    Cancel.Click = [this] { Cancel_Click(); };
    CloseFileBtn.Click = [this] { RunAction(Action::Close); };
    IntStoBtn.Click = [this] { RunAction(Action::Intermediate); };
    ArchiveBtn.Click = [this] { RunAction(Action::Archive); };
    DestroyBtn.Click = [this] { RunAction(Action::Destroy); };
    cmdVRReview.Click = [this] { RunAction(Action::Review); };
    freezeBtn.Click = [this] { RunAction(Action::Freeze); };
    unfreezeBtn.Click = [this] { RunAction(Action::Unfreeze); };
    cmdActive.Click = [this] { RunAction(Action::Active); };
    SetAction(Action::Close, [this] { CloseFileBtn_Click(); });
    SetAction(Action::Intermediate, [this] { IntStoBtn_Click(); });
    SetAction(Action::Archive, [this] { ArchiveBtn_Click(); });
    SetAction(Action::Destroy, [this] { DestroyBtn_Click(); });
    SetAction(Action::Review, [this] { cmdVRReview_Click(); });
    SetAction(Action::Freeze, [this] {
        FreezeWindow window(*this);
        modFreeze::FreezeSelected(window);
    });
    SetAction(Action::Unfreeze, [this] {
        FreezeWindow window(*this);
        modFreeze::UnfreezeSelected(window);
    });
    SetAction(Action::Active, [this] {
        FreezeWindow window(*this);
        modFreeze::MakeSelectedActive(window);
    });
}

Archiving::~Archiving() = default;

// ---- Design ------------------------------------------------------------------------------------

void Archiving::Design() {
    SetCaption("Archiving");
    SetBorderStyle(ui::vbFixedSingle);
    SetClientSize(13020, 6390);

    Label1.Move(120, 120, 6000, 255);
    Label1.SetCaption("Contents of User Picking List File");
    TitleLine1.Move(120, 405, 11400, 285);
    TitleLine1.SetLocked(true);
    TitleLine1.SetTabStop(false);
    List.Move(120, 690, 11400, 4440);

    Frame3D1.Move(120, 5250, 11400, 975);
    struct Opt {
        ui::OptionButton& option;
        const char* caption;
        double left, width;
    };
    const Opt options[] = {{OptF, "Files", 240, 1035},
                           {OptB, "Boxes", 1455, 1095},
                           {OptOC, "Other Content", 2730, 1695},
                           {OptLD, "Loose Documents", 4605, 1935},
                           {OptAD, "Attached Documents", 6720, 2295}};
    for (const Opt& o : options) {
        o.option.SetContainer(Frame3D1);
        o.option.Move(o.left, 390, o.width, 315);
        o.option.SetCaption(o.caption);
    }
    OptF.SetValue(true);

    struct Button {
        ui::CommandButton& button;
        const char* caption;
        double top;
    };
    const Button buttons[] = {
        {SelectBtn, "&Select", 120},    {ClearPickListFile, "C&lear", 540}, {Print_Btn, "&Print", 960},
        {DetailsBtn, "De&tails", 1380}, {CloseFileBtn, "Cl&ose", 1935},     {IntStoBtn, "&Intermed.", 2355},
        {ArchiveBtn, "&Archive", 2775}, {DestroyBtn, "&Destroy", 3195},     {cmdVRReview, "&VR Review", 3615},
        {freezeBtn, "&Freeze", 4035},   {unfreezeBtn, "&Unfreeze", 4455},   {cmdActive, "Ac&tive", 4875},
        {Help, "&Help", 5430},          {Cancel, "&Cancel", 5850},
    };
    for (const Button& b : buttons) {
        b.button.Move(11670, b.top, 1215, 375);
        b.button.SetCaption(b.caption);
    }
    Cancel.SetCancel(true);

    Timer1.SetInterval(500);
    Timer1.SetTimerEnabled(false);
}

// ---- Load and unload ---------------------------------------------------------------------------

int32_t Archiving::hWnd() {
    EnsureLoaded();
    return hook_ ? hook_->Number() : Form::hWnd();
}

void Archiving::Form_Load() {
    ui::FocusHelper::Instance().Register(*this);
    TitleLine1.SetBackColor(BackColor());

    // The host's messages reach the window through its own endpoint from now on.
    std::unique_ptr<hostlink::Endpoint> endpoint;
    if (hostlink::Endpoint::Open(endpoint) == hostlink::Status::kOk) {
        hook_ = std::make_unique<hostlink::QtServer>(
            std::move(endpoint), [this](const hostlink::Message& m, hostlink::Delivery) {
                hostlink::Answer answer;
                oUM_UserMsg(m.message, m.wParam, m.lParam, answer.handled, answer.result);
                return answer;
            });
    } else {
        General::TraceMsg("Archiving: no host endpoint");
    }

    General::SetScreenPointer(ui::vbHourglass);
    LayOutColumns(ObjectKinds::Files);
    const uint64_t failures = Vb_io::vb_io_engineFailures();
    FillFilePickList();
    // A failure of the database that the list has said is said once: the dialog's load after it
    // says nothing more of it.
    std::optional<General::SaidAlready> quiet;
    if (Vb_io::vb_io_engineFailures() != failures) quiet.emplace();
    Archive::UpdateArchivingButtons();

    cmdVRReview.SetVisible(RightAllows(kRightReview));
    freezeBtn.SetEnabled(RightAllows(kRightFreeze));
    unfreezeBtn.SetEnabled(RightAllows(kRightUnfreeze));
    CloseFileBtn.SetEnabled(RightAllows(kRightClose));
    IntStoBtn.SetEnabled(RightAllows(kRightIntermediate));
    ArchiveBtn.SetEnabled(RightAllows(kRightArchive));
    DestroyBtn.SetEnabled(RightAllows(kRightDestroy));

    try {
        ui::The<ArchDlg>().Load();
    } catch (const std::exception&) {
        quiet.reset();
        General::SetScreenPointer(ui::vbDefault);
        General::HandleError("ARCHIVE", "Form_Load");
        modMain::TerminateModule();
        ui::End(0);
    }
    quiet.reset();
    modMain::ObjectKind = ObjectKinds::Files;
    General::SetScreenPointer(ui::vbDefault);
}

void Archiving::Form_Unload(int& cancel) {
    // Closed while the shutdown runs (it asks every form to close): the shutdown goes on and
    // decides; the window stays until the program ends.
    if (modMain::ShutdownRunning()) {
        cancel = 1;
        return;
    }
    ui::FocusHelper::Instance().Unregister(*this);
    modMain::TerminateModule();
    hook_.reset();
    ui::End(0);
}

void Archiving::Cancel_Click() {
    int cancel = 0;
    Form_Unload(cancel);
}

// ---- Rights and actions ------------------------------------------------------------------------

bool Archiving::RightAllows(int entry) {
    if (entry < 0) return true;  // a button no right guards
    const auto& rights = conffld::FunctionRights;
    // Rights not loaded grant nothing.
    if (entry >= static_cast<int>(rights.size())) return false;
    return !General::SameText(rights[static_cast<std::size_t>(entry)], "N");
}

int Archiving::RightOf(Action action) {
    switch (action) {
        case Action::Close:
            return kRightClose;
        case Action::Intermediate:
            return kRightIntermediate;
        case Action::Archive:
            return kRightArchive;
        case Action::Destroy:
            return kRightDestroy;
        case Action::Review:
            return kRightReview;
        case Action::Freeze:
            return kRightFreeze;
        case Action::Unfreeze:
            return kRightUnfreeze;
        case Action::Active:
            break;
    }
    return -1;
}

void Archiving::SetAction(Action action, std::function<void()> run) {
    actions_[static_cast<int>(action)] = std::move(run);
}

void Archiving::RunAction(Action action) {
    // The button's state is not the guard: a denied right stops the action here as well.
    if (!RightAllows(RightOf(action))) {
        ui::Beep();
        return;
    }
    if (modMain::ConfigurationMissing) {
        ui::MsgBox("The system configuration (C00) is missing: this action is not available.",
                   ui::vbExclamation, General::AppTitle);
        return;
    }
    if (const auto& run = actions_[static_cast<int>(action)]) run();
}

bool Archiving::DropSelected(const std::function<const char*(int line)>& reason, int& lastPassed) {
    const bool tell = List.SelCount() == 1;
    bool deselected = false;
    lastPassed = -1;
    for (int i = 0, count = List.ListCount(); i < count; ++i) {
        if (!List.Selected(i)) continue;
        if (const char* why = reason(i)) {
            List.SetSelected(i, false);
            deselected = true;
            if (tell) ui::MsgBox(why, ui::vbInformation, General::AppTitle);
        } else {
            lastPassed = i;
        }
    }
    return deselected;
}

bool Archiving::ValidateSelection(const std::string& code) {
    int lastPassed = -1;
    if (General::SameText(code, "unfreeze")) {
        return DropSelected(
            [this](int i) {
                return GetItemDisposition(i) != "007" ? "The selected item is not frozen." : nullptr;
            },
            lastPassed);
    }
    const bool change = code == "002" || code == "003" || code == "004" || code == "005";
    const bool deselected = DropSelected(
        [&](int i) -> const char* {
            const std::string d = GetItemDisposition(i);
            if (d == "007") return "The selected item is frozen and cannot be changed.";
            if (d == code) return "The selected item already has that disposition.";
            if (d == "003" && change) return "The selected item is archived and cannot be changed.";
            if (d == "005" && change) return "The selected item is destroyed and cannot be changed.";
            return nullptr;
        },
        lastPassed);
    if (code != "007") List.SetListIndex(lastPassed);
    return deselected;
}

// ---- List modes --------------------------------------------------------------------------------

void Archiving::LayOutColumns(int16_t kind) {
    const auto& f = conffld::FileLabels;
    const auto& d = conffld::DocumentLabels;
    const auto& b = conffld::BoxLabels;
    using conffld::EntryOr;  // an empty caption stays empty
    const std::string X20(20, 'X'), X10(10, 'X'), X30(30, 'X'), W4(4, 'W'), W5(5, 'W'), W10(10, 'W'),
        W20(20, 'W'), W30(30, 'W'), W50(50, 'W');
    std::vector<std::string> samples, headings;
    switch (kind) {
        case ObjectKinds::Files:
            samples = {X20, W4, W5, W5, W30};
            headings = {EntryOr(f, 0, "File Folder No"), EntryOr(f, 1, "Part No"),
                        EntryOr(f, 16, "Disposition"), EntryOr(f, 20, "Location"),
                        EntryOr(b, 0, "User Box No")};
            break;
        case ObjectKinds::Boxes:
            samples = {X20, X10, W50};
            headings = {EntryOr(b, 0, "User Box No"), EntryOr(b, 3, "Status"), EntryOr(b, 2, "Description")};
            break;
        case ObjectKinds::LooseDocuments:
            samples = {W10, X20, W30};
            headings = {EntryOr(d, 1, "Reg No"), EntryOr(b, 0, "User Box No"), EntryOr(d, 5, "Author")};
            break;
        case ObjectKinds::OtherContent:
            samples = {X20, X30};
            headings = {EntryOr(b, 0, "User Box No"), EntryOr(b, 16, "Other Content")};
            break;
        default:
            samples = {W10, X20, W4, W20};
            headings = {EntryOr(d, 1, "Reg No"), EntryOr(f, 0, "File Folder No"), EntryOr(f, 1, "Part No"),
                        EntryOr(b, 0, "User Box No")};
            break;
    }
    General::SetTabStops(*this, TitleLine1, List, samples, headings, static_cast<int>(samples.size()));
}

void Archiving::SwitchKind(int16_t kind) {
    General::SetScreenPointer(ui::vbHourglass);
    modMain::ObjectKind = kind;
    LayOutColumns(kind);

    const bool files = kind == ObjectKinds::Files;
    CloseFileBtn.SetVisible(files);
    cmdActive.SetVisible(files);
    ArchiveBtn.SetVisible(kind != ObjectKinds::OtherContent);
    DestroyBtn.SetVisible(kind != ObjectKinds::OtherContent);
    if (kind != ObjectKinds::AttachedDocuments) {
        SelectBtn.SetVisible(true);
        ClearPickListFile.SetVisible(true);
    }
    IntStoBtn.SetCaption(kind == ObjectKinds::Boxes          ? "&OffSite"
                         : kind == ObjectKinds::OtherContent ? "&Modify"
                                                             : "&Intermed.");
    if (kind == ObjectKinds::LooseDocuments) modDnolist::AttachedDocsMode = false;
    if (kind == ObjectKinds::AttachedDocuments) modDnolist::AttachedDocsMode = true;

    switch (kind) {
        case ObjectKinds::Files:
            List.Clear();
            FillFilePickList();
            break;
        case ObjectKinds::Boxes:
            List.Clear();
            FillBoxPickList();
            break;
        case ObjectKinds::LooseDocuments:
            List.Clear();
            FillDocPickList();
            break;
        case ObjectKinds::OtherContent:
            List.Clear();
            FillOCBoxPickList();
            break;
        default:
            Archive::FillDocPickList(*this);
            break;
    }
    Archive::UpdateArchivingButtons();

    freezeBtn.SetEnabled(files && RightAllows(kRightFreeze));
    unfreezeBtn.SetEnabled(files && RightAllows(kRightUnfreeze));
    cmdVRReview.SetEnabled(kind != ObjectKinds::OtherContent);
    General::SetScreenPointer(ui::vbDefault);
}

void Archiving::OptF_Click() {
    SwitchKind(ObjectKinds::Files);
}
void Archiving::OptB_Click() {
    SwitchKind(ObjectKinds::Boxes);
}
void Archiving::OptLD_Click() {
    SwitchKind(ObjectKinds::LooseDocuments);
}
void Archiving::OptOC_Click() {
    SwitchKind(ObjectKinds::OtherContent);
}
void Archiving::OptAD_Click() {
    SwitchKind(ObjectKinds::AttachedDocuments);
}

void Archiving::OptAD_GotFocus() {
    SelectBtn.SetVisible(false);
    ClearPickListFile.SetVisible(false);
}

void Archiving::List_Click() {
    const int count = List.ListCount();
    const int selected = List.SelCount();
    DetailsBtn.SetEnabled(selected == 1 && count > 0);
    if (modMain::ObjectKind == ObjectKinds::OtherContent) {
        if (selected > 0) {
            modMain::SelectedContentBoxNos.clear();
            for (int i = 0; i < count; ++i) {
                if (List.Selected(i)) modMain::SelectedContentBoxNos.push_back(List.List(i).substr(0, 20));
            }
        }
    } else {
        cmdVRReview.SetEnabled(true);
    }
    freezeBtn.SetEnabled(RightAllows(kRightFreeze) && OptF.Value());
    unfreezeBtn.SetEnabled(RightAllows(kRightUnfreeze) && OptF.Value());
    CloseFileBtn.SetEnabled(RightAllows(kRightClose));
    IntStoBtn.SetEnabled(RightAllows(kRightIntermediate) &&
                         !(IntStoBtn.Caption() == "&Modify" && selected != 1 && count > 0));
    ArchiveBtn.SetEnabled(RightAllows(kRightArchive));
    DestroyBtn.SetEnabled(RightAllows(kRightDestroy));
}

// ---- Printing ------------------------------------------------------------------------------------

void Archiving::Print_Btn_Click() {
    try {
        if (OptF.Value() || OptB.Value() || OptLD.Value() || OptOC.Value() || OptAD.Value()) {
            if (List.ListCount() == 0) {
                ui::MsgBox("Picking List is empty.", ui::vbOKOnly, General::AppTitle);
                return;
            }
            contracts::Report().PrintDisposalList(false);
        }
        Timer1.SetTimerEnabled(true);
        Archive::RefreshArchivingWindow();
    } catch (const std::exception&) {
        General::HandleError("ARCHIVE", "PrintBtn_Click");
        Archive::EnableArchivingWindow();
    }
}

void Archiving::Timer1_Timer() {
    ui::DoEvents();
    contracts::Reports* reports = contracts::Installed().reports;
    if (!reports || reports->ReportStopped()) {
        Archive::EnableArchivingWindow();
        Timer1.SetTimerEnabled(false);
    }
}

// ---- Small handlers ------------------------------------------------------------------------------

void Archiving::TitleLine1_GotFocus() {
    if (Cancel.Enabled()) {
        Cancel.SetFocus();
    } else if (Help.Enabled()) {
        Help.SetFocus();
    }
}

void Archiving::Help_Click() {
    std::string helpFile;
    General::DisplayHelp(hWnd(), 1, static_cast<double>(HelpContextID()), helpFile);
}

void Archiving::oUM_UserMsg(int32_t msg, int32_t wParam, int32_t lParam, bool& handled, int32_t& result) {
    // An error is shown and handling goes on, as the host waits for an answer.
    auto shown = [&result] {
        const vb::RuntimeError e = vb::CurrentError();
        try {
            ui::MsgBox(e.Description() + " (" + std::to_string(e.Number()) + ")", ui::vbOKOnly,
                       General::AppTitle);
        } catch (const std::exception&) {
        }
        result = 1;
    };
    if (msg == General::USER_MSG_REPOSITION) {
        try {
            General::RestoreFormPosition(*this);
        } catch (const std::exception&) {
            shown();
        }
        handled = true;
        result = -1;
        return;
    }
    try {
        General::ProcessUserMessage(msg, wParam, lParam, handled, result);
    } catch (const std::exception&) {
        shown();
    }
}

// ---- The main window's state for everybody -------------------------------------------------------

namespace Archive {

void UpdateArchivingButtons() {
    Archiving& w = ui::The<Archiving>();
    const int count = w.List.ListCount();
    w.ClearPickListFile.SetEnabled(count > 0);
    w.Print_Btn.SetEnabled(count > 0);
    w.DetailsBtn.SetEnabled(count > 0 && w.List.ListIndex() >= 0);
    w.IntStoBtn.SetEnabled(Archiving::RightAllows(kRightIntermediate));
}

void RefreshArchivingWindow() {
    ui::The<Archiving>().Refresh();
}

void EnableArchivingWindow() {
    Archiving& w = ui::The<Archiving>();
    w.SetEnabled(true);
    w.Refresh();
}

}  // namespace Archive
