// Find: the laid-out text of each page in reading order.
#include <algorithm>

#include "printing/basics_p.h"
#include "printing/document_p.h"

namespace printing {

using namespace internal;

const PageFindText& Document::Impl::FindTextOf(int page) const {
    if (findTexts.size() < pages.size()) findTexts.resize(pages.size());
    const Page& p = pages[page - 1];
    PageFindText& ft = findTexts[page - 1];
    if (ft.runs == p.runs.size()) return ft;
    ft = PageFindText{};
    ft.runStart.reserve(p.runs.size());
    for (size_t i = 0; i < p.runs.size(); ++i) {
        const TextRun& r = p.runs[i];
        if (i > 0 && r.join == kJoinSpace) ft.text.append(QChar(' '));
        if (i > 0 && r.join == kJoinBreak) ft.text.append(QChar('\n'));
        ft.runStart.push_back(static_cast<int>(ft.text.size()));
        ft.text.append(ToQ(p.text.substr(r.start, r.length)));
    }
    ft.runs = p.runs.size();
    return ft;
}

int Document::FindText(const std::string& text, int page, int position) {
    Impl& d = *d_;
    if (text.empty() || d.pages.empty()) return 0;
    const QString needle = ToQ(text);
    const int pages = PageCount();
    int from = std::max(0, position);
    for (int p = std::max(1, page); p <= pages; ++p, from = 0) {
        const PageFindText& ft = d.FindTextOf(p);
        if (from > ft.text.size()) continue;
        const int at = static_cast<int>(ft.text.indexOf(needle, from, Qt::CaseInsensitive));
        if (at < 0) continue;
        const int end = at + static_cast<int>(needle.size());
        // The frame of the characters hit, over every run they touch.
        const Page& pg = d.pages[p - 1];
        double l = 1e18, t = 1e18, r = -1e18, b = -1e18;
        for (size_t i = 0; i < pg.runs.size(); ++i) {
            const TextRun& run = pg.runs[i];
            const int s = ft.runStart[i];
            const int e = s + static_cast<int>(run.length);
            if (e <= at || s >= end) continue;
            const Face& f = d.FaceAt(run.face);
            const std::string_view bytes(pg.text.data() + run.start, run.length);
            const int a = std::max(at, s) - s;
            const int z = std::min(end, e) - s;
            const double x0 = run.x + f.Width(bytes.substr(0, a));
            const double x1 = run.x + f.Width(bytes.substr(0, z));
            l = std::min(l, x0);
            r = std::max(r, x1);
            t = std::min(t, run.baseline - f.ascent);
            b = std::max(b, run.baseline + f.descent);
        }
        if (r < l) continue;  // only separators hit
        d.found[0] = l;
        d.found[1] = t;
        d.found[2] = r;
        d.found[3] = b;
        d.foundPosition = end;
        return p;
    }
    return 0;
}

double Document::FoundLeft() const {
    return d_->found[0];
}
double Document::FoundTop() const {
    return d_->found[1];
}
double Document::FoundRight() const {
    return d_->found[2];
}
double Document::FoundBottom() const {
    return d_->found[3];
}
int Document::FoundPosition() const {
    return d_->foundPosition;
}

std::string Document::PageText(int page) const {
    if (page < 1 || page > PageCount()) return {};
    return From(d_->FindTextOf(page).text);
}

}  // namespace printing
