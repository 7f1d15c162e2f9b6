#pragma once

#include "app/build_settings.h"
#include "app/models/library_track.h"
#include "app/models/now_playing.h"
#include "app/models/player_state.h"
#include "app/models/reciter.h"
#include "app/models/surah.h"
#include "app/models/surah_playlist.h"
#include "app/models/verse.h"
#include "platform/audio_player.h"
#include "platform/media_item.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <chrono>
#include <functional>
#include <optional>

namespace vorlan {

class ApiService;

namespace platform {
class MediaSession;
}

// Recordings to store for offline listening: (cache key, audio address) in the order given, the
// current recording first.
using OfflineAudioItems = QList<QPair<QString, QString>>;

// What the player needs from the backend, the offline audio cache, the artwork painter and the
// notification service. `live` reaches the real ones; tests hand in their own.
struct PlayerServices {
    std::function<QCoro::Task<SurahPlaylist>(QString reciterId, qint64 surahNumber)> getSurahPlaylist;
    std::function<QCoro::Task<Surah>(qint64 surahNumber)> getSurah;
    // Fetches the chapter's ayah timings so that they land in the backend client's response cache.
    std::function<QCoro::Task<void>(QString reciterId, qint64 surahNumber)> warmChapterTimings;
    // An address from the backend made absolute; "" when it is unusable.
    std::function<QString(const QString &address)> toAbsoluteUrl;
    // The local file of a cached recording, or none.
    std::function<QCoro::Task<std::optional<QUrl>>(QString address, QString key)> getCachedAudioUri;
    // Downloads a recording in the background; never fails.
    std::function<void(const QString &address, const QString &key)> primeAudio;
    // Stores every item, one after another; answers how many have a file afterwards.
    std::function<QCoro::Task<int>(OfflineAudioItems items,
                                   std::function<void(int done, int total)> progress)>
        cacheAudioBatch;
    // Whether every item has a file; false for none.
    std::function<QCoro::Task<bool>(OfflineAudioItems items)> hasCachedBatch;
    // The now-playing picture as a file address; throws when it cannot be drawn.
    std::function<QUrl(const QString &seed, const QString &arabicName, const QString &englishName,
                       qint64 surahNumber)>
        renderArtwork;
    // Asks for notification permission without waiting for the answer.
    std::function<void()> requestNotificationPermission;

    static PlayerServices live(ApiService &api);
};

// The app's one audio player and everything about its playback. Operations never fail towards
// their caller for ordinary failures: those become `error` of the state.
class PlayerNotifier : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PlayerNotifier)
    QML_UNCREATABLE("The player belongs to the app scope")
    Q_PROPERTY(vorlan::PlayerState state READ state NOTIFY stateChanged)
    // The state fact by fact, each with a signal of its own, so that a position report (several
    // a second) reaches only what shows the position. `state` still changes with any of them.
    Q_PROPERTY(QVariant nowPlaying READ nowPlayingValue NOTIFY nowPlayingChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool isBuffering READ isBuffering NOTIFY bufferingChanged)
    Q_PROPERTY(qint64 position READ positionMs NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ durationMs NOTIFY durationChanged)
    Q_PROPERTY(qint64 bufferedPosition READ bufferedPositionMs NOTIFY bufferedPositionChanged)
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    Q_PROPERTY(int loopMode READ loopModeValue NOTIFY loopModeChanged)
    Q_PROPERTY(bool repeatVerse READ repeatVerse NOTIFY repeatVerseChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
public:
    // The shown artwork when the picture cannot be drawn.
    static inline const QString kPlaceholderArtworkHost = QString::fromUtf8(build::kPlaceholderArtworkHost);
    static inline const QString kPlaceholderArtworkPath =
        QStringLiteral("/1280x720/11121d/d4a853.png&text=VORLAN");
    static QString placeholderArtworkUrl() { return kPlaceholderArtworkHost + kPlaceholderArtworkPath; }

    // The audio player and media session come from the plug-in registry when not given; a
    // missing audio player makes every load fail with a sentence, a missing session is skipped.
    explicit PlayerNotifier(PlayerServices services, QObject *parent = nullptr);
    PlayerNotifier(PlayerServices services, platform::AudioPlayer *player, platform::MediaSession *session,
                   QObject *parent = nullptr);
    ~PlayerNotifier() override;

    const PlayerState &state() const { return m_state; }
    QVariant nowPlayingValue() const;
    bool isPlaying() const { return m_state.isPlaying(); }
    bool isLoading() const { return m_state.isLoading(); }
    bool isBuffering() const { return m_state.isBuffering(); }
    qint64 positionMs() const { return m_state.positionMs(); }
    qint64 durationMs() const { return m_state.durationMs(); }
    qint64 bufferedPositionMs() const { return m_state.bufferedPositionMs(); }
    double speed() const { return m_state.speed(); }
    int loopModeValue() const { return int(m_state.loopMode()); }
    bool repeatVerse() const { return m_state.repeatVerse(); }
    QVariant errorValue() const;

    QCoro::Task<void> playSurah(Surah surah, Reciter reciter);
    QCoro::Task<void> playFromVerse(Surah surah, Reciter reciter, int startVerse = 1);
    QCoro::Task<void> playExternalQueue(QList<LibraryTrack> tracks, int startIndex = 0);
    QCoro::Task<void> playNextVerse();
    QCoro::Task<void> playPrevVerse();
    // `verseNumber` counts from 1; only in verse mode.
    QCoro::Task<void> jumpToVerse(int verseNumber);
    QCoro::Task<void> togglePlayPause();
    // Clamped to the track; nothing while the duration is unknown. The audio player's failure
    // reaches the caller.
    QCoro::Task<void> seek(std::chrono::milliseconds position);
    QCoro::Task<void> seekToProgress(double fraction);
    // Clamped to 0.5..2.0; the state follows when the audio player reports the new speed.
    QCoro::Task<void> setSpeed(double speed);
    Q_INVOKABLE void cycleLoopMode();
    void setLoopMode(PlayerLoopMode mode);
    Q_INVOKABLE void toggleRepeatVerse();
    // Always ends idle; a failing stop reaches the caller afterwards.
    QCoro::Task<void> closePlayer();
    // The success sentence; throws ApiException or the cache's failure.
    QCoro::Task<QString> downloadCurrentForOffline(std::function<void(int done, int total)> onProgress);
    QCoro::Task<bool> isCurrentRecitationSavedOffline();
    // Releases the audio player; the notifier does nothing afterwards.
    void dispose();

    // For QML: the same operations started without waiting; failures that reach no state are
    // logged.
    Q_INVOKABLE void requestPlaySurah(const vorlan::Surah &surah, const vorlan::Reciter &reciter);
    Q_INVOKABLE void requestPlayFromVerse(const vorlan::Surah &surah, const vorlan::Reciter &reciter,
                                          int startVerse = 1);
    Q_INVOKABLE void requestPlayExternalQueue(const QVariantList &tracks, int startIndex = 0);
    Q_INVOKABLE void requestPlayNextVerse();
    Q_INVOKABLE void requestPlayPrevVerse();
    Q_INVOKABLE void requestJumpToVerse(int verseNumber);
    Q_INVOKABLE void requestTogglePlayPause();
    Q_INVOKABLE void requestSeek(qint64 positionMs);
    Q_INVOKABLE void requestSeekToProgress(double fraction);
    Q_INVOKABLE void requestSetSpeed(double speed);
    Q_INVOKABLE void requestClosePlayer();

    // The steps of a load, public for tests.
    static QString audioCacheKey(const NowPlaying &item);
    static OfflineAudioItems offlineCacheItems(const NowPlaying &item);
    static NowPlaying nowPlayingForTrack(const LibraryTrack &track);
    static QString friendlyExternalSourceLabel(const QString &sourceType);
    static platform::MediaItem buildMediaItem(const NowPlaying &item, const QUrl &playbackUri,
                                              const QUrl &artworkUri);
    static QString artworkKey(const NowPlaying &item);
    // The loop setting handed to the audio player: it loops a single track forever for "one"
    // only, so that "all" still lets the app advance and wrap.
    static platform::AudioPlayer::LoopMode playerLoopModeFor(PlayerLoopMode mode);

Q_SIGNALS:
    // After any change, once the signals of the facts that changed have gone out.
    void stateChanged();
    // The item, its mode or its verse; also the library queue around a library track.
    void nowPlayingChanged();
    void playingChanged();
    void loadingChanged();
    void bufferingChanged();
    void positionChanged();
    void durationChanged();
    void bufferedPositionChanged();
    void speedChanged();
    void loopModeChanged();
    void repeatVerseChanged();
    void errorChanged();

private:
    void setState(PlayerState state);
    void update(PlayerStateChange change);
    // A change the audio player reported; it leaves a failed load's sentence in place.
    void report(PlayerStateChange change);
    void initListeners();
    void connectSession();
    void publishToSession();
    void forwardMediaItem(std::optional<platform::MediaItem> item);

    quint64 beginLoad() {
        m_loadUnderWay = true;
        return ++m_loadGeneration;
    }
    bool isCurrent(quint64 generation) const { return generation == m_loadGeneration; }
    // The newest load has handed its source to the audio player, or failed.
    void settleLoad(quint64 generation) {
        if (isCurrent(generation))
            m_loadUnderWay = false;
    }

    // `playlist`: the surah's playlist when the caller already has it.
    QCoro::Task<void> playSurahFor(Surah surah, Reciter reciter, quint64 generation,
                                   std::optional<SurahPlaylist> playlist = std::nullopt);
    QCoro::Task<void> playFromVerseFor(Surah surah, Reciter reciter, int startVerse, quint64 generation);
    QCoro::Task<void> playExternalQueueFor(QList<LibraryTrack> tracks, int startIndex, quint64 generation);
    QCoro::Task<void> playNextExternal();
    QCoro::Task<void> playPrevExternal();
    QCoro::Task<void> playNextSurah(NowPlaying item);
    QCoro::Task<void> playPrevSurah(NowPlaying item);
    QCoro::Task<void> loadAndPlay(NowPlaying item, quint64 generation);
    QCoro::Task<void> failLoad(QString message, quint64 generation);
    QCoro::Task<void> onTrackComplete();
    QCoro::Task<void> seekToStart();

    NowPlaying normalizeNowPlaying(const NowPlaying &item) const;
    QCoro::Task<QUrl> resolvePlaybackUri(NowPlaying item);
    void prepareNotificationArtworkUri(const NowPlaying &item);
    void primeOfflineAudio(const NowPlaying &item);
    void cacheSpotlightTimings(const NowPlaying &item);

    PlayerServices m_services;
    QPointer<platform::AudioPlayer> m_player;
    QPointer<platform::MediaSession> m_session;
    std::optional<QUrl> m_artworkUri;
    QHash<QString, QUrl> m_artworkUriCache; // only grows
    bool m_isHandlingCompletion = false;
    bool m_disposed = false;
    // Each load takes the next number; a load that is no longer the newest drops its result.
    quint64 m_loadGeneration = 0;
    // While the newest load has not settled, the end of the recording it replaces is no cue to
    // advance: the advance would outrun the user's choice.
    bool m_loadUnderWay = false;
    // A failed load's sentence stays until the notifier's next own change of the state: late reports
    // of the recording it stopped would otherwise wipe it at once.
    bool m_keepLoadFailure = false;
    PlayerState m_state;
};

} // namespace vorlan
