// The base of every control, the text-bearing controls' interface, containers and control arrays.
//
// A control object is a member of its form's class and lives as long as the form object. Its Qt
// widget exists only while the form is loaded: it is created at load, set to the design state by
// the form's Design(), and freed at unload. Touching any property of an unloaded form's control
// loads the form first, so no caller ever holds a widget across an unload.
//
// Visible and Enabled answer the control's own setting, not whether it is on screen: a control on
// a hidden form, a hidden tab page or in a disabled frame still answers what it was set to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ui/event.h"

class QWidget;
class QFont;
class QKeyEvent;
class QMouseEvent;

namespace ui {

class Form;
class Container;

enum class ControlKind {
    Label,
    TextBox,
    MaskEdBox,
    CommandButton,
    OptionButton,
    CheckBox,
    ComboBox,
    ListBox,
    ListView,
    Frame,
    TabControl,
    ProgressBar,
    Timer,
    PictureBox,
    CommonDialog,
    Host,
};

// Construction options that fix what kind of widget a control gets.
enum class Look { Plain, ThreeD, Picture };

class Control {
  public:
    // Registers the control with `form` (in declaration order: the order of Form::Controls() and
    // the default tab order). `index` is the element number inside a control array, else -1.
    Control(Form* form, std::string name, int index = -1);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }
    int Index() const { return index_; }
    Form& Parent() const { return *form_; }
    virtual ControlKind Kind() const = 0;
    bool IsThreeD() const { return look_ == Look::ThreeD; }

    // ---- Geometry in twips, relative to the container ------------------------------------------
    double Left();
    double Top();
    double Width();
    double Height();
    void SetLeft(double twips);
    void SetTop(double twips);
    void SetWidth(double twips);
    void SetHeight(double twips);
    void Move(double left, double top, double width, double height);
    // Puts the control into a frame, picture box or tab page (design time); positions stay
    // relative to that container.
    void SetContainer(Container& container);
    Container* ContainerOf() const { return st_.container; }

    // ---- State ----------------------------------------------------------------------------------
    bool Visible();
    void SetVisible(bool visible);
    bool Enabled();
    void SetEnabled(bool enabled);
    bool TabStop();
    void SetTabStop(bool tabStop);
    // Whether focus moving into this control runs the Validate of the control it leaves.
    bool CausesValidation();
    void SetCausesValidation(bool causes);
    std::string Tag();
    void SetTag(const std::string& tag);
    // Background colour (a VB colour value); a focus highlight paints over it.
    uint32_t BackColor();
    void SetBackColor(uint32_t vbColor);
    std::string FontName();
    double FontSize();
    bool FontBold();
    void SetFontName(const std::string& name);
    void SetFontSize(double points);
    void SetFontBold(bool bold);
    // The control's font as a Qt font (for measuring).
    QFont Font();

    // Gives the control the keyboard focus. Runs the Validate of the control that has it first
    // and stays put when that cancels. REQUIRES: the form is shown and the control can take the
    // focus (visible, enabled, inside visible and enabled containers); otherwise error 5.
    void SetFocus();
    // True when this control holds its form's focus.
    bool HasFocus();
    // 0 brings the control to the front of its siblings, 1 sends it to the back.
    void ZOrder(int position = 0);
    // Paints the control now.
    void Refresh();
    // A number that names this control's window while its form stays loaded.
    int32_t hWnd();

    // ---- Events (each kind raises those that apply to it) ----------------------------------------
    Event<> Click;
    Event<> DblClick;
    Event<> Change;
    Event<> GotFocus;
    Event<> LostFocus;
    Event<bool&> Validate;     // set Cancel to keep the focus
    Event<int&, int> KeyDown;  // KeyCode (0 consumes the key), Shift
    Event<int&, int> KeyUp;
    Event<int&> KeyPress;                     // KeyAscii (0 consumes, another code replaces)
    Event<int, int, float, float> MouseDown;  // Button, Shift, X, Y (twips)
    Event<int, int, float, float> MouseUp;

    // The widget while the form is loaded (loads it). Never keep the pointer: it dies at unload.
    QWidget* Widget();

  protected:
    // Creates the control's widget as a child of `parent` (the form's window); nullptr for
    // controls without one (timer, common dialog).
    virtual QWidget* CreateWidget(QWidget* parent) = 0;
    // Forgets the widget (the form frees it) and resets the control's own state.
    virtual void Detach();
    // Whether this kind can ever hold the focus.
    virtual bool Focusable() const { return true; }
    // Repaints the background after a colour change or highlight.
    virtual void ApplyBackground();
    // After the widget handled a mouse press or release or a key of the user (lists raise Click
    // here when their selection moved).
    enum class Input { Press, Release, Key };
    virtual void AfterUserInput(Input) {}
    virtual void AfterUserDoubleClick() { DblClick(); }
    // Loads the form if needed; raises error 364 when the form went away meanwhile.
    void EnsureWidget();
    bool Designing() const;
    // Raises Change unless the form is being laid out.
    void RaiseChange();
    // The background in force: the highlight, else the own colour, else none (style default).
    bool EffectiveBackground(uint32_t& color) const;
    void SetFocusPolicyFromTabStop();
    Look look_ = Look::Plain;
    QWidget* widget_ = nullptr;

  private:
    friend class Form;
    friend class Container;
    friend class FocusHelper;
    friend struct ControlAccess;
    friend struct FormAccess;
    struct State {
        double left = 0, top = 0, width = 1215, height = 375;
        bool visible = true, enabled = true, tabStop = true, causesValidation = true;
        std::string tag;
        Container* container = nullptr;
        bool hasBackColor = false;
        uint32_t backColor = 0;
        bool highlighted = false;
        uint32_t highlight = 0;
        int32_t hwnd = 0;
        // A cancelled validate swallows the press that caused it, and that press's release.
        bool eatPress = false, eatRelease = false;
    };
    void Place();
    void Attach(QWidget* window);
    bool CanTakeFocus();
    void SetHighlight(bool on, uint32_t color);

    Form* form_;
    std::string name_;
    int index_;
    State st_;
};

// Text box, masked edit box and combo box: what the general routines take as "a text box".
class TextControl : public Control {
  public:
    using Control::Control;
    virtual std::string Text() = 0;
    // Raises Change at once when the text really changes (also on a hidden control).
    virtual void SetText(const std::string& text) = 0;
    virtual int SelStart() = 0;
    virtual int SelLength() = 0;
    // Setting SelStart puts the caret there with nothing selected.
    virtual void SetSelStart(int start) = 0;
    virtual void SetSelLength(int length) = 0;
    virtual std::string SelText();
    virtual bool Locked() = 0;
    // Locked keeps the control focusable, with its caret and selection, but read-only.
    virtual void SetLocked(bool locked) = 0;
};

// A control that holds others: frame, picture box, tab page.
class Container {
  public:
    virtual ~Container() = default;
    // The widget children are placed in (loads the form).
    virtual QWidget* ContainerWidget() = 0;
    // The control that is, or owns, the container.
    virtual Control& Owner() = 0;
    // Whether the container itself shows its children (a page that is not current does not).
    virtual bool ShowsChildren() { return true; }
};

// Elements 0..count-1 of a control array. Element events are raised on the array with the index.
template <class T>
class ControlArray {
  public:
    template <class... Options>
    ControlArray(Form* form, const std::string& name, int count, Options... options) {
        for (int i = 0; i < count; ++i) {
            elements_.push_back(std::make_unique<T>(form, name, i, options...));
            Wire(*elements_.back(), i);
        }
    }
    // VB's txtUserCode(1). Error 340 for an element that does not exist.
    T& operator()(int index) {
        if (index < 0 || index >= Count()) vbRaiseMissingElement();
        return *elements_[static_cast<std::size_t>(index)];
    }
    T& operator[](int index) { return (*this)(index); }
    int Count() const { return static_cast<int>(elements_.size()); }
    int LBound() const { return 0; }
    int UBound() const { return Count() - 1; }

    Event<int> Click, DblClick, Change, GotFocus, LostFocus;
    Event<int, bool&> Validate;
    Event<int, int&, int> KeyDown, KeyUp;
    Event<int, int&> KeyPress;
    Event<int, int, int, float, float> MouseDown, MouseUp;

  private:
    static void vbRaiseMissingElement();
    void Wire(T& e, int i) {
        e.Click = [this, i] { Click(i); };
        e.DblClick = [this, i] { DblClick(i); };
        e.Change = [this, i] { Change(i); };
        e.GotFocus = [this, i] { GotFocus(i); };
        e.LostFocus = [this, i] { LostFocus(i); };
        e.Validate = [this, i](bool& cancel) { Validate(i, cancel); };
        e.KeyDown = [this, i](int& code, int shift) { KeyDown(i, code, shift); };
        e.KeyUp = [this, i](int& code, int shift) { KeyUp(i, code, shift); };
        e.KeyPress = [this, i](int& ascii) { KeyPress(i, ascii); };
        e.MouseDown = [this, i](int b, int s, float x, float y) { MouseDown(i, b, s, x, y); };
        e.MouseUp = [this, i](int b, int s, float x, float y) { MouseUp(i, b, s, x, y); };
    }
    std::vector<std::unique_ptr<T>> elements_;
};

void RaiseMissingArrayElement();
template <class T>
void ControlArray<T>::vbRaiseMissingElement() {
    RaiseMissingArrayElement();
}

}  // namespace ui
