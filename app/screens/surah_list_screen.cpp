/*
 * Turns the surah list, the search text, the revelation filter and the juz into the rows and chips
 * of the list page. Control runs in a loop: user input writes to the providers in the app's scope,
 * and their change signals come back through the constructor's connections to update the chips and
 * rebuild the rows. A change of the list itself also ends in rebuild. Playing a surah looks it up
 * in the loaded list and lets decideSurahPlay choose between silence, a message and playback.
 */
#include "app/screens/surah_list_screen.h"

#include "app/app_router.h"
#include "app/core/async_helpers.h"
#include "app/providers/app_scope.h"
#include "app/providers/player_provider.h"
#include "app/screens/quran_reader/quran_fonts.h"
#include "app/screens/shared/surah_play.h"
#include "app/services/api_error_text.h"

namespace vorlan {

void SurahRowsModel::setSurahs(QList<Surah> surahs) {
    // Has to be worked out before the move replaces the old list.
    const bool countChanges = surahs.size() != m_surahs.size();
    beginResetModel();
    m_surahs = std::move(surahs);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

int SurahRowsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_surahs.size());
}

QVariant SurahRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_surahs.size())
        return {};
    const Surah &surah = m_surahs.at(index.row());
    switch (role) {
    case IdRole:
        return surah.id();
    case NameRole:
        return surah.name();
    case NameEnRole:
        return surah.nameEn();
    case MetaRole:
        // A surah with the meaning "The Opening", 7 verses and juz 1 reads "The Opening · 7V ·
        // J1".
        return QStringLiteral("%1 · %2V · J%3").arg(surah.nameTr()).arg(surah.verses()).arg(surah.juz());
    case MeccanRole:
        return surah.isMeccan();
    case RevelationRole:
        return surah.isMeccan() ? QStringLiteral("Meccan") : QStringLiteral("Medinan");
    case PlayLabelRole:
        return QStringLiteral("Play ") + surah.nameEn();
    default:
        return {};
    }
}

QHash<int, QByteArray> SurahRowsModel::roleNames() const {
    return {{IdRole, "surahId"},         {NameRole, "arabicName"}, {NameEnRole, "nameEn"},
            {MetaRole, "meta"},          {MeccanRole, "meccan"},   {RevelationRole, "revelationText"},
            {PlayLabelRole, "playLabel"}};
}

// Going from "All" to "Meccan" reports rows 0 and 1; choosing juz 5 with none chosen before
// reports row 7 alone.
void SurahChipsModel::setChoice(SurahFilter filter, std::optional<int> juz) {
    // The selections as they stood, read before the two fields change.
    QList<bool> before;
    for (int row = 0; row < kChipCount; ++row)
        before << isSelected(row);
    m_filter = filter;
    m_juz = juz;
    for (int row = 0; row < kChipCount; ++row) {
        if (before[row] != isSelected(row))
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
    }
}

// Rows 0 to 2 are compared with the filter's numeric value, so the order of SurahFilter must match
// the order of these chips. The rest are juz chips, from row 3 for juz 1 to row 32 for juz 30. A
// filter chip and a juz chip can be selected together.
bool SurahChipsModel::isSelected(int row) const {
    if (row < 3)
        return int(m_filter) == row;
    return m_juz && *m_juz == row - 2;
}

int SurahChipsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : kChipCount;
}

QVariant SurahChipsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= kChipCount)
        return {};
    const int row = index.row();
    switch (role) {
    case LabelRole:
        if (row == 0)
            return QStringLiteral("All");
        if (row == 1)
            return QStringLiteral("Meccan");
        if (row == 2)
            return QStringLiteral("Medinan");
        return QStringLiteral("Juz %1").arg(row - 2);
    case SelectedRole:
        return isSelected(row);
    case ToneRole:
        // The palette entry the chip is filled with when chosen.
        return row == 1   ? QStringLiteral("meccan")
               : row == 2 ? QStringLiteral("medinan")
                          : QStringLiteral("gold");
    default:
        return {};
    }
}

QHash<int, QByteArray> SurahChipsModel::roleNames() const {
    return {{LabelRole, "chipLabel"}, {SelectedRole, "selected"}, {ToneRole, "tone"}};
}

SurahListScreenState::SurahListScreenState(QObject *parent)
    : QObject(parent), m_rows(new SurahRowsModel(this)), m_chips(new SurahChipsModel(this)) {
    AppScope &scope = AppScope::instance();
    connect(&scope.surahSearchProvider(), &SurahSearchState::textChanged, this, [this] {
        Q_EMIT searchTextChanged();
        rebuild();
    });
    // Filter and juz share one handler that reads both again, so it does not matter which of them
    // changed. The chips are updated before choiceChanged goes out.
    const auto choice = [this] {
        m_chips->setChoice(AppScope::instance().surahFilterProvider().filter(),
                           AppScope::instance().surahJuzProvider().juz());
        Q_EMIT choiceChanged();
        rebuild();
    };
    connect(&scope.surahFilterProvider(), &SurahFilterState::filterChanged, this, choice);
    connect(&scope.surahJuzProvider(), &SurahJuzState::juzChanged, this, choice);
    // A choice kept from an earlier visit sends no signal now, so it is read once by hand.
    m_chips->setChoice(scope.surahFilterProvider().filter(), scope.surahJuzProvider().juz());
    watch(&scope.surahsProvider());
}

SurahListScreenState::~SurahListScreenState() = default;

void SurahListScreenState::setSurahsForTests(AsyncValue<QList<Surah>> *surahs) {
    watch(surahs);
}

// The player is looked up at each play, so this can be set at any time before one.
void SurahListScreenState::setPlayerForTests(PlayerNotifier *player) {
    m_player = player;
}

// Cutting the old connection first leaves a single list driving the rows, also when a test swaps
// in its own.
void SurahListScreenState::watch(AsyncValue<QList<Surah>> *surahs) {
    disconnect(m_surahsConnection);
    m_surahs = surahs;
    m_surahsConnection = connect(surahs, &AsyncValueBase::changed, this, [this] { rebuild(); });
    // Started after connecting, so a change sent during the start is not missed.
    surahs->ensureStarted();
    // Shows a list that was already loaded and so has no change to report.
    rebuild();
}

// The pointer clears itself when a list is deleted, and the app's own list then takes over.
AsyncValue<QList<Surah>> &SurahListScreenState::surahs() const {
    return m_surahs ? *m_surahs : AppScope::instance().surahsProvider();
}

QString SurahListScreenState::arabicFamily() {
    QuranFonts::instance().ensureRegistered();
    return QuranFonts::instance().familyFor(QStringLiteral("Amiri"));
}

QString SurahListScreenState::searchText() const {
    return AppScope::instance().surahSearchProvider().text();
}

QString SurahListScreenState::juzPill() const {
    const auto &juz = AppScope::instance().surahJuzProvider().juz();
    return juz ? QStringLiteral("Juz %1").arg(*juz) : QString();
}

bool SurahListScreenState::loading() const {
    return surahs().loading();
}

bool SurahListScreenState::hasError() const {
    return surahs().hasError();
}

QString SurahListScreenState::errorText() const {
    return hasError() ? userMessageForError(surahs().error()) : QString();
}

// Filters the full list afresh each time, so loosening a search brings rows back. Without a value
// the rows are emptied.
void SurahListScreenState::rebuild() {
    AppScope &scope = AppScope::instance();
    const QList<Surah> *all = surahs().value();
    m_rows->setSurahs(all ? visibleSurahs(*all, scope.surahSearchProvider().text(),
                                          scope.surahFilterProvider().filter(),
                                          scope.surahJuzProvider().juz())
                          : QList<Surah>());
    // Sent even when the rows are the same, as loading and error text notify through it too.
    Q_EMIT listChanged();
}

// Does not rebuild here: the provider's textChanged does that through the constructor's
// connection.
void SurahListScreenState::setSearch(const QString &text) {
    AppScope::instance().surahSearchProvider().setText(text);
}

// A filter chip sets its filter, and tapping it again keeps it; a juz chip toggles. Tapping row 7
// chooses juz 5, and a second tap clears it. An index outside the chips is ignored.
void SurahListScreenState::tapChip(int index) {
    AppScope &scope = AppScope::instance();
    if (index >= 0 && index < 3) {
        scope.surahFilterProvider().setFilter(SurahFilter(index));
    } else if (index >= 3 && index < SurahChipsModel::kChipCount) {
        const int juz = index - 2;
        // An empty optional never equals a number, so with no juz chosen this is false and the tap
        // chooses one.
        const bool chosen = scope.surahJuzProvider().juz() == juz;
        scope.surahJuzProvider().setJuz(chosen ? std::nullopt : std::optional<int>(juz));
    }
}

void SurahListScreenState::clearJuz() {
    AppScope::instance().surahJuzProvider().setJuz(std::nullopt);
}

void SurahListScreenState::openSurah(int id) {
    AppRouter::instance().push(QStringLiteral("/surah/%1").arg(id));
}

// Searches the whole list rather than the visible rows, so the search and filters have no say in
// whether the id is found.
void SurahListScreenState::playSurah(int id) {
    const QList<Surah> *all = surahs().value();
    if (!all)
        return;
    const Surah *found = findSurah(*all, id);
    if (!found)
        return;
    // Held as a copy, so the decision and the playback below use the same reciter.
    const std::optional<Reciter> reciter = AppScope::instance().selectedReciterProvider();
    const SurahPlayDecision decision = decideSurahPlay(reciter, id);
    switch (decision.kind) {
    case SurahPlayDecision::Kind::Nothing:
        return;
    case SurahPlayDecision::Kind::NotOffered:
        Q_EMIT message(decision.message);
        return;
    case SurahPlayDecision::Kind::Play: {
        PlayerNotifier *player = m_player ? m_player.data() : AppScope::instance().playerProvider();
        // Dereferencing the reciter relies on the Play decision made for it above.
        playAndOpenPlayer(player->playSurah(*found, *reciter), QStringLiteral("[surahs] play"),
                          AppRouter::instance());
        return;
    }
    }
}

QCoro::Task<void> SurahListScreenState::refresh() {
    // The screen may be deleted while the coroutine waits, so this guard is set up before the
    // first suspension.
    QPointer<SurahListScreenState> alive(this);
    m_refreshing = true;
    Q_EMIT refreshingChanged();
    // A failure shows through the list's own state.
    auto wait = surahs().refreshAndWait();
    co_await std::move(wait);
    // No member may be touched after the wait until this check has passed.
    if (!alive)
        co_return;
    m_refreshing = false;
    Q_EMIT refreshingChanged();
}

// The entry point for QML: it starts the coroutine and returns without waiting for it.
void SurahListScreenState::startRefresh() {
    runDetached(refresh(), QStringLiteral("[surahs] refresh"));
}

} // namespace vorlan
