// Program text is single-byte Windows-1252; it becomes a QString only at a widget.
#pragma once

#include <QString>
#include <string>

namespace ui {

// Every byte maps to one character (the five undefined codes to the C1 controls of the same value).
QString ToQString(const std::string& text);
// Characters outside Windows-1252 become '?'.
std::string FromQString(const QString& text);
// The Windows-1252 code of one character, or '?' when it has none.
unsigned char To1252(QChar c);
QChar From1252(unsigned char c);
// Upper case on the Windows-1252 codes (accented letters included).
std::string Upper1252(std::string text);
// Equality ignoring letter case.
bool EqualNoCase(const std::string& a, const std::string& b);

}  // namespace ui
