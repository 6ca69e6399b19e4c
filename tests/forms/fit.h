// Whether the texts of a window fit their boxes: labels, button texts, check boxes, options, frame
// and tab captions and the column headings of list views, measured in each widget's own font and
// style, as the widget draws them.
#pragma once

#include <QFont>
#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace forms {

// A column heading drawn by hand over a list (a heading line with tab stops): the heading shown,
// the heading the design gives the column, and the room the column has in pixels.
struct Heading {
    QString shown;
    QString design;
    QFont font;
    int width = 0;
};

// Creates the application object of the test program, on the offscreen platform unless
// QT_QPA_PLATFORM names another, when there is none yet. Returns the font the toolkit gave it,
// before any program set its own.
QFont EnsureApplication();

// One line per visible text of `window` that does not fit: "Label1: "Contents..." needs 230 px,
// has 200". Hidden widgets and empty texts are passed over.
std::vector<std::string> Overflows(QWidget& window);

// One line per heading that is cut or is wider than its column.
std::vector<std::string> Overflows(const std::vector<Heading>& headings);

}  // namespace forms
