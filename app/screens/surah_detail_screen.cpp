/*
 * Feeds one surah's page with its texts, its playback choices and its verse rows. Two watched
 * values drive it: the surah for the current number and, when the selected reciter offers that
 * surah verse by verse, the matching playlist; a change of either rebuilds the rows. Player
 * changes take a lighter path that just moves the active mark. setUp starts the watching once, and
 * later changes of the number or the reciter swap what is watched. The play methods pass what the
 * player returns to playAndOpenPlayer.
 */
#include "app/screens/surah_detail_screen.h"

#include "app/app_router.h"
#include "app/core/async_helpers.h"
#include "app/providers/app_scope.h"
#include "app/providers/player_provider.h"
#include "app/screens/quran_reader/quran_fonts.h"
#include "app/screens/shared/surah_play.h"
#include "app/services/api_error_text.h"

namespace vorlan {

// Rows and active verse change inside one reset, so a view cannot pair new rows with an old mark.
// countChanged comes after endResetModel, when a listener already reads the new count.
void SurahVerseRowsModel::setRows(QList<Row> rows, std::optional<qint64> activeVerse) {
    // Compared before the move, while the old size is still known: swapping 7 rows for 7 others
    // resets the view but leaves count silent.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    m_active = activeVerse;
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

// Moving from verse 3 to verse 4 in a playlist that starts at verse 1 reports rows 2 and 3 alone.
// Placeholder rows report nothing, as they cannot be active.
void SurahVerseRowsModel::setActiveVerse(std::optional<qint64> activeVerse) {
    if (activeVerse == m_active)
        return;
    // Taken before m_active changes, since isActive reads that field.
    QList<bool> before;
    for (int row = 0; row < m_rows.size(); ++row)
        before << isActive(row);
    m_active = activeVerse;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (before[row] != isActive(row))
            Q_EMIT dataChanged(index(row), index(row), {ActiveRole});
    }
}

// A placeholder stays unmarked even when its number matches the active verse. The row goes
// straight to at(), so it must be in range.
bool SurahVerseRowsModel::isActive(int row) const {
    return m_active && m_rows.at(row).playable && m_rows.at(row).verseNumber == *m_active;
}

int SurahVerseRowsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SurahVerseRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case VerseNumberRole:
        return row.verseNumber;
    case LabelRole:
        return QStringLiteral("Verse %1").arg(row.verseNumber);
    case ActiveRole:
        return isActive(index.row());
    case PlayableRole:
        return row.playable;
    default:
        return {};
    }
}

// QML delegates bind to these strings, so a renamed one breaks them; ActiveRole goes by "playing"
// there.
QHash<int, QByteArray> SurahVerseRowsModel::roleNames() const {
    return {{VerseNumberRole, "verseNumber"},
            {LabelRole, "verseLabel"},
            {ActiveRole, "playing"},
            {PlayableRole, "playable"}};
}

// Nothing is loaded yet: the surah number arrives afterwards and setUp starts the watching. The
// row model is a child of this object and is deleted with it.
SurahDetailScreenState::SurahDetailScreenState(QObject *parent)
    : QObject(parent), m_verses(new SurahVerseRowsModel(this)) {
    // The playback area reads the surah and the reciter, which arrive in either order.
    connect(this, &SurahDetailScreenState::surahChanged, this, &SurahDetailScreenState::playbackChanged);
    connect(this, &SurahDetailScreenState::reciterChanged, this, &SurahDetailScreenState::playbackChanged);
}

// QObject drops its connections only after the members are gone, so both watches are cut here
// first; otherwise a late change could run rebuildRows on destroyed members.
SurahDetailScreenState::~SurahDetailScreenState() {
    disconnect(m_surahConnection);
    disconnect(m_playlistConnection);
}

// Belongs before setUp, which connects to the signals of whichever player is current at that
// moment.
void SurahDetailScreenState::setPlayerForTests(PlayerNotifier *player) {
    m_player = player;
}

PlayerNotifier *SurahDetailScreenState::player() const {
    return m_player ? m_player.data() : AppScope::instance().playerProvider();
}

const std::optional<Reciter> &SurahDetailScreenState::reciter() const {
    return AppScope::instance().selectedReciterProvider();
}

// Before setUp this just stores the number, so setting the property while QML builds the component
// starts no load.
void SurahDetailScreenState::setSurahId(int id) {
    if (id == m_id)
        return;
    m_id = id;
    if (m_setUp) {
        // The rows settle in watchReciter, which moves the playlist key to the new number; until
        // then the old key still stands.
        watchSurah();
        watchReciter();
    }
    Q_EMIT surahChanged();
}

void SurahDetailScreenState::setUp() {
    if (m_setUp)
        return;
    // Set once and kept, so componentComplete after an explicit setUp adds no second set of
    // connections.
    m_setUp = true;
    connect(&AppScope::instance(), &AppScope::selectedReciterChanged, this, [this] {
        // Runs before the signal, so whoever hears reciterChanged finds the key and the rows
        // already matching the new reciter.
        watchReciter();
        Q_EMIT reciterChanged();
    });
    // The item, its verse and the playing flag alone: a position report rebuilds nothing.
    PlayerNotifier *p = player();
    connect(p, &PlayerNotifier::nowPlayingChanged, this, [this] { followPlayer(); });
    connect(p, &PlayerNotifier::playingChanged, this, [this] { followPlayer(); });
    watchSurah();
    watchReciter();
    Q_EMIT reciterChanged();
}

// Cuts the old watch first, so the former surah can no longer rebuild this page. The value
// acquired may already be loaded and then has no change to report, hence the signal and the
// rebuild by hand at the end.
void SurahDetailScreenState::watchSurah() {
    disconnect(m_surahConnection);
    m_surah = AppScope::instance().surahDetailProvider().acquire(m_id);
    m_surahConnection = connect(m_surah.get(), &AsyncValueBase::changed, this, [this] {
        Q_EMIT surahChanged();
        rebuildRows();
    });
    Q_EMIT surahChanged();
    rebuildRows();
}

// Acquires a playlist only when the key differs or none is held for it, so the same reciter and
// surah keep the playlist they have.
void SurahDetailScreenState::watchReciter() {
    const std::optional<SurahPlaylistKey> key = surahPlaylistKey(reciter(), m_id);
    if (key != m_key || (key && !m_playlist)) {
        disconnect(m_playlistConnection);
        m_key = key;
        // Letting go of the old member drops it when it had failed.
        m_playlist = key ? AppScope::instance().surahPlaylistProvider().acquire(*key) : nullptr;
        if (m_playlist) {
            m_playlistConnection =
                connect(m_playlist.get(), &AsyncValueBase::changed, this, [this] { rebuildRows(); });
        }
    }
    // Needed even when the key stays empty: going from no reciter to one with full-surah playback
    // only turns "placeholders" into "fullOnly".
    rebuildRows();
}

// The playing flag is asked first, so a paused verse loses its mark and gets it back on resume.
std::optional<qint64> SurahDetailScreenState::activeVerse() const {
    if (!player()->isPlaying())
        return std::nullopt;
    const std::optional<qint64> verse = playingVerseOf(player()->state().nowPlaying(), m_id);
    // Full-surah playback (verse 0) marks no row.
    return verse && *verse > 0 ? verse : std::nullopt;
}

// Goes round rebuildRows on purpose: without a model reset the view keeps its rows.
void SurahDetailScreenState::followPlayer() {
    m_verses->setActiveVerse(activeVerse());
}

// The key decides, not the playlist's state, so a playlist still loading or failed counts as
// "playlist" too. Without a key, an offered surah means a reciter who lacks verse playback;
// anything else gets placeholders.
QString SurahDetailScreenState::verseSection() const {
    if (m_key)
        return QStringLiteral("playlist");
    if (reciterOffersSurah(reciter(), m_id))
        return QStringLiteral("fullOnly");
    return QStringLiteral("placeholders");
}

// In the "fullOnly" section neither branch applies and the list stays empty.
void SurahDetailScreenState::rebuildRows() {
    QList<SurahVerseRowsModel::Row> rows;
    const QString section = verseSection();
    if (section == QLatin1String("playlist")) {
        // A playlist without a value gives no rows rather than falling back to placeholders.
        if (const SurahPlaylist *playlist = m_playlist ? m_playlist->value() : nullptr) {
            for (const Verse &verse : playlist->verses())
                rows.append({verse.verseNumber(), true});
        }
    } else if (section == QLatin1String("placeholders")) {
        if (const Surah *s = surah()) {
            // A surah of 7 verses gives rows 1 to 7, none of them playable.
            for (qint64 n = 1; n <= s->verses(); ++n)
                rows.append({n, false});
        }
    }
    m_verses->setRows(std::move(rows), activeVerse());
    // Sent even when the rows are the same, because the section, the loading flag and the error
    // text share this signal.
    Q_EMIT versesChanged();
}

// Before setUp there is no value to ask, and the page counts as loading.
bool SurahDetailScreenState::loading() const {
    return !m_surah || m_surah->loading();
}

bool SurahDetailScreenState::hasError() const {
    return m_surah && m_surah->hasError();
}

QString SurahDetailScreenState::errorText() const {
    return hasError() ? userMessageForError(m_surah->error()) : QString();
}

// Null while no surah is held; the text getters turn that into an empty string.
const Surah *SurahDetailScreenState::surah() const {
    return m_surah ? m_surah->value() : nullptr;
}

QString SurahDetailScreenState::arabicName() const {
    return surah() ? surah()->name() : QString();
}

QString SurahDetailScreenState::nameEn() const {
    return surah() ? surah()->nameEn() : QString();
}

QString SurahDetailScreenState::nameTr() const {
    return surah() ? surah()->nameTr() : QString();
}

QString SurahDetailScreenState::playback() const {
    // Checked first, so that "missing" is kept for a chosen reciter who lacks the surah.
    if (!reciter())
        return QStringLiteral("none");
    return reciterOffersSurah(reciter(), m_id) ? QStringLiteral("offered") : QStringLiteral("missing");
}

QString SurahDetailScreenState::playbackNote() const {
    if (!reciter())
        return QStringLiteral("Select a reciter to start listening");
    return decideSurahPlay(reciter(), m_id).message;
}

QString SurahDetailScreenState::primarySubtitle() const {
    return reciter() ? reciter()->name() : QString();
}

QString SurahDetailScreenState::secondaryTitle() const {
    return reciter() && !reciter()->supportsVersePlayback() ? QStringLiteral("Full Surah Only")
                                                            : QStringLiteral("Verse by Verse");
}

// Falls back to the surah's verse count, which is why surahChanged has to be passed on as
// playbackChanged.
QString SurahDetailScreenState::secondarySubtitle() const {
    if (reciter() && !reciter()->supportsVersePlayback())
        return QStringLiteral("Verse mode unavailable");
    return ayahCount();
}

QString SurahDetailScreenState::versesValue() const {
    return surah() ? QString::number(surah()->verses()) : QString();
}

QString SurahDetailScreenState::juzValue() const {
    return surah() ? QString::number(surah()->juz()) : QString();
}

QString SurahDetailScreenState::typeValue() const {
    return meccan() ? QStringLiteral("Meccan") : QStringLiteral("Medinan");
}

bool SurahDetailScreenState::meccan() const {
    return surah() && surah()->revelation() == QLatin1String("meccan");
}

QString SurahDetailScreenState::ayahCount() const {
    return surah() ? QStringLiteral("%1 ayahs").arg(surah()->verses()) : QString();
}

bool SurahDetailScreenState::playlistLoading() const {
    return m_playlist && m_playlist->loading();
}

QString SurahDetailScreenState::playlistError() const {
    return m_playlist && m_playlist->hasError() ? userMessageForError(m_playlist->error()) : QString();
}

QString SurahDetailScreenState::arabicFamily() {
    // Has to come before the lookup, which asks for a registered font's family.
    QuranFonts::instance().ensureRegistered();
    return QuranFonts::instance().familyFor(QStringLiteral("Amiri"));
}

void SurahDetailScreenState::back() {
    AppRouter::instance().popOrGoHome();
}

// Does nothing until a surah is loaded and the reciter offers it; the same check covers the
// dereferences below.
void SurahDetailScreenState::playWholeSurah() {
    const Surah *s = surah();
    if (!s || !reciterOffersSurah(reciter(), m_id))
        return;
    playAndOpenPlayer(player()->playSurah(*s, *reciter()), QStringLiteral("[surah] play"),
                      AppRouter::instance(), PlayerOpening::UnlessShown);
}

void SurahDetailScreenState::playVerseByVerse() {
    const Surah *s = surah();
    if (!s || !reciterOffersSurah(reciter(), m_id))
        return;
    // The surah itself is offered here, so the user is told why nothing starts instead of the tap
    // being ignored.
    if (!reciter()->supportsVersePlayback()) {
        Q_EMIT message(QStringLiteral("Verse-by-verse playback is not available for this reciter yet."));
        return;
    }
    playAndOpenPlayer(player()->playFromVerse(*s, *reciter(), 1), QStringLiteral("[surah] play from verse"),
                      AppRouter::instance(), PlayerOpening::UnlessShown);
}

// Needs no offer check for playable rows: they come from a playlist, and a playlist key exists
// only for an offered surah.
void SurahDetailScreenState::playVerse(int verseNumber) {
    const Surah *s = surah();
    if (!s || !reciter())
        return;
    playAndOpenPlayer(player()->playFromVerse(*s, *reciter(), verseNumber),
                      QStringLiteral("[surah] play from verse"), AppRouter::instance());
}

} // namespace vorlan
