// The preview: the pages of a document, one under the other, scaled to the widget's width. Only
// the pages on screen are painted, so a document of thousands of pages scrolls as fast as one of
// two; the pages of a document still being written appear as they begin. The find mark (see
// Document::StartOverlay) is drawn over the page.
//
// The widget shows a document that someone else owns; when the document goes first the preview
// goes blank. It is placed on a form through the UI layer's ui::HostControl:
//
//   ui::HostControl VSPrinter1{this, "VSPrinter1", [this](QWidget* parent) {
//       auto* preview = new printing::Preview(parent);
//       preview->SetDocument(&report.Doc());
//       preview->OnPageShown = [this] { ... };
//       return preview;
//   }};
//
// GUI thread only.
#pragma once

#include <QAbstractScrollArea>
#include <functional>

namespace printing {

class Document;

class Preview : public QAbstractScrollArea {
  public:
    explicit Preview(QWidget* parent = nullptr);
    ~Preview() override;

    // The document shown (not owned); nullptr shows none.
    void SetDocument(Document* document);
    Document* GetDocument() const { return document_; }

    // The page shown: the one at the top of the view (from 1; 0 without pages). Setting it
    // scrolls that page's top into view; values outside the document are clamped.
    int PreviewPage() const;
    void SetPreviewPage(int page);
    // Scrolls as little as needed to bring the rectangle (twips, on the page shown) into view.
    void ScrollIntoView(double x1, double y1, double x2, double y2);
    // The user turned to another page (scroll bar, wheel, keys). Not raised when code sets the
    // page or scrolls a rectangle into view, nor as pages arrive.
    std::function<void()> OnPageShown;

    // Pixels per twip at the current width.
    double Scale() const;

    // Called by the document when its pages change.
    void DocumentChanged();
    void DocumentGone();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void UpdateScrollBars();
    void CheckPageShown();
    void ScrollTo(int pixels);
    double PageHeightPixels() const;
    double PageTopPixels(int page) const;

    Document* document_ = nullptr;
    int shown_ = 0;        // the page shown when the view last moved
    bool byCode_ = false;  // the view is being moved by SetPreviewPage or ScrollIntoView
};

}  // namespace printing
