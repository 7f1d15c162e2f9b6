/*
 * Pins the Quran faces at three depths: when they join the application's fonts, which family a key
 * resolves to, and which tables the embedded files contain. The QuranFonts singleton holds the
 * registration and the first reader state triggers it, so the counts depend on the order of the
 * steps. A face added or dropped changes the count of 9 in both tests that hold it.
 */
#include "app/app_fonts.h"
#include "app/providers/player_provider.h"
#include "app/screens/quran_reader/quran_fonts.h"
#include "app/screens/quran_reader/quran_reader_rules.h"
#include "app/screens/quran_reader_screen.h"
#include "app/widgets/player_aya_spotlight.h"

#include <QDirIterator>
#include <QFile>
#include <QFontInfo>
#include <QtEndian>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

// Each ctest case runs in a process of its own, so this one sees the fonts as a new app does.
TEST(ReaderFonts, TheFacesAreRegisteredOnceWhenTheReaderFirstOpens) {
    ASSERT_TRUE(registerAppFonts());
    EXPECT_EQ(QuranFonts::instance().registeredFaces(), 0) << "the app's start registers none of them";
    {
        // The inner scope destroys the first state before the second is made, so the unchanged
        // count shows that the faces outlive a closed reader and are not added again.
        QuranReaderScreenState first;
        EXPECT_EQ(QuranFonts::instance().registeredFaces(), 9);
    }
    QuranReaderScreenState second;
    EXPECT_TRUE(QuranFonts::instance().ensureRegistered());
    EXPECT_EQ(QuranFonts::instance().registeredFaces(), 9);
}

// ArabQuranIslamic and ScheherazadeNew share one family, which is why the fallback list below
// holds Scheherazade New once.
TEST(ReaderFonts, EachKeyNamesTheFamilyItsFileRegisters) {
    const struct {
        const char *key;
        const char *family;
    } cases[] = {
        {"KFGQPCHafs", "Scheherazade"},
        {"AmiriQuran", "Amiri Quran"},
        {"Amiri", "Amiri"},
        {"ArabQuranIslamic", "Scheherazade New"},
        {"IndoPakQuran", "Lateef"},
        {"NotoNaskhArabic", "Noto Naskh Arabic"},
        {"ScheherazadeNew", "Scheherazade New"},
    };
    for (const auto &c : cases) {
        const QString family = QuranFonts::instance().familyFor(QString::fromLatin1(c.key));
        EXPECT_EQ(family, QString::fromLatin1(c.family)) << c.key;
        QFont font(family);
        font.setPixelSize(30);
        // Qt silently substitutes another family for a missing one, and QFontInfo reports the one
        // really used, so a name that no face registered fails here.
        EXPECT_EQ(QFontInfo(font).family(), family) << c.key;
    }
    EXPECT_EQ(spotlightFontFamily(), "Scheherazade New");
    // A script's fallbacks reach the font as families, without repeats.
    EXPECT_EQ(
        QuranFonts::instance().font(quranFontFamilyKeys(QuranFont::amiriQuran), 34).families(),
        (QStringList{"Amiri Quran", "Scheherazade", "Scheherazade New", "Lateef", "Noto Naskh Arabic"}));
    EXPECT_EQ(QuranFonts::instance().familyFor("NoSuchKey"), "NoSuchKey");
}

// A HarfBuzz built with graphite2 shapes any face with a Graphite table through Graphite, which
// misdraws the stand-in Hafs face's vowel marks; its OpenType tables draw them.
TEST(ReaderFonts, TheShippedFacesCarryOpenTypeTablesAndNoGraphiteOnes) {
    const QStringList graphite = {"Silf", "Glat", "Gloc", "Feat", "Sill"};
    int faces = 0;
    QDirIterator files(QStringLiteral(":/vorlan/quran-fonts"), QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray font = file.readAll();
        ASSERT_GE(font.size(), 12) << file.fileName().toStdString();
        // The table count is at offset 4 of the 12-byte header, and 16 bytes follow for each
        // table, its tag first: 10 tables need 172 bytes.
        const int count = qFromBigEndian<quint16>(font.constData() + 4);
        ASSERT_GE(font.size(), 12 + count * 16) << file.fileName().toStdString();
        QStringList tags;
        for (int i = 0; i < count; ++i)
            tags << QString::fromLatin1(font.mid(12 + i * 16, 4));
        for (const QString &tag : graphite)
            EXPECT_FALSE(tags.contains(tag))
                << file.fileName().toStdString() << " carries " << tag.toStdString();
        EXPECT_TRUE(tags.contains("GSUB") && tags.contains("GPOS")) << file.fileName().toStdString();
        ++faces;
    }
    // Without this count an empty resource directory would pass, as the loop would not run.
    EXPECT_EQ(faces, 9);
}

} // namespace
} // namespace vorlan
