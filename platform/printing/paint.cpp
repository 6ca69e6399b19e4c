// Painting a page's display list: glyphs as laid out, lines and frames.
#include <QGlyphRun>
#include <QPainter>
#include <QPen>

#include "printing/document_p.h"

namespace printing {

using namespace internal;

namespace {

void PaintShapes(QPainter& painter, const std::vector<Shape>& shapes, const QColor& colour) {
    painter.setBrush(Qt::NoBrush);
    for (const Shape& s : shapes) {
        QPen pen(colour);
        pen.setWidthF(s.pen);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        if (s.kind == Shape::kLine) {
            painter.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
        } else {
            painter.drawRect(QRectF(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2)).normalized());
        }
    }
}

}  // namespace

void Document::Impl::Paint(QPainter& painter, int page, bool marks) const {
    const Page& p = pages[page - 1];
    painter.save();
    PaintShapes(painter, p.shapes, Qt::black);

    // Runs of one face go out as one glyph run: far fewer calls into the paint engine.
    QList<quint32> glyphs;
    QList<QPointF> positions;
    painter.setPen(Qt::black);
    size_t i = 0;
    while (i < p.runs.size()) {
        const uint16_t faceId = p.runs[i].face;
        const Face& f = FaceAt(faceId);
        glyphs.clear();
        positions.clear();
        for (; i < p.runs.size() && p.runs[i].face == faceId; ++i) {
            const TextRun& r = p.runs[i];
            double x = r.x;
            for (uint32_t k = 0; k < r.length; ++k) {
                const auto c = static_cast<unsigned char>(p.text[r.start + k]);
                if (c > ' ') {
                    glyphs.push_back(f.glyph[c]);
                    positions.push_back(QPointF(x, r.baseline));
                }
                x += f.advance[c];
            }
            if (f.underline && r.length > 0) {
                QPen pen(Qt::black);
                pen.setWidthF(std::max(1.0, f.lineThickness));
                painter.setPen(pen);
                const double y = r.baseline + f.underlinePosition;
                painter.drawLine(QPointF(r.x, y), QPointF(x, y));
            }
        }
        if (!glyphs.isEmpty() && f.raw.isValid()) {
            QGlyphRun run;
            run.setRawFont(f.raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
    }
    if (marks && mark.page == page) PaintShapes(painter, mark.shapes, QColor(200, 0, 0));
    painter.restore();
}

}  // namespace printing
