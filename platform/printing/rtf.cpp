// The RTF report file: Windows-1252 text (\'hh above 127; backslash and braces escaped), the
// page and margins of the layout, tables with their cell widths and borders, a page break
// wherever the layout broke a page.
#include <QByteArray>
#include <cmath>
#include <map>

#include "printing/document_p.h"
#include "printing/layout_p.h"

namespace printing {

using namespace internal;

namespace {

void AppendText(QByteArray& out, const std::string& text) {
    static const char* hex = "0123456789abcdef";
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\\line ";
        } else if (c == '\t') {
            out += ' ';
        } else if (c >= 0x80) {
            out += "\\'";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c >= 0x20 && c != 0x7F) {
            out += static_cast<char>(c);
        }
    }
}

QByteArray Num(double v) {
    return QByteArray::number(static_cast<qlonglong>(std::lround(v)));
}

}  // namespace

QByteArray Document::Impl::Rtf() const {
    // One font table entry per family laid out.
    std::map<QString, int> fontIndex;
    QByteArray fontTable;
    auto fontOf = [&](const Face& f) {
        auto it = fontIndex.find(f.family);
        if (it != fontIndex.end()) return it->second;
        const int n = static_cast<int>(fontIndex.size());
        fontIndex.emplace(f.family, n);
        const std::string generic = GenericFamily(f.family);
        fontTable += "{\\f" + QByteArray::number(n) +
                     (generic == "serif"       ? "\\froman"
                      : generic == "monospace" ? "\\fmodern"
                                               : "\\fswiss") +
                     "\\fcharset0 " + f.family.toLatin1() + ";}";
        return n;
    };
    auto format = [&](const Face& f) {
        QByteArray s = "\\f" + QByteArray::number(fontOf(f)) + "\\fs" + Num(f.points * 2);
        if (f.bold) s += "\\b";
        if (f.underline) s += "\\ul";
        return s + ' ';
    };
    auto run = [&](QByteArray& out, const Face& f, const std::string& text) {
        out += '{';
        out += format(f);
        AppendText(out, text);
        out += '}';
    };

    const double avail = Right() - Left();
    QByteArray body;
    for (const Block& block : blocks) {
        if (const auto* p = std::get_if<ParagraphBlock>(&block)) {
            const AlignedPieces g(*p);
            const auto& groups = g.by;
            const int kinds = g.kinds;
            body += "\\pard\\plain ";
            if (kinds == 0) {
                body += format(FaceAt(p->face));
            } else if (kinds == 1) {
                const int a = g.only;
                body += a == kAlignCenter ? "\\qc " : a == kAlignRight ? "\\qr " : "\\ql ";
                if (a == kAlignLeft && groups[0].front()->indent > 0) {
                    body += "\\li" + Num(groups[0].front()->indent) + ' ';
                }
                for (const Piece* piece : groups[a])
                    run(body, FaceAt(piece->face), piece->text);
            } else {
                // Left, centre and right on one line: a centre and a right tab stop.
                body += "\\ql\\tqc\\tx" + Num(p->centre >= 0 ? p->centre : avail / 2) + "\\tqr\\tx" +
                        Num(avail) + ' ';
                for (int a = 0; a < 3; ++a) {
                    if (a > 0) body += "\\tab ";
                    for (const Piece* piece : groups[a])
                        run(body, FaceAt(piece->face), piece->text);
                }
            }
            body += "\\par\n";
        } else if (const auto* r = std::get_if<RuleBlock>(&block)) {
            body += "\\pard\\plain\\brdrb\\brdrs\\brdrw" + Num(std::min(75.0, std::max(1.0, r->pen))) +
                    "\\brsp20\\fs4\\par\n";
        } else if (std::holds_alternative<PageBreakBlock>(block)) {
            body += "\\pard\\plain\\fs2\\page\\par\n";
        } else if (const auto* slice = std::get_if<TableSlice>(&block)) {
            const TableData& t = *slice->table;
            const Face& tableFace = FaceAt(t.face);
            const int cols = static_cast<int>(t.widths.size());
            auto row = [&](int r) {
                body += "\\trowd\\trgaph" + Num(kCellPadX) + "\\trleft0";
                if (r == 0) body += "\\trhdr";
                double right = 0;
                for (int c = 0; c < cols;) {
                    const int span = std::min(t.cells[r][c].span, cols - c);
                    for (int k = c; k < c + span; ++k)
                        right += t.widths[k];
                    body +=
                        "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                        "\\clbrdrr\\brdrs\\brdrw10\\cellx" +
                        Num(right);
                    c += span;
                }
                body += '\n';
                for (int c = 0; c < cols;) {
                    const Cell& cell = t.cells[r][c];
                    body += "\\pard\\plain\\intbl ";
                    run(body, CellFace(tableFace, cell), cell.text);
                    body += "\\cell\n";
                    c += std::min(cell.span, cols - c);
                }
                body += "\\row\n";
            };
            if (slice->header) row(0);
            if (slice->repeat > 0) row(slice->repeat);
            for (int r = slice->first; r <= slice->last; ++r)
                row(r);
            // A paragraph after a table keeps the next table's rows apart from this one's.
            body += "\\pard\\plain\\fs2\\par\n";
        }
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl" + fontTable + "}\n";
    out += "\\paperw" + Num(pageW) + "\\paperh" + Num(pageH) + "\\margl" + Num(Left()) + "\\margr" +
           Num(pageW - Right()) + "\\margt" + Num(Top()) + "\\margb" + Num(pageH - Bottom());
    if (docOrientation == kLandscape) out += "\\landscape";
    out += '\n';
    out += body;
    out += "}\n";
    return out;
}

}  // namespace printing
