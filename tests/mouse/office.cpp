#include "office.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <filesystem>

#include "DemoDatabase.h"
#include "DemoSite.h"
#include "disposition/Disposition.h"
#include "disposition/OtherContDlg.h"
#include "disposition/offsite.h"
#include "pickers/modBxnumlst.h"
#include "pickers/modDnolist.h"
#include "pickers/modFnolist.h"
#include "recordio/settings.h"
#include "session/SharedState.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"
#include "startup/Startup.h"
#include "startup/neighbours_support.h"
#include "ui/focushelper.h"
#include "ui/testing.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"
#include "workbench/demo_support.h"

namespace mouse {

namespace {

namespace fs = std::filesystem;

std::string ScratchFolder(const char* stem) {
    std::string folder = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return ::mkdtemp(folder.data()) ? folder : std::string();
}

// The demo office, built once per test program and copied for each run.
class Golden {
  public:
    static const Golden& Instance() {
        static const Golden golden;
        return golden;
    }
    ~Golden() {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    const std::string& File() const { return file_; }
    const std::string& Error() const { return error_; }

  private:
    Golden() {
        folder_ = ScratchFolder("mouse-golden");
        if (folder_.empty()) {
            error_ = "no scratch folder";
            return;
        }
        demodata::Options options;
        const QDate day = Today().date();
        options.today = vbdate::Date::Serial(day.year(), day.month(), day.day());
        demodata::Summary summary;
        if (demodata::BuildDatabase(folder_ + "/boxwell.db", options, summary, error_)) file_ = folder_ + "/boxwell.db";
    }
    std::string folder_, file_, error_;
};

// The module state a program starts with, which earlier runs of this process have changed.
void StartAfresh() {
    modMain::ObjectKind = ObjectKinds::Files;
    modMain::OperationCode = 0;
    modMain::TargetDisposition.clear();
    modMain::TargetStatusWord.clear();
    modMain::ArchDlgFocusPending = false;
    for (auto* a : {&modMain::SelectedFileNos, &modMain::SelectedPartNos, &modMain::SelectedBoxNos,
                    &modMain::SelectedContentBoxNos, &modMain::SelectedLooseDocNos, &modMain::SelectedAttachedDocNos})
        a->clear();
    modMain::LastLocation.clear();
    modMain::ViewOrigin = 0;
    modMain::PickAccepted = 0;
    modMain::PickedValue.clear();
    modFnolist::MultiSelect = false;
    modFnolist::AnchorKey.clear();
    modFnolist::LimitWarned = false;
    modDnolist::MultiSelect = false;
    modDnolist::AnchorKey.clear();
    modDnolist::LimitWarned = false;
    modDnolist::AttachedDocsMode = false;
    modBxnumlst::SingleBox = false;
}

// A record's bytes as readable text: printable characters as they are, others as \xNN.
std::string Readable(const void* data, int size) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    const auto* p = static_cast<const unsigned char*>(data);
    for (int i = 0; i < size; ++i) {
        if (p[i] >= 32 && p[i] < 127 && p[i] != '\\') {
            out.push_back(static_cast<char>(p[i]));
        } else {
            out += "\\x";
            out.push_back(kHex[p[i] >> 4]);
            out.push_back(kHex[p[i] & 15]);
        }
    }
    return out;
}

// The offscreen platform says at every activation that it cannot raise a window: not a word
// the table needs.
QtMessageHandler standardHandler = nullptr;
void DropRaiseNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support raise()"))) return;
    if (standardHandler)
        standardHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
void QuietRaise() {
    static const bool installed = [] {
        standardHandler = qInstallMessageHandler(DropRaiseNotes);
        return true;
    }();
    (void)installed;
}

}  // namespace

QDateTime Today() {
    return QDateTime(QDate(2026, 3, 16), QTime(10, 15, 30));
}

Office::Office() : previous_(ui::InstallServices(this)) {
    ui::test::EnsureApplication();
    QuietRaise();
    const Golden& golden = Golden::Instance();
    if (golden.File().empty()) {
        error_ = "the demo office could not be built: " + golden.Error();
        return;
    }
    folder_ = ScratchFolder("mouse-run");
    if (folder_.empty()) {
        error_ = "no scratch folder";
        return;
    }
    database_ = folder_ + "/boxwell.db";
    std::error_code ec;
    // The database with the lock file the store keeps beside it.
    fs::copy_file(golden.File(), database_, ec);
    if (!ec) fs::copy_file(golden.File() + "-locks", database_ + "-locks", ec);
    if (ec) {
        error_ = "cannot copy the demo office: " + ec.message();
        return;
    }
    recordio::InstallationSettings s;
    s.engine = "sqlite";
    s.databaseFile = database_;
    s.storageKind = 4;
    s.shortDateOrder = "DMY";
    s.traceFile = folder_ + "/trace";
    recordio::SetSettings(s);

    if (sharedvalues::CreateSession(folder_, session_) != sharedvalues::kOk) {
        error_ = "no session";
        return;
    }
    ::setenv(sharedvalues::kSessionVariable, session_.c_str(), 1);
    demo_support::WriteDemoSignOn(sharedvalues::Store(session_));
    StartAfresh();
    // The banners after each item written: a wait the runs would only spend.
    Disposition::BannerWait = [] {};
    offsite::BannerMilliseconds = 0;
    OtherContDlg::BannerMilliseconds = 0;
    neighbours_support::Install();
    try {
        startup::Main();
    } catch (const ProgramEnded& e) {
        error_ = "the program ended at start-up (" + std::to_string(e.exitCode) + "): " +
                 (told_.empty() ? std::string() : told_.back());
        return;
    }
    started_ = modMain::IsIdle;
    if (!started_) error_ = "the demo user could not start the program";
}

Office::~Office() {
    if (started_) {
        try {
            modMain::TerminateModule();
        } catch (const ProgramEnded&) {
        }
    }
    contracts::Install({});
    ui::ResetDefaultForms();
    Disposition::BannerWait = nullptr;
    offsite::BannerMilliseconds = 2000;
    OtherContDlg::BannerMilliseconds = 2000;
    ui::FocusHelper::Release();
    ::unsetenv(sharedvalues::kSessionVariable);
    if (!session_.empty()) sharedvalues::RemoveSession(session_);
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
    ui::InstallServices(previous_);
}

Archiving& Office::Window() {
    return ui::The<Archiving>();
}

void Office::OnModal(const std::string& form, std::function<void(ui::Form&)> script) {
    scripts_[form] = std::move(script);
}

int Office::MsgBox(const std::string& text, int style, const std::string& title) {
    told_.push_back(title + ": " + text);
    switch (style & 7) {
        case ui::vbAbortRetryIgnore:
            return ui::vbAbort;
        case ui::vbYesNoCancel:
        case ui::vbYesNo:
            return ui::vbYes;
        case ui::vbRetryCancel:
            return ui::vbCancel;  // never an endless retry
        default:
            return ui::vbOK;
    }
}

void Office::RunModal(ui::Form& form) {
    const auto it = scripts_.find(form.Name());
    if (it == scripts_.end()) {
        shown_.push_back(form.Name() + " (no script)");
    } else {
        shown_.push_back(form.Name());
        // A copy: the script may replace itself.
        const auto script = it->second;
        script(form);
    }
    if (form.IsShown()) form.Hide();
}

void Office::DoEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Office::EndProgram(int exitCode) {
    throw ProgramEnded{exitCode};
}

Tables Office::Database() const {
    Tables out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        out["(unreadable)"] = {database_};
        return out;
    }
    std::vector<std::string> names;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const std::string& name : names) {
        std::vector<std::string>& rows = out[name];
        const std::string sql = "SELECT * FROM \"" + name + "\"";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (c > 0) row += " | ";
                const void* data = sqlite3_column_blob(st, c);
                row += data ? Readable(data, sqlite3_column_bytes(st, c)) : "NULL";
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        std::sort(rows.begin(), rows.end());
    }
    sqlite3_close(db);
    return out;
}

// ---- The user's hands ---------------------------------------------------------------------------

bool Activate(ui::Form& form) {
    QWidget* window = form.Window();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, 2000);
}

ui::Control* Find(ui::Form& form, const std::string& name, int index) {
    for (ui::Control* c : form.Controls()) {
        if (c->Name() == name && c->Index() == index) return c;
    }
    return nullptr;
}

namespace {

// The widget a click at `at` of the control's widget lands on, with `at` made its own: the child
// under the point (the edit box of a combo), else the widget itself.
QWidget* LandsOn(ui::Control& control, QPoint& at) {
    QWidget* w = control.Widget();
    QWidget* child = w->childAt(at);
    if (!child) return w;
    at = child->mapFrom(w, at);
    return child;
}

}  // namespace

void ClickWithMouse(ui::Control& control, int x) {
    QWidget* w = control.Widget();
    QPoint at = x < 0 ? w->rect().center() : QPoint(x, w->height() / 2);
    QWidget* target = LandsOn(control, at);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
}

void ClickWithReleaseQueued(ui::Control& control) {
    QPoint at = control.Widget()->rect().center();
    QWidget* target = LandsOn(control, at);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at),
                                                        QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
}

void Settle(int milliseconds) {
    QTest::qWait(milliseconds);
}

}  // namespace mouse
