// The flow: lines, paragraphs, pages.
#include <algorithm>
#include <utility>

#include "printing/basics_p.h"
#include "printing/document_p.h"
#include "printing/layout_p.h"

namespace printing {

using namespace internal;

namespace internal {

// ---- Line breaking ------------------------------------------------------------------------------

LineBreaker::LineBreaker(const Document::Impl& doc, double left, double right)
    : doc_(doc), left_(left), right_(right), x_(left) {}

void LineBreaker::NewLine(Join join, uint16_t face) {
    lines_.emplace_back();
    LaidLine& l = lines_.back();
    l.join = join;
    Touch(face);
    x_ = left_;
    lineEmpty_ = true;
}

void LineBreaker::Touch(uint16_t face) {
    const Face& f = doc_.FaceAt(face);
    LaidLine& l = lines_.back();
    l.ascent = std::max(l.ascent, f.ascent);
    l.descent = std::max(l.descent, f.descent);
    l.height = std::max(l.height, f.lineHeight);
}

void LineBreaker::Emit(std::string_view text, uint16_t face, double width) {
    LaidLine& l = lines_.back();
    if (!l.runs.empty()) {
        LaidRun& last = l.runs.back();
        if (last.face == face && last.x + last.width == x_) {
            last.text.append(text);
            last.width += width;
            x_ += width;
            return;
        }
    }
    l.runs.push_back(LaidRun{face, x_, width, std::string(text)});
    x_ += width;
}

void LineBreaker::Add(const std::string& text, uint16_t face, std::optional<double> x) {
    if (lines_.empty()) NewLine(kJoinBreak, face);
    Touch(face);
    // A piece given a position goes there while the first line is still being filled.
    if (x && lines_.size() == 1) x_ = *x;
    const Face& f = doc_.FaceAt(face);
    size_t i = 0;
    const size_t n = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
    while (i < n) {
        if (lineEnd(text[i])) {
            if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            ++i;
            NewLine(kJoinBreak, face);
            continue;
        }
        // Blanks, then the word after them.
        size_t j = i;
        while (j < n && blank(text[j]))
            ++j;
        size_t k = j;
        while (k < n && !blank(text[k]) && !lineEnd(text[k]))
            ++k;
        const std::string blanks(j - i, ' ');
        const std::string_view word(text.data() + j, k - j);
        const double bw = f.Width(blanks);
        if (!word.empty() && !lineEmpty_ && x_ + bw + f.Width(word) > right_) {
            NewLine(kJoinSpace, face);  // the blanks go with the wrap
        } else if (!blanks.empty() && !(lineEmpty_ && lines_.back().join == kJoinSpace)) {
            Emit(blanks, face, bw);
        }
        PlaceWord(word, f, face);
        i = k;
    }
}

void LineBreaker::PlaceWord(std::string_view word, const Face& f, uint16_t face) {
    while (!word.empty()) {
        const double w = f.Width(word);
        if (x_ + w <= right_ || right_ <= left_) {
            Emit(word, face, w);
            lineEmpty_ = false;
            return;
        }
        if (x_ > left_ + 0.5) {
            // It would fit better at the start of a line.
            NewLine(kJoinSpace, face);
            continue;
        }
        // Wider than a whole line: cut where it reaches the edge (one character at least).
        size_t fit = 0;
        double acc = 0;
        while (fit < word.size()) {
            const double a = f.advance[static_cast<unsigned char>(word[fit])];
            if (fit > 0 && x_ + acc + a > right_) break;
            acc += a;
            ++fit;
        }
        Emit(word.substr(0, fit), face, acc);
        lineEmpty_ = false;
        word = word.substr(fit);
        if (!word.empty()) NewLine(kJoinNone, face);
    }
}

std::vector<LaidLine> LineBreaker::Finish(uint16_t face) {
    if (lines_.empty()) NewLine(kJoinBreak, face);
    for (LaidLine& l : lines_) {
        double right = left_;
        for (const LaidRun& r : l.runs)
            right = std::max(right, r.x + r.width);
        l.width = right - left_;
    }
    return std::move(lines_);
}

}  // namespace internal

// ---- Pieces and paragraphs ------------------------------------------------------------------------

void Document::Impl::AddPiece(const std::string& text) {
    if (text.empty() && !pending.empty()) return;
    const uint16_t face = CurrentFace();
    pending.push_back(PendingPiece{text, face, ts.align, curX});
    if (ts.align == kAlignLeft) {
        double w = 0;
        const Face& f = FaceAt(face);
        size_t begin = text.find_last_of("\r\n");
        if (begin == std::string::npos) {
            w = curX + f.Width(text);
        } else {
            w = Left() + f.Width(std::string_view(text).substr(begin + 1));
        }
        curX = w;
    }
}

bool Document::Impl::Fresh() const {
    return curY <= pageContentTop + 0.5;
}

void Document::Impl::AddRun(double x, double baseline, const std::string& text, uint16_t face, Join join) {
    Page& p = pages.back();
    TextRun r;
    r.x = static_cast<float>(x);
    r.baseline = static_cast<float>(baseline);
    r.start = static_cast<uint32_t>(p.text.size());
    r.length = static_cast<uint32_t>(text.size());
    r.face = face;
    r.join = join;
    p.text.append(text);
    p.runs.push_back(r);
}

void Document::Impl::FlushLine() {
    if (pending.empty()) return;
    std::vector<PendingPiece> pieces = std::move(pending);
    pending.clear();
    const uint16_t lineFace = pieces.front().face;

    // Each alignment is a flow of its own; line i of the paragraph holds line i of each.
    LineBreaker left(*this, Left(), Right());
    LineBreaker centre(*this, 0, Right() - Left());
    LineBreaker right(*this, 0, Right() - Left());
    bool anyLeft = false, anyCentre = false, anyRight = false;
    for (const PendingPiece& p : pieces) {
        if (p.align == kAlignCenter) {
            centre.Add(p.text, p.face, std::nullopt);
            anyCentre = true;
        } else if (p.align == kAlignRight) {
            right.Add(p.text, p.face, std::nullopt);
            anyRight = true;
        } else {
            left.Add(p.text, p.face, p.x);
            anyLeft = true;
        }
    }
    std::vector<LaidLine> lines =
        anyLeft || (!anyCentre && !anyRight) ? left.Finish(lineFace) : std::vector<LaidLine>{};
    // Line i of the right and the centred group goes beside line i of the others where they leave
    // it room: the right group at the right margin, the centred one in the middle of the room the
    // others leave. A group that does not fit there goes on lines of its own below, so that no
    // two pieces ever overlap.
    const double avail = Right() - Left();
    // Per line, the room between its pieces: from the end of the left ones (the margin when none)
    // to the start of the right ones.
    std::vector<double> usedLeft, usedRight;
    for (const LaidLine& l : lines) {
        usedLeft.push_back(Left() + l.width);
        usedRight.push_back(Right());
    }
    auto put = [&](LaidLine& into, LaidLine&& from, double dx) {
        for (size_t j = 0; j < from.runs.size(); ++j) {
            LaidRun r = std::move(from.runs[j]);
            r.x += dx;
            r.segmentStart = j == 0;
            into.runs.push_back(std::move(r));
        }
        into.ascent = std::max(into.ascent, from.ascent);
        into.descent = std::max(into.descent, from.descent);
        into.height = std::max(into.height, from.height);
    };
    auto ownLines = [&](std::vector<LaidLine>& group, bool isCentre) {
        for (size_t i = 0; i < group.size(); ++i) {
            lines.emplace_back();
            lines.back().join = i == 0 ? kJoinBreak : group[i].join;
            const double w = group[i].width;
            put(lines.back(), std::move(group[i]), Left() + (isCentre ? (avail - w) / 2 : avail - w));
            usedLeft.push_back(Right());
            usedRight.push_back(Left());
        }
    };
    auto beside = [&](const std::vector<LaidLine>& group) {
        for (size_t i = 0; i < group.size() && i < lines.size(); ++i) {
            const double gaps = (usedLeft[i] > Left() + 0.5 ? kPieceGap : 0) +
                                (usedRight[i] < Right() - 0.5 ? kPieceGap : 0);
            if (group[i].width + gaps > usedRight[i] - usedLeft[i] + 0.5) return false;
        }
        return true;
    };
    auto besideLines = [&](std::vector<LaidLine>& group, bool isCentre) {
        for (size_t i = 0; i < group.size(); ++i) {
            if (lines.size() <= i) {
                lines.emplace_back();
                lines.back().join = group[i].join;
                usedLeft.push_back(Left());
                usedRight.push_back(Right());
            }
            const double w = group[i].width;
            const double x = isCentre ? (usedLeft[i] + usedRight[i] - w) / 2 : Right() - w;
            put(lines[i], std::move(group[i]), x);
            if (!isCentre) usedRight[i] = x;
        }
    };
    bool rightOwn = false, centreOwn = false;
    if (anyRight) {
        std::vector<LaidLine> group = right.Finish(lineFace);
        rightOwn = !beside(group);
        if (rightOwn) ownLines(group, false);
        else besideLines(group, false);
    }
    if (anyCentre) {
        std::vector<LaidLine> group = centre.Finish(lineFace);
        centreOwn = !beside(group);
        if (centreOwn) ownLines(group, true);
        else besideLines(group, true);
    }
    // Where the middle of the centred group stands (for the report files' tab stop).
    double centreAt = -1;
    if (anyCentre && !centreOwn && !lines.empty()) centreAt = (usedLeft[0] + usedRight[0]) / 2 - Left();

    double total = 0;
    for (const LaidLine& l : lines)
        total += l.height;
    if (curY + total > Bottom() && !Fresh() && !inHandler) {
        BeginPage();
        if (killed) return;
    }
    bool firstLine = true;
    for (const LaidLine& l : lines) {
        // A paragraph longer than a page breaks between its lines.
        if (!firstLine && curY + l.height > Bottom() && !Fresh() && !inHandler) {
            BeginPage();
            if (killed) return;
        }
        const double baseline = curY + l.ascent;
        bool firstRun = true;
        for (const LaidRun& r : l.runs) {
            Join join = kJoinNone;
            if (firstRun) {
                join = firstLine ? kJoinBreak : l.join;
            } else if (r.segmentStart) {
                join = kJoinBreak;
            }
            AddRun(r.x, baseline, r.text, r.face, join);
            firstRun = false;
        }
        curY += l.height;
        firstLine = false;
    }
    curX = Left();

    // The report files get the pieces as laid out: a group moved below is a paragraph of its own.
    auto moved = [&](int align) {
        return (align == kAlignRight && rightOwn) || (align == kAlignCenter && centreOwn);
    };
    ParagraphBlock block;
    block.face = lineFace;
    block.centre = centreAt;
    ParagraphBlock ownRight{{}, lineFace, -1}, ownCentre{{}, lineFace, -1};
    for (PendingPiece& p : pieces) {
        if (p.text.empty()) continue;
        const double indent = p.align == kAlignLeft ? std::max(0.0, p.x - Left()) : 0;
        ParagraphBlock& to = !moved(p.align) ? block : p.align == kAlignRight ? ownRight : ownCentre;
        to.pieces.push_back(Piece{std::move(p.text), p.face, p.align, indent});
    }
    if (!block.pieces.empty() || (ownRight.pieces.empty() && ownCentre.pieces.empty()))
        blocks.emplace_back(std::move(block));
    if (!ownRight.pieces.empty()) blocks.emplace_back(std::move(ownRight));
    if (!ownCentre.pieces.empty()) blocks.emplace_back(std::move(ownCentre));
}

void Document::Impl::BeginPage() {
    if (!pages.empty()) blocks.emplace_back(PageBreakBlock{});
    pages.emplace_back();
    curX = Left();
    curY = Top();
    pageContentTop = curY;
    Notify();
    if (owner->OnNewPage && !inHandler) {
        // The header goes first; what was being written waits, with the font it was using.
        struct Aside {
            Document::Impl& d;
            TextState ts;
            std::vector<PendingPiece> pending;
            explicit Aside(Document::Impl& d) : d(d), ts(d.ts), pending(std::move(d.pending)) {
                d.pending.clear();
                d.inHandler = true;
            }
            ~Aside() {
                d.inHandler = false;
                d.ts = ts;
                d.pending = std::move(pending);
            }
        } aside(*this);
        owner->OnNewPage(static_cast<int>(pages.size()));
        if (killed) return;
        FlushLine();
    }
    pageContentTop = curY;
    curX = Left();
}

}  // namespace printing
