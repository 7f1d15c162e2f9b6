/*
 * Drives playback of recitations and library tracks: requests from QML, the media session or a
 * finished track become loads or commands on the audio player. The player's signals come back into
 * one PlayerState, which setState() swaps in, announces signal by signal and mirrors to the media
 * session. A load takes its number from beginLoad(), and after a wait isCurrent() tells whether a
 * newer choice has replaced it, so a late reply is dropped. Coroutines that touch members after a
 * wait also hold a QPointer, because the notifier may be destroyed while they are suspended.
 */
#include "app/providers/player_provider.h"
#include "app/providers/player_log.h"

#include "app/core/async_helpers.h"
#include "app/core/errors.h"
#include "app/core/log.h"
#include "app/services/api_service.h"
#include "app/services/app_notification_service.h"
#include "app/services/notification_artwork_generator.h"
#include "app/services/offline_cache_service.h"
#include "platform/media_session.h"
#include "platform/platform_error.h"
#include "platform/plugin_registry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorlan {
namespace {

using player_log::logAs;
using player_log::logFailure;

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using ProcessingState = platform::AudioPlayer::ProcessingState;

const QString kPlaySurahFallback = QStringLiteral("Could not start this recitation. Please try again.");
const QString kPlayFromVerseFallback = QStringLiteral("Could not start this verse. Please try again.");
const QString kTogglePlayPauseFallback = QStringLiteral("Playback control failed. Please try again.");
// Used when the audio player itself reports an error, outside any command sent to it.
const QString kPlaybackEventFallback = QStringLiteral("Playback stopped unexpectedly. Please try again.");
// Shown as it stands, whatever the exception says, unlike the fallbacks above, which go through
// userMessageForError().
const QString kCompletionFailure = QStringLiteral(
    "Could not continue to the next surah automatically. Please start the next surah manually once.");

// Under loop mode All, playNextSurah() wraps from this number to 1 and playPrevSurah() from 1 to
// this number.
constexpr qint64 kLastSurah = PlayerState::kLastSurah;

} // namespace

// ---- PlayerServices ----

namespace {

// Awaits the timings and drops them, which turns the call into a plain Task<void>. The reciter id
// is taken by value so that the coroutine owns it while suspended; api is a bare pointer and must
// live until the task ends.
QCoro::Task<void> warmTimings(ApiService *api, QString reciterId, qint64 surahNumber) {
    co_await api->getChapterAyahTimings(std::move(reciterId), int(surahNumber));
}

// Copies the pairs in iteration order, without merging duplicates; an empty input gives an empty
// batch.
OfflineAudioBatch toBatch(const OfflineAudioItems &items) {
    OfflineAudioBatch batch;
    batch.reserve(items.size());
    for (const auto &[key, address] : items)
        batch.append({key, address});
    return batch;
}

} // namespace

// The lambdas keep a bare pointer to api, so it must outlive the returned services, their copies
// and the tasks they start. Surah numbers are qint64 in the player and are narrowed to int for the
// calls that take one.
PlayerServices PlayerServices::live(ApiService &api) {
    ApiService *client = &api;
    PlayerServices services;
    services.getSurahPlaylist = [client](QString reciterId, qint64 surahNumber) {
        return client->getSurahPlaylist(std::move(reciterId), int(surahNumber));
    };
    services.getSurah = [client](qint64 surahNumber) { return client->getSurah(int(surahNumber)); };
    services.warmChapterTimings = [client](QString reciterId, qint64 surahNumber) {
        return warmTimings(client, std::move(reciterId), surahNumber);
    };
    services.toAbsoluteUrl = [client](const QString &address) { return client->toAbsoluteUrl(address); };
    services.getCachedAudioUri = [](QString address, QString key) {
        return OfflineCacheService::instance().getCachedAudioUri(std::move(address), std::move(key));
    };
    // Detached, so the caller neither waits for the priming nor sees it fail; a failure is only
    // logged under this label.
    services.primeAudio = [](const QString &address, const QString &key) {
        runDetached(OfflineCacheService::instance().primeAudio(address, key),
                    QStringLiteral("[player] priming audio"));
    };
    services.cacheAudioBatch = [](OfflineAudioItems items, std::function<void(int, int)> progress) {
        return OfflineCacheService::instance().cacheAudioBatch(toBatch(items), std::move(progress));
    };
    services.hasCachedBatch = [](OfflineAudioItems items) {
        return OfflineCacheService::instance().hasCachedBatch(toBatch(items));
    };
    services.renderArtwork = [](const QString &seed, const QString &arabicName, const QString &englishName,
                                qint64 surahNumber) {
        return NotificationArtworkGenerator::renderToTempFile(seed, arabicName, englishName,
                                                              int(surahNumber));
    };
    services.requestNotificationPermission = [] {
        // Its outcome does not matter to playback.
        runDetached(AppNotificationService::instance().requestPermissions(),
                    QStringLiteral("[player] notification permission request"));
    };
    return services;
}

// ---- PlayerNotifier ----

PlayerNotifier::PlayerNotifier(PlayerServices services, QObject *parent)
    : PlayerNotifier(std::move(services), platform::PluginRegistry::instance().get<platform::AudioPlayer>(),
                     platform::PluginRegistry::instance().get<platform::MediaSession>(), parent) {}

// Either pointer may be null, and the steps below check for that themselves. The last one shows
// the session the empty state at once instead of leaving it without one until the first change.
PlayerNotifier::PlayerNotifier(PlayerServices services, platform::AudioPlayer *player,
                               platform::MediaSession *session, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_player(player), m_session(session) {
    initListeners();
    connectSession();
    publishToSession();
}

// dispose() returns early on a second call, so an owner may have called it before destruction.
PlayerNotifier::~PlayerNotifier() {
    dispose();
}

// The new state is in place before the first signal, so a slot that reads the notifier sees new
// values even for properties whose signal comes later.
void PlayerNotifier::setState(PlayerState state) {
    const PlayerState old = std::exchange(m_state, std::move(state));
    const PlayerState &now = m_state;
    // The first test also guards the second: once both sides agree on having an item, the old one
    // can be dereferenced when the new one exists. The queue is compared by index and length, not
    // track by track.
    const bool itemChanged = old.nowPlaying().has_value() != now.nowPlaying().has_value() ||
                             (now.nowPlaying() && !now.nowPlaying()->sameAs(*old.nowPlaying())) ||
                             old.externalQueueIndex() != now.externalQueueIndex() ||
                             old.externalQueue().size() != now.externalQueue().size();
    if (itemChanged)
        Q_EMIT nowPlayingChanged();
    if (old.isPlaying() != now.isPlaying())
        Q_EMIT playingChanged();
    if (old.isLoading() != now.isLoading())
        Q_EMIT loadingChanged();
    if (old.isBuffering() != now.isBuffering())
        Q_EMIT bufferingChanged();
    if (old.position() != now.position())
        Q_EMIT positionChanged();
    if (old.duration() != now.duration())
        Q_EMIT durationChanged();
    if (old.bufferedPosition() != now.bufferedPosition())
        Q_EMIT bufferedPositionChanged();
    if (old.speed() != now.speed())
        Q_EMIT speedChanged();
    if (old.loopMode() != now.loopMode())
        Q_EMIT loopModeChanged();
    if (old.repeatVerse() != now.repeatVerse())
        Q_EMIT repeatVerseChanged();
    if (old.error() != now.error())
        Q_EMIT errorChanged();
    // Sent on each call, even if no single property changed. The session is updated last, from the
    // state that is then in place.
    Q_EMIT stateChanged();
    publishToSession();
}

// With no item this is an invalid QVariant, which QML sees as undefined.
QVariant PlayerNotifier::nowPlayingValue() const {
    return m_state.nowPlaying() ? QVariant::fromValue(*m_state.nowPlaying()) : QVariant();
}

// An invalid QVariant means no error, which keeps it distinct from an error with empty text.
QVariant PlayerNotifier::errorValue() const {
    return m_state.error() ? QVariant(*m_state.error()) : QVariant();
}

// For changes the notifier decides on itself. Clearing the flag first ends the protection that
// report() gives to an earlier load failure, so this change settles what the error becomes.
void PlayerNotifier::update(PlayerStateChange change) {
    m_keepLoadFailure = false;
    setState(m_state.copyWith(std::move(change)));
}

// For changes the audio player reports. While m_keepLoadFailure is set, the current error is
// copied into the change, so a position tick or a buffering change that arrives after a failed
// load does not take the message off the screen.
void PlayerNotifier::report(PlayerStateChange change) {
    if (m_keepLoadFailure)
        change.error = m_state.error();
    setState(m_state.copyWith(std::move(change)));
}

void PlayerNotifier::initListeners() {
    if (!m_player)
        return;
    using platform::AudioPlayer;
    connect(m_player, &AudioPlayer::playingChanged, this,
            [this](bool playing) { report({.isPlaying = playing}); });
    connect(m_player, &AudioPlayer::positionChanged, this,
            [this](milliseconds position) { report({.position = position}); });
    connect(m_player, &AudioPlayer::bufferedPositionChanged, this,
            [this](milliseconds position) { report({.bufferedPosition = position}); });
    connect(m_player, &AudioPlayer::speedChanged, this, [this](double speed) { report({.speed = speed}); });
    // Volume is not part of PlayerState, so there is nothing to report and the session is
    // refreshed directly.
    connect(m_player, &AudioPlayer::volumeChanged, this, [this] { publishToSession(); });
    // An unknown duration is ignored, which leaves the last known one in the state.
    connect(m_player, &AudioPlayer::durationChanged, this, [this](std::optional<milliseconds> duration) {
        if (duration)
            report({.duration = *duration});
    });
    // Both flags are written on each report, so a state that is neither Loading nor Buffering
    // clears the two of them together.
    connect(m_player, &AudioPlayer::processingStateChanged, this, [this](ProcessingState state) {
        report({.isLoading = state == ProcessingState::Loading,
                .isBuffering = state == ProcessingState::Buffering});
        // Starts after the report above, so the advance works on a state that already has the
        // loading flags cleared.
        if (state == ProcessingState::Completed)
            runDetached(onTrackComplete(), logAs(QStringLiteral("track completion")));
    });
    // Goes through update() and not report(), so a playback error may replace a load failure that
    // is being kept. isPlaying is left alone; it follows playingChanged.
    connect(m_player, &AudioPlayer::errorOccurred, this, [this](const QString &code, const QString &message) {
        const auto error = std::make_exception_ptr(platform::PlatformError(code, message));
        update({.isLoading = false,
                .isBuffering = false,
                .error = userMessageForError(error, kPlaybackEventFallback)});
    });
}

void PlayerNotifier::connectSession() {
    if (!m_session)
        return;
    using platform::MediaSession;
    // togglePlayPause() flips the state, so a play request while already playing would pause. The
    // test makes repeated play requests harmless, and the pause handler below does the same the
    // other way round.
    connect(m_session, &MediaSession::playRequested, this, [this] {
        if (!m_state.isPlaying())
            runDetached(togglePlayPause(), logAs(QStringLiteral("play")));
    });
    connect(m_session, &MediaSession::pauseRequested, this, [this] {
        if (m_state.isPlaying())
            runDetached(togglePlayPause(), logAs(QStringLiteral("pause")));
    });
    connect(m_session, &MediaSession::playPauseRequested, this,
            [this] { runDetached(togglePlayPause(), logAs(QStringLiteral("play or pause"))); });
    connect(m_session, &MediaSession::stopRequested, this,
            [this] { runDetached(closePlayer(), logAs(QStringLiteral("stop"))); });
    connect(m_session, &MediaSession::nextRequested, this,
            [this] { runDetached(playNextVerse(), logAs(QStringLiteral("next"))); });
    connect(m_session, &MediaSession::previousRequested, this,
            [this] { runDetached(playPrevVerse(), logAs(QStringLiteral("previous"))); });
    connect(m_session, &MediaSession::seekRequested, this,
            [this](milliseconds position) { runDetached(seek(position), logAs(QStringLiteral("seek"))); });
    // The offset counts from the last reported position, and seek() clamps the sum: at 3 s, an
    // offset of -10 s gives -7 s and lands on 0.
    connect(m_session, &MediaSession::seekByRequested, this, [this](milliseconds offset) {
        runDetached(seek(m_state.position() + offset), logAs(QStringLiteral("seek")));
    });
    connect(m_session, &MediaSession::rateRequested, this,
            [this](double rate) { runDetached(setSpeed(rate), logAs(QStringLiteral("speed change"))); });
    // Sent straight to the audio player; the session learns the new value when volumeChanged comes
    // back.
    connect(m_session, &MediaSession::volumeRequested, this, [this](double volume) {
        if (m_player)
            runDetached(m_player->setVolume(volume), logAs(QStringLiteral("volume change")));
    });
    // Translated into the notifier's own enum and not passed to the player, because All has to be
    // kept in the state: playerLoopModeFor() never sends it to the player.
    connect(m_session, &MediaSession::loopModeRequested, this, [this](platform::AudioPlayer::LoopMode mode) {
        switch (mode) {
        case platform::AudioPlayer::LoopMode::Off:
            setLoopMode(PlayerLoopMode::Off);
            break;
        case platform::AudioPlayer::LoopMode::All:
            setLoopMode(PlayerLoopMode::All);
            break;
        case platform::AudioPlayer::LoopMode::One:
            setLoopMode(PlayerLoopMode::One);
            break;
        }
    });
}

// Builds the whole picture anew from the state and the player on each call, so no field can lag
// behind. setState() calls it at its end, and the volume listener calls it directly.
void PlayerNotifier::publishToSession() {
    if (!m_session)
        return;
    const bool loaded = m_state.nowPlaying().has_value();
    // An item can be in the state before the player has a source for it; until then play, pause
    // and seek stay disabled.
    const bool hasSource = loaded && m_player && m_player->hasSource();
    platform::MediaPlaybackState shown;
    shown.playing = m_state.isPlaying();
    shown.processingState = m_player ? m_player->processingState() : ProcessingState::Idle;
    shown.position = m_state.position();
    shown.bufferedPosition = m_state.bufferedPosition();
    // Zero stands for an unknown length, so the field then keeps its default.
    if (m_state.duration() > 0ms)
        shown.duration = m_state.duration();
    shown.speed = m_state.speed();
    shown.volume = m_player ? m_player->volume() : 1.0;
    switch (m_state.loopMode()) {
    case PlayerLoopMode::Off:
        shown.loopMode = platform::AudioPlayer::LoopMode::Off;
        break;
    case PlayerLoopMode::All:
        shown.loopMode = platform::AudioPlayer::LoopMode::All;
        break;
    case PlayerLoopMode::One:
        shown.loopMode = platform::AudioPlayer::LoopMode::One;
        break;
    }
    // With a source, exactly one of play and pause is enabled. Seeking needs a positive duration,
    // the same condition under which seek() acts. Next and previous depend on the state alone,
    // since they can work without a loaded source.
    shown.controls = {.play = hasSource && !m_state.isPlaying(),
                      .pause = hasSource && m_state.isPlaying(),
                      .seek = hasSource && m_state.duration() > 0ms,
                      .next = m_state.canSkipForward(),
                      .previous = m_state.canSkipBackward()};
    m_session->setPlaybackState(shown);
}

// An empty optional is passed on as well; closePlayer() uses it to take the item off the session.
void PlayerNotifier::forwardMediaItem(std::optional<platform::MediaItem> item) {
    if (m_session)
        runDetached(m_session->setMediaItem(std::move(item)),
                    logAs(QStringLiteral("showing the media item")));
}

// ---- Play operations ----

QCoro::Task<void> PlayerNotifier::playSurah(Surah surah, Reciter reciter) {
    // The number is taken here, once per request, and handed down, so that a fallback from verse
    // playback to the whole surah still counts as the same load.
    return playSurahFor(std::move(surah), std::move(reciter), beginLoad());
}

QCoro::Task<void> PlayerNotifier::playFromVerse(Surah surah, Reciter reciter, int startVerse) {
    return playFromVerseFor(std::move(surah), std::move(reciter), startVerse, beginLoad());
}

QCoro::Task<void> PlayerNotifier::playExternalQueue(QList<LibraryTrack> tracks, int startIndex) {
    // This return comes before beginLoad(), so an empty list does not cancel a load that is under
    // way.
    if (tracks.isEmpty()) {
        // Nothing to play; the state stays as it is.
        auto nothing = []() -> QCoro::Task<void> { co_return; };
        // The lambda must stay free of captures: they would live in the local closure, which is
        // gone once this function returns, and not in the coroutine.
        return nothing();
    }
    return playExternalQueueFor(std::move(tracks), startIndex, beginLoad());
}

// Fetches the playlist unless the caller already has one, then loads the full recitation as a
// single source. Failures end up in the state and are not thrown to the caller, so awaiting code
// cannot tell success from failure by exception.
QCoro::Task<void> PlayerNotifier::playSurahFor(Surah surah, Reciter reciter, quint64 generation,
                                               std::optional<SurahPlaylist> playlist) {
    QPointer<PlayerNotifier> self(this);
    update({.isLoading = true});
    std::exception_ptr failure;
    try {
        if (!playlist) {
            playlist = co_await m_services.getSurahPlaylist(reciter.id(), surah.id());
            if (!self || !isCurrent(generation))
                co_return;
        }
        // The index -1 means that no single verse is current, and the flag true marks full surah
        // mode; playFromVerseFor() passes a real index and false.
        NowPlaying item(surah, reciter, playlist->verses(), -1, true, playlist->fullSurahAudioUrl());
        co_await loadAndPlay(std::move(item), generation);
    } catch (...) {
        failure = std::current_exception();
    }
    // A load that has been replaced fails silently, since its message would appear over the newer
    // choice.
    if (failure && self && isCurrent(generation)) {
        settleLoad(generation);
        update({.isLoading = false, .error = userMessageForError(failure, kPlaySurahFallback)});
    }
}

// Verse numbers start at 1 here, while the item stores an index from 0. It falls back to the whole
// surah in three cases: the reciter has no verse playback, the playlist does not support it, or
// the playlist has no verses.
QCoro::Task<void> PlayerNotifier::playFromVerseFor(Surah surah, Reciter reciter, int startVerse,
                                                   quint64 generation) {
    QPointer<PlayerNotifier> self(this);
    update({.isLoading = true});
    if (!reciter.supportsVersePlayback()) {
        co_await playSurahFor(std::move(surah), std::move(reciter), generation);
        co_return;
    }
    std::exception_ptr failure;
    // Carries the fetched playlist out of the try block, which saves a second request. The
    // fallback is awaited outside it because playSurahFor() reports its own failures with its own
    // sentence.
    std::optional<SurahPlaylist> wholeSurah;
    try {
        SurahPlaylist playlist = co_await m_services.getSurahPlaylist(reciter.id(), surah.id());
        if (!self || !isCurrent(generation))
            co_return;
        const QList<Verse> &verses = playlist.verses();
        if (!playlist.versePlaybackSupported() || verses.isEmpty()) {
            wholeSurah = std::move(playlist);
        } else {
            // With 7 verses, startVerse 5 gives index 4, 0 gives 0 and 20 gives 6. The empty case
            // is handled above, which keeps the upper bound at 0 or more as std::clamp requires.
            const int index = std::clamp(startVerse - 1, 0, int(verses.size()) - 1);
            NowPlaying item(surah, reciter, verses, index, false, verses.at(index).audioUrl());
            co_await loadAndPlay(std::move(item), generation);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (wholeSurah) {
        co_await playSurahFor(std::move(surah), std::move(reciter), generation, std::move(wholeSurah));
        co_return;
    }
    if (failure && self && isCurrent(generation)) {
        settleLoad(generation);
        update({.isLoading = false, .error = userMessageForError(failure, kPlayFromVerseFallback)});
    }
}

// The list must not be empty: the clamp would get an upper bound of -1 and at() would have nothing
// to return. playExternalQueue(), playNextExternal() and playPrevExternal() check this before they
// call.
QCoro::Task<void> PlayerNotifier::playExternalQueueFor(QList<LibraryTrack> tracks, int startIndex,
                                                       quint64 generation) {
    update({.isLoading = true});
    const int index = std::clamp(startIndex, 0, int(tracks.size()) - 1);
    NowPlaying item = nowPlayingForTrack(tracks.at(index));
    // Stored before the load because next and previous read the queue and index from the state, so
    // pressing next during a slow load moves on from this track.
    update({.externalQueue = tracks, .externalQueueIndex = index});
    co_await loadAndPlay(std::move(item), generation);
}

// ---- Next and previous ----

QCoro::Task<void> PlayerNotifier::playNextVerse() {
    if (!m_state.nowPlaying())
        co_return;
    // A copy, because the load that follows replaces the item in the state while this coroutine
    // still uses it.
    const NowPlaying item = *m_state.nowPlaying();
    if (item.isExternalSource()) {
        co_await playNextExternal();
    } else if (item.hasNextVerse()) {
        const int next = item.currentVerseIndex() + 1;
        auto load = loadAndPlay(item.copyWith(item.verses().at(next).audioUrl(), next), beginLoad());
        co_await std::move(load);
    } else {
        co_await playNextSurah(item);
    }
}

QCoro::Task<void> PlayerNotifier::playPrevVerse() {
    if (!m_state.nowPlaying())
        co_return;
    const NowPlaying item = *m_state.nowPlaying();
    if (item.isExternalSource()) {
        // Tried before the isStarted() test below because playPrevExternal() makes that test
        // itself.
        co_await playPrevExternal();
    } else if (m_state.isStarted()) {
        // Once playback has got far enough for isStarted(), previous rewinds the current item;
        // pressed again near the start, it goes back one.
        co_await seekToStart();
    } else if (item.isFullSurahMode() || item.currentVerseIndex() <= 0) {
        // Index 0 is the first verse and a full surah has no verse to step to, so both go to the
        // previous surah.
        co_await playPrevSurah(item);
    } else {
        const int previous = item.currentVerseIndex() - 1;
        auto load = loadAndPlay(item.copyWith(item.verses().at(previous).audioUrl(), previous), beginLoad());
        co_await std::move(load);
    }
}

QCoro::Task<void> PlayerNotifier::playNextExternal() {
    const QList<LibraryTrack> queue = m_state.externalQueue();
    const int index = m_state.externalQueueIndex();
    // The queue does not wrap, whatever the loop mode: with 5 tracks, index 4 is the end and
    // nothing happens.
    if (queue.isEmpty() || index >= queue.size() - 1)
        co_return;
    co_await playExternalQueueFor(queue, index + 1, beginLoad());
}

QCoro::Task<void> PlayerNotifier::playPrevExternal() {
    const QList<LibraryTrack> queue = m_state.externalQueue();
    const int index = m_state.externalQueueIndex();
    if (queue.isEmpty())
        co_return;
    // At the first track, with playback barely begun, neither branch applies and the request has
    // no effect.
    if (m_state.isStarted())
        co_await seekToStart();
    else if (index > 0)
        co_await playExternalQueueFor(queue, index - 1, beginLoad());
}

// Moves to the following surah in the same mode. After the last one it stops quietly, unless loop
// mode All sends it back to 1.
QCoro::Task<void> PlayerNotifier::playNextSurah(NowPlaying item) {
    qint64 next = item.surah().id() + 1;
    if (item.surah().id() >= kLastSurah) {
        if (m_state.loopMode() != PlayerLoopMode::All)
            co_return;
        next = 1;
    }
    QPointer<PlayerNotifier> self(this);
    // A load that starts while the record is fetched is the newer choice.
    const quint64 observed = m_loadGeneration;
    // No load number is taken until the record has arrived, so the present item is left as it is
    // if the request fails. That failure is thrown to the caller; onTrackComplete() turns it into
    // a message, and the other routes log it.
    const Surah surah = co_await m_services.getSurah(next);
    if (!self || !isCurrent(observed))
        co_return;
    if (item.isFullSurahMode())
        co_await playSurahFor(surah, item.reciter(), beginLoad());
    else
        co_await playFromVerseFor(surah, item.reciter(), 1, beginLoad());
}

// The mirror of playNextSurah(): before surah 1 it stops, or under loop mode All goes to
// kLastSurah, and a newer load during the fetch wins.
QCoro::Task<void> PlayerNotifier::playPrevSurah(NowPlaying item) {
    qint64 previous = item.surah().id() - 1;
    if (item.surah().id() <= 1) {
        if (m_state.loopMode() != PlayerLoopMode::All)
            co_return;
        previous = kLastSurah;
    }
    QPointer<PlayerNotifier> self(this);
    const quint64 observed = m_loadGeneration;
    const Surah surah = co_await m_services.getSurah(previous);
    if (!self || !isCurrent(observed))
        co_return;
    if (item.isFullSurahMode()) {
        co_await playSurahFor(surah, item.reciter(), beginLoad());
    } else {
        // Going back lands on the previous surah's last verse.
        const int lastVerse = surah.verses() > 0 ? int(surah.verses()) : 1;
        // A surah of 7 verses starts at verse 7. If its playlist holds fewer verses than the
        // record says, playFromVerseFor() clamps to the last one there is.
        co_await playFromVerseFor(surah, item.reciter(), lastVerse, beginLoad());
    }
}

QCoro::Task<void> PlayerNotifier::jumpToVerse(int verseNumber) {
    if (!m_state.nowPlaying() || m_state.nowPlaying()->isFullSurahMode())
        co_return;
    const NowPlaying item = *m_state.nowPlaying();
    const int index = verseNumber - 1;
    // A number outside the surah is ignored, not clamped as in playFromVerseFor(): with 7 verses,
    // 0 and 8 do nothing.
    if (index < 0 || index >= item.verses().size())
        co_return;
    auto load = loadAndPlay(item.copyWith(item.verses().at(index).audioUrl(), index), beginLoad());
    co_await std::move(load);
}

// Goes to the player directly because seek() refuses to act while the duration is unknown, and the
// start is a valid target even then.
QCoro::Task<void> PlayerNotifier::seekToStart() {
    if (m_player)
        co_await m_player->seek(0ms);
}

// ---- Controls ----

QCoro::Task<void> PlayerNotifier::togglePlayPause() {
    // The state's isPlaying is not set in this method; it changes when the player reports
    // playingChanged. A failed command therefore leaves the last reported value and only adds an
    // error.
    if (!m_state.nowPlaying() || !m_player || !m_player->hasSource())
        co_return;
    QPointer<PlayerNotifier> self(this);
    std::exception_ptr failure;
    try {
        if (!m_state.isPlaying())
            co_await m_player->play();
        else
            co_await m_player->pause();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        update({.isLoading = false,
                .isBuffering = false,
                .error = userMessageForError(failure, kTogglePlayPauseFallback)});
}

// Does nothing until a duration is known. In a 90 s item, 95 s becomes 90 s and -3 s becomes 0.
QCoro::Task<void> PlayerNotifier::seek(milliseconds position) {
    const milliseconds duration = m_state.duration();
    if (!m_player || duration <= 0ms)
        co_return;
    co_await m_player->seek(std::clamp(position, 0ms, duration));
}

QCoro::Task<void> PlayerNotifier::seekToProgress(double fraction) {
    const milliseconds duration = m_state.duration();
    if (duration <= 0ms)
        co_return;
    // NaN would pass through std::clamp unchanged, since its comparisons are false, and
    // std::llround has no defined result for it. Infinities need no such care; the clamp brings
    // them to 0 or 1.
    if (std::isnan(fraction))
        fraction = 0.0;
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    // Rounded to whole milliseconds: 0.25 of 90001 ms is 22500.25 and seeks to 22500.
    co_await seek(milliseconds(std::llround(clamped * double(duration.count()))));
}

QCoro::Task<void> PlayerNotifier::setSpeed(double speed) {
    if (!m_player)
        co_return;
    // A request for 3.0 plays at 2.0. The state takes its value from the speedChanged report, so
    // it shows what the player really uses.
    co_await m_player->setSpeed(std::clamp(speed, 0.5, 2.0));
}

// All is sent as Off on purpose: the player has to reach Completed for onTrackComplete() to run,
// and the wrap to the first surah happens in playNextSurah().
platform::AudioPlayer::LoopMode PlayerNotifier::playerLoopModeFor(PlayerLoopMode mode) {
    return mode == PlayerLoopMode::One ? platform::AudioPlayer::LoopMode::One
                                       : platform::AudioPlayer::LoopMode::Off;
}

void PlayerNotifier::cycleLoopMode() {
    PlayerLoopMode next = PlayerLoopMode::Off;
    switch (m_state.loopMode()) {
    case PlayerLoopMode::Off:
        next = PlayerLoopMode::All;
        break;
    case PlayerLoopMode::All:
        next = PlayerLoopMode::One;
        break;
    case PlayerLoopMode::One:
        next = PlayerLoopMode::Off;
        break;
    }
    setLoopMode(next);
}

// The state is set first and is the only place where All and Off differ. If the player rejects its
// setting, the state keeps the chosen mode and the failure is logged.
void PlayerNotifier::setLoopMode(PlayerLoopMode mode) {
    update({.loopMode = mode});
    if (m_player)
        runDetached(m_player->setLoopMode(playerLoopModeFor(mode)), logAs(QStringLiteral("loop setting")));
}

void PlayerNotifier::toggleRepeatVerse() {
    // Only the state changes; onTrackComplete() reads the flag when the item ends, so it can be
    // switched at any moment during playback.
    update({.repeatVerse = !m_state.repeatVerse()});
}

QCoro::Task<void> PlayerNotifier::closePlayer() {
    QPointer<PlayerNotifier> self(this);
    // A load still under way must not bring the item back.
    const quint64 generation = beginLoad();
    // Kept until the end, so that a failed stop does not prevent the settings and the state from
    // being reset.
    std::exception_ptr stopFailure;
    if (m_player) {
        try {
            co_await m_player->stop();
        } catch (...) {
            stopFailure = std::current_exception();
        }
        if (!self)
            co_return;
        // The audio player's own settings go back with the state's, or the next item would
        // play at the old speed or loop forever.
        try {
            // m_player is tested again after each wait because dispose() may have set it to null
            // meanwhile.
            if (m_player)
                co_await m_player->setSpeed(1.0);
            if (m_player)
                co_await m_player->setLoopMode(platform::AudioPlayer::LoopMode::Off);
        } catch (...) {
            logFailure(QStringLiteral("resetting the audio player"), std::current_exception());
        }
        if (!self)
            co_return;
    }
    // If another load began during the waits, its item belongs in the state and must not be wiped.
    // dispose() also takes a number, so a close overtaken by it ends here without touching the
    // state.
    if (isCurrent(generation)) {
        settleLoad(generation);
        m_artworkUri.reset();
        m_keepLoadFailure = false;
        setState(PlayerState());
        forwardMediaItem(std::nullopt);
    }
    // Thrown after the reset, so the player looks closed even when stopping failed; for requests
    // from QML or the session it ends in the log.
    if (stopFailure)
        std::rethrow_exception(stopFailure);
}

void PlayerNotifier::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    // Makes loads still in progress outdated, so they stop at their next isCurrent() check.
    beginLoad();
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    if (m_player) {
        // Disconnected before the player is disposed of, so signals it sends while shutting down
        // do not reach the state.
        disconnect(m_player, nullptr, this, nullptr);
        m_player->dispose();
    }
    // From here on the null checks in the other methods turn later commands into no-ops.
    m_session = nullptr;
    m_player = nullptr;
}

// ---- Completion ----

QCoro::Task<void> PlayerNotifier::onTrackComplete() {
    // An end reported while a load is under way belongs to the item being replaced; acting on it
    // would skip past the one just chosen.
    if (m_isHandlingCompletion || !m_state.nowPlaying() || m_loadUnderWay)
        co_return;
    QPointer<PlayerNotifier> self(this);
    // Held through the whole advance, so a second end report meanwhile is ignored.
    m_isHandlingCompletion = true;
    // What fails here fails before the advance's own load begins; a newer load by then is the
    // user's choice, and the sentence would speak over it.
    const quint64 observed = m_loadGeneration;
    std::exception_ptr failure;
    try {
        const NowPlaying item = *m_state.nowPlaying();
        // Repeat comes before any advance and holds for external tracks and full surahs too, not
        // only for single verses.
        if (m_state.repeatVerse()) {
            if (m_player)
                co_await m_player->seek(0ms);
            // The wait for the seek may have outlived the notifier or its player, so both are
            // tested before playing.
            if (self && m_player)
                co_await m_player->play();
        } else if (item.hasNextVerse()) {
            co_await playNextVerse();
        } else if (item.isExternalSource()) {
            // At the end of the queue playback simply stays finished.
            if (m_state.canSkipForward())
                co_await playNextExternal();
        } else {
            co_await playNextSurah(item);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Reached on success and failure alike; if it stayed set, later ends would be ignored and
    // playback would stop after one item.
    m_isHandlingCompletion = false;
    if (failure && isCurrent(observed))
        update({.isLoading = false, .isBuffering = false, .error = kCompletionFailure});
}

// ---- For QML ----

void PlayerNotifier::requestPlaySurah(const Surah &surah, const Reciter &reciter) {
    // The request methods return at once and leave the work to a detached task, so QML gets
    // results through property changes and not from the call.
    runDetached(playSurah(surah, reciter), logAs(QStringLiteral("play surah")));
}

void PlayerNotifier::requestPlayFromVerse(const Surah &surah, const Reciter &reciter, int startVerse) {
    runDetached(playFromVerse(surah, reciter, startVerse), logAs(QStringLiteral("play from verse")));
}

void PlayerNotifier::requestPlayExternalQueue(const QVariantList &tracks, int startIndex) {
    QList<LibraryTrack> queue;
    for (const QVariant &track : tracks) {
        // Entries that do not hold a LibraryTrack are left out. If none remain,
        // playExternalQueue() gets an empty list and changes nothing.
        if (track.canConvert<LibraryTrack>())
            queue.append(track.value<LibraryTrack>());
    }
    runDetached(playExternalQueue(std::move(queue), startIndex), logAs(QStringLiteral("play library queue")));
}

void PlayerNotifier::requestPlayNextVerse() {
    runDetached(playNextVerse(), logAs(QStringLiteral("next")));
}
void PlayerNotifier::requestPlayPrevVerse() {
    runDetached(playPrevVerse(), logAs(QStringLiteral("previous")));
}
void PlayerNotifier::requestJumpToVerse(int verseNumber) {
    runDetached(jumpToVerse(verseNumber), logAs(QStringLiteral("jump to verse")));
}
void PlayerNotifier::requestTogglePlayPause() {
    runDetached(togglePlayPause(), logAs(QStringLiteral("play or pause")));
}
void PlayerNotifier::requestSeek(qint64 positionMs) {
    // QML passes whole milliseconds; values out of range are clamped by seek().
    runDetached(seek(milliseconds(positionMs)), logAs(QStringLiteral("seek")));
}
void PlayerNotifier::requestSeekToProgress(double fraction) {
    runDetached(seekToProgress(fraction), logAs(QStringLiteral("seek")));
}
void PlayerNotifier::requestSetSpeed(double speed) {
    runDetached(setSpeed(speed), logAs(QStringLiteral("speed change")));
}
void PlayerNotifier::requestClosePlayer() {
    runDetached(closePlayer(), logAs(QStringLiteral("close")));
}

} // namespace vorlan
