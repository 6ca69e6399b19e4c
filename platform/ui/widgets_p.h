// Inside the layer: the Qt widgets behind forms and controls, and their way back into them.
#pragma once

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <utility>

#include "ui/control.h"
#include "ui/form.h"

namespace ui {

// What a control's widget reports to its control. Every entry point ignores a detached widget.
struct ControlAccess {
    static void FocusIn(Control* c, Qt::FocusReason reason);
    // True when the press is swallowed (a cancelled validate caused it).
    static bool MousePress(Control* c, QMouseEvent* e);
    static void AfterMousePress(Control* c, QMouseEvent* e);
    static bool MouseRelease(Control* c, QMouseEvent* e);
    static void AfterMouseRelease(Control* c, QMouseEvent* e);
    static bool MouseDoubleClick(Control* c, QMouseEvent* e);
    static void AfterMouseDoubleClick(Control* c, QMouseEvent* e);
    // Runs the key through the form's key handling; `base` is the widget's own handling.
    static void KeyPress(Control* c, QKeyEvent* e, const std::function<void(QKeyEvent*)>& base);
    static void KeyRelease(Control* c, QKeyEvent* e);
    // An access key of the control: true when the move of the focus to it was cancelled.
    static bool Shortcut(Control* c);
};

// The link from a widget back to its control, cut when the form unloads.
class WidgetLink {
  public:
    virtual ~WidgetLink() = default;
    virtual void DetachControl() = 0;
};

// Any Qt widget, reporting focus, mouse and keys to its control before or after its own handling.
template <class W>
class VbWidget : public W, public WidgetLink {
  public:
    template <class... A>
    explicit VbWidget(Control* control, A&&... args) : W(std::forward<A>(args)...), control_(control) {}
    void DetachControl() override { control_ = nullptr; }
    Control* AttachedControl() const { return control_; }

  protected:
    void focusInEvent(QFocusEvent* e) override {
        W::focusInEvent(e);
        if (control_) ControlAccess::FocusIn(control_, e->reason());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (control_ && ControlAccess::MousePress(control_, e)) return;
        W::mousePressEvent(e);
        if (control_) ControlAccess::AfterMousePress(control_, e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (control_ && ControlAccess::MouseRelease(control_, e)) return;
        W::mouseReleaseEvent(e);
        if (control_) ControlAccess::AfterMouseRelease(control_, e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (control_ && ControlAccess::MouseDoubleClick(control_, e)) return;
        W::mouseDoubleClickEvent(e);
        if (control_) ControlAccess::AfterMouseDoubleClick(control_, e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!control_) return W::keyPressEvent(e);
        ControlAccess::KeyPress(control_, e, [this](QKeyEvent* k) { W::keyPressEvent(k); });
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        W::keyReleaseEvent(e);
        if (control_) ControlAccess::KeyRelease(control_, e);
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Shortcut && control_ && ControlAccess::Shortcut(control_)) return true;
        return W::event(e);
    }

  private:
    Control* control_;
};

// A form's window. The window is the client area: controls are its children.
class FormWindow : public QWidget {
  public:
    explicit FormWindow(Form* form);
    void DetachForm() { form_ = nullptr; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

  private:
    Form* form_;
};

// ---- Keys --------------------------------------------------------------------------------------

// The Windows virtual-key code of a Qt key event (VB's KeyCode), 0 when it has none.
int VbKeyCode(const QKeyEvent* e);
// Shift, Ctrl and Alt as VB's Shift argument.
int VbShift(Qt::KeyboardModifiers modifiers);
// The character code of the key's text (VB's KeyAscii), 0 when it types nothing.
int VbKeyAscii(const QKeyEvent* e);
// A Qt key press for a virtual-key code and optional character, for scripted input.
QKeyEvent MakeKeyEvent(QEvent::Type type, int vbKeyCode, int shift, int ascii);
int VbButton(Qt::MouseButton button);

// The id given to a window or control when its form loads.
int32_t NewWindowNumber();

}  // namespace ui
