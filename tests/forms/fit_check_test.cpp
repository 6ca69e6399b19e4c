// The check itself: each kind of text it knows is caught when its box is too small, and passes
// when the box holds it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/fit.h"

namespace {

TEST(FitCheck, CatchesEachKindOfTextOnlyWhenItsBoxIsTooSmall) {
    forms::EnsureApplication();
    const QString text = QStringLiteral("Attached Documents");
    struct Case {
        const char* kind;
        std::function<QWidget*(QWidget* parent)> make;
        int fits, tooSmall;  // widths in pixels
    };
    const Case cases[] = {
        {"label", [&](QWidget* p) { return new QLabel(text, p); }, 200, 40},
        {"wrapping label",
         [&](QWidget* p) {
             auto* l = new QLabel(text, p);
             l->setWordWrap(true);  // a second line that its one-line box cannot show
             return l;
         },
         200, 80},
        {"button", [&](QWidget* p) { return new QPushButton(text, p); }, 200, 60},
        {"check box", [&](QWidget* p) { return new QCheckBox(text, p); }, 200, 60},
        {"option", [&](QWidget* p) { return new QRadioButton(text, p); }, 200, 60},
        {"frame caption", [&](QWidget* p) { return new QGroupBox(text, p); }, 200, 60},
        {"column heading",
         [&](QWidget* p) {
             auto* tree = new QTreeWidget(p);
             tree->setHeaderLabels({text, QStringLiteral("x")});
             tree->header()->setStretchLastSection(false);
             tree->header()->setMinimumSectionSize(1);
             return tree;
         },
         200, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (const int width : {c.fits, c.tooSmall}) {
            QWidget window;
            QWidget* w = c.make(&window);
            const int height = QFontMetrics(w->font()).height() + 8;
            w->setGeometry(0, 0, width, height);
            if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
                tree->setGeometry(0, 0, 400, 100);
                tree->header()->resizeSection(0, width);
            }
            EXPECT_EQ(forms::Overflows(window).size(), width == c.fits ? 0u : 1u)
                << "at " << width << " px: " << testing::PrintToString(forms::Overflows(window));
            w->hide();  // a hidden text is not looked at
            EXPECT_TRUE(forms::Overflows(window).empty());
        }
    }
}

TEST(FitCheck, HeadingsMustBeWholeAndInsideTheirColumns) {
    forms::EnsureApplication();
    const QFont font = QApplication::font();
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("Disposition"));
    EXPECT_TRUE(forms::Overflows({{"Disposition", "Disposition", font, width}}).empty());
    EXPECT_EQ(forms::Overflows({{"Dispositio", "Disposition", font, width}}),
              std::vector<std::string>{"column heading \"Disposition\" is cut to \"Dispositio\""});
    EXPECT_EQ(forms::Overflows({{"Disposition", "Disposition", font, width - 1}}).size(), 1u);
}

}  // namespace
