// The focus-highlighting service: the entry fields of registered forms are painted in the
// inactive colour, and the one holding the focus in the focus colour.
//
// One object for the whole program. Every form registers when it loads and unregisters when it
// unloads; start-up sets the two colours. Until a colour is set nothing is painted in it. Text
// boxes, masked edit boxes and combo boxes are entry fields.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace ui {

class Form;
class Control;

class FocusHelper {
  public:
    // A control's highlight, switched by the form itself (operation 6 of the service).
    class Highlighter {
      public:
        Highlighter() = default;
        Highlighter(Form* form, Control* control) : form_(form), control_(control) {}
        void GotFocus();
        void LostFocus();
        explicit operator bool() const { return control_ != nullptr; }

      private:
        Form* form_ = nullptr;
        Control* control_ = nullptr;
    };

    // The program's one service object, created on first use.
    static FocusHelper& Instance();
    // Drops the object (the shutdown does this first): registrations and colours go with it.
    static void Release();

    // (1) and (2): paints the form's entry fields in the inactive colour / back in their own.
    void Register(Form& form);
    void Unregister(Form& form);
    bool IsRegistered(const Form& form) const;
    // (3): a key naming one control of a form; 0 when the control is not the form's.
    int KeyOf(Form& form, Control& control);
    // (4), (5): VB colour values.
    void SetFocusColor(uint32_t vbColor);
    void SetInactiveColor(uint32_t vbColor);
    bool HasFocusColor() const { return hasFocus_; }
    bool HasInactiveColor() const { return hasInactive_; }
    uint32_t FocusColor() const { return focus_; }
    uint32_t InactiveColor() const { return inactive_; }
    // (6): the highlighter of a key; empty for an unknown key.
    Highlighter HighlighterOf(int key);

    // Called by forms when their focus moves.
    void FocusMoved(Form& form, Control* from, Control* to);
    // Called when a form unloads, registered or not.
    void FormGone(Form& form);
    static bool IsEntryField(const Control& c);

  private:
    void Paint(Form& form, Control& c, bool focused);
    void Unpaint(Control& c);

    std::set<const Form*> forms_;
    std::map<int, std::pair<Form*, Control*>> keys_;
    int nextKey_ = 1;
    bool hasFocus_ = false, hasInactive_ = false;
    uint32_t focus_ = 0, inactive_ = 0;
};

}  // namespace ui
