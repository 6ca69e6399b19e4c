#include "ui/services.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ui/access_p.h"
#include "ui/form.h"
#include "ui/metrics.h"
#include "ui/text1252.h"
#include "ui/widgets_p.h"

namespace ui {

namespace {

class Production : public Services {
  public:
    int MsgBox(const std::string& text, int style, const std::string& title) override {
        QMessageBox box;
        box.setWindowTitle(ToQString(title));
        box.setText(ToQString(text));
        switch (style & 0x70) {
            case 16:
                box.setIcon(QMessageBox::Critical);
                break;
            case 32:
                box.setIcon(QMessageBox::Question);
                break;
            case 48:
                box.setIcon(QMessageBox::Warning);
                break;
            case 64:
                box.setIcon(QMessageBox::Information);
                break;
            default:
                break;
        }
        struct B {
            QMessageBox::StandardButton qt;
            int answer;
        };
        std::vector<B> buttons;
        switch (style & 0x7) {
            case 1:
                buttons = {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}};
                break;
            case 2:
                buttons = {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}};
                break;
            case 3:
                buttons = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}};
                break;
            case 4:
                buttons = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}};
                break;
            case 5:
                buttons = {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, 2}};
                break;
            default:
                buttons = {{QMessageBox::Ok, 1}};
                break;
        }
        QMessageBox::StandardButtons all;
        for (const B& b : buttons)
            all |= b.qt;
        box.setStandardButtons(all);
        const std::size_t def = (style & 0x300) >> 8;
        if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
        for (const B& b : buttons) {
            if (b.answer == 2 || buttons.size() == 1) box.setEscapeButton(b.qt);
        }
        // A message box's frame: its title and a close button, nothing to minimise or maximise.
        // The modality first: setting it afterwards puts the dialog's default frame back.
        box.setWindowModality(Qt::ApplicationModal);
        Qt::WindowFlags flags =
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        if (style & 4096) flags |= Qt::WindowStaysOnTopHint;
        box.setWindowFlags(flags);
        // Wide enough for the title, which a short text alone would cut ("Vu...iv"): a spacer
        // across the box's grid, which the box's own sizing then keeps.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            const QMargins m = grid->contentsMargins();
            const int room = MsgBoxTitleWidth(title) - m.left() - m.right();
            grid->addItem(new QSpacerItem(std::max(room, 0), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
        const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const B& b : buttons) {
            if (b.qt == chosen) return b.answer;
        }
        return buttons.size() == 1 ? 1 : 2;
    }

    void RunModal(Form& form) override {
        QEventLoop loop;
        QEventLoop*& slot = FormAccess::Loop(form);
        QEventLoop* outer = slot;
        slot = &loop;
        if (form.IsShown()) loop.exec(QEventLoop::DialogExec);
        FormAccess::Loop(form) = outer;
    }

    void DoEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

    void SetScreenPointer(int pointer) override {
        pointer_ = pointer;
        if (!qApp) return;
        if (pointer == 0) {
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
            return;
        }
        const QCursor cursor(pointer == 11   ? Qt::WaitCursor
                             : pointer == 13 ? Qt::BusyCursor
                                             : Qt::ArrowCursor);
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(cursor);
        else
            QApplication::setOverrideCursor(cursor);
    }
    int ScreenPointer() const override { return pointer_; }

    void Beep() override { QApplication::beep(); }

    // There is no help viewer on this platform: the calls succeed and show nothing.
    int WinHelp(int32_t, const std::string&, int, int32_t) override { return 1; }

    QDateTime Now() override { return QDateTime::currentDateTime(); }

    int KeyboardShiftState() override { return VbShift(QGuiApplication::queryKeyboardModifiers()); }

    bool FileDialog(FileDialogRequest& r) override {
        // "Text (*.rtf)|*.rtf|All (*.*)|*.*" becomes Qt's "Text (*.rtf);;All (*.*)".
        const QStringList parts = ToQString(r.filter).split(QChar('|'));
        QStringList filters;
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            filters << parts[i];
        QFileDialog dialog(nullptr, ToQString(r.title), ToQString(r.initDir));
        dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
                dialog.selectNameFilter(filters[r.filterIndex - 1]);
        }
        if (!r.fileName.empty() && r.fileName.find('*') == std::string::npos)
            dialog.selectFile(ToQString(r.fileName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        r.fileName = FromQString(dialog.selectedFiles().first());
        r.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        return true;
    }

    [[noreturn]] void EndProgram(int exitCode) override {
        // No destructors and no further events, as the program's End statement.
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }

  private:
    int pointer_ = 0;
};

Services* g_current = nullptr;

}  // namespace

int MsgBoxTitleWidth(const std::string& title) {
    const QString text = ToQString(title);
    int advance = 0, height = 0;
    for (QFont font : {QFontDatabase::systemFont(QFontDatabase::TitleFont), QApplication::font()}) {
        font.setBold(true);
        const QFontMetrics fm(font);
        advance = std::max(advance, fm.horizontalAdvance(text));
        height = std::max(height, fm.height());
    }
    // A button is as wide as the bar is high: the window icon and the close button, and room for
    // the minimise and maximise buttons that some window managers draw whatever the box asks.
    const int bar = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), height + 8);
    constexpr int kButtons = 4;
    constexpr int kMargins = 2 * 12;
    return advance + kButtons * bar + kMargins;
}

Services& ProductionServices() {
    static Production p;
    return p;
}

Services& Svc() {
    return g_current ? *g_current : ProductionServices();
}

Services* InstallServices(Services* services) {
    Services* previous = g_current;
    g_current = services;
    return previous;
}

AppInfo& App() {
    static AppInfo app = [] {
        AppInfo a;
        if (QCoreApplication::instance()) {
            const QFileInfo exe(QCoreApplication::applicationFilePath());
            a.ExeName = FromQString(exe.completeBaseName());
            a.Path = FromQString(exe.absolutePath());
            a.Title = a.ExeName;
        }
        return a;
    }();
    return app;
}

int MsgBox(const std::string& text, int style, const std::string& title) {
    return Svc().MsgBox(text, style, title.empty() ? App().Title : title);
}

void InitializeApplication() {
    InstallFontSubstitutions();
    QApplication::setFont(DefaultFont());
}

void DoEvents() {
    Svc().DoEvents();
}
void Beep() {
    Svc().Beep();
}
QDateTime Now() {
    return Svc().Now();
}
void End(int exitCode) {
    Svc().EndProgram(exitCode);
    std::abort();  // EndProgram never returns
}

void ForwardingServices::EndProgram(int exitCode) {
    inner_->EndProgram(exitCode);
    std::abort();  // EndProgram never returns
}

}  // namespace ui
