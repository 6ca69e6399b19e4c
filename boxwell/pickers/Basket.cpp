#include "pickers/Basket.h"

#include "ui/controls.h"
#include "ui/services.h"

namespace pickers {

void Basket::Select(const std::string& key) {
    const int state = ui::Svc().KeyboardShiftState();
    const bool shift = state & ui::vbShiftMask;
    const bool ctrl = state & ui::vbCtrlMask;
    const bool alt = state & ui::vbAltMask;
    if (shift && !alt) {
        if (!ctrl) Clear();
        SelectRange(*s_.anchor, key);
    } else if (ctrl && !alt) {
        if (IsSelected(key)) {
            Remove(key);
        } else {
            Add(key);
        }
        *s_.anchor = key;
    } else {
        Clear();
        Add(key);
        *s_.anchor = key;
    }
}

void Basket::SelectRange(const std::string& a, const std::string& b) {
    const std::string& lower = a < b ? a : b;
    const std::string upper = a < b ? b : a;
    inRange_ = true;
    try {
        s_.scan(lower, [&](const std::string& key) {
            if (key > upper) return false;
            if (!IsSelected(key)) Append(key);
            return key != upper && Count() < s_.limit;
        });
    } catch (...) {
        inRange_ = false;
        throw;
    }
    inRange_ = false;
    WarnWhenFull();
}

void Basket::Append(const std::string& key) {
    if (!*s_.multiSelect) return;
    ui::ListBox& list = s_.list();
    if (list.ListCount() < s_.limit) {
        list.AddItem(key);
        if (s_.added) s_.added(key);
    }
}

void Basket::WarnWhenFull() {
    if (s_.list().ListCount() >= s_.limit && !*s_.limitWarned) {
        s_.notice();
        *s_.limitWarned = true;
    }
}

void Basket::Add(const std::string& key) {
    if (!*s_.multiSelect) return;
    Append(key);
    if (!inRange_) WarnWhenFull();
}

void Basket::Remove(const std::string& key) {
    const int i = Find(key);
    if (i < 0) return;
    s_.list().RemoveItem(i);
    *s_.limitWarned = false;
    if (s_.removed) s_.removed();
}

void Basket::Clear() {
    ui::ListBox& list = s_.list();
    if (list.ListCount() > 0) {
        list.Clear();
        *s_.limitWarned = false;
        if (s_.removed) s_.removed();
    }
    if (s_.emptied) s_.emptied();
}

int Basket::Find(const std::string& key) {
    ui::ListBox& list = s_.list();
    const int n = list.ListCount();
    for (int i = 0; i < n; ++i) {
        if (list.List(i) == key) return i;
    }
    return -1;
}

int Basket::Count() {
    return s_.list().ListCount();
}

std::vector<std::string> Basket::Entries() {
    ui::ListBox& list = s_.list();
    std::vector<std::string> out;
    const int n = list.ListCount();
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out.push_back(list.List(i));
    return out;
}

}  // namespace pickers
