// The pieces of one item's record changes inside its transaction: nothing yields meanwhile, each
// change runs through the test hook and its status is checked, and a change that fails names
// itself for the rollback's message.
#pragma once

#include <QDateTime>
#include <functional>
#include <string>

#include "disposition/Disposition.h"
#include "records/Vb_io.h"
#include "ui/ui.h"

namespace Disposition {

// The services in force, but for yielding: nothing else runs while an item's changes are open.
class NoYield final : public ui::Services {
  public:
    NoYield() : previous_(ui::InstallServices(nullptr)) { ui::InstallServices(this); }
    ~NoYield() override { ui::InstallServices(previous_); }
    NoYield(const NoYield&) = delete;
    NoYield& operator=(const NoYield&) = delete;

    int MsgBox(const std::string& text, int style, const std::string& title) override {
        return previous_->MsgBox(text, style, title);
    }
    void RunModal(ui::Form& form) override { previous_->RunModal(form); }
    void DoEvents() override {}
    void SetScreenPointer(int pointer) override { previous_->SetScreenPointer(pointer); }
    int ScreenPointer() const override { return previous_->ScreenPointer(); }
    void Beep() override { previous_->Beep(); }
    int WinHelp(int32_t window, const std::string& helpFile, int command, int32_t data) override {
        return previous_->WinHelp(window, helpFile, command, data);
    }
    QDateTime Now() override { return previous_->Now(); }
    int KeyboardShiftState() override { return previous_->KeyboardShiftState(); }
    bool FileDialog(ui::FileDialogRequest& request) override { return previous_->FileDialog(request); }
    [[noreturn]] void EndProgram(int exitCode) override { previous_->EndProgram(exitCode); }

  private:
    ui::Services* previous_;
};

// A record change that did not succeed: the item is rolled back and the user told which.
struct ChangeFailed {
    std::string change;
    int status;
};

// Runs one record change (through the test hook first); a status other than 0 (or `alsoOk`) fails
// the item.
inline void Change(const char* change, const std::function<void()>& call, int alsoOk = -1) {
    if (BeforeChange) {
        if (int16_t injected = BeforeChange(change); injected != 0) throw ChangeFailed{change, injected};
    }
    call();
    if (Vb_io::IoStatus != Vb_io::Ok && Vb_io::IoStatus != alsoOk)
        throw ChangeFailed{change, Vb_io::IoStatus};
}

// "<change> failed" with the status when there is one, for the user.
inline std::string Describe(const ChangeFailed& f) {
    return f.change + " failed" + (f.status != 0 ? " (status " + std::to_string(f.status) + ")" : "");
}

// An audit writer's false answer fails the item.
inline void Audited(bool written, const char* event) {
    if (!written) throw ChangeFailed{std::string("audit ") + event, 0};
}

// Rolls the transaction of `connection` back; a failure to is passed over (the transaction ends
// with the connection at the latest).
inline void RollbackQuietly(int16_t connection) {
    try {
        Vb_io::vb_io_rollback(connection);
    } catch (const std::exception&) {
    }
}

}  // namespace Disposition
