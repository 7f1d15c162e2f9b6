/*
 * Turns the player's state into what the player screen shows, and the screen's taps and drags into
 * requests to the player. Signals of the player lead to onItemChanged(), refreshTimeline() or
 * refreshControls(), which read the state anew, compare it with the values last shown in m_shown
 * and signal the differences. The getters compute from the live state through state() and item(),
 * both null when there is nothing to read. While a drag lasts, the preview replaces the player's
 * position in the slider and the elapsed time. The queue and chip models update by row where they
 * can, so that a verse change does not rebuild the lists.
 */
#include "app/screens/player_screen.h"

#include "app/app_router.h"
#include "app/core/async_helpers.h"
#include "app/core/log.h"
#include "app/providers/player_provider.h"
#include "app/services/api_service.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorlan {

// ---- The queue and the jump chips ----

void PlayerQueueModel::setItem(const std::optional<NowPlaying> &item) {
    // An external source has a single row, whatever its verse list holds.
    const auto rowsOf = [](const std::optional<NowPlaying> &it) -> int {
        if (!it)
            return 0;
        return it->isExternalSource() ? 1 : int(it->verses().size());
    };
    // The texts of every row come from these; when they stay, only `current` can change.
    const auto sameTexts = [](const NowPlaying &a, const NowPlaying &b) {
        return a.isExternalSource() == b.isExternalSource() && a.surah().nameEn() == b.surah().nameEn() &&
               a.surah().verses() == b.surah().verses() && a.reciter().name() == b.reciter().name() &&
               a.externalSourceLabel() == b.externalSourceLabel();
    };
    const int before = rowsOf(m_item);
    const int after = rowsOf(item);
    // A reset is needed when the number of rows or their texts change. With no rows before and
    // after there is nothing to reset, so the item is just replaced below.
    if (before != after || (m_item && item && !sameTexts(*m_item, *item) && before > 0)) {
        const bool countChanges = before != after;
        beginResetModel();
        m_item = item;
        endResetModel();
        if (countChanges)
            Q_EMIT countChanged();
        return;
    }
    // Must be read before m_item is replaced, or the row that loses its mark would not be
    // repainted.
    const int oldCurrent = currentRow();
    m_item = item;
    const int newCurrent = currentRow();
    if (oldCurrent == newCurrent)
        return;
    // Going from verse index 2 to 3 repaints rows 2 and 3 and leaves the rest alone. A row of -1
    // means that no row was or is current.
    for (int row : {oldCurrent, newCurrent}) {
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {CurrentRole});
    }
}

// In full surah mode no verse is marked, as the item plays as one stream; the single external row
// is current at all times.
int PlayerQueueModel::currentRow() const {
    if (!m_item)
        return -1;
    if (m_item->isExternalSource())
        return 0;
    return m_item->isFullSurahMode() ? -1 : m_item->currentVerseIndex();
}

int PlayerQueueModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() || !m_item)
        return 0;
    return m_item->isExternalSource() ? 1 : int(m_item->verses().size());
}

QVariant PlayerQueueModel::data(const QModelIndex &index, int role) const {
    // rowCount() is 0 without an item, so passing this test also proves that m_item may be
    // dereferenced below.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const NowPlaying &it = *m_item;
    const int row = index.row();
    if (it.isExternalSource()) {
        switch (role) {
        case NumberRole:
            return QStringLiteral("1");
        case TitleRole:
            return it.surah().nameEn();
        case SubtitleRole:
            return it.reciter().name();
        case DetailRole:
            return it.externalSourceLabel().value_or(QStringLiteral("Library audio"));
        case LabelRole:
            return it.surah().nameEn() + QStringLiteral(", ") +
                   it.externalSourceLabel().value_or(QStringLiteral("Library audio"));
        case CurrentRole:
            return true;
        case TappableRole:
            return false;
        default:
            return {};
        }
    }
    // The label and detail carry the verse's own number, not the row, so a list that does not
    // begin at verse 1 still reads right.
    const qint64 number = it.verses().at(row).verseNumber();
    switch (role) {
    case NumberRole:
        return QString::number(number);
    case TitleRole:
        return it.surah().nameEn();
    case SubtitleRole:
        return it.reciter().name();
    case DetailRole:
        return QStringLiteral("Verse %1 \u2022 %2 ayat total").arg(number).arg(it.surah().verses());
    case LabelRole:
        return QStringLiteral("%1, verse %2 of %3")
            .arg(it.surah().nameEn())
            .arg(number)
            .arg(it.surah().verses());
    case CurrentRole:
        return row == currentRow();
    case TappableRole:
        return true;
    default:
        return {};
    }
}

QHash<int, QByteArray> PlayerQueueModel::roleNames() const {
    return {{NumberRole, "number"},    {TitleRole, "title"}, {SubtitleRole, "subtitle"},
            {DetailRole, "detail"},    {LabelRole, "label"}, {CurrentRole, "current"},
            {TappableRole, "tappable"}};
}

namespace {
// Collects a row under its role names, the same names QML delegates use. It goes through data(),
// so it cannot drift from what a view shows.
QVariantMap rowAt(const QAbstractListModel &model, int row) {
    QVariantMap map;
    const QHash<int, QByteArray> names = model.roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        map.insert(QString::fromLatin1(it.value()), model.data(model.index(row), it.key()));
    return map;
}
} // namespace

QVariantMap PlayerQueueModel::get(int row) const {
    return row >= 0 && row < rowCount() ? rowAt(*this, row) : QVariantMap();
}

QList<QVariantMap> PlayerQueueModel::rows() const {
    QList<QVariantMap> all;
    for (int row = 0; row < rowCount(); ++row)
        all.append(rowAt(*this, row));
    return all;
}

// `selected` is a verse number counted from 1; 0 selects no chip. A new count resets the model,
// while a new selection alone touches at most two chips.
void PlayerJumpChipsModel::setChips(int count, qint64 selected) {
    count = std::max(0, count);
    if (count != m_count) {
        beginResetModel();
        m_count = count;
        m_selected = selected;
        endResetModel();
        Q_EMIT countChanged();
        return;
    }
    const qint64 old = std::exchange(m_selected, selected);
    if (old == selected)
        return;
    // Chip n sits at row n - 1: a selection moving from 3 to 4 repaints rows 2 and 3. Numbers
    // outside the chips, such as 0, have no row to repaint.
    for (qint64 number : {old, selected}) {
        if (number >= 1 && number <= m_count)
            Q_EMIT dataChanged(index(int(number - 1)), index(int(number - 1)), {SelectedRole});
    }
}

int PlayerJumpChipsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_count;
}

QVariant PlayerJumpChipsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_count)
        return {};
    const int number = index.row() + 1;
    if (role == NumberRole)
        return number;
    if (role == SelectedRole)
        return number == m_selected;
    return {};
}

QHash<int, QByteArray> PlayerJumpChipsModel::roleNames() const {
    return {{NumberRole, "number"}, {SelectedRole, "selected"}};
}

QVariantMap PlayerJumpChipsModel::get(int row) const {
    return row >= 0 && row < m_count ? rowAt(*this, row) : QVariantMap();
}

QList<QVariantMap> PlayerJumpChipsModel::rows() const {
    QList<QVariantMap> all;
    for (int row = 0; row < m_count; ++row)
        all.append(rowAt(*this, row));
    return all;
}

// ---- Texts ----

QString playerSpeedLabel(double speed) {
    // Two decimals are written and the spare zeros cut: 1.5 goes from "1.50" to "1.5x", and 1.0
    // from "1.00" over "1." to "1x". The point stops the loop, so zeros before it stay.
    QString text = QString::number(speed, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + QLatin1Char('x');
}

bool playerSpeedSelected(double speed, double choice) {
    // Speeds are doubles that may come back slightly off, so 1.2499 still selects the 1.25 chip.
    return std::abs(speed - choice) < 0.01;
}

QString playerStatusText(const PlayerState &state) {
    // Buffering and loading are tested first, so a player that is also marked as playing shows
    // what it is waiting for.
    if (state.isBuffering())
        return QStringLiteral("Buffering");
    if (state.isLoading())
        return QStringLiteral("Loading");
    if (state.isPlaying())
        return QStringLiteral("Playing");
    return QStringLiteral("Paused");
}

// ---- The screen ----

PlayerScreenState::PlayerScreenState(QObject *parent)
    : QObject(parent), m_queue(new PlayerQueueModel(this)),
      m_speedChips(new RowsModel({"label", "value", "selected"}, this)),
      m_jumpChips(new PlayerJumpChipsModel(this)) {
    // Gives the speed chips their rows before a player is set; until then speed 1.0 counts as the
    // chosen one.
    rebuildSpeedChips();
}

void PlayerScreenState::setPlayer(PlayerNotifier *player) {
    if (m_player == player)
        return;
    // Both players would drive the screen if the former one stayed connected.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (player) {
        using P = PlayerNotifier;
        connect(player, &P::nowPlayingChanged, this, &PlayerScreenState::onItemChanged);
        // The listed signals share one member pointer type, which lets a plain loop connect them.
        for (auto fact : {&P::playingChanged, &P::loadingChanged, &P::bufferingChanged})
            connect(player, fact, this, &PlayerScreenState::statusChanged);
        for (auto fact : {&P::positionChanged, &P::durationChanged, &P::bufferedPositionChanged})
            connect(player, fact, this, &PlayerScreenState::refreshTimeline);
        for (auto fact : {&P::loopModeChanged, &P::repeatVerseChanged})
            connect(player, fact, this, &PlayerScreenState::refreshControls);
        connect(player, &P::speedChanged, this, &PlayerScreenState::rebuildSpeedChips);
        connect(player, &P::errorChanged, this, &PlayerScreenState::errorChanged);
    }
    // The new player does not signal the state it already has, so everything derived from it is
    // brought up to date here by hand. This runs for a null player too, and empties the screen.
    Q_EMIT playerChanged();
    onItemChanged();
    Q_EMIT statusChanged();
    refreshTimeline();
    rebuildSpeedChips();
    Q_EMIT errorChanged();
}

AppRouter *PlayerScreenState::router() const {
    return m_router ? m_router.data() : &AppRouter::instance();
}

void PlayerScreenState::setRouter(AppRouter *router) {
    if (m_router == router)
        return;
    m_router = router;
    Q_EMIT routerChanged();
}

const PlayerState *PlayerScreenState::state() const {
    // The pointer leads into the player's own state; read it anew after anything that may change
    // the player rather than keeping it.
    return m_player ? &m_player->state() : nullptr;
}

const NowPlaying *PlayerScreenState::item() const {
    const PlayerState *s = state();
    // Null both without a player and without a loaded item, so one test covers the two cases. A
    // non-null item also means that m_player is set, which the tap handlers rely on.
    return s && s->nowPlaying() ? &*s->nowPlaying() : nullptr;
}

void PlayerScreenState::onItemChanged() {
    const PlayerState *s = state();
    // The models change before itemChanged() goes out, so a listener that reads the rows finds
    // those of the new item.
    m_queue->setItem(s ? s->nowPlaying() : std::nullopt);
    // showJumpCard() may be true only while an item is loaded, since the item is dereferenced here
    // on its word. Without the card the chips are emptied.
    m_jumpChips->setChips(showJumpCard() ? int(item()->surah().verses()) : 0,
                          item() ? item()->verseNumber() : 0);
    Q_EMIT itemChanged();
    refreshControls();
}

void PlayerScreenState::refreshTimeline() {
    const bool enabled = sliderEnabled();
    // Each fact is stored and compared in one step, and signalled only when it differs. The
    // player's position can move many times a second, and bindings that did not change should not
    // run each time.
    if (std::exchange(m_shown.sliderEnabled, enabled) != enabled)
        Q_EMIT sliderEnabledChanged();
    const double progress = effectiveProgress();
    if (std::exchange(m_shown.progress, progress) != progress)
        Q_EMIT progressChanged();
    // Steps in whole seconds: going from 12,300 to 12,800 ms changes the progress above but not
    // the slider.
    const double slider = sliderProgress();
    if (std::exchange(m_shown.slider, slider) != slider)
        Q_EMIT sliderProgressChanged();
    const double buffered = bufferedProgress();
    if (std::exchange(m_shown.buffered, buffered) != buffered)
        Q_EMIT bufferedProgressChanged();
    QString elapsed = elapsedText();
    QString duration = durationText();
    if (elapsed != m_shown.elapsed || duration != m_shown.duration) {
        m_shown.elapsed = std::move(elapsed);
        m_shown.duration = std::move(duration);
        Q_EMIT timesChanged();
    }
    // Previous restarts a started track: the position decides it too.
    refreshControls();
}

void PlayerScreenState::refreshControls() {
    // Starts from a copy of m_shown because the whole struct is written back below; the timeline's
    // fields have to survive that.
    Shown now = m_shown;
    now.repeatVerse = repeatVerseActive();
    now.canSkipBackward = canSkipBackward();
    now.canSkipForward = canSkipForward();
    now.loopActive = loopActive();
    now.loopIcon = loopIcon();
    const bool changed = now.repeatVerse != m_shown.repeatVerse ||
                         now.canSkipBackward != m_shown.canSkipBackward ||
                         now.canSkipForward != m_shown.canSkipForward ||
                         now.loopActive != m_shown.loopActive || now.loopIcon != m_shown.loopIcon;
    // Stored before the signal, so that a handler which leads back here compares with the new
    // values and does not signal again.
    m_shown = std::move(now);
    if (changed)
        Q_EMIT controlsChanged();
}

bool PlayerScreenState::hasItem() const {
    return item() != nullptr;
}
bool PlayerScreenState::isExternalSource() const {
    return item() && item()->isExternalSource();
}
bool PlayerScreenState::isFullSurahMode() const {
    return item() && item()->isFullSurahMode();
}
bool PlayerScreenState::isPlaying() const {
    return state() && state()->isPlaying();
}
bool PlayerScreenState::busy() const {
    return state() && (state()->isLoading() || state()->isBuffering());
}
QString PlayerScreenState::statusText() const {
    // A default PlayerState stands in for a missing player, so the text follows the same rules in
    // both cases.
    return playerStatusText(state() ? *state() : PlayerState());
}

QString PlayerScreenState::surahName() const {
    return item() ? item()->surah().nameEn() : QString();
}

QString PlayerScreenState::arabicName() const {
    if (!item() || item()->isExternalSource())
        return {};
    return item()->surah().name().trimmed();
}

QString PlayerScreenState::reciterName() const {
    return item() ? item()->reciter().name() : QString();
}

QString PlayerScreenState::modeText() const {
    const NowPlaying *it = item();
    if (!it)
        return {};
    if (it->isExternalSource())
        return it->externalSourceLabel().value_or(QStringLiteral("External source"));
    if (it->isFullSurahMode())
        return QStringLiteral("Full surah stream");
    // Counts by verse number against the surah's verses, whereas trackText() counts places in the
    // playlist.
    return QStringLiteral("Ayah %1 of %2").arg(it->verseNumber()).arg(it->surah().verses());
}

QString PlayerScreenState::trackText() const {
    const NowPlaying *it = item();
    if (!it)
        return {};
    if (it->isExternalSource())
        return QStringLiteral("Track 1 of 1");
    if (it->isFullSurahMode())
        return QStringLiteral("Full surah");
    // The index counts from 0: index 4 in a list of 7 reads "Track 5 of 7".
    return QStringLiteral("Track %1 of %2").arg(it->currentVerseIndex() + 1).arg(it->verses().size());
}

QString PlayerScreenState::revelationText() const {
    const NowPlaying *it = item();
    if (!it)
        return {};
    if (it->isExternalSource())
        return QStringLiteral("Manual library");
    return it->surah().isMeccan() ? QStringLiteral("Meccan revelation")
                                  : QStringLiteral("Medinan revelation");
}

PlayerVisualPalette PlayerScreenState::heroPalette() const {
    const NowPlaying *it = item();
    // The seed is not trimmed here: the palette rule trims it.
    return playerPaletteForSeed(it ? it->surah().nameEn() + QLatin1Char(':') + it->reciter().name()
                                   : QString());
}

QString PlayerScreenState::statusPillIcon() const {
    return isPlaying() ? QStringLiteral("equalizer") : QStringLiteral("pauseCircle");
}

QString PlayerScreenState::trackPillIcon() const {
    return isExternalSource() ? QStringLiteral("globe") : QStringLiteral("queue");
}

QString PlayerScreenState::modeChipText() const {
    return isFullSurahMode() ? QStringLiteral("Switch to verse mode")
                             : QStringLiteral("Switch to full surah");
}

QString PlayerScreenState::modeChipIcon() const {
    return isFullSurahMode() ? QStringLiteral("numberedList") : QStringLiteral("album");
}

bool PlayerScreenState::sliderEnabled() const {
    // A positive duration is also what lets a fraction be turned into a position, so the drag
    // handlers ask this first.
    return state() && state()->durationMs() > 0;
}

double PlayerScreenState::effectiveProgress() const {
    // A preview wins over the player, so the playing position does not pull the handle away during
    // a drag.
    const double value = m_preview ? *m_preview : (state() ? state()->progress() : 0.0);
    return std::clamp(value, 0.0, 1.0);
}

namespace {
// The fraction of the track at a position's whole second, so that it moves when the clock does.
double wholeSecondsOf(qint64 positionMs, qint64 durationMs) {
    // At 12,700 of 60,000 ms the shown position is 12,000, a fraction of 0.2. At the end the full
    // duration is taken, or a track of 60,500 ms would stop short at 60,000. The duration must be
    // above 0, which both callers check.
    const qint64 shown = positionMs >= durationMs ? durationMs : positionMs / 1000 * 1000;
    return std::clamp(double(shown) / double(durationMs), 0.0, 1.0);
}
} // namespace

double PlayerScreenState::sliderProgress() const {
    const PlayerState *s = state();
    // A preview keeps its exact fraction, so the handle moves smoothly under the finger instead of
    // in seconds.
    if (m_preview || !s || s->durationMs() <= 0)
        return effectiveProgress();
    return wholeSecondsOf(s->positionMs(), s->durationMs());
}

qint64 PlayerScreenState::previewPositionMs() const {
    const PlayerState *s = state();
    if (!s)
        return 0;
    if (s->durationMs() <= 0)
        return s->positionMs();
    // A preview of 0.25 on a 60,000 ms track gives 15,000. Without a known duration the player's
    // own position is returned above, as a fraction of nothing has no meaning.
    return qint64(std::llround(double(s->durationMs()) * effectiveProgress()));
}

double PlayerScreenState::bufferedProgress() const {
    const PlayerState *s = state();
    if (!s || s->durationMs() <= 0)
        return 0;
    // A stream claims nothing beyond the playing position, so its buffered part moves with the
    // clock, in whole seconds as the slider does.
    return wholeSecondsOf(s->bufferedPositionMs(), s->durationMs());
}

QString PlayerScreenState::elapsedText() const {
    // During a drag the clock shows where the track would land, not where it plays.
    if (m_preview)
        return PlayerState::formatTime(std::chrono::milliseconds(previewPositionMs()));
    return state() ? state()->positionStr() : PlayerState().positionStr();
}

QString PlayerScreenState::durationText() const {
    return state() ? state()->durationStr() : PlayerState().durationStr();
}

bool PlayerScreenState::repeatVerseActive() const {
    return state() && state()->repeatVerse();
}
bool PlayerScreenState::canSkipBackward() const {
    return state() && state()->canSkipBackward();
}
bool PlayerScreenState::canSkipForward() const {
    return state() && state()->canSkipForward();
}
QString PlayerScreenState::playPauseLabel() const {
    return isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Play");
}

QString PlayerScreenState::playPauseIcon() const {
    return playPauseIconFor(busy(), isPlaying());
}

QString PlayerScreenState::loopIcon() const {
    // Off and any other mode but One share the plain icon; loopActive() is what tells them apart.
    return state() && state()->loopMode() == PlayerLoopMode::One ? QStringLiteral("repeatOne")
                                                                 : QStringLiteral("repeat");
}

bool PlayerScreenState::loopActive() const {
    return state() && state()->loopMode() != PlayerLoopMode::Off;
}

QString PlayerScreenState::speedCardNote() const {
    if (!item())
        return {};
    if (item()->isExternalSource())
        return QStringLiteral("External source");
    return QStringLiteral("Juz %1").arg(item()->surah().juz());
}

QString PlayerScreenState::errorTextFor(const PlayerState &state) {
    // A blank error counts as none, so no empty error box appears. Other texts are returned as
    // they are, untrimmed.
    if (!state.error() || state.error()->trimmed().isEmpty())
        return {};
    return *state.error();
}

QString PlayerScreenState::errorText() const {
    return state() ? errorTextFor(*state()) : QString();
}

void PlayerScreenState::rebuildSpeedChips() {
    const double speed = state() ? state()->speed() : 1.0;
    QList<QVariantMap> chips;
    // Rows keep the order of kPlayerSpeedChoices, because tapSpeedChip() uses a chip's index to
    // look up its speed there.
    for (double choice : kPlayerSpeedChoices)
        chips.append({{QStringLiteral("label"), playerSpeedLabel(choice)},
                      {QStringLiteral("value"), choice},
                      {QStringLiteral("selected"), playerSpeedSelected(speed, choice)}});
    m_speedChips->setRows(std::move(chips));
}

void PlayerScreenState::leave() {
    router()->popOrGoHome();
}

void PlayerScreenState::restartFromBeginning() {
    if (m_player)
        m_player->requestSeek(0);
}

void PlayerScreenState::closePlayer() {
    // The request goes out before the screen is left, and leaving happens even when there is no
    // player.
    if (m_player)
        m_player->requestClosePlayer();
    leave();
}

void PlayerScreenState::togglePlayPause() {
    if (m_player)
        m_player->requestTogglePlayPause();
}

void PlayerScreenState::previous() {
    // Asks the live state rather than m_shown, so a tap that arrives just after a change is judged
    // by the current item.
    if (m_player && canSkipBackward())
        m_player->requestPlayPrevVerse();
}

void PlayerScreenState::next() {
    if (m_player && canSkipForward())
        m_player->requestPlayNextVerse();
}

void PlayerScreenState::toggleRepeatVerse() {
    if (m_player && showVerseToggles())
        m_player->toggleRepeatVerse();
}

void PlayerScreenState::cycleLoopMode() {
    if (m_player && showVerseToggles())
        m_player->cycleLoopMode();
}

void PlayerScreenState::setPreview(std::optional<double> value) {
    // NaN becomes 0 because it is unequal even to itself: each later comparison would see a change
    // and signal again.
    if (value)
        value = std::clamp(std::isnan(*value) ? 0.0 : *value, 0.0, 1.0);
    if (value == m_preview)
        return;
    m_preview = value;
    Q_EMIT previewChanged();
    // Progress, slider and elapsed time all depend on the preview, so they are refreshed here
    // without waiting for the player.
    refreshTimeline();
}

void PlayerScreenState::beginDrag(double value) {
    if (sliderEnabled())
        setPreview(value);
}

void PlayerScreenState::dragTo(double value) {
    if (sliderEnabled())
        setPreview(value);
}

void PlayerScreenState::endDrag(double value) {
    // Cleared before the slider is tested: if the duration vanished during the drag, the preview
    // would otherwise stay and hide the player's position.
    setPreview(std::nullopt);
    if (m_player && sliderEnabled())
        m_player->requestSeekToProgress(value);
}

void PlayerScreenState::tapQueueRow(int row) {
    const NowPlaying *it = item();
    // The single external row stands for no verse, and a row from a view may be older than the
    // present list, so both are turned away.
    if (!it || it->isExternalSource() || row < 0 || row >= it->verses().size())
        return;
    if (!it->reciter().supportsVersePlayback()) {
        Q_EMIT message(kVersePlaybackUnavailable);
        return;
    }
    const int verse = int(it->verses().at(row).verseNumber());
    // A full surah stream has no verse playlist to jump in, so verse playback is started at the
    // tapped verse; in verse mode a jump within the loaded list is enough.
    if (it->isFullSurahMode())
        m_player->requestPlayFromVerse(it->surah(), it->reciter(), verse);
    else
        m_player->requestJumpToVerse(verse);
}

void PlayerScreenState::tapSpeedChip(int index) {
    if (m_player && index >= 0 && index < int(kPlayerSpeedChoices.size()))
        m_player->requestSetSpeed(kPlayerSpeedChoices[index]);
}

void PlayerScreenState::tapJumpChip(int number) {
    const NowPlaying *it = item();
    // The chips run over the surah's verses; one past the playlist has nothing to play.
    if (!showJumpCard() || number < 1 || number > it->surah().verses() || number > it->verses().size())
        return;
    // Takes the verse number, which is what the chip shows, not its row.
    m_player->requestJumpToVerse(number);
}

void PlayerScreenState::tapModeChip() {
    const NowPlaying *it = item();
    if (!it || it->isExternalSource())
        return;
    // Going to the full surah needs nothing of the reciter; going back starts at verse 1 and needs
    // verse playback, so a reciter without it yields a message and the stream is left as it is.
    if (!it->isFullSurahMode())
        m_player->requestPlaySurah(it->surah(), it->reciter());
    else if (it->reciter().supportsVersePlayback())
        m_player->requestPlayFromVerse(it->surah(), it->reciter(), 1);
    else
        Q_EMIT message(kVersePlaybackUnavailable);
}

} // namespace vorlan
