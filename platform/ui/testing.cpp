#include "ui/testing.h"

#include <cxxabi.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>

#include "ui/access_p.h"
#include "ui/focushelper.h"
#include "ui/metrics.h"
#include "ui/text1252.h"
#include "ui/widgets_p.h"

namespace ui::test {

void EnsureApplication() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "boxwell-tests";
        static char* argv[] = {name, nullptr};
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);  // lives as long as the test program
    }
    InitializeApplication();
}

// ---- Scripted services --------------------------------------------------------------------------

ScriptedServices::ScriptedServices() : previous_(InstallServices(this)) {
    onFailure_ = [](const std::string& message) {
        std::fprintf(stderr, "ui test failure: %s\n", message.c_str());
        std::abort();
    };
}

ScriptedServices::~ScriptedServices() {
    for (const Script& s : scripts_) {
        if (!s.every) Fail("the script for modal form " + s.name + " never ran");
    }
    for (const Answer& a : answers_) {
        Fail("a message box answer was never used" +
             (a.textContains.empty() ? "" : " (\"" + a.textContains + "\")"));
    }
    if (!fileAnswers_.empty()) Fail("a file dialog answer was never used");
    ResetDefaultForms();
    FocusHelper::Release();
    InstallServices(previous_);
}

std::string ScriptedServices::Demangle(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : name;
    std::free(readable);
    return out;
}

void ScriptedServices::Fail(const std::string& message) {
    failures_.push_back(message);
    if (onFailure_) onFailure_(message);
}

void ScriptedServices::AddScript(std::string name, std::function<void(Form&)> run,
                                 std::function<bool(Form&)> matches, bool every) {
    scripts_.push_back(Script{std::move(name), std::move(run), std::move(matches), every});
}

void ScriptedServices::OnModalNamed(const std::string& formName, std::function<void(Form&)> script) {
    AddScript(
        formName, std::move(script), [formName](Form& f) { return f.Name() == formName; }, false);
}

void ScriptedServices::AnswerMsgBox(int answer, std::string textContains) {
    answers_.push_back(Answer{answer, std::move(textContains)});
}

void ScriptedServices::AnswerFileDialog(std::optional<std::string> path, int filterIndex) {
    fileAnswers_.push_back(FileAnswer{std::move(path), filterIndex});
}

int ScriptedServices::MsgBox(const std::string& text, int style, const std::string& title) {
    int answer;
    if (answers_.empty()) {
        Fail("unscripted message box \"" + title + "\": \"" + text + "\"");
        static const int kFirst[] = {vbOK, vbOK, vbAbort, vbYes, vbYes, vbRetry, vbOK, vbOK};
        answer = kFirst[style & 7];
    } else {
        const Answer a = answers_.front();
        answers_.pop_front();
        if (!a.textContains.empty() && text.find(a.textContains) == std::string::npos) {
            Fail("message box \"" + text + "\" was expected to say \"" + a.textContains + "\"");
        }
        answer = a.answer;
    }
    boxes_.push_back(MsgBoxCall{text, style, title, answer});
    return answer;
}

void ScriptedServices::RunModal(Form& form) {
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
        if (!it->matches(form)) continue;
        const Script s = *it;
        if (!s.every) scripts_.erase(it);
        s.run(form);
        if (form.IsShown()) {
            Fail("modal form " + form.Name() + " is still shown after its script");
            form.Hide();
        }
        return;
    }
    Fail("unscripted modal form " + form.Name());
    form.Hide();
}

void ScriptedServices::DoEvents() {
    ++doEvents_;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int ScriptedServices::WinHelp(int32_t window, const std::string& helpFile, int command, int32_t data) {
    helpCalls_.push_back(HelpCall{window, helpFile, command, data});
    return helpResult_;
}

QDateTime ScriptedServices::Now() {
    return now_ ? *now_ : QDateTime::currentDateTime();
}

bool ScriptedServices::FileDialog(FileDialogRequest& request) {
    fileDialogs_.push_back(request);
    if (fileAnswers_.empty()) {
        Fail("unscripted file dialog \"" + request.title + "\"");
        return false;
    }
    const FileAnswer a = fileAnswers_.front();
    fileAnswers_.pop_front();
    if (!a.path) return false;
    request.fileName = *a.path;
    if (a.filterIndex != 0) request.filterIndex = a.filterIndex;
    return true;
}

void ScriptedServices::EndProgram(int exitCode) {
    ended_ = exitCode;
    throw ProgramEnded{exitCode};
}

// ---- The user's actions -------------------------------------------------------------------------

bool Focus(Control& control) {
    Form& form = control.Parent();
    form.EnsureLoaded();
    if (!FormAccess::Focusable(control)) return true;
    if (!FormAccess::CanTakeFocus(control)) return false;
    return FormAccess::UserFocus(form, control);
}

bool Click(Control& control) {
    control.Parent().EnsureLoaded();
    if (FormAccess::Focusable(control) && !FormAccess::CanTakeFocus(control)) return false;
    if (!Focus(control)) return false;
    switch (control.Kind()) {
        case ControlKind::OptionButton:
            static_cast<OptionButton&>(control).SetValue(true);
            break;
        case ControlKind::CheckBox: {
            auto& c = static_cast<CheckBox&>(control);
            c.SetValue(c.Value() == vbChecked ? vbUnchecked : vbChecked);
            break;
        }
        default:
            break;
    }
    control.Click();
    return true;
}

namespace {

void SendKey(QWidget* target, int keyCode, int shift, int ascii) {
    QKeyEvent press = MakeKeyEvent(QEvent::KeyPress, keyCode, shift, ascii);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release = MakeKeyEvent(QEvent::KeyRelease, keyCode, shift, ascii);
    QCoreApplication::sendEvent(target, &release);
}

QWidget* KeyTarget(Form& form) {
    Control* c = form.ActiveControl();
    QWidget* w = c ? c->Widget() : nullptr;
    return w ? w : form.Window();
}

}  // namespace

bool Type(TextControl& control, const std::string& text) {
    if (!Focus(control)) return false;
    control.SetSelStart(0);
    control.SetSelLength(static_cast<int>(control.Text().size()));
    QWidget* w = control.Widget();
    if (text.empty()) {
        SendKey(w, 46, 0, 0);
        return true;
    }
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        int vk = 0;
        if (c >= 'a' && c <= 'z')
            vk = c - 32;
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')
            vk = c;
        SendKey(control.Widget(), vk, 0, c);
        if (!control.Parent().IsLoaded()) break;
    }
    return true;
}

void PressKey(Form& form, int keyCode, int shift, int ascii) {
    form.EnsureLoaded();
    if (keyCode == 9) {
        // Tab moves the focus through the tab order as the user's Tab does.
        if (Control* next = FormAccess::NextInTabOrder(form, shift & vbShiftMask))
            FormAccess::UserFocus(form, *next);
        return;
    }
    if (ascii == 0 && (keyCode == 13 || keyCode == 27 || keyCode == 8)) ascii = keyCode;
    SendKey(KeyTarget(form), keyCode, shift, ascii);
}

namespace {

Qt::KeyboardModifiers Modifiers(int shift) {
    Qt::KeyboardModifiers m;
    if (shift & vbShiftMask) m |= Qt::ShiftModifier;
    if (shift & vbCtrlMask) m |= Qt::ControlModifier;
    if (shift & vbAltMask) m |= Qt::AltModifier;
    return m;
}

void MouseOn(QAbstractItemView* view, const QModelIndex& index, int shift, bool twice) {
    view->scrollTo(index);
    const QPoint p = view->visualRect(index).center();
    const QPoint global = view->viewport()->mapToGlobal(p);
    const Qt::KeyboardModifiers m = Modifiers(shift);
    auto send = [&](QEvent::Type type) {
        QMouseEvent e(type, QPointF(p), QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, m);
        QCoreApplication::sendEvent(view->viewport(), &e);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    if (twice) {
        send(QEvent::MouseButtonDblClick);
        send(QEvent::MouseButtonRelease);
    }
}

}  // namespace

void ClickLine(ListBox& list, int index, int shift) {
    if (!Focus(list)) return;
    auto* view = static_cast<QListView*>(list.Widget());
    MouseOn(view, view->model()->index(index, 0), shift, false);
}

void DoubleClickLine(ListBox& list, int index) {
    if (!Focus(list)) return;
    auto* view = static_cast<QListView*>(list.Widget());
    MouseOn(view, view->model()->index(index, 0), 0, true);
}

void ClickItem(ListView& list, int index, int shift) {
    if (!Focus(list)) return;
    auto* view = static_cast<QTreeView*>(list.Widget());
    MouseOn(view, view->model()->index(index - 1, 0), shift, false);
}

void DoubleClickItem(ListView& list, int index) {
    if (!Focus(list)) return;
    auto* view = static_cast<QTreeView*>(list.Widget());
    MouseOn(view, view->model()->index(index - 1, 0), 0, true);
}

void ChooseItem(ComboBox& combo, int index) {
    if (!Focus(combo)) return;
    auto* c = static_cast<QComboBox*>(combo.Widget());
    c->setCurrentIndex(index);
    emit c->activated(index);
}

void CloseBox(Form& form) {
    form.Window()->close();
}

void Wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- Screenshot ---------------------------------------------------------------------------------

bool SaveScreenshot(Form& form, const std::string& path) {
    QWidget* w = form.Window();
    const QPixmap client = w->grab();
    const int outerW = std::max(client.width(), TwipsToPixelsX(form.Width()));
    const int outerH = std::max(client.height(), TwipsToPixelsY(form.Height()));
    const int border = std::max(0, (outerW - client.width()) / 2);
    const int caption = std::max(0, outerH - client.height() - 2 * border);
    QImage image(outerW, outerH, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    p.fillRect(border, border, outerW - 2 * border, caption, QColor(0, 0, 128));
    p.setPen(Qt::white);
    QFont f = DefaultFont();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(border + 4, border, outerW - 2 * border - 8, caption), Qt::AlignVCenter | Qt::AlignLeft,
               ToQString(form.Caption()));
    p.drawPixmap(border, border + caption, client);
    p.end();
    return image.save(ToQString(path), "PNG");
}

}  // namespace ui::test
