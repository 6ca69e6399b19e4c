// The program as a user meets it, once per run: the demo records office copied afresh, the demo
// user signed on, start-up run as main runs it, and services that answer every message box with
// its first choice, run the scripts given for the modal forms and tell afterwards what was said,
// what was shown and what the database holds.
//
//   mouse::Office office;                       // started; the main window is up
//   office.OnModal("ArchDlg", [&](ui::Form& f) { ... });
//   ui::test::Click(office.Window().ArchiveBtn);
//   office.Told();                              // {"Vurazeviv: File not found ..."}
//   office.Database();                          // every table's records
//
// One Office at a time; it installs itself as the UI services for its life.
#pragma once

#include <QDateTime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/services.h"

class Archiving;

namespace ui {
class Control;
class Form;
}  // namespace ui

namespace mouse {

// The day the demo office is built against and the clock says: the runs of one row meet the same
// dates.
QDateTime Today();

// Every table's records, table by table in name order, each record as text.
using Tables = std::map<std::string, std::vector<std::string>>;

class Office final : public ui::Services {
  public:
    Office();
    ~Office() override;
    Office(const Office&) = delete;
    Office& operator=(const Office&) = delete;

    // False with the reason in Error() when the office could not be started.
    bool Started() const { return started_; }
    const std::string& Error() const { return error_; }
    Archiving& Window();

    // Each modal show of the form named `form` runs `script` (a form left shown is hidden).
    void OnModal(const std::string& form, std::function<void(ui::Form&)> script);
    // "title: text" of every message box, in order.
    const std::vector<std::string>& Told() const { return told_; }
    // The modal forms shown, in order ("(no script)" after those nobody drove).
    const std::vector<std::string>& Shown() const { return shown_; }
    // The records as they stand, read through a connection of the test's own.
    Tables Database() const;

    // Services.
    int MsgBox(const std::string& text, int style, const std::string& title) override;
    void RunModal(ui::Form& form) override;
    void DoEvents() override;
    void SetScreenPointer(int pointer) override { pointer_ = pointer; }
    int ScreenPointer() const override { return pointer_; }
    void Beep() override {}
    int WinHelp(int32_t, const std::string&, int, int32_t) override { return 1; }
    QDateTime Now() override { return Today(); }
    int KeyboardShiftState() override { return 0; }
    bool FileDialog(ui::FileDialogRequest&) override { return false; }
    [[noreturn]] void EndProgram(int exitCode) override;

  private:
    ui::Services* previous_;
    std::string folder_, session_, database_, error_;
    bool started_ = false;
    int pointer_ = 0;
    std::map<std::string, std::function<void(ui::Form&)>> scripts_;
    std::vector<std::string> told_, shown_;
};

// Raised by EndProgram, so that nothing after the program's end runs.
struct ProgramEnded {
    int exitCode;
};

// ---- The user's hands ---------------------------------------------------------------------------

// Brings the form's window forward and waits until it is active, as the window manager does for
// a dialog that opens: focus events go to the active window only. False when it never became so.
bool Activate(ui::Form& form);
// The control of `form` named `name` (element `index` of an array), or nullptr.
ui::Control* Find(ui::Form& form, const std::string& name, int index = -1);
// A real mouse click (press, then release) at the middle of the control, or at `x` pixels from its
// left edge when x >= 0.
void ClickWithMouse(ui::Control& control, int x = -1);
// The same click with its release posted before the press is sent, as a display server has both
// queued by the time the program reads the press.
void ClickWithReleaseQueued(ui::Control& control);
// Lets the events due within `milliseconds` run (an access key's click comes 100 ms after it).
void Settle(int milliseconds = 150);

}  // namespace mouse
