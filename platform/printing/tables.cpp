// Tables: defined cell by cell while open, laid out whole at EndTable.
#include <algorithm>
#include <cmath>
#include <map>

#include "printing/basics_p.h"
#include "printing/document_p.h"
#include "printing/layout_p.h"

namespace printing {

using namespace internal;

namespace {

// A column width text: "25%" (a share of the width between the margins) or "1440" (twips);
// blank: none given. Raises error 380 for anything else.
struct Width {
    bool given = false;
    bool share = false;
    double value = 0;
};

Width ParseWidth(const std::string& text) {
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const size_t e = text.find_last_not_of(' ');
    std::string t = text.substr(b, e - b + 1);
    Width w;
    w.given = true;
    if (t.back() == '%') {
        w.share = true;
        t.pop_back();
    }
    try {
        w.value = CellValue(t).Number();
    } catch (const RuntimeError&) {
        Raise(kErrBadValue, "'" + text + "' is not a column width");
    }
    if (w.value < 0) Raise(kErrBadValue, "'" + text + "' is not a column width");
    return w;
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t begin = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == sep) {
            parts.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return parts;
}

// The cell settings that a row and a column address.
bool IsCellSetting(int s) {
    return s == kCellSpan || s == kCellText || s == kCellFontSize || s == kCellBold;
}
bool IsKept(int s) {
    return s == kKept19 || s == kKept26 || s == kKept27 || s == kKept32 || s == kKept40;
}

OpenTable& Open(std::optional<OpenTable>& table) {
    if (!table) Raise(kErrNoDocument, "No table is open");
    return *table;
}

void Resize(OpenTable& t, int rows, int cols) {
    t.widths.resize(static_cast<size_t>(cols));
    t.cells.resize(static_cast<size_t>(rows) + 1);
    t.keepWithNext.resize(static_cast<size_t>(rows) + 1);
    for (auto& row : t.cells)
        row.resize(static_cast<size_t>(cols));
}

// The rows or columns a setting addresses: all of them for kAll, else the one (range-checked).
std::pair<int, int> Range(int index, int first, int last) {
    if (index == kAll) return {first, last};
    if (index < first || index > last) Raise(kErrBadIndex);
    return {index, index};
}

int Count(const CellValue& v) {
    const double n = v.Number();
    if (!(n >= 0 && n <= 1e7)) Raise(kErrBadValue);
    return static_cast<int>(n);
}

}  // namespace

void Document::StartTable() {
    Impl& d = *d_;
    if (!d.Writable()) return;
    Impl::Call call(d);
    if (d.table) d.LayOutTable();
    if (d.killed) return;
    d.table.emplace();
    Resize(*d.table, 0, 0);
}

void Document::AddTable(const std::string& format, const std::string& header, const std::string& body) {
    Impl& d = *d_;
    if (!d.Writable()) return;
    OpenTable& t = Open(d.table);
    std::vector<std::string> widths = format.empty() ? std::vector<std::string>{} : Split(format, '|');
    for (const std::string& w : widths)
        ParseWidth(w);
    const int cols = static_cast<int>(widths.size());
    Resize(t, t.Rows(), cols);
    t.widths = std::move(widths);
    const std::vector<std::string> names = Split(header, '|');
    for (int c = 0; c < cols && c < static_cast<int>(names.size()); ++c)
        t.cells[0][c].text = names[c];
    if (body.empty()) return;
    for (const std::string& row : Split(body, ';')) {
        Resize(t, t.Rows() + 1, cols);
        const std::vector<std::string> cells = Split(row, '|');
        for (int c = 0; c < cols && c < static_cast<int>(cells.size()); ++c)
            t.cells.back()[c].text = cells[c];
    }
}

void Document::EndTable() {
    Impl& d = *d_;
    if (!d.Writable() || !d.table) return;
    Impl::Call call(d);
    d.LayOutTable();
}

void Document::SetTableCell(CellSetting setting, int row, int col, const CellValue& value) {
    Impl& d = *d_;
    if (!d.Writable()) return;
    OpenTable& t = Open(d.table);
    if (setting == kTableRows) {
        Resize(t, Count(value), t.Cols());
        return;
    }
    if (setting == kTableCols) {
        Resize(t, t.Rows(), Count(value));
        return;
    }
    if (IsKept(setting)) {
        t.kept.insert_or_assign({static_cast<int>(setting), row, col}, value);
        return;
    }
    if (setting == kRowKeepWithNext) {
        const auto [r0, r1] = Range(row, 0, t.Rows());
        for (int r = r0; r <= r1; ++r)
            t.keepWithNext[r] = value.Number() != 0;
        return;
    }
    if (setting == kColWidth) {
        const auto [c0, c1] = Range(col, 1, t.Cols());
        const std::string text = value.Text();
        ParseWidth(text);
        for (int c = c0; c <= c1; ++c)
            t.widths[c - 1] = text;
        return;
    }
    if (!IsCellSetting(setting)) Raise(kErrBadValue, "Unknown table setting " + std::to_string(setting));
    const auto [r0, r1] = Range(row, 0, t.Rows());
    const auto [c0, c1] = Range(col, 1, t.Cols());
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            Cell& cell = t.cells[r][c - 1];
            switch (setting) {
                case kCellSpan:
                    cell.span = std::max(1, Count(value));
                    break;
                case kCellText:
                    cell.text = value.Text();
                    break;
                case kCellFontSize: {
                    const double pt = value.Number();
                    if (!(pt >= 0 && pt <= 1638)) Raise(kErrBadValue);
                    cell.points = pt;
                    break;
                }
                case kCellBold:
                    cell.bold = value.Number() != 0 ? 1 : 0;
                    break;
                default:
                    break;
            }
        }
    }
}

CellValue Document::TableCell(CellSetting setting, int row, int col) const {
    const Impl& d = *d_;
    if (d.killed && !d.table) return CellValue(0);
    if (!d.table) Raise(kErrNoDocument, "No table is open");
    const OpenTable& t = *d.table;
    if (setting == kTableRows) return CellValue(t.Rows());
    if (setting == kTableCols) return CellValue(t.Cols());
    if (IsKept(setting)) {
        auto it = t.kept.find({static_cast<int>(setting), row, col});
        return it == t.kept.end() ? CellValue(0) : it->second;
    }
    if (setting == kRowKeepWithNext) {
        if (row < 0 || row > t.Rows()) Raise(kErrBadIndex);
        return CellValue(t.keepWithNext[row] != 0);
    }
    if (setting == kColWidth) {
        if (col < 1 || col > t.Cols()) Raise(kErrBadIndex);
        return CellValue(t.widths[col - 1]);
    }
    if (!IsCellSetting(setting)) Raise(kErrBadValue, "Unknown table setting " + std::to_string(setting));
    if (row < 0 || row > t.Rows() || col < 1 || col > t.Cols()) Raise(kErrBadIndex);
    const Cell& cell = t.cells[row][col - 1];
    switch (setting) {
        case kCellSpan:
            return CellValue(cell.span);
        case kCellText:
            return CellValue(cell.text);
        case kCellFontSize:
            return CellValue(cell.points);
        default:
            return CellValue(cell.bold == 1);
    }
}

// ---- Layout ---------------------------------------------------------------------------------------

namespace {

struct CellLayout {
    int col;  // first column
    double x;
    double width;
    std::vector<LaidLine> lines;
};
struct RowLayout {
    std::vector<CellLayout> cells;
    double height = 0;
};

}  // namespace

void Document::Impl::LayOutTable() {
    FlushLine();
    if (killed || !table) return;
    OpenTable open = std::move(*table);
    table.reset();

    auto data = std::make_shared<TableData>();
    data->face = CurrentFace();
    data->cells = std::move(open.cells);
    const Face& tableFace = FaceAt(data->face);

    // Column widths: given ones first, the others share what is left; the whole is scaled down to
    // the width between the margins when it would pass the right margin.
    const double avail = Right() - Left();
    const int cols = open.Cols();
    std::vector<Width> given(static_cast<size_t>(cols));
    double used = 0;
    int free = 0;
    for (int c = 0; c < cols; ++c) {
        given[c] = ParseWidth(open.widths[c]);
        if (!given[c].given) {
            ++free;
        } else {
            used += given[c].share ? given[c].value * avail / 100.0 : given[c].value;
        }
    }
    const double share = free > 0 ? std::max(0.0, avail - used) / free : 0;
    data->widths.resize(static_cast<size_t>(cols));
    double total = 0;
    for (int c = 0; c < cols; ++c) {
        const Width& w = given[c];
        data->widths[c] = !w.given ? share : w.share ? w.value * avail / 100.0 : w.value;
        total += data->widths[c];
    }
    if (total > avail + 0.5) {
        for (double& w : data->widths)
            w *= avail / total;
    }

    // Each row's cells, wrapped in their columns.
    const int rows = static_cast<int>(data->cells.size());
    auto layRow = [&](int r) {
        RowLayout row;
        double x = Left();
        for (int c = 0; c < cols;) {
            const Cell& cell = data->cells[r][c];
            const int span = std::min(cell.span, cols - c);
            double w = 0;
            for (int k = c; k < c + span; ++k)
                w += data->widths[k];
            const uint16_t id = FaceId(CellFace(tableFace, cell));
            LineBreaker breaker(*this, 0, std::max(0.0, w - 2 * kCellPadX));
            breaker.Add(cell.text, id, std::nullopt);
            CellLayout cl{c, x, w, breaker.Finish(id)};
            double h = 0;
            for (const LaidLine& l : cl.lines)
                h += l.height;
            row.height = std::max(row.height, h + 2 * kCellPadY);
            row.cells.push_back(std::move(cl));
            x += w;
            c += span;
        }
        if (cols == 0) row.height = tableFace.lineHeight + 2 * kCellPadY;
        return row;
    };
    bool headerDrawn = false;
    for (const Cell& c : data->cells[0])
        headerDrawn = headerDrawn || !c.text.empty();
    data->headerDrawn = headerDrawn;
    const RowLayout header = headerDrawn ? layRow(0) : RowLayout{};

    auto draw = [&](const RowLayout& row) {
        for (const CellLayout& cell : row.cells) {
            pages.back().shapes.push_back(
                Shape{Shape::kRect, static_cast<float>(cell.x), static_cast<float>(curY),
                      static_cast<float>(cell.x + cell.width), static_cast<float>(curY + row.height),
                      static_cast<float>(kGridPen)});
            double top = curY + kCellPadY;
            bool firstLine = true;
            for (const LaidLine& l : cell.lines) {
                bool firstRun = true;
                for (const LaidRun& r : l.runs) {
                    const Join join = firstRun ? (firstLine ? kJoinBreak : l.join) : kJoinNone;
                    AddRun(cell.x + kCellPadX + r.x, top + l.ascent, r.text, r.face, join);
                    firstRun = false;
                }
                top += l.height;
                firstLine = false;
            }
        }
        curY += row.height;
    };

    std::shared_ptr<const TableData> shared = data;
    TableSlice slice{shared, false, 1, 0};
    auto flushSlice = [&] {
        if (slice.header || slice.last >= slice.first) blocks.emplace_back(slice);
    };

    // Rows laid out ahead of drawing them (the rows of the chain being placed).
    std::map<int, RowLayout> ahead;
    auto rowAt = [&](int r) -> const RowLayout& {
        auto it = ahead.find(r);
        if (it == ahead.end()) it = ahead.emplace(r, r == 0 ? header : layRow(r)).first;
        return it->second;
    };
    // The last row kept together with row r: the header row keeps company with what follows it.
    auto chainEnd = [&](int r) {
        while (r + 1 < rows && (r == 0 || open.keepWithNext[static_cast<size_t>(r)])) ++r;
        return r;
    };
    int chainFirst = 0, chainLast = -1;
    RowLayout caption;  // the first row of the chain being placed
    auto newPage = [&](int r) {
        flushSlice();
        BeginPage();
        if (killed) return false;
        slice = TableSlice{shared, false, r == 0 ? 1 : r, r - 1};
        if (headerDrawn && r > 0) {
            draw(header);
            slice.header = true;
        }
        if (chainFirst > 0 && chainFirst < r) {
            // A chain split by the break: its caption row opens the page again.
            draw(caption);
            slice.repeat = chainFirst;
        }
        return true;
    };
    for (int r = headerDrawn ? 0 : 1; r < rows; ++r) {
        if (r > chainLast) {
            // A chain begins: it goes whole onto the next page when it does not fit on this one
            // but does on an empty one.
            chainFirst = r;
            chainLast = chainEnd(r);
            double needed = 0;
            for (int k = r; k <= chainLast; ++k)
                needed += rowAt(k).height;
            const double room = Bottom() - pageContentTop - (headerDrawn && r > 0 ? header.height : 0);
            if (curY + needed > Bottom() && needed <= room + 0.5 && !Fresh() && !inHandler && !newPage(r))
                return;
        }
        const RowLayout& row = rowAt(r);
        if (curY + row.height > Bottom() && !Fresh() && !inHandler && !newPage(r)) return;
        draw(row);
        if (r == chainFirst) caption = row;
        if (r == 0) {
            slice.header = true;
        } else {
            if (slice.last < slice.first) slice.first = r;
            slice.last = r;
        }
        ahead.erase(r);
        Progress();
        if (killed) return;
    }
    flushSlice();
    curX = Left();
}

}  // namespace printing
