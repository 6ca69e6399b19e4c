#include "disposition/BoxDialogs.h"

#include <cstdint>
#include <optional>

#include "disposition/OtherContDlg.h"
#include "disposition/offsite.h"
#include "records/Vb_io.h"
#include "session/DefaultNumbers.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/SharedState.h"
#include "session/TextUtils.h"

namespace Disposition {

void BoxDialogs::ShowBoxMove(const std::string& boxNumber, const std::string& tag) {
    offsite& d = ui::The<offsite>();
    const uint64_t failures = Vb_io::vb_io_engineFailures();
    d.BoxNumber.SetTag("");  // loads the dialog
    {
        // The opening says a failure of the database once: after a load that said it, the box's
        // preset says nothing more of it.
        std::optional<General::SaidAlready> quiet;
        if (Vb_io::vb_io_engineFailures() != failures) quiet.emplace();
        d.BoxNumber.SetText(boxNumber);
    }
    d.BoxNumber.SetTag(tag);
    for (ui::Control* c : {static_cast<ui::Control*>(&d.Label2), static_cast<ui::Control*>(&d.BoxNumber),
                           static_cast<ui::Control*>(&d.Box_button)}) {
        c->SetTop(120);
        c->SetVisible(true);
    }
    d.Show(ui::vbModal);
}

void BoxDialogs::ShowOtherContent() {
    OtherContDlg& d = ui::The<OtherContDlg>();
    d.SetCaption(modMain::OperationCode == Operations::Archive ? "Move Other Content to Archive Storage"
                                                               : "Other Content");
    d.Show(ui::vbModal);
}

void BoxDialogs::ShowOtherContentReadOnly(const std::string& boxNo) {
    OtherContDlg& d = ui::The<OtherContDlg>();
    d.SetCaption("Other Contents of Box " + boxNo);
    General::SetFormControlsState(d, true);
    d.Box_button.SetEnabled(false);
    d.Ok.SetVisible(false);
    d.Cancel.SetTop(d.Ok.Top());
    d.Show(ui::vbModal);
    d.Box_button.SetEnabled(true);
    d.Ok.SetVisible(true);
    d.Cancel.SetTop(480);
    General::SetFormControlsState(d, false);
}

std::string BoxDialogs::OtherContentBoxNumber() {
    return ui::The<OtherContDlg>().BoxNumber.Text();
}

void BoxDialogs::SetOtherContentBoxNumber(const std::string& boxNo) {
    ui::The<OtherContDlg>().BoxNumber.SetText(boxNo);
}

void BoxDialogs::PublishOtherContBoxNo() {
    // Several boxes leave the field blank: 20 blanks are published then.
    General::PublishDefaultBoxNo(General::CutOrPad(OtherContentBoxNumber(), 20));
}

}  // namespace Disposition
