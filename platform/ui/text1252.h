// Program text is single-byte Windows-1252 (vb/text1252.h); it becomes a QString only at a widget.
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

}  // namespace ui
