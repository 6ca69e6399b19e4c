#include "TerminalPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace qvcomms {

namespace {

constexpr int kWidth = 130;
constexpr int kHeight = 180;

void DrawKeypad(QPainter& p, QRectF area, int columns, int rows, const QColor& key) {
    qreal w = area.width() / columns, h = area.height() / rows;
    p.setPen(QPen(key.darker(160), 0.8));
    p.setBrush(key);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            p.drawRoundedRect(QRectF(area.left() + c * w + 1.5, area.top() + r * h + 1.5, w - 3, h - 3), 2,
                              2);
}

void DrawSerialCradle(QPainter& p) {
    // The cradle, with its cable leaving to the left.
    p.setPen(QPen(QColor(40, 40, 40), 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(28, 166);
    cable.cubicTo(10, 166, 8, 150, 2, 140);
    p.drawPath(cable);
    QLinearGradient base(0, 140, 0, 176);
    base.setColorAt(0, QColor(95, 95, 100));
    base.setColorAt(1, QColor(45, 45, 50));
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(base);
    p.drawRoundedRect(QRectF(22, 146, 92, 30), 6, 6);

    // The terminal.
    QLinearGradient body(30, 0, 106, 0);
    body.setColorAt(0, QColor(70, 72, 78));
    body.setColorAt(0.5, QColor(110, 112, 120));
    body.setColorAt(1, QColor(60, 62, 68));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(34, 8, 68, 152), 10, 10);
    // Its monochrome display with a few lines of text.
    p.setBrush(QColor(176, 196, 150));
    p.setPen(QPen(QColor(35, 35, 35), 2));
    p.drawRoundedRect(QRectF(42, 20, 52, 40), 3, 3);
    p.setPen(QPen(QColor(50, 60, 45), 1.5));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(47, 28 + i * 8), QPointF(47 + (i % 2 ? 30 : 40), 28 + i * 8));
    DrawKeypad(p, QRectF(42, 68, 52, 74), 4, 5, QColor(200, 200, 205));
    // The cradle's front lip in front of the terminal.
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(70, 70, 76));
    p.drawRoundedRect(QRectF(28, 150, 80, 12), 4, 4);
    p.setBrush(QColor(80, 200, 90));
    p.drawEllipse(QPointF(100, 156), 2.5, 2.5);
}

void DrawWindowsCe(QPainter& p) {
    QLinearGradient body(24, 0, 106, 0);
    body.setColorAt(0, QColor(35, 60, 105));
    body.setColorAt(0.5, QColor(70, 105, 160));
    body.setColorAt(1, QColor(30, 55, 95));
    p.setPen(QPen(QColor(20, 30, 50), 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(26, 4, 78, 172), 14, 14);
    // The scanner window at the top.
    p.setBrush(QColor(200, 40, 40));
    p.drawRoundedRect(QRectF(48, 8, 34, 6), 2, 2);
    // The colour screen: a title bar, a white page with a list and the start bar.
    QRectF screen(34, 20, 62, 80);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(20, 20, 20), 2));
    p.drawRect(screen);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 70, 170));
    p.drawRect(QRectF(screen.left() + 1, screen.top() + 1, screen.width() - 2, 9));
    p.setBrush(QColor(210, 210, 210));
    p.drawRect(QRectF(screen.left() + 1, screen.bottom() - 9, screen.width() - 2, 8));
    p.setBrush(QColor(40, 150, 60));
    p.drawRect(QRectF(screen.left() + 2, screen.bottom() - 8, 8, 6));
    p.setPen(QPen(QColor(90, 90, 90), 1.2));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(screen.left() + 6, screen.top() + 18 + i * 10),
                   QPointF(screen.left() + (i % 2 ? 40 : 52), screen.top() + 18 + i * 10));
    // The trigger key and the keypad.
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(240, 170, 40));
    p.drawRoundedRect(QRectF(52, 106, 26, 10), 4, 4);
    DrawKeypad(p, QRectF(36, 120, 58, 48), 4, 4, QColor(225, 228, 235));
}

}  // namespace

QPixmap DrawTerminalPicture(TerminalPicture kind) {
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == TerminalPicture::SerialCradle)
        DrawSerialCradle(p);
    else
        DrawWindowsCe(p);
    return pixmap;
}

}  // namespace qvcomms
