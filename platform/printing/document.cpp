#include "printing/document.h"

#include <QElapsedTimer>
#include <QPrinter>
#include <QSizeF>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "printing/basics_p.h"
#include "printing/document_p.h"
#include "printing/preview.h"
#include "printing/printservice.h"

namespace printing {

using namespace internal;

// ---- CellValue ------------------------------------------------------------------------------------

std::string CellValue::Text() const {
    if (const auto* s = std::get_if<std::string>(&v_)) return *s;
    const double d = std::get<double>(v_);
    char buf[32];
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", d);
    } else {
        std::snprintf(buf, sizeof buf, "%.15g", d);
    }
    return buf;
}

double CellValue::Number() const {
    if (const auto* d = std::get_if<double>(&v_)) return *d;
    const std::string& s = std::get<std::string>(v_);
    size_t b = s.find_first_not_of(' ');
    size_t e = s.find_last_not_of(' ');
    if (b == std::string::npos) Raise(kErrTypeMismatch);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(s.data() + b, s.data() + e + 1, value);
    if (ec != std::errc() || ptr != s.data() + e + 1) Raise(kErrTypeMismatch);
    return value;
}

// ---- Impl basics ----------------------------------------------------------------------------------

PrintService& Document::Impl::Printers() const {
    return service ? *service : printing::Service();
}

double Document::Impl::NextPageWidth() const {
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    const double w = mm.width() / 25.4 * 1440.0;
    const double h = mm.height() / 25.4 * 1440.0;
    return orientation == kLandscape ? std::max(w, h) : std::min(w, h);
}

double Document::Impl::NextPageHeight() const {
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    const double w = mm.width() / 25.4 * 1440.0;
    const double h = mm.height() / 25.4 * 1440.0;
    return orientation == kLandscape ? std::min(w, h) : std::max(w, h);
}

uint16_t Document::Impl::FaceId(const Face& face) {
    auto it = faceIds.find(&face);
    if (it != faceIds.end()) return it->second;
    const auto id = static_cast<uint16_t>(faces.size());
    faces.push_back(&face);
    faceIds.emplace(&face, id);
    return id;
}

uint16_t Document::Impl::KnownFaceId(const Face& face) const {
    auto it = faceIds.find(&face);
    return it == faceIds.end() ? 0 : it->second;
}

uint16_t Document::Impl::CurrentFace() {
    return FaceId(FaceFor(ts.fontName, ts.points, ts.bold, ts.underline));
}

Document::Impl::Call::~Call() {
    if (--d.depth == 0 && d.clearLater) d.Clear();
}

void Document::Impl::Clear() {
    clearLater = false;
    pages.clear();
    pages.shrink_to_fit();
    blocks.clear();
    blocks.shrink_to_fit();
    pending.clear();
    table.reset();
    findTexts.clear();
    mark = {};
    inOverlay = false;
    Notify();
}

bool Document::Impl::Writable() const {
    if (killed) return false;
    if (state != kDocOpen) Raise(kErrNoDocument, "No document is open");
    return true;
}

void Document::Impl::Progress() {
    if (!owner->OnProgress || killed) return;
    const qint64 now = clock();
    if (now - lastProgress < kProgressMs) return;
    lastProgress = now;
    Notify();
    owner->OnProgress();
}

void Document::Impl::Notify() {
    for (Preview* p : previews)
        p->DocumentChanged();
}

QPrinter& Document::Impl::Printer() {
    if (!printer) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

// ---- Document -------------------------------------------------------------------------------------

Document::Document(PrintService* service) : d_(std::make_unique<Impl>()) {
    d_->service = service;
    d_->owner = this;
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    d_->clock = [timer] { return timer->elapsed(); };
    d_->pageW = d_->NextPageWidth();
    d_->pageH = d_->NextPageHeight();
}

Document::~Document() {
    for (Preview* p : d_->previews)
        p->DocumentGone();
}

void Document::SetClock(std::function<int64_t()> milliseconds) {
    d_->clock = std::move(milliseconds);
    d_->lastProgress = d_->clock();
}

QPageSize Document::PaperSize() const {
    return d_->paper;
}
void Document::SetPaperSize(const QPageSize& size) {
    if (size.isValid()) d_->paper = size;
}
int Document::Orientation() const {
    return d_->orientation;
}
void Document::SetOrientation(int orientation) {
    d_->orientation = orientation ? kLandscape : kPortrait;
}
// Before a document starts these answer for the next one; during and after it, for its own.
double Document::PageWidth() const {
    return d_->state == kDocEmpty ? d_->NextPageWidth() : d_->pageW;
}
double Document::PageHeight() const {
    return d_->state == kDocEmpty ? d_->NextPageHeight() : d_->pageH;
}
double Document::MarginLeft() const {
    return kMargin;
}
double Document::MarginRight() const {
    return kMargin;
}
double Document::MarginTop() const {
    return kMargin;
}
double Document::MarginBottom() const {
    return kMargin;
}

void Document::StartDoc() {
    Impl& d = *d_;
    if (d.depth > 0) Raise(kErrNoDocument, "A document cannot start inside its own events");
    Impl::Call call(d);
    d.Clear();
    d.killed = false;
    d.state = kDocOpen;
    d.docPaper = d.paper;
    d.docOrientation = d.orientation;
    d.pageW = d.NextPageWidth();
    d.pageH = d.NextPageHeight();
    d.exportFileOfDoc = d.exportFile;
    d.found[0] = d.found[1] = d.found[2] = d.found[3] = 0;
    d.foundPosition = 0;
    d.lastProgress = d.clock();
    d.BeginPage();
}

void Document::EndDoc() {
    Impl& d = *d_;
    if (d.state != kDocOpen || d.killed) return;
    Impl::Call call(d);
    d.FlushLine();
    if (d.table && !d.killed) d.LayOutTable();
    if (d.killed) return;
    d.state = kDocReady;
    std::optional<RuntimeError> failure;
    if (!d.exportFileOfDoc.empty()) {
        try {
            d.WriteFile(d.exportFileOfDoc, d.exportFormat);
        } catch (const RuntimeError& e) {
            failure = e;
        }
    }
    if (d.killed) return;
    d.Notify();
    if (OnEndDoc) OnEndDoc();
    if (failure) throw *failure;
}

void Document::KillDoc() {
    Impl& d = *d_;
    d.killed = true;
    d.state = kDocEmpty;
    if (d.depth == 0) {
        d.Clear();
    } else {
        d.clearLater = true;
    }
}

int Document::State() const {
    return d_->state;
}

int Document::PageCount() const {
    return static_cast<int>(d_->pages.size());
}

// ---- Text settings --------------------------------------------------------------------------------

std::string Document::FontName() const {
    return d_->ts.fontName;
}
void Document::SetFontName(const std::string& name) {
    d_->ts.fontName = name;
}
std::string Document::FontFace() const {
    return From(LayoutFamily(d_->ts.fontName));
}
double Document::FontSize() const {
    return d_->ts.points;
}
void Document::SetFontSize(double points) {
    if (!(points >= 1 && points <= 1638)) Raise(kErrBadValue);
    d_->ts.points = points;
}
bool Document::FontBold() const {
    return d_->ts.bold;
}
void Document::SetFontBold(bool bold) {
    d_->ts.bold = bold;
}
bool Document::FontUnderline() const {
    return d_->ts.underline;
}
void Document::SetFontUnderline(bool underline) {
    d_->ts.underline = underline;
}
int Document::TextAlign() const {
    return d_->ts.align;
}
void Document::SetTextAlign(int align) {
    if (align < kAlignLeft || align > kAlignRight) Raise(kErrBadValue);
    d_->ts.align = align;
}
double Document::PenWidth() const {
    return d_->ts.pen;
}
void Document::SetPenWidth(double twips) {
    if (!(twips >= 0)) Raise(kErrBadValue);
    d_->ts.pen = twips;
}

void Document::AddStyle(const std::string& name, int selection) {
    for (Style& s : d_->styles) {
        if (SameName(s.name, name)) {
            s.font = d_->ts;
            s.selection = selection;
            return;
        }
    }
    d_->styles.push_back(Style{name, d_->ts, selection});
}

void Document::ApplyStyle(const std::string& name) {
    for (const Style& s : d_->styles) {
        if (SameName(s.name, name)) {
            d_->ts.fontName = s.font.fontName;
            d_->ts.points = s.font.points;
            d_->ts.bold = s.font.bold;
            d_->ts.underline = s.font.underline;
            return;
        }
    }
    Raise(kErrBadValue, "There is no style named '" + name + "'");
}

namespace {

// Calls `line` with each line of a text (CR, LF and CR LF end a line).
template <class F>
void ForEachLine(const std::string& text, F line) {
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            line(std::string_view(text).substr(begin, i - begin));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            begin = i + 1;
        }
    }
    line(std::string_view(text).substr(begin));
}

}  // namespace

double Document::TextWidth(const std::string& text) const {
    const Face& f = FaceFor(d_->ts.fontName, d_->ts.points, d_->ts.bold, d_->ts.underline);
    double widest = 0;
    ForEachLine(text, [&](std::string_view line) { widest = std::max(widest, f.Width(line)); });
    return widest;
}

double Document::TextHeight(const std::string& text) const {
    const Face& f = FaceFor(d_->ts.fontName, d_->ts.points, d_->ts.bold, d_->ts.underline);
    int lines = 0;
    ForEachLine(text, [&](std::string_view) { ++lines; });
    return lines * f.lineHeight;
}

// ---- The flow -------------------------------------------------------------------------------------

double Document::CurrentX() const {
    return d_->curX;
}
void Document::SetCurrentX(double x) {
    d_->curX = x;
}
double Document::CurrentY() const {
    return d_->curY;
}
void Document::SetCurrentY(double y) {
    Impl& d = *d_;
    if (!d.pending.empty() && d.state == kDocOpen && !d.killed) {
        Impl::Call call(d);
        d.FlushLine();
    }
    d.curY = y;
}

void Document::Paragraph(const std::string& text) {
    Impl& d = *d_;
    if (!d.Writable()) return;
    Impl::Call call(d);
    d.AddPiece(text);
    d.FlushLine();
    d.Progress();
}

void Document::Text(const std::string& text) {
    Impl& d = *d_;
    if (!d.Writable()) return;
    Impl::Call call(d);
    d.AddPiece(text);
    d.Progress();
}

void Document::NewPage() {
    Impl& d = *d_;
    if (!d.Writable()) return;
    Impl::Call call(d);
    d.FlushLine();
    if (d.table && !d.killed) d.LayOutTable();
    if (d.killed || d.inHandler || d.Fresh()) return;
    d.BeginPage();
}

void Document::DrawLine(double x1, double y1, double x2, double y2) {
    if (d_->AddShape(Shape::kLine, x1, y1, x2, y2) && y1 == y2 && d_->pending.empty()) {
        // A horizontal rule across the line is a rule in the report files too.
        d_->blocks.emplace_back(RuleBlock{d_->ts.pen});
    }
}

void Document::DrawRectangle(double x1, double y1, double x2, double y2) {
    d_->AddShape(Shape::kRect, x1, y1, x2, y2);
}

bool Document::Impl::AddShape(Shape::Kind kind, double x1, double y1, double x2, double y2) {
    const Shape shape{kind,
                      static_cast<float>(x1),
                      static_cast<float>(y1),
                      static_cast<float>(x2),
                      static_cast<float>(y2),
                      static_cast<float>(ts.pen)};
    if (inOverlay) {
        mark.shapes.push_back(shape);
        return false;
    }
    if (!Writable()) return false;
    pages.back().shapes.push_back(shape);
    return true;
}

// ---- Kept members ---------------------------------------------------------------------------------

void Document::SetKept(KeptMember member, int32_t value) {
    d_->kept[member] = value;
}
int32_t Document::Kept(KeptMember member) const {
    auto it = d_->kept.find(member);
    return it == d_->kept.end() ? 0 : it->second;
}
void Document::CallKept(KeptMember) {}

// ---- Report file ----------------------------------------------------------------------------------

std::string Document::ExportFile() const {
    return d_->exportFile;
}
void Document::SetExportFile(const std::string& path) {
    d_->exportFile = path;
}
int Document::ExportFormat() const {
    return d_->exportFormat;
}
void Document::SetExportFormat(int format) {
    if (format != kExportHtml && format != kExportRtf && format != kExportPdf) Raise(kErrBadValue);
    d_->exportFormat = format;
}

// ---- Marks ----------------------------------------------------------------------------------------

void Document::StartOverlay(int page) {
    Impl& d = *d_;
    if (page < 1 || page > PageCount()) Raise(kErrBadIndex);
    d.mark = Mark{page, {}};
    d.inOverlay = true;
}

void Document::EndOverlay() {
    d_->inOverlay = false;
    d_->Notify();
}

void Document::PaintPage(QPainter& painter, int page, bool marks) const {
    if (page < 1 || page > PageCount()) return;
    d_->Paint(painter, page, marks);
}

}  // namespace printing
