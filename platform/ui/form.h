// Forms: windows with the lifecycle of the program's forms.
//
// A form object (a class derived from Form, holding its controls as members) outlives its window.
// Load creates the window and the widgets, runs Design() (the layout as designed) and Form_Load.
// Unload runs Form_Unload, frees the window and every widget; the object, with its own member
// variables, stays, and the next touch of any property or control loads it afresh in its design
// state. An error raised by Form_Load reaches the statement that caused the load, and the form
// is then not loaded.
//
// Sizes follow the original windows: Width and Height are the outer size in twips, frame included;
// ScaleWidth and ScaleHeight the client area. Activate fires when the form is shown, when it
// becomes active again after a modal child closed (before that child's Show returns) and when the
// user brings its window forward; never after a message box, nor from an activation the platform
// delivers late. Modal Show returns when the form is hidden or unloaded by any path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/event.h"

class QWidget;
class QFont;
class QKeyEvent;
class QMouseEvent;
class QEventLoop;

namespace ui {

class CommandButton;
class FormWindow;

enum ShowMode : int { vbModeless = 0, vbModal = 1 };
enum WindowStates : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };
// Border styles; they decide the frame added to the client size.
enum BorderStyles : int {
    vbBSNone = 0,
    vbFixedSingle = 1,
    vbSizable = 2,
    vbFixedDialog = 3,
    vbFixedToolWindow = 4,
    vbSizableToolWindow = 5,
};

class Form {
  public:
    // `name` is the form's class name as the program knows it ("ArchDlg").
    explicit Form(std::string name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& Name() const { return name_; }
    bool IsLoaded() const { return loaded_; }

    // ---- Lifecycle ------------------------------------------------------------------------------
    // VB's Load statement: loads the form when it is not loaded; nothing otherwise.
    void Load();
    // Shows the form (loading it first). Modal: returns when the form is hidden or unloaded.
    // Error 400 when a modal show finds the form already shown.
    void Show(int mode = vbModeless);
    // Hides the form (loading it first, as VB does); a modal Show on it returns.
    void Hide();
    // Runs Form_Unload; unless it cancels, frees the window. Returns false when cancelled.
    // Unloading a form that is not loaded does nothing and returns true.
    bool Unload();
    // The close box, or a close request from outside (WM_CLOSE): unloads the form.
    void Close();
    // Hides or shows the window alone, for the host: no Activate, no Unload, modal loops stay.
    void HideWindow();
    void ShowWindowNoActivate();
    // Brings the window to the front.
    void ZOrder(int position = 0);
    // Paints the window now.
    void Refresh();

    // ---- Properties -------------------------------------------------------------------------------
    std::string Caption();
    void SetCaption(const std::string& caption);
    // Outer position and size in twips: what the window has now, as the user may have moved or
    // sized it. Setting one side keeps the other side and the place where the window stands;
    // setting the place keeps the size.
    double Left();
    double Top();
    double Width();
    double Height();
    void SetLeft(double twips);
    void SetTop(double twips);
    void SetWidth(double twips);
    void SetHeight(double twips);
    void Move(double left, double top, double width, double height);
    // The client area in twips.
    double ScaleWidth();
    double ScaleHeight();
    // Sets the client area (what the designer stores); the outer size follows.
    void SetClientSize(double width, double height);
    int BorderStyle();
    void SetBorderStyle(int style);
    int WindowState();
    void SetWindowState(int state);
    // Whether the window is on screen (the host's HideWindow makes it false).
    bool Visible();
    bool Enabled();
    void SetEnabled(bool enabled);
    std::string Tag();
    void SetTag(const std::string& tag);
    int MousePointer();
    void SetMousePointer(int pointer);
    uint32_t BackColor();
    void SetBackColor(uint32_t vbColor);
    int HelpContextID();
    void SetHelpContextID(int id);
    bool KeyPreview();
    void SetKeyPreview(bool preview);
    // The form's own font, used by TextWidth and TextHeight.
    std::string FontName();
    double FontSize();
    bool FontBold();
    void SetFontName(const std::string& name);
    void SetFontSize(double points);
    void SetFontBold(bool bold);
    QFont Font();
    // The width of the widest line and the height of all lines of `text` in the form's font, in
    // twips.
    double TextWidth(const std::string& text);
    double TextHeight(const std::string& text);
    // A number naming the form's window while it stays loaded; a new one after each load.
    int32_t hWnd();

    // The controls in declaration order (VB's Controls collection).
    const std::vector<Control*>& Controls() const { return controls_; }
    // The control holding the form's focus, or nullptr.
    Control* ActiveControl() const { return loaded_ ? focus_ : nullptr; }
    // Moves `control` to position `index` of the tab order (0 = first).
    void SetTabIndex(Control& control, int index);
    // The window while the form is loaded (loads it). Never keep the pointer.
    QWidget* Window();

    // ---- Used by the layer --------------------------------------------------------------------------
    // Loads the form when needed (implicit load by a property or control access).
    void EnsureLoaded();
    bool Designing() const { return designing_; }
    bool IsShown() const { return loaded_ && shown_; }
    CommandButton* DefaultButton() const { return defaultButton_; }
    CommandButton* CancelButton() const { return cancelButton_; }

  protected:
    // The designed layout: set every control's position, caption and design properties here.
    // Runs at each load, before Form_Load; no event fires while it runs.
    virtual void Design() {}
    virtual void Form_Load() {}
    // Set `cancel` non-zero to keep the form loaded.
    virtual void Form_Unload(int& cancel) {}
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}
    // Only when no control of the form can take the focus.
    virtual void Form_GotFocus() {}
    // With KeyPreview before the focused control; without it only when no control has the focus.
    virtual void Form_KeyDown(int& keyCode, int shift) {}
    virtual void Form_KeyPress(int& keyAscii) {}
    virtual void Form_MouseDown(int button, int shift, float x, float y) {}

  private:
    friend class Control;
    friend class CommandButton;
    friend class FormWindow;
    friend struct FormAccess;
    friend struct ControlAccess;
    static bool Usable(CommandButton* b);
    enum class FocusCause { Code, User, SideEffect };

    void Register(Control* c);
    void Unregister(Control* c);
    void Teardown();
    // Sets the window to the place and size in st_.
    void ApplyGeometry();
    // Takes into st_ the place and size the window has now (the user may have moved or sized it
    // since code set them), so that setting one of them keeps the others as they stand.
    void TakePresentGeometry();
    void ApplyTabOrder();
    void ShowWindowForShow();
    void BecomeActive();
    // Asks the platform to activate the window; its activation, when it comes, raises nothing new.
    void AskForActivation();
    void SetInitialFocus();
    void FireResizeIfChanged(bool force);
    double FrameWidthTwips() const;
    double FrameHeightTwips() const;
    // Focus moves between the form's own controls.
    bool MoveFocus(Control* target, FocusCause cause);
    void SyncQtFocus(Control* target);
    void QtFocusIn(Control* c, int reason);
    void DispatchKeyPress(Control* c, QKeyEvent* e, const std::function<void(QKeyEvent*)>& base);
    void DispatchKeyRelease(Control* c, QKeyEvent* e);
    void SetDefaultButton(CommandButton* b, bool on);
    void SetCancelButton(CommandButton* b, bool on);
    void WindowResized();
    void WindowMoved();
    void WindowStateChanged();
    void WindowActivated();
    void WindowKeyPress(QKeyEvent* e);
    void WindowMousePress(QMouseEvent* e);

    std::string name_;
    std::vector<Control*> controls_;
    std::vector<Control*> tabOrder_;

    // Per load.
    FormWindow* window_ = nullptr;
    bool loaded_ = false, loading_ = false, designing_ = false, unloading_ = false;
    bool unloadAfterLoad_ = false;
    bool shown_ = false, shownOnce_ = false;
    int32_t hwnd_ = 0;
    Control* focus_ = nullptr;
    bool syncingFocus_ = false;
    bool validating_ = false;
    int focusMoves_ = 0;
    int sideEffectDepth_ = 0;
    CommandButton* defaultButton_ = nullptr;
    CommandButton* cancelButton_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
    int modalDepth_ = 0;
    struct State {
        std::string caption;
        double left = 0, top = 0;
        double width = 4800, height = 3600;  // outer; as last set, or as the window stood when taken
        int clientPxW = -1, clientPxH = -1;  // the client size that width/height stand for
        int borderStyle = vbSizable;
        int windowState = vbNormal;
        bool enabled = true;
        std::string tag;
        int mousePointer = 0;
        uint32_t backColor = 0x8000000F;
        int helpContextId = 0;
        bool keyPreview = false;
        int resizedPxW = -1, resizedPxH = -1, resizedState = -1;  // last size Resize was raised for
    } st_;
};

// ---- The loaded forms ---------------------------------------------------------------------------

// The loaded forms in load order (VB's Forms collection).
std::vector<Form*> Forms();
// The form that is active in the program's own sense (last shown or re-activated), or nullptr.
Form* ActiveForm();
// The loaded form whose window number is `hwnd`, or nullptr.
Form* FindFormByHwnd(int32_t hwnd);

// ---- Default instances --------------------------------------------------------------------------

// The program-wide instance of form class T (VB's default form instance), created on first use
// but not loaded: touching it loads it. Lives until ResetDefaultForms.
template <class T>
T& The();
// Destroys every default instance (unloading without events). Tests call it between cases; it
// also runs when the application object goes away.
void ResetDefaultForms();

namespace detail {
Form*& DefaultSlot(const void* typeKey, Form* (*make)());
template <class T>
Form* MakeForm() {
    return new T();
}
template <class T>
inline const char kTypeKey = 0;
}  // namespace detail

template <class T>
T& The() {
    Form*& slot = detail::DefaultSlot(&detail::kTypeKey<T>, &detail::MakeForm<T>);
    return static_cast<T&>(*slot);
}

}  // namespace ui
