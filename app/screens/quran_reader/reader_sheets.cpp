/*
 * Builds the tiles of the reader's edition, surah, verse and script sheets and keeps the state
 * behind them. The free functions turn models into tiles and hold no state. A prepare function
 * stores its sheet's data and calls begin(), which sets the texts, empties the search and rebuilds
 * the tiles. A changed search rebuilds them again from the stored data. The view reads the rows
 * model, while a tap comes back as an index into the tile list, so both are filled together in the
 * same order.
 */
#include "app/screens/quran_reader/reader_sheets.h"

#include <algorithm>
#include <tuple>

namespace vorlan {

// These keys must match the column names the constructor gives to the rows model.
QVariantMap SheetTile::toMap() const {
    return {{QStringLiteral("title"), title},       {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("trailing"), trailing}, {QStringLiteral("tag"), tag},
            {QStringLiteral("selected"), selected}, {QStringLiteral("value"), value}};
}

namespace readersheets {

// An edition that is not offline has no tag, even when it is the default one.
QString editionTag(const QString &slug, bool offline) {
    if (!offline)
        return {};
    return slug == kDefaultEditionSlug ? QStringLiteral("Bundled") : QStringLiteral("Downloaded");
}

// A blank search keeps the whole list. Otherwise the lowercased text may occur anywhere in the
// slug, the language or the author.
QList<QuranEdition> filterEditions(const QList<QuranEdition> &editions, const QString &search) {
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty())
        return editions;
    QList<QuranEdition> kept;
    for (const QuranEdition &edition : editions) {
        if (edition.slug().toLower().contains(needle) || edition.language().toLower().contains(needle) ||
            edition.author().toLower().contains(needle))
            kept.append(edition);
    }
    return kept;
}

void sortEditions(QList<QuranEdition> &editions, const QHash<QString, bool> &offline,
                  const QString &currentSlug) {
    // False sorts before true, so the conditions are negated: saved editions come first, then the
    // current one, then the rest by label. A saved edition with key (false, true) therefore
    // precedes a current one that is not saved, with key (true, false).
    auto key = [&](const QuranEdition &edition) {
        // QString's operator< compares UTF-16 code units, with no locale.
        return std::make_tuple(!offline.value(edition.slug(), false), edition.slug() != currentSlug,
                               edition.label().toLower());
    };
    // Stable, so editions with equal keys keep the order they came in.
    std::stable_sort(editions.begin(), editions.end(),
                     [&](const QuranEdition &a, const QuranEdition &b) { return key(a) < key(b); });
}

QList<Surah> filterSurahs(const QList<Surah> &surahs, const QString &search) {
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty())
        return surahs;
    QList<Surah> kept;
    for (const Surah &surah : surahs) {
        // Names match on a part, but the number has to match whole: "1" finds surah 1 by its
        // number, not 10 or 114.
        if (surah.nameEn().toLower().contains(needle) || surah.name().toLower().contains(needle) ||
            surah.nameTr().toLower().contains(needle) || QString::number(surah.id()) == needle)
            kept.append(surah);
    }
    return kept;
}

// Filters first and then sorts the result, so the caller's list keeps its order. The tile's value
// is the slug, which the edition flow looks up after a pick.
QList<SheetTile> editionTiles(const QList<QuranEdition> &editions, const QHash<QString, bool> &offline,
                              const QString &currentSlug, const QString &search) {
    QList<QuranEdition> listed = filterEditions(editions, search);
    sortEditions(listed, offline, currentSlug);
    QList<SheetTile> tiles;
    for (const QuranEdition &edition : listed) {
        const QString author = edition.author().trimmed();
        // An author that is blank after trimming is replaced by the slug, so that the subtitle
        // still tells editions of one language apart.
        tiles.append({edition.language(), author.isEmpty() ? edition.slug() : author,
                      edition.isRtl() ? QStringLiteral("RTL") : QStringLiteral("LTR"),
                      editionTag(edition.slug(), offline.value(edition.slug(), false)),
                      edition.slug() == currentSlug, edition.slug()});
    }
    return tiles;
}

QList<SheetTile> surahTiles(const QList<Surah> &surahs, int currentSurah, const QString &search) {
    QList<SheetTile> tiles;
    for (const Surah &surah : filterSurahs(surahs, search)) {
        // The value is the surah's id, not its place in the list, so a pick stays right when the
        // search has shortened the list.
        tiles.append({QString::number(surah.id()) + QStringLiteral(". ") + surah.nameEn(),
                      surah.name() + QStringLiteral(u" \u2022 ") + surah.nameTr(),
                      QString::number(surah.verses()) + QStringLiteral(" ayah"), QString(),
                      surah.id() == currentSurah, QVariant(qint64(surah.id()))});
    }
    return tiles;
}

// Gives one tile more than there are verses: a count of 7 makes 8 tiles, with verse 3 at index 3.
// A count of 0 leaves just the first tile.
QList<SheetTile> verseTiles(int verseCount, std::optional<int> selected) {
    QList<SheetTile> tiles;
    // Its value 0 lies outside the verse numbers, which start at 1, and it is marked selected when
    // no verse is.
    tiles.append({QStringLiteral("All verses"), QStringLiteral("Show the whole surah reading view"),
                  QStringLiteral("Full"), QString(), !selected.has_value(), QVariant(0)});
    for (int v = 1; v <= verseCount; ++v) {
        // An empty optional equals no number, so no verse tile is marked while the whole surah is
        // shown.
        tiles.append({QStringLiteral("Ayah ") + QString::number(v),
                      QStringLiteral("Focus on this verse only"), QStringLiteral("#") + QString::number(v),
                      QString(), selected == v, QVariant(v)});
    }
    return tiles;
}

// The tiles follow the order of the font table, and the value is the stored name, not the label
// shown.
QList<SheetTile> scriptTiles(QuranFont current) {
    QList<SheetTile> tiles;
    for (const QuranFontInfo &info : quranFontTable()) {
        tiles.append({QString::fromUtf8(info.label), QString::fromUtf8(info.description),
                      QString::fromUtf8(info.badge), QString(), info.font == current,
                      QString::fromLatin1(info.name)});
    }
    return tiles;
}

} // namespace readersheets

QuranReaderSheets::QuranReaderSheets(QObject *parent)
    : QObject(parent), m_tileRows(new RowsModel({"title", "subtitle", "trailing", "tag", "selected", "value"},
                                                "value", this)) {}

void QuranReaderSheets::setSearch(const QString &text) {
    const QString trimmed = text.trimmed();
    // Compared after trimming, so typing a space after "al" neither emits a signal nor rebuilds
    // the tiles.
    if (trimmed == m_search)
        return;
    m_search = trimmed;
    Q_EMIT searchChanged();
    rebuild();
}

void QuranReaderSheets::pickTile(int index) {
    // The index refers to the tiles as last rebuilt, after filtering and sorting; one outside the
    // list is ignored.
    if (index >= 0 && index < m_tiles.size())
        m_presenter.pick(m_tiles[index].value);
}

// Rebuilds from the stored members, so a prepare function has to set its data before calling this.
void QuranReaderSheets::begin(Kind kind, QString title, QString subtitle, QString hint) {
    m_kind = kind;
    m_title = std::move(title);
    m_subtitle = std::move(subtitle);
    m_hint = std::move(hint);
    Q_EMIT textsChanged();
    // Each opening starts with an empty search.
    if (!m_search.isEmpty()) {
        // Cleared directly and not through setSearch(), which would rebuild the tiles a second
        // time.
        m_search.clear();
        Q_EMIT searchChanged();
    }
    rebuild();
}

void QuranReaderSheets::prepareEditions(QList<QuranEdition> editions, QHash<QString, bool> offline,
                                        QString currentSlug) {
    m_editions = std::move(editions);
    m_offline = std::move(offline);
    m_currentSlug = std::move(currentSlug);
    begin(Kind::Editions, QStringLiteral("Choose Translation"),
          QStringLiteral("Pick the tafsir or translation voice you want for this surah."),
          QStringLiteral("Search language or translator..."));
}

void QuranReaderSheets::prepareSurahs(QList<Surah> surahs, int currentSurah) {
    // The other sheets' data stays stored but is not read, because rebuild() looks at the current
    // kind alone.
    m_surahs = std::move(surahs);
    m_currentSurah = currentSurah;
    begin(Kind::Surahs, QStringLiteral("Choose Surah"),
          QStringLiteral("Search by surah name, Arabic title, or chapter number."),
          QStringLiteral("Find Al-Fatihah or surah 1..."));
}

void QuranReaderSheets::prepareVerses(int verseCount, std::optional<int> selected) {
    m_verseCount = verseCount;
    m_selectedVerse = selected;
    // The hint is empty here and for the scripts: neither list is filtered by the search.
    begin(Kind::Verses, QStringLiteral("Choose Verse"),
          QStringLiteral("Jump straight into a single ayah or keep the full-surah reading flow."), QString());
}

// The language flag changes the title and subtitle; the tiles keep the labels of the font table.
void QuranReaderSheets::prepareScripts(QuranFont current, bool arabic) {
    m_font = current;
    begin(Kind::Scripts, arabic ? QStringLiteral(u"خط المصحف") : QStringLiteral("Quran Script"),
          arabic ? QStringLiteral(u"اختر نمط خط عرض الآيات العربية.")
                 : QStringLiteral("Choose how Arabic ayah text should appear."),
          QString());
}

// Makes the tiles anew for the current kind and then copies them into the rows model. A new kind
// needs a case here, or the previous sheet's tiles would stay.
void QuranReaderSheets::rebuild() {
    switch (m_kind) {
    // Before the first prepare call there is no sheet to fill, so the list is empty.
    case Kind::None:
        m_tiles.clear();
        break;
    case Kind::Editions:
        m_tiles = readersheets::editionTiles(m_editions, m_offline, m_currentSlug, m_search);
        break;
    case Kind::Surahs:
        m_tiles = readersheets::surahTiles(m_surahs, m_currentSurah, m_search);
        break;
    case Kind::Verses:
        m_tiles = readersheets::verseTiles(m_verseCount, m_selectedVerse);
        break;
    case Kind::Scripts:
        m_tiles = readersheets::scriptTiles(m_font);
        break;
    }
    QList<QVariantMap> rows;
    rows.reserve(m_tiles.size());
    for (const SheetTile &tile : std::as_const(m_tiles))
        rows.append(tile.toMap());
    // Set after the tiles are complete, so that a row's index already points to its own tile when
    // the view learns of it.
    m_tileRows->setRows(std::move(rows));
}

} // namespace vorlan
