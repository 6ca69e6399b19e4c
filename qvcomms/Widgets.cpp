#include "Widgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace qvcomms {

QString ToQt(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* Caption(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void SetElidedText(QLabel* label, const std::string& text) {
    QString full = ToQt(text);
    int width = label->minimumWidth() > 0 ? label->minimumWidth() : label->width();
    label->setText(label->fontMetrics().elidedText(full, Qt::ElideMiddle, width));
    label->setToolTip(full);
}

void SetProgress(QProgressBar* bar, long long position, long long maximum) {
    if (maximum <= 0) {
        bar->setRange(0, 1);  // a range of 0 to 0 would make Qt show a busy indicator
        bar->setValue(0);
        return;
    }
    long long top = std::min<long long>(maximum, INT_MAX);
    bar->setRange(0, static_cast<int>(top));
    bar->setValue(static_cast<int>(std::clamp<long long>(position, 0, top)));
}

void ShowCentredOnTop(QWidget* window) {
    window->adjustSize();
    if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
}

}  // namespace qvcomms
