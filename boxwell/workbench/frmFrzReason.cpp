#include "workbench/frmFrzReason.h"

#include "session/TextUtils.h"

frmFrzReason::frmFrzReason() : Form("frmFrzReason") {
    Ok.Click = [this] { Ok_Click(); };
    Cancel.Click = [this] { Cancel_Click(); };
}

std::optional<std::string> frmFrzReason::Ask(Mode mode) {
    const bool freezing = mode == Mode::kFreeze;
    Label1.SetCaption(freezing ? "Freeze Reason: " : "Unfreeze Reason: ");
    frzReason.SetText("");
    SetCaption(freezing ? "Freeze File: " : "Unfreeze File: ");
    mode_ = mode;
    result_ = Result::kCancelled;
    Show(ui::vbModal);
    if (result_ != Result::kOk) return std::nullopt;
    return frzReason.Text();
}

void frmFrzReason::Design() {
    SetCaption("Freeze File");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(5040, 1500);
    Label1.Move(120, 120, 4800, 255);
    Label1.SetCaption("Freeze Reason:");
    frzReason.Move(120, 420, 4800, 285);
    frzReason.SetMaxLength(60);
    Ok.Move(2400, 960, 1215, 375);
    Ok.SetCaption("&OK");
    Ok.SetDefault(true);
    Cancel.Move(3720, 960, 1215, 375);
    Cancel.SetCaption("&Cancel");
    Cancel.SetCancel(true);
}

void frmFrzReason::Form_Load() {
    ui::FocusHelper::Instance().Register(*this);
}

void frmFrzReason::Form_Unload(int&) {
    ui::FocusHelper::Instance().Unregister(*this);
}

void frmFrzReason::Form_Activate() {
    frzReason.SetFocus();
}

void frmFrzReason::Ok_Click() {
    if (!General::IsBlank(frzReason.Text())) {
        result_ = Result::kOk;
        Hide();
        return;
    }
    if (mode_ == Mode::kFreeze) {
        ui::MsgBox("Please enter a freeze reason", ui::vbOKOnly, "Freeze");
    } else {
        ui::MsgBox("Please enter an unfreeze reason", ui::vbOKOnly, "UnFreeze");
    }
}

void frmFrzReason::Cancel_Click() {
    result_ = Result::kCancelled;
    Unload();
}
