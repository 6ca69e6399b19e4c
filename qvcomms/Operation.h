// What every terminal operation shares: its result, the rule of one operation at a time, how it
// speaks to the user, and the services it is built from.
#pragma once

#include <QDateTime>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "SerialPort.h"
#include "Timer.h"

namespace qvcomms {

// The terminal type of the serial cradle; every other type is a Windows CE terminal.
inline constexpr std::string_view kSerialTerminalType = "F734";

enum class Outcome {
    Succeeded,
    Failed,    // the operation could not be done; `message` says why
    TimedOut,  // the terminal stopped answering
    Aborted,   // the user closed the operation's window
    Busy,      // refused because another operation is running; nothing was touched
};

struct OperationResult {
    Outcome outcome = Outcome::Succeeded;
    // The text the user was shown (or, for the download, the log line that ended it); empty on
    // success.
    std::string message;
    // The file the operation wrote for its caller, when it writes one (the export file).
    std::string file;

    bool ok() const { return outcome == Outcome::Succeeded; }
};

// Only one terminal operation runs at a time: the windows enter the gate when they start one and
// leave it when it has ended. Not thread-safe.
class OperationGate {
  public:
    // Returns false, changing nothing, when an operation is already running.
    bool TryEnter() {
        if (busy_) return false;
        busy_ = true;
        return true;
    }
    void Leave() { busy_ = false; }
    bool Busy() const { return busy_; }

  private:
    bool busy_ = false;
};

inline constexpr const char* kBusyMessage = "Another Operation Is Running - Please Wait Until It Ends";

// How operations tell the user things. Texts are single-byte program text; a CR in a text is a
// line break. Every box opens above the program's windows, those that stay on top included.
class UserMessages {
  public:
    virtual ~UserMessages() = default;
    // A modal error box with one OK button. In batch mode a line on standard error, which begins
    // with `subject` (the file or device the failure concerns) unless the text names it already.
    virtual void ShowError(const std::string& text, const std::string& subject = {}) = 0;
    // The same with the information icon.
    virtual void ShowInformation(const std::string& text) = 0;
    // The same without an icon.
    virtual void ShowMessage(const std::string& text) = 0;
    // The system's default sound.
    virtual void Beep() = 0;
};

// Message boxes for interactive use.
std::unique_ptr<UserMessages> NewDialogMessages();
// Errors on standard error, other messages on standard output, no sound: batch mode never waits.
std::unique_ptr<UserMessages> NewConsoleMessages();

// The line batch mode prints for an error: "subject: text", or the text alone when it has no
// subject or names it already. CRs become line ends.
std::string ConsoleErrorLine(const std::string& text, const std::string& subject);

// What the operation windows are built from; the program passes the production set, tests their
// fakes. Every member must be set and outlive the windows.
struct Services {
    UserMessages* messages = nullptr;
    OperationGate* gate = nullptr;
    std::function<std::unique_ptr<SerialPort>()> newPort;
    std::function<std::unique_ptr<Timer>()> newTimer;
    std::function<QDateTime()> now;
};

// QSerialPort ports named through `devicePattern`, QTimer timers and the local clock.
Services ProductionServices(UserMessages& messages, OperationGate& gate,
                            std::string devicePattern = std::string(kDefaultDevicePattern));

// The port-open message of an operation: "Com Port Open Error - " + what failed, CR, the hint.
std::string PortOpenMessage(const std::string& whatFailed);

}  // namespace qvcomms
