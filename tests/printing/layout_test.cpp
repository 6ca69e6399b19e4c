// The flow, pages and tables, observed through the laid-out text and where Find frames it.
#include <gtest/gtest.h>

#include <cmath>

#include "printing/document.h"
#include "support.h"
#include "vb/error.h"

namespace printing::test {
namespace {

struct Box {
    int page;
    double left, top, right, bottom;
};

// Where `text` first stands in the document (page 0 when nowhere).
Box Where(Document& doc, const std::string& text) {
    const int page = doc.FindText(text, 1, 0);
    if (page == 0) return {0, 0, 0, 0, 0};
    return {page, doc.FoundLeft(), doc.FoundTop(), doc.FoundRight(), doc.FoundBottom()};
}

int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

class Layout : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApp();
        doc.SetFontName("MS Serif");
        doc.SetFontSize(10);
    }
    double Left() const { return doc.MarginLeft(); }
    double Right() const { return doc.PageWidth() - doc.MarginRight(); }
    double Bottom() const { return doc.PageHeight() - doc.MarginBottom(); }
    // Writes numbered lines until the next one would not fit above the bottom margin.
    void FillPage() {
        const double h = doc.TextHeight("X");
        int i = 0;
        while (doc.CurrentY() + 2 * h <= Bottom())
            doc.Paragraph("filler " + std::to_string(++i));
    }
    Document doc;
};

TEST_F(Layout, ALongParagraphWrapsAtBlanksBetweenTheMargins) {
    doc.StartDoc();
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += (i > 1 ? " word" : "word") + std::to_string(i);
    doc.Paragraph(text);
    doc.EndDoc();
    // The page's text joins the wrapped lines with the blank they wrapped at.
    EXPECT_EQ(doc.PageText(1), text);
    const Box first = Where(doc, "word1 ");
    const Box last = Where(doc, " word40");
    EXPECT_DOUBLE_EQ(first.left, Left());
    EXPECT_GT(last.top, first.bottom - 1) << "the end is on a later line";
    for (int i = 1; i <= 40; ++i) {
        const Box b = Where(doc, "word" + std::to_string(i));
        EXPECT_LE(b.right, Right() + 1) << "word" << i;
        EXPECT_GE(b.left, Left()) << "word" << i;
    }
    // A line begins with a word: the first word of the second line stands at the margin.
    int atMargin = 0;
    for (int i = 1; i <= 40; ++i)
        atMargin += Where(doc, "word" + std::to_string(i)).left == Left();
    EXPECT_GE(atMargin, 2);
}

TEST_F(Layout, AWordWiderThanTheLineIsCutAtTheMargin) {
    doc.StartDoc();
    doc.Paragraph(std::string(300, 'M'));
    doc.EndDoc();
    EXPECT_EQ(doc.PageText(1), std::string(300, 'M'));
    const Box b = Where(doc, "MMMM");
    EXPECT_LE(b.right, Right() + 1);
}

TEST_F(Layout, LineBreaksInTheTextEndLines) {
    doc.StartDoc();
    doc.Paragraph("one\r\ntwo\nthree\r\n");
    doc.Paragraph("four");
    doc.EndDoc();
    EXPECT_EQ(doc.PageText(1), "one\ntwo\nthree\nfour") << "an empty line has no text";
    const double h = doc.TextHeight("X");
    EXPECT_NEAR(Where(doc, "four").top - Where(doc, "one").top, 4 * h, 1);
}

// The pieces of one line: left at the margin, right ending at the right margin, centred in the
// middle of the room the other two leave. A piece that does not fit beside the others goes on a
// line of its own below them (the centred one centred between the margins); no two ever overlap.
TEST_F(Layout, PiecesOfOneLineGoLeftCentredAndRightAndNeverOverlap) {
    const std::string title = "FILE FOLDERS REQUIRING DISPOSAL ACTION - FILE NUMBER ORDER";
    struct Case {
        const char* name;
        std::string left, centre, right;
        bool centreBelow, rightBelow;
    };
    const Case cases[] = {
        {"all fit", "LEFT", "MIDDLE", "RIGHT", false, false},
        {"a long left piece moves the middle right", "A LONGER LEFT PIECE OF TEXT", "MIDDLE", "Z9", false, false},
        {"no left piece", "", "MIDDLE", "RIGHT PIECE", false, false},
        {"the title is too wide for the room", "09:07:41", title + " AND MORE WORDS", "VELLMOR 7.1", true, false},
        {"the right piece does not fit beside the left", std::string(60, 'L'), "", std::string(40, 'R'), false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document d;
        d.SetFontName("MS Serif");
        d.SetFontSize(10);
        d.SetFontBold(true);
        d.StartDoc();
        for (auto [align, text] : {std::pair{kAlignLeft, c.left}, {kAlignCenter, c.centre}, {kAlignRight, c.right}}) {
            if (text.empty()) continue;
            d.SetTextAlign(align);
            d.Text(text);
        }
        d.SetTextAlign(kAlignLeft);
        d.Paragraph("");
        d.Paragraph("next");
        d.EndDoc();
        std::vector<Box> boxes;
        for (const std::string* text : {&c.left, &c.centre, &c.right})
            if (!text->empty()) boxes.push_back(Where(d, *text));
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_GE(boxes[i].left, Left() - 0.5);
            EXPECT_LE(boxes[i].right, Right() + 0.5);
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const bool apart = boxes[i].right <= boxes[j].left || boxes[j].right <= boxes[i].left ||
                                   boxes[i].bottom <= boxes[j].top + 0.5 || boxes[j].bottom <= boxes[i].top + 0.5;
                EXPECT_TRUE(apart) << i << " and " << j << " overlap";
            }
        }
        const Box first = boxes.front();
        if (!c.left.empty()) {
            EXPECT_DOUBLE_EQ(first.left, Left());
        }
        if (!c.right.empty()) {
            const Box r = Where(d, c.right);
            EXPECT_NEAR(r.right, Right(), 1);
            EXPECT_EQ(r.top > first.top + 1, c.rightBelow);
        }
        if (!c.centre.empty()) {
            const Box m = Where(d, c.centre);
            const Box l = c.left.empty() ? Box{1, Left(), 0, Left(), 0} : Where(d, c.left);
            const Box r = c.right.empty() ? Box{1, Right(), 0, Right(), 0} : Where(d, c.right);
            EXPECT_EQ(m.top > r.top + 1, c.centreBelow);
            if (c.centreBelow) {
                EXPECT_GE(m.top, r.bottom - 1) << "on a line of its own";
                EXPECT_NEAR((m.left + m.right) / 2, (Left() + Right()) / 2, 1);
            } else {
                EXPECT_EQ(m.top, r.top);
                EXPECT_NEAR(m.left - l.right, r.left - m.right, 1) << "centred in the room left";
            }
        }
        const Box last = Where(d, c.centreBelow ? c.centre : c.rightBelow ? c.right : c.left.empty() ? c.centre : c.left);
        EXPECT_GT(Where(d, "next").top, last.bottom - 1) << "the empty paragraph ended the line";
    }
}

TEST_F(Layout, TextMovesCurrentXAndAGivenXPlacesThePiece) {
    doc.StartDoc();
    const double x0 = doc.CurrentX();
    doc.Text("abc");
    EXPECT_NEAR(doc.CurrentX(), x0 + doc.TextWidth("abc"), 0.01);
    doc.Paragraph("");
    EXPECT_EQ(doc.CurrentX(), Left());
    doc.SetCurrentX(Left() + 2000);
    doc.Paragraph("indented");
    doc.EndDoc();
    EXPECT_NEAR(Where(doc, "indented").left, Left() + 2000, 0.5);
}

TEST_F(Layout, AParagraphThatDoesNotFitStartsAPageBelowItsHeader) {
    doc.OnNewPage = [this](int page) {
        doc.SetFontSize(14);
        doc.SetFontBold(true);
        doc.Paragraph("HEADER " + std::to_string(page));
    };
    doc.StartDoc();
    doc.SetFontSize(10);
    doc.SetFontBold(false);
    FillPage();
    doc.Paragraph("the first of three\r\nlines that stay\r\ntogether");
    EXPECT_FALSE(doc.FontBold()) << "the header's font is not the body's";
    EXPECT_EQ(doc.FontSize(), 10);
    doc.Paragraph("after");
    doc.EndDoc();
    ASSERT_EQ(doc.PageCount(), 2);
    EXPECT_EQ(doc.PageText(2), "HEADER 2\nthe first of three\nlines that stay\ntogether\nafter");
    // Below the header, in the body's font.
    const Box header = Where(doc, "HEADER 2"), body = Where(doc, "the first");
    EXPECT_EQ(header.page, 2);
    EXPECT_GE(body.top, header.bottom - 1);
    EXPECT_NEAR(body.bottom - body.top, Where(doc, "filler 1").bottom - Where(doc, "filler 1").top, 0.01);
}

TEST_F(Layout, NewPageBeginsTheNextPageBelowItsHeaderUnlessThisOneHoldsNothingYet) {
    doc.OnNewPage = [this](int page) {
        doc.Paragraph("HEADER " + std::to_string(page));
        doc.NewPage();  // a header never breaks a page
    };
    doc.StartDoc();
    doc.NewPage();
    EXPECT_EQ(doc.PageCount(), 1) << "page 1 holds only its header";
    doc.Text("waiting on the line");
    doc.NewPage();
    ASSERT_EQ(doc.PageCount(), 2);
    const double top = doc.CurrentY();
    doc.NewPage();
    EXPECT_EQ(doc.PageCount(), 2) << "page 2 holds only its header";
    doc.StartTable();
    doc.AddTable("50%|50%", "", "open table|row");
    doc.NewPage();
    doc.Paragraph("after");
    doc.EndDoc();
    ASSERT_EQ(doc.PageCount(), 3);
    EXPECT_EQ(doc.PageText(1), "HEADER 1\nwaiting on the line");
    EXPECT_EQ(Where(doc, "open table").page, 2);
    const Box after = Where(doc, "after");
    EXPECT_EQ(after.page, 3);
    EXPECT_NEAR(after.top, top, 0.01) << "below the header, where page 2's content began";
}

TEST_F(Layout, WhatThePageHandlerWritesNeverBreaksAPage) {
    doc.OnNewPage = [this](int) {
        for (int i = 0; i < 200; ++i)
            doc.Paragraph("header line");
    };
    doc.StartDoc();
    doc.Paragraph("body");
    doc.EndDoc();
    EXPECT_EQ(doc.PageCount(), 1) << "a header is never cut, even one taller than the page";
}

TEST_F(Layout, TheHeaderRowRepeatsOnEveryPageOfATableAndRowsStayWhole) {
    doc.OnNewPage = [this](int page) { doc.Paragraph("Page " + std::to_string(page)); };
    doc.StartDoc();
    doc.StartTable();
    doc.AddTable("30%|70%", "Name|Note", "");
    const int rows = 120;
    doc.SetTableCell(kTableRows, kAll, kAll, rows);
    for (int r = 1; r <= rows; ++r) {
        doc.SetTableCell(kCellText, r, 1, "row" + std::to_string(r));
        doc.SetTableCell(kCellText, r, 2, r % 7 == 0 ? "first\r\nsecond\r\nthird" : "x");
    }
    doc.EndTable();
    doc.EndDoc();
    ASSERT_GE(doc.PageCount(), 3);
    for (int p = 1; p <= doc.PageCount(); ++p) {
        EXPECT_EQ(doc.PageText(p).rfind("Page " + std::to_string(p) + "\nName\nNote\nrow", 0), 0u)
            << doc.PageText(p);
    }
    // Every row once, whole on one page.
    for (int r = 1; r <= rows; ++r) {
        const std::string name = "row" + std::to_string(r) + "\n";
        const int page = doc.FindText(name, 1, 0);
        ASSERT_GT(page, 0) << name;
        EXPECT_EQ(doc.FindText(name, page, doc.FoundPosition()), 0) << name;
        if (r % 7 == 0) {
            const std::string cell = "row" + std::to_string(r) + "\nfirst\nsecond\nthird";
            EXPECT_EQ(doc.FindText(cell, page, 0), page) << cell;
        }
    }
}

// Rows chained by keep-with-next (a card) go on one page: a card that does not fit starts the
// next page, and the header row goes with the first card rather than stand alone at a page's foot.
// A card taller than a page is split between its rows, its caption row repeated below the header
// row on each page it goes on to; the report files get the same pages.
TEST_F(Layout, RowsKeptTogetherStayOnOnePageAndATallerCardRepeatsItsCaption) {
    doc.OnNewPage = [this](int page) { doc.Paragraph("Page " + std::to_string(page)); };
    doc.SetExportFormat(kExportHtml);
    TempDir dir;
    doc.SetExportFile(dir.File("cards.htm"));
    doc.StartDoc();
    FillPage();  // room for a row or two: not for the header row with the first card
    doc.StartTable();
    doc.AddTable("30%|70%", "Name|Note", "");
    const int cards = 30, tall = 7, tallLines = 80, lines = 5;
    std::vector<std::pair<int, int>> spans;  // each card's first and last row
    int rows = 0;
    for (int k = 1; k <= cards; ++k) {
        const int n = k == tall ? tallLines : lines;
        doc.SetTableCell(kTableRows, kAll, kAll, rows + 1 + n);
        spans.emplace_back(rows + 1, rows + 1 + n);
        doc.SetTableCell(kCellText, ++rows, 1, "c" + std::to_string(k) + " caption");
        for (int i = 1; i <= n; ++i)
            doc.SetTableCell(kCellText, ++rows, 2, "c" + std::to_string(k) + " line " + std::to_string(i));
        for (int r = spans.back().first; r < spans.back().second; ++r)
            doc.SetTableCell(kRowKeepWithNext, r, kAll, true);
    }
    EXPECT_EQ(doc.TableCell(kRowKeepWithNext, 1).Number(), -1);
    EXPECT_EQ(doc.TableCell(kRowKeepWithNext, spans[0].second).Number(), 0);
    doc.EndTable();
    doc.EndDoc();
    ASSERT_GE(doc.PageCount(), 5);
    EXPECT_EQ(doc.PageText(1).find("Name"), std::string::npos) << "the header row went with the first card";
    auto pageOf = [&](const std::string& text) { return doc.FindText(text, 1, 0); };
    for (int k = 1; k <= cards; ++k) {
        SCOPED_TRACE("card " + std::to_string(k));
        const std::string c = "c" + std::to_string(k);
        const int first = pageOf(c + " caption");
        const int last = pageOf(c + " line " + std::to_string(k == tall ? tallLines : lines));
        ASSERT_GT(first, 0);
        if (k != tall) {
            EXPECT_EQ(last, first) << "a card is not parted";
            continue;
        }
        ASSERT_GT(last, first) << "taller than a page";
        for (int p = first + 1; p <= last; ++p) {
            const std::string text = doc.PageText(p);
            EXPECT_EQ(text.rfind("Page " + std::to_string(p) + "\nName\nNote\n" + c + " caption\n" + c + " line ", 0), 0u)
                << text;
        }
    }
    // The HTML file: one table per page, the repeated caption row first in the body of the pages
    // the tall card goes on to.
    const Tables tables = HtmlTables(ReadFile(dir.File("cards.htm")));
    ASSERT_EQ(static_cast<int>(tables.size()), doc.PageCount() - 1);
    int repeated = 0;
    for (const auto& table : tables)
        repeated += table.size() > 1 && table[1][0] == "c7 caption" && table[2][1] != "c7 line 1";
    EXPECT_EQ(repeated, pageOf("c7 line 80") - pageOf("c7 caption"));
}

TEST_F(Layout, AnEmptyHeaderRowIsNotDrawn) {
    doc.StartDoc();
    doc.Paragraph("before");
    const double y = doc.CurrentY();
    doc.StartTable();
    doc.SetTableCell(kTableCols, kAll, kAll, 2);
    doc.SetTableCell(kTableRows, kAll, kAll, 1);
    doc.SetTableCell(kCellText, 1, 1, "only");
    doc.SetTableCell(kCellText, 1, 2, "row");
    doc.EndTable();
    doc.EndDoc();
    EXPECT_EQ(doc.PageText(1), "before\nonly\nrow");
    EXPECT_LT(Where(doc, "only").top - y, doc.TextHeight("X")) << "the first row is the table's top row";
}

TEST_F(Layout, SpansWidenACellAndWidthsThatOverflowAreScaledToTheLine) {
    doc.StartDoc();
    doc.StartTable();
    doc.AddTable("40%|40%|40%", "", "");  // 120 %: scaled to the width between the margins
    doc.SetTableCell(kTableRows, kAll, kAll, 2);
    doc.SetTableCell(kCellSpan, 1, 1, 2);
    doc.SetTableCell(kCellText, 1, 1, "wide");
    doc.SetTableCell(kCellText, 1, 2, "covered");
    doc.SetTableCell(kCellText, 1, 3, "last");
    doc.SetTableCell(kCellText, 2, 1, "a");
    doc.SetTableCell(kCellText, 2, 2, "b");
    doc.SetTableCell(kCellText, 2, 3, "c");
    doc.EndTable();
    doc.EndDoc();
    EXPECT_EQ(doc.PageText(1), "wide\nlast\na\nb\nc") << "a covered cell is not drawn";
    const double third = (Right() - Left()) / 3;
    EXPECT_NEAR(Where(doc, "last").left, Left() + 2 * third + 60, 1);
    EXPECT_NEAR(Where(doc, "b").left, Left() + third + 60, 1);
    EXPECT_LT(Where(doc, "c").right, Right());
}

TEST_F(Layout, CellFontSizeAndBoldChangeThatCellOnly) {
    doc.StartDoc();
    doc.StartTable();
    doc.AddTable("50%|50%", "", "");
    doc.SetTableCell(kTableRows, kAll, kAll, 1);
    doc.SetTableCell(kCellText, 1, 1, "big");
    doc.SetTableCell(kCellText, 1, 2, "small");
    doc.SetTableCell(kCellFontSize, 1, 1, 20);
    doc.SetTableCell(kCellBold, 1, 1, true);
    EXPECT_EQ(doc.TableCell(kCellFontSize, 1, 1), CellValue(20));
    EXPECT_EQ(doc.TableCell(kTableCols), CellValue(2));
    doc.EndTable();
    doc.EndDoc();
    const Box big = Where(doc, "big"), small = Where(doc, "small");
    EXPECT_NEAR((big.bottom - big.top) / (small.bottom - small.top), 2.0, 0.05);
}

TEST_F(Layout, TheTableTakesTheFontInForceAtItsEnd) {
    doc.StartDoc();
    doc.StartTable();
    doc.AddTable("100%", "", "");
    doc.SetTableCell(kTableRows, kAll, kAll, 1);
    doc.SetTableCell(kCellText, 1, 1, "cell");
    doc.SetFontSize(20);
    doc.EndTable();
    doc.Paragraph("text");
    doc.EndDoc();
    const Box cell = Where(doc, "cell"), text = Where(doc, "text");
    EXPECT_NEAR(cell.bottom - cell.top, text.bottom - text.top, 0.01);
}

TEST_F(Layout, MistakesRaiseTheirRunTimeErrors) {
    EXPECT_EQ(ErrorOf([&] { doc.Paragraph("no document"); }), 5);
    EXPECT_EQ(ErrorOf([&] { doc.ApplyStyle("Nonesuch"); }), 380);
    EXPECT_EQ(ErrorOf([&] { doc.SetFontSize(0); }), 380);
    EXPECT_EQ(ErrorOf([&] { doc.SetTextAlign(3); }), 380);
    doc.StartDoc();
    EXPECT_EQ(ErrorOf([&] { doc.SetTableCell(kCellText, 1, 1, "x"); }), 5) << "no table open";
    EXPECT_EQ(ErrorOf([&] { doc.AddTable("10%", "", ""); }), 5);
    doc.StartTable();
    EXPECT_EQ(ErrorOf([&] { doc.AddTable("10%|wide", "", ""); }), 380);
    doc.AddTable("50%|50%", "A|B", "");
    EXPECT_EQ(ErrorOf([&] { doc.SetTableCell(kCellText, 1, 1, "x"); }), 381) << "no row 1 yet";
    doc.SetTableCell(kTableRows, kAll, kAll, 1);
    EXPECT_EQ(ErrorOf([&] { doc.SetTableCell(kCellText, 1, 3, "x"); }), 381);
    EXPECT_EQ(ErrorOf([&] { doc.SetTableCell(kCellText, 1, 0, "x"); }), 381);
    EXPECT_EQ(ErrorOf([&] { doc.SetTableCell(kColWidth, kAll, 1, "half"); }), 380);
    EXPECT_EQ(ErrorOf([&] { doc.SetTableCell(kTableRows, kAll, kAll, "many"); }), 13);
    EXPECT_EQ(ErrorOf([&] { doc.SetTableCell(kCellText, 1, 1, "fine"); }), 0);
    doc.EndTable();
    doc.EndDoc();
    EXPECT_EQ(ErrorOf([&] { doc.Paragraph("after the end"); }), 5);
}

TEST_F(Layout, StylesKeepTheFontAndApplyByNameIgnoringCase) {
    doc.SetFontName("Courier New");
    doc.SetFontSize(12);
    doc.SetFontBold(true);
    doc.AddStyle("Heading", 7);
    doc.SetFontName("Arial");
    doc.SetFontSize(8);
    doc.SetFontBold(false);
    doc.AddStyle("Body", 7);
    doc.ApplyStyle("HEADING");
    EXPECT_EQ(doc.FontName(), "Courier New");
    EXPECT_EQ(doc.FontFace(), "Liberation Mono");
    EXPECT_EQ(doc.FontSize(), 12);
    EXPECT_TRUE(doc.FontBold());
    doc.SetFontSize(9);
    doc.AddStyle("body", -1);  // replaces
    doc.ApplyStyle("Body");
    EXPECT_EQ(doc.FontName(), "Courier New");
    EXPECT_EQ(doc.FontSize(), 9);
}

TEST_F(Layout, KeptMembersAndSettingsReadBackWhatWasSet) {
    doc.SetKept(kKept74, 1);
    doc.CallKept(kKept68);
    EXPECT_EQ(doc.Kept(kKept74), 1);
    EXPECT_EQ(doc.Kept(kKept132), 0);
    doc.StartDoc();
    doc.StartTable();
    doc.SetTableCell(kKept19, kAll, kAll, 0);
    doc.SetTableCell(kKept32, kAll, 2, true);
    EXPECT_EQ(doc.TableCell(kKept32, kAll, 2), CellValue(true));
    EXPECT_EQ(doc.TableCell(kKept40), CellValue(0));
    doc.EndTable();
    doc.EndDoc();
}

TEST_F(Layout, ProgressComesAtMostEveryHundredMilliseconds) {
    int64_t now = 0;
    doc.SetClock([&] { return now; });
    int events = 0;
    doc.OnProgress = [&] { ++events; };
    doc.StartDoc();
    for (int i = 0; i < 100; ++i) {
        now += 30;  // 3 s in all
        doc.Paragraph("line");
    }
    EXPECT_EQ(events, 25) << "one each time 100 ms have passed since the last";
    doc.EndDoc();
}

TEST_F(Layout, EndDocRaisesItsEventOnceAndTheDocumentIsReady) {
    int ended = 0;
    doc.OnEndDoc = [&] { ++ended; };
    doc.StartDoc();
    EXPECT_EQ(doc.State(), kDocOpen);
    doc.Text("pending");
    doc.EndDoc();
    doc.EndDoc();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(doc.State(), kDocReady);
    EXPECT_EQ(doc.PageText(1), "pending") << "the pending line is laid out";
}

TEST_F(Layout, AKilledDocumentDropsLaterWritesEvenFromInsideItsOwnEvents) {
    doc.StartDoc();
    doc.Paragraph("before");
    doc.KillDoc();
    EXPECT_EQ(doc.State(), kDocEmpty);
    EXPECT_EQ(doc.PageCount(), 0);
    doc.Paragraph("dropped");
    doc.StartTable();
    doc.SetTableCell(kTableRows, kAll, kAll, 3);
    EXPECT_EQ(doc.TableCell(kTableCols), CellValue(0));
    doc.EndTable();
    doc.EndDoc();
    EXPECT_EQ(doc.PageCount(), 0);

    // Closed while a long table is laid out (the user's Close runs inside the progress event).
    int64_t now = 0;
    doc.SetClock([&] { return now += 50; });
    int ended = 0;
    doc.OnEndDoc = [&] { ++ended; };
    doc.OnProgress = [&] { doc.KillDoc(); };
    doc.StartDoc();
    doc.StartTable();
    doc.AddTable("100%", "", "");
    doc.SetTableCell(kTableRows, kAll, kAll, 500);
    for (int r = 1; r <= 500; ++r)
        doc.SetTableCell(kCellText, r, 1, "r");
    doc.EndTable();
    doc.Paragraph("dropped too");
    doc.EndDoc();
    EXPECT_EQ(doc.State(), kDocEmpty);
    EXPECT_EQ(doc.PageCount(), 0);
    EXPECT_EQ(ended, 0);

    // And it starts afresh.
    doc.OnProgress = nullptr;
    doc.StartDoc();
    doc.Paragraph("again");
    doc.EndDoc();
    EXPECT_EQ(doc.PageText(1), "again");
}

TEST_F(Layout, LandscapeAndOtherPapersLayOutTheNextDocument) {
    EXPECT_NEAR(doc.PageWidth(), 11906, 1);
    EXPECT_NEAR(doc.PageHeight(), 16838, 1);
    doc.SetOrientation(kLandscape);
    EXPECT_NEAR(doc.PageWidth(), 16838, 1);
    doc.StartDoc();
    doc.SetTextAlign(kAlignRight);
    doc.Paragraph("edge");
    doc.EndDoc();
    EXPECT_NEAR(Where(doc, "edge").right, 16838 - 1440, 1);
    doc.SetPaperSize(QPageSize(QPageSize::Letter));
    doc.SetOrientation(kPortrait);
    EXPECT_NEAR(doc.PageWidth(), 16838, 1) << "the ended document keeps its paper";
    doc.StartDoc();
    EXPECT_NEAR(doc.PageWidth(), 12240, 1);
    doc.EndDoc();
}

}  // namespace
}  // namespace printing::test
