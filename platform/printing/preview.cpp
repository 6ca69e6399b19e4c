#include "printing/preview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "printing/document_p.h"

namespace printing {
namespace {

constexpr int kGap = 12;  // pixels around and between the pages

}  // namespace

Preview::Preview(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
}

Preview::~Preview() {
    SetDocument(nullptr);
}

void Preview::SetDocument(Document* document) {
    if (document_) {
        auto& list = document_->impl().previews;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    document_ = document;
    if (document_) document_->impl().previews.push_back(this);
    shown_ = PreviewPage();
    UpdateScrollBars();
    viewport()->update();
}

void Preview::DocumentChanged() {
    UpdateScrollBars();
    viewport()->update();
}

void Preview::DocumentGone() {
    document_ = nullptr;
    shown_ = 0;
    UpdateScrollBars();
    viewport()->update();
}

double Preview::Scale() const {
    if (!document_) return 0;
    const double width = std::max(1, viewport()->width() - 2 * kGap);
    return width / document_->PageWidth();
}

double Preview::PageHeightPixels() const {
    return document_ ? document_->PageHeight() * Scale() : 0;
}

double Preview::PageTopPixels(int page) const {
    return kGap + (page - 1) * (PageHeightPixels() + kGap);
}

void Preview::UpdateScrollBars() {
    const int pages = document_ ? document_->PageCount() : 0;
    const double content = pages > 0 ? PageTopPixels(pages + 1) : 0;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, static_cast<int>(std::ceil(content)) - viewport()->height()));
}

int Preview::PreviewPage() const {
    const int pages = document_ ? document_->PageCount() : 0;
    if (pages == 0) return 0;
    // Half a pixel of slack: page tops fall between pixels, and scrolling to one rounds.
    const int page = static_cast<int>((verticalScrollBar()->value() + 0.5) / (PageHeightPixels() + kGap)) + 1;
    return std::clamp(page, 1, pages);
}

void Preview::ScrollTo(int pixels) {
    byCode_ = true;
    verticalScrollBar()->setValue(pixels);
    byCode_ = false;
    shown_ = PreviewPage();
}

void Preview::SetPreviewPage(int page) {
    const int pages = document_ ? document_->PageCount() : 0;
    if (pages == 0) return;
    page = std::clamp(page, 1, pages);
    ScrollTo(static_cast<int>(std::lround(PageTopPixels(page) - kGap)));
}

void Preview::ScrollIntoView(double x1, double y1, double x2, double y2) {
    const int page = PreviewPage();
    if (page == 0) return;
    const double s = Scale();
    const double top = PageTopPixels(page) + std::min(y1, y2) * s;
    const double bottom = PageTopPixels(page) + std::max(y1, y2) * s;
    const int view = verticalScrollBar()->value();
    const int height = viewport()->height();
    if (top < view) {
        ScrollTo(static_cast<int>(top) - kGap);
    } else if (bottom > view + height) {
        ScrollTo(static_cast<int>(std::min(top - kGap, bottom - height + kGap)));
    }
}

void Preview::scrollContentsBy(int, int) {
    viewport()->update();
    if (!byCode_) CheckPageShown();
}

void Preview::CheckPageShown() {
    const int page = PreviewPage();
    if (page == shown_) return;
    shown_ = page;
    if (OnPageShown) OnPageShown();
}

void Preview::resizeEvent(QResizeEvent* event) {
    // The same page stays at the top as the scale changes.
    const int page = PreviewPage();
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    if (page > 0) {
        byCode_ = true;
        verticalScrollBar()->setValue(static_cast<int>(std::lround(PageTopPixels(page) - kGap)));
        byCode_ = false;
    }
}

void Preview::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!document_ || document_->PageCount() == 0) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double s = Scale();
    const double pageH = PageHeightPixels();
    const double pageW = document_->PageWidth() * s;
    const int view = verticalScrollBar()->value();
    const int height = viewport()->height();
    const int pages = document_->PageCount();
    // Only the pages that reach into the view.
    const int first = std::max(1, static_cast<int>((view - kGap) / (pageH + kGap)) + 1);
    for (int page = first; page <= pages; ++page) {
        const double top = PageTopPixels(page) - view;
        if (top >= height) break;
        const QRectF sheet(kGap, top, pageW, pageH);
        painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 80));
        painter.fillRect(sheet, Qt::white);
        painter.save();
        painter.setClipRect(sheet);
        painter.translate(sheet.topLeft());
        painter.scale(s, s);
        document_->PaintPage(painter, page, true);
        painter.restore();
    }
}

}  // namespace printing
