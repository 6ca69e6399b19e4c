#include "pickers/frmMsgNbMax.h"

#include <string>

#include "pickers/modFnolist.h"
#include "session/ErrorReport.h"

frmMsgNbMax::frmMsgNbMax() : Form("frmMsgNbMax") {
    cmdOK.Click = [this] { General::TrapErrors("MSGNBMAX", "cmdOK_Click", [this] { Unload(); }); };
}

void frmMsgNbMax::Design() {
    SetCaption("Vellmor for Windows");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(5400, 1560);
    Picture1.Move(240, 240, 480, 480);
    Picture1.SetBorderStyle(0);
    Label1.Move(960, 240, 4320, 255);
    Label2.Move(960, 600, 4320, 255);
    cmdOK.Move(2100, 1020, 1215, 375);
    cmdOK.SetCaption("OK");
    cmdOK.SetDefault(true);
    cmdOK.SetCancel(true);
}

void frmMsgNbMax::Form_Load() {
    General::TrapErrors("MSGNBMAX", "Form_Load", [this] {
        ui::FocusHelper::Instance().Register(*this);
        // VB's Str of a positive number: a blank where the sign goes.
        Label1.SetCaption("Only up to " + (" " + std::to_string(modFnolist::kBasketLimit)) +
                          " files or documents  can be selected.");
        Label2.SetCaption("No more files will be selected.");
        try {
            Picture1.LoadPicture("EXCLMTN.ICO");
        } catch (const std::exception&) {
            // The notice says it all without its picture.
        }
    });
}

void frmMsgNbMax::Form_Unload(int&) {
    General::TrapErrors("MSGNBMAX", "Form_Unload", [this] { ui::FocusHelper::Instance().Unregister(*this); });
}
