// What printing asks of the system: the installed printers, the print and page-setup dialogs, and
// the print job. One interface, two implementations: the production one over Qt PrintSupport
// (QPrinterInfo, QPrintDialog, QPageSetupDialog, QPrinter) and the scripted one of
// printing/testing.h, which tests install.
//
// All calls come from the GUI thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace printing {

// Paints page `page` (from 1) of a job on `painter`; false drops the rest of the job.
using PagePainter = std::function<bool(QPainter& painter, int page)>;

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
    // One print job on `printer`, with the page layout set there: `page` paints pages 1..`pages`,
    // each on a sheet of its own, and the job goes to the system. Returns why it was not printed:
    // empty when the system took it (or `page` dropped it), else the reason for the user (the
    // printer could not start, the print system refused the job).
    virtual std::string Print(QPrinter& printer, int pages, const PagePainter& page) = 0;
};

// Paints the job onto `printer` (begin, a new sheet between pages, end), as both services do.
// Returns why the printer failed, or empty.
std::string PaintPages(QPrinter& printer, int pages, const PagePainter& page);

// The service in force: the production one unless a test installed another.
PrintService& Service();
// Installs `service` (not owned); nullptr goes back to production. Returns the previous one.
PrintService* InstallService(PrintService* service);
// The production service, for tests of the layer itself.
PrintService& ProductionService();

}  // namespace printing
