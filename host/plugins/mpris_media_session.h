#pragma once

#include "platform/media_session.h"
#include "platform/sqlite_database.h"

#include <QDBusConnection>
#include <QElapsedTimer>

namespace vorlan::plugins {

class MprisArtworkCache;
class MprisPlayerAdaptor;

// The now-playing session as an MPRIS2 player on the session bus. Remote artwork is fetched
// once into a download cache (files plus a SQLite index) and shown from the local file.
class MprisMediaSession final : public platform::MediaSession {
    Q_OBJECT
public:
    static constexpr const char *kDefaultService = "org.mpris.MediaPlayer2.vorlan";
    static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char *kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
    static constexpr double kMinimumRate = 0.5;
    static constexpr double kMaximumRate = 2.0;

    // cacheDirectory: where the artwork cache lives (empty: the app's cache directory).
    // databases: the SQLite plug-in for the cache index (null: the registered one, looked up
    // when first needed).
    explicit MprisMediaSession(QString service = QString::fromLatin1(kDefaultService),
                               QDBusConnection bus = QDBusConnection::sessionBus(),
                               QString cacheDirectory = {}, platform::SqliteDatabases *databases = nullptr);
    ~MprisMediaSession() override;

    QCoro::Task<void> configure(platform::MediaSessionConfig config) override;
    QCoro::Task<void> setMediaItem(std::optional<platform::MediaItem> item) override;
    void setPlaybackState(const platform::MediaPlaybackState &state) override;
    std::optional<platform::MediaItem> mediaItem() const override { return m_item; }
    platform::MediaPlaybackState playbackState() const override { return m_state; }

    // The local address the current item's artwork is shown from (empty: none).
    QUrl shownArtUrl() const { return m_artUrl; }
    // The track id MPRIS uses for an item id.
    static QString trackIdFor(const QString &itemId);

    // What the D-Bus interfaces read and call.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong positionMicroseconds() const;
    double rate() const { return m_state.speed; }
    double volume() const { return m_state.volume; }
    QString loopStatus() const;
    bool canControl() const { return true; }
    // CanPlay and CanPause belong to the track, not to whether it plays now: clients (playerctl
    // among them) skip a player that cannot play, so both hold while either control works.
    bool canPlayOrPause() const { return m_state.controls.play || m_state.controls.pause; }
    void requestPlay();
    void requestPause();
    void requestPlayPause();
    void requestStop();
    void requestNext();
    void requestPrevious();
    void requestSeekBy(qlonglong offsetMicroseconds);
    void requestRate(double rate);
    // Held to 0..1; a value that is not a number is ignored.
    void requestVolume(double volume);
    // "None", "Playlist" or "Track"; anything else is ignored.
    void requestLoopStatus(const QString &status);
    void requestSetPosition(const QString &trackId, qlonglong positionMicroseconds);

private:
    QVariantMap playerProperties() const;
    void publishChanges();
    std::optional<std::chrono::milliseconds> length() const;

    QString m_service;
    QDBusConnection m_bus;
    MprisArtworkCache *m_artwork = nullptr;
    QObject *m_exported = nullptr;
    MprisPlayerAdaptor *m_playerAdaptor = nullptr;
    bool m_registered = false;
    platform::MediaSessionConfig m_config;

    std::optional<platform::MediaItem> m_item;
    QUrl m_artUrl;
    quint64 m_itemGeneration = 0;
    platform::MediaPlaybackState m_state;
    QElapsedTimer m_sincePosition;
    QVariantMap m_publishedProperties;
};

} // namespace vorlan::plugins
