// Error reporting, trace lines and traced message boxes; the help calls.
//
// Trace lines go to the record store's trace facility (Vb_io::Trace), which writes them only once
// start-up has switched tracing on. Message-box lines go to channel 6, every other line to channel 8.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "records/Messages.h"
#include "ui/services.h"
#include "vb/error.h"

namespace General {

// The application title: a message box shown without a title of its own carries it. Start-up
// also gives it to the UI layer (ui::App().Title) for the forms' own message boxes.
inline constexpr const char* AppTitle = "Vurazeviv";

// Message box styles used with these routines.
inline constexpr int16_t kStylePlain = 0;           // OK button, no icon
inline constexpr int16_t kStyleSystemModal = 4096;  // OK button, system modal

// Reports the run-time error being handled: call it from the catch block of a procedure that
// traps errors, with the source unit's name in upper case ("MAIN") and the procedure's name
// ("init"). Beeps, shows the report in a message box and traces it. Error 7 shows the
// too-many-forms text instead. The error is neither cleared nor resumed: the caller decides.
// Failures while showing or tracing reach the caller.
void HandleError(const std::string& sourceFile, const std::string& procedure);
// The same for an error the caller holds.
void HandleError(const vb::RuntimeError& error, const std::string& sourceFile, const std::string& procedure);
// The report text of an error: "<environment> Run Time Error: <n> <description> in <file>-<proc>".
std::string ErrorReportText(const vb::RuntimeError& error, const std::string& sourceFile,
                            const std::string& procedure);

// The trap of an event handler: runs `body`; a run-time error is reported through HandleError
// with the source file and the procedure ("PICKBOX", "Ok_Click") and the handler returns. A report
// that fails itself is dropped: an exception that left the handler would end the program.
template <class Body>
void TrapErrors(const std::string& sourceFile, const std::string& procedure, Body&& body) {
    try {
        body();
    } catch (const std::exception&) {
        try {
            HandleError(sourceFile, procedure);
        } catch (const std::exception&) {
            // Nothing more can be said.
        }
    }
}

// Traces "MsgBox: <title>: <text>" on channel 6, then shows the box (an empty title shows the
// application title). The box's answer is dropped.
void ShowMsg(const std::string& text, int16_t style, const std::string& title);

// A message box with the application title, not traced; the answer.
int AppMsgBox(const std::string& text, int style = kStylePlain);
// A message the user must see even when the work set the hourglass: the default pointer back
// first. ReadyMsgBox is not traced (AppMsgBox), ReadyShowMsg is (ShowMsg).
int ReadyMsgBox(const std::string& text, int style = kStylePlain);
void ReadyShowMsg(const std::string& text, int16_t style = kStylePlain, const std::string& title = "");

// One trace line on channel 8, the text as it is.
void TraceMsg(const std::string& text);

// While one lives, message boxes are traced ("Said already: <text>") and not shown, answering OK:
// for the steps that follow a failure of the store already said to the user, whose own failure of
// the same store would say it a second time (a refill after the run stopped, a form that closes
// itself after the failure). Installed over the services in force, as ui::ForwardingServices.
class SaidAlready final : public ui::ForwardingServices {
  public:
    int MsgBox(const std::string& text, int style, const std::string& title) override;
};

// Routes the record layer's message to the user (Vb_io::ShowMessage) to ShowMsg with the plain
// style and the application title. Start-up runs it first.
void RouteRecordMessages();

// A help context: a number, or a text that may read as one.
using HelpContext = std::variant<double, std::string>;

// Shows help for `context` (help command 1 shows a context's topic). An empty `helpFile` is
// replaced by the application's help file, also in the caller's variable. A numeric context is
// passed as the nearest 32-bit integer, any other as 0. A refused call and run-time errors are
// reported here; the call always returns.
void DisplayHelp(int32_t window, int16_t command, const HelpContext& context, std::string& helpFile);
// Quits help for the application's help file (help command 2); the result is ignored.
void CloseHelp(int32_t window);
// Frees a run-time library loaded under that file name. No such libraries are loaded on this
// platform: nothing to do.
void UnloadLibrary(const std::string& libraryName);

// Where trace lines go: (channel, text). Empty puts back the record store's trace facility.
// Returns the sink that was in force. For tests.
using Vb_io::TraceSink;
inline TraceSink SetTraceSink(TraceSink sink) {
    return Vb_io::SetTraceSink(std::move(sink));
}

}  // namespace General
