#include "ui/control.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <utility>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/metrics.h"
#include "ui/text1252.h"
#include "ui/widgets_p.h"
#include "vb/error.h"

namespace ui {

void RaiseMissingArrayElement() {
    vb::Raise(vb::kNoSuchArrayElement);
}

Control::Control(Form* form, std::string name, int index)
    : form_(form), name_(std::move(name)), index_(index) {
    form_->Register(this);
}

Control::~Control() {
    if (form_) form_->Unregister(this);
    Control::Detach();
}

bool Control::Designing() const {
    return form_ && form_->Designing();
}

void Control::EnsureWidget() {
    if (!form_) vb::Raise(vb::kObjectUnloaded);
    form_->EnsureLoaded();
    if (!form_->loaded_ && !form_->loading_) vb::Raise(vb::kObjectUnloaded);
}

QWidget* Control::Widget() {
    EnsureWidget();
    return widget_;
}

void Control::Attach(QWidget* window) {
    st_ = State{};
    st_.hwnd = NewWindowNumber();
    widget_ = CreateWidget(window);
    if (!widget_) return;
    widget_->setFont(DefaultFont());
    SetFocusPolicyFromTabStop();
    Place();
    widget_->show();
}

void Control::Detach() {
    if (auto* w = widget_) {
        widget_ = nullptr;
        if (auto* link = dynamic_cast<WidgetLink*>(w)) link->DetachControl();
    }
    st_ = State{};
}

void Control::Place() {
    if (!widget_) return;
    widget_->setGeometry(TwipsToPixelsX(st_.left), TwipsToPixelsY(st_.top),
                         std::max(0, TwipsToPixelsX(st_.width)), std::max(0, TwipsToPixelsY(st_.height)));
}

void Control::SetFocusPolicyFromTabStop() {
    if (!widget_) return;
    if (!Focusable())
        widget_->setFocusPolicy(Qt::NoFocus);
    else
        widget_->setFocusPolicy(st_.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

// ---- Geometry ------------------------------------------------------------------------------------

double Control::Left() {
    EnsureWidget();
    return st_.left;
}
double Control::Top() {
    EnsureWidget();
    return st_.top;
}
double Control::Width() {
    EnsureWidget();
    return st_.width;
}
double Control::Height() {
    EnsureWidget();
    return st_.height;
}

void Control::SetLeft(double twips) {
    EnsureWidget();
    st_.left = twips;
    Place();
}
void Control::SetTop(double twips) {
    EnsureWidget();
    st_.top = twips;
    Place();
}
void Control::SetWidth(double twips) {
    EnsureWidget();
    st_.width = twips;
    Place();
}
void Control::SetHeight(double twips) {
    EnsureWidget();
    st_.height = twips;
    Place();
}

void Control::Move(double left, double top, double width, double height) {
    EnsureWidget();
    st_.left = left;
    st_.top = top;
    st_.width = width;
    st_.height = height;
    Place();
}

void Control::SetContainer(Container& container) {
    EnsureWidget();
    st_.container = &container;
    if (!widget_) return;
    widget_->setParent(container.ContainerWidget());
    Place();
    widget_->setVisible(st_.visible);
}

// ---- State ---------------------------------------------------------------------------------------

bool Control::Visible() {
    EnsureWidget();
    return st_.visible;
}

void Control::SetVisible(bool visible) {
    EnsureWidget();
    st_.visible = visible;
    if (!widget_) return;
    ++form_->sideEffectDepth_;
    widget_->setVisible(visible);
    --form_->sideEffectDepth_;
}

bool Control::Enabled() {
    EnsureWidget();
    return st_.enabled;
}

void Control::SetEnabled(bool enabled) {
    EnsureWidget();
    st_.enabled = enabled;
    if (!widget_) return;
    ++form_->sideEffectDepth_;
    widget_->setEnabled(enabled);
    --form_->sideEffectDepth_;
}

bool Control::TabStop() {
    EnsureWidget();
    return st_.tabStop;
}

void Control::SetTabStop(bool tabStop) {
    EnsureWidget();
    st_.tabStop = tabStop;
    SetFocusPolicyFromTabStop();
}

bool Control::CausesValidation() {
    EnsureWidget();
    return st_.causesValidation;
}
void Control::SetCausesValidation(bool causes) {
    EnsureWidget();
    st_.causesValidation = causes;
}

std::string Control::Tag() {
    EnsureWidget();
    return st_.tag;
}
void Control::SetTag(const std::string& tag) {
    EnsureWidget();
    st_.tag = tag;
}

uint32_t Control::BackColor() {
    EnsureWidget();
    if (st_.hasBackColor) return st_.backColor;
    return widget_ ? FromQColor(widget_->palette().color(widget_->backgroundRole())) : kButtonFace;
}

void Control::SetBackColor(uint32_t vbColor) {
    EnsureWidget();
    st_.hasBackColor = true;
    st_.backColor = vbColor;
    ApplyBackground();
}

bool Control::EffectiveBackground(uint32_t& color) const {
    if (st_.highlighted) {
        color = st_.highlight;
        return true;
    }
    if (st_.hasBackColor) {
        color = st_.backColor;
        return true;
    }
    return false;
}

void Control::ApplyBackground() {
    if (!widget_) return;
    uint32_t color;
    QPalette pal = widget_->palette();
    if (EffectiveBackground(color)) {
        pal.setColor(widget_->backgroundRole(), ToQColor(color));
        widget_->setAutoFillBackground(true);
    } else {
        pal.setColor(widget_->backgroundRole(),
                     QApplication::palette(widget_).color(widget_->backgroundRole()));
    }
    widget_->setPalette(pal);
}

void Control::SetHighlight(bool on, uint32_t color) {
    st_.highlighted = on;
    st_.highlight = color;
    ApplyBackground();
}

QFont Control::Font() {
    EnsureWidget();
    return widget_ ? widget_->font() : DefaultFont();
}

std::string Control::FontName() {
    return FromQString(Font().family());
}
double Control::FontSize() {
    return Font().pointSizeF();
}
bool Control::FontBold() {
    return Font().bold();
}

void Control::SetFontName(const std::string& name) {
    QFont f = Font();
    f.setFamily(ToQString(name));
    if (widget_) widget_->setFont(f);
}

void Control::SetFontSize(double points) {
    QFont f = Font();
    f.setPointSizeF(points);
    if (widget_) widget_->setFont(f);
}

void Control::SetFontBold(bool bold) {
    QFont f = Font();
    f.setBold(bold);
    if (widget_) widget_->setFont(f);
}

// ---- Focus and the rest ----------------------------------------------------------------------------

bool Control::CanTakeFocus() {
    if (!Focusable() || !widget_ || !form_->shown_) return false;
    if (!st_.visible || !st_.enabled) return false;
    for (Container* c = st_.container; c; c = c->Owner().st_.container) {
        Control& owner = c->Owner();
        if (!owner.st_.visible || !owner.st_.enabled) return false;
    }
    return true;
}

void Control::SetFocus() {
    EnsureWidget();
    if (!CanTakeFocus()) vb::Raise(vb::kInvalidProcedureCall);
    form_->MoveFocus(this, Form::FocusCause::Code);
}

bool Control::HasFocus() {
    return form_ && form_->loaded_ && form_->focus_ == this;
}

void Control::ZOrder(int position) {
    EnsureWidget();
    if (!widget_) return;
    if (position == 0)
        widget_->raise();
    else
        widget_->lower();
}

void Control::Refresh() {
    EnsureWidget();
    if (widget_ && widget_->isVisible()) widget_->repaint();
}

int32_t Control::hWnd() {
    EnsureWidget();
    return st_.hwnd;
}

void Control::RaiseChange() {
    if (!Designing()) Change();
}

std::string TextControl::SelText() {
    const std::string t = Text();
    const int start = SelStart(), length = SelLength();
    if (start < 0 || start >= static_cast<int>(t.size())) return {};
    return t.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

// ---- What the widgets report -----------------------------------------------------------------------

void ControlAccess::FocusIn(Control* c, Qt::FocusReason reason) {
    if (c->form_) c->form_->QtFocusIn(c, reason);
}

bool ControlAccess::MousePress(Control* c, QMouseEvent* e) {
    // A press of its own: the release of a swallowed one may never have come (a message box that
    // the validate showed took it), and is not waited for past this press.
    c->st_.eatRelease = c->st_.eatPress;
    if (std::exchange(c->st_.eatPress, false)) return true;
    const QPointF p = e->position();
    c->MouseDown(VbButton(e->button()), VbShift(e->modifiers()), static_cast<float>(p.x() * TwipsPerPixelX()),
                 static_cast<float>(p.y() * TwipsPerPixelY()));
    return c->widget_ == nullptr;
}

void ControlAccess::AfterMousePress(Control* c, QMouseEvent* e) {
    e->accept();
    if (c->widget_) c->AfterUserInput(Control::Input::Press);
}

bool ControlAccess::MouseRelease(Control* c, QMouseEvent*) {
    return std::exchange(c->st_.eatRelease, false);
}

void ControlAccess::AfterMouseRelease(Control* c, QMouseEvent* e) {
    e->accept();
    if (!c->widget_) return;
    const QPointF p = e->position();
    c->MouseUp(VbButton(e->button()), VbShift(e->modifiers()), static_cast<float>(p.x() * TwipsPerPixelX()),
               static_cast<float>(p.y() * TwipsPerPixelY()));
    if (c->widget_) c->AfterUserInput(Control::Input::Release);
}

bool ControlAccess::MouseDoubleClick(Control* c, QMouseEvent*) {
    // The second press of a double click, as a press.
    c->st_.eatRelease = c->st_.eatPress;
    return std::exchange(c->st_.eatPress, false);
}

void ControlAccess::AfterMouseDoubleClick(Control* c, QMouseEvent* e) {
    e->accept();
    if (c->widget_) c->AfterUserDoubleClick();
}

void ControlAccess::KeyPress(Control* c, QKeyEvent* e, const std::function<void(QKeyEvent*)>& base) {
    if (!c->form_) return base(e);
    c->form_->DispatchKeyPress(c, e, [c, &base](QKeyEvent* k) {
        base(k);
        if (c->widget_) c->AfterUserInput(Control::Input::Key);
    });
}

void ControlAccess::KeyRelease(Control* c, QKeyEvent* e) {
    if (c->form_) c->form_->DispatchKeyRelease(c, e);
}

bool ControlAccess::Shortcut(Control* c) {
    if (!c->form_ || !c->form_->loaded_) return false;
    return !c->form_->MoveFocus(c, Form::FocusCause::User);
}

}  // namespace ui
