// What the forms ask of the system besides their own windows: message boxes, the modal loop,
// yielding to pending events, the screen pointer, beep, help, the clock, the keyboard state, the
// file dialogs and the end of the program. One interface, two implementations: the production one
// over Qt (the default) and the scripted one of ui/testing.h, which tests install.
//
// All calls come from the UI thread.
#pragma once

#include <QDateTime>
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

class Form;

// ---- Message box styles and answers (VB's values) ---------------------------------------------

enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbSystemModal = 4096,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7
};

// Mouse pointer codes.
enum MousePointer : int { vbDefault = 0, vbArrow = 1, vbIBeam = 3, vbHourglass = 11 };

// The Shift argument of key and mouse events, and of the keyboard state.
enum ShiftBits : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// ---- The application's own values (VB's App object) -------------------------------------------

struct AppInfo {
    std::string Title;     // default title of message boxes
    std::string ExeName;   // program file name without extension
    std::string Path;      // folder of the program file
    std::string HelpFile;  // set at start-up
};
// Filled on first use from the running program (title and EXE name from its name).
AppInfo& App();

// ---- File dialogs (common dialog) -------------------------------------------------------------

struct FileDialogRequest {
    bool save = true;  // save dialog, else open dialog
    std::string title;
    std::string filter;   // "Text (*.rtf)|*.rtf|All (*.*)|*.*"
    int filterIndex = 1;  // 1-based; updated to the one chosen
    std::string initDir;
    std::string fileName;  // in: proposed name or pattern; out: the chosen path
    int flags = 0;
};

// ---- The services -----------------------------------------------------------------------------

class Services {
  public:
    virtual ~Services() = default;

    // Shows a message box and returns the answer (MsgBoxResult). `title` is never empty here.
    virtual int MsgBox(const std::string& text, int style, const std::string& title) = 0;
    // Runs the modal loop of a form that has just been shown modal; returns once it is hidden or
    // unloaded. Timers and host messages keep being served meanwhile.
    virtual void RunModal(Form& form) = 0;
    // Lets pending events run (input, timers, host messages, repaints).
    virtual void DoEvents() = 0;
    // The pointer over the whole screen: one value, not a stack.
    virtual void SetScreenPointer(int pointer) = 0;
    virtual int ScreenPointer() const = 0;
    virtual void Beep() = 0;
    // The help engine's call; non-zero means success.
    virtual int WinHelp(int32_t window, const std::string& helpFile, int command, int32_t data) = 0;
    virtual QDateTime Now() = 0;
    // Shift, Ctrl and Alt held now (ShiftBits).
    virtual int KeyboardShiftState() = 0;
    // Shows a file dialog; false when cancelled.
    virtual bool FileDialog(FileDialogRequest& request) = 0;
    // Ends the program at once: no further events, no unload handlers.
    [[noreturn]] virtual void EndProgram(int exitCode) = 0;
};

// The services in force (the production ones unless a test installed others).
Services& Svc();
// Installs `services` (not owned); nullptr goes back to production. Returns the previous ones.
Services* InstallServices(Services* services);

// The services in force when it was made, passed on call by call: the base of a wrapper that
// changes one or two of them while it lives. Installs itself on construction and puts the
// services it found back when it goes; wrappers end in the reverse order of their making.
class ForwardingServices : public Services {
  public:
    ForwardingServices() : inner_(InstallServices(nullptr)) { InstallServices(this); }
    ~ForwardingServices() override { InstallServices(inner_); }
    ForwardingServices(const ForwardingServices&) = delete;
    ForwardingServices& operator=(const ForwardingServices&) = delete;

    int MsgBox(const std::string& text, int style, const std::string& title) override {
        return inner_->MsgBox(text, style, title);
    }
    void RunModal(Form& form) override { inner_->RunModal(form); }
    void DoEvents() override { inner_->DoEvents(); }
    void SetScreenPointer(int pointer) override { inner_->SetScreenPointer(pointer); }
    int ScreenPointer() const override { return inner_->ScreenPointer(); }
    void Beep() override { inner_->Beep(); }
    int WinHelp(int32_t window, const std::string& helpFile, int command, int32_t data) override {
        return inner_->WinHelp(window, helpFile, command, data);
    }
    QDateTime Now() override { return inner_->Now(); }
    int KeyboardShiftState() override { return inner_->KeyboardShiftState(); }
    bool FileDialog(FileDialogRequest& request) override { return inner_->FileDialog(request); }
    [[noreturn]] void EndProgram(int exitCode) override;

  private:
    Services* inner_;  // not owned
};

// ---- VB's statements over the services --------------------------------------------------------

// A message box; an empty title shows App().Title.
int MsgBox(const std::string& text, int style = vbOKOnly, const std::string& title = {});
void DoEvents();
void Beep();
QDateTime Now();
[[noreturn]] void End(int exitCode = 0);

// Sets up fonts once the QApplication exists (the program's start and the tests call it).
void InitializeApplication();

// The production services, for tests of the layer itself. Their message box has a frame with a
// title and a close button only (no minimise, maximise or window menu) and is at least
// MsgBoxTitleWidth(title) pixels wide, however short its text.
Services& ProductionServices();

// The width, in pixels, of a window frame that shows `title` whole: the title in the font the
// frame draws it in (the system's title font, bold, as window managers draw titles), a close
// button and a window icon as wide as the title bar is high, room for the minimise and maximise
// buttons that some window managers draw whatever a window asks, and the frame's margins.
int MsgBoxTitleWidth(const std::string& title);

}  // namespace ui
