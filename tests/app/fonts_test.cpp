#include "app/app_fonts.h"
#include "qml_harness.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QSignalSpy>

namespace vorlan {
namespace {

QFontInfo resolved(const char *family, int weight) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(24);
    font.setWeight(QFont::Weight(weight));
    return QFontInfo(font);
}

TEST(AppFonts, BundledFontsAnswerToTheFamilyNamesTheAppUses) {
    ASSERT_TRUE(registerAppFonts());
    // A second call neither fails nor registers again.
    EXPECT_TRUE(registerAppFonts());

    for (int weight : {400, 500, 600, 700, 800, 900}) {
        const QFontInfo info = resolved(kAppFontFamily, weight);
        EXPECT_TRUE(info.family().startsWith(QStringLiteral("DM Sans")))
            << weight << " " << info.family().toStdString();
        EXPECT_EQ(info.weight(), weight) << info.family().toStdString();
    }
    EXPECT_EQ(QFontInfo(QFont(latinFontFamily())).family(), resolved(kAppFontFamily, 500).family());
    for (int weight : {400, 700}) {
        const QFontInfo info = resolved(kScheherazadeFontFamily, weight);
        EXPECT_EQ(info.family(), QStringLiteral("Scheherazade New"));
        EXPECT_EQ(info.weight(), weight);
    }
}

// The host adds every face on a thread of its own and registers them before the intro: its texts
// draw with the weights they ask for, and the pages made behind it register nothing more, which
// would lay out again every text already made.
TEST(AppFonts, TheStartRegistersEveryFaceBeforeTheFirstText) {
    startAppFonts();
    ASSERT_TRUE(registerAppFonts());
    test::QmlHarness harness;
    ASSERT_NE(harness.loadInline(
                  "import QtQuick\nimport Vorlan\n"
                  "StartupIntro { width: 800; height: 600; title: \"VORLAN\"; tagline: \"Listen.\" }"),
              nullptr)
        << harness.errors().toStdString();
    for (const char *name : {"introTitle", "introTagline"}) {
        QQuickItem *text = harness.find(QString::fromLatin1(name));
        ASSERT_NE(text, nullptr) << name;
        const QFont asked = text->property("font").value<QFont>();
        const QFontInfo info(asked);
        EXPECT_TRUE(info.family().startsWith(QStringLiteral("DM Sans"))) << name;
        EXPECT_EQ(info.weight(), asked.weight()) << name;
    }
    EXPECT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Scheherazade New")));

    QSignalSpy changes(qGuiApp, &QGuiApplication::fontDatabaseChanged);
    ASSERT_TRUE(registerAppFonts());
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 0) << "the pages' registration changed the font database again";
    // Each family draws with its own faces, never with the other scripts' faces behind it.
    const struct {
        const char *alias;
        QString face;
    } families[] = {{kAppFontFamily, QStringLiteral("DM Sans")},
                    {kCardFontFamily, QStringLiteral("Plus Jakarta Sans")}};
    for (const auto &family : families)
        EXPECT_TRUE(resolved(family.alias, 400).family().startsWith(family.face))
            << family.alias << " " << resolved(family.alias, 400).family().toStdString();
}

// A WOFF2 face is inflated again each time the font engine opens it; the bundled files are the
// decoded fonts, so opening one costs no decoding.
TEST(AppFonts, BundledFontsAreStoredDecoded) {
    QDirIterator it(QStringLiteral(":/vorlan/fonts"), QDir::Files);
    int files = 0;
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++files;
        const QByteArray tag = file.read(4);
        EXPECT_TRUE(tag == QByteArray("\0\1\0\0", 4) || tag == "OTTO" || tag == "true")
            << file.fileName().toStdString() << " starts with " << tag.toHex().toStdString();
    }
    // DM Sans in six weights, Plus Jakarta Sans in five, Scheherazade New in two.
    EXPECT_EQ(files, 13);
}

// The home cards' face: one family name for every weight, each weight its own.
TEST(AppFonts, TheCardFaceAnswersInEachWeight) {
    ASSERT_TRUE(registerAppFonts());
    for (int weight : {400, 500, 600, 700, 800}) {
        QFont font(QString::fromLatin1(kCardFontFamily));
        font.setWeight(QFont::Weight(weight));
        const QFontInfo info(font);
        EXPECT_TRUE(info.family().startsWith(QStringLiteral("Plus Jakarta Sans"))) << weight;
        EXPECT_EQ(info.weight(), weight);
    }
}

TEST(AppFonts, DmSansCoversTheLatinTextsItShows) {
    ASSERT_TRUE(registerAppFonts());
    QFont font(QString::fromLatin1(kAppFontFamily));
    const QString family = QFontInfo(font).family();
    const QString sample = QStringLiteral("VORLAN Listen. Reflect. Repeat. Jumu'ah • 0123456789 ...");
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    EXPECT_TRUE(systems.contains(QFontDatabase::Latin));
    QFontMetrics metrics(font);
    for (QChar ch : sample)
        EXPECT_TRUE(metrics.inFont(ch)) << int(ch.unicode());
}

} // namespace
} // namespace vorlan
