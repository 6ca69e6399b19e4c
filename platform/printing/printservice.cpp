#include "printing/printservice.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "printing/basics_p.h"

namespace printing {
namespace {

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
};

PrintService* g_installed = nullptr;

}  // namespace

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
