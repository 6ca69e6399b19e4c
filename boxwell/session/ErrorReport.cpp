#include "session/ErrorReport.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "session/FormUtils.h"
#include "ui/services.h"

namespace General {
namespace {

constexpr const char* kEnvironment = "Boxwell";
constexpr const char* kTooManyForms =
    "Cannot proceed due to too many forms open.  Please close some before proceeding.";
constexpr const char* kHelpRefused = "Can't load Help File - insufficient memory";
constexpr const char* kHelpOutOfMemory = "Can't load Help File - insufficient memory.";

constexpr int kHelpQuit = 2;

// VB's conversion to a 32-bit integer: halves round to even; out of range is an overflow.
int32_t ToLong(double value) {
    const double r = std::nearbyint(value);
    if (!std::isfinite(r) || r < std::numeric_limits<int32_t>::min() ||
        r > std::numeric_limits<int32_t>::max())
        vb::Raise(vb::kOverflow);
    return static_cast<int32_t>(r);
}

// A text that reads as a number: blanks around, a sign, digits with a decimal point, an exponent.
bool ReadsAsNumber(const std::string& text, double& value) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const std::string t = text.substr(first, text.find_last_not_of(' ') - first + 1);
    bool digit = false;
    for (char c : t) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = true;
        else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E')
            return false;
    }
    if (!digit) return false;
    char* end = nullptr;
    value = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size();
}

int32_t HelpData(const HelpContext& context) {
    if (const double* d = std::get_if<double>(&context)) return ToLong(*d);
    double value = 0;
    return ReadsAsNumber(std::get<std::string>(context), value) ? ToLong(value) : 0;
}

// A step of DisplayHelp: a run-time error is reported and the next step runs.
template <class Step>
void HelpStep(Step&& step) {
    try {
        step();
    } catch (...) {
        const vb::RuntimeError e = vb::CurrentError();
        if (e.Number() == vb::kOutOfMemory)
            ShowMsg(kHelpOutOfMemory, kStylePlain, "");
        else
            HandleError(e, "GENERAL", "DisplayHelp");
    }
}

}  // namespace

std::string ErrorReportText(const vb::RuntimeError& error, const std::string& sourceFile,
                            const std::string& procedure) {
    return std::string(kEnvironment) + " Run Time Error: " + std::to_string(error.Number()) + " " +
           error.Description() + " in " + sourceFile + "-" + procedure;
}

void HandleError(const std::string& sourceFile, const std::string& procedure) {
    HandleError(vb::CurrentError(), sourceFile, procedure);
}

void HandleError(const vb::RuntimeError& error, const std::string& sourceFile, const std::string& procedure) {
    ui::Beep();
    if (error.Number() == vb::kOutOfMemory) {
        ShowMsg(kTooManyForms, kStyleSystemModal, "");
        TraceMsg(kTooManyForms);
        return;
    }
    const std::string report = ErrorReportText(error, sourceFile, procedure);
    ShowMsg(report, kStylePlain, "");
    TraceMsg(report);
}

void ShowMsg(const std::string& text, int16_t style, const std::string& title) {
    Vb_io::Trace(6, "MsgBox: " + title + ": " + text);
    ui::MsgBox(text, style, title.empty() ? std::string(AppTitle) : title);
}

int AppMsgBox(const std::string& text, int style) {
    return ui::MsgBox(text, style, AppTitle);
}

int ReadyMsgBox(const std::string& text, int style) {
    SetScreenPointer(ui::vbDefault);
    return AppMsgBox(text, style);
}

void ReadyShowMsg(const std::string& text, int16_t style, const std::string& title) {
    SetScreenPointer(ui::vbDefault);
    ShowMsg(text, style, title);
}

void TraceMsg(const std::string& text) {
    Vb_io::Trace(8, text);
}

int SaidAlready::MsgBox(const std::string& text, int, const std::string&) {
    TraceMsg("Said already: " + text);
    return ui::vbOK;
}

void RouteRecordMessages() {
    Vb_io::SetMessageRoute([](const std::string& text) { ShowMsg(text, kStylePlain, ""); });
}

void DisplayHelp(int32_t window, int16_t command, const HelpContext& context, std::string& helpFile) {
    if (helpFile.empty()) helpFile = ui::App().HelpFile;
    int32_t data = 0;
    HelpStep([&] { data = HelpData(context); });
    HelpStep([&] {
        if (ui::Svc().WinHelp(window, helpFile, command, data) == 0) ShowMsg(kHelpRefused, kStylePlain, "");
    });
}

void CloseHelp(int32_t window) {
    ui::Svc().WinHelp(window, ui::App().HelpFile, kHelpQuit, 0);
}

void UnloadLibrary(const std::string&) {}

}  // namespace General
