#include "forms/fit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>

#include <algorithm>

namespace forms {
namespace {

class Report {
  public:
    explicit Report(std::vector<std::string>& out) : out_(out) {}
    // Adds a line when `need` is more than `room`.
    void Need(const QWidget& w, const QString& what, const QString& text, int need, int room,
              const char* unit = "px") {
        if (need <= room) return;
        out_.push_back(Name(w) + what.toStdString() + ": \"" + text.toStdString() + "\" needs " +
                       std::to_string(need) + " " + unit + ", has " + std::to_string(room));
    }

  private:
    static std::string Name(const QWidget& w) {
        const QString name =
            w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
        return name.toStdString();
    }
    std::vector<std::string>& out_;
};

int TextWidth(const QFontMetrics& fm, const QString& text, bool mnemonic) {
    return fm.size(mnemonic ? Qt::TextShowMnemonic : 0, text).width();
}

// A label's text in its box: no word wider than the box, and no more lines than the box shows
// (a line shows when its letters, descenders aside, are inside).
void CheckLabel(const QLabel& label, Report& report) {
    const QString text = label.text();
    if (text.isEmpty() || !label.pixmap().isNull()) return;
    if (label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return;
    const QFontMetrics fm(label.font());
    QRect box = label.contentsRect();
    const int m = label.margin();
    box.adjust(m, m, -m, -m);
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0) indent = fm.horizontalAdvance(QChar('x')) / 2;
    if (indent > 0 && (label.alignment() & (Qt::AlignLeft | Qt::AlignRight)))
        box.setWidth(box.width() - indent);

    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (label.wordWrap()) flags |= Qt::TextWordWrap;
    if (label.buddy()) flags |= Qt::TextShowMnemonic;
    const QRect needed = fm.boundingRect(QRect(0, 0, std::max(box.width(), 1), 1 << 20), flags, text);
    report.Need(label, {}, text, needed.width(), box.width());

    const int spacing = std::max(fm.lineSpacing(), 1);
    const int linesNeeded = std::max(1, (needed.height() + fm.leading() + spacing / 2) / spacing);
    const int linesShown = box.height() < fm.ascent() ? 0 : (box.height() - fm.ascent()) / spacing + 1;
    report.Need(label, {}, text, linesNeeded, linesShown, "lines");
}

QStyleOptionButton ButtonOption(const QAbstractButton& button) {
    QStyleOptionButton o;
    o.initFrom(&button);
    o.rect = button.rect();
    o.text = button.text();
    if (auto* push = qobject_cast<const QPushButton*>(&button)) {
        if (push->autoDefault()) o.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault()) o.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat()) o.features |= QStyleOptionButton::Flat;
    }
    return o;
}

// A push button's text with the room the style keeps round a text (its button margin and frame),
// as the style's own size of a button holding that text counts it.
void CheckPushButton(const QPushButton& button, Report& report) {
    if (button.text().isEmpty()) return;
    const QStyleOptionButton o = ButtonOption(button);
    const QStyle* style = button.style();
    int room = style->pixelMetric(QStyle::PM_ButtonMargin, &o, &button) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, &button);
    if (o.features & QStyleOptionButton::AutoDefaultButton)
        room += 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &o, &button);
    report.Need(button, {}, button.text(), TextWidth(QFontMetrics(button.font()), button.text(), true) + room,
                button.width());
}

// A check box's or option's text in the part of the box beside its indicator.
void CheckIndicatorButton(const QAbstractButton& button, QStyle::SubElement contents, Report& report) {
    if (button.text().isEmpty()) return;
    const QStyleOptionButton o = ButtonOption(button);
    const QRect room = button.style()->subElementRect(contents, &o, &button);
    report.Need(button, {}, button.text(), TextWidth(QFontMetrics(button.font()), button.text(), true),
                room.width());
}

// A frame's caption ends inside the frame.
void CheckGroupBox(const QGroupBox& box, Report& report) {
    if (box.title().isEmpty()) return;
    QStyleOptionGroupBox o;
    o.initFrom(&box);
    o.rect = box.rect();
    o.text = box.title();
    o.lineWidth = 1;
    o.textAlignment = box.alignment();
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box.isCheckable()) o.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box.isFlat()) o.features |= QStyleOptionFrame::Flat;
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, &box);
    report.Need(box, QStringLiteral(" caption"), box.title(),
                std::max(label.left(), 0) + TextWidth(QFontMetrics(box.font()), box.title(), true),
                box.width());
}

void CheckTabs(const QTabBar& bar, Report& report) {
    QStyleOptionTab o;
    o.initFrom(&bar);
    const int space = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &o, &bar);
    for (int i = 0; i < bar.count(); ++i) {
        if (!bar.isTabVisible(i) || bar.tabText(i).isEmpty()) continue;
        report.Need(bar, QStringLiteral(" tab %1").arg(i), bar.tabText(i),
                    TextWidth(QFontMetrics(bar.font()), bar.tabText(i), true) + space,
                    bar.tabRect(i).width());
    }
}

void CheckHeader(const QHeaderView& header, Report& report) {
    const QAbstractItemModel* model = header.model();
    if (!model || header.orientation() != Qt::Horizontal) return;
    QStyleOptionHeader o;
    o.initFrom(&header);
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, &o, &header);
    for (int i = 0; i < header.count(); ++i) {
        if (header.isSectionHidden(i)) continue;
        const QString text = model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        QFont font = header.font();
        if (const QVariant f = model->headerData(i, Qt::Horizontal, Qt::FontRole); f.canConvert<QFont>())
            font = f.value<QFont>().resolve(font);
        report.Need(header, QStringLiteral(" column %1").arg(i), text,
                    QFontMetrics(font).horizontalAdvance(text) + 2 * margin, header.sectionSize(i));
    }
}

void Check(QWidget& w, Report& report) {
    if (auto* label = qobject_cast<QLabel*>(&w)) return CheckLabel(*label, report);
    if (auto* button = qobject_cast<QPushButton*>(&w)) return CheckPushButton(*button, report);
    if (auto* box = qobject_cast<QCheckBox*>(&w))
        return CheckIndicatorButton(*box, QStyle::SE_CheckBoxContents, report);
    if (auto* option = qobject_cast<QRadioButton*>(&w))
        return CheckIndicatorButton(*option, QStyle::SE_RadioButtonContents, report);
    if (auto* box = qobject_cast<QGroupBox*>(&w)) return CheckGroupBox(*box, report);
    if (auto* bar = qobject_cast<QTabBar*>(&w)) return CheckTabs(*bar, report);
    if (auto* header = qobject_cast<QHeaderView*>(&w)) return CheckHeader(*header, report);
}

}  // namespace

QFont EnsureApplication() {
    static const QFont toolkitFont = [] {
        static int argc = 1;
        static char name[] = "forms_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) {
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            new QApplication(argc, argv);  // lives as long as the program
        }
        return QApplication::font();
    }();
    return toolkitFont;
}

std::vector<std::string> Overflows(QWidget& window) {
    std::vector<std::string> out;
    Report report(out);
    Check(window, report);
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisibleTo(&window)) Check(*w, report);
    return out;
}

std::vector<std::string> Overflows(const std::vector<Heading>& headings) {
    std::vector<std::string> out;
    for (const Heading& h : headings) {
        if (h.shown != h.design)
            out.push_back("column heading \"" + h.design.toStdString() + "\" is cut to \"" +
                          h.shown.toStdString() + "\"");
        const int need = QFontMetrics(h.font).horizontalAdvance(h.shown);
        if (need > h.width)
            out.push_back("column heading \"" + h.shown.toStdString() + "\" needs " + std::to_string(need) +
                          " px, has " + std::to_string(h.width));
    }
    return out;
}

}  // namespace forms
