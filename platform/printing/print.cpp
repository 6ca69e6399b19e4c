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
    // The sheets are the document's own, as the preview shows them: what a dialog chose since it
    // was laid out is for the next document.
    printer.setFullPage(true);
    printer.setPageSize(d.docPaper);
    printer.setPageOrientation(ToQt(d.docOrientation));
    const std::string failed =
        d.Printers().Print(printer, static_cast<int>(d.pages.size()), [&](QPainter& painter, int page) {
            // Twips onto the printer's paper; a printer that took another paper gets the page
            // scaled to fit.
            const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
            const double perTwip = printer.resolution() / 1440.0;
            const double fit =
                std::min({1.0, paper.width() / (d.pageW * perTwip), paper.height() / (d.pageH * perTwip)});
            painter.save();
            painter.scale(perTwip * fit, perTwip * fit);
            d.Paint(painter, page, false);
            painter.restore();
            d.Progress();
            return !d.killed;
        });
    if (!failed.empty()) Raise(kErrPrinter, failed);
    return !d.killed;
}

}  // namespace printing
