/*
 * Keeps the look of the offline-save button in step with the loaded recitation and runs the save.
 * A change of item goes through syncStatus() to a check held under that item's key; look() weighs
 * the save flag, the answer and the running check, and the text, note and icon follow from it.
 * saveNow() raises the save flag before it detaches runSave(), which feeds its result back through
 * the same check. The object may be gone when the download ends, so runSave() tests its guarded
 * pointer before it touches members again.
 */
#include "app/screens/player/offline_save_button.h"

#include "app/core/async_helpers.h"
#include "app/core/log.h"
#include "app/services/api_service.h"

#include <utility>

namespace vorlan {
namespace {
QCoro::Task<bool> known(bool answer) {
    co_return answer;
}
} // namespace

OfflineSaveButtonState::OfflineSaveButtonState(QObject *parent)
    : QObject(parent), m_checks([this](const QString &) {
          // Each run lowers the flag as it reads it, so a finished save answers one run with true
          // and the next run asks the player again.
          return std::exchange(m_answerBySave, false) ? known(true) : checkSaved(m_player);
      }) {}

void OfflineSaveButtonState::setPlayer(PlayerNotifier *player) {
    if (m_player == player)
        return;
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    // The saved check follows the item alone.
    if (player)
        connect(player, &PlayerNotifier::nowPlayingChanged, this, &OfflineSaveButtonState::syncStatus);
    Q_EMIT playerChanged();
    syncStatus();
}

// Surah 1 by reciter "r1" in verse mode, with no URL and index 4 of 7 verses, gives
// "r1:1:false:false::4:7". Moving to the next verse changes the key and so starts a new check.
QString OfflineSaveButtonState::keyFor(const NowPlaying &item) {
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringList{item.reciter().id(),
                       QString::number(item.surah().id()),
                       flag(item.isFullSurahMode()),
                       flag(item.isExternalSource()),
                       item.audioUrl(),
                       QString::number(item.currentVerseIndex()),
                       QString::number(item.verses().size())}
        .join(QLatin1Char(':'));
}

// The order decides: a held answer of true wins over a running check, so asking again does not
// make "Saved" flicker, while a held false gives way to Checking and disables the button.
OfflineSaveButtonState::Look OfflineSaveButtonState::look() const {
    if (m_saving)
        return Look::Saving;
    const bool *saved = answer();
    if (saved && *saved)
        return Look::Saved;
    if (m_check && m_check->refreshing())
        return Look::Checking;
    return Look::Ready;
}

QString OfflineSaveButtonState::text() const {
    switch (look()) {
    case Look::Saving:
        return QStringLiteral("Saving offline...");
    case Look::Saved:
        return QStringLiteral("Saved offline");
    case Look::Checking:
        return QStringLiteral("Checking download...");
    case Look::Ready:
        break;
    }
    return QStringLiteral("Save recitation offline");
}

QString OfflineSaveButtonState::note() const {
    return look() == Look::Saved ? QStringLiteral("Already downloaded on this device") : QString();
}

void OfflineSaveButtonState::syncStatus() {
    const PlayerState *state = m_player ? &m_player->state() : nullptr;
    if (!state || !state->nowPlaying())
        return;
    const QString key = keyFor(*state->nowPlaying());
    if (m_statusKey == key && m_check)
        return;
    m_statusKey = key;
    m_saveProgress.reset();
    startCheck();
}

void OfflineSaveButtonState::startCheck() {
    ++m_checksStarted;
    check();
}

void OfflineSaveButtonState::check() {
    // A member already held has run before and must be told to run again; a new one starts by
    // itself.
    std::shared_ptr<SavedCheck> next = m_checks.acquire(m_statusKey.value_or(QString()));
    if (next == m_check || next == m_answered)
        next->refresh();
    if (next != m_check) {
        if (m_check) {
            disconnect(m_check.get(), nullptr, this, nullptr);
            // One asked again and still running would answer for an item no longer loaded.
            if (m_check->hasValue())
                m_answered = m_check->refreshing() ? nullptr : m_check;
        }
        m_check = std::move(next);
        connect(m_check.get(), &AsyncValueBase::changed, this, &OfflineSaveButtonState::changed);
    }
    Q_EMIT changed();
}

const bool *OfflineSaveButtonState::answer() const {
    if (m_check && m_check->value())
        return m_check->value();
    return m_answered ? m_answered->value() : nullptr;
}

QCoro::Task<bool> OfflineSaveButtonState::checkSaved(QPointer<PlayerNotifier> player) {
    if (!player)
        co_return false;
    try {
        co_return co_await player->isCurrentRecitationSavedOffline();
    } catch (...) {
        // A failed check counts as not saved, which leaves the button ready for a save.
        logLine(QStringLiteral("[player] offline saved check failed: %1")
                    .arg(errorText(std::current_exception())));
    }
    co_return false;
}

QString OfflineSaveButtonState::icon() const {
    switch (look()) {
    case Look::Saving:
    case Look::Checking:
        return QStringLiteral("spinner");
    case Look::Saved:
        return QStringLiteral("checkCircle");
    case Look::Ready:
        break;
    }
    return QStringLiteral("downloadOffline");
}

void OfflineSaveButtonState::saveNow() {
    if (!enabled() || !m_player)
        return;
    m_saving = true;
    m_saveProgress = 0.0;
    Q_EMIT changed();
    runDetached(runSave(), QStringLiteral("[player] offline save"));
}

QCoro::Task<void> OfflineSaveButtonState::runSave() {
    QPointer<OfflineSaveButtonState> self(this);
    QPointer<PlayerNotifier> player = m_player;
    const std::optional<QString> savedKey = m_statusKey;
    std::optional<QString> done;
    std::exception_ptr failure;
    try {
        auto progress = [self](int saved, int total) {
            if (!self)
                return;
            // 3 of 12 gives 0.25; a total of 0 would divide by zero and counts as unknown.
            self->m_saveProgress =
                total == 0 ? std::nullopt : std::optional<double>(double(saved) / double(total));
            Q_EMIT self->changed();
        };
        if (!player)
            throw ApiException(kSaveFallback, 400);
        done = co_await player->downloadCurrentForOffline(progress);
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing above this point after the await may use a member.
    if (!self)
        co_return;
    if (done) {
        Q_EMIT message(*done);
        m_saveProgress = 1.0;
        if (m_statusKey == savedKey) {
            // The save itself answers the check.
            m_answerBySave = true;
            // Calls check() directly, so this run is not counted in checksStarted().
            check();
        } else {
            // Another item or verse came up meanwhile: only a fresh check knows about it.
            startCheck();
        }
    } else {
        Q_EMIT message(userMessageForError(failure, kSaveFallback));
        startCheck();
    }
    // Lowered after the check was asked, so the button does not pass through Ready in between.
    m_saving = false;
    Q_EMIT changed();
}

} // namespace vorlan
