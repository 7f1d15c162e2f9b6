#include "app/app_fonts.h"
#include "child_suite.h"
#include "qml_harness.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <memory>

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

constexpr char kFreshStartFlag[] = "VORLAN_FONTS_FRESH_START";

// Qt tells every window of each face added, and a window told drops every font at its next frame
// and lays all its texts out again. The start's window, made while the faces are added, lays out
// its text once; a face added later still reaches it. In a process of its own, where no face has
// been added yet.
TEST(AppFonts, TheStartsWindowLaysItsTextOutOnce) {
    const test::ChildSuiteRun child =
        test::runChildSuite(kFreshStartFlag, QStringLiteral("AppFontsFreshStartChild.*"), false, "offscreen");
    EXPECT_TRUE(test::childSuitePassed(child, 1));
}

TEST(AppFontsFreshStartChild, TheWindowHearsOnlyOfFacesAddedLater) {
    if (qEnvironmentVariableIsEmpty(kFreshStartFlag))
        GTEST_SKIP() << "Runs in the process that TheStartsWindowLaysItsTextOutOnce starts.";
    QQuickWindow window;
    startAppFonts(&window);
    ASSERT_TRUE(registerAppFonts());

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nText { font.family: \"DMSans\"; text: \"Vorlan\";"
                      " property int layouts: 0; onLineLaidOut: ++layouts }",
                      QUrl());
    std::unique_ptr<QQuickItem> text(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_NE(text, nullptr) << component.errorString().toStdString();
    text->setParentItem(window.contentItem());
    EXPECT_EQ(text->property("layouts").toInt(), 1);

    // Two frames: a text that the first frame found out of date is laid out before the second.
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return frames.count() >= 1; }));
    window.update();
    ASSERT_TRUE(test::waitUntil([&] { return frames.count() >= 2; }));
    EXPECT_EQ(text->property("layouts").toInt(), 1) << "the window laid its text out again";

    // A face added now may be one a text waits for.
    QDirIterator faces(QStringLiteral(":/vorlan/quran-fonts"), QDir::Files);
    ASSERT_TRUE(faces.hasNext());
    ASSERT_GE(addFontFromResource(faces.next()), 0);
    window.update();
    EXPECT_TRUE(test::waitUntil([&] { return text->property("layouts").toInt() > 1; }))
        << "the window did not hear of a face added later";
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
