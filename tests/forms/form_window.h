// A Boxwell form's top-level window for the fit check, its widgets named after their controls so
// that the check's report names them.
#pragma once

#include <QWidget>

#include "ui/ui.h"

namespace forms {

inline QWidget& Window(ui::Form& form) {
    for (ui::Control* c : form.Controls())
        if (QWidget* w = c->Widget()) w->setObjectName(ui::ToQString(c->Name()));
    return *form.Window();
}

}  // namespace forms
