#include "ui/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "ui/controls.h"
#include "ui/focushelper.h"
#include "ui/metrics.h"
#include "ui/services.h"
#include "ui/text1252.h"
#include "ui/widgets_p.h"
#include "vb/error.h"

namespace ui {
namespace {

struct Registry {
    std::vector<Form*> loaded;  // load order
    Form* active = nullptr;
    // The form whose window the layer last asked the platform to activate, until that activation
    // arrives or the window goes: activations of other windows delivered meanwhile were queued
    // before the request and are stale.
    Form* activating = nullptr;
    int32_t nextWindow = 0x10000;
    std::vector<std::pair<const void*, Form*>> defaults;  // creation order
    bool postRoutineAdded = false;
};

Registry& Reg() {
    static Registry r;
    return r;
}

// The mouse input for one window that arrives while the handlers of a focus move run inside the
// delivery of the press that caused the move (Qt gives the focus before it delivers the press). A
// real display has the click's release queued behind its press by then; a handler that yields
// would hand the release to the control before its press, and the press would then wait for a
// release that never comes: the click is lost. The input held is posted again, in its order, when
// the hold ends, so it reaches its controls after the press. Other windows (a message box the
// handlers show) get their input as ever.
class MouseInputHold : public QObject {
  public:
    explicit MouseInputHold(QWidget* window) : window_(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~MouseInputHold() override {
        QCoreApplication::instance()->removeEventFilter(this);
        for (auto& [receiver, event] : held_) {
            if (receiver) QCoreApplication::postEvent(receiver, event.release());
        }
    }
    MouseInputHold(const MouseInputHold&) = delete;
    MouseInputHold& operator=(const MouseInputHold&) = delete;

  protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                break;
            default:
                return false;
        }
        if (!receiver->isWidgetType() || !window_ || static_cast<QWidget*>(receiver)->window() != window_)
            return false;
        held_.emplace_back(receiver, std::unique_ptr<QEvent>(e->clone()));
        return true;
    }

  private:
    QPointer<QWidget> window_;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

// Frame sizes in pixels of the Windows look the layouts were made for: border on each side and
// caption bar.
struct FrameSize {
    int border, caption;
};
FrameSize FrameOf(int style) {
    switch (style) {
        case vbBSNone:
            return {0, 0};
        case vbSizable:
            return {4, 19};
        case vbFixedToolWindow:
            return {3, 16};
        case vbSizableToolWindow:
            return {4, 16};
        default:
            return {3, 19};  // fixed single, fixed dialog
    }
}

void DropDefaultsPostRoutine() {
    ResetDefaultForms();
}

}  // namespace

int32_t NewWindowNumber() {
    return Reg().nextWindow += 2;
}

// ---- Construction --------------------------------------------------------------------------------

Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() {
    if (loaded_ || window_) Teardown();
    for (Control* c : controls_)
        c->form_ = nullptr;
    auto& d = Reg().defaults;
    for (auto& [key, form] : d) {
        if (form == this) form = nullptr;
    }
}

void Form::Register(Control* c) {
    controls_.push_back(c);
    tabOrder_.push_back(c);
}

void Form::Unregister(Control* c) {
    std::erase(controls_, c);
    std::erase(tabOrder_, c);
    if (focus_ == c) focus_ = nullptr;
    if (defaultButton_ == c) defaultButton_ = nullptr;
    if (cancelButton_ == c) cancelButton_ = nullptr;
}

// ---- Lifecycle -----------------------------------------------------------------------------------

void Form::EnsureLoaded() {
    if (!loaded_ && !loading_) Load();
}

void Form::Load() {
    if (loaded_ || loading_) return;
    loading_ = true;
    unloadAfterLoad_ = false;
    st_ = State{};
    focus_ = nullptr;
    defaultButton_ = cancelButton_ = nullptr;
    window_ = new FormWindow(this);
    window_->setFont(DefaultFont());
    window_->setWindowTitle(QString::fromStdString(name_));
    st_.caption = name_;
    hwnd_ = NewWindowNumber();
    Reg().loaded.push_back(this);
    tabOrder_ = controls_;
    for (Control* c : controls_)
        c->Attach(window_);
    try {
        designing_ = true;
        Design();
        designing_ = false;
        ApplyTabOrder();
        ApplyGeometry();
        loaded_ = true;
        Form_Load();
    } catch (...) {
        designing_ = false;
        loading_ = false;
        Teardown();
        throw;
    }
    loading_ = false;
    if (unloadAfterLoad_) {
        unloadAfterLoad_ = false;
        Unload();
    }
}

void Form::Teardown() {
    for (Control* c : controls_)
        c->Detach();
    focus_ = nullptr;
    defaultButton_ = cancelButton_ = nullptr;
    if (modalLoop_) modalLoop_->quit();
    std::erase(Reg().loaded, this);
    if (Reg().active == this) Reg().active = nullptr;
    if (Reg().activating == this) Reg().activating = nullptr;
    FocusHelper::Instance().FormGone(*this);
    if (window_) {
        window_->DetachForm();
        window_->hide();
        window_->deleteLater();
        window_ = nullptr;
    }
    loaded_ = false;
    shown_ = false;
    shownOnce_ = false;
    hwnd_ = 0;
}

void Form::Show(int mode) {
    EnsureLoaded();
    if (!loaded_) vb::Raise(vb::kObjectUnloaded);
    if (mode != vbModal) {
        ShowWindowForShow();
        return;
    }
    if (shown_) vb::Raise(vb::kAlreadyShown);
    Form* opener = Reg().active;
    window_->setWindowModality(Qt::ApplicationModal);
    ShowWindowForShow();
    if (loaded_ && shown_) Svc().RunModal(*this);
    if (loaded_ && window_ && !window_->isVisible()) window_->setWindowModality(Qt::NonModal);
    // The opener becomes active again before Show returns, so its Activate runs before the code
    // that follows the Show.
    if (opener && opener != this && opener->loaded_ && opener->shown_ && Reg().active != opener) {
        Reg().active = opener;
        opener->AskForActivation();
        opener->Form_Activate();
    }
}

void Form::ShowWindowForShow() {
    const bool wasShown = shown_;
    shown_ = true;
    if (!window_->isVisible()) {
        // Shown again where the user left it.
        TakePresentGeometry();
        ApplyGeometry();
        switch (st_.windowState) {
            case vbMinimized:
                window_->showMinimized();
                break;
            case vbMaximized:
                window_->showMaximized();
                break;
            default:
                window_->show();
                break;
        }
    }
    window_->raise();
    if (!shownOnce_) {
        shownOnce_ = true;
        FireResizeIfChanged(true);
        if (!loaded_ || !shown_) return;
    }
    const int moves = focusMoves_;
    BecomeActive();
    if (!loaded_ || !shown_) return;
    if (!wasShown && focusMoves_ == moves) SetInitialFocus();
}

void Form::BecomeActive() {
    if (Reg().active == this) return;
    Reg().active = this;
    AskForActivation();
    Form_Activate();
}

void Form::AskForActivation() {
    if (!window_ || !window_->isVisible()) return;
    Form* asked = Reg().activating;
    const bool askedElsewhere = asked && asked != this && asked->window_ && asked->window_->isVisible();
    // A window that is active already gets no new activation on every platform: nothing to wait
    // for, unless another request is still on its way and this one undoes it.
    if (askedElsewhere || QApplication::activeWindow() != window_) Reg().activating = this;
    window_->activateWindow();
}

void Form::SetInitialFocus() {
    Control* target = nullptr;
    if (focus_ && focus_->CanTakeFocus()) {
        target = focus_;
    } else {
        for (Control* c : tabOrder_) {
            if (c->st_.tabStop && c->CanTakeFocus()) {
                target = c;
                break;
            }
        }
    }
    if (!target) {
        Form_GotFocus();
        return;
    }
    focus_ = nullptr;
    MoveFocus(target, FocusCause::SideEffect);
}

void Form::Hide() {
    EnsureLoaded();
    if (!loaded_) return;
    const bool wasShown = shown_;
    shown_ = false;
    if (window_->isVisible()) window_->hide();
    if (wasShown && modalLoop_) modalLoop_->quit();
    if (Reg().active == this) Reg().active = nullptr;
    if (Reg().activating == this) Reg().activating = nullptr;
}

bool Form::Unload() {
    if (!loaded_ && !loading_) return true;
    if (unloading_) return true;
    if (loading_) {
        unloadAfterLoad_ = true;
        return true;
    }
    unloading_ = true;
    int cancel = 0;
    try {
        Form_Unload(cancel);
    } catch (...) {
        unloading_ = false;
        throw;
    }
    unloading_ = false;
    if (cancel != 0 || !loaded_) return cancel == 0;
    Teardown();
    return true;
}

void Form::Close() {
    Unload();
}

void Form::HideWindow() {
    if (loaded_ && window_) window_->hide();
    if (Reg().activating == this) Reg().activating = nullptr;
}

void Form::ShowWindowNoActivate() {
    if (!loaded_ || !window_) return;
    window_->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window_->show();
    window_->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void Form::ZOrder(int position) {
    EnsureLoaded();
    if (position == 0) {
        window_->raise();
        AskForActivation();
    } else {
        window_->lower();
    }
}

void Form::Refresh() {
    EnsureLoaded();
    if (window_->isVisible()) window_->repaint();
}

QWidget* Form::Window() {
    EnsureLoaded();
    return window_;
}

// ---- Properties ----------------------------------------------------------------------------------

std::string Form::Caption() {
    EnsureLoaded();
    return st_.caption;
}

void Form::SetCaption(const std::string& caption) {
    EnsureLoaded();
    st_.caption = caption;
    window_->setWindowTitle(ToQString(caption));
}

double Form::FrameWidthTwips() const {
    return PixelsToTwipsX(2 * FrameOf(st_.borderStyle).border);
}

double Form::FrameHeightTwips() const {
    const FrameSize f = FrameOf(st_.borderStyle);
    return PixelsToTwipsY(2 * f.border + f.caption);
}

void Form::ApplyGeometry() {
    if (!window_) return;
    if (st_.clientPxW < 0) st_.clientPxW = std::max(0, TwipsToPixelsX(st_.width - FrameWidthTwips()));
    if (st_.clientPxH < 0) st_.clientPxH = std::max(0, TwipsToPixelsY(st_.height - FrameHeightTwips()));
    // The place first: a Resize raised by the new size finds the window where it is to stand.
    window_->move(TwipsToPixelsX(st_.left), TwipsToPixelsY(st_.top));
    const bool sizable = st_.borderStyle == vbSizable || st_.borderStyle == vbSizableToolWindow;
    if (sizable) {
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_->resize(st_.clientPxW, st_.clientPxH);
    } else {
        window_->setFixedSize(st_.clientPxW, st_.clientPxH);
    }
}

void Form::TakePresentGeometry() {
    // Before the first layout there is nothing on screen to keep; a minimised or maximised
    // window keeps the place and size it goes back to.
    if (!window_ || st_.clientPxW < 0 || st_.clientPxH < 0) return;
    if (window_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    st_.left = Left();
    st_.top = Top();
    st_.width = Width();
    st_.height = Height();
    st_.clientPxW = window_->width();
    st_.clientPxH = window_->height();
}

double Form::Left() {
    EnsureLoaded();
    return window_->x() == TwipsToPixelsX(st_.left) ? st_.left : PixelsToTwipsX(window_->x());
}

double Form::Top() {
    EnsureLoaded();
    return window_->y() == TwipsToPixelsY(st_.top) ? st_.top : PixelsToTwipsY(window_->y());
}

double Form::Width() {
    EnsureLoaded();
    if (window_->width() == st_.clientPxW) return st_.width;
    return PixelsToTwipsX(window_->width()) + FrameWidthTwips();
}

double Form::Height() {
    EnsureLoaded();
    if (window_->height() == st_.clientPxH) return st_.height;
    return PixelsToTwipsY(window_->height()) + FrameHeightTwips();
}

void Form::SetLeft(double twips) {
    EnsureLoaded();
    TakePresentGeometry();
    st_.left = twips;
    window_->move(TwipsToPixelsX(twips), window_->y());
}

void Form::SetTop(double twips) {
    EnsureLoaded();
    TakePresentGeometry();
    st_.top = twips;
    window_->move(window_->x(), TwipsToPixelsY(twips));
}

void Form::SetWidth(double twips) {
    EnsureLoaded();
    TakePresentGeometry();
    st_.width = twips;
    st_.clientPxW = std::max(0, TwipsToPixelsX(twips - FrameWidthTwips()));
    ApplyGeometry();
    FireResizeIfChanged(false);
}

void Form::SetHeight(double twips) {
    EnsureLoaded();
    TakePresentGeometry();
    st_.height = twips;
    st_.clientPxH = std::max(0, TwipsToPixelsY(twips - FrameHeightTwips()));
    ApplyGeometry();
    FireResizeIfChanged(false);
}

void Form::Move(double left, double top, double width, double height) {
    EnsureLoaded();
    st_.left = left;
    st_.top = top;
    st_.width = width;
    st_.height = height;
    st_.clientPxW = std::max(0, TwipsToPixelsX(width - FrameWidthTwips()));
    st_.clientPxH = std::max(0, TwipsToPixelsY(height - FrameHeightTwips()));
    ApplyGeometry();
    FireResizeIfChanged(false);
}

double Form::ScaleWidth() {
    EnsureLoaded();
    return PixelsToTwipsX(window_->width());
}

double Form::ScaleHeight() {
    EnsureLoaded();
    return PixelsToTwipsY(window_->height());
}

void Form::SetClientSize(double width, double height) {
    EnsureLoaded();
    TakePresentGeometry();
    st_.width = width + FrameWidthTwips();
    st_.height = height + FrameHeightTwips();
    st_.clientPxW = std::max(0, TwipsToPixelsX(width));
    st_.clientPxH = std::max(0, TwipsToPixelsY(height));
    ApplyGeometry();
    FireResizeIfChanged(false);
}

int Form::BorderStyle() {
    EnsureLoaded();
    return st_.borderStyle;
}

void Form::SetBorderStyle(int style) {
    EnsureLoaded();
    TakePresentGeometry();
    // The client area stays; the outer size follows the new frame.
    const double cw = st_.width - FrameWidthTwips(), ch = st_.height - FrameHeightTwips();
    st_.borderStyle = style;
    st_.width = cw + FrameWidthTwips();
    st_.height = ch + FrameHeightTwips();
    Qt::WindowFlags flags = Qt::Window;
    if (style == vbFixedDialog) flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (style == vbFixedToolWindow || style == vbSizableToolWindow) flags = Qt::Tool;
    if (style == vbBSNone) flags = Qt::Window | Qt::FramelessWindowHint;
    const bool visible = window_->isVisible();
    window_->setWindowFlags(flags);
    ApplyGeometry();
    if (visible) window_->show();
}

int Form::WindowState() {
    EnsureLoaded();
    return st_.windowState;
}

void Form::SetWindowState(int state) {
    EnsureLoaded();
    st_.windowState = state;
    if (!window_->isVisible()) return;
    switch (state) {
        case vbMinimized:
            window_->showMinimized();
            break;
        case vbMaximized:
            window_->showMaximized();
            break;
        default:
            window_->showNormal();
            break;
    }
    FireResizeIfChanged(false);
}

bool Form::Visible() {
    EnsureLoaded();
    return window_ && window_->isVisible();
}

bool Form::Enabled() {
    EnsureLoaded();
    return st_.enabled;
}

void Form::SetEnabled(bool enabled) {
    EnsureLoaded();
    st_.enabled = enabled;
    window_->setEnabled(enabled);
}

std::string Form::Tag() {
    EnsureLoaded();
    return st_.tag;
}

void Form::SetTag(const std::string& tag) {
    EnsureLoaded();
    st_.tag = tag;
}

int Form::MousePointer() {
    EnsureLoaded();
    return st_.mousePointer;
}

void Form::SetMousePointer(int pointer) {
    EnsureLoaded();
    st_.mousePointer = pointer;
    switch (pointer) {
        case vbDefault:
            window_->unsetCursor();
            break;
        case vbHourglass:
            window_->setCursor(Qt::WaitCursor);
            break;
        case vbIBeam:
            window_->setCursor(Qt::IBeamCursor);
            break;
        case 13:
            window_->setCursor(Qt::BusyCursor);
            break;
        default:
            window_->setCursor(Qt::ArrowCursor);
            break;
    }
}

uint32_t Form::BackColor() {
    EnsureLoaded();
    return st_.backColor;
}

void Form::SetBackColor(uint32_t vbColor) {
    EnsureLoaded();
    st_.backColor = vbColor;
    QPalette pal = window_->palette();
    pal.setColor(QPalette::Window, ToQColor(vbColor));
    window_->setPalette(pal);
    window_->setAutoFillBackground(true);
}

int Form::HelpContextID() {
    EnsureLoaded();
    return st_.helpContextId;
}

void Form::SetHelpContextID(int id) {
    EnsureLoaded();
    st_.helpContextId = id;
}

bool Form::KeyPreview() {
    EnsureLoaded();
    return st_.keyPreview;
}

void Form::SetKeyPreview(bool preview) {
    EnsureLoaded();
    st_.keyPreview = preview;
}

QFont Form::Font() {
    EnsureLoaded();
    return window_->font();
}

std::string Form::FontName() {
    return FromQString(Font().family());
}
double Form::FontSize() {
    return Font().pointSizeF();
}
bool Form::FontBold() {
    return Font().bold();
}

void Form::SetFontName(const std::string& name) {
    QFont f = Font();
    f.setFamily(ToQString(name));
    window_->setFont(f);
}

void Form::SetFontSize(double points) {
    QFont f = Font();
    f.setPointSizeF(points);
    window_->setFont(f);
}

void Form::SetFontBold(bool bold) {
    QFont f = Font();
    f.setBold(bold);
    window_->setFont(f);
}

namespace {
QStringList SplitLines(const std::string& text) {
    QString t = ToQString(text);
    t.remove(QChar('\r'));
    return t.split(QChar('\n'));
}
}  // namespace

double Form::TextWidth(const std::string& text) {
    const QFontMetricsF fm(Font());
    double widest = 0;
    for (const QString& line : SplitLines(text))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest * TwipsPerPixelX();
}

double Form::TextHeight(const std::string& text) {
    const QFontMetricsF fm(Font());
    return SplitLines(text).size() * fm.height() * TwipsPerPixelY();
}

int32_t Form::hWnd() {
    EnsureLoaded();
    return hwnd_;
}

void Form::SetTabIndex(Control& control, int index) {
    EnsureLoaded();
    std::erase(tabOrder_, &control);
    index = std::clamp(index, 0, static_cast<int>(tabOrder_.size()));
    tabOrder_.insert(tabOrder_.begin() + index, &control);
    if (!designing_) ApplyTabOrder();
}

void Form::ApplyTabOrder() {
    QWidget* previous = nullptr;
    for (Control* c : tabOrder_) {
        if (!c->widget_ || !c->Focusable()) continue;
        if (previous) QWidget::setTabOrder(previous, c->widget_);
        previous = c->widget_;
    }
}

// ---- Resize ----------------------------------------------------------------------------------------

void Form::FireResizeIfChanged(bool force) {
    if (!loaded_ || !window_ || designing_) return;
    if (!shownOnce_ && !force) return;
    const int w = window_->width(), h = window_->height();
    if (!force && w == st_.resizedPxW && h == st_.resizedPxH && st_.windowState == st_.resizedState) return;
    st_.resizedPxW = w;
    st_.resizedPxH = h;
    st_.resizedState = st_.windowState;
    Form_Resize();
}

void Form::WindowResized() {
    FireResizeIfChanged(false);
}

void Form::WindowMoved() {}

void Form::WindowStateChanged() {
    const Qt::WindowStates s = window_->windowState();
    st_.windowState = (s & Qt::WindowMinimized)   ? vbMinimized
                      : (s & Qt::WindowMaximized) ? vbMaximized
                                                  : vbNormal;
    FireResizeIfChanged(false);
}

void Form::WindowActivated() {
    Registry& r = Reg();
    const bool asked = r.activating == this;
    if (asked) r.activating = nullptr;
    // Returning from a message box or a modal child finds the form active already: nothing.
    if (!loaded_ || !shown_ || r.active == this) return;
    // Stale: delivered before an activation the layer asked for since (this window was shown or
    // brought forward before another), overtaken by a later one, or of a window that an open
    // modal form keeps behind it. The form active in the layer's sense stays so.
    if (!asked && r.activating && r.activating->window_ && r.activating->window_->isVisible()) return;
    if (QApplication::activeWindow() != window_) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window_) return;
    // The user brought this window forward.
    r.active = this;
    Form_Activate();
}

// ---- Focus -------------------------------------------------------------------------------------------

bool Form::MoveFocus(Control* target, FocusCause cause) {
    Control* old = focus_;
    if (target == old) {
        SyncQtFocus(target);
        return true;
    }
    if (cause != FocusCause::SideEffect && old && target && target->st_.causesValidation && old->Validate &&
        !validating_) {
        bool cancel = false;
        validating_ = true;
        try {
            old->Validate(cancel);
        } catch (...) {
            validating_ = false;
            throw;
        }
        validating_ = false;
        if (!loaded_) return false;
        if (cancel) {
            if (focus_ == old) SyncQtFocus(old);
            return false;
        }
        if (focus_ != old) return false;
    }
    ++focusMoves_;
    focus_ = target;
    SyncQtFocus(target);
    FocusHelper::Instance().FocusMoved(*this, old, target);
    if (old) old->LostFocus();
    if (loaded_ && target && focus_ == target) target->GotFocus();
    return true;
}

void Form::SyncQtFocus(Control* target) {
    if (!target || !target->widget_ || !shown_) return;
    if (target->widget_->hasFocus()) return;
    syncingFocus_ = true;
    target->widget_->setFocus(Qt::OtherFocusReason);
    syncingFocus_ = false;
}

void Form::QtFocusIn(Control* c, int reason) {
    if (syncingFocus_ || !loaded_ || unloading_ || designing_) return;
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    if (c == focus_) return;
    const FocusCause cause = sideEffectDepth_ > 0 ? FocusCause::SideEffect : FocusCause::User;
    if (reason != Qt::MouseFocusReason) {
        MoveFocus(c, cause);
        return;
    }
    MouseInputHold hold(window_);
    if (!MoveFocus(c, cause)) c->st_.eatPress = true;
}

// ---- Keys -----------------------------------------------------------------------------------------------

bool Form::Usable(CommandButton* b) {
    return b && static_cast<Control*>(b)->CanTakeFocus();
}

void Form::DispatchKeyPress(Control* c, QKeyEvent* e, const std::function<void(QKeyEvent*)>& base) {
    const int vk = VbKeyCode(e);
    const int shift = VbShift(e->modifiers());
    const bool plain = (shift & (vbCtrlMask | vbAltMask)) == 0;
    if (plain && vk == 13) {
        if (c && c->Kind() == ControlKind::CommandButton) {
            c->Click();
            return;
        }
        if (Usable(defaultButton_)) {
            defaultButton_->Click();
            return;
        }
    }
    if (plain && vk == 27 && Usable(cancelButton_)) {
        cancelButton_->Click();
        return;
    }
    // A key with no key code of its own ("%", "@", ...) raises no KeyDown but still types its
    // character; only a handler that clears a real key code swallows the key.
    if (vk != 0) {
        int code = vk;
        if (st_.keyPreview || !c) {
            Form_KeyDown(code, shift);
            if (!loaded_ || code == 0) return;
        }
        if (c) {
            c->KeyDown(code, shift);
            if (!loaded_ || !c->widget_ || code == 0) return;
        }
    }
    const int ascii = VbKeyAscii(e);
    if (ascii > 0) {
        int a = ascii;
        if (st_.keyPreview || !c) {
            Form_KeyPress(a);
            if (!loaded_ || a == 0) return;
        }
        if (c) {
            c->KeyPress(a);
            if (!loaded_ || !c->widget_ || a == 0) return;
        }
        if (a != ascii) {
            QKeyEvent replaced = MakeKeyEvent(QEvent::KeyPress, 0, shift, a);
            base(&replaced);
            return;
        }
    }
    base(e);
}

void Form::DispatchKeyRelease(Control* c, QKeyEvent* e) {
    int code = VbKeyCode(e);
    if (c) c->KeyUp(code, VbShift(e->modifiers()));
}

void Form::WindowKeyPress(QKeyEvent* e) {
    DispatchKeyPress(nullptr, e, [this](QKeyEvent* k) { k->ignore(); });
}

void Form::WindowMousePress(QMouseEvent* e) {
    const QPointF p = e->position();
    Form_MouseDown(VbButton(e->button()), VbShift(e->modifiers()),
                   static_cast<float>(p.x() * TwipsPerPixelX()),
                   static_cast<float>(p.y() * TwipsPerPixelY()));
}

void Form::SetDefaultButton(CommandButton* b, bool on) {
    if (on) {
        if (defaultButton_ && defaultButton_ != b) defaultButton_->ShowAsDefault(false);
        defaultButton_ = b;
        b->ShowAsDefault(true);
    } else if (defaultButton_ == b) {
        defaultButton_ = nullptr;
        b->ShowAsDefault(false);
    }
}

void Form::SetCancelButton(CommandButton* b, bool on) {
    if (on) {
        cancelButton_ = b;
    } else if (cancelButton_ == b) {
        cancelButton_ = nullptr;
    }
}

// ---- The window ----------------------------------------------------------------------------------

FormWindow::FormWindow(Form* form) : QWidget(nullptr, Qt::Window), form_(form) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
}

void FormWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (form_) form_->Close();
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (form_) form_->WindowResized();
}

void FormWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (form_) form_->WindowMoved();
}

void FormWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (form_ && e->type() == QEvent::WindowStateChange) form_->WindowStateChanged();
}

void FormWindow::keyPressEvent(QKeyEvent* e) {
    if (form_)
        form_->WindowKeyPress(e);
    else
        QWidget::keyPressEvent(e);
}

void FormWindow::mousePressEvent(QMouseEvent* e) {
    QWidget::mousePressEvent(e);
    if (form_) form_->WindowMousePress(e);
}

bool FormWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && form_) form_->WindowActivated();
    return QWidget::event(e);
}

// ---- The loaded forms and default instances ---------------------------------------------------------

std::vector<Form*> Forms() {
    return Reg().loaded;
}
Form* ActiveForm() {
    return Reg().active;
}

Form* FindFormByHwnd(int32_t hwnd) {
    for (Form* f : Reg().loaded) {
        if (f->hWnd() == hwnd) return f;
    }
    return nullptr;
}

Form*& detail::DefaultSlot(const void* typeKey, Form* (*make)()) {
    Registry& r = Reg();
    for (auto& [key, form] : r.defaults) {
        if (key == typeKey) {
            if (!form) form = make();
            return form;
        }
    }
    if (!r.postRoutineAdded && QCoreApplication::instance()) {
        qAddPostRoutine(DropDefaultsPostRoutine);
        r.postRoutineAdded = true;
    }
    r.defaults.emplace_back(typeKey, make());
    return r.defaults.back().second;
}

void ResetDefaultForms() {
    auto defaults = std::move(Reg().defaults);
    Reg().defaults.clear();
    // Last created first, as their destructors may touch the earlier ones.
    for (auto it = defaults.rbegin(); it != defaults.rend(); ++it)
        delete it->second;
}

}  // namespace ui
