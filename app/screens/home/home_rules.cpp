/*
 * Works out what the home screen shows: header sizes, the reciter search, language choices, the
 * prayer timeline and the backdrop of a prayer. Each function builds its result from its arguments
 * and fixed tables and keeps nothing between calls. The exact English prayer names serve as keys:
 * the timeline entries carry them beside the translated labels, and both timelineFlex() and the
 * backdrop table compare against them. Passing a translated name there would match nothing.
 */
#include "app/screens/home/home_rules.h"

#include "app/screens/prayer_times/prayer_text_rules.h"

using namespace Qt::Literals::StringLiterals;

namespace vorlan::home {

HeaderMetrics headerMetrics(qreal width) {
    if (width >= 420)
        return {};
    // The values follow the field order of HeaderMetrics: compact, button, icon, wordmark, button
    // gap, column gap. Reordering the fields would silently swap sizes.
    return {true, 42, 18, 42, 6, 10};
}

// Keeps two forms of the search: lower-cased for the name, country and style, and as typed for the
// Arabic name. " Egy " becomes "egy" and finds the country "Egypt".
QList<Reciter> matchReciters(const QList<Reciter> &reciters, const QString &searchText) {
    const QString typed = searchText.trimmed();
    const QString q = typed.toLower();
    if (q.isEmpty())
        return reciters;
    QList<Reciter> out;
    for (const Reciter &reciter : reciters) {
        if (reciter.name().toLower().contains(q) || reciter.nameAr().contains(typed) ||
            reciter.country().toLower().contains(q) || reciter.style().toLower().contains(q))
            out << reciter;
    }
    return out;
}

// The system choice must stay first, because languageOptionForLocale() falls back on the first
// entry.
QList<LanguageOption> languageOptions(const AppLocalizations &texts) {
    return {
        {std::nullopt, texts.languageSystem(), u"SYS"_s, u"\U0001F310"_s},
        {QLocale(u"en"_s), texts.languageEnglish(), u"EN"_s, u"\U0001F1EC\U0001F1E7"_s},
        {QLocale(u"bn"_s), texts.languageBangla(), u"BN"_s, u"\U0001F1E7\U0001F1E9"_s},
        {QLocale(u"hi"_s), texts.languageHindi(), u"HI"_s, u"\U0001F1EE\U0001F1F3"_s},
        {QLocale(u"ur"_s), texts.languageUrdu(), u"UR"_s, u"\U0001F1F5\U0001F1F0"_s},
        {QLocale(u"id"_s), texts.languageIndonesian(), u"ID"_s, u"\U0001F1EE\U0001F1E9"_s},
        {QLocale(u"ar"_s), texts.languageArabic(), u"AR"_s, u"\U0001F1F8\U0001F1E6"_s},
    };
}

namespace {
// A missing locale and the system option both compare as the empty code.
QString codeOf(const std::optional<QLocale> &locale) {
    return locale ? languageCodeOf(*locale) : QString();
}
} // namespace

// Without a locale the code is empty, which equals the system option's code. A language that no
// option carries matches nothing and reaches the same entry through the fallback.
LanguageOption languageOptionForLocale(const std::optional<QLocale> &locale, const AppLocalizations &texts) {
    const QList<LanguageOption> options = languageOptions(texts);
    const QString code = codeOf(locale);
    for (const LanguageOption &option : options) {
        if (codeOf(option.locale) == code)
            return option;
    }
    return options.first();
}

bool sameLocale(const std::optional<QLocale> &a, const std::optional<QLocale> &b) {
    // A missing locale equals only another missing one, so following the system differs from
    // choosing English even on an English device.
    if (!a || !b)
        return !a && !b;
    return languageCodeOf(*a) == languageCodeOf(*b);
}

bool themeShortcutOffersDark(ThemeMode mode) {
    return mode == ThemeMode::Light;
}

QString surahTileMeta(const Surah &surah, const AppLocalizations &texts) {
    return surah.nameTr() + u" \u00B7 "_s + texts.surahVerseCount(int(surah.verses()));
}

QString localizedHomePrayerName(const QString &englishName, const AppLocalizations &texts) {
    return prayer::localizedPrayerName(englishName, false, texts);
}

// The order of this table is the order of the entries. It holds pointers into the snapshot, which
// are used only during the call; the returned entries own their strings.
QList<PrayerTimelineEntry> buildPrayerTimelineEntries(const UmmahPrayerTimesSnapshot &s, bool use24HourTime,
                                                      const AppLocalizations &texts) {
    const struct {
        QString key;
        const QString *time;
        QString icon;
    } rows[] = {
        {u"Fajr"_s, &s.fajr, u"crescentMoon"_s},
        {u"Sunrise"_s, &s.sunrise, u"sunOutline"_s},
        {u"Dhuhr"_s, &s.dhuhr, u"sun"_s},
        {u"Asr"_s, &s.asr, u"sunSnow"_s},
        {u"Maghrib"_s, &s.maghrib, u"twilightOutline"_s},
        {u"Isha"_s, &s.isha, u"moonOutline"_s},
    };
    QList<PrayerTimelineEntry> out;
    for (const auto &row : rows)
        out << PrayerTimelineEntry{row.key, localizedHomePrayerName(row.key, texts),
                                   prayer::formatPrayerTime(*row.time, use24HourTime), row.icon};
    return out;
}

// The shares are relative weights: with one match among the six entries the total is 63, so the
// next prayer gets 13/63, about 21 percent, and the others about 16 percent each. If no key
// matches, all are equal.
int timelineFlex(const QString &key, const QString &nextPrayer) {
    return key == nextPrayer ? 13 : 10;
}

QString prayerPillText(std::optional<qint64> minutes, const AppLocalizations &texts) {
    // Tests whether a value is present, so zero minutes still goes to the countdown.
    if (!minutes)
        return texts.liveLabel();
    return u"in "_s + prayer::formatPrayerCountdown(minutes, texts);
}

} // namespace vorlan::home

namespace vorlan {

// Picks a row by key, then the gradient and glow strength by theme. Isha has no row of its own and
// takes the last one, as does an unknown or empty key.
PrayerBackdropPalette PrayerBackdropPalette::fromPrayer(bool light, const QString &prayerKey) {
    struct Row {
        // Null marks the fallback row, which the search skips.
        const char *key;
        QRgb dark[3];
        QRgb light[3];
        QRgb glow;
        qreal glowDark, glowLight;
        const char *icon;
        QRgb iconColor;
    };
    // The icons are chosen separately from the timeline's: Asr is "sunFilled" here and "sunSnow"
    // there, so a change in one does not carry over.
    static constexpr Row rows[] = {
        {"Fajr",
         {0xFF20254C, 0xFF2B4779, 0xFF5F75A6},
         {0xFFE7E5FF, 0xFFB0C8F8, 0xFF6C86C7},
         0xFFE8C9B3,
         0.18,
         0.28,
         "crescentMoon",
         0xFFFFE08C},
        {"Sunrise",
         {0xFF453050, 0xFF7B4A4C, 0xFFD08A4C},
         {0xFFFFEFD0, 0xFFFFD58F, 0xFFE59A52},
         0xFFFFDF98,
         0.20,
         0.34,
         "sunOutline",
         0xFFFFD56E},
        {"Dhuhr",
         {0xFF1B3555, 0xFF356894, 0xFF75A7D8},
         {0xFFEAF8FF, 0xFFBADBFF, 0xFF8AB8F3},
         0xFFFFFFFF,
         0.12,
         0.28,
         "sun",
         0xFFFFDB7A},
        {"Asr",
         {0xFF3B2D38, 0xFF7D5A48, 0xFFC89054},
         {0xFFFFF1D2, 0xFFE7C281, 0xFFB77F53},
         0xFFFFD89B,
         0.14,
         0.22,
         "sunFilled",
         0xFFFFD778},
        {"Maghrib",
         {0xFF2F2432, 0xFF6D4B4C, 0xFFB17B59},
         {0xFFFFE4C6, 0xFFDFB179, 0xFF7D5B61},
         0xFFFFC48C,
         0.18,
         0.28,
         "twilightOutline",
         0xFFFFD98B},
        {nullptr,
         {0xFF171E3A, 0xFF1F294D, 0xFF4F5B87},
         {0xFFE5E8F7, 0xFFBCC5E6, 0xFF7E88B6},
         0xFFD7C6FF,
         0.12,
         0.18,
         "moonOutline",
         0xFFD9DEFF},
    };
    // The fallback is the last element by position, so a new prayer's row must go above it.
    const Row *row = &rows[std::size(rows) - 1];
    for (const Row &candidate : rows) {
        if (candidate.key && prayerKey == QLatin1String(candidate.key)) {
            row = &candidate;
            break;
        }
    }
    const QRgb *gradient = light ? row->light : row->dark;
    PrayerBackdropPalette palette;
    palette.gradientStart = QColor::fromRgba(gradient[0]);
    palette.gradientMiddle = QColor::fromRgba(gradient[1]);
    palette.gradientEnd = QColor::fromRgba(gradient[2]);
    palette.glow = QColor::fromRgba(row->glow);
    // Replaces the full alpha of the table colour: Fajr's glow ends at 0.18 in the dark theme and
    // 0.28 in the light one.
    palette.glow.setAlphaF(float(light ? row->glowLight : row->glowDark));
    palette.icon = QString::fromLatin1(row->icon);
    palette.iconColor = QColor::fromRgba(row->iconColor);
    return palette;
}

} // namespace vorlan

namespace vorlan::home {

// The snippet is read only in the loaded state, so it may be null in the others. A null snippet
// when loaded gives an empty body.
QString reflectionBody(CardState state, const UmmahTafsirSnippet *snippet, const AppLocalizations &texts) {
    switch (state) {
    case CardState::Loading:
        return texts.loadingDailyTafsir();
    case CardState::Failed:
        return texts.retryDailyTafsir();
    case CardState::Loaded:
        break;
    }
    return snippet ? snippet->verseKey + u" \u2022 "_s + snippet->text : QString();
}

} // namespace vorlan::home
