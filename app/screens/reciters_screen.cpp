/*
 * Turns the loaded reciter list, the search text and the active reciter into the flat row list the
 * screen shows, and makes a tapped reciter active. setUp comes first: it settles the services,
 * starts the load and links later changes to rebuild. The rows and m_rowReciters are made together
 * in rebuild, and a card's "ref" is the index by which selectReciter finds its reciter again.
 */
#include "app/screens/reciters_screen.h"

#include "app/core/async_helpers.h"
#include "app/providers/app_scope.h"
#include "app/services/api_error_text.h"

namespace vorlan {
namespace {

const QList<QByteArray> kRowRoles = {"kind", "ref", "title", "nameAr", "flag", "style", "country", "active"};

// Each row carries the full set of keys, whatever its kind. A ref of -1 marks a row with no
// reciter behind it, which selectReciter ignores.
QVariantMap row(const QString &kind, const QString &title = {}) {
    return {{QStringLiteral("kind"), kind},         {QStringLiteral("ref"), -1},
            {QStringLiteral("title"), title},       {QStringLiteral("nameAr"), QString()},
            {QStringLiteral("flag"), QString()},    {QStringLiteral("style"), QString()},
            {QStringLiteral("country"), QString()}, {QStringLiteral("active"), false}};
}

} // namespace

// A search that is blank after trimming keeps the whole list. Otherwise the order is kept, and the
// first matching field ends the check, so a reciter matching by both name and country is listed
// once.
QList<Reciter> filterReciters(const QList<Reciter> &reciters, const QString &search) {
    const QString q = search.trimmed().toLower();
    if (q.isEmpty())
        return reciters;
    QList<Reciter> kept;
    for (const Reciter &reciter : reciters) {
        for (const QString *field :
             {&reciter.name(), &reciter.nameAr(), &reciter.country(), &reciter.style(), &reciter.id()}) {
            if (field->toLower().contains(q)) {
                kept << reciter;
                break;
            }
        }
    }
    return kept;
}

QString recitersCountLine(qsizetype shown, qsizetype all) {
    return QStringLiteral("Showing %1 of %2 reciters").arg(shown).arg(all);
}

RecitersScreenServices RecitersScreenServices::app() {
    RecitersScreenServices services;
    services.reciters = &AppScope::instance().allRecitersProvider();
    services.activeReciter = [] { return AppScope::instance().selectedReciterProvider(); };
    services.setActiveReciter = [](Reciter reciter) {
        AppScope::instance().setSelectedReciter(std::move(reciter));
    };
    services.go = [](QString location) { AppRouter::instance().go(location); };
    return services;
}

RecitersScreenState::RecitersScreenState(QObject *parent)
    : QObject(parent), m_rows(new RowsModel(kRowRoles, this)) {}

void RecitersScreenState::setUp() {
    if (m_setUp)
        return;
    m_setUp = true;
    // Services given before set-up stay in place. The active mark then follows only list and
    // search changes, since the selection signal is linked just for the app's own services.
    if (!m_services.reciters) {
        m_services = RecitersScreenServices::app();
        connect(&AppScope::instance(), &AppScope::selectedReciterChanged, this,
                &RecitersScreenState::rebuild);
    }
    m_services.reciters->ensureStarted();
    connect(m_services.reciters, &AsyncValueBase::changed, this, [this] {
        Q_EMIT listChanged();
        rebuild();
    });
    // The list may already be loaded, with no further change signal to wait for, so the rows are
    // filled from what is there now.
    rebuild();
}

bool RecitersScreenState::loading() const {
    return !m_services.reciters || m_services.reciters->loading();
}

QString RecitersScreenState::errorText() const {
    if (!m_services.reciters || !m_services.reciters->hasError())
        return {};
    return userMessageForError(m_services.reciters->error());
}

void RecitersScreenState::rebuild() {
    QList<QVariantMap> out;
    m_rowReciters.clear();
    const QList<Reciter> *all = m_services.reciters ? m_services.reciters->value() : nullptr;
    if (all) {
        const QList<Reciter> shown = filterReciters(*all, m_search);
        const std::optional<Reciter> active =
            m_services.activeReciter ? m_services.activeReciter() : std::nullopt;
        out << row(QStringLiteral("count"), recitersCountLine(shown.size(), all->size()));
        // Appends one section. The heading waits for the first matching reciter, so a section
        // without any gets none. Refs run on across both sections: with two popular reciters
        // shown, the first one under "More Reciters" has ref 2.
        const auto section = [&](bool popular, const QString &label) {
            bool labelled = false;
            for (const Reciter &reciter : shown) {
                if (reciter.popular() != popular)
                    continue;
                if (!labelled) {
                    out << row(QStringLiteral("section"), label.toUpper());
                    labelled = true;
                }
                QVariantMap card = row(QStringLiteral("reciter"), reciter.name());
                card[QStringLiteral("ref")] = int(m_rowReciters.size());
                card[QStringLiteral("nameAr")] = reciter.nameAr();
                card[QStringLiteral("flag")] = reciter.flag();
                card[QStringLiteral("style")] = reciter.style();
                card[QStringLiteral("country")] =
                    reciter.country().trimmed().isEmpty() ? QString() : reciter.country();
                card[QStringLiteral("active")] = active && active->id() == reciter.id();
                m_rowReciters << reciter;
                out << card;
            }
        };
        section(true, QStringLiteral("Popular"));
        section(false, QStringLiteral("More Reciters"));
        if (shown.isEmpty())
            out << row(QStringLiteral("empty"), QStringLiteral("No reciters matched your search. Try another "
                                                               "spelling, Arabic name, or country."));
    }
    m_rows->setRows(std::move(out));
}

void RecitersScreenState::setSearchText(const QString &text) {
    if (text == m_search)
        return;
    m_search = text;
    Q_EMIT searchTextChanged();
    rebuild();
}

// Takes a card's ref, not its position in the model: with the count and a heading ahead of it, the
// first card is model row 2 but ref 0.
void RecitersScreenState::selectReciter(int row) {
    if (row < 0 || row >= m_rowReciters.size())
        return;
    // Copied, not referenced: a selection signal sent during setActiveReciter can run rebuild,
    // which clears m_rowReciters.
    const Reciter reciter = m_rowReciters[row];
    const RecitersScreenServices services = m_services;
    services.setActiveReciter(reciter);
    services.go(QStringLiteral("/surahs"));
}

void RecitersScreenState::startRefresh() {
    m_refresh.start(ScreenRefresh::of(m_services.reciters), QStringLiteral("[reciters] refresh"));
}

QCoro::Task<void> RecitersScreenState::refresh() {
    return m_refresh.run(ScreenRefresh::of(m_services.reciters));
}

} // namespace vorlan
