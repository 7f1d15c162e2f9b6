#include "app/screens/tafsir_screen.h"

#include "app/core/async_helpers.h"
#include "app/providers/app_scope.h"
#include "app/screens/quran_reader/quran_fonts.h"
#include "app/services/api_error_text.h"
#include "app/services/ummah_api_service.h"
#include "platform/plugin_registry.h"
#include "platform/preference_store.h"

#include <QTimer>

#include <algorithm>

namespace vorlan {
namespace {

platform::PreferenceStore *preferenceStore() {
    return platform::PluginRegistry::instance().get<platform::PreferenceStore>();
}

QCoro::Task<void> nothingToWaitFor() {
    co_return;
}

const QByteArrayList kSheetRoles = {"value", "title", "subtitle", "trailing", "selected"};

QVariantMap sheetRow(const QVariant &value, const QString &title, const QString &subtitle,
                     const QString &trailing, bool selected) {
    return {{QStringLiteral("value"), value},
            {QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("trailing"), trailing},
            {QStringLiteral("selected"), selected}};
}

} // namespace

TafsirScreenServices TafsirScreenServices::app() {
    AppScope &scope = AppScope::instance();
    TafsirScreenServices providers;
    providers.surahs = &scope.tafsirSurahsProvider();
    providers.sources = &scope.tafsirSourcesProvider();
    providers.detail = [](const TafsirSelection &selection) {
        return AppScope::instance().tafsirDetailProvider().acquire(selection);
    };
    providers.preload = [](int surah, int ayah, QString key, std::optional<int> previous,
                           std::optional<int> next) {
        return AppScope::instance().ummahApiServiceProvider().preloadTafsirContext(
            surah, ayah, std::move(key), previous, next);
    };
    return providers;
}

TafsirScreenState::TafsirScreenState(QObject *parent)
    : QObject(parent), m_sheets(new SheetPresenter(this)), m_steps(new RowsModel({"number", "text"}, this)),
      m_surahRows(new RowsModel(kSheetRoles, "value", this)),
      m_ayahRows(new RowsModel(kSheetRoles, "value", this)),
      m_sourceRows(new RowsModel(kSheetRoles, "value", this)) {
    // Each list follows what it shows, changing only the rows that differ.
    connect(this, &TafsirScreenState::detailChanged, this, &TafsirScreenState::updateSteps);
    connect(this, &TafsirScreenState::placeChanged, this, &TafsirScreenState::updateAyahRows);
    connect(this, &TafsirScreenState::panelChanged, this, &TafsirScreenState::updateSourceRows);
    // The store holds every value from its opening on, so the saved place applies before the first
    // frame and nothing can choose or save over it first.
    if (const platform::PreferenceStore *store = preferenceStore())
        m_place = tafsir::restorePlace(*store);
}

TafsirScreenState::~TafsirScreenState() {
    disconnect(m_detailConnection);
}

void TafsirScreenState::setServices(TafsirScreenServices providers) {
    m_services = std::move(providers);
}

void TafsirScreenState::setUp() {
    if (m_setUp)
        return;
    m_setUp = true;
    if (!m_services.surahs || !m_services.sources || !m_services.detail || !m_services.preload)
        m_services = TafsirScreenServices::app();
    connect(m_services.surahs, &AsyncValueBase::changed, this, [this] {
        Q_EMIT panelChanged();
        updateSurahRows();
        Q_EMIT placeChanged();
        warmUp();
    });
    connect(m_services.sources, &AsyncValueBase::changed, this, [this] {
        Q_EMIT panelChanged();
        syncSelectedSource();
    });
    m_services.surahs->ensureStarted();
    m_services.sources->ensureStarted();
    syncSelectedSource();
    watchDetail();
    // Bindings read before set-up saw no holders.
    Q_EMIT placeChanged();
    Q_EMIT panelChanged();
    updateSurahRows();
    Q_EMIT detailChanged();
}

const QList<Surah> *TafsirScreenState::surahList() const {
    return m_services.surahs ? m_services.surahs->value() : nullptr;
}

QList<UmmahTafsirSource> TafsirScreenState::sourceList() const {
    const QList<UmmahTafsirSource> *sources = m_services.sources ? m_services.sources->value() : nullptr;
    return sources ? *sources : QList<UmmahTafsirSource>();
}

void TafsirScreenState::setPlace(TafsirPlace place) {
    if (place == m_place)
        return;
    m_place = std::move(place);
    Q_EMIT placeChanged();
    Q_EMIT panelChanged();
    updateSurahRows();
    watchDetail();
}

void TafsirScreenState::persist() {
    runDetached(tafsir::savePlace(preferenceStore(), m_place), QStringLiteral("[tafsir] save"));
}

void TafsirScreenState::syncSelectedSource() {
    if (!tafsir::sourceToChoose(sourceList(), m_place) || m_choicePending)
        return;
    // Chosen once the current frame is done, with the list as it is then.
    m_choicePending = true;
    QTimer::singleShot(0, this, [this] {
        m_choicePending = false;
        const std::optional<QString> key = tafsir::sourceToChoose(sourceList(), m_place);
        if (!key)
            return;
        TafsirPlace place = m_place;
        place.sourceKey = *key;
        setPlace(std::move(place));
        persist();
    });
}

std::optional<TafsirSelection> TafsirScreenState::selection() const {
    if (!m_place.sourceKey)
        return std::nullopt;
    return TafsirSelection{m_place.surah, m_place.ayah, *m_place.sourceKey};
}

void TafsirScreenState::watchDetail() {
    if (!m_setUp)
        return;
    const std::optional<TafsirSelection> next = selection();
    if (next == m_selection && (m_detail || !next))
        return;
    disconnect(m_detailConnection);
    m_selection = next;
    m_detail = next ? m_services.detail(*next) : nullptr;
    if (m_detail) {
        m_detailConnection = connect(m_detail.get(), &AsyncValueBase::changed, this, [this] {
            Q_EMIT detailChanged();
            warmUp();
        });
    }
    Q_EMIT detailChanged();
    warmUp();
}

void TafsirScreenState::warmUp() {
    const UmmahTafsirDetail *d = detail();
    if (!d || m_detail->refreshing() || !surahList() || !m_place.sourceKey || m_warmed == m_selection)
        return;
    m_warmed = m_selection;
    const int surah = int(d->surah.id());
    const std::optional<int> previous = surah < 2 ? std::nullopt : std::optional<int>(surah - 1);
    const std::optional<int> next = surah > 113 ? std::nullopt : std::optional<int>(surah + 1);
    runDetached(m_services.preload(surah, int(d->ayah), *m_place.sourceKey, previous, next),
                QStringLiteral("[tafsir] warm-up"));
}

QString TafsirScreenState::surahValue() const {
    if (!m_services.surahs || m_services.surahs->loading())
        return QStringLiteral("Loading...");
    if (m_services.surahs->hasError())
        return QStringLiteral("Unavailable");
    const QList<Surah> *list = surahList();
    if (!list || list->isEmpty())
        return QStringLiteral("Choose");
    // Shown only: the place itself stays as it is.
    const Surah *current = findSurah(*list, m_place.surah);
    return (current ? *current : list->first()).nameEn();
}

QString TafsirScreenState::sourceValue() const {
    for (const UmmahTafsirSource &source : sourceList()) {
        if (m_place.sourceKey && source.id == *m_place.sourceKey)
            return source.name;
    }
    return QStringLiteral("Choose source");
}

QString TafsirScreenState::detailView() const {
    if (!m_detail || m_detail->loading())
        return QStringLiteral("loading");
    if (m_detail->hasError())
        return QStringLiteral("error");
    return m_detail->hasValue() ? QStringLiteral("content") : QStringLiteral("loading");
}

QString TafsirScreenState::errorText() const {
    return m_detail && m_detail->hasError() ? userMessageForError(m_detail->error()) : QString();
}

const UmmahTafsirDetail *TafsirScreenState::detail() const {
    return m_detail ? m_detail->value() : nullptr;
}

QString TafsirScreenState::verseKey() const {
    return detail() ? detail()->verseKey : QString();
}

QString TafsirScreenState::sourceName() const {
    return detail() ? detail()->source.name : QString();
}

QString TafsirScreenState::sourceByline() const {
    if (!detail())
        return {};
    const UmmahTafsirSource &source = detail()->source;
    // The language as stored ("english"), unlike the source sheet.
    return source.author.trimmed().isEmpty() ? source.language : source.author;
}

QString TafsirScreenState::revelation() const {
    return meccan() ? QStringLiteral("Meccan") : QStringLiteral("Medinan");
}

bool TafsirScreenState::meccan() const {
    return detail() && detail()->surah.revelation() == QLatin1String("meccan");
}

QString TafsirScreenState::surahArabicName() const {
    return detail() ? detail()->surah.name() : QString();
}

QString TafsirScreenState::verseTitle() const {
    return detail() ? detail()->surah.nameEn() + QStringLiteral(" • Ayah ") + QString::number(detail()->ayah)
                    : QString();
}

QString TafsirScreenState::surahMeaning() const {
    return detail() ? detail()->surah.nameTr() : QString();
}

QString TafsirScreenState::arabicText() const {
    return detail() && !detail()->arabicText.trimmed().isEmpty() ? detail()->arabicText : QString();
}

QString TafsirScreenState::translation() const {
    return detail() && !detail()->translation.trimmed().isEmpty() ? detail()->translation : QString();
}

QString TafsirScreenState::editionLabel() const {
    return detail() ? detail()->editionLabel : QString();
}

QString TafsirScreenState::excerpt() const {
    return detail() ? detail()->excerpt : QString();
}

bool TafsirScreenState::arabicSource() const {
    return detail() && detail()->source.isArabic();
}

void TafsirScreenState::updateSteps() {
    QList<QVariantMap> rows;
    if (detail()) {
        for (const TafsirStep &step : buildExplanationSteps(detail()->fullText, arabicSource()))
            rows << QVariantMap{{QStringLiteral("number"), step.number}, {QStringLiteral("text"), step.text}};
    }
    m_steps->setRows(std::move(rows));
}

void TafsirScreenState::updateSurahRows() {
    QList<QVariantMap> rows;
    if (const QList<Surah> *list = surahList()) {
        for (const Surah &s : tafsir::filterSheetSurahs(*list, m_surahQuery)) {
            rows << sheetRow(s.id(), QStringLiteral("%1. %2").arg(s.id()).arg(s.nameEn()),
                             s.name() + QStringLiteral(" • ") + s.nameTr(),
                             QStringLiteral("%1 ayah").arg(s.verses()), s.id() == m_place.surah);
        }
    }
    m_surahRows->setRows(std::move(rows));
}

void TafsirScreenState::updateAyahRows() {
    QList<QVariantMap> rows;
    const QList<Surah> *list = surahList();
    if (const Surah *current = list ? findSurah(*list, m_place.surah) : nullptr) {
        for (int n = 1; n <= current->verses(); ++n) {
            rows << sheetRow(n, QStringLiteral("Ayah %1").arg(n),
                             QStringLiteral("Read verse, translation, and tafsir together"),
                             QStringLiteral("#%1").arg(n), n == m_place.ayah);
        }
    }
    m_ayahRows->setRows(std::move(rows));
}

QString TafsirScreenState::ayahSheetSubtitle() const {
    const QList<Surah> *list = surahList();
    const Surah *current = list ? findSurah(*list, m_place.surah) : nullptr;
    return QStringLiteral("Jump straight to a verse inside %1.").arg(current ? current->nameEn() : QString());
}

void TafsirScreenState::updateSourceRows() {
    QList<QVariantMap> rows;
    for (const UmmahTafsirSource &source : sourceList()) {
        const QString language = tafsir::capitalised(source.language);
        const QString author = source.author.trimmed();
        rows << sheetRow(source.id, source.name, author.isEmpty() ? language : source.author, language,
                         m_place.sourceKey && source.id == *m_place.sourceKey);
    }
    m_sourceRows->setRows(std::move(rows));
}

QString TafsirScreenState::quranFamily() {
    QuranFonts::instance().ensureRegistered();
    return QuranFonts::instance().familyFor(QStringLiteral("KFGQPCHafs"));
}

void TafsirScreenState::step(int delta) {
    const QList<Surah> *list = surahList();
    if (!list)
        return;
    const std::optional<TafsirPlace> next = tafsir::adjacentPlace(*list, m_place, delta);
    if (!next)
        return;
    setPlace(*next);
    persist();
}

void TafsirScreenState::setSurahQuery(const QString &text) {
    if (text == m_surahQuery)
        return;
    m_surahQuery = text;
    updateSurahRows();
}

void TafsirScreenState::openSurahSheet() {
    runDetached(_openSurahSheet(), QStringLiteral("[tafsir] surah sheet"));
}

void TafsirScreenState::openAyahSheet() {
    runDetached(_openAyahSheet(), QStringLiteral("[tafsir] ayah sheet"));
}

void TafsirScreenState::openSourceSheet() {
    runDetached(_openSourceSheet(), QStringLiteral("[tafsir] source sheet"));
}

QCoro::Task<void> TafsirScreenState::_openSurahSheet() {
    if (!surahList())
        co_return;
    setSurahQuery(QString());
    QPointer<TafsirScreenState> alive(this);
    auto shown = m_sheets->show(QStringLiteral("surah"));
    const std::optional<QVariant> pick = co_await shown;
    if (!alive || !pick || !surahList())
        co_return;
    const Surah *chosen = findSurah(*surahList(), pick->toLongLong());
    if (!chosen)
        co_return;
    TafsirPlace place = m_place;
    place.surah = int(chosen->id());
    place.ayah = std::clamp(place.ayah, 1, std::max(1, int(chosen->verses())));
    const auto remembered = place.sourceBySurah.constFind(QString::number(place.surah));
    if (remembered != place.sourceBySurah.constEnd())
        place.sourceKey = *remembered;
    setPlace(std::move(place));
    persist();
}

QCoro::Task<void> TafsirScreenState::_openAyahSheet() {
    if (!surahList() || !findSurah(*surahList(), m_place.surah))
        co_return;
    QPointer<TafsirScreenState> alive(this);
    auto shown = m_sheets->show(QStringLiteral("ayah"));
    const std::optional<QVariant> pick = co_await shown;
    if (!alive || !pick)
        co_return;
    TafsirPlace place = m_place;
    place.ayah = pick->toInt();
    setPlace(std::move(place));
    persist();
}

QCoro::Task<void> TafsirScreenState::_openSourceSheet() {
    QPointer<TafsirScreenState> alive(this);
    auto shown = m_sheets->show(QStringLiteral("source"));
    const std::optional<QVariant> pick = co_await shown;
    if (!alive || !pick)
        co_return;
    const QString id = pick->toString();
    TafsirPlace place = m_place;
    place.sourceKey = id;
    place.sourceBySurah.insert(QString::number(place.surah), id);
    setPlace(std::move(place));
    persist();
}

void TafsirScreenState::retry() {
    if (!m_detail)
        return;
    m_warmed.reset();
    m_detail->refresh();
}

QCoro::Task<void> TafsirScreenState::refresh() {
    QPointer<TafsirScreenState> alive(this);
    m_refreshing = true;
    Q_EMIT refreshingChanged();
    m_warmed.reset();
    // Each holder keeps what it showed until its new outcome arrives; failures show there.
    const std::shared_ptr<AsyncValue<UmmahTafsirDetail>> member = m_detail;
    // The detail first, so that the lists' news warm nothing up before its new outcome.
    auto detailDone = member ? member->refreshAndWait() : nothingToWaitFor();
    auto sources = m_services.sources->refreshAndWait();
    auto surahs = m_services.surahs->refreshAndWait();
    co_await std::move(sources);
    co_await std::move(surahs);
    co_await std::move(detailDone);
    if (!alive)
        co_return;
    m_refreshing = false;
    Q_EMIT refreshingChanged();
}

void TafsirScreenState::startRefresh() {
    runDetached(refresh(), QStringLiteral("[tafsir] refresh"));
}

} // namespace vorlan
