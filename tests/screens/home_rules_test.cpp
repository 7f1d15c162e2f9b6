/*
 * Checks the plain functions behind the home screen: header sizes, reciter search, language rows,
 * prayer times, card texts and colours. The usual pattern is a table of inputs with expected
 * results, walked in a loop with SCOPED_TRACE so that a failure names its row. Labels come from
 * the process-wide AppLanguage, so the fixture sets a known language before each test and clears
 * it afterwards. Two builders supply the reciters and the prayer snapshot. The colour tests at the
 * end read the palettes and both themes directly.
 */
#include "app/l10n/app_localizations.h"
#include "app/quran_theme.h"
#include "app/screens/home/home_rules.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace home;

// Sets English for each test, because the expected texts are written in English. A test that
// switches language midway need not switch back: TearDown() clears the overrides.
class HomeRulesTest : public ::testing::Test {
protected:
    void SetUp() override { useLanguage("en"); }
    void TearDown() override {
        AppLanguage::instance().setUserLocale(std::nullopt);
        setSystemPreferredLanguagesForTesting(std::nullopt);
        // Runs after both overrides are cleared, so that what AppLanguage reads again no longer
        // contains test values.
        AppLanguage::instance().refresh();
    }
    // Pins the system language list as well as the user's choice, so that results do not depend on
    // the machine running the tests. It may be called again inside a test, as the loop over "en",
    // "ar" and "bn" does.
    static void useLanguage(const char *code) {
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        AppLanguage::instance().setUserLocale(QLocale(QString::fromLatin1(code)));
    }
};

Reciter reciter(const char *id, const char *name, const char *nameAr, const char *country, const char *style,
                std::optional<QList<qint64>> surahs = std::nullopt) {
    return Reciter(id, name, QString::fromUtf8(nameAr), country, std::nullopt, style, false, true,
                   std::move(surahs));
}

// Keeps the list order, so one comparison checks both which reciters matched and that they stayed
// in their original sequence.
QStringList ids(const QList<Reciter> &reciters) {
    QStringList out;
    for (const Reciter &r : reciters)
        out << r.id();
    return out;
}

TEST_F(HomeRulesTest, HeaderIsCompactOnlyBelow420) {
    EXPECT_TRUE(headerMetrics(419).compact);
    // A fractional width shows that the limit is compared unrounded: 419.5 rounded to 420 would no
    // longer be compact.
    EXPECT_TRUE(headerMetrics(419.5).compact);
    EXPECT_FALSE(headerMetrics(420).compact);
    const HeaderMetrics compact = headerMetrics(300);
    const HeaderMetrics normal = headerMetrics(800);
    // The left array's type is deduced from its elements, so this compiles only while all five
    // metrics are qreal.
    EXPECT_EQ((std::array{compact.buttonSize, compact.iconSize, compact.wordmarkSize, compact.buttonGap,
                          compact.columnGap}),
              (std::array<qreal, 5>{42, 18, 42, 6, 10}));
    EXPECT_EQ((std::array{normal.buttonSize, normal.iconSize, normal.wordmarkSize, normal.buttonGap,
                          normal.columnGap}),
              (std::array<qreal, 5>{46, 20, 46, 8, 14}));
}

TEST_F(HomeRulesTest, PickerMatching) {
    const QList<Reciter> list = {
        reciter("a", "Mishary Alafasy", "مشاري العفاسي", "Kuwait", "Murattal"),
        reciter("b", "Abdul Basit", "عبد الباسط", "Egypt", "Mujawwad"),
        reciter("c", "Saad Al-Ghamdi", "سعد الغامدي", "Saudi Arabia", "Murattal"),
    };
    // The blank rows expect the whole list, so a search of spaces counts as no search. The others
    // show trimming and partial matches over several fields: "  basit " finds b by name, "EGYPT"
    // by country and "MUJ" by the start of its style, while "murattal" finds a and c in list
    // order.
    const struct {
        const char *search;
        QStringList expected;
    } cases[] = {
        {"", {"a", "b", "c"}},
        {"   ", {"a", "b", "c"}},
        {"ALAFASY", {"a"}},
        {"alafasy", {"a"}},
        {"  basit ", {"b"}},
        {"EGYPT", {"b"}},
        {"murattal", {"a", "c"}},
        {"MUJ", {"b"}},
        {" العفاسي ", {"a"}},
        {"الغامدي", {"c"}},
        {"zzz", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(ids(matchReciters(list, QString::fromUtf8(c.search))), c.expected);
    }
}

TEST_F(HomeRulesTest, PickerComparesTheArabicNameAsTypedNotLowerCased) {
    // A Latin letter inside the Arabic name shows that only name, country and style are lower-cased.
    const QList<Reciter> list = {reciter("x", "Someone", "Qari", "", "")};
    EXPECT_EQ(ids(matchReciters(list, "Qari")), QStringList{"x"});
    // Neither "QARI" as typed nor its lower-case "qari" occurs in "Qari". If the Arabic name were
    // lower-cased too, "qari" would match and this line would fail.
    EXPECT_EQ(ids(matchReciters(list, "QARI")), QStringList{});
}

TEST_F(HomeRulesTest, LanguageOptionsInOrderWithEnglishAlwaysEnglish) {
    // The rows are identified by position, so their order must not change with the app's language.
    // Row 0 has no locale, which stands for following the system, and row 1 reads "English" even
    // when the app is in Arabic or Bangla.
    for (const char *language : {"en", "ar", "bn"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        const QList<LanguageOption> options = languageOptions();
        QStringList codes;
        for (const LanguageOption &o : options)
            codes << o.code;
        EXPECT_EQ(codes, (QStringList{"SYS", "EN", "BN", "HI", "UR", "ID", "AR"}));
        EXPECT_FALSE(options[0].locale.has_value());
        EXPECT_EQ(options[1].label, "English");
        EXPECT_EQ(options[0].flag, QString::fromUtf8("🌐"));
        EXPECT_EQ(options[2].flag, QString::fromUtf8("🇧🇩"));
        EXPECT_EQ(options[6].flag, QString::fromUtf8("🇸🇦"));
    }
}

TEST_F(HomeRulesTest, LanguageOptionForLocale) {
    // Only the language part decides: "en_GB" gives EN and "ur_PK" gives UR. The old code "in" is
    // still recognised as Indonesian. A language without a row, such as "fr" or "iw", gives the
    // same row as no locale at all.
    const struct {
        std::optional<QString> locale;
        const char *code;
    } cases[] = {
        {std::nullopt, "SYS"}, {"bn", "BN"},  {"en_GB", "EN"}, {"ar_SA", "AR"}, {"in", "ID"},
        {"id_ID", "ID"},       {"fr", "SYS"}, {"iw", "SYS"},   {"ur_PK", "UR"}, {"hi", "HI"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.value_or("none").toStdString());
        const std::optional<QLocale> locale = c.locale ? std::optional(QLocale(*c.locale)) : std::nullopt;
        EXPECT_EQ(languageOptionForLocale(locale).code, c.code);
    }
}

TEST_F(HomeRulesTest, SameLocale) {
    const auto l = [](const char *tag) { return std::optional(QLocale(QString::fromLatin1(tag))); };
    // Regions are ignored and old language codes equal their newer forms, "in" with "id" and "iw"
    // with "he". Two unset locales are the same, but an unset one differs from any set one here,
    // even the "en" that matches the system list.
    const struct {
        std::optional<QLocale> a, b;
        bool same;
    } cases[] = {
        {std::nullopt, std::nullopt, true}, {std::nullopt, l("en"), false}, {l("en"), std::nullopt, false},
        {l("en"), l("en_GB"), true},        {l("in"), l("id"), true},       {l("iw"), l("he"), true},
        {l("bn"), l("hi"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sameLocale(c.a, c.b), c.same);
}

TEST_F(HomeRulesTest, ThemeShortcutOffersDarkOnlyInLight) {
    EXPECT_TRUE(themeShortcutOffersDark(ThemeMode::Light));
    EXPECT_FALSE(themeShortcutOffersDark(ThemeMode::Dark));
    EXPECT_FALSE(themeShortcutOffersDark(ThemeMode::System));
}

TEST_F(HomeRulesTest, SurahTileMeta) {
    EXPECT_EQ(surahTileMeta(Surah(1, "", "Al-Fatihah", "The Opener", 7, 1, "meccan")),
              QString::fromUtf8("The Opener · 7 verses"));
    // A count of one takes the singular. The text depends on the verse count and not on the surah
    // number, which is why 200 will do here.
    EXPECT_EQ(surahTileMeta(Surah(200, "", "X", "One", 1, 1, "medinan")), QString::fromUtf8("One · 1 verse"));
}

// The times are picked for their edges: "00:30" is in the midnight hour, "12:05" in the noon hour,
// "24:10" has an hour past 23 and "7:5" lacks its padding. Sunset differs from maghrib, so a
// timeline that read the wrong field would show 18:02.
UmmahPrayerTimesSnapshot snapshot(const char *next) {
    UmmahPrayerTimesSnapshot s;
    s.nextPrayer = next;
    s.nextPrayerTime = "15:45";
    s.fajr = "05:12";
    s.sunrise = "00:30";
    s.dhuhr = "12:05";
    s.asr = "18:40";
    s.maghrib = "24:10";
    s.sunset = "18:02";
    s.isha = "7:5";
    return s;
}

TEST_F(HomeRulesTest, TimelineEntriesInBothClockForms) {
    UmmahPrayerTimesSnapshot s = snapshot("Asr");
    // Built before fajr is changed below, so the 12-hour list comes from the plain "05:12".
    const QList<PrayerTimelineEntry> twelve = buildPrayerTimelineEntries(s, false);
    const struct {
        const char *key, *label, *twelve, *twentyFour, *icon;
    } expected[] = {
        {"Fajr", "Fajr", "5:12 AM", "05:12", "crescentMoon"},
        {"Sunrise", "Sunrise", "12:30 AM", "00:30", "sunOutline"},
        {"Dhuhr", "Dhuhr", "12:05 PM", "12:05", "sun"},
        {"Asr", "Asr", "6:40 PM", "18:40", "sunSnow"},
        {"Maghrib", "Maghrib", "12:10 AM", "24:10", "twilightOutline"},
        {"Isha", "Isha", "7:05 AM", "7:5", "moonOutline"},
    };
    // The 24-hour form trims the outer spaces but otherwise shows the text as it came: "24:10" and
    // "7:5" stay as they are, while the 12-hour form turns them into 12:10 AM and 7:05 AM.
    s.fajr = " 05:12 ";
    const QList<PrayerTimelineEntry> twentyFour = buildPrayerTimelineEntries(s, true);
    // These two must stop the test on failure, because the loop below indexes six entries in both
    // lists.
    ASSERT_EQ(twelve.size(), 6);
    ASSERT_EQ(twentyFour.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(twelve[i].key, expected[i].key);
        EXPECT_EQ(twelve[i].label, expected[i].label);
        EXPECT_EQ(twelve[i].time, expected[i].twelve);
        EXPECT_EQ(twentyFour[i].time, expected[i].twentyFour);
        EXPECT_EQ(twelve[i].icon, expected[i].icon);
    }
    // Text that is not a time passes through unchanged. An hour outside the day wraps round in
    // either direction: -1 becomes 23 and shows as 11:00 PM, just as 24 became 0 above.
    s.fajr = "--:--";
    s.dhuhr = "-1:00";
    const QList<PrayerTimelineEntry> odd = buildPrayerTimelineEntries(s, false);
    EXPECT_EQ(odd[0].time, "--:--");
    EXPECT_EQ(odd[2].time, "11:00 PM");
}

TEST_F(HomeRulesTest, PrayerNamesAreExactAndDhuhrNeverJumuah) {
    const struct {
        const char *english, *shown;
    } cases[] = {{"Fajr", "Fajr"}, {"Sunset", "Sunset"},           {"Dhuhr", "Dhuhr"},
                 {"fajr", "fajr"}, {"Next Prayer", "Next Prayer"}, {"Jumuah", "Jumuah"}};
    for (const auto &c : cases)
        EXPECT_EQ(localizedHomePrayerName(c.english), c.shown);
    // In English a translated name and one handed back untouched look alike. Arabic tells them
    // apart: the result must equal the Dhuhr label and must no longer be the key itself.
    useLanguage("ar");
    EXPECT_EQ(localizedHomePrayerName("Dhuhr"), l10n().dhuhr());
    EXPECT_NE(localizedHomePrayerName("Dhuhr"), l10n().jumuah());
    EXPECT_NE(localizedHomePrayerName("Dhuhr"), "Dhuhr");
}

TEST_F(HomeRulesTest, FlexGoesByTheExactNextPrayer) {
    // The next prayer's column gets 13 parts against 10 for the others. A name that is not an
    // exact key, such as "fajr" in lower case, widens no column, so all six stay equal.
    const struct {
        const char *next;
        std::array<int, 6> flex;
    } cases[] = {
        {"Sunrise", {10, 13, 10, 10, 10, 10}},
        {"Isha", {10, 10, 10, 10, 10, 13}},
        {"Next Prayer", {10, 10, 10, 10, 10, 10}},
        {"fajr", {10, 10, 10, 10, 10, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.next);
        const QList<PrayerTimelineEntry> entries = buildPrayerTimelineEntries(snapshot(c.next), false);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(timelineFlex(entries[i].key, c.next), c.flex[size_t(i)]) << i;
    }
}

TEST_F(HomeRulesTest, PillReadsLiveWithoutMinutes) {
    EXPECT_EQ(prayerPillText(std::nullopt), "Live");
    EXPECT_EQ(prayerPillText(65), "in 1:05");
    // Zero minutes is a real value and must not be taken for a missing one, which would read
    // "Live".
    EXPECT_EQ(prayerPillText(0), "in 0:00");
}

TEST_F(HomeRulesTest, BackdropPalettesByExactKey) {
    // The glow is listed as a bare RGB value with its opacity beside it in percent. The last two
    // rows use keys with no palette of their own and expect the Isha colours, so "fajr" in dark
    // repeats the dark Isha row.
    const struct {
        bool light;
        const char *key;
        QRgb start, middle, end, glow;
        int glowAlphaPercent;
        const char *icon;
        QRgb iconColor;
    } cases[] = {
        {false, "Fajr", 0xFF20254C, 0xFF2B4779, 0xFF5F75A6, 0xE8C9B3, 18, "crescentMoon", 0xFFFFE08C},
        {true, "Fajr", 0xFFE7E5FF, 0xFFB0C8F8, 0xFF6C86C7, 0xE8C9B3, 28, "crescentMoon", 0xFFFFE08C},
        {true, "Sunrise", 0xFFFFEFD0, 0xFFFFD58F, 0xFFE59A52, 0xFFDF98, 34, "sunOutline", 0xFFFFD56E},
        {false, "Dhuhr", 0xFF1B3555, 0xFF356894, 0xFF75A7D8, 0xFFFFFF, 12, "sun", 0xFFFFDB7A},
        {false, "Asr", 0xFF3B2D38, 0xFF7D5A48, 0xFFC89054, 0xFFD89B, 14, "sunFilled", 0xFFFFD778},
        {true, "Maghrib", 0xFFFFE4C6, 0xFFDFB179, 0xFF7D5B61, 0xFFC48C, 28, "twilightOutline", 0xFFFFD98B},
        {false, "Isha", 0xFF171E3A, 0xFF1F294D, 0xFF4F5B87, 0xD7C6FF, 12, "moonOutline", 0xFFD9DEFF},
        {true, "Next Prayer", 0xFFE5E8F7, 0xFFBCC5E6, 0xFF7E88B6, 0xD7C6FF, 18, "moonOutline", 0xFFD9DEFF},
        {false, "fajr", 0xFF171E3A, 0xFF1F294D, 0xFF4F5B87, 0xD7C6FF, 12, "moonOutline", 0xFFD9DEFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.light ? " light" : " dark"));
        const PrayerBackdropPalette p = PrayerBackdropPalette::fromPrayer(c.light, c.key);
        EXPECT_EQ(p.gradientStart.rgba(), c.start);
        EXPECT_EQ(p.gradientMiddle.rgba(), c.middle);
        EXPECT_EQ(p.gradientEnd.rgba(), c.end);
        // rgb() reports the colour as opaque, with 0xFF in the top byte, so the mask is needed
        // before comparing with the bare RGB value.
        EXPECT_EQ(p.glow.rgb() & 0xFFFFFF, c.glow);
        // Leaves room for alpha kept in eight bits, where rounding can shift it by half of 1/255,
        // about 0.002.
        EXPECT_NEAR(p.glow.alphaF(), c.glowAlphaPercent / 100.0, 0.003);
        EXPECT_EQ(p.icon, c.icon);
        EXPECT_EQ(p.iconColor.rgba(), c.iconColor);
    }
}

TEST_F(HomeRulesTest, ReflectionBodyPerState) {
    const UmmahTafsirSnippet snippet{"2:255", "Allah - there is no deity except Him."};
    // The snippet is read only when loaded, so the other two states must cope with a null pointer.
    EXPECT_EQ(reflectionBody(CardState::Loading, nullptr), "Loading daily tafsir...");
    EXPECT_EQ(reflectionBody(CardState::Failed, nullptr), "Tap to try loading today's tafsir again.");
    EXPECT_EQ(reflectionBody(CardState::Loaded, &snippet),
              QString::fromUtf8("2:255 \u2022 Allah - there is no deity except Him."));
}

// The cards' fixed colours, the same in both themes, and the ones that follow the theme.
TEST_F(HomeRulesTest, CardColoursComeFromTheTheme) {
    for (const QuranTheme *theme : {&quranLightTheme(), &quranDarkTheme()}) {
        const bool light = theme->isLight;
        SCOPED_TRACE(light ? "light" : "dark");
        const ThemeHome &h = theme->home;
        EXPECT_EQ(h.prayerGold.rgba(), 0xFFD4A853u);
        EXPECT_EQ(h.prayerTeal.rgba(), 0xFF26D6CBu);
        EXPECT_EQ(h.skyline.rgb() & 0xFFFFFF, 0x0A0F18u);
        EXPECT_NEAR(h.skyline.alphaF(), 0.95, 0.003);
        EXPECT_EQ(h.chipActiveBorder.rgb() & 0xFFFFFF, 0xD4A853u);
        EXPECT_NEAR(h.chipActiveBorder.alphaF(), 0.9, 0.003);
        EXPECT_EQ(h.reflectionAccent.rgba(), 0xFF5D8DE1u);
        // Opacity falls from solid to almost clear over four stops, and faster in the light theme:
        // the third stop is 0.4 there against 0.7 in dark.
        const std::array<qreal, 4> stops =
            light ? std::array<qreal, 4>{1.0, 0.9, 0.4, 0.07} : std::array<qreal, 4>{1.0, 0.95, 0.7, 0.13};
        const QColor scrims[] = {h.scrim0, h.scrim1, h.scrim2, h.scrim3};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(scrims[i].alphaF(), stops[size_t(i)], 0.003) << i;
            // rgb() leaves the alpha out, so this compares the colour alone although the stops
            // differ in opacity.
            EXPECT_EQ(scrims[i].rgb(), scrims[0].rgb()) << "one card colour through every stop";
        }
        EXPECT_NEAR(h.sceneShade.alphaF(), light ? 0.04 : 0.12, 0.003);
        EXPECT_EQ(h.sceneShade.rgb() & 0xFFFFFF, 0u);
        EXPECT_EQ(h.logoWord, light ? QColor("#221D16") : QColor(Qt::white));
    }
    // What follows the theme differs between the two.
    const ThemeHome &l = quranLightTheme().home, &d = quranDarkTheme().home;
    // scrim0 can stand for all four stops, since the loop above ties them to one colour per theme.
    // It is opaque in both themes, so a difference here is one of colour.
    for (const auto &[name, lightColour, darkColour] :
         {std::tuple{"scrim", l.scrim0, d.scrim0},
          std::tuple{"chip fill", l.chipActiveFill, d.chipActiveFill},
          std::tuple{"chip text", l.chipText, d.chipText},
          std::tuple{"reflection title", l.reflectionTitle, d.reflectionTitle},
          std::tuple{"reflection body", l.reflectionBody, d.reflectionBody}})
        EXPECT_NE(lightColour, darkColour) << name;
}

} // namespace
} // namespace vorlan
