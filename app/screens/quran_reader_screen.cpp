/*
 * Runs the Quran reader: it keeps the chosen surah, verse, edition, language and script, and turns
 * them into the texts and content rows that the page shows. A change to the surah, verse or
 * edition goes through watchRequest, which follows the matching reading and rebuilds the rows when
 * that reading changes. Language and script only change how the same reading is drawn. Tajweed
 * texts are loaded apart from the reading and merged into the rows once they arrive. setUp must
 * run after the arguments are set, because it reads them once and starts the first request.
 */
#include "app/screens/quran_reader_screen.h"

#include "app/core/async_helpers.h"
#include "app/providers/app_scope.h"
#include "app/screens/quran_reader/quran_fonts.h"
#include "app/services/api_error_text.h"
#include "app/services/tajweed_service.h"
#include "platform/plugin_registry.h"
#include "platform/preference_store.h"

#include <algorithm>
#include <limits>

namespace vorlan {
namespace {

// Takes 64 bits so that a large argument or a sum is clamped before it is narrowed: 0 gives 1, 115
// gives 114.
int clampSurah(qint64 surah) {
    return int(std::clamp<qint64>(surah, 1, 114));
}

// The result can be null, so callers test it and go on without stored preferences.
platform::PreferenceStore *preferenceStore() {
    return platform::PluginRegistry::instance().get<platform::PreferenceStore>();
}
} // namespace

// ---- Providers ----

QuranReaderScreenServices QuranReaderScreenServices::app() {
    // The reading is a function because each request has its own value; editions and surahs are
    // one shared provider each.
    AppScope &scope = AppScope::instance();
    return {[](const QuranReadingRequest &request) {
                return AppScope::instance().quranReadingProvider().acquire(request);
            },
            &scope.quranEditionsProvider(), &scope.quranReaderSurahsProvider()};
}

// ---- The state ----

QuranReaderScreenState::QuranReaderScreenState(QObject *parent)
    : QObject(parent), m_tajweedLoader([](int surah) { return TajweedService::instance().loadSurah(surah); }),
      m_tajweedParse(parseTajweed), m_content(new QuranReaderContentModel(this)),
      m_sheets(new QuranReaderSheets(this)) {
    // The state's own view serves until setScrollView puts another in its place.
    m_view = &m_ownView;
    connect(&m_input, &ScrollPullInput::noticed, this, &QuranReaderScreenState::_handleReaderScroll);
    // The reader's faces are registered when it first opens, not before the window.
    QuranFonts::instance().ensureRegistered();
}

QuranReaderScreenState::~QuranReaderScreenState() {
    // The connected lambda uses members, and those are destroyed before the QObject base drops its
    // connections, so the link is cut here first.
    disconnect(m_readingConnection);
}

void QuranReaderScreenState::setServices(QuranReaderScreenServices providers) {
    // The casts to the common base let one loop serve both providers; either may be null.
    for (AsyncValueBase *value : {static_cast<AsyncValueBase *>(m_services.editions),
                                  static_cast<AsyncValueBase *>(m_services.surahs)}) {
        if (value)
            disconnect(value, nullptr, this, nullptr);
    }
    m_services = std::move(providers);
    for (AsyncValueBase *value : {static_cast<AsyncValueBase *>(m_services.editions),
                                  static_cast<AsyncValueBase *>(m_services.surahs)}) {
        if (value)
            connect(value, &AsyncValueBase::changed, this, &QuranReaderScreenState::textsChanged);
    }
    // Before setUp the arguments have not been read, so there is no request to follow yet; setUp
    // starts it.
    if (m_setUp)
        watchRequest();
}

// Null goes back to the state's own view.
void QuranReaderScreenState::setScrollView(ReaderScrollView *view) {
    m_view = view ? view : &m_ownView;
}

// Counts from the next load on; texts already loaded stay.
void QuranReaderScreenState::setTajweedLoader(TajweedLoader loader) {
    m_tajweedLoader = std::move(loader);
}

void QuranReaderScreenState::setTajweedParse(TajweedParse parse) {
    m_tajweedParse = std::move(parse);
    // The rows hold text that was made with the old parser.
    rebuildContent();
}

ReaderScrollView &QuranReaderScreenState::scrollView() {
    return *m_view;
}

// A missing or unreadable value opens surah 1, while a number out of range goes to the nearest
// end: 200 opens 114.
int QuranReaderScreenState::surahFromArguments(const QVariantMap &arguments) {
    bool ok = false;
    const qint64 surah = arguments.value(QStringLiteral("surah")).toLongLong(&ok);
    return ok ? clampSurah(surah) : 1;
}

// No value means the full surah. Unlike the surah, a number is not clamped; one that does not fit
// an int is dropped rather than cut to a different verse.
std::optional<int> QuranReaderScreenState::verseFromArguments(const QVariantMap &arguments) {
    const QVariant verse = arguments.value(QStringLiteral("verse"));
    bool ok = false;
    const qint64 value = verse.toLongLong(&ok);
    if (!verse.isValid() || !ok || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

void QuranReaderScreenState::setArguments(const QVariantMap &arguments) {
    if (m_arguments == arguments)
        return;
    // Only stored: setUp is what turns the arguments into a surah and a verse.
    m_arguments = arguments;
    Q_EMIT argumentsChanged();
}

void QuranReaderScreenState::setFlickable(QQuickItem *flickable) {
    if (m_flickable == flickable)
        return;
    m_flickable = flickable;
    // Our own view gets the item even while another view is in use, so that falling back to it
    // works at once.
    m_ownView.setFlickable(flickable);
    m_input.setFlickable(flickable);
    Q_EMIT flickableChanged();
}

void QuranReaderScreenState::setUp() {
    // A second call would throw away the surah and verse chosen since the first.
    if (m_setUp)
        return;
    m_setUp = true;
    // The screen's values count only here.
    m_currentSurah = surahFromArguments(m_arguments);
    m_selectedVerse = verseFromArguments(m_arguments);
    // Services set beforehand are kept; the app's own are taken only when there is no way to get a
    // reading.
    if (!m_services.reading)
        setServices(QuranReaderScreenServices::app());
    watchRequest();
    Q_EMIT requestChanged();
    Q_EMIT textsChanged();
    // Comes last because a stored tajweed script loads the texts of m_currentSurah, which must be
    // set by now.
    _restoreQuranFont();
}

// ---- Texts ----

QString QuranReaderScreenState::_copy(const QString &english, const QString &arabic) const {
    return isArabic() ? arabic : english;
}

// Verse 5 gives "Ayah 5". Differs from verseValue only in its English wording when no verse is
// chosen.
QString QuranReaderScreenState::_formatVerseSelectionLabel() const {
    if (!m_selectedVerse)
        return _copy(QStringLiteral("All ayah"), QStringLiteral(u"كل الآيات"));
    return _copy(QStringLiteral("Ayah "), QStringLiteral(u"آية ")) + QString::number(*m_selectedVerse);
}

std::optional<QuranEdition> QuranReaderScreenState::_findEdition(const QList<QuranEdition> &editions,
                                                                 const QString &slug) {
    for (const QuranEdition &edition : editions) {
        if (edition.slug() == slug)
            return edition;
    }
    return std::nullopt;
}

std::optional<Surah> QuranReaderScreenState::_findSurah(const QList<Surah> &surahs, qint64 id) {
    for (const Surah &surah : surahs) {
        if (surah.id() == id)
            return surah;
    }
    return std::nullopt;
}

// Null stands for a missing provider as well as for a list without a value, so callers need a
// single test.
const QList<QuranEdition> *QuranReaderScreenState::editions() const {
    return m_services.editions ? m_services.editions->value() : nullptr;
}

const QList<Surah> *QuranReaderScreenState::surahs() const {
    return m_services.surahs ? m_services.surahs->value() : nullptr;
}

// Looked up on each call, so the record appears as soon as the list has loaded.
std::optional<Surah> QuranReaderScreenState::currentSurahRecord() const {
    const QList<Surah> *list = surahs();
    return list ? _findSurah(*list, m_currentSurah) : std::nullopt;
}

std::optional<QuranEdition> QuranReaderScreenState::currentEdition() const {
    const QList<QuranEdition> *list = editions();
    return list ? _findEdition(*list, m_editionSlug) : std::nullopt;
}

QString QuranReaderScreenState::title() const {
    return _copy(QStringLiteral("Quran Reader"), QStringLiteral(u"القرآن"));
}

QString QuranReaderScreenState::subtitle() const {
    return _copy(
        QStringLiteral("Read surahs, jump to verses, and switch translations in the VORLAN reading flow."),
        QStringLiteral(u"اقرأ السور والآيات وبدّل العرض بين العربية والإنجليزية."));
}

QString QuranReaderScreenState::scriptTooltip() const {
    return _copy(QStringLiteral("Quran script: "), QStringLiteral(u"خط المصحف: ")) +
           QString::fromLatin1(quranFontInfo(m_font).label);
}

QString QuranReaderScreenState::translationLabel() const {
    return _copy(QStringLiteral("Translation"), QStringLiteral(u"الترجمة"));
}

QString QuranReaderScreenState::translationValue() const {
    // Arabic mode shows no translation, so the chosen edition is not named, though it is kept for
    // the switch back.
    if (isArabic())
        return QStringLiteral(u"العربية فقط");
    // The slug can be set before the list is there; until it is found in the list the prompt is
    // shown.
    const std::optional<QuranEdition> edition = currentEdition();
    return edition ? edition->label() : QStringLiteral("Choose translation");
}

QString QuranReaderScreenState::translationHint() const {
    return _copy(QStringLiteral("Choose any translation for this surah."),
                 QStringLiteral(u"بدّل إلى EN لعرض الترجمة."));
}

QString QuranReaderScreenState::surahLabel() const {
    return _copy(QStringLiteral("Surah"), QStringLiteral(u"السورة"));
}

QString QuranReaderScreenState::surahValue() const {
    const std::optional<Surah> surah = currentSurahRecord();
    if (!surah)
        return _copy(QStringLiteral("Select surah"), QStringLiteral(u"اختر السورة"));
    // The number comes first in both languages, as in "36. " followed by the name.
    return QString::number(surah->id()) + QStringLiteral(". ") +
           (isArabic() ? surah->name() : surah->nameEn());
}

QString QuranReaderScreenState::surahHint() const {
    return _copy(QStringLiteral("Search by name or number"), QStringLiteral(u"ابحث بالاسم أو الرقم"));
}

QString QuranReaderScreenState::verseLabel() const {
    return _copy(QStringLiteral("Verse"), QStringLiteral(u"الآية"));
}

QString QuranReaderScreenState::verseValue() const {
    if (!m_selectedVerse)
        return _copy(QStringLiteral("All verses"), QStringLiteral(u"كل الآيات"));
    return _copy(QStringLiteral("Ayah "), QStringLiteral(u"آية ")) + QString::number(*m_selectedVerse);
}

QString QuranReaderScreenState::verseHint() const {
    if (!m_selectedVerse)
        return _copy(QStringLiteral("Read the full surah"), QStringLiteral(u"اقرأ السورة كاملة"));
    return _copy(QStringLiteral("Focused reading mode"), QStringLiteral(u"وضع قراءة مركّز"));
}

// Unlike surahValue, it falls back to the number, so surah 36 reads "Surah 36" before the list has
// loaded.
QString QuranReaderScreenState::surahChip() const {
    if (const std::optional<Surah> surah = currentSurahRecord())
        return isArabic() ? surah->name() : surah->nameEn();
    return _copy(QStringLiteral("Surah "), QStringLiteral(u"السورة ")) + QString::number(m_currentSurah);
}

QString QuranReaderScreenState::editionChip() const {
    // Empty because no translation is on show in Arabic mode.
    if (isArabic())
        return {};
    const std::optional<QuranEdition> edition = currentEdition();
    return edition ? edition->language() : QStringLiteral("Translation");
}

QString QuranReaderScreenState::previousText() const {
    return _copy(QStringLiteral("Previous"), QStringLiteral(u"السابق"));
}

QString QuranReaderScreenState::fullSurahText() const {
    return _copy(QStringLiteral("Full Surah"), QStringLiteral(u"السورة كاملة"));
}

QString QuranReaderScreenState::nextText() const {
    return _copy(QStringLiteral("Next"), QStringLiteral(u"التالي"));
}

// ---- The reading ----

const QuranReading *QuranReaderScreenState::reading() const {
    return m_reading ? m_reading->value() : nullptr;
}

bool QuranReaderScreenState::loading() const {
    // No reading at all counts as loading, so the page is in its loading state even before the
    // first request.
    return !m_reading || m_reading->loading();
}

bool QuranReaderScreenState::hasError() const {
    return m_reading && m_reading->hasError();
}

QString QuranReaderScreenState::errorText() const {
    return hasError() ? userMessageForError(m_reading->error(), kReadingFallback) : QString();
}

QString QuranReaderScreenState::heroRevelation() const {
    // Without this test heroMeccan, which is false when there is no reading, would label the empty
    // page Medinan.
    if (!reading())
        return {};
    return heroMeccan() ? _copy(QStringLiteral("Meccan"), QStringLiteral(u"مكية"))
                        : _copy(QStringLiteral("Medinan"), QStringLiteral(u"مدنية"));
}

bool QuranReaderScreenState::heroMeccan() const {
    // An exact, case-sensitive match; every other value is shown as Medinan.
    return reading() && reading()->surah().revelation() == QLatin1String("meccan");
}

QString QuranReaderScreenState::heroVerseCount() const {
    if (!reading())
        return {};
    return QString::number(reading()->surah().verses()) +
           _copy(QStringLiteral(" ayah"), QStringLiteral(u" آية"));
}

QString QuranReaderScreenState::heroLanguage() const {
    return reading() ? reading()->edition().language() : QString();
}

QString QuranReaderScreenState::heroAuthor() const {
    if (!reading())
        return {};
    const QuranEdition &edition = reading()->edition();
    const QString author = edition.author().trimmed();
    // An author of blanks only counts as missing, and the slug takes its place.
    return author.isEmpty() ? edition.slug() : author;
}

QString QuranReaderScreenState::heroArabicName() const {
    return reading() ? reading()->surah().name() : QString();
}

QString QuranReaderScreenState::heroNameEn() const {
    return reading() ? reading()->surah().nameEn() : QString();
}

QString QuranReaderScreenState::heroNameTr() const {
    return reading() ? reading()->surah().nameTr() : QString();
}

QStringList QuranReaderScreenState::arabicFamilies() const {
    return QuranFonts::instance().familiesFor(quranFontFamilyKeys(m_font));
}

// The basmala has its own faces, whatever script is chosen for the verses.
QStringList QuranReaderScreenState::basmalaFamilies() const {
    return QuranFonts::instance().familiesFor(basmalaFamilyKeys());
}

QFont QuranReaderScreenState::arabicFont(qreal pixelSize, bool bold) const {
    return QuranFonts::instance().font(quranFontFamilyKeys(m_font), pixelSize,
                                       bold ? QFont::Bold : QFont::Normal);
}

QFont QuranReaderScreenState::basmalaFont(qreal pixelSize) const {
    return QuranFonts::instance().font(basmalaFamilyKeys(), pixelSize, QFont::Bold);
}

QVariantMap QuranReaderScreenState::pageMetrics(qreal width) {
    const ArabicPageMetrics metrics = arabicPageMetrics(width);
    return {{QStringLiteral("size"), metrics.baseSize}, {QStringLiteral("lineHeight"), metrics.lineHeight}};
}

// Follows the reading of the current request. Callers change their fields first, then call this,
// then emit their own signals, so listeners already find the new reading.
void QuranReaderScreenState::watchRequest() {
    if (!m_services.reading)
        return;
    std::shared_ptr<AsyncValue<QuranReading>> member = m_services.reading(request());
    // An unchanged request can give the same member back; its connection is then kept rather than
    // doubled.
    if (member != m_reading) {
        // Cut before the pointer moves on, or a late change of the former reading would still
        // rebuild the page.
        disconnect(m_readingConnection);
        m_reading = std::move(member);
        m_readingConnection = connect(m_reading.get(), &AsyncValueBase::changed, this, [this] {
            Q_EMIT readingChanged();
            rebuildContent();
        });
    }
    // Sent for an unchanged member too, and needed for a new one that already holds its value and
    // may not signal again.
    Q_EMIT readingChanged();
    rebuildContent();
}

// Builds all rows afresh from the reading, the language, the script and the tajweed texts, so
// whatever changes one of these must call it. Without a loaded reading both the rows and the page
// text end up empty.
void QuranReaderScreenState::rebuildContent() {
    const QuranReading *loaded = reading();
    QList<QuranReaderContentModel::Row> rows;
    m_pageText = {};
    if (loaded) {
        const bool tajweed = m_font == QuranFont::tajweed;
        for (const ReaderContentElement &element : readerContent(*loaded, isArabic())) {
            QuranReaderContentModel::Row row{element};
            // Other kinds of element carry no verse, so their verseIndex must not be used.
            if (element.kind == ReaderContentElement::Kind::VerseCard) {
                const QuranVerseReading &verse = loaded->verses()[element.verseIndex];
                std::optional<QString> source;
                // Stays empty while the texts are still loading or lack this verse;
                // verseArabicText is then called without a tajweed source.
                if (tajweed && m_tajweedTexts.contains(int(verse.verseNumber())))
                    source = m_tajweedTexts.value(int(verse.verseNumber()));
                row.verseNumber = verse.verseNumber();
                row.arabic = verseArabicText(*loaded, verse, source, m_tajweedParse);
                row.translation = verse.translationText().trimmed();
                row.translationRtl = loaded->edition().isRtl();
            }
            rows.append(std::move(row));
        }
        // Arabic mode also needs the verses as one running page, next to the rows.
        if (isArabic())
            m_pageText = arabicPageText(*loaded, tajweed ? &m_tajweedTexts : nullptr, m_tajweedParse);
    }
    m_content->setRows(std::move(rows));
    Q_EMIT contentChanged();
}

// ---- Operations ----

void QuranReaderScreenState::chooseLanguage(int language) {
    // 1 is Arabic and any other number is English. The request is not renewed, since both
    // languages draw on the same reading.
    m_language = language == 1 ? ReaderLanguage::Arabic : ReaderLanguage::English;
    Q_EMIT languageChanged();
    Q_EMIT textsChanged();
    Q_EMIT quranFontChanged();
    rebuildContent();
}

// No value returns to the full surah.
void QuranReaderScreenState::setSelectedVerse(std::optional<int> verse) {
    m_selectedVerse = verse;
    watchRequest();
    Q_EMIT requestChanged();
    Q_EMIT textsChanged();
}

void QuranReaderScreenState::showFullSurah() {
    // Without a chosen verse the full surah is already on show, so the request and the signals are
    // spared.
    if (m_selectedVerse)
        setSelectedVerse(std::nullopt);
}

void QuranReaderScreenState::setEditionSlug(const QString &slug) {
    m_editionSlug = slug;
    watchRequest();
    Q_EMIT requestChanged();
    Q_EMIT textsChanged();
}

void QuranReaderScreenState::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

// Only changes the display. Storing the choice is left to _setQuranFont, so restoring a font does
// not write it back.
void QuranReaderScreenState::setFont(QuranFont font) {
    m_font = font;
    Q_EMIT quranFontChanged();
    rebuildContent();
}

// Moves to the top of another surah. The texts and the request change at once; the returned task
// ends only when the scroll to the top has ended.
QCoro::Task<void> QuranReaderScreenState::_selectSurah(int surah) {
    m_currentSurah = clampSurah(surah);
    // The verse belonged to the surah being left.
    m_selectedVerse.reset();
    // A pull begun in the old surah must not count towards leaving the new one.
    m_pull = ReaderPullTracker();
    // Verse numbers start again in each surah, so old texts would be drawn under the new verses.
    // They go before watchRequest, which rebuilds the rows.
    m_tajweedTexts.clear();
    m_tajweedSurah = 0;
    watchRequest();
    Q_EMIT requestChanged();
    Q_EMIT textsChanged();
    if (m_font == QuranFont::tajweed)
        runDetached(_ensureTajweedLoaded(m_currentSurah), QStringLiteral("[reader] tajweed load"));
    // The scroll is the last step, and no member is used after its wait, so no QPointer is needed
    // here.
    ReaderScrollView &view = scrollView();
    if (view.isAttached())
        co_await view.animateToTop();
}

QCoro::Task<void> QuranReaderScreenState::_goToAdjacentSurah(int delta) {
    // A further tap or pull during a switch is dropped, not queued.
    if (m_busy)
        co_return;
    // At the ends the clamp gives the same surah back: 114 + 1 becomes 114, and 1 - 1 becomes 1,
    // so nothing happens.
    const int target = clampSurah(qint64(m_currentSurah) + delta);
    if (target == m_currentSurah)
        co_return;
    QPointer<QuranReaderScreenState> self(this);
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await _selectSurah(target);
    } catch (...) {
        // Kept so that the busy flag is cleared before the failure goes on to the caller.
        failure = std::current_exception();
    }
    if (self)
        self->setBusy(false);
    if (failure)
        std::rethrow_exception(failure);
}

void QuranReaderScreenState::startAdjacent(int delta) {
    runDetached(_goToAdjacentSurah(delta), QStringLiteral("[reader] surah switch"));
}

// No store, no stored name or an unknown name each leave the current script as it is.
void QuranReaderScreenState::_restoreQuranFont() {
    platform::PreferenceStore *store = preferenceStore();
    const std::optional<QString> name = store ? store->getString(kFontPreferenceKey) : std::nullopt;
    if (!name || name->isEmpty())
        return;
    const std::optional<QuranFont> font = quranFontNamed(*name);
    if (!font)
        return;
    setFont(*font);
    if (*font == QuranFont::tajweed)
        runDetached(_ensureTajweedLoaded(m_currentSurah), QStringLiteral("[reader] tajweed load"));
}

// Applies the script first and stores it last, so the page does not wait for the write and a
// failed write leaves the choice on screen.
QCoro::Task<void> QuranReaderScreenState::_setQuranFont(QuranFont font) {
    if (font != QuranFont::tajweed) {
        m_tajweedTexts.clear();
        // 0 is no surah, so a later return to tajweed does not pass for already loaded.
        m_tajweedSurah = 0;
    }
    setFont(font);
    if (font == QuranFont::tajweed)
        runDetached(_ensureTajweedLoaded(m_currentSurah), QStringLiteral("[reader] tajweed load"));
    if (platform::PreferenceStore *store = preferenceStore())
        co_await store->setString(kFontPreferenceKey, QString::fromLatin1(quranFontInfo(font).name));
}

void QuranReaderScreenState::chooseQuranFont(const QString &name) {
    // An unknown name is ignored.
    if (const std::optional<QuranFont> font = quranFontNamed(name))
        runDetached(_setQuranFont(*font), QStringLiteral("[reader] script choice"));
}

QCoro::Task<void> QuranReaderScreenState::_ensureTajweedLoaded(int surah) {
    // The texts of this surah are already here, for instance when tajweed is picked twice.
    if (m_tajweedSurah == surah)
        co_return;
    QPointer<QuranReaderScreenState> self(this);
    // A copy in the coroutine's frame: setTajweedLoader or the end of the state during the wait
    // would otherwise destroy the function whose task is still running.
    const TajweedLoader loader = m_tajweedLoader;
    if (!loader)
        co_return;
    const QMap<int, QString> texts = co_await loader(surah);
    // A surah left meanwhile drops its texts.
    if (!self || self->m_currentSurah != surah)
        co_return;
    self->m_tajweedTexts = texts;
    // Set only together with the texts, so a load that failed is tried again at the next call.
    self->m_tajweedSurah = surah;
    self->rebuildContent();
}

bool QuranReaderScreenState::_handleReaderScroll(const ScrollNotice &notice) {
    // The tracker tells when a pull is complete. While busy, or at surah 114, the started switch
    // ends without effect.
    if (m_pull.handle(notice))
        startAdjacent(+1);
    return false;
}

QCoro::Task<void> QuranReaderScreenState::refresh() {
    // Nothing of the state is touched after a wait: it may be gone by then.
    AsyncValue<QList<Surah>> *surahs = m_services.surahs;
    AsyncValue<QList<QuranEdition>> *editions = m_services.editions;
    // The shared pointer keeps this reading alive through the waits, even if the user moves to
    // another surah.
    const std::shared_ptr<AsyncValue<QuranReading>> reading = m_reading;
    // Invalidated in this order; each wait starts with its own invalidation.
    std::optional<QCoro::Task<void>> surahsDone, editionsDone, readingDone;
    // All refreshes are started before the first wait, so they overlap instead of running one
    // after another.
    if (surahs)
        surahsDone.emplace(surahs->refreshAndWait());
    if (editions)
        editionsDone.emplace(editions->refreshAndWait());
    if (reading)
        readingDone.emplace(reading->refreshAndWait());
    if (editionsDone)
        co_await std::move(*editionsDone);
    if (surahsDone)
        co_await std::move(*surahsDone);
    if (readingDone)
        co_await std::move(*readingDone);
}

void QuranReaderScreenState::setRefreshing(bool refreshing) {
    if (m_refreshing == refreshing)
        return;
    m_refreshing = refreshing;
    Q_EMIT refreshingChanged();
}

void QuranReaderScreenState::startRefresh() {
    // One refresh at a time; a second pull changes nothing.
    if (m_refreshing)
        return;
    setRefreshing(true);
    // The state and the work are parameters, not captures: parameters live in the coroutine's
    // frame, while captures would die with this lambda when startRefresh returns.
    auto run = [](QPointer<QuranReaderScreenState> state, QCoro::Task<void> work) -> QCoro::Task<void> {
        co_await std::move(work);
        if (state)
            state->setRefreshing(false);
    };
    runDetached(run(this, refresh()), QStringLiteral("[reader] refresh"));
}

} // namespace vorlan
