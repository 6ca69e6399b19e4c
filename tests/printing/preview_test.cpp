// The preview: the page shown, scrolling, pages arriving, a document that goes first, and a
// screenshot of a found text on a form.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <cstdlib>

#include "printing/document.h"
#include "printing/preview.h"
#include "support.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"

namespace printing::test {
namespace {

void WritePages(Document& doc, int pages) {
    doc.OnNewPage = [&doc](int page) { doc.Paragraph("Page " + std::to_string(page)); };
    doc.StartDoc();
    for (int i = 1; doc.PageCount() < pages || doc.CurrentY() < 9000; ++i) {
        doc.Paragraph(doc.PageCount() == 3 && i % 40 == 0 ? "the needle is here"
                                                          : "line " + std::to_string(i));
    }
    doc.EndDoc();
    doc.OnNewPage = nullptr;
}

class PreviewTest : public ::testing::Test {
  protected:
    struct App {
        App() { EnsureApp(); }
    };
    void SetUp() override {
        preview.resize(400, 500);
        preview.SetDocument(&doc);
        preview.OnPageShown = [this] { shown.push_back(preview.PreviewPage()); };
        preview.show();
    }
    App app;  // before the widget
    Document doc;
    Preview preview;
    std::vector<int> shown;
};

TEST_F(PreviewTest, PagesAppearAsTheDocumentIsWritten) {
    EXPECT_EQ(preview.PreviewPage(), 0);
    doc.StartDoc();
    EXPECT_EQ(preview.PreviewPage(), 1);
    const int onePage = preview.verticalScrollBar()->maximum();
    while (doc.PageCount() < 3)
        doc.Paragraph("line");
    const double pageStep = doc.PageHeight() * preview.Scale() + 12;
    EXPECT_NEAR(preview.verticalScrollBar()->maximum() - onePage, 2 * pageStep, 2);
    doc.EndDoc();
    EXPECT_TRUE(shown.empty()) << "arriving pages do not turn the page";
}

TEST_F(PreviewTest, CodeTurnsPagesQuietlyAndTheUserLoudly) {
    WritePages(doc, 6);
    preview.SetPreviewPage(5);
    EXPECT_EQ(preview.PreviewPage(), 5);
    preview.SetPreviewPage(99);
    EXPECT_EQ(preview.PreviewPage(), doc.PageCount());
    preview.SetPreviewPage(1);
    EXPECT_TRUE(shown.empty());
    // The user pages down: each new page at the top is reported once.
    for (int i = 0; i < 40 && preview.PreviewPage() < 3; ++i) {
        preview.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 2);
    EXPECT_EQ(shown.back(), preview.PreviewPage());
}

TEST_F(PreviewTest, ThePageSetIsThePageShownAtEveryWidth) {
    WritePages(doc, 8);
    // Widths whose page heights fall between pixels.
    for (int width : {400, 401, 517, 733, 1011}) {
        preview.resize(width, 500);
        for (int page = 1; page <= doc.PageCount(); ++page) {
            preview.SetPreviewPage(page);
            EXPECT_EQ(preview.PreviewPage(), page) << "width " << width;
        }
    }
}

TEST_F(PreviewTest, ARectangleIsScrolledIntoView) {
    WritePages(doc, 6);
    preview.SetPreviewPage(3);
    const double s = preview.Scale();
    const int before = preview.verticalScrollBar()->value();
    // Near the foot of page 3, below the view.
    const double y1 = doc.PageHeight() - 300, y2 = doc.PageHeight() - 100;
    preview.ScrollIntoView(1440, y1, 3000, y2);
    const int view = preview.verticalScrollBar()->value();
    const double pageTop = 12 + 2 * (doc.PageHeight() * s + 12);
    const double top = pageTop + y1 * s - view;
    const double bottom = pageTop + y2 * s - view;
    EXPECT_GE(top, 0);
    EXPECT_LE(bottom, preview.viewport()->height());
    EXPECT_NE(view, before) << "the hit was below the view";
    EXPECT_EQ(preview.PreviewPage(), 3);
    EXPECT_TRUE(shown.empty());
}

TEST_F(PreviewTest, ADocumentThatGoesFirstLeavesTheViewBlank) {
    auto temp = std::make_unique<Document>();
    WritePages(*temp, 2);
    preview.SetDocument(temp.get());
    EXPECT_EQ(preview.PreviewPage(), 1);
    temp.reset();
    EXPECT_EQ(preview.GetDocument(), nullptr);
    EXPECT_EQ(preview.PreviewPage(), 0);
    EXPECT_FALSE(preview.grab().isNull());
}

// The report browser's shape: a preview placed on a form.
class Browser : public ui::Form {
  public:
    explicit Browser(Document& doc)
        : Form("frmPreviewSample"), doc_(doc), Pages(this, "Pages", [this](QWidget* parent) {
              auto* p = new Preview(parent);
              p->SetDocument(&doc_);
              return p;
          }) {}
    Document& doc_;
    ui::HostControl Pages;

  protected:
    void Design() override {
        SetCaption("Preview");
        SetClientSize(9000, 7000);
        Pages.Move(30, 30, 8940, 6940);
    }
};

TEST(PreviewScreenshot, AFoundTextIsFramedOnThePage) {
    ui::test::TestUi ui;
    Document doc;
    doc.SetFontName("MS Serif");
    doc.SetFontSize(12);
    WritePages(doc, 4);
    Browser form(doc);
    form.Show();
    Preview* preview = form.Pages.As<Preview>();
    ASSERT_NE(preview, nullptr);
    const int page = doc.FindText("NEEDLE", 1, 0);
    ASSERT_EQ(page, 3);
    preview->SetPreviewPage(page);
    doc.SetPenWidth(50);
    doc.StartOverlay(page);
    doc.DrawRectangle(doc.FoundLeft(), doc.FoundTop(), doc.FoundRight(), doc.FoundBottom());
    doc.EndOverlay();
    preview->ScrollIntoView(doc.FoundLeft(), doc.FoundTop(), doc.FoundRight(), doc.FoundBottom());

    const char* tmp = std::getenv("BOXWELL_TEST_TMP");
    const QString dir = tmp ? QString::fromLocal8Bit(tmp) : QDir::tempPath();
    const std::string path = (dir + "/printing_preview_find.png").toStdString();
    ASSERT_TRUE(ui::test::SaveScreenshot(form, path));
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
    }
    EXPECT_GT(red, 20) << "the frame around the found text shows";
}

}  // namespace
}  // namespace printing::test
