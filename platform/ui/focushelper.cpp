#include "ui/focushelper.h"

#include <memory>

#include "ui/control.h"
#include "ui/form.h"

namespace ui {
namespace {
std::unique_ptr<FocusHelper>& Slot() {
    static std::unique_ptr<FocusHelper> helper;
    return helper;
}
}  // namespace

FocusHelper& FocusHelper::Instance() {
    auto& s = Slot();
    if (!s) s = std::make_unique<FocusHelper>();
    return *s;
}

void FocusHelper::Release() {
    auto& s = Slot();
    if (!s) return;
    for (const Form* f : s->forms_) {
        for (Control* c : f->Controls())
            s->Unpaint(*c);
    }
    s.reset();
}

bool FocusHelper::IsEntryField(const Control& c) {
    switch (c.Kind()) {
        case ControlKind::TextBox:
        case ControlKind::MaskEdBox:
        case ControlKind::ComboBox:
            return true;
        default:
            return false;
    }
}

void FocusHelper::Register(Form& form) {
    forms_.insert(&form);
    if (!form.IsLoaded()) return;
    for (Control* c : form.Controls()) {
        if (IsEntryField(*c)) Paint(form, *c, form.ActiveControl() == c);
    }
}

void FocusHelper::Unregister(Form& form) {
    if (forms_.erase(&form) == 0) return;
    if (form.IsLoaded()) {
        for (Control* c : form.Controls())
            Unpaint(*c);
    }
    std::erase_if(keys_, [&](const auto& k) { return k.second.first == &form; });
}

bool FocusHelper::IsRegistered(const Form& form) const {
    return forms_.count(&form) > 0;
}

int FocusHelper::KeyOf(Form& form, Control& control) {
    if (&control.Parent() != &form) return 0;
    for (const auto& [key, entry] : keys_) {
        if (entry.second == &control) return key;
    }
    keys_[nextKey_] = {&form, &control};
    return nextKey_++;
}

void FocusHelper::SetFocusColor(uint32_t vbColor) {
    hasFocus_ = true;
    focus_ = vbColor;
}

void FocusHelper::SetInactiveColor(uint32_t vbColor) {
    hasInactive_ = true;
    inactive_ = vbColor;
}

FocusHelper::Highlighter FocusHelper::HighlighterOf(int key) {
    const auto it = keys_.find(key);
    if (it == keys_.end()) return {};
    return Highlighter(it->second.first, it->second.second);
}

void FocusHelper::Highlighter::GotFocus() {
    if (control_ && form_->IsLoaded()) FocusHelper::Instance().Paint(*form_, *control_, true);
}

void FocusHelper::Highlighter::LostFocus() {
    if (control_ && form_->IsLoaded()) FocusHelper::Instance().Paint(*form_, *control_, false);
}

void FocusHelper::FocusMoved(Form& form, Control* from, Control* to) {
    if (!IsRegistered(form)) return;
    if (from && IsEntryField(*from)) Paint(form, *from, false);
    if (to && IsEntryField(*to)) Paint(form, *to, true);
}

void FocusHelper::FormGone(Form& form) {
    forms_.erase(&form);
    std::erase_if(keys_, [&](const auto& k) { return k.second.first == &form; });
}

void FocusHelper::Paint(Form&, Control& c, bool focused) {
    if (focused ? hasFocus_ : hasInactive_)
        c.SetHighlight(true, focused ? focus_ : inactive_);
    else
        c.SetHighlight(false, 0);
}

void FocusHelper::Unpaint(Control& c) {
    c.SetHighlight(false, 0);
}

}  // namespace ui
