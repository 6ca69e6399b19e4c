#include "disposition/ArchDlgHandlers.h"

#include "session/DateUtils.h"

void ArchDlgHandlers::Form_Load(ArchDlg& form) {
    ui::FocusHelper::Instance().Register(form);
    General::SetDateMask(form.EffectiveDate);
}

void ArchDlgHandlers::Form_Unload(ArchDlg& form, int&) {
    ui::FocusHelper::Instance().Unregister(form);
}
