#include "printing/testing.h"

#include <QPrinter>

namespace printing::test {

ScriptedPrintService::ScriptedPrintService(std::vector<std::string> printers)
    : previous_(InstallService(this)), printers_(std::move(printers)) {}

ScriptedPrintService::~ScriptedPrintService() {
    InstallService(previous_);
}

bool ScriptedPrintService::Answer(std::deque<bool>& answers, QPrinter& printer) {
    bool ok = true;
    if (!answers.empty()) {
        ok = answers.front();
        answers.pop_front();
    }
    if (ok && paper_.isValid()) printer.setPageSize(paper_);
    if (ok && orientation_) printer.setPageOrientation(*orientation_);
    if (ok && !pdfPath_.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdfPath_));
    }
    return ok;
}

bool ScriptedPrintService::PrintDialog(QPrinter& printer) {
    ++printDialogs_;
    return Answer(printAnswers_, printer);
}

bool ScriptedPrintService::PageSetupDialog(QPrinter& printer) {
    ++setupDialogs_;
    return Answer(setupAnswers_, printer);
}

std::string ScriptedPrintService::Print(QPrinter& printer, int pages, const PagePainter& page) {
    Job job{printer.pageLayout(), 0, refusal_};
    if (job.failed.empty()) {
        job.failed = PaintPages(printer, pages, [&](QPainter& painter, int n) {
            ++job.pages;
            return page(painter, n);
        });
    }
    jobs_.push_back(job);
    return job.failed;
}

}  // namespace printing::test
