/*
 * Turns the player's state and the router's path into what a compact bar draws, and the bar's taps
 * into requests. The getters work out their answers from the player at each call. The player's and
 * the router's signals lead to the refresh methods, which compare the new answer with the one last
 * announced and emit only on a difference. Taps set no playback state here: the player gets a
 * request, and the outcome comes back through its signals.
 */
#include "app/widgets/now_playing_bar.h"

#include "app/app_router.h"
#include "app/providers/player_provider.h"
#include "app/widgets/player_visuals.h"

#include <utility>

namespace vorlan {

NowPlayingBarState::NowPlayingBarState(QObject *parent) : QObject(parent) {
    connectRouter();
}

void NowPlayingBarState::setPlayer(PlayerNotifier *player) {
    if (m_player == player)
        return;
    // Ends every connection from the old player to this object, the lambda's too, since it was
    // made with `this` as its context. Otherwise a replaced player would go on causing refreshes.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (player) {
        using P = PlayerNotifier;
        connect(player, &P::nowPlayingChanged, this, &NowPlayingBarState::onItemChanged);
        for (auto fact : {&P::playingChanged, &P::loadingChanged, &P::bufferingChanged})
            connect(player, fact, this, &NowPlayingBarState::statusChanged);
        // The skip answers are compared here too, so they can turn while the item stays the same.
        connect(player, &P::positionChanged, this, [this] {
            refreshProgress();
            refreshSkips();
        });
        connect(player, &P::durationChanged, this, &NowPlayingBarState::refreshProgress);
        connect(player, &P::loopModeChanged, this, &NowPlayingBarState::refreshSkips);
    }
    // The new player may already hold an item and a position, and its signals tell only of later
    // changes, so all is announced once here. onItemChanged() covers the item, `shown` and the
    // skips, but not the progress.
    Q_EMIT playerChanged();
    onItemChanged();
    Q_EMIT statusChanged();
    refreshProgress();
}

void NowPlayingBarState::onItemChanged() {
    Q_EMIT itemChanged();
    refreshShown();
    refreshSkips();
}

void NowPlayingBarState::refreshShown() {
    const bool now = shown();
    // The new value is stored before the signal goes out, so a slot that leads back here finds
    // nothing left to announce.
    if (std::exchange(m_shown, now) != now)
        Q_EMIT shownChanged();
}

void NowPlayingBarState::refreshSkips() {
    const bool previous = showPrevious();
    const bool next = showNext();
    if (previous == m_showPrevious && next == m_showNext)
        return;
    m_showPrevious = previous;
    m_showNext = next;
    Q_EMIT skipsChanged();
}

void NowPlayingBarState::refreshProgress() {
    const double now = progress();
    if (std::exchange(m_progress, now) != now)
        Q_EMIT progressChanged();
}

AppRouter *NowPlayingBarState::router() const {
    return m_router ? m_router.data() : &AppRouter::instance();
}

void NowPlayingBarState::setRouter(AppRouter *router) {
    if (m_router == router)
        return;
    m_router = router;
    connectRouter();
    Q_EMIT routerChanged();
    // The new router may stand on another path already, which no locationChanged would report.
    refreshShown();
}

void NowPlayingBarState::connectRouter() {
    // The connected router can be the app's own, which m_router does not hold, so the link is
    // ended by its handle. On the first call the handle is empty and this does nothing.
    disconnect(m_routerConnection);
    m_routerConnection =
        connect(router(), &AppRouter::locationChanged, this, &NowPlayingBarState::refreshShown);
}

const PlayerState *NowPlayingBarState::state() const {
    return m_player ? &m_player->state() : nullptr;
}

const NowPlaying *NowPlayingBarState::item() const {
    const PlayerState *s = state();
    return s && s->nowPlaying() ? &*s->nowPlaying() : nullptr;
}

bool NowPlayingBarState::underPlayer() const {
    // A prefix test, so a path that goes on after the player's route counts as well.
    return router()->path().startsWith(kPlayerRoute);
}

bool NowPlayingBarState::shown() const {
    return item() && !underPlayer();
}

bool NowPlayingBarState::showBadge() const {
    return item() && !item()->isExternalSource() && item()->surah().id() > 0;
}

int NowPlayingBarState::badgeNumber() const {
    return item() ? int(item()->surah().id()) : 0;
}

QString NowPlayingBarState::title() const {
    return item() ? item()->surah().nameEn() : QString();
}

QString NowPlayingBarState::subtitle() const {
    const NowPlaying *it = item();
    if (!it)
        return {};
    const QString name = it->reciter().name();
    if (it->isExternalSource())
        return name;
    if (it->isFullSurahMode())
        return name + QStringLiteral(" \u00B7 Full surah");
    // arg() fills the literal before the name is joined on, so a percent sign in the name is left
    // alone. Name "A" at verse 7 gives "A · Verse 7".
    return name + QStringLiteral(" \u00B7 Verse %1").arg(it->verseNumber());
}

bool NowPlayingBarState::live() const {
    // While a playing item buffers, isPlaying() stays true, busy() is true and this is false.
    return state() && state()->isPlaying() && !state()->isBuffering();
}
bool NowPlayingBarState::showPrevious() const {
    return state() && state()->canSkipBackward();
}
bool NowPlayingBarState::showNext() const {
    return state() && state()->canSkipForward();
}
bool NowPlayingBarState::isPlaying() const {
    return state() && state()->isPlaying();
}
bool NowPlayingBarState::busy() const {
    return state() && (state()->isLoading() || state()->isBuffering());
}
QString NowPlayingBarState::playPauseLabel() const {
    return isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Play");
}
QString NowPlayingBarState::playPauseIcon() const {
    return playPauseIconFor(busy(), isPlaying());
}
double NowPlayingBarState::progress() const {
    return state() ? state()->progress() : 0.0;
}

void NowPlayingBarState::openPlayer() {
    if (m_opening || underPlayer())
        return;
    // The signal or the push may lead to this object's destruction, so members are touched
    // afterwards only if it still exists.
    QPointer<NowPlayingBarState> self(this);
    m_opening = true;
    Q_EMIT openingChanged();
    // The router reports the player's route as soon as the push is issued, so a later tap stops above.
    router()->push(kPlayerRoute);
    if (!self)
        return;
    m_opening = false;
    Q_EMIT openingChanged();
}

void NowPlayingBarState::closePlayer() {
    if (m_player)
        m_player->requestClosePlayer();
}

void NowPlayingBarState::togglePlayPause() {
    if (m_player)
        m_player->requestTogglePlayPause();
}

void NowPlayingBarState::previous() {
    // Tested again at the call, since QML can invoke this whether or not the button is shown.
    if (m_player && showPrevious())
        m_player->requestPlayPrevVerse();
}

void NowPlayingBarState::next() {
    if (m_player && showNext())
        m_player->requestPlayNextVerse();
}

} // namespace vorlan
