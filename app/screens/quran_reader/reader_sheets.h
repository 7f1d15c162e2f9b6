#pragma once

#include "app/models/quran_reading.h"
#include "app/models/rows_model.h"
#include "app/models/surah.h"
#include "app/screens/quran_reader/quran_reader_rules.h"
#include "app/widgets/sheet_presenter.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// One choice of a reader sheet; `value` is what a tap picks.
struct SheetTile {
    QString title;
    QString subtitle;
    QString trailing;
    QString tag;
    bool selected = false;
    QVariant value;
    QVariantMap toMap() const;
};

namespace readersheets {
inline const QString kEditionSheet = QStringLiteral("edition");
inline const QString kSurahSheet = QStringLiteral("surah");
inline const QString kVerseSheet = QStringLiteral("verse");
inline const QString kScriptSheet = QStringLiteral("script");
inline const QString kShareSheet = QStringLiteral("share");

// "Bundled" for the default edition, "Downloaded" for any other, both only when saved; else none.
QString editionTag(const QString &slug, bool offline);
// A blank search keeps all; else the lower-cased search in the slug, language or author.
QList<QuranEdition> filterEditions(const QList<QuranEdition> &editions, const QString &search);
// Saved first, then the current edition, then by the lower-cased label in code-unit order.
void sortEditions(QList<QuranEdition> &editions, const QHash<QString, bool> &offline,
                  const QString &currentSlug);
// A blank search keeps all; else the lower-cased search in nameEn, name or nameTr, or the number
// exactly. The list's order stays.
QList<Surah> filterSurahs(const QList<Surah> &surahs, const QString &search);

QList<SheetTile> editionTiles(const QList<QuranEdition> &editions, const QHash<QString, bool> &offline,
                              const QString &currentSlug, const QString &search);
QList<SheetTile> surahTiles(const QList<Surah> &surahs, int currentSurah, const QString &search);
// "All verses" (value 0) first, then one tile per verse.
QList<SheetTile> verseTiles(int verseCount, std::optional<int> selected);
QList<SheetTile> scriptTiles(QuranFont current);
} // namespace readersheets

// The reader's four pickers: the one open, its search text and its tiles. The reader's state
// fills it before it shows a sheet through `presenter` and applies the pick.
class QuranReaderSheets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the Quran reader")
    Q_PROPERTY(vorlan::SheetPresenter *presenter READ presenter CONSTANT)
    Q_PROPERTY(QString search READ search NOTIFY searchChanged)
    Q_PROPERTY(vorlan::RowsModel *tiles READ tiles CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
    // Empty for the sheets without a search field.
    Q_PROPERTY(QString hint READ hint NOTIFY textsChanged)
public:
    explicit QuranReaderSheets(QObject *parent = nullptr);

    SheetPresenter *presenter() { return &m_presenter; }
    const QString &search() const { return m_search; }
    RowsModel *tiles() const { return m_tileRows; }
    const QList<SheetTile> &tileList() const { return m_tiles; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QString hint() const { return m_hint; }

    // Stored trimmed; the list follows.
    Q_INVOKABLE void setSearch(const QString &text);
    // Closes the open sheet with the tile's value.
    Q_INVOKABLE void pickTile(int index);

    void prepareEditions(QList<QuranEdition> editions, QHash<QString, bool> offline, QString currentSlug);
    void prepareSurahs(QList<Surah> surahs, int currentSurah);
    void prepareVerses(int verseCount, std::optional<int> selected);
    void prepareScripts(QuranFont current, bool arabic);

Q_SIGNALS:
    void searchChanged();
    void textsChanged();

private:
    enum class Kind { None, Editions, Surahs, Verses, Scripts };
    void begin(Kind kind, QString title, QString subtitle, QString hint);
    void rebuild();

    SheetPresenter m_presenter;
    Kind m_kind = Kind::None;
    QString m_search;
    QString m_title;
    QString m_subtitle;
    QString m_hint;
    QList<SheetTile> m_tiles;
    // The tiles as QML shows them: a keystroke of the search takes out or brings back only the
    // tiles it filters.
    RowsModel *m_tileRows;

    QList<QuranEdition> m_editions;
    QHash<QString, bool> m_offline;
    QString m_currentSlug;
    QList<Surah> m_surahs;
    int m_currentSurah = 0;
    int m_verseCount = 0;
    std::optional<int> m_selectedVerse;
    QuranFont m_font = QuranFont::kfgqpcHafs;
};

} // namespace vorlan
