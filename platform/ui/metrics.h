// Geometry, fonts and colours in the units the forms are laid out in.
//
// Forms and controls keep positions and sizes in twips (1440 per inch) and turn them into pixels
// only here, when a widget is placed. Colours are VB colour values: 0x00BBGGRR, or a system colour
// when the top bit is set (0x8000000F is the button face).
#pragma once

#include <QColor>
#include <QFont>
#include <cstdint>
#include <string>

namespace ui {

// ---- Twips and pixels -------------------------------------------------------------------------

// Twips per screen pixel (15 at 96 dots per logical inch).
double TwipsPerPixelX();
double TwipsPerPixelY();
// Pixels per logical inch of the screen.
int LogicalDpiX();
int LogicalDpiY();
// Nearest whole pixel.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(int pixels);
double PixelsToTwipsY(int pixels);

// The screen's size in twips.
double ScreenWidthTwips();
double ScreenHeightTwips();
// Fixes the screen for tests (size in pixels, dots per logical inch); ResetScreenMetrics undoes it.
void SetScreenMetricsForTest(int widthPixels, int heightPixels, int dpi = 96);
void ResetScreenMetrics();

// ---- Fonts ------------------------------------------------------------------------------------

// The controls' and forms' font unless they set their own: "MS Sans Serif", 8.25 points.
QFont DefaultFont();
QFont MakeFont(const std::string& name, double points, bool bold);
// Average character width in pixels: the width of the 52 letters A-Z, a-z over 52, as dialog
// units are defined.
double AverageCharWidth(const QFont& font);
// Horizontal dialog units (a quarter of the average character width) to pixels.
int DialogUnitsToPixels(const QFont& font, int dialogUnits);
// Maps the Windows font names the forms use onto fonts installed here. Called once at start.
void InstallFontSubstitutions();

// ---- Colours ----------------------------------------------------------------------------------

constexpr uint32_t kButtonFace = 0x8000000F;
constexpr uint32_t kWindowBackground = 0x80000005;
constexpr uint32_t kWindowText = 0x80000008;
QColor ToQColor(uint32_t vbColor);
uint32_t FromQColor(const QColor& color);

}  // namespace ui
