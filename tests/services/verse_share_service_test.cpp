/*
 * Tests the picture card made for a verse, from its layout through the painted pixels to the file
 * or photo it ends up in. Layout checks read computed positions and sizes, and paint checks sample
 * pixels, since colours, the arc and the badge text show only in the finished image. Both need the
 * application and Arabic fonts registered first, because every size depends on font metrics. The
 * service is one shared instance, so the logo path and temporary directory a test sets on it are
 * cleared after each test.
 */
#include "app/app_fonts.h"
#include "app/screens/quran_reader/quran_fonts.h"
#include "app/services/verse_share_service.h"
#include "artifacts.h"
#include "fake_photo_library.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "temp_dir.h"
#include "verse_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QtMath>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using Service = VerseShareService;

QuranReading readingOf(qint64 surah, const QString &nameEn, const QString &direction = "ltr") {
    return QuranReading(Surah(surah, "س", nameEn, "Meaning", 7, 1, "meccan"),
                        QuranEdition("eng-ilsevarhond", "English", "Ilse", direction), {});
}

QuranVerseReading verseOf(qint64 number, const QString &arabic = QString::fromUtf8("ٱلْحَمْدُ لِلَّهِ رَبِّ ٱلْعَٰلَمِينَ"),
                          const QString &translation = "All praise is for Allah, Lord of all worlds.") {
    return QuranVerseReading(number, arabic, translation);
}

QString arabicFamily() {
    // Registration comes first, because the family name is looked up among the registered fonts.
    QuranFonts::instance().ensureRegistered();
    return QuranFonts::instance().familyFor("ArabQuranIslamic");
}

// How far apart two colours are, the largest channel difference.
int distance(QRgb a, QRgb b) {
    // Alpha is ignored. For (16, 32, 48) and (18, 40, 50) the differences are 2, 8 and 2, so the
    // distance is 8.
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

class VerseShareServiceTest : public ::testing::Test {
protected:
    // Runs before each test, since the measured widths and line breaks depend on the fonts being
    // there.
    void SetUp() override { registerAppFonts(); }
    void TearDown() override {
        // An empty value drops the override. The instance outlives the test, so a path left in it
        // would point the next test at a directory that is already gone.
        Service::instance().setLogoAssetForTesting({});
        Service::instance().setTemporaryDirectoryForTesting({});
    }
    test::TempDir dir;
};

TEST_F(VerseShareServiceTest, RendersA1080By1350PngInThePaletteOfTheVerse) {
    const QByteArray png =
        test::runTask(Service::instance().renderCard(readingOf(1, "Al-Fatihah"), verseOf(3)));
    // These are the first four bytes of the PNG signature. ASSERT stops here, as decoding anything
    // else would only add follow-up failures.
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(png, "PNG");
    EXPECT_EQ(image.size(), QSize(1080, 1350));

    // Surah s and verse v take palette (s + v) mod 4; sampled in the corner, on the store badge's
    // highlight end and its accent end.
    const QImage logo(":/vorlan/assets/branding/vorlan-logo.png");
    const struct {
        // The sums cover all four palettes and wrap round: 1 + 3 = 4 gives 0, 114 + 1 = 115 gives
        // 3, and 114 + 6 = 120 gives 0 again.
        qint64 surah, verse;
        int palette;
    } cases[] = {{1, 3, 0}, {1, 4, 1}, {2, 4, 2}, {114, 1, 3}, {114, 6, 0}};
    for (const auto &c : cases) {
        // Packs both numbers into one: surah 114 with verse 6 shows as 114006.
        SCOPED_TRACE(c.surah * 1000 + c.verse);
        const QImage card =
            Service::paintCard(readingOf(c.surah, "Name"), verseOf(c.verse), logo, arabicFamily());
        EXPECT_EQ(
            Service::layoutCard(readingOf(c.surah, "Name"), verseOf(c.verse), arabicFamily()).paletteIndex,
            c.palette);
        const SharePalette &palette = Service::palettes()[c.palette];
        // The colours need not match exactly: the corner may differ by 3 per channel, and the two
        // badge samples by 16.
        EXPECT_LE(distance(card.pixel(4, 4), palette.backgroundStart), 3);
        EXPECT_LE(distance(card.pixel(700, 1166), palette.highlight), 16);
        EXPECT_LE(distance(card.pixel(955, 1195), palette.accent), 16);
        // The match above would prove little if the palettes looked alike at this point, so each
        // other highlight must be further away than the same tolerance of 16.
        for (int other = 0; other < 4; ++other) {
            if (other != c.palette) {
                EXPECT_GT(distance(card.pixel(700, 1166), Service::palettes()[other].highlight), 16) << other;
            }
        }
    }
}

TEST_F(VerseShareServiceTest, PlacesTheMovingPartsByTheSurah) {
    // All three pairs give palette 0 (4, 120 and 4 are multiples of 4), so the differences in glow
    // and column cannot come from the palette.
    const struct {
        qint64 surah, verse;
        int palette;
        QPointF glow;
        qreal column;
    } cases[] = {
        {1, 3, 0, {832, 238}, 868},
        {114, 6, 0, {850, 280}, 846},
        {3, 1, 0, {868, 266}, 846},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.surah);
        const VerseCardLayout layout =
            Service::layoutCard(readingOf(c.surah, "X"), verseOf(c.verse), arabicFamily());
        EXPECT_EQ(layout.paletteIndex, c.palette);
        EXPECT_EQ(layout.glowCentre, c.glow);
        EXPECT_EQ(layout.geometryX, c.column);
    }
    const VerseCardLayout fatihah =
        Service::layoutCard(readingOf(1, "Al-Fatihah"), verseOf(5), arabicFamily());
    // The dot has two spaces on either side, and the badge repeats only the verse part of this
    // line.
    EXPECT_EQ(fatihah.metaText, QString::fromUtf8("Al-Fatihah  •  Ayah 5"));
    EXPECT_EQ(fatihah.badgeText, "Ayah 5");
}

TEST_F(VerseShareServiceTest, FitsLongAndBlankTextsAndCentresEveryBlock) {
    const QString family = arabicFamily();
    // Thirty copies, far more than seven lines can hold even at the smallest size.
    const QString longArabic = QString::fromUtf8("وَإِذْ قَالَ رَبُّكَ لِلْمَلَٰٓئِكَةِ إِنِّى جَاعِلٌ فِى ٱلْأَرْضِ خَلِيفَةً ").repeated(30);
    const QString longTranslation =
        QString("And when your Lord said to the angels, I will make upon the earth a "
                "successive authority. ")
            .repeated(20);

    // Short texts keep their start sizes, centred in the band from 410 to 910.
    const VerseCardLayout shortCard = Service::layoutCard(readingOf(1, "X"), verseOf(2), family);
    EXPECT_EQ(shortCard.arabic.size, 56);
    ASSERT_TRUE(shortCard.translation);
    EXPECT_EQ(shortCard.translation->size, 28);
    // The 73 is the space between the two texts, one more than the 38 above the divider and the 34
    // below it that are checked next. With text heights of 100 and 67 the block would be 240 and
    // would start at 410 + (500 - 240) / 2 = 540.
    const qreal block = shortCard.arabic.height + shortCard.translation->height + 73;
    EXPECT_DOUBLE_EQ(shortCard.arabicTopLeft.y(), 410 + (500 - block) / 2);
    EXPECT_DOUBLE_EQ(shortCard.dividerY, shortCard.arabicTopLeft.y() + shortCard.arabic.height + 38);
    EXPECT_DOUBLE_EQ(shortCard.translationTopLeft.y(), shortCard.dividerY + 34);
    EXPECT_NEAR(shortCard.arabicTopLeft.x() + shortCard.arabic.width / 2, 540, 0.001);
    EXPECT_NEAR(shortCard.translationTopLeft.x() + shortCard.translation->width / 2, 540, 0.001);
    // The line height follows the font size: 56 * 1.52 is 85.12.
    EXPECT_DOUBLE_EQ(shortCard.arabic.lineHeight, 56 * 1.52);

    // A very long verse is cut after the line limits with "..."; the Arabic ends at its smallest
    // size, and the translation at its own, where six lines fit between the Arabic and the footer.
    // The block then starts at 410.
    const VerseCardLayout longCard =
        Service::layoutCard(readingOf(2, "X"), verseOf(30, longArabic, longTranslation), family);
    EXPECT_EQ(longCard.arabic.size, 38);
    EXPECT_EQ(longCard.arabic.lines.size(), 7);
    EXPECT_TRUE(longCard.arabic.truncated);
    EXPECT_TRUE(longCard.arabic.lines.last().endsWith("...")) << longCard.arabic.lines.last().toStdString();
    // The cut is marked with three full stops and not with the single ellipsis character.
    EXPECT_FALSE(longCard.arabic.lines.last().contains(QChar(0x2026)));
    ASSERT_TRUE(longCard.translation);
    EXPECT_EQ(longCard.translation->size, 22);
    EXPECT_EQ(longCard.translation->lines.size(), 6);
    EXPECT_TRUE(longCard.translation->lines.last().endsWith("..."));
    EXPECT_EQ(longCard.arabicTopLeft.y(), 410);
    // Each line is measured again with the layout's own font. The extra 1 leaves room for
    // fractional widths.
    for (const QString &line : longCard.translation->lines)
        EXPECT_LE(QFontMetricsF(longCard.translation->font).horizontalAdvance(line), 760 + 1);

    // A blank translation: no divider and no block; the Arabic alone is centred in the band.
    const VerseCardLayout blank =
        Service::layoutCard(readingOf(1, "X"), verseOf(2, QString::fromUtf8("ٱلْحَمْدُ"), "  \n "), family);
    // Spaces and a line break count as no translation, so the optional is empty instead of holding
    // a block without lines.
    EXPECT_FALSE(blank.translation);
    EXPECT_DOUBLE_EQ(blank.arabicTopLeft.y(), 410 + (500 - blank.arabic.height) / 2);

    // A right-to-left translation is centred on 540 as well.
    const VerseCardLayout rtl = Service::layoutCard(
        readingOf(1, "X", "rtl"), verseOf(2, "ا", QString::fromUtf8("سب تعریفیں اللہ کے لیے ہیں")), family);
    ASSERT_TRUE(rtl.translation);
    // The direction comes from the edition, which readingOf() was given as "rtl".
    EXPECT_TRUE(rtl.translation->rightToLeft);
    EXPECT_NEAR(rtl.translationTopLeft.x() + rtl.translation->width / 2, 540, 0.001);
}

struct FixtureCase {
    // A reference, so the fixture must outlive the case. The test below binds it to an element of
    // kVerseFixtures.
    const test::VerseFixture &verse;
    bool urdu;
};

QuranReading fixtureReading(const FixtureCase &c) {
    return QuranReading(Surah(c.verse.surah, "س", "Name", "Meaning", 286, 1, "medinan"),
                        c.urdu ? QuranEdition("urd-junagarhi", "Urdu", "Junagarhi", "rtl")
                               : QuranEdition("eng-ilsevarhond", "English", "Ilse", "ltr"),
                        {});
}

QuranVerseReading fixtureVerse(const FixtureCase &c, bool withTranslation = true) {
    // Without a translation the verse carries an empty text, which the layout treats as blank.
    // That gives the picture used for comparison, with the same Arabic, badge and footer.
    return QuranVerseReading(c.verse.verse, QString::fromUtf8(c.verse.arabic),
                             withTranslation ? QString::fromUtf8(c.urdu ? c.verse.urdu : c.verse.english)
                                             : QString());
}

// The translation, in either script, never reaches the footer: below its divider the picture is
// the same as that of the verse without a translation. The longest verse ends at the smallest
// size, cut after six lines; the shortest keeps the start size.
TEST_F(VerseShareServiceTest, TheTranslationStopsAboveTheFooterForEveryVerseLength) {
    const QImage logo(":/vorlan/assets/branding/vorlan-logo.png");
    const QString family = arabicFamily();
    for (const test::VerseFixture &verse : test::kVerseFixtures) {
        for (const bool urdu : {false, true}) {
            const FixtureCase c{verse, urdu};
            SCOPED_TRACE(QStringLiteral("%1:%2 %3")
                             .arg(verse.surah)
                             .arg(verse.verse)
                             .arg(urdu ? "ur" : "en")
                             .toStdString());
            // Every fixture is laid out in both scripts, since the same verse can wrap to a
            // different number of lines in each.
            const VerseCardLayout layout = Service::layoutCard(fixtureReading(c), fixtureVerse(c), family);
            ASSERT_TRUE(layout.translation);
            // The bottom edge of the translation, its top plus its height, may reach 1084 at most.
            EXPECT_LE(layout.translationTopLeft.y() + layout.translation->height, 1084);
            // Verse 282 stands for the longest text. The shortest one is picked out below by surah
            // 108.
            if (verse.verse == 282) {
                EXPECT_EQ(layout.translation->size, 22);
                EXPECT_EQ(layout.translation->lines.size(), 6);
                EXPECT_TRUE(layout.translation->lines.last().endsWith("..."));
            }
            if (verse.surah == 108) {
                EXPECT_EQ(layout.translation->size, 28);
                EXPECT_FALSE(layout.translation->truncated);
            }

            // The two pictures differ only in the translation, so any difference in the band
            // compared below would be translation text that has run down into it.
            const QImage card = Service::paintCard(fixtureReading(c), fixtureVerse(c), logo, family);
            const QImage bare = Service::paintCard(fixtureReading(c), fixtureVerse(c, false), logo, family);
            // Counts pixels and not amounts. The band is 960 wide and 50 high, from 1080 to 1129,
            // and a channel difference of up to 2 is ignored.
            int differing = 0;
            for (int y = 1080; y < 1130; ++y)
                for (int x = 60; x < 1020; ++x)
                    differing += distance(card.pixel(x, y), bare.pixel(x, y)) > 2 ? 1 : 0;
            EXPECT_EQ(differing, 0);
            // Saves the card only on failure, under a name with surah, verse and language, so that
            // the overlap can be looked at.
            if (differing > 0)
                card.save((test::artifactsDir() + QStringLiteral("/share-%1-%2-%3.png"))
                              .arg(verse.surah)
                              .arg(verse.verse)
                              .arg(urdu ? "ur" : "en"));
        }
    }
}

// The badge exists for the verse's number: a three-digit one is drawn whole inside the badge, as
// far past "Ayah" as its digits take, not dropped.
TEST_F(VerseShareServiceTest, TheBadgeShowsTheWholeVerseNumber) {
    const QImage logo(":/vorlan/assets/branding/vorlan-logo.png");
    // Finds how far right the badge text reaches: the last column in which a pixel differs from
    // the badge's fill by more than 60.
    auto inkRight = [&](qint64 verse) {
        const QImage card =
            Service::paintCard(readingOf(2, "Al-Baqarah"), verseOf(verse), logo, arabicFamily());
        // The fill is sampled from the card itself, so the comparison works with whatever palette
        // the verse has.
        const QRgb fill = card.pixel(150, 351);
        // Stays -1 when no text is found, and the assertion on the one-digit badge then stops the
        // test.
        int right = -1;
        // Inside the badge's rounded outline.
        for (int y = 336; y < 367; ++y)
            for (int x = 150; x < 257; ++x)
                if (distance(card.pixel(x, y), fill) > 60)
                    right = std::max(right, x);
        return right;
    };
    const int oneDigit = inkRight(7);
    ASSERT_GT(oneDigit, 164);
    // Both numbers have three digits. 255 gives palette (2 + 255) mod 4 = 1 and 282 gives 0, so
    // the badge is also read on two different fills.
    for (const qint64 verse : {255, 282}) {
        SCOPED_TRACE(verse);
        const int right = inkRight(verse);
        // The two further digits must reach more than 12 pixels past the single one. If they were
        // dropped, the text would end no further right than "Ayah" with one digit.
        EXPECT_GT(right, oneDigit + 12);
        // The text may end at 252 at the latest. The scan goes on to column 256, so an overrun
        // would be noticed.
        EXPECT_LE(right, 164 + 88);
        EXPECT_EQ(Service::layoutCard(readingOf(2, "X"), verseOf(verse), arabicFamily()).badgeText,
                  QStringLiteral("Ayah %1").arg(verse));
    }
}

TEST_F(VerseShareServiceTest, ASingleLineLeavesOutTheWordsPastItsWidthWithoutAnEllipsis) {
    QFont font(kAppFontFamily);
    font.setPixelSize(22);
    font.setBold(true);
    const QString name = "Al-Mujadila and a very long English name that runs on  •  Ayah 22";
    const QString line = Service::_singleLine(name, font, 278);
    EXPECT_FALSE(line.isEmpty());
    // Trimmed because a cut between words can leave a space at the end. What remains must be an
    // unchanged beginning of the name.
    EXPECT_TRUE(name.startsWith(line.trimmed()));
    EXPECT_LT(line.size(), name.size());
    EXPECT_FALSE(line.contains("..."));
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line.trimmed()), 278);
    // A text that fits comes back whole, so the cut applies only when the width is exceeded.
    EXPECT_EQ(Service::_singleLine("VORLAN", font, 360), "VORLAN");
}

TEST_F(VerseShareServiceTest, TheArcTurnsClockwiseFromItsStart) {
    const QImage logo(":/vorlan/assets/branding/vorlan-logo.png");
    const QImage card = Service::paintCard(readingOf(1, "X"), verseOf(3), logo, arabicFamily());
    // Screen y grows downwards, so a positive angle lies below the centre at (100, 1138). For 0.8
    // rad and radius 260 this gives the pixel (281, 1325).
    auto onCircle = [](qreal angle, qreal radius) {
        return QPoint(qRound(100 + radius * qCos(angle)), qRound(1138 + radius * qSin(angle)));
    };
    // Compares a point on the arc with one 12 pixels further out at the same angle. The background
    // is nearly the same at both, so what is left is the blue the arc adds.
    auto blueLift = [&](qreal angle) {
        return qBlue(card.pixel(onCircle(angle, 260))) - qBlue(card.pixel(onCircle(angle, 272)));
    };
    // Clockwise on screen from -0.55 passes 0.8 rad (below the centre's right); the other way
    // round would pass -1.8 rad (above it).
    EXPECT_GT(blueLift(0.8), 8);
    // No lift on this side means the arc is not drawn there, which also rules out a full circle
    // that would pass the first check alone.
    EXPECT_LT(std::abs(blueLift(-1.8)), 4);
}

TEST_F(VerseShareServiceTest, TheLogoIsTheMarkAtItsOwnSizeAndAMissingOneFailsTheRender) {
    const QImage logo(":/vorlan/assets/branding/vorlan-logo.png");
    // A null image would make the pixel reads below meaningless, so the test stops here if the
    // resource is missing.
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(112, 112));
    // Round: the corners are clear, the middle is not.
    EXPECT_EQ(qAlpha(logo.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(logo.pixel(56, 56)), 255);
    EXPECT_EQ(qAlpha(logo.pixel(56, 2)), 255) << "the disc reaches the edge: no room left for a shadow";

    // The path names a file that was never written. The second file exists but does not decode as
    // a picture, and both have to end the render with Error instead of giving a card without its
    // logo.
    Service::instance().setLogoAssetForTesting(dir.file("gone.png"));
    EXPECT_THROW(test::runTask(Service::instance().renderCard(readingOf(1, "X"), verseOf(1))), Error);
    test::writeFile(dir.file("broken.png"), "not a picture");
    Service::instance().setLogoAssetForTesting(dir.file("broken.png"));
    EXPECT_THROW(test::runTask(Service::instance().renderCard(readingOf(1, "X"), verseOf(1))), Error);
}

TEST_F(VerseShareServiceTest, NamesFilesByTheSurahsEnglishNameAndTheVerse) {
    // Letters become lower case, each run of other characters becomes one hyphen, and hyphens at
    // the ends go: the space and apostrophe in "Ali 'Imran" give a single one. Letters outside
    // ASCII count as other characters, so "Ṭā Hā" keeps only the "h". An empty name leaves its
    // place empty, hence the double hyphen in "vorlan--5.png".
    const struct {
        const char *nameEn;
        qint64 verse;
        const char *file;
    } cases[] = {
        {"Al-Fatihah", 1, "vorlan-al-fatihah-1.png"},
        {"Ali 'Imran", 7, "vorlan-ali-imran-7.png"},
        {"--An-Nas!!", 2, "vorlan-an-nas-2.png"},
        {"Ṭā Hā", 3, "vorlan-h-3.png"},
        {"", 5, "vorlan--5.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nameEn);
        EXPECT_EQ(Service::fileName(readingOf(1, QString::fromUtf8(c.nameEn)), verseOf(c.verse)), c.file);
        // The base name is checked with the suffix added, which keeps it in step with the file
        // name. The gallery uses it without the suffix.
        EXPECT_EQ(Service::_baseName(readingOf(1, QString::fromUtf8(c.nameEn)), verseOf(c.verse)) + ".png",
                  c.file);
    }
}

TEST_F(VerseShareServiceTest, WritesTheTemporaryFileOverAnOldOneAndOverALinkWithoutFollowingIt) {
    Service::instance().setTemporaryDirectoryForTesting(dir.path());
    const QuranReading reading = readingOf(1, "Al-Fatihah");
    const QString path = test::runTask(Service::instance().writeTempFile("first", reading, verseOf(5)));
    EXPECT_EQ(path, dir.file("vorlan-al-fatihah-5.png"));
    EXPECT_EQ(test::readFile(path), "first");
    // The same reading and verse give the same path, so the second call replaces the first file's
    // content and adds no new file.
    EXPECT_EQ(test::runTask(Service::instance().writeTempFile("second", reading, verseOf(5))), path);
    EXPECT_EQ(test::readFile(path), "second");

    // A link planted under the name is replaced; what it points at stays as it was.
    test::writeFile(dir.file("victim"), "keep");
    // QFile::link() fails if the name is already taken, so the name is cleared first.
    QFile::remove(dir.file("vorlan-al-fatihah-6.png"));
    ASSERT_TRUE(QFile::link(dir.file("victim"), dir.file("vorlan-al-fatihah-6.png")));
    const QString linked = test::runTask(Service::instance().writeTempFile("picture", reading, verseOf(6)));
    // Read together with the two checks below: the name now holds a regular file with the new
    // bytes, and the former target still says "keep", so the write did not go through the link.
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(test::readFile(linked), "picture");
    EXPECT_EQ(test::readFile(dir.file("victim")), "keep");
}

TEST_F(VerseShareServiceTest, SavesToTheVorlanAlbumUnderTheBaseName) {
    // Declared first so that the fake library is in place for both saves below.
    test::ScopedPlugin<platform::PhotoLibrary, test::FakePhotoLibrary> library;
    test::runTask(Service::instance().saveToGallery("png", readingOf(1, "Al-Fatihah"), verseOf(5)));
    EXPECT_EQ(library->permissionRequests, 1);
    ASSERT_EQ(library->added.size(), 1);
    // The photo gets the base name without ".png", unlike the temporary file.
    EXPECT_EQ(library->added[0].name, "vorlan-al-fatihah-5");
    EXPECT_EQ(library->added[0].album, "VORLAN");
    EXPECT_EQ(library->added[0].png, "png");

    test::TestGate failing;
    library->gate = &failing;
    // The gate is set to fail before the save starts, and the library's error must come out of the
    // task as a PlatformError and not be swallowed.
    failing.fail("io");
    EXPECT_THROW(test::runTask(Service::instance().saveToGallery("png", readingOf(1, "X"), verseOf(1))),
                 platform::PlatformError);
}

} // namespace
} // namespace vorlan
