/*
 * Declares the state behind one surah's page: a list model for the verses and an object that QML
 * reads through properties and calls through invokables. The properties hang on three signals:
 * surahChanged for the surah's own facts, playbackChanged for what depends on the reciter as well,
 * and versesChanged for the verse section. The screen holds shares of the loaded surah and
 * playlist, each paired with the connection that watches it. The number should be set before
 * setUp, which completion of the QML component calls.
 */
#pragma once

#include "app/core/async_value.h"
#include "app/models/reciter.h"
#include "app/models/surah.h"
#include "app/models/surah_playlist.h"
#include "app/screens/surah_detail/surah_detail_rules.h"

#include <QAbstractListModel>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <qqmlintegration.h>

#include <memory>
#include <optional>

namespace vorlan {

// A declaration is enough here, as the header handles only pointers to it; the source file
// includes the provider.
class PlayerNotifier;

// The verse section's rows: a playlist's verses (playable) or placeholders 1..verses. Another
// playing verse touches only the rows whose look changes.
class SurahVerseRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // Starting at Qt::UserRole keeps these clear of Qt's built-in roles such as DisplayRole.
    enum Role { VerseNumberRole = Qt::UserRole, LabelRole, ActiveRole, PlayableRole };
    struct Row {
        qint64 verseNumber = 0;
        // False for placeholders, which then can never be active.
        bool playable = false;
    };
    using QAbstractListModel::QAbstractListModel;
    // Replaces everything through a model reset; when just the playing verse moves, setActiveVerse
    // does less.
    void setRows(QList<Row> rows, std::optional<qint64> activeVerse);
    void setActiveVerse(std::optional<qint64> activeVerse);
    const QList<Row> &rows() const { return m_rows; }
    // Expects a row within the list.
    bool isActive(int row) const;
    int count() const { return int(m_rows.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
Q_SIGNALS:
    // Sent only when the number of rows differs, not at each reset.
    void countChanged();

private:
    QList<Row> m_rows;
    // A verse number, not a row index; empty when no verse is marked.
    std::optional<qint64> m_active;
};

// What the surah detail shows and does; its QML lays it out. Set up when its component completes
// (or `setUp` is called), from the route's surah number.
class SurahDetailScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int surahId READ surahId WRITE setSurahId NOTIFY surahChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY surahChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY surahChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY surahChanged)
    Q_PROPERTY(bool hasSurah READ hasSurah NOTIFY surahChanged)
    // The header.
    Q_PROPERTY(QString surahPill READ surahPill NOTIFY surahChanged)
    Q_PROPERTY(QString arabicName READ arabicName NOTIFY surahChanged)
    Q_PROPERTY(QString nameEn READ nameEn NOTIFY surahChanged)
    Q_PROPERTY(QString nameTr READ nameTr NOTIFY surahChanged)
    Q_PROPERTY(bool showsBasmala READ showsBasmala NOTIFY surahChanged)
    Q_PROPERTY(QString basmala READ basmala CONSTANT)
    Q_PROPERTY(QString arabicFamily READ arabicFamily CONSTANT)
    // The playback area: "none" (no reciter), "offered" or "missing" (the reciter lacks it).
    Q_PROPERTY(QString playback READ playback NOTIFY playbackChanged)
    Q_PROPERTY(QString playbackNote READ playbackNote NOTIFY playbackChanged)
    Q_PROPERTY(QString primaryTitle READ primaryTitle CONSTANT)
    Q_PROPERTY(QString primarySubtitle READ primarySubtitle NOTIFY playbackChanged)
    Q_PROPERTY(QString secondaryTitle READ secondaryTitle NOTIFY playbackChanged)
    Q_PROPERTY(QString secondarySubtitle READ secondarySubtitle NOTIFY playbackChanged)
    // The facts.
    Q_PROPERTY(QString versesValue READ versesValue NOTIFY surahChanged)
    Q_PROPERTY(QString juzValue READ juzValue NOTIFY surahChanged)
    Q_PROPERTY(QString typeValue READ typeValue NOTIFY surahChanged)
    Q_PROPERTY(bool meccan READ meccan NOTIFY surahChanged)
    Q_PROPERTY(QString ayahCount READ ayahCount NOTIFY surahChanged)
    Q_PROPERTY(QString versesLabel READ versesLabel CONSTANT)
    Q_PROPERTY(QString juzLabel READ juzLabel CONSTANT)
    Q_PROPERTY(QString typeLabel READ typeLabel CONSTANT)
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)
    // The verse section: "playlist", "placeholders" or "fullOnly".
    Q_PROPERTY(QString verseSection READ verseSection NOTIFY versesChanged)
    Q_PROPERTY(bool playlistLoading READ playlistLoading NOTIFY versesChanged)
    Q_PROPERTY(QString playlistError READ playlistError NOTIFY versesChanged)
    Q_PROPERTY(QString fullOnlyText READ fullOnlyText CONSTANT)
    Q_PROPERTY(vorlan::SurahVerseRowsModel *verses READ verses CONSTANT)
public:
    static inline const QString kBasmala = QStringLiteral(u"بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ");

    explicit SurahDetailScreenState(QObject *parent = nullptr);
    ~SurahDetailScreenState() override;

    // Tests bring their own player; the app's is used otherwise.
    void setPlayerForTests(PlayerNotifier *player);
    // Nothing to prepare before the properties are set.
    void classBegin() override {}
    // QML calls this once the component's initial properties are set, so loading starts with the
    // route's number and not with 0.
    void componentComplete() override { setUp(); }
    // Calls after the first one do nothing.
    void setUp();

    int surahId() const { return m_id; }
    void setSurahId(int id);
    bool loading() const;
    bool hasError() const;
    QString errorText() const;
    bool hasSurah() const { return surah() != nullptr; }
    const Surah *surah() const;
    // Built from the number alone, so it reads right before the surah has loaded: number 2 gives
    // "Surah 2".
    QString surahPill() const { return QStringLiteral("Surah %1").arg(m_id); }
    QString arabicName() const;
    QString nameEn() const;
    QString nameTr() const;
    // Also needs just the number, so the header does not wait for the surah.
    bool showsBasmala() const { return surahShowsBasmala(m_id); }
    static QString basmala() { return kBasmala; }
    static QString arabicFamily();
    QString playback() const;
    QString playbackNote() const;
    static QString primaryTitle() { return QStringLiteral("Play Surah"); }
    // The facts' labels; "Verses" also heads the verse section.
    static QString versesLabel() { return QStringLiteral("Verses"); }
    static QString juzLabel() { return QStringLiteral("Juz"); }
    static QString typeLabel() { return QStringLiteral("Type"); }
    static QString backLabel() { return QStringLiteral("Back"); }
    QString primarySubtitle() const;
    QString secondaryTitle() const;
    QString secondarySubtitle() const;
    QString versesValue() const;
    QString juzValue() const;
    QString typeValue() const;
    bool meccan() const;
    QString ayahCount() const;
    QString verseSection() const;
    bool playlistLoading() const;
    QString playlistError() const;
    static QString fullOnlyText() {
        return QStringLiteral("This reciter currently supports full-surah playback only.");
    }
    // The pointer stays the same for the screen's life, so the property can be CONSTANT; the
    // changes come through the model's own signals.
    SurahVerseRowsModel *verses() const { return m_verses; }
    // The playlist asked for, none without one.
    const std::optional<SurahPlaylistKey> &playlistKey() const { return m_key; }

    Q_INVOKABLE void back();
    Q_INVOKABLE void playWholeSurah();
    Q_INVOKABLE void playVerseByVerse();
    // Takes the verse's number within the surah, not its row index.
    Q_INVOKABLE void playVerse(int verseNumber);

Q_SIGNALS:
    void surahChanged();
    // No property notifies through this one; the constructor passes it on as playbackChanged.
    void reciterChanged();
    void playbackChanged();
    // Sent at the end of each rebuildRows, which also runs when the playlist's loading state or
    // error changes.
    void versesChanged();
    // A snackbar's text.
    void message(const QString &text);

private:
    PlayerNotifier *player() const;
    const std::optional<Reciter> &reciter() const;
    void watchSurah();
    // Call it after the number or the reciter changes: it brings the key, the playlist and the
    // rows back in line.
    void watchReciter();
    void rebuildRows();
    void followPlayer();
    // Empty when paused, when another surah plays and in full-surah mode.
    std::optional<qint64> activeVerse() const;

    // Stays 0 until the route's number arrives; setting the same number again is ignored.
    int m_id = 0;
    bool m_setUp = false;
    // Null means the app's player. QPointer clears itself if a test's player is deleted first, so
    // no dangling pointer is left.
    QPointer<PlayerNotifier> m_player;
    // Replaced in watchSurah together with its connection; the two have to change as a pair.
    std::shared_ptr<AsyncValue<Surah>> m_surah;
    // Kept as a handle so that exactly this watch can be cut. Disconnecting it before the first
    // watch is harmless, as an empty connection is simply refused.
    QMetaObject::Connection m_surahConnection;
    // Empty unless the reciter offers this surah verse by verse. It changes along with m_playlist,
    // and verseSection relies on it.
    std::optional<SurahPlaylistKey> m_key;
    std::shared_ptr<AsyncValue<SurahPlaylist>> m_playlist;
    QMetaObject::Connection m_playlistConnection;
    // Created in the constructor as a child, so it is there before any signal can reach the rows.
    SurahVerseRowsModel *m_verses;
};

} // namespace vorlan
