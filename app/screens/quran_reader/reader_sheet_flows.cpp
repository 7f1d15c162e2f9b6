/*
 * Runs the reader's sheets from the tap that opens one to the change its pick makes. The open
 * functions start detached coroutines and hand them copies of the loaded data. A coroutine fills
 * the shared sheets object, waits for the presenter to show the sheet, and then reads the pick,
 * which is empty when the sheet closed without one. The screen can be destroyed during a wait, so
 * a guarded pointer to it is tested before its members are used again.
 */
#include "app/core/async_helpers.h"
#include "app/providers/app_scope.h"
#include "app/screens/quran_reader_screen.h"
#include "app/services/api_error_text.h"
#include "app/services/api_service.h"
#include "app/services/offline_reading_store.h"

#include <algorithm>

namespace vorlan {

// ---- Sheets ----

void QuranReaderScreenState::openEditionSheet() {
    // A list that is not loaded is passed on as an empty one. The coroutine takes it by value, so
    // its copy lives as long as the coroutine does.
    const QList<QuranEdition> *list = editions();
    runDetached(_openEditionSheet(list ? *list : QList<QuranEdition>()),
                QStringLiteral("[reader] edition sheet"));
}

void QuranReaderScreenState::openSurahSheet() {
    const QList<Surah> *list = surahs();
    runDetached(_openSurahSheet(list ? *list : QList<Surah>()), QStringLiteral("[reader] surah sheet"));
}

void QuranReaderScreenState::openVerseSheet() {
    const QList<Surah> *list = surahs();
    runDetached(_openVerseSheet(list ? *list : QList<Surah>()), QStringLiteral("[reader] verse sheet"));
}

void QuranReaderScreenState::openScriptSheet() {
    runDetached(_openQuranFontSheet(), QStringLiteral("[reader] script sheet"));
}

// Does nothing while no reading is loaded or when the reading lacks this verse. The reading and
// the verse are both copied into the coroutine, so a later change of reading leaves the share
// sheet's data alone.
void QuranReaderScreenState::openVerseShareSheet(int verseNumber) {
    const QuranReading *loaded = reading();
    if (!loaded)
        return;
    for (const QuranVerseReading &verse : loaded->verses()) {
        if (verse.verseNumber() == verseNumber) {
            runDetached(_openVerseShareSheet(*loaded, verse), QStringLiteral("[reader] share sheet"));
            return;
        }
    }
}

// Looks up which editions are saved, shows the sheet, and switches to the picked edition once it
// is available. A failed download leaves the current edition in place.
QCoro::Task<void> QuranReaderScreenState::_openEditionSheet(QList<QuranEdition> editions) {
    QPointer<QuranReaderScreenState> self(this);
    // One file test per edition, one after another, for the surah current at each.
    QHash<QString, bool> offline;
    for (const QuranEdition &edition : editions) {
        auto asking = OfflineReadingStore::instance().hasReading(edition.slug(), m_currentSurah);
        const bool saved = co_await std::move(asking);
        if (!self)
            co_return;
        offline.insert(edition.slug(), saved);
    }
    // Copied here, not moved, because the pick is a slug that is looked up in this same list
    // afterwards.
    m_sheets->prepareEditions(editions, offline, m_editionSlug);
    auto shown = m_sheets->presenter()->show(readersheets::kEditionSheet);
    const std::optional<QVariant> picked = co_await std::move(shown);
    if (!self || !picked)
        co_return;
    const std::optional<QuranEdition> edition = _findEdition(editions, picked->toString());
    if (!edition)
        co_return;
    auto ensuring = _ensureEditionAvailable(*edition);
    const bool available = co_await std::move(ensuring);
    // The screen may have gone during the download even though the edition is available, so both
    // are tested.
    if (available && self)
        self->setEditionSlug(edition->slug());
}

// Returns true when the edition can be read for the current surah: it is the default one, it is
// already saved, or its download succeeds. The default edition needs neither a store lookup nor a
// download.
QCoro::Task<bool> QuranReaderScreenState::_ensureEditionAvailable(QuranEdition edition) {
    const QString slug = edition.slug();
    if (slug == kDefaultEditionSlug)
        co_return true;
    QPointer<QuranReaderScreenState> self(this);
    auto asking = OfflineReadingStore::instance().hasReading(slug, m_currentSurah);
    const bool saved = co_await std::move(asking);
    // This answer needs no member of the screen, so it can be given before the screen is tested.
    if (saved)
        co_return true;
    if (!self)
        co_return false;
    Q_EMIT message(QStringLiteral("Downloading ") + edition.label() +
                       QStringLiteral(" for offline reading..."),
                   kDownloadingMessageMs);
    std::optional<QString> sentence;
    std::exception_ptr failure;
    try {
        auto downloading =
            AppScope::instance().apiServiceProvider().downloadQuranReading(slug, m_currentSurah);
        sentence = co_await std::move(downloading);
    } catch (...) {
        // The failure is kept and reported after the block, so that one test of the screen covers
        // success and failure alike.
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        Q_EMIT self->message(userMessageForError(failure, kDownloadFallback), 0);
        co_return false;
    }
    // The sentence is set here: without a failure, the assignment in the try block has completed.
    Q_EMIT self->message(*sentence, 0);
    co_return true;
}

QCoro::Task<void> QuranReaderScreenState::_openSurahSheet(QList<Surah> surahs) {
    QPointer<QuranReaderScreenState> self(this);
    // The list can be moved away because the pick carries the surah's number and needs no lookup.
    m_sheets->prepareSurahs(std::move(surahs), m_currentSurah);
    auto shown = m_sheets->presenter()->show(readersheets::kSurahSheet);
    const std::optional<QVariant> picked = co_await std::move(shown);
    if (!self || !picked)
        co_return;
    auto selecting = _selectSurah(picked->toInt());
    co_await std::move(selecting);
}

QCoro::Task<void> QuranReaderScreenState::_openVerseSheet(QList<Surah> surahs) {
    const std::optional<Surah> surah = _findSurah(surahs, m_currentSurah);
    // While the list is loading or failed there is nothing to choose from.
    if (!surah)
        co_return;
    QPointer<QuranReaderScreenState> self(this);
    // Clamped before the narrowing to int, and because the sheet builds a tile for every verse. A
    // count of -5 becomes 0 and leaves just the "All verses" tile.
    m_sheets->prepareVerses(int(std::clamp<qint64>(surah->verses(), 0, 10000)), m_selectedVerse);
    auto shown = m_sheets->presenter()->show(readersheets::kVerseSheet);
    const std::optional<QVariant> picked = co_await std::move(shown);
    if (!self)
        co_return;
    // "All verses" and a close without a pick both mean the whole surah.
    const int verse = picked ? picked->toInt() : 0;
    // The "All verses" tile carries 0, which becomes no selection, while a pick of 5 focuses verse
    // 5.
    self->setSelectedVerse(verse > 0 ? std::optional<int>(verse) : std::nullopt);
}

QCoro::Task<void> QuranReaderScreenState::_openQuranFontSheet() {
    QPointer<QuranReaderScreenState> self(this);
    m_sheets->prepareScripts(m_font, isArabic());
    auto shown = m_sheets->presenter()->show(readersheets::kScriptSheet);
    const std::optional<QVariant> picked = co_await std::move(shown);
    if (!self || !picked)
        co_return;
    // The script tiles carry the name from the font table as their value, and this exact lookup
    // turns it back into the enum.
    const std::optional<QuranFont> font = quranFontNamed(picked->toString());
    if (!font)
        co_return;
    auto setting = _setQuranFont(*font);
    co_await std::move(setting);
}

QCoro::Task<void> QuranReaderScreenState::_openVerseShareSheet(QuranReading reading,
                                                               QuranVerseReading verse) {
    QPointer<QuranReaderScreenState> self(this);
    // An earlier share state is closed and scheduled for deletion before the new one takes its
    // place.
    if (m_shareSheet) {
        m_shareSheet->close();
        m_shareSheet->deleteLater();
    }
    QPointer<VerseShareSheetState> share =
        new VerseShareSheetState(std::move(reading), std::move(verse), this);
    m_shareSheet = share;
    Q_EMIT shareSheetChanged();
    auto shown = m_sheets->presenter()->show(readersheets::kShareSheet);
    co_await std::move(shown);
    // The share state can go before the screen does, for instance when another opening has
    // replaced it, so it has its own guard.
    if (!self || !share)
        co_return;
    share->close();
    // A later opening may have stored its own state by now; the member is cleared just when it
    // still points to this one.
    if (self->m_shareSheet == share) {
        self->m_shareSheet = nullptr;
        Q_EMIT self->shareSheetChanged();
    }
    share->deleteLater();
}

} // namespace vorlan
