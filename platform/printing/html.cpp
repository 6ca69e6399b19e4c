// The HTML report file: UTF-8, one class per face, tables with their widths in per cent and spans
// as colspan, a page break wherever the layout broke a page.
#include <QString>
#include <set>

#include "printing/basics_p.h"
#include "printing/document_p.h"
#include "printing/layout_p.h"

namespace printing {

using namespace internal;

namespace {

void AppendEscaped(QString& out, const std::string& text) {
    const QString t = ToQ(text);
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        switch (c.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            case '"':
                out += QLatin1String("&quot;");
                break;
            case '\r':
                if (i + 1 < t.size() && t[i + 1] == QChar('\n')) ++i;
                out += QLatin1String("<br/>");
                break;
            case '\n':
                out += QLatin1String("<br/>");
                break;
            case '\t':
                out += QChar(' ');
                break;
            default:
                if (c.unicode() >= 0x20) out += c;
                break;
        }
    }
}

QString Number(double v) {
    return QString::number(v, 'g', 6);
}

QString FaceClass(uint16_t id) {
    return QStringLiteral("f%1").arg(id);
}

}  // namespace

QByteArray Document::Impl::Html() const {
    QString body;
    std::set<uint16_t> used;
    const double avail = Right() - Left();

    auto pieces = [&](const std::vector<const Piece*>& list) {
        QString s;
        for (const Piece* p : list) {
            used.insert(p->face);
            s += QStringLiteral("<span class=\"%1\">").arg(FaceClass(p->face));
            AppendEscaped(s, p->text);
            s += QLatin1String("</span>");
        }
        return s;
    };

    for (const Block& block : blocks) {
        if (const auto* p = std::get_if<ParagraphBlock>(&block)) {
            const AlignedPieces g(*p);
            const auto& groups = g.by;
            const int kinds = g.kinds;
            if (kinds == 0) {
                used.insert(p->face);
                body += QStringLiteral("<p class=\"%1\">&#160;</p>\n").arg(FaceClass(p->face));
            } else if (kinds == 1) {
                const int a = g.only;
                QString style = QStringLiteral(" class=\"%1\"").arg(FaceClass(groups[a].front()->face));
                if (a == kAlignCenter) style += QStringLiteral(" style=\"text-align:center\"");
                if (a == kAlignRight) style += QStringLiteral(" style=\"text-align:right\"");
                if (a == kAlignLeft && groups[0].front()->indent > 0)
                    style += QStringLiteral(" style=\"padding-left:%1pt\"")
                                 .arg(Number(groups[0].front()->indent / 20));
                body += QStringLiteral("<p%1>").arg(style) + pieces(groups[a]) + QLatin1String("</p>\n");
            } else {
                body += QStringLiteral("<div class=\"line %1\"><span class=\"l\">")
                            .arg(FaceClass(p->pieces.front().face)) +
                        pieces(groups[0]) + QLatin1String("</span><span class=\"c\">") + pieces(groups[1]) +
                        QLatin1String("</span><span class=\"r\">") + pieces(groups[2]) +
                        QLatin1String("</span></div>\n");
            }
        } else if (const auto* r = std::get_if<RuleBlock>(&block)) {
            body += QStringLiteral("<hr style=\"border:0;border-top:%1pt solid #000\"/>\n")
                        .arg(Number(r->pen / 20));
        } else if (std::holds_alternative<PageBreakBlock>(block)) {
            body += QLatin1String("<div class=\"pb\"></div>\n");
        } else if (const auto* slice = std::get_if<TableSlice>(&block)) {
            const TableData& t = *slice->table;
            const Face& tableFace = FaceAt(t.face);
            const int cols = static_cast<int>(t.widths.size());
            body += QLatin1String("<table>\n<colgroup>");
            for (double w : t.widths) {
                body +=
                    QStringLiteral("<col style=\"width:%1%\"/>").arg(Number(avail > 0 ? w * 100 / avail : 0));
            }
            body += QLatin1String("</colgroup>\n");
            auto row = [&](int r, const char* tag) {
                body += QLatin1String("<tr>");
                for (int c = 0; c < cols;) {
                    const Cell& cell = t.cells[r][c];
                    const int span = std::min(cell.span, cols - c);
                    const uint16_t face = KnownFaceId(CellFace(tableFace, cell));
                    used.insert(face);
                    body += QStringLiteral("<%1 class=\"%2\"").arg(QLatin1String(tag), FaceClass(face));
                    if (span > 1) body += QStringLiteral(" colspan=\"%1\"").arg(span);
                    body += QChar('>');
                    AppendEscaped(body, cell.text);
                    body += QStringLiteral("</%1>").arg(QLatin1String(tag));
                    c += span;
                }
                body += QLatin1String("</tr>\n");
            };
            if (slice->header) {
                body += QLatin1String("<thead>");
                row(0, "th");
                body += QLatin1String("</thead>\n");
            }
            if (slice->last >= slice->first) {
                body += QLatin1String("<tbody>\n");
                if (slice->repeat > 0) row(slice->repeat, "td");
                for (int r = slice->first; r <= slice->last; ++r)
                    row(r, "td");
                body += QLatin1String("</tbody>\n");
            }
            body += QLatin1String("</table>\n");
        }
    }

    QString out = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>Report</title>\n<style>\n"
        "body { margin: 0; }\n"
        "p { margin: 0; white-space: pre-wrap; }\n"
        ".line { display: flex; white-space: pre-wrap; }\n"
        ".line > span { flex: 1; }\n"
        ".l { text-align: left; } .c { text-align: center; } .r { text-align: right; }\n"
        "table { border-collapse: collapse; width: 100%; table-layout: fixed; }\n"
        "td, th { border: 0.5pt solid #000; padding: 1pt 3pt; vertical-align: top; text-align: left; "
        "white-space: pre-wrap; }\n"
        "hr { margin: 0; }\n"
        ".pb { page-break-before: always; break-before: page; }\n");
    for (uint16_t id : used) {
        const Face& f = FaceAt(id);
        out += QStringLiteral(".%1 { font-family: '%2', %3; font-size: %4pt; font-weight: %5;%6 }\n")
                   .arg(FaceClass(id), f.family, QLatin1String(GenericFamily(f.family)), Number(f.points),
                        QLatin1String(f.bold ? "bold" : "normal"),
                        QLatin1String(f.underline ? " text-decoration: underline;" : ""));
    }
    out += QLatin1String("</style>\n</head>\n<body>\n");
    out += body;
    out += QLatin1String("</body>\n</html>\n");
    return out.toUtf8();
}

}  // namespace printing
