#include "pickers/frmFilesSelected.h"

#include "session/ErrorReport.h"

frmFilesSelected::frmFilesSelected() : Form("frmFilesSelected") {}

void frmFilesSelected::Design() {
    SetCaption("Selected Files");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(4800, 3300);
    lstFilesSelected.Move(120, 120, 4560, 1440);
    lstFilesSelected.SetFontName("Courier New");
    lstDocsSelected.Move(120, 1680, 4560, 1440);
    lstDocsSelected.SetFontName("Courier New");
}

void frmFilesSelected::Form_Load() {
    holds_ = FileEntries::FileKeys;
    General::TrapErrors("FILESSEL", "Form_Load", [this] { ui::FocusHelper::Instance().Register(*this); });
}

void frmFilesSelected::Form_Unload(int&) {
    General::TrapErrors("FILESSEL", "Form_Unload", [this] { ui::FocusHelper::Instance().Unregister(*this); });
}
