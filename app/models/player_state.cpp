/*
 * Derives each new playback state from an earlier one and computes what a player display needs:
 * progress, time texts and whether skipping is possible. copyWith copies this state and overwrites
 * the fields the change names. The skip tests combine the loaded item with the external queue, the
 * loop mode and, for going back, the position.
 */
#include "app/models/player_state.h"

#include "app/models/qml_values.h"

#include <algorithm>
#include <cstdlib>

namespace vorlan {

PlayerState PlayerState::copyWith(PlayerStateChange change) const {
    PlayerState next = *this;
    // given() and item() answer separate questions: a given change with an empty item unloads it,
    // while one not given keeps it.
    if (change.nowPlaying.given())
        next.m_nowPlaying = change.nowPlaying.item();
    if (change.externalQueue)
        next.m_externalQueue = std::move(*change.externalQueue);
    if (change.externalQueueIndex)
        next.m_externalQueueIndex = *change.externalQueueIndex;
    if (change.isPlaying)
        next.m_isPlaying = *change.isPlaying;
    if (change.isLoading)
        next.m_isLoading = *change.isLoading;
    if (change.isBuffering)
        next.m_isBuffering = *change.isBuffering;
    if (change.position)
        next.m_position = *change.position;
    if (change.duration)
        next.m_duration = *change.duration;
    if (change.bufferedPosition)
        next.m_bufferedPosition = *change.bufferedPosition;
    if (change.speed)
        next.m_speed = *change.speed;
    if (change.loopMode)
        next.m_loopMode = *change.loopMode;
    if (change.repeatVerse)
        next.m_repeatVerse = *change.repeatVerse;
    // No test here, unlike above: an if would let an old error live on through later updates.
    next.m_error = std::move(change.error);
    return next;
}

QString PlayerState::loopModeName() const {
    switch (m_loopMode) {
    case PlayerLoopMode::All:
        return QStringLiteral("all");
    case PlayerLoopMode::One:
        return QStringLiteral("one");
    case PlayerLoopMode::Off:
        break;
    }
    return QStringLiteral("off");
}

double PlayerState::progress() const {
    // Guards the division, which would give NaN or infinity for a zero duration.
    if (m_duration.count() == 0)
        return 0.0;
    // The clamp covers a position beyond the duration: 5200 ms of 5000 ms gives 1.04 and returns
    // 1.0.
    return std::clamp(double(m_position.count()) / double(m_duration.count()), 0.0, 1.0);
}

QString PlayerState::formatTime(std::chrono::milliseconds time) {
    // Fractions are cut, not rounded: 125900 ms gives 125 s, split into 2 and 5 and shown as
    // "2:05".
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(time).count();
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(std::abs(seconds % 60), 2, 10, QLatin1Char('0'));
}

QString PlayerState::positionStr() const {
    return formatTime(m_position);
}
QString PlayerState::durationStr() const {
    return formatTime(m_duration);
}

bool PlayerState::isStarted() const {
    // The cast drops the fraction, so 3999 ms counts as 3 and is not started, while 4000 ms is.
    return std::chrono::duration_cast<std::chrono::seconds>(m_position).count() > 3;
}

bool PlayerState::canSkipForward() const {
    if (!m_nowPlaying)
        return false;
    const NowPlaying &item = *m_nowPlaying;
    // An external item depends on the queue alone, so the loop mode has no say. An empty queue
    // with index 0 gives 0 < -1, which is false.
    if (item.isExternalSource())
        return m_externalQueueIndex < m_externalQueue.size() - 1;
    return item.hasNextVerse() || item.surah().id() < kLastSurah || m_loopMode == PlayerLoopMode::All;
}

bool PlayerState::canSkipBackward() const {
    if (!m_nowPlaying)
        return false;
    const NowPlaying &item = *m_nowPlaying;
    // Tested before the kind of item, so a track at queue index 0 can still skip back once
    // started.
    if (isStarted())
        return true;
    if (item.isExternalSource())
        return m_externalQueueIndex > 0;
    if (!item.isFullSurahMode() && item.currentVerseIndex() > 0)
        return true;
    return item.surah().id() > 1 || m_loopMode == PlayerLoopMode::All;
}

QVariant PlayerState::qmlNowPlaying() const {
    return orNull(m_nowPlaying);
}

QVariantList PlayerState::qmlExternalQueue() const {
    return toVariantList(m_externalQueue);
}

QVariant PlayerState::qmlError() const {
    return orNull(m_error);
}

} // namespace vorlan
