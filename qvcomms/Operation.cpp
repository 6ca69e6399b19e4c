#include "Operation.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdio>

namespace qvcomms {

namespace {

QString BoxText(const std::string& text) {
    QString s = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

// The window a box belongs to: the operation window in front if one shows, else the main window.
// The box is a child of that window and stays on top itself: a window manager then stacks it above
// every window of ours, those that stay on top included.
QWidget* BoxOwner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* owner = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        Qt::WindowType type = w->windowType();
        if (!w->isVisible() || w->isMinimized() || (type != Qt::Window && type != Qt::Dialog)) continue;
        if (!qobject_cast<QMainWindow*>(w)) return w;
        owner = w;
    }
    return owner;
}

int ShowBox(QMessageBox::Icon icon, const QString& title, const std::string& text) {
    QMessageBox box(icon, title, BoxText(text), QMessageBox::Ok, BoxOwner());
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return box.exec();
}

class DialogMessages final : public UserMessages {
  public:
    void ShowError(const std::string& text, const std::string&) override {
        ShowBox(QMessageBox::Critical, QStringLiteral("Error"), text);
    }
    void ShowInformation(const std::string& text) override {
        ShowBox(QMessageBox::Information, QStringLiteral("Information"), text);
    }
    void ShowMessage(const std::string& text) override {
        ShowBox(QMessageBox::NoIcon, QApplication::applicationName(), text);
    }
    void Beep() override { QApplication::beep(); }
};

std::string ConsoleLine(std::string text) {
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text + "\n";
}

class ConsoleMessages final : public UserMessages {
  public:
    void ShowError(const std::string& text, const std::string& subject) override {
        std::fputs(ConsoleErrorLine(text, subject).c_str(), stderr);
    }
    void ShowInformation(const std::string& text) override { Print(text); }
    void ShowMessage(const std::string& text) override { Print(text); }
    void Beep() override {}

  private:
    static void Print(const std::string& text) {
        std::fputs(ConsoleLine(text).c_str(), stdout);
        std::fflush(stdout);
    }
};

}  // namespace

std::string ConsoleErrorLine(const std::string& text, const std::string& subject) {
    if (subject.empty() || text.find(subject) != std::string::npos) return ConsoleLine(text);
    return ConsoleLine(subject + ": " + text);
}

std::unique_ptr<UserMessages> NewDialogMessages() {
    return std::make_unique<DialogMessages>();
}
std::unique_ptr<UserMessages> NewConsoleMessages() {
    return std::make_unique<ConsoleMessages>();
}

Services ProductionServices(UserMessages& messages, OperationGate& gate, std::string devicePattern) {
    Services s;
    s.messages = &messages;
    s.gate = &gate;
    s.newPort = [pattern = std::move(devicePattern)] { return NewQtSerialPort(pattern); };
    s.newTimer = [] { return NewQtTimer(); };
    s.now = [] { return QDateTime::currentDateTime(); };
    return s;
}

std::string PortOpenMessage(const std::string& whatFailed) {
    return "Com Port Open Error - " + whatFailed + "\rWrong COM Port? - Check in Tools/Options";
}

}  // namespace qvcomms
