#include "Operation.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace qvcomms {

namespace {

QString BoxText(const std::string& text) {
    QString s = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

class DialogMessages final : public UserMessages {
  public:
    void ShowError(const std::string& text) override {
        QMessageBox::critical(nullptr, QStringLiteral("Error"), BoxText(text), QMessageBox::Ok);
    }
    void ShowInformation(const std::string& text) override {
        QMessageBox::information(nullptr, QStringLiteral("Information"), BoxText(text), QMessageBox::Ok);
    }
    void ShowMessage(const std::string& text) override {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), BoxText(text), QMessageBox::Ok);
        box.exec();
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
    void ShowError(const std::string& text) override { std::fputs(ConsoleLine(text).c_str(), stderr); }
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
