// A report of a thousand A4 pages written to PDF: a page header from the page-begin handler and a
// table of eight columns (about 480 text pieces a page), laid out and written by the document,
// against a bare QPdfWriter drawing the same number of text pieces with QPainter::drawText.
// Goal: at least 50 pages a second. With BOXWELL_BENCH_SCALING set, the scaling check instead
// (common/scaling.h): the document's report of 25 and 200 pages.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/memory.h"
#include "common/ratio.h"
#include "common/scaling.h"
#include "printing/document.h"

namespace {

constexpr int kPages = 1000;
constexpr int kColumns = 8;

std::string Scratch(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_BareQtPdfWriter(benchmark::State& state) {
    const std::string path = Scratch("bench_printing_bare.pdf");
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(path));
        writer.setResolution(1440);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPointSizeF(8);
        painter.setFont(font);
        int row = 0;
        for (int page = 0; page < kPages; ++page) {
            if (page > 0) writer.newPage();
            for (int line = 0; line < 60; ++line, ++row) {
                for (int col = 0; col < kColumns; ++col) {
                    painter.drawText(QPointF(1440 + col * 1130, 1800 + line * 230),
                                     QStringLiteral("R%1 C%2").arg(row).arg(col));
                }
            }
        }
        painter.end();
    }
    state.SetItemsProcessed(state.iterations() * kPages);
    std::filesystem::remove(path);
}

// The document's report of `pages` pages written to `path`: the pages it made.
int DocumentToPdf(int pagesWanted, const std::string& path) {
    printing::Document doc;
    doc.SetExportFormat(printing::kExportPdf);
    doc.SetExportFile(path);
    doc.OnNewPage = [&doc](int page) {
        doc.SetFontBold(true);
        doc.SetTextAlign(printing::kAlignLeft);
        doc.Text("12 Mar 2024");
        doc.SetTextAlign(printing::kAlignRight);
        doc.Text("PAGE: " + std::to_string(page));
        doc.SetTextAlign(printing::kAlignLeft);
        doc.Paragraph("");
        doc.SetFontBold(false);
    };
    doc.SetFontName("MS Serif");
    doc.SetFontSize(8);
    doc.StartDoc();
    doc.StartTable();
    doc.AddTable("12%|12%|12%|12%|12%|12%|14%|14%", "A|B|C|D|E|F|G|H", "");
    int rows = 0;
    while (doc.PageCount() < pagesWanted) {
        // Rows go in blocks; the table is laid out (and pages made) at its end.
        const int block = 500;
        doc.SetTableCell(printing::kTableRows, printing::kAll, printing::kAll, block);
        for (int r = 1; r <= block; ++r, ++rows) {
            for (int c = 1; c <= kColumns; ++c) {
                doc.SetTableCell(printing::kCellText, r, c, "R" + std::to_string(rows) + " C" + std::to_string(c));
            }
        }
        doc.EndTable();
        if (doc.PageCount() < pagesWanted) {
            doc.StartTable();
            doc.AddTable("12%|12%|12%|12%|12%|12%|14%|14%", "A|B|C|D|E|F|G|H", "");
        }
    }
    doc.EndDoc();
    return doc.PageCount();
}

void BM_DocumentToPdf(benchmark::State& state) {
    const std::string path = Scratch("bench_printing_report.pdf");
    int pages = 0;
    for (auto _ : state)
        pages = DocumentToPdf(kPages, path);
    state.SetItemsProcessed(state.iterations() * pages);
    state.counters["pages"] = pages;
    std::filesystem::remove(path);
}

BENCHMARK(BM_BareQtPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_DocumentToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (bench::ScalingMode()) {
        const std::string path = Scratch("bench_printing_scaling.pdf");
        const bool ok = bench::CheckScaling("bench_printing", "the document's report to PDF (a page per item)", 25,
                                            [&](int pages) {
                                                int made = 0;
                                                const double s =
                                                    bench::Seconds([&] { made = DocumentToPdf(pages, path); });
                                                return made >= pages ? s * pages / made : -1;
                                            });
        std::filesystem::remove(path);
        return ok ? 0 : 1;
    }
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.perItem["BM_BareQtPdfWriter"];
    const double ours = reporter.perItem["BM_DocumentToPdf"];
    if (bare > 0 && ours > 0) {
        std::printf("\nreport to PDF: %.0f pages/s (goal 50); bare QPdfWriter: %.0f pages/s; ratio %.2f\n",
                    1e9 / ours, 1e9 / bare, bare / ours);
    }
    bench::PrintPeakResident("bench_printing");
    return 0;
}
