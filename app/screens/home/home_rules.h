#pragma once

#include "app/l10n/app_localizations.h"
#include "app/models/reciter.h"
#include "app/models/surah.h"
#include "app/models/ummah_prayer_times.h"
#include "app/models/ummah_tafsir.h"
#include "app/theme_mode.h"

#include <QColor>
#include <QList>
#include <QLocale>
#include <QString>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// The backdrop of one prayer for one theme.
struct PrayerBackdropPalette {
    Q_GADGET
    QML_VALUE_TYPE(prayerBackdropPalette)
    Q_PROPERTY(QColor gradientStart MEMBER gradientStart CONSTANT)
    Q_PROPERTY(QColor gradientMiddle MEMBER gradientMiddle CONSTANT)
    Q_PROPERTY(QColor gradientEnd MEMBER gradientEnd CONSTANT)
    Q_PROPERTY(QColor glow MEMBER glow CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QColor iconColor MEMBER iconColor CONSTANT)
public:
    QColor gradientStart, gradientMiddle, gradientEnd;
    // Already at its opacity for the theme.
    QColor glow;
    QString icon;
    QColor iconColor;

    // The key is matched exactly; anything but the first five prayers takes the night's row.
    static PrayerBackdropPalette fromPrayer(bool light, const QString &prayerKey);
};

} // namespace vorlan

// The home screen's rules: plain functions of their inputs, so that tests reach every branch
// without a window.
namespace vorlan::home {

// The header's sizes: compact below 420 logical pixels, 420 itself is not.
struct HeaderMetrics {
    bool compact = false;
    qreal buttonSize = 46;
    qreal iconSize = 20;
    qreal wordmarkSize = 46;
    qreal buttonGap = 8;
    qreal columnGap = 14;
};
HeaderMetrics headerMetrics(qreal width);

// The picker's rows: every reciter for a blank search; else those whose name, country or style
// holds the lower-cased text, or whose Arabic name holds it as typed. The list's order is kept.
QList<Reciter> matchReciters(const QList<Reciter> &reciters, const QString &searchText);

// One language choice; no locale follows the system.
struct LanguageOption {
    std::optional<QLocale> locale;
    QString label;
    QString code;
    QString flag;
};
// The seven choices, system first; "English" reads the same in every language.
QList<LanguageOption> languageOptions(const AppLocalizations &texts = l10n());
// The first option with the locale's language; no locale, or one without an option, is the system's.
LanguageOption languageOptionForLocale(const std::optional<QLocale> &locale,
                                       const AppLocalizations &texts = l10n());
// Both none, or both set with the same canonical language code.
bool sameLocale(const std::optional<QLocale> &a, const std::optional<QLocale> &b);

// The theme button offers dark only while the mode is light.
bool themeShortcutOffersDark(ThemeMode mode);

// A tile's second line: the meaning, " · " and the verse count in words.
QString surahTileMeta(const Surah &surah, const AppLocalizations &texts = l10n());

// What a card draws of its holder.
enum class CardState { Loading, Failed, Loaded };

// The exact English names of the card become the app's words; any other text comes back as it is.
// Dhuhr stays Dhuhr on a Friday.
QString localizedHomePrayerName(const QString &englishName, const AppLocalizations &texts = l10n());

struct PrayerTimelineEntry {
    QString key;
    QString label;
    QString time;
    QString icon;
};
// Fajr to Isha with Sunrise, six entries; Sunset is never among them.
QList<PrayerTimelineEntry> buildPrayerTimelineEntries(const UmmahPrayerTimesSnapshot &snapshot,
                                                      bool use24HourTime,
                                                      const AppLocalizations &texts = l10n());
// A chip's share of the bar: 13 for the next prayer (exact key), 10 for the others.
int timelineFlex(const QString &key, const QString &nextPrayer);
// "in " and the countdown, or the live label without minutes.
QString prayerPillText(std::optional<qint64> minutes, const AppLocalizations &texts = l10n());

// The reflection card's body for its state; a snippet reads "<key> • <text>".
QString reflectionBody(CardState state, const UmmahTafsirSnippet *snippet,
                       const AppLocalizations &texts = l10n());

} // namespace vorlan::home
