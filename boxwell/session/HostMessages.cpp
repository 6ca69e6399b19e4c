#include "session/HostMessages.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <vector>

#include "recordio/recordio.h"
#include "session/ErrorReport.h"
#include "session/SharedValues.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"
#include "ui/ui.h"

namespace General {

namespace {

// The services in force, watched: counts the modal forms, message boxes and file dialogs open.
class ModalWatch : public ui::Services {
  public:
    ui::Services* inner = nullptr;
    int open = 0;

    int MsgBox(const std::string& text, int style, const std::string& title) override {
        Open o(*this);
        return inner->MsgBox(text, style, title);
    }
    void RunModal(ui::Form& form) override {
        Open o(*this);
        inner->RunModal(form);
    }
    bool FileDialog(ui::FileDialogRequest& request) override {
        Open o(*this);
        return inner->FileDialog(request);
    }
    void DoEvents() override { inner->DoEvents(); }
    void SetScreenPointer(int pointer) override { inner->SetScreenPointer(pointer); }
    int ScreenPointer() const override { return inner->ScreenPointer(); }
    void Beep() override { inner->Beep(); }
    int WinHelp(int32_t window, const std::string& helpFile, int command, int32_t data) override {
        return inner->WinHelp(window, helpFile, command, data);
    }
    QDateTime Now() override { return inner->Now(); }
    int KeyboardShiftState() override { return inner->KeyboardShiftState(); }
    [[noreturn]] void EndProgram(int exitCode) override {
        inner->EndProgram(exitCode);
        std::abort();  // EndProgram never returns
    }

  private:
    struct Open {
        explicit Open(ModalWatch& w) : w(w) { ++w.open; }
        ~Open() { --w.open; }
        ModalWatch& w;
    };
};

ModalWatch& Watch() {
    static ModalWatch watch;
    return watch;
}

// The module may close (and may be told to exit) now.
bool MayClose() {
    return modMain::IsIdle && !ModalOpen();
}

int32_t Flag(bool b) {
    return b ? -1 : 0;
}

// Ends the program once the answer to the host's close request has been sent.
void EndAfterAnswer() {
    QTimer::singleShot(0, [] {
        try {
            ui::End(0);
        } catch (...) {  // scripted services record the end and throw
        }
    });
}

}  // namespace

bool ModalOpen() {
    ModalWatch& w = Watch();
    return (&ui::Svc() == &w && w.open > 0) || QApplication::activeModalWidget() != nullptr;
}

void WatchModals() {
    ModalWatch& w = Watch();
    if (&ui::Svc() == &w) return;
    w.inner = &ui::Svc();
    w.open = 0;
    ui::InstallServices(&w);
}

void ProcessUserMessage(int32_t msg, int32_t, int32_t, bool& handled, int32_t& result) {
    switch (msg) {
        case USER_MSG_CLOSE: {
            TraceMsg("Before USER_MSG_CLOSE");
            const bool close = MayClose();
            handled = true;
            result = Flag(close);
            if (close) {
                modMain::TerminateModule();
                EndAfterAnswer();
            }
            return;
        }
        case USER_MSG_SHOW: {
            TraceMsg("Before USER_MSG_SHOW");
            const std::vector<ui::Form*> forms = ui::Forms();
            for (std::size_t i = 0; i < forms.size(); ++i) {
                ui::Form& f = *forms[i];
                if (f.Tag() == "1" && f.WindowState() != ui::vbMinimized) {
                    f.ShowWindowNoActivate();
                    if (i < SavedFormTags.size()) f.SetTag(SavedFormTags[i]);
                }
            }
            handled = true;
            result = -1;
            return;
        }
        case USER_MSG_HIDE: {
            TraceMsg("Before USER_MSG_HIDE");
            const std::vector<ui::Form*> forms = ui::Forms();
            for (std::size_t i = forms.size(); i-- > 0;) {
                ui::Form& f = *forms[i];
                if (i >= SavedFormTags.size()) continue;  // no room to give its tag back
                SavedFormTags[i] = f.Tag();
                if (f.Visible() && f.WindowState() != ui::vbMinimized) {
                    f.SetTag("1");
                    f.HideWindow();
                }
            }
            handled = true;
            result = -1;
            return;
        }
        case USER_MSG_PREPARE_TO_EXIT:
            TraceMsg("Before USER_MSG_PREPARE_TO_EXIT");
            handled = true;
            result = Flag(MayClose());
            return;
        case USER_MSG_RELEASE_HANDLE:
            TraceMsg("Before USER_MSG_RELEASE_HANDLE");
            handled = true;
            result = recordio::io_release_handle(modMain::DbHandle);
            return;
        default:
            handled = false;
            result = -1;
            return;
    }
}

void RestoreFormPosition(ui::Form& form) {
    int16_t x = 0, y = 0;
    if (sharedvalues::ipc_read_int16(SharedKey::FormPosX, x) != sharedvalues::kOk ||
        sharedvalues::ipc_read_int16(SharedKey::FormPosY, y) != sharedvalues::kOk) {
        return;
    }
    if (form.WindowState() != ui::vbNormal) return;
    form.SetLeft(x);
    form.SetTop(y);
}

}  // namespace General
