#include "printing/printservice.h"

#include <dlfcn.h>

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "printing/basics_p.h"

namespace printing {
namespace {

// The print system's answer to the job just handed over on this thread, or empty when it took it.
// Qt hands a job to CUPS when the painter ends and drops CUPS's answer; CUPS keeps it as the
// thread's last error, which its library (loaded by Qt's print support) tells.
std::string SpoolerRefusal() {
    void* cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!cups) return {};
    using LastError = int (*)();
    using LastErrorString = const char* (*)();
    const auto lastError = reinterpret_cast<LastError>(dlsym(cups, "cupsLastError"));
    const auto lastErrorString = reinterpret_cast<LastErrorString>(dlsym(cups, "cupsLastErrorString"));
    std::string why;
    // Statuses from 0x0400 on are errors (IPP's client and server errors, CUPS's own).
    constexpr int kFirstError = 0x0400;
    if (lastError && lastError() >= kFirstError) {
        const char* text = lastErrorString ? lastErrorString() : nullptr;
        why = text && *text ? text : "IPP status " + std::to_string(lastError());
    }
    dlclose(cups);
    return why;
}

class QtPrintService : public PrintService {
  public:
    std::vector<std::string> Printers() override {
        std::vector<std::string> names;
        for (const QString& n : QPrinterInfo::availablePrinterNames())
            names.push_back(internal::From(n));
        return names;
    }
    bool PrintDialog(QPrinter& printer) override {
        QPrintDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    }
    bool PageSetupDialog(QPrinter& printer) override {
        QPageSetupDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    }
    std::string Print(QPrinter& printer, int pages, const PagePainter& page) override {
        // A printer of the print system (not a file): the system must still know it, and take
        // the job.
        const bool spooled =
            printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty();
        const std::string name = internal::From(printer.printerName());
        if (spooled && !QPrinterInfo::availablePrinterNames().contains(printer.printerName()))
            return "The printer \"" + name +
                   "\" is not available: the print service does not answer or no longer has it";
        const std::string failed = PaintPages(printer, pages, page);
        if (!failed.empty() || !spooled) return failed;
        const std::string refused = SpoolerRefusal();
        if (refused.empty()) return {};
        return "The print service refused the job for \"" + name + "\": " + refused;
    }
};

PrintService* g_installed = nullptr;

}  // namespace

std::string PaintPages(QPrinter& printer, int pages, const PagePainter& page) {
    QPainter painter;
    if (!painter.begin(&printer)) return "The printer could not start printing";
    for (int n = 1; n <= pages; ++n) {
        if (n > 1 && !printer.newPage()) {
            painter.end();
            return "The printer refused page " + std::to_string(n);
        }
        if (!page(painter, n)) {
            printer.abort();
            return {};
        }
    }
    if (!painter.end()) return "The printer did not finish printing";
    return {};
}

PrintService& ProductionService() {
    static QtPrintService service;
    return service;
}

PrintService& Service() {
    return g_installed ? *g_installed : ProductionService();
}

PrintService* InstallService(PrintService* service) {
    PrintService* previous = g_installed;
    g_installed = service;
    return previous;
}

}  // namespace printing
