// What printing asks of the system: the installed printers and the print and page-setup dialogs.
// One interface, two implementations: the production one over Qt PrintSupport (QPrinterInfo,
// QPrintDialog, QPageSetupDialog) and the scripted one of printing/testing.h, which tests install.
//
// All calls come from the GUI thread.
#pragma once

#include <string>
#include <vector>

class QPrinter;

namespace printing {

class PrintService {
  public:
    virtual ~PrintService() = default;
    // Names of the installed printers; empty when there are none.
    virtual std::vector<std::string> Printers() = 0;
    // The print dialog on `printer` (printer, paper, orientation, copies); false when cancelled.
    // Whatever the user chose stays in `printer`.
    virtual bool PrintDialog(QPrinter& printer) = 0;
    // The page-setup dialog on `printer` (paper and orientation); false when cancelled.
    virtual bool PageSetupDialog(QPrinter& printer) = 0;
};

// The service in force: the production one unless a test installed another.
PrintService& Service();
// Installs `service` (not owned); nullptr goes back to production. Returns the previous one.
PrintService* InstallService(PrintService* service);
// The production service, for tests of the layer itself.
PrintService& ProductionService();

}  // namespace printing
