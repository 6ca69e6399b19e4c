// Labels, buttons, option buttons, check boxes, containers, progress bar, timer, common dialog.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/services.h"
#include "ui/text1252.h"
#include "ui/widgets_p.h"
#include "vb/error.h"

namespace ui {
namespace {

// A caption with "&" access keys as a label shows it: single "&" dropped, "&&" kept as one.
QString LabelText(const std::string& caption) {
    QString out;
    const QString in = ToQString(caption);
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == QChar('&')) {
            if (i + 1 < in.size() && in[i + 1] == QChar('&')) {
                out += QChar('&');
                ++i;
            }
            continue;
        }
        out += in[i];
    }
    return out;
}

Qt::Alignment HorizontalAlignment(int alignment) {
    switch (alignment) {
        case 1:
            return Qt::AlignRight;
        case 2:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
    }
}

}  // namespace

// ---- Label -------------------------------------------------------------------------------------

QWidget* Label::CreateWidget(QWidget* parent) {
    caption_.clear();
    label_ = new VbWidget<QLabel>(this, parent);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setTextFormat(Qt::PlainText);
    return label_;
}

void Label::Detach() {
    label_ = nullptr;
    Control::Detach();
}

std::string Label::Caption() {
    EnsureWidget();
    return caption_;
}

void Label::SetCaption(const std::string& caption) {
    EnsureWidget();
    caption_ = caption;
    label_->setText(LabelText(caption));
}

void Label::SetAlignment(int alignment) {
    EnsureWidget();
    label_->setAlignment(HorizontalAlignment(alignment) | Qt::AlignTop);
}

void Label::SetWordWrap(bool wrap) {
    EnsureWidget();
    label_->setWordWrap(wrap);
}

bool Label::WordWrap() {
    EnsureWidget();
    return label_->wordWrap();
}

// ---- Buttons -------------------------------------------------------------------------------------

template <class W>
W* ButtonControl::MakeButton(QWidget* parent) {
    auto* b = new VbWidget<W>(this, parent);
    button_ = b;
    QObject::connect(b, &QAbstractButton::clicked, b, [this, b] {
        if (button_ == b) Click();
    });
    return b;
}

void ButtonControl::Detach() {
    button_ = nullptr;
    Control::Detach();
}

std::string ButtonControl::Caption() {
    EnsureWidget();
    return FromQString(button_->text());
}

void ButtonControl::SetCaption(const std::string& caption) {
    EnsureWidget();
    button_->setText(ToQString(caption));
}

// ---- Command button --------------------------------------------------------------------------

QWidget* CommandButton::CreateWidget(QWidget* parent) {
    QPushButton* b = MakeButton<QPushButton>(parent);
    b->setAutoDefault(false);
    return b;
}

bool CommandButton::Default() {
    EnsureWidget();
    return Parent().DefaultButton() == this;
}

void CommandButton::SetDefault(bool isDefault) {
    EnsureWidget();
    Parent().SetDefaultButton(this, isDefault);
}

bool CommandButton::Cancel() {
    EnsureWidget();
    return Parent().CancelButton() == this;
}

void CommandButton::SetCancel(bool isCancel) {
    EnsureWidget();
    Parent().SetCancelButton(this, isCancel);
}

void CommandButton::ShowAsDefault(bool on) {
    if (button_) static_cast<QPushButton*>(button_)->setDefault(on);
}

void CommandButton::SetPicture(const std::string& path) {
    EnsureWidget();
    QPixmap pm(ToQString(path));
    if (pm.isNull()) vb::Raise(vb::kFileNotFound);
    button_->setIcon(QIcon(pm));
    button_->setIconSize(pm.size());
}

// ---- Option button -------------------------------------------------------------------------------

QWidget* OptionButton::CreateWidget(QWidget* parent) {
    return MakeButton<QRadioButton>(parent);
}

bool OptionButton::Value() {
    EnsureWidget();
    return button_->isChecked();
}

void OptionButton::SetValue(bool selected) {
    EnsureWidget();
    if (selected) {
        button_->setChecked(true);
    } else {
        // An exclusive group refuses to clear its selected button; VB allows it.
        button_->setAutoExclusive(false);
        button_->setChecked(false);
        button_->setAutoExclusive(true);
    }
}

// ---- Check box -----------------------------------------------------------------------------------

QWidget* CheckBox::CreateWidget(QWidget* parent) {
    return MakeButton<QCheckBox>(parent);
}

int CheckBox::Value() {
    EnsureWidget();
    switch (static_cast<QCheckBox*>(button_)->checkState()) {
        case Qt::Checked:
            return vbChecked;
        case Qt::PartiallyChecked:
            return vbGrayed;
        default:
            return vbUnchecked;
    }
}

void CheckBox::SetValue(int value) {
    EnsureWidget();
    if (value < 0 || value > 2) vb::Raise(vb::kInvalidPropertyValue);
    static_cast<QCheckBox*>(button_)->setCheckState(value == vbChecked  ? Qt::Checked
                                                    : value == vbGrayed ? Qt::PartiallyChecked
                                                                        : Qt::Unchecked);
}

// ---- Frame ---------------------------------------------------------------------------------------

QWidget* Frame::CreateWidget(QWidget* parent) {
    box_ = new VbWidget<QGroupBox>(this, parent);
    return box_;
}

void Frame::Detach() {
    box_ = nullptr;
    Control::Detach();
}

std::string Frame::Caption() {
    EnsureWidget();
    return FromQString(box_->title());
}

void Frame::SetCaption(const std::string& caption) {
    EnsureWidget();
    box_->setTitle(ToQString(caption));
}

QWidget* Frame::ContainerWidget() {
    EnsureWidget();
    return box_;
}

// ---- Picture box ---------------------------------------------------------------------------------

QWidget* PictureBox::CreateWidget(QWidget* parent) {
    picture_ = new VbWidget<QLabel>(this, parent);
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return picture_;
}

void PictureBox::Detach() {
    picture_ = nullptr;
    Control::Detach();
}

void PictureBox::LoadPicture(const std::string& path) {
    EnsureWidget();
    const QString file = QDir::current().absoluteFilePath(ToQString(path));
    QPixmap pm(file);
    if (!QFileInfo::exists(file) || pm.isNull()) vb::Raise(vb::kFileNotFound);
    picture_->setPixmap(pm);
}

void PictureBox::ClearPicture() {
    EnsureWidget();
    picture_->clear();
}

bool PictureBox::HasPicture() {
    EnsureWidget();
    return !picture_->pixmap().isNull();
}

void PictureBox::SetBorderStyle(int style) {
    EnsureWidget();
    picture_->setFrameShape(style ? QFrame::Box : QFrame::NoFrame);
}

QWidget* PictureBox::ContainerWidget() {
    EnsureWidget();
    return picture_;
}

// ---- Tab control ---------------------------------------------------------------------------------

TabControl::TabControl(Form* form, std::string name, int tabs, int index)
    : Control(form, std::move(name), index) {
    for (int i = 0; i < tabs; ++i)
        pages_.push_back(std::make_unique<Page>(*this, i));
}

QWidget* TabControl::CreateWidget(QWidget* parent) {
    auto* t = new VbWidget<QTabWidget>(this, parent);
    tabs_ = t;
    t->tabBar()->setFocusPolicy(Qt::NoFocus);
    pageWidgets_.clear();
    captions_.assign(pages_.size(), std::string());
    visible_.assign(pages_.size(), true);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        auto* page = new QWidget;
        pageWidgets_.push_back(page);
        captions_[i] = "Tab " + std::to_string(i);
        t->addTab(page, ToQString(captions_[i]));
    }
    QObject::connect(t, &QTabWidget::tabBarClicked, t, [this, t](int) {
        if (tabs_ == t) Click();
    });
    return t;
}

void TabControl::Detach() {
    tabs_ = nullptr;
    pageWidgets_.clear();
    Control::Detach();
}

void TabControl::CheckTab(int index) {
    EnsureWidget();
    if (index < 0 || index >= Tabs()) vb::Raise(vb::kInvalidPropertyValue);
}

TabControl::Page& TabControl::Tab(int index) {
    CheckTab(index);
    return *pages_[static_cast<std::size_t>(index)];
}

QWidget* TabControl::Page::ContainerWidget() {
    owner_.EnsureWidget();
    return owner_.pageWidgets_[static_cast<std::size_t>(index_)];
}

bool TabControl::Page::ShowsChildren() {
    return owner_.CurrentTab() == index_;
}

int TabControl::CurrentTab() {
    EnsureWidget();
    return tabs_->currentIndex();
}

void TabControl::SetCurrentTab(int index) {
    CheckTab(index);
    tabs_->setCurrentIndex(index);
}

std::string TabControl::TabCaption(int index) {
    CheckTab(index);
    return captions_[static_cast<std::size_t>(index)];
}

void TabControl::SetTabCaption(int index, const std::string& caption) {
    CheckTab(index);
    captions_[static_cast<std::size_t>(index)] = caption;
    tabs_->setTabText(index, ToQString(caption));
}

bool TabControl::TabVisible(int index) {
    CheckTab(index);
    return visible_[static_cast<std::size_t>(index)];
}

void TabControl::SetTabVisible(int index, bool visible) {
    CheckTab(index);
    visible_[static_cast<std::size_t>(index)] = visible;
    tabs_->setTabVisible(index, visible);
}

// ---- Progress bar --------------------------------------------------------------------------------

QWidget* ProgressBar::CreateWidget(QWidget* parent) {
    bar_ = new VbWidget<QProgressBar>(this, parent);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    return bar_;
}

void ProgressBar::Detach() {
    bar_ = nullptr;
    Control::Detach();
}

int ProgressBar::Min() {
    EnsureWidget();
    return bar_->minimum();
}
int ProgressBar::Max() {
    EnsureWidget();
    return bar_->maximum();
}
int ProgressBar::Value() {
    EnsureWidget();
    return bar_->value();
}
void ProgressBar::SetMin(int min) {
    EnsureWidget();
    bar_->setMinimum(min);
}
void ProgressBar::SetMax(int max) {
    EnsureWidget();
    bar_->setMaximum(max);
}

void ProgressBar::SetValue(int value) {
    EnsureWidget();
    if (value < bar_->minimum() || value > bar_->maximum()) vb::Raise(vb::kInvalidPropertyValue);
    bar_->setValue(value);
}

// ---- Timer ---------------------------------------------------------------------------------------

QWidget* Timer::CreateWidget(QWidget* parent) {
    interval_ = 0;
    enabled_ = true;
    auto* t = new QTimer(parent);
    timer_ = t;
    QObject::connect(t, &QTimer::timeout, t, [this, t] {
        if (timer_ == t) Tick();
    });
    return nullptr;
}

Timer::~Timer() {
    // A form destroyed without its unload leaves the QTimer to its widget, which goes later: the
    // timer must not call this control back once it is gone.
    if (timer_) {
        timer_->stop();
        QObject::disconnect(timer_, nullptr, nullptr, nullptr);
    }
}

void Timer::Detach() {
    if (timer_) timer_->stop();
    timer_ = nullptr;
    Control::Detach();
}

void Timer::Restart() {
    if (!timer_) return;
    if (enabled_ && interval_ > 0)
        timer_->start(interval_);
    else
        timer_->stop();
}

int Timer::Interval() {
    EnsureWidget();
    return interval_;
}

void Timer::SetInterval(int milliseconds) {
    EnsureWidget();
    if (milliseconds < 0 || milliseconds > 65535) vb::Raise(vb::kInvalidPropertyValue);
    interval_ = milliseconds;
    Restart();
}

bool Timer::TimerEnabled() {
    EnsureWidget();
    return enabled_;
}

void Timer::SetTimerEnabled(bool enabled) {
    EnsureWidget();
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

// ---- Common dialog -------------------------------------------------------------------------------

QWidget* CommonDialog::CreateWidget(QWidget*) {
    request_ = FileDialogRequest{};
    cancelError_ = false;
    return nullptr;
}

std::string CommonDialog::DialogTitle() {
    EnsureWidget();
    return request_.title;
}
void CommonDialog::SetDialogTitle(const std::string& title) {
    EnsureWidget();
    request_.title = title;
}
std::string CommonDialog::Filter() {
    EnsureWidget();
    return request_.filter;
}
void CommonDialog::SetFilter(const std::string& filter) {
    EnsureWidget();
    request_.filter = filter;
}
int CommonDialog::FilterIndex() {
    EnsureWidget();
    return request_.filterIndex;
}
void CommonDialog::SetFilterIndex(int index) {
    EnsureWidget();
    request_.filterIndex = index;
}
std::string CommonDialog::InitDir() {
    EnsureWidget();
    return request_.initDir;
}
void CommonDialog::SetInitDir(const std::string& dir) {
    EnsureWidget();
    request_.initDir = dir;
}
std::string CommonDialog::FileName() {
    EnsureWidget();
    return request_.fileName;
}
void CommonDialog::SetFileName(const std::string& name) {
    EnsureWidget();
    request_.fileName = name;
}
int CommonDialog::Flags() {
    EnsureWidget();
    return request_.flags;
}
void CommonDialog::SetFlags(int flags) {
    EnsureWidget();
    request_.flags = flags;
}
bool CommonDialog::CancelError() {
    EnsureWidget();
    return cancelError_;
}
void CommonDialog::SetCancelError(bool raise) {
    EnsureWidget();
    cancelError_ = raise;
}

void CommonDialog::ShowSave() {
    Run(true);
}
void CommonDialog::ShowOpen() {
    Run(false);
}

void CommonDialog::Run(bool save) {
    EnsureWidget();
    FileDialogRequest r = request_;
    r.save = save;
    if (!Svc().FileDialog(r)) {
        if (cancelError_) vb::Raise(vb::kCancelSelected);
        return;
    }
    request_.fileName = r.fileName;
    request_.filterIndex = r.filterIndex;
}

// ---- Hosted widget -------------------------------------------------------------------------------

QWidget* HostControl::CreateWidget(QWidget* parent) {
    return factory_ ? factory_(parent) : new QWidget(parent);
}

// ---- Window updates ------------------------------------------------------------------------------

namespace {
QPointer<QWidget> g_locked;  // cleared by Qt when the widget goes with its form
}

void LockWindowUpdate(Control* control) {
    if (g_locked) g_locked->setUpdatesEnabled(true);
    g_locked = nullptr;
    if (!control) return;
    g_locked = control->Widget();
    if (g_locked) g_locked->setUpdatesEnabled(false);
}

}  // namespace ui
