#include "printing/fonts_p.h"

#include <QFontDatabase>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "printing/basics_p.h"

namespace printing::internal {
namespace {

struct Mapping {
    const char* name;
    std::vector<const char*> families;
};

// The fonts the reports name, onto metric-compatible faces, DejaVu when those are missing.
const std::vector<Mapping>& Mappings() {
    static const std::vector<Mapping> m = {
        {"MS Serif", {"Liberation Serif", "DejaVu Serif"}},
        {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
        {"Arial", {"Liberation Sans", "DejaVu Sans"}},
    };
    return m;
}

bool Installed(const QString& family) {
    return QFontDatabase::hasFamily(family);
}

QString FirstInstalled(const std::vector<const char*>& families) {
    for (const char* f : families) {
        if (Installed(QString::fromLatin1(f))) return QString::fromLatin1(f);
    }
    return QString::fromLatin1(families.back());
}

using Key = std::tuple<std::string, long, bool, bool>;

}  // namespace

QString LayoutFamily(const std::string& name) {
    for (const Mapping& m : Mappings()) {
        if (SameName(m.name, name)) return FirstInstalled(m.families);
    }
    const QString asked = ToQ(name);
    if (!asked.isEmpty() && Installed(asked)) return asked;
    return FirstInstalled({"Liberation Sans", "DejaVu Sans"});
}

const char* GenericFamily(const QString& family) {
    if (family.contains(QLatin1String("Mono"), Qt::CaseInsensitive) ||
        family.contains(QLatin1String("Courier"), Qt::CaseInsensitive))
        return "monospace";
    if (family.contains(QLatin1String("Serif"), Qt::CaseInsensitive) &&
        !family.contains(QLatin1String("Sans"), Qt::CaseInsensitive))
        return "serif";
    return "sans-serif";
}

const Face& FaceFor(const std::string& name, double points, bool bold, bool underline) {
    static std::map<Key, std::unique_ptr<Face>> cache;
    const long centi = std::lround(points * 100);
    const Key key{std::string(name), centi, bold, underline};
    auto it = cache.find(key);
    if (it != cache.end()) return *it->second;

    auto face = std::make_unique<Face>();
    face->name = name;
    face->points = centi / 100.0;
    face->bold = bold;
    face->underline = underline;
    face->family = LayoutFamily(name);
    QFont font(face->family);
    font.setBold(bold);
    font.setPixelSize(100);
    face->raw = QRawFont::fromFont(font);
    face->raw.setPixelSize(face->points * 20.0);
    if (face->raw.isValid()) {
        face->ascent = face->raw.ascent();
        face->descent = face->raw.descent();
        face->lineHeight = face->ascent + face->descent + face->raw.leading();
        face->underlinePosition = face->raw.underlinePosition();
        face->lineThickness = face->raw.lineThickness();
        QString all;
        for (int c = 0; c < 256; ++c) {
            const bool control = c < 0x20 || c == 0x7F;
            all.append(control ? QChar(' ') : CharOf(static_cast<unsigned char>(c)));
        }
        const QList<quint32> glyphs = face->raw.glyphIndexesForString(all);
        const QList<QPointF> advances = face->raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        for (int c = 0; c < 256 && c < glyphs.size(); ++c) {
            face->glyph[c] = glyphs[c];
            face->advance[c] = static_cast<float>(advances[c].x());
        }
    } else {
        // No face at all: still lay out, with a fixed advance, so that nothing divides by zero.
        face->ascent = points * 16;
        face->descent = points * 4;
        face->lineHeight = points * 23;
        face->lineThickness = points;
        face->advance.fill(static_cast<float>(points * 10));
    }
    const Face& ref = *face;
    cache.emplace(key, std::move(face));
    return ref;
}

}  // namespace printing::internal
