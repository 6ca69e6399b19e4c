// Faces with cached metrics: one per (name, size, bold, underline), made once for the process.
// Widths of Windows-1252 text are sums of per-byte advances at 1440 dots per inch (twips), taken
// from the face's unhinted design metrics; drawing uses the same glyphs at the same advances.
#pragma once

#include <QFont>
#include <QRawFont>
#include <array>
#include <string>
#include <string_view>

namespace printing::internal {

struct Face {
    // As asked for.
    std::string name;
    double points = 0;
    bool bold = false;
    bool underline = false;
    // As laid out.
    QString family;
    QRawFont raw;  // at points * 20 pixels: one pixel is one twip
    double ascent = 0;
    double descent = 0;
    double lineHeight = 0;  // ascent + descent + leading
    double underlinePosition = 0;
    double lineThickness = 0;
    std::array<quint32, 256> glyph{};
    std::array<float, 256> advance{};

    double Width(std::string_view text) const {
        double w = 0;
        for (unsigned char c : text)
            w += advance[c];
        return w;
    }
};

// The face for these settings; the reference stays valid for the life of the process.
const Face& FaceFor(const std::string& name, double points, bool bold, bool underline);
// The installed family that lays out a font name.
QString LayoutFamily(const std::string& name);
// The generic family of a face for the files' fallbacks: "serif", "monospace" or "sans-serif".
const char* GenericFamily(const QString& family);

}  // namespace printing::internal
