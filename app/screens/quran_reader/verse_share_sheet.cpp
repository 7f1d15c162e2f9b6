/*
 * Backs the sheet that shares one verse as a picture. Construction starts a render whose PNG bytes
 * land in m_bytes, and that one buffer feeds the preview, the save to the gallery and the share
 * through a temporary file. Saving and sharing do nothing until the bytes are there, and each has
 * its own flag, so the two can run side by side. Work that resumes after a wait checks a QPointer
 * first, since the state may be gone by then.
 */
#include "app/screens/quran_reader/verse_share_sheet.h"

#include "app/core/async_helpers.h"
#include "app/core/log.h"
#include "app/screens/quran_reader/quran_fonts.h"
#include "app/services/verse_share_service.h"
#include "platform/plugin_registry.h"
#include "platform/share_sheet.h"

#include <QPointer>

namespace vorlan {

VerseShareSheetState::VerseShareSheetState(QuranReading reading, QuranVerseReading verse, QObject *parent)
    : QObject(parent), m_reading(std::move(reading)), m_verse(std::move(verse)) {
    runDetached(render(this, m_reading, m_verse), QStringLiteral("[share] verse picture"));
}

// Static, with the reading and verse taken by value: the coroutine holds its own copies and can
// outlive the state.
QCoro::Task<void> VerseShareSheetState::render(QPointer<VerseShareSheetState> self, QuranReading reading,
                                               QuranVerseReading verse) {
    std::optional<QByteArray> bytes;
    try {
        // Faces are registered here, on the event loop's thread, before the worker draws with them.
        QuranFonts::instance().ensureRegistered();
        auto rendering = VerseShareService::instance().renderCard(
            std::move(reading), std::move(verse),
            QuranFonts::instance().familyFor(QStringLiteral("ArabQuranIslamic")));
        bytes = co_await std::move(rendering);
    } catch (...) {
        logLine(QStringLiteral("[share] verse picture failed: ") + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    if (bytes)
        self->m_bytes = std::move(bytes);
    else
        self->m_renderFailed = true;
    // canSave and canShare depend on m_bytes but notify through the saving and sharing signals, so
    // all three go out.
    Q_EMIT self->imageChanged();
    Q_EMIT self->savingChanged();
    Q_EMIT self->sharingChanged();
}

QString VerseShareSheetState::subtitle() const {
    return m_reading.surah().nameEn() + QStringLiteral(u" \u2022 Ayah ") +
           QString::number(m_verse.verseNumber());
}

QUrl VerseShareSheetState::imageUrl() const {
    if (!m_bytes)
        return {};
    // Encoded anew on each read; base64 turns 3 bytes into 4 characters, so a 300 KB picture gives
    // a 400 KB address.
    return QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(m_bytes->toBase64()));
}

void VerseShareSheetState::setSaving(bool saving) {
    m_saving = saving;
    Q_EMIT savingChanged();
}

void VerseShareSheetState::setSharing(bool sharing) {
    m_sharing = sharing;
    Q_EMIT sharingChanged();
}

void VerseShareSheetState::save() {
    runDetached(_save(), QStringLiteral("[share] verse save"));
}

void VerseShareSheetState::share() {
    // A failure is only logged: the user sees no message for it.
    runDetached(_share(), QStringLiteral("[share] verse share"));
}

QCoro::Task<void> VerseShareSheetState::_save() {
    if (m_saving || !m_bytes || m_closed)
        co_return;
    // Set before the first wait, so a second tap meets the guard above.
    setSaving(true);
    QPointer<VerseShareSheetState> self(this);
    bool saved = false;
    try {
        auto saving = VerseShareService::instance().saveToGallery(*m_bytes, m_reading, m_verse);
        co_await std::move(saving);
        saved = true;
    } catch (...) {
        logLine(QStringLiteral("[share] verse save failed: ") + errorText(std::current_exception()));
    }
    // A closed sheet gets no message, and its flag may stay set because the guard above refuses it
    // anyway.
    if (!self || self->m_closed)
        co_return;
    Q_EMIT self->message(saved ? kSaved : kSaveFailed);
    self->setSaving(false);
}

QCoro::Task<void> VerseShareSheetState::_share() {
    if (m_sharing || !m_bytes || m_closed)
        co_return;
    setSharing(true);
    QPointer<VerseShareSheetState> self(this);
    // Taken before the first wait: after it only locals are used until self has been checked.
    const QString text = subtitle();
    const QString name = VerseShareService::fileName(m_reading, m_verse);
    std::exception_ptr failure;
    try {
        auto writing = VerseShareService::instance().writeTempFile(*m_bytes, m_reading, m_verse);
        const QString path = co_await std::move(writing);
        auto sharing = platform::PluginRegistry::instance().require<platform::ShareSheet>().share(
            text, {{path, QStringLiteral("image/png"), name}});
        co_await std::move(sharing);
    } catch (...) {
        // Held back so that the button is freed before the failure goes on to runDetached.
        failure = std::current_exception();
    }
    if (self && !self->m_closed)
        self->setSharing(false);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace vorlan
