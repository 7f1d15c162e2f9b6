/*
 * Loads the Arabic faces bundled in the app's resources and tells which family, or which list of
 * families to fall back along, a key stands for. One shared instance holds the table from keys to
 * families, filled in a single pass at the first lookup that needs it or by a direct call. A face
 * that fails is logged, and lookups go on with what did load.
 */
#include "app/screens/quran_reader/quran_fonts.h"

#include "app/app_fonts.h"
#include "app/core/log.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>

namespace vorlan {
namespace {
// The files of :/vorlan/quran-fonts are named "<key>-<style>.ttf".
constexpr char kFontsFolder[] = ":/vorlan/quran-fonts";
} // namespace

QuranFonts &QuranFonts::instance() {
    static QuranFonts fonts;
    return fonts;
}

bool QuranFonts::ensureRegistered() {
    if (m_done)
        return m_allLoaded;
    // Set before the loading, so a pass with failures is not repeated; later calls return its
    // result.
    m_done = true;
    m_allLoaded = true;
    QDirIterator it(QString::fromLatin1(kFontsFolder), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                    QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        // "Amiri-Regular.ttf" gives the key "Amiri".
        const QString key = QFileInfo(path).baseName().section(u'-', 0, 0);
        const int id = addFontFromResource(path);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty()) {
            logLine(QStringLiteral("[reader] Could not load the bundled font ") + path);
            m_allLoaded = false;
            continue;
        }
        ++m_registeredFaces;
        // A further style of the same key counts as another face but replaces this entry.
        m_families.insert(key, families.first());
    }
    for (const char *key : {"KFGQPCHafs", "AmiriQuran", "Amiri", "IndoPakQuran", "NotoNaskhArabic"}) {
        if (!m_families.contains(QString::fromLatin1(key))) {
            logLine(QStringLiteral("[reader] No bundled font answers to ") + QString::fromLatin1(key));
            m_allLoaded = false;
        }
    }
    return m_allLoaded;
}

QString QuranFonts::familyFor(const QString &key) {
    if (key == QLatin1String("ArabQuranIslamic") || key == QLatin1String("ScheherazadeNew")) {
        // The app's own Scheherazade New, registered with its fonts before the window.
        return scheherazadeFamily();
    }
    ensureRegistered();
    return m_families.value(key, key);
}

QStringList QuranFonts::familiesFor(const QStringList &keys) {
    QStringList out;
    for (const QString &key : keys) {
        const QString family = familyFor(key);
        // Two keys can share a family, as both Scheherazade keys do; the first place in the order
        // is kept.
        if (!out.contains(family))
            out << family;
    }
    return out;
}

QFont QuranFonts::font(const QStringList &keys, qreal pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies(familiesFor(keys));
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    return font;
}

} // namespace vorlan
