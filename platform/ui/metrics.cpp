#include "ui/metrics.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <cmath>
#include <optional>

namespace ui {
namespace {

struct TestScreen {
    int width, height, dpi;
};
std::optional<TestScreen> g_testScreen;

QScreen* Primary() {
    return qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
}

}  // namespace

int LogicalDpiX() {
    if (g_testScreen) return g_testScreen->dpi;
    QScreen* s = Primary();
    return s ? static_cast<int>(std::lround(s->logicalDotsPerInchX())) : 96;
}

int LogicalDpiY() {
    if (g_testScreen) return g_testScreen->dpi;
    QScreen* s = Primary();
    return s ? static_cast<int>(std::lround(s->logicalDotsPerInchY())) : 96;
}

double TwipsPerPixelX() {
    return 1440.0 / LogicalDpiX();
}
double TwipsPerPixelY() {
    return 1440.0 / LogicalDpiY();
}
int TwipsToPixelsX(double twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixelX()));
}
int TwipsToPixelsY(double twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixelY()));
}
double PixelsToTwipsX(int pixels) {
    return pixels * TwipsPerPixelX();
}
double PixelsToTwipsY(int pixels) {
    return pixels * TwipsPerPixelY();
}

double ScreenWidthTwips() {
    if (g_testScreen) return PixelsToTwipsX(g_testScreen->width);
    QScreen* s = Primary();
    return PixelsToTwipsX(s ? s->geometry().width() : 1024);
}

double ScreenHeightTwips() {
    if (g_testScreen) return PixelsToTwipsY(g_testScreen->height);
    QScreen* s = Primary();
    return PixelsToTwipsY(s ? s->geometry().height() : 768);
}

void SetScreenMetricsForTest(int widthPixels, int heightPixels, int dpi) {
    g_testScreen = TestScreen{widthPixels, heightPixels, dpi};
}
void ResetScreenMetrics() {
    g_testScreen.reset();
}

QFont MakeFont(const std::string& name, double points, bool bold) {
    QFont f(QString::fromStdString(name));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QFont DefaultFont() {
    return MakeFont("MS Sans Serif", 8.25, false);
}

double AverageCharWidth(const QFont& font) {
    static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return QFontMetricsF(font).horizontalAdvance(kLetters) / 52.0;
}

int DialogUnitsToPixels(const QFont& font, int dialogUnits) {
    return static_cast<int>(std::lround(dialogUnits * AverageCharWidth(font) / 4.0));
}

void InstallFontSubstitutions() {
    // The forms are laid out for the Windows dialog font at 8 points. The faces with Arial's
    // widths fit them at that size (Liberation Sans is installed with the build's packages);
    // without any of them, the condensed DejaVu face comes nearest.
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                              QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed"),
                              QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    const QStringList mono = {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    QFont::insertSubstitutions(QStringLiteral("Courier New"), mono);
    QFont::insertSubstitutions(QStringLiteral("Andale Mono"), mono);
}

QColor ToQColor(uint32_t vbColor) {
    if (vbColor & 0x80000000u) {
        const QPalette pal = qGuiApp ? QGuiApplication::palette() : QPalette();
        switch (vbColor & 0xFF) {
            case 0x05:
                return pal.color(QPalette::Base);  // window background
            case 0x08:
                return pal.color(QPalette::Text);  // window text
            case 0x0D:
                return pal.color(QPalette::Highlight);
            case 0x0E:
                return pal.color(QPalette::HighlightedText);
            case 0x12:
                return pal.color(QPalette::ButtonText);
            default:
                return pal.color(QPalette::Button);  // button face and the rest
        }
    }
    return QColor(vbColor & 0xFF, (vbColor >> 8) & 0xFF, (vbColor >> 16) & 0xFF);
}

uint32_t FromQColor(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

}  // namespace ui
