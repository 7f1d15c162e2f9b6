// The player's loading of an item: the playback address, the media item and its artwork, the
// offline copies and the keys they are stored under.

#include "app/providers/player_log.h"
#include "app/providers/player_provider.h"

#include "app/core/async_helpers.h"
#include "app/core/errors.h"
#include "app/services/api_error_text.h"
#include "app/services/notification_artwork_generator.h"
#include "app/services/offline_cache_service.h"
#include "platform/media_session.h"
#include "platform/plugin_registry.h"

#include <utility>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using player_log::logAs;
using player_log::logFailure;

const QString kLoadFallback = QStringLiteral("Failed to load this recitation. If you are offline, open it "
                                             "once while connected to save it on your device.");
// Shown when an address does not parse or has no scheme.
const QString kInvalidAudioUrl = QStringLiteral("Invalid audio URL for this track.");
const QString kNoAudioPlayer = QStringLiteral("Audio playback is not available on this system.");

bool isBlank(const QString &text) {
    return text.trimmed().isEmpty();
}

// The common start of a surah's cache keys: reciter "r1" and surah 2 give "surah:r1:2". Stored
// copies are looked up by these keys, so a changed format would no longer find them.
QString surahKeyPrefix(const NowPlaying &item) {
    return QStringLiteral("surah:") + item.reciter().id() + QLatin1Char(':') +
           QString::number(item.surah().id());
}

} // namespace

// ---- The load step ----

QCoro::Task<void> PlayerNotifier::loadAndPlay(NowPlaying item, quint64 generation) {
    // The notifier can be destroyed or a newer load can begin while this coroutine waits. After a
    // wait, self is tested first, because isCurrent() needs a living object, and then the
    // generation.
    QPointer<PlayerNotifier> self(this);
    if (m_services.requestNotificationPermission) {
        // A failed permission request is only logged, as playback does not depend on it.
        try {
            m_services.requestNotificationPermission();
        } catch (...) {
            logFailure(QStringLiteral("notification permission request"), std::current_exception());
        }
    }
    const NowPlaying normalized = normalizeNowPlaying(item);

    PlayerStateChange published;
    published.nowPlaying = normalized;
    // A library item leaves both queue fields unset here, so this change does not end its queue.
    if (!normalized.isExternalSource()) {
        // Loading a surah ends a library queue.
        published.externalQueue = QList<LibraryTrack>();
        published.externalQueueIndex = 0;
    }
    // Published before the address is checked, so an error appears on the new item with its times
    // already back at zero.
    published.isLoading = true;
    published.isBuffering = false;
    published.position = 0ms;
    published.duration = 0ms;
    published.bufferedPosition = 0ms;
    update(std::move(published));

    const QUrl address(normalized.audioUrl(), QUrl::TolerantMode);
    // A relative address such as "audio/1.mp3" parses as valid but has no scheme, so both tests
    // are needed.
    if (!address.isValid() || address.scheme().isEmpty()) {
        co_await failLoad(kInvalidAudioUrl, generation);
        co_return;
    }
    if (!m_player) {
        co_await failLoad(kNoAudioPlayer, generation);
        co_return;
    }

    // C++ does not allow co_await inside a catch handler, so the exception is kept and dealt with
    // after the block.
    std::exception_ptr failure;
    try {
        const QUrl playbackUri = co_await resolvePlaybackUri(normalized);
        if (!self || !isCurrent(generation))
            co_return;
        // Has to come before buildMediaItem(), because it sets the m_artworkUri read there.
        prepareNotificationArtworkUri(normalized);
        const platform::MediaItem media =
            buildMediaItem(normalized, playbackUri, m_artworkUri.value_or(QUrl()));
        // Tested again because the player may have gone during the wait. The throw takes the same
        // way out as other load failures.
        if (!m_player)
            throw platform::PluginUnavailableError(QString::fromLatin1(platform::AudioPlayer::kKey));
        co_await m_player->setSource(playbackUri, media);
        if (!self || !isCurrent(generation))
            co_return;
        // Reached only once the source is set, so neither the media item nor the offline copy is
        // handled for a recording that failed to open.
        settleLoad(generation);
        forwardMediaItem(media);
        primeOfflineAudio(normalized);
        if (!m_player)
            throw platform::PluginUnavailableError(QString::fromLatin1(platform::AudioPlayer::kKey));
        co_await m_player->play();
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure of an overtaken load is dropped, since the state now belongs to the newer one.
    if (failure && self && isCurrent(generation))
        co_await failLoad(userMessageForError(failure, kLoadFallback), generation);
}

// Ends a load with a message: it clears the player's source, settles the load, withdraws the media
// item and publishes the text. An overtaken load stops after the clear and publishes nothing.
QCoro::Task<void> PlayerNotifier::failLoad(QString message, quint64 generation) {
    QPointer<PlayerNotifier> self(this);
    // The old recording must neither play on under the new item nor come back on play.
    if (m_player) {
        try {
            co_await m_player->clearSource();
        } catch (...) {
            // Logged only, so that the user still gets the message about the load itself.
            logFailure(QStringLiteral("clearing the audio source"), std::current_exception());
        }
    }
    if (!self || !isCurrent(generation))
        co_return;
    settleLoad(generation);
    forwardMediaItem(std::nullopt);
    // After the clear's own reports, so that they do not wipe the sentence.
    update({.isLoading = false, .isBuffering = false, .error = std::move(message)});
    m_keepLoadFailure = true;
}

// Makes the addresses absolute and settles which one plays. In verse mode with a valid index the
// verse's address wins: index 2 takes the third verse. Otherwise the item's own address stays, and
// if it is blank the first verse's is used. Without a toAbsoluteUrl service the addresses are only
// trimmed.
NowPlaying PlayerNotifier::normalizeNowPlaying(const NowPlaying &item) const {
    const auto absolute = [this](const QString &address) {
        return m_services.toAbsoluteUrl ? m_services.toAbsoluteUrl(address) : address.trimmed();
    };
    QList<Verse> verses;
    verses.reserve(item.verses().size());
    for (const Verse &verse : item.verses())
        verses.append(Verse(verse.verseNumber(), absolute(verse.audioUrl()), verse.surahNumber()));
    QString address = absolute(item.audioUrl());
    const int index = item.currentVerseIndex();
    if (!item.isFullSurahMode() && index >= 0 && index < verses.size())
        address = verses.at(index).audioUrl();
    else if (isBlank(address) && !verses.isEmpty())
        address = verses.first().audioUrl();
    return NowPlaying(item.surah(), item.reciter(), std::move(verses), index, item.isFullSurahMode(), address,
                      item.isExternalSource(), item.externalSourceLabel());
}

// Prefers a stored copy over the network. Address and key have to be formed as in
// primeOfflineAudio(), or the copy saved there would not be found. The item is taken by value so
// that it outlives the wait.
QCoro::Task<QUrl> PlayerNotifier::resolvePlaybackUri(NowPlaying item) {
    std::optional<QUrl> cached;
    if (m_services.getCachedAudioUri)
        cached = co_await m_services.getCachedAudioUri(item.audioUrl(), audioCacheKey(item));
    if (cached)
        co_return *cached;
    co_return QUrl(item.audioUrl(), QUrl::TolerantMode);
}

void PlayerNotifier::prepareNotificationArtworkUri(const NowPlaying &item) {
    const QString key = artworkKey(item);
    // A picture drawn earlier for the same key is used again without rendering.
    if (const auto stored = m_artworkUriCache.constFind(key); stored != m_artworkUriCache.cend()) {
        m_artworkUri = *stored;
        return;
    }
    const QString seed =
        NotificationArtworkGenerator::paletteSeedForNowPlaying(item.surah().nameEn(), item.reciter().name());
    try {
        const QUrl file =
            m_services.renderArtwork(seed, item.surah().name(), item.surah().nameEn(), item.surah().id());
        m_artworkUriCache.insert(key, file);
        m_artworkUri = file;
    } catch (...) {
        // Not stored, so the next load of the item draws it again.
        logFailure(QStringLiteral("drawing the now-playing artwork"), std::current_exception());
        // The load goes on with the placeholder, as missing artwork should not stop playback.
        m_artworkUri = QUrl(placeholderArtworkUrl());
    }
}

// Starts storing the current recording and, in a verse sequence, the one after it. At index 0 of 7
// verses, those at index 0 and 1 are primed.
void PlayerNotifier::primeOfflineAudio(const NowPlaying &item) {
    if (item.isExternalSource() || !m_services.primeAudio)
        return;
    m_services.primeAudio(item.audioUrl(), audioCacheKey(item));
    cacheSpotlightTimings(item);
    // This test guards the at() calls below, which need an index inside the list.
    if (item.hasNextVerse()) {
        const int next = item.currentVerseIndex() + 1;
        const NowPlaying upcoming = item.copyWith(item.verses().at(next).audioUrl(), next);
        m_services.primeAudio(upcoming.audioUrl(), audioCacheKey(upcoming));
    }
}

void PlayerNotifier::cacheSpotlightTimings(const NowPlaying &item) {
    // Timings are per chapter, so they are fetched only for a full surah of a known reciter, not
    // for single verses or library audio.
    if (!item.isFullSurahMode() || item.isExternalSource() || !m_services.warmChapterTimings)
        return;
    try {
        // Detached, so neither playback nor the offline save waits for the timings.
        runDetached(m_services.warmChapterTimings(item.reciter().id(), item.surah().id()),
                    logAs(QStringLiteral("caching the chapter timings")));
    } catch (...) {
        // The spotlight fetches the timings itself when they are not cached.
    }
}

// ---- Offline save ----

QCoro::Task<QString> PlayerNotifier::downloadCurrentForOffline(std::function<void(int, int)> onProgress) {
    if (!m_state.nowPlaying())
        throw ApiException(QStringLiteral("No recitation is loaded right now."), 400);
    // A copy, because another item may be loaded while the batch is being saved.
    const NowPlaying item = *m_state.nowPlaying();
    const OfflineAudioItems items = offlineCacheItems(item);
    if (items.isEmpty())
        throw ApiException(QStringLiteral("This recitation cannot be saved offline yet."), 400);
    QPointer<PlayerNotifier> self(this);
    const int saved = co_await m_services.cacheAudioBatch(items, std::move(onProgress));
    // A partly saved batch is enough to fetch the timings. If the notifier has gone, only this
    // step is skipped; the rest works on locals.
    if (saved > 0 && self)
        cacheSpotlightTimings(item);
    // The list is not empty here, so saving nothing cannot pass as complete. With 7 files, 7 saved
    // returns the sentence, 0 throws the plain failure, and 3 throws "Saved 3 of 7 files".
    if (saved >= items.size()) {
        co_return item.isExternalSource() ? QStringLiteral("Saved this audio for offline listening.")
                                          : QStringLiteral("Saved this recitation for offline listening.");
    }
    if (saved <= 0)
        throw ApiException(QStringLiteral("This recitation could not be saved offline."), 500);
    throw ApiException(
        QStringLiteral("Saved %1 of %2 files. Try again to save the rest for offline listening.")
            .arg(saved)
            .arg(items.size()),
        500);
}

QCoro::Task<bool> PlayerNotifier::isCurrentRecitationSavedOffline() {
    if (!m_state.nowPlaying())
        co_return false;
    // Built by the same function as the download's list, so the question covers exactly the files
    // a save would store.
    const OfflineAudioItems items = offlineCacheItems(*m_state.nowPlaying());
    if (items.isEmpty() || !m_services.hasCachedBatch)
        co_return false;
    co_return co_await m_services.hasCachedBatch(items);
}

// ---- Items, keys and media ----

QString PlayerNotifier::audioCacheKey(const NowPlaying &item) {
    if (item.isExternalSource()) {
        // By address: two recordings with the same title and reciter never share a file.
        return QStringLiteral("external:") + item.reciter().id() + QLatin1Char(':') + item.audioUrl();
    }
    // Full surah and single verse get separate keys, such as "surah:r1:2:full" and
    // "surah:r1:2:verse:5".
    if (item.isFullSurahMode())
        return surahKeyPrefix(item) + QStringLiteral(":full");
    return surahKeyPrefix(item) + QStringLiteral(":verse:") + QString::number(item.verseNumber());
}

// Lists what an offline save stores, as pairs of key and address. The current recording comes
// first, then the verses not yet listed. A full surah with 7 addressed verses gives 8 entries;
// playing verse 3 of those 7 gives 7, with verse 3 in front.
OfflineAudioItems PlayerNotifier::offlineCacheItems(const NowPlaying &item) {
    OfflineAudioItems items;
    const auto add = [&items](const QString &key, const QString &address) {
        // The first entry for a key wins, so the current verse is not stored twice when the loop
        // reaches it.
        const bool present = std::any_of(items.cbegin(), items.cend(),
                                         [&key](const auto &entry) { return entry.first == key; });
        if (!present)
            items.append({key, address});
    };
    if (!isBlank(item.audioUrl()))
        add(audioCacheKey(item), item.audioUrl());
    // A library item is one recording, already added above; its single verse holds the same
    // stream.
    if (item.isExternalSource())
        return items;
    const QString prefix = surahKeyPrefix(item);
    if (item.isFullSurahMode())
        add(prefix + QStringLiteral(":full"), item.audioUrl());
    for (const Verse &verse : item.verses()) {
        if (!isBlank(verse.audioUrl()))
            add(prefix + QStringLiteral(":verse:") + QString::number(verse.verseNumber()), verse.audioUrl());
    }
    return items;
}

QString PlayerNotifier::friendlyExternalSourceLabel(const QString &sourceType) {
    // Case and outer spaces do not count: " YouTube " matches "youtube". Unknown and empty types
    // fall through to the general label.
    const QString kind = sourceType.trimmed().toLower();
    if (kind == QLatin1String("youtube") || kind == QLatin1String("youtube_manual"))
        return QStringLiteral("YouTube Audio");
    if (kind == QLatin1String("manual"))
        return QStringLiteral("Manual Upload");
    return QStringLiteral("Library Audio");
}

// Dresses a library track as a surah with one verse, so that it can go through the same loading
// steps. The title comes from the surah name, then the track title, then a fixed text.
NowPlaying PlayerNotifier::nowPlayingForTrack(const LibraryTrack &track) {
    const QString reciterName =
        isBlank(track.reciter()) ? QStringLiteral("Unknown Reciter") : track.reciter().trimmed();
    QString surahTitle = QStringLiteral("Library Audio");
    if (track.surahName() && !isBlank(*track.surahName()))
        surahTitle = track.surahName()->trimmed();
    else if (!isBlank(track.title()))
        surahTitle = track.title().trimmed();
    const QString label =
        isBlank(track.title()) ? friendlyExternalSourceLabel(track.sourceType()) : track.title().trimmed();
    // A track tied to no surah gets number 0.
    const qint64 surahNumber = track.surahId().value_or(0);

    Surah surah(surahNumber, QString(), surahTitle, label, 1, 0, QStringLiteral("meccan"));
    Reciter reciter(QStringLiteral("library"), reciterName, QString(), QStringLiteral("External"),
                    std::nullopt, QStringLiteral("Audio"), false, true, std::nullopt);
    QList<Verse> verses{Verse(1, track.streamUrl(), surahNumber)};
    // Index -1 with full-surah mode keeps normalizeNowPlaying() on the stream address. The reciter
    // id "library" is shared by these tracks, so their cache keys differ by address.
    return NowPlaying(std::move(surah), std::move(reciter), std::move(verses), -1, true, track.streamUrl(),
                      true, label);
}

QString PlayerNotifier::artworkKey(const NowPlaying &item) {
    const QString seed =
        NotificationArtworkGenerator::paletteSeedForNowPlaying(item.surah().nameEn(), item.reciter().name());
    // The verse is not part of the key, so all verses of a surah by one reciter share a picture.
    // The mode is, so full-surah play has an entry of its own.
    return QStringList{seed, item.surah().name(), item.surah().nameEn(), QString::number(item.surah().id()),
                       item.isFullSurahMode() ? QStringLiteral("true") : QStringLiteral("false")}
        .join(QLatin1Char('|'));
}

platform::MediaItem PlayerNotifier::buildMediaItem(const NowPlaying &item, const QUrl &playbackUri,
                                                   const QUrl &artworkUri) {
    // Library items are in full-surah mode too, but the source is tested as well, so the title's
    // verse suffix depends on both.
    const bool verseMode = !item.isExternalSource() && !item.isFullSurahMode();
    QString title =
        isBlank(item.surah().nameEn()) ? QStringLiteral("VORLAN Audio") : item.surah().nameEn().trimmed();
    if (verseMode)
        title += QStringLiteral(" \u2022 Ayah ") + QString::number(item.verseNumber());

    QString album;
    // Tested before the mode: a library item would otherwise be labelled "Full Surah".
    if (item.isExternalSource()) {
        const std::optional<QString> &label = item.externalSourceLabel();
        album = label && !isBlank(*label) ? label->trimmed() : QStringLiteral("External Audio");
    } else if (item.isFullSurahMode()) {
        album = QStringLiteral("Full Surah");
    } else {
        // Verse 3 of a 7-verse surah reads "Verse 3 of 7" here, and its title ends in "Ayah 3".
        album = QStringLiteral("Verse %1 of %2").arg(item.verseNumber()).arg(item.surah().verses());
    }

    platform::MediaItem media;
    // The address actually played, so a stored copy and the stream of one recording have different
    // ids.
    media.id = playbackUri.toString();
    media.title = title;
    media.album = album;
    media.artist = item.reciter().name();
    media.artUri = artworkUri;
    media.playable = true;
    media.displayTitle = title;
    media.displaySubtitle = item.reciter().name();
    media.displayDescription = album;
    media.extras = {
        {QStringLiteral("surahId"), item.surah().id()},
        {QStringLiteral("reciterId"), item.reciter().id()},
        {QStringLiteral("isFullSurahMode"), item.isFullSurahMode()},
        {QStringLiteral("isExternalSource"), item.isExternalSource()},
    };
    return media;
}

} // namespace vorlan
