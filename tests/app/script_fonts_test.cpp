/*
 * Checks that Bengali, Devanagari and Arabic-script text is drawn from the expected faces and not
 * as missing-glyph boxes. Two tests lay text out with QTextLayout and read the raw font and glyph
 * indexes of the resulting runs. The third renders the dock through QML, crops each label out of a
 * grabbed frame and examines its pixels. Each test registers the app fonts before any layout, and
 * the dock test also sets a process-wide language override that it removes at its end.
 */
#include "app/app_fonts.h"
#include "app/l10n/app_localizations.h"
#include "artifacts.h"
#include "qml_harness.h"
#include "verse_fixtures.h"

#include <QGlyphRun>
#include <QMetaProperty>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vorlan {
namespace {

struct ScriptCase {
    const char *tag;
    const char *family; // the face that must draw the language's own letters
};

const ScriptCase kScripts[] = {
    {"bn-BD", "Noto Sans Bengali UI"},
    {"hi-IN", "Noto Sans Devanagari UI"},
};

// The order is that of the dock's items: the dock test compares entry i with the label inside
// dockItem i.
QStringList dockLabels(const AppLocalizations &texts) {
    return {texts.navHome(), texts.navQuran(), texts.navListen(), texts.navReciters(), texts.navLibrary()};
}

// Asks for the app's family and not for a script's face, so the runs show which face Qt itself
// chose for the letters.
QList<QGlyphRun> shape(const QString &text, QFont::Weight weight) {
    QFont font(QString::fromLatin1(kAppFontFamily));
    font.setPixelSize(11);
    font.setWeight(weight);
    QTextLayout layout(text, font);
    // Glyph runs exist only for lines created between beginLayout and endLayout. No width is set,
    // so the label is not wrapped.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

TEST(ScriptFonts, BengaliAndHindiLabelsGetTheirOwnFace) {
    ASSERT_TRUE(registerAppFonts());
    for (const ScriptCase &c : kScripts) {
        const auto texts = lookupAppLocalizations(QString::fromLatin1(c.tag));
        for (const QString &label : dockLabels(*texts)) {
            // Qt matches a face by weight too, so the right face at one weight does not prove it
            // at the other.
            for (QFont::Weight weight : {QFont::DemiBold, QFont::Bold}) {
                const QList<QGlyphRun> runs = shape(label, weight);
                ASSERT_FALSE(runs.isEmpty()) << c.tag;
                for (const QGlyphRun &run : runs) {
                    // Letters that no face has are drawn as boxes by an engine with no font file.
                    const QRawFont face = run.rawFont();
                    ASSERT_FALSE(face.fontTable("cmap").isEmpty()) << c.tag << " " << label.toStdString();
                    // Both names are put in lower case, so a difference in case alone does not
                    // count as another face.
                    EXPECT_EQ(face.familyName().toLower(), QString::fromLatin1(c.family).toLower())
                        << c.tag << " " << label.toStdString();
                    // Glyph 0 is the missing-glyph box.
                    for (quint32 glyph : run.glyphIndexes())
                        EXPECT_NE(glyph, 0u) << c.tag << " " << label.toStdString();
                }
            }
        }
    }
}

// The faces that draw the Arabic-script letters of the text, as one layout shapes it; a letter
// drawn as the missing glyph counts as the face "box".
QSet<QString> facesOfArabicLetters(const QString &text, const char *family, int pixelSize,
                                   QFont::Weight weight) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    QTextLayout layout(text, font);
    QTextOption option;
    // The direction is fixed, so a text that begins with a digit or a Latin word is still laid out
    // from the right.
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QSet<QString> faces;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Digits, spaces, punctuation and combining marks are not letters and may come from
        // another face. A text without Arabic-script letters gives an empty set, which the caller
        // skips.
        if (!text[i].isLetter() || text[i].script() != QChar::Script_Arabic)
            continue;
        // Asking for one character at a time keeps the faces of its neighbours out of the set.
        for (const QGlyphRun &run : line.glyphRuns(int(i), 1)) {
            const bool box = run.glyphIndexes().contains(0u) || run.rawFont().fontTable("cmap").isEmpty();
            faces.insert(box ? QStringLiteral("box") : run.rawFont().familyName());
        }
    }
    return faces;
}

QStringList interfaceTexts(const char *tag) {
    const auto texts = lookupAppLocalizations(QString::fromLatin1(tag));
    QStringList all;
    const QMetaObject *meta = texts->metaObject();
    // Reads the texts through Qt's property system. Starting at propertyOffset leaves out
    // inherited properties such as objectName, which are not interface texts.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(texts.get());
        if (value.typeId() == QMetaType::QString)
            all << value.toString();
    }
    // This text takes a number, so it is not reached by the property loop. One and seven may need
    // different plural forms.
    all << texts->surahVerseCount(1) << texts->surahVerseCount(7);
    return all;
}

// A word whose letters come from two faces is shaped in two pieces that do not join, so every
// Arabic-script letter of a translation, and of the Urdu and Arabic interface, comes from one face:
// at the sizes of the reader's cards and of the share picture.
TEST(ScriptFonts, ArabicScriptTextTakesOneFaceForAllItsLetters) {
    ASSERT_TRUE(registerAppFonts());
    const QString face = QStringLiteral("Noto Naskh Arabic UI");
    struct TextCase {
        QString name;
        QString text;
    };
    QList<TextCase> cases;
    for (const test::VerseFixture &verse : test::kVerseFixtures)
        cases.append(
            {QStringLiteral("urdu %1:%2").arg(verse.surah).arg(verse.verse), QString::fromUtf8(verse.urdu)});
    for (const char *tag : {"ur", "ar"}) {
        const QStringList texts = interfaceTexts(tag);
        // Guards against a pass on nothing: if the properties were not found, the loops below
        // would have hardly any text to check.
        ASSERT_GT(texts.size(), 80) << tag;
        for (const QString &text : texts)
            cases.append({QString::fromLatin1(tag) + QStringLiteral(": ") + text, text});
    }
    const struct {
        int size;
        QFont::Weight weight;
    } styles[] = {{15, QFont::Normal}, {13, QFont::Bold}, {22, QFont::Medium}, {28, QFont::Medium}};
    // The home's cards show the interface texts in their own Latin family.
    for (const char *family : {kAppFontFamily, kCardFontFamily}) {
        for (const TextCase &c : cases) {
            for (const auto &style : styles) {
                const QSet<QString> faces = facesOfArabicLetters(c.text, family, style.size, style.weight);
                if (faces.isEmpty())
                    continue; // a text with no Arabic-script letters
                // The joined names equal the expected face only if the set holds that one face. A
                // set with a box as well gives "Noto Naskh Arabic UI, box"; sorting makes the
                // message stable, since a QSet has no fixed order.
                QStringList names = faces.values();
                names.sort();
                EXPECT_EQ(names.join(", ").toStdString(), face.toStdString())
                    << family << " " << c.name.toStdString() << " at " << style.size;
            }
        }
    }
}

// Searches depth first below the item and returns the first text element, or null if there is
// none. The class is matched by name, so Qt's private header for it is not needed.
QQuickItem *labelOf(QQuickItem *item) {
    for (QQuickItem *child : item->childItems()) {
        if (child->inherits("QQuickText") && child->property("text").isValid())
            return child;
        if (QQuickItem *found = labelOf(child))
            return found;
    }
    return nullptr;
}

QImage crop(test::QmlHarness &harness, QQuickItem *item) {
    // Grabbing lays the scene out first; the place is read after it.
    const QImage shot = harness.grab();
    // The scene rectangle may have fractional edges; toAlignedRect rounds outwards so that no edge
    // pixel is lost. It is used directly as image pixels, which counts on one pixel per scene
    // unit.
    return shot.copy(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect());
}

// The largest channel difference decides, so faint smoothing is not ink. Against the dock test's
// #10141D, a grey of 60 differs by at most 44 and is background, while a grey of 70 differs by 54
// and is ink.
bool isInk(QRgb pixel, QRgb background) {
    return std::max({std::abs(qRed(pixel) - qRed(background)), std::abs(qGreen(pixel) - qGreen(background)),
                     std::abs(qBlue(pixel) - qBlue(background))}) > 48;
}

// Glyphs drawn as the missing-glyph box: runs of inked columns whose ink is a hollow rectangle.
int boxesIn(const QImage &image) {
    // The corner pixel stands for the background, so the image must not be empty and no glyph may
    // touch that corner.
    const QRgb background = image.pixel(0, 0);
    auto ink = [&](int x, int y) { return isInk(image.pixel(x, y), background); };
    auto columnInked = [&](int x) {
        for (int y = 0; y < image.height(); ++y)
            if (ink(x, y))
                return true;
        return false;
    };
    int boxes = 0;
    // The loop header has no increment: a blank column moves x by one, and an inked run moves it
    // past its own end.
    for (int x = 0; x < image.width();) {
        if (!columnInked(x)) {
            ++x;
            continue;
        }
        const int left = x;
        while (x < image.width() && columnInked(x))
            ++x;
        const int right = x - 1;
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int cx = left; cx <= right; ++cx)
                if (ink(cx, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // Pieces under 4 columns or 5 rows, such as dots and thin strokes, are too small to be
        // judged as a frame.
        if (right - left < 3 || bottom - top < 4)
            continue;
        int edge = 0, edgeInk = 0, inside = 0, insideInk = 0;
        for (int y = top; y <= bottom; ++y)
            for (int cx = left; cx <= right; ++cx) {
                const bool onEdge = y == top || y == bottom || cx == left || cx == right;
                // The ring just inside the edge counts as neither edge nor inside, so a thick or
                // smoothed outline does not make a box look filled.
                const bool deepInside = y > top + 1 && y < bottom - 1 && cx > left + 1 && cx < right - 1;
                if (onEdge) {
                    ++edge;
                    edgeInk += ink(cx, y) ? 1 : 0;
                } else if (deepInside) {
                    ++inside;
                    insideInk += ink(cx, y) ? 1 : 0;
                }
            }
        // At least 90 % of the edge must be ink and at most 10 % of the inside. A box 7 wide and 9
        // high has 28 edge pixels and 15 inside, so it needs 26 inked edge pixels and allows 1
        // inked pixel within.
        if (edgeInk * 10 >= edge * 9 && insideInk * 10 <= inside)
            ++boxes;
    }
    return boxes;
}

int inkPixels(const QImage &image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += isInk(image.pixel(x, y), image.pixel(0, 0)) ? 1 : 0;
    return count;
}

TEST(ScriptFonts, TheDockDrawsBengaliAndHindiLabelsAsLetters) {
    ASSERT_TRUE(registerAppFonts());
    for (const ScriptCase &c : kScripts) {
        SCOPED_TRACE(c.tag);
        // The language is set before the scene is loaded, so the items are built with its texts.
        // The comparison with labels[i] below confirms that.
        setSystemPreferredLanguagesForTesting(QStringList{QString::fromLatin1(c.tag)});
        AppLanguage::instance().refresh();
        test::QmlHarness harness{{900, 140}};
        ASSERT_NE(harness.loadInline(R"(
import QtQuick
import Vorlan
Rectangle {
    color: "#10141D"
    MacBottomGlassDock {
        anchors.bottom: parent.bottom
        width: parent.width
        items: [
            { "icon": "home", "label": L10n.texts.navHome },
            { "icon": "quran", "label": L10n.texts.navQuran },
            { "icon": "listen", "label": L10n.texts.navListen },
            { "icon": "reciters", "label": L10n.texts.navReciters },
            { "icon": "library", "label": L10n.texts.navLibrary }
        ]
    }
}
)"),
                  nullptr)
            << harness.errors().toStdString();
        ASSERT_TRUE(harness.showAndWaitForFrame());
        harness.grab().save(test::artifactsDir() + QStringLiteral("/dock-%1.png").arg(QLatin1String(c.tag)));

        const QStringList labels = dockLabels(*lookupAppLocalizations(QString::fromLatin1(c.tag)));
        for (int i = 0; i < labels.size(); ++i) {
            QQuickItem *item = harness.find(QStringLiteral("dockItem%1").arg(i));
            ASSERT_NE(item, nullptr) << i;
            QQuickItem *text = labelOf(item);
            ASSERT_NE(text, nullptr) << i;
            ASSERT_EQ(text->property("text").toString(), labels[i]);
            const QImage letters = crop(harness, text);
            // A blank crop would also have no boxes, so ink is required before the box count means
            // anything.
            EXPECT_GT(inkPixels(letters), 20) << i;
            EXPECT_EQ(boxesIn(letters), 0) << i;
            // An unassigned code point is a box in every face: the count sees boxes where they are.
            text->setProperty("text", QStringLiteral("\u0378 \u0378 \u0378"));
            // The spaces leave blank columns between the boxes. Without them, touching boxes would
            // form one inked run and count once at most.
            EXPECT_EQ(boxesIn(crop(harness, text)), 3) << i;
        }
    }
    setSystemPreferredLanguagesForTesting(std::nullopt);
    AppLanguage::instance().refresh();
}

} // namespace
} // namespace vorlan
