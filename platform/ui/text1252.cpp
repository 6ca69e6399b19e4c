#include "ui/text1252.h"

#include "vb/text1252.h"

namespace ui {

QChar From1252(unsigned char c) {
    return QChar(static_cast<char16_t>(vb::Cp1252CodePoint(c)));
}

unsigned char To1252(QChar c) {
    return static_cast<unsigned char>(vb::Cp1252Byte(c.unicode()));
}

QString ToQString(const std::string& text) {
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* d = out.data();
    for (unsigned char c : text)
        *d++ = From1252(c);
    return out;
}

std::string FromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text)
        out.push_back(static_cast<char>(To1252(c)));
    return out;
}

}  // namespace ui
