#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

namespace vorlan {

// The reader's Arabic faces, by the family keys the reader names: "KFGQPCHafs" (Scheherazade
// standing in), "AmiriQuran", "Amiri", "ArabQuranIslamic" and "ScheherazadeNew" (both the bundled
// Scheherazade New), "IndoPakQuran" (Lateef standing in) and "NotoNaskhArabic". The faces built
// into the app are registered once each, from their bytes, at the first call that needs them,
// which the reader makes when it first opens; the window's first frame does not wait for them.
class QuranFonts {
public:
    static QuranFonts &instance();

    // Registers the faces not registered yet; answers whether every face loaded.
    bool ensureRegistered();
    // How many faces have been registered so far.
    int registeredFaces() const { return m_registeredFaces; }

    // The family a key names, as its registered font reports it; the key itself when unknown.
    QString familyFor(const QString &key);
    QStringList familiesFor(const QStringList &keys);
    // The keys' families in their order, to fall back along.
    QFont font(const QStringList &keys, qreal pixelSize, QFont::Weight weight = QFont::Normal);

private:
    QuranFonts() = default;

    bool m_done = false;
    bool m_allLoaded = false;
    int m_registeredFaces = 0;
    QHash<QString, QString> m_families;
};

} // namespace vorlan
