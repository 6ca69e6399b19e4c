// Driving forms from tests: the scripted services, the user's actions, a screenshot.
//
//   ui::test::EnsureApplication();            // a QApplication (offscreen under ctest)
//   ui::test::ScriptedServices ui;            // installed until it goes out of scope
//   ui.OnModal<FreezeReason>([](FreezeReason& f) {
//       ui::test::Type(f.frzReason, "damaged");
//       ui::test::Click(f.Ok);                 // focus moves to OK (Validate runs), then Click
//   });
//   ui.AnswerMsgBox(ui::vbYes, "Freeze");      // the next message box, whose text holds "Freeze"
//   ... run the code under test ...
//   EXPECT_EQ(ui.MsgBoxes().at(0).title, "Vurazeviv");
//
// A modal form or message box that the test did not script is a failure: it is reported through
// the failure handler (ui/gtest_ui.h makes it a GoogleTest failure), the form is hidden and the
// box answers its first button, so the code under test goes on. Scripts and answers left unused
// when the object goes away are failures too.
#pragma once

#include <QDateTime>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/services.h"

namespace ui::test {

// Creates the QApplication for tests (offscreen unless QT_QPA_PLATFORM says otherwise) and
// installs the font substitutions.
void EnsureApplication();

// Raised by End() under scripted services, so that nothing after it runs.
struct ProgramEnded {
    int exitCode;
};

struct MsgBoxCall {
    std::string text;
    int style;
    std::string title;  // as shown (the application title when the caller gave none)
    int answer;
};

struct HelpCall {
    int32_t window;
    std::string helpFile;
    int command;
    int32_t data;
};

class ScriptedServices : public Services {
  public:
    using FailureHandler = std::function<void(const std::string&)>;
    // Installs itself; the default failure handler prints the message and aborts.
    ScriptedServices();
    // Reports unused scripts, puts the previous services back and destroys the default forms.
    ~ScriptedServices() override;
    void SetFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }
    const std::vector<std::string>& Failures() const { return failures_; }

    // The next modal show of a form of class T runs `script` (which acts as the user: fills
    // fields, presses a button). The form must be hidden or unloaded when the script returns.
    template <class T>
    void OnModal(std::function<void(T&)> script) {
        AddScript(
            TypeName<T>(), [script](Form& f) { script(static_cast<T&>(f)); },
            [](Form& f) { return dynamic_cast<T*>(&f) != nullptr; }, false);
    }
    // Every modal show of a T, for the rest of the test.
    template <class T>
    void OnEveryModal(std::function<void(T&)> script) {
        AddScript(
            TypeName<T>(), [script](Form& f) { script(static_cast<T&>(f)); },
            [](Form& f) { return dynamic_cast<T*>(&f) != nullptr; }, true);
    }
    // By the form's name, for forms of classes the test cannot name.
    void OnModalNamed(const std::string& formName, std::function<void(Form&)> script);

    // The answer of the next message box. With `textContains`, a box whose text does not hold it
    // is a failure.
    void AnswerMsgBox(int answer = vbOK, std::string textContains = {});
    const std::vector<MsgBoxCall>& MsgBoxes() const { return boxes_; }

    // The next file dialog: the chosen path, or nullopt for Cancel; `filterIndex` (1-based) is the
    // filter entry the user chose, 0 to keep the one the dialog was opened with.
    void AnswerFileDialog(std::optional<std::string> path, int filterIndex = 0);
    const std::vector<FileDialogRequest>& FileDialogs() const { return fileDialogs_; }

    void SetHelpResult(int result) { helpResult_ = result; }
    const std::vector<HelpCall>& HelpCalls() const { return helpCalls_; }
    int Beeps() const { return beeps_; }
    int DoEventsCalls() const { return doEvents_; }
    void SetNow(const QDateTime& now) { now_ = now; }
    // The Shift, Ctrl and Alt state that KeyboardShiftState answers.
    void SetShiftState(int shift) { shift_ = shift; }
    std::optional<int> EndedWith() const { return ended_; }

    // Services.
    int MsgBox(const std::string& text, int style, const std::string& title) override;
    void RunModal(Form& form) override;
    void DoEvents() override;
    void SetScreenPointer(int pointer) override { pointer_ = pointer; }
    int ScreenPointer() const override { return pointer_; }
    void Beep() override { ++beeps_; }
    int WinHelp(int32_t window, const std::string& helpFile, int command, int32_t data) override;
    QDateTime Now() override;
    int KeyboardShiftState() override { return shift_; }
    bool FileDialog(FileDialogRequest& request) override;
    [[noreturn]] void EndProgram(int exitCode) override;

  private:
    struct Script {
        std::string name;
        std::function<void(Form&)> run;
        std::function<bool(Form&)> matches;
        bool every;
    };
    struct Answer {
        int answer;
        std::string textContains;
    };
    template <class T>
    static std::string TypeName() {
        return Demangle(typeid(T).name());
    }
    static std::string Demangle(const char* name);
    void AddScript(std::string name, std::function<void(Form&)> run, std::function<bool(Form&)> matches,
                   bool every);
    void Fail(const std::string& message);

    Services* previous_;
    FailureHandler onFailure_;
    std::vector<std::string> failures_;
    std::deque<Script> scripts_;
    std::deque<Answer> answers_;
    struct FileAnswer {
        std::optional<std::string> path;
        int filterIndex = 0;
    };
    std::deque<FileAnswer> fileAnswers_;
    std::vector<MsgBoxCall> boxes_;
    std::vector<FileDialogRequest> fileDialogs_;
    std::vector<HelpCall> helpCalls_;
    int helpResult_ = 1;
    int beeps_ = 0;
    int doEvents_ = 0;
    int pointer_ = 0;
    int shift_ = 0;
    std::optional<QDateTime> now_;
    std::optional<int> ended_;
};

// ---- The user's actions -----------------------------------------------------------------------

// Clicks a control as the user does: the focus moves to it first (the control that loses it
// validates, and a cancel stops the click); then a button clicks, an option is selected, a
// check box toggles. Returns false when a validate kept the focus.
bool Click(Control& control);
// Moves the focus as the user does (Tab or a click): Validate, LostFocus, GotFocus. False when
// cancelled.
bool Focus(Control& control);
// Types `text` into a text-bearing control as the user does: focus, select all, then one key per
// character through the control's key handling (KeyDown, KeyPress, MaxLength, Change each time).
bool Type(TextControl& control, const std::string& text);
// One key on the control that has the form's focus (or on the form itself): VB key code, Shift
// bits, and the character it types (0 for none).
void PressKey(Form& form, int keyCode, int shift = 0, int ascii = 0);
// Clicks line `index` of a list box with Shift bits (Ctrl toggles, Shift extends).
void ClickLine(ListBox& list, int index, int shift = 0);
void DoubleClickLine(ListBox& list, int index);
// Clicks item `index` (1-based) of a list view.
void ClickItem(ListView& list, int index, int shift = 0);
void DoubleClickItem(ListView& list, int index);
// Chooses item `index` of a combo's list as the user does (Click).
void ChooseItem(ComboBox& combo, int index);
// The close box of the form's window.
void CloseBox(Form& form);
// Lets events run for `milliseconds` (timers tick).
void Wait(int milliseconds);

// ---- Looking at a form ------------------------------------------------------------------------

// Renders the form's client area, with a caption bar and frame drawn to its outer size, into a
// PNG file. Works offscreen and under Xvfb. False when the file cannot be written.
bool SaveScreenshot(Form& form, const std::string& path);

}  // namespace ui::test
