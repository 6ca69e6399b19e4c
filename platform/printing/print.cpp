// Printers and printing.
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "printing/basics_p.h"
#include "printing/document_p.h"
#include "printing/printservice.h"

namespace printing {

using namespace internal;

namespace {

QPageLayout::Orientation ToQt(int orientation) {
    return orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

}  // namespace

int Document::PrinterCount() const {
    return static_cast<int>(d_->Printers().Printers().size());
}

int Document::PrintDialog(int type) {
    Impl& d = *d_;
    if (type != kPrintDialogBox && type != kPageSetupDialogBox) Raise(kErrBadValue);
    QPrinter& printer = d.Printer();
    printer.setPageSize(d.paper);
    printer.setPageOrientation(ToQt(d.orientation));
    const bool ok = type == kPageSetupDialogBox ? d.Printers().PageSetupDialog(printer)
                                                : d.Printers().PrintDialog(printer);
    if (!ok) return 0;
    // What the user chose lays out the next document.
    const QPageLayout layout = printer.pageLayout();
    if (layout.pageSize().isValid()) d.paper = layout.pageSize();
    d.orientation = layout.orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
    return 1;
}

bool Document::PrintDoc(bool showDialog) {
    Impl& d = *d_;
    if (d.state != kDocReady || d.pages.empty()) return false;
    if (showDialog && !PrintDialog(kPrintDialogBox)) return false;
    Impl::Call call(d);
    QPrinter& printer = d.Printer();
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) Raise(kErrPrinter, "The printer could not start printing");
    // Twips onto the printer's paper; a paper of another size gets the page scaled to fit.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const double perTwipX = printer.resolution() / 1440.0;
    const double fit =
        std::min({1.0, paper.width() / (d.pageW * perTwipX), paper.height() / (d.pageH * perTwipX)});
    for (int page = 1; page <= static_cast<int>(d.pages.size()); ++page) {
        if (page > 1 && !printer.newPage()) {
            painter.end();
            Raise(kErrPrinter, "The printer refused page " + std::to_string(page));
        }
        painter.save();
        painter.scale(perTwipX * fit, perTwipX * fit);
        d.Paint(painter, page, false);
        painter.restore();
        d.Progress();
        if (d.killed) {
            printer.abort();
            return false;
        }
    }
    if (!painter.end()) Raise(kErrPrinter, "The printer did not finish printing");
    return true;
}

}  // namespace printing
