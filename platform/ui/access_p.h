// Inside the layer: what the services and the test actions may do to a form beyond its public face.
#pragma once

#include "ui/form.h"

class QEventLoop;

namespace ui {

struct FormAccess {
    static QEventLoop*& Loop(Form& f) { return f.modalLoop_; }
    // Moves the focus as the user does; false when a Validate cancelled it.
    static bool UserFocus(Form& f, Control& c) { return f.MoveFocus(&c, Form::FocusCause::User); }
    static bool CanTakeFocus(Control& c) { return c.CanTakeFocus(); }
    static bool Focusable(const Control& c) { return c.Focusable(); }
    // The control after (or, with `backwards`, before) the focused one in the tab order.
    static Control* NextInTabOrder(Form& f, bool backwards) {
        const auto& order = f.tabOrder_;
        const int n = static_cast<int>(order.size());
        if (n == 0) return nullptr;
        int at = -1;
        for (int i = 0; i < n; ++i) {
            if (order[static_cast<std::size_t>(i)] == f.focus_) at = i;
        }
        for (int step = 1; step <= n; ++step) {
            int i;
            if (at < 0)
                i = backwards ? n - step : step - 1;
            else
                i = ((at + (backwards ? -step : step)) % n + n) % n;
            Control* c = order[static_cast<std::size_t>(i)];
            if (c->st_.tabStop && c->CanTakeFocus()) return c;
        }
        return nullptr;
    }
};

}  // namespace ui
