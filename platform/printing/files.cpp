// Report files: written under a temporary name beside the file and renamed over it once complete.
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "printing/basics_p.h"
#include "printing/document_p.h"

namespace printing {

using namespace internal;

void Document::Impl::WriteFile(const std::string& path, int format) {
    QSaveFile file(ToQ(path));
    auto fail = [&](const QString& why) {
        Raise(kErrFileAccess, "Cannot write the report file '" + path + "': " + From(why));
    };
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    if (format == kExportPdf) {
        QPdfWriter writer(&file);
        writer.setResolution(1440);
        writer.setPageLayout(QPageLayout(
            docPaper, docOrientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
            QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) fail(QStringLiteral("the PDF writer did not start"));
        for (int page = 1; page <= static_cast<int>(pages.size()); ++page) {
            if (page > 1) writer.newPage();
            Paint(painter, page, false);
            Progress();
            if (killed) break;
        }
        painter.end();
    } else {
        const QByteArray bytes = format == kExportHtml ? Html() : Rtf();
        if (file.write(bytes) != bytes.size()) fail(file.errorString());
    }
    if (killed) {
        file.cancelWriting();
        return;
    }
    if (!file.commit()) fail(file.errorString());
}

}  // namespace printing
