// Printing a file-folder report from the report browser, opened by the main window's Print with
// "Print to Screen/Printer": a page setup made in the browser never changes the sheets of the
// report already laid out, and a print that the print system refuses is said once.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <optional>

#include "disposal_support.h"

namespace {

using namespace disposal_support;
using printing::test::RenderPdfPage;

constexpr int kDpi = 30;

// The box round what is drawn on a page: its dark pixels.
QRect Ink(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 230) box |= QRect(x, y, 1, 1);
    return box;
}

// Page `page` of the document as the preview paints it, at kDpi.
QImage PreviewPage(printing::Document& doc, int page) {
    const double scale = kDpi / 1440.0;
    QImage image(qRound(doc.PageWidth() * scale), qRound(doc.PageHeight() * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    doc.PaintPage(painter, page, false);
    return image;
}

class BrowserPrint : public DisposalTest {
  protected:
    // A file-folder report of 40 parts, in the browser.
    void OpenReport(bool landscape) {
        for (int i = 10; i < 50; ++i)
            AddFile("F" + std::to_string(i), "0001", "002");
        StartUp();
        ui::test::Click(Window().OptF);
        AnswerOptions({.landscape = landscape});
        printers->AnswerPrintDialog(true);
        printers->PrintTo(Printed());
        Print();
        ASSERT_TRUE(Browser().IsShown());
        ASSERT_EQ(Engine().State(), printing::kDocReady);
        ASSERT_GE(Engine().PageCount(), 2);
    }
    std::string Printed() const { return dir.File("printed.pdf"); }
    void Press(int button) { ui::test::Click(Browser().cmdAll(button)); }

    // The printed sheets are the preview's pages: as many, each of the page's size, with what is
    // drawn on it in the same place.
    void ExpectPrintedAsPreviewed() {
        printing::Document& doc = Engine();
        ASSERT_EQ(printers->Jobs().size(), 1u);
        const auto& job = printers->Jobs()[0];
        EXPECT_EQ(job.failed, "");
        EXPECT_EQ(job.pages, doc.PageCount());
        EXPECT_EQ(job.layout.orientation(),
                  doc.PageWidth() > doc.PageHeight() ? QPageLayout::Landscape : QPageLayout::Portrait);
        const QSizeF sheet = job.layout.fullRect(QPageLayout::Point).size();
        EXPECT_NEAR(sheet.width(), doc.PageWidth() / 20, 1);
        EXPECT_NEAR(sheet.height(), doc.PageHeight() / 20, 1);

        ASSERT_EQ(PdfText(Printed()).size(), static_cast<size_t>(doc.PageCount()));
        for (int page = 1; page <= doc.PageCount(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            const QImage printed = RenderPdfPage(Printed(), page, kDpi);
            const QImage previewed = PreviewPage(doc, page);
            ASSERT_FALSE(printed.isNull());
            EXPECT_NEAR(printed.width(), previewed.width(), 1);
            EXPECT_NEAR(printed.height(), previewed.height(), 1);
            const QRect a = Ink(printed), b = Ink(previewed);
            EXPECT_NEAR(a.left(), b.left(), 2);
            EXPECT_NEAR(a.top(), b.top(), 2);
            EXPECT_NEAR(a.right(), b.right(), 2);
            EXPECT_NEAR(a.bottom(), b.bottom(), 2);
        }
    }
};

// What the user chooses in the page setup after the report is laid out.
struct Choice {
    const char* name;
    bool landscapeReport;
    std::optional<QPageLayout::Orientation> orientation;
    std::optional<QPageSize::PageSizeId> paper;
};
void PrintTo(const Choice& s, std::ostream* os) {
    *os << s.name;
}

class PageSetupThenPrint : public BrowserPrint, public ::testing::WithParamInterface<Choice> {};

TEST_P(PageSetupThenPrint, PrintsTheSheetsThePreviewShows) {
    const Choice& s = GetParam();
    OpenReport(s.landscapeReport);
    printing::Document& doc = Engine();
    const int pages = doc.PageCount();
    const double width = doc.PageWidth(), height = doc.PageHeight();
    EXPECT_EQ(width > height, s.landscapeReport);

    if (s.orientation) printers->ChooseOrientation(*s.orientation);
    if (s.paper) printers->ChoosePaper(QPageSize(*s.paper));
    printers->AnswerPageSetupDialog(true);
    Press(frmBrowser::kPageSetup);
    ASSERT_EQ(printers->PageSetupDialogs(), 1);
    // The preview keeps its pages.
    EXPECT_EQ(doc.PageCount(), pages);
    EXPECT_EQ(doc.PageWidth(), width);
    EXPECT_EQ(doc.PageHeight(), height);

    Press(frmBrowser::kPrint);
    EXPECT_TRUE(ui.MsgBoxes().empty());
    ExpectPrintedAsPreviewed();
    EXPECT_TRUE(Browser().IsShown());
}

INSTANTIATE_TEST_SUITE_P(
    Browser, PageSetupThenPrint,
    ::testing::Values(Choice{"portrait report, landscape chosen", false, QPageLayout::Landscape, {}},
                      Choice{"landscape report, portrait chosen", true, QPageLayout::Portrait, {}},
                      Choice{"portrait report, Letter landscape chosen", false, QPageLayout::Landscape,
                             QPageSize::Letter},
                      Choice{"landscape report, A3 chosen", true, {}, QPageSize::A3}),
    [](const ::testing::TestParamInfo<Choice>& info) { return "Case" + std::to_string(info.index); });

TEST_F(BrowserPrint, APrintThePrintSystemRefusesIsSaidOnceAndPrintsNothing) {
    OpenReport(false);
    const std::string reason = "The printer \"Office\" is not available: the print service does not answer";
    printers->RefuseJobs(reason);
    ui.AnswerMsgBox(ui::vbOK, reason);
    Press(frmBrowser::kPrint);
    ASSERT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_EQ(ui.MsgBoxes()[0].text, reason);
    EXPECT_EQ(ui.MsgBoxes()[0].title, "Vurazeviv");
    EXPECT_EQ(ui.MsgBoxes()[0].style, ui::vbInformation);
    EXPECT_FALSE(std::filesystem::exists(Printed()));
    ASSERT_EQ(printers->Jobs().size(), 1u);
    EXPECT_EQ(printers->Jobs()[0].pages, 0);
    // The report stays for another try.
    EXPECT_TRUE(Browser().IsShown());
    EXPECT_EQ(Engine().State(), printing::kDocReady);
    EXPECT_FALSE(modvsPrinter::ReportStopped);

    // The print service is back: the same Print prints, and nothing more is said.
    printers->RefuseJobs("");
    Press(frmBrowser::kPrint);
    EXPECT_EQ(ui.MsgBoxes().size(), 1u);
    ASSERT_EQ(printers->Jobs().size(), 2u);
    EXPECT_EQ(printers->Jobs()[1].failed, "");
    EXPECT_EQ(static_cast<int>(PdfText(Printed()).size()), Engine().PageCount());
}

}  // namespace
