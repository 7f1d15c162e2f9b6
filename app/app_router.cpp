/*
 * Turns locations into pages and keeps them on two stacks: the root stack, and the stack inside
 * the shell, which stands in the root stack as one host page. A location is matched against the
 * route table, gets its arguments and a fresh key, and then go(), push() or pop() changes the
 * stack it belongs to. Each stack change is signalled, the row models follow those signals, and
 * locationChanged comes last. The shell's pages last only as long as a host is on the root stack.
 * Notification payloads are turned into locations of the same form.
 */
#include "app/app_router.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace vorlan {
namespace {

constexpr const char *kShellScreen = "AppShell";

// `inShell` decides which of the two stacks a page of this route goes on.
struct RouteDef {
    const char *pattern;
    const char *screen;
    bool inShell;
};

// Tried from the top, and the first match wins. The patterns are also compared as text in
// argumentsFor() and match(), so one changed here must be changed there as well.
const RouteDef kRoutes[] = {
    {"/", "HomeScreen", true},
    {"/quran", "QuranReaderScreen", true},
    {"/quran/:surah/:verse", "QuranReaderScreen", true},
    {"/surahs", "SurahListScreen", true},
    {"/reciters", "RecitersScreen", true},
    {"/library", "LibraryScreen", true},
    {"/prayer-times", "PrayerTimesScreen", true},
    {"/tafsir", "TafsirScreen", true},
    {"/privacy", "PrivacyPolicyScreen", true},
    {"/contact", "ContactScreen", true},
    {"/surah/:id", "SurahDetailScreen", true},
    {kPlayerRoute.data(), "PlayerScreen", false},
};

// A whole number in ASCII digits, as route parameters are written.
std::optional<qint64> wholeNumber(const QString &text) {
    // toLongLong() alone would accept surrounding spaces, so the form is checked first. A number
    // too long for 64 bits passes this pattern but fails the conversion below.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Cuts at whichever of "?" and "#" comes first: "/surahs?juz=3#top" gives "/surahs".
QString pathOf(const QString &location) {
    qsizetype end = location.size();
    for (QChar stop : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = location.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    return location.left(end);
}

// Compares segment by segment, so the counts must agree: "/quran/2/255" fits
// "/quran/:surah/:verse" with surah "2" and verse "255", while "/quran/2" fits nothing. Empty
// segments are skipped, so an empty path matches "/".
std::optional<QVariantMap> matchPattern(const QString &pattern, const QString &path) {
    const QStringList want = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString trimmed = path;
    if (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const QStringList have = trimmed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (want.size() != have.size())
        return std::nullopt;
    QVariantMap params;
    for (qsizetype i = 0; i < want.size(); ++i) {
        // Decoded only after the split, so an encoded slash stays inside its parameter.
        if (want[i].startsWith(QLatin1Char(':')))
            params.insert(want[i].mid(1), QUrl::fromPercentEncoding(have[i].toUtf8()));
        else if (want[i] != have[i])
            return std::nullopt;
    }
    return params;
}

// The query of a location, without its fragment.
QString queryOf(const QString &location) {
    // Without a "#" the index is -1, and left() then returns the whole string.
    const QString beforeFragment = location.left(location.indexOf(QLatin1Char('#')));
    const qsizetype question = beforeFragment.indexOf(QLatin1Char('?'));
    return question < 0 ? QString() : beforeFragment.mid(question + 1);
}

// Arguments that are not whole numbers are left out, except that the surah of a verse route falls
// back to 1: "/quran/abc/5" gives surah 1, verse 5.
QVariantMap argumentsFor(const QString &pattern, const QVariantMap &params, const QString &query) {
    QVariantMap args;
    if (pattern == QLatin1String("/surahs")) {
        // The first "juz" alone counts; a value outside the thirty changes nothing.
        const QStringList values =
            QUrlQuery(query).allQueryItemValues(QStringLiteral("juz"), QUrl::FullyDecoded);
        if (!values.isEmpty()) {
            if (const auto juz = wholeNumber(values.first()); juz && *juz >= 1 && *juz <= 30)
                args.insert(QStringLiteral("juz"), *juz);
        }
    }
    if (pattern == QLatin1String("/quran")) {
        args.insert(QStringLiteral("surah"), 1);
    } else if (pattern == QLatin1String("/quran/:surah/:verse")) {
        args.insert(QStringLiteral("surah"),
                    wholeNumber(params.value(QStringLiteral("surah")).toString()).value_or(1));
        if (const auto verse = wholeNumber(params.value(QStringLiteral("verse")).toString()))
            args.insert(QStringLiteral("verse"), *verse);
    } else if (pattern == QLatin1String("/surah/:id")) {
        if (const auto id = wholeNumber(params.value(QStringLiteral("id")).toString()))
            args.insert(QStringLiteral("id"), *id);
    }
    return args;
}

} // namespace

static QList<QVariantMap> rowsOf(const QList<RoutePage> &pages) {
    QList<QVariantMap> rows;
    for (const RoutePage &page : pages)
        rows << QVariantMap{{QStringLiteral("key"), page.key},
                            {QStringLiteral("page"), QVariant::fromValue(page)}};
    return rows;
}

AppRouter::AppRouter(QObject *parent)
    : QObject(parent), m_rootRows(new RowsModel({"key", "page"}, "key", this)),
      m_shellRows(new RowsModel({"key", "page"}, "key", this)) {
    const RoutePage home = makePage(QStringLiteral("/"));
    m_root = {shellHost()};
    m_shell = {home};
    // Every change of a stack is announced; its rows follow.
    const auto syncRoot = [this] { m_rootRows->setRows(rowsOf(m_root)); };
    const auto syncShell = [this] { m_shellRows->setRows(rowsOf(m_shell)); };
    // Connected before any outside listener can be, so on a direct signal the rows are already up
    // to date when the others hear of it.
    connect(this, &AppRouter::rootChanged, this, syncRoot);
    connect(this, &AppRouter::shellChanged, this, syncShell);
    connect(this, &AppRouter::shellDisposed, this, syncShell);
    // The stacks were filled above without a signal, so the first rows are set by hand.
    syncRoot();
    syncShell();
}

AppRouter &AppRouter::instance() {
    // Never deleted, so it is still there for code that runs during static destruction.
    static AppRouter *router = new AppRouter();
    return *router;
}

RoutePage AppRouter::match(const QString &location) {
    RoutePage page;
    page.location = location;
    const QString path = pathOf(location);
    for (const RouteDef &route : kRoutes) {
        if (const auto params = matchPattern(QString::fromLatin1(route.pattern), path)) {
            page.pattern = QString::fromLatin1(route.pattern);
            page.screen = QString::fromLatin1(route.screen);
            page.arguments = argumentsFor(page.pattern, *params, queryOf(location));
            page.inShell = route.inShell;
            // A surah id that is not a whole number names no surah: the error page shows.
            page.found =
                page.pattern != QLatin1String("/surah/:id") || page.arguments.contains(QStringLiteral("id"));
            return page;
        }
    }
    // Unknown places stay inside the shell, so the dock remains to leave them.
    page.inShell = true;
    return page;
}

// Each call takes a new key, so the same location opened twice makes two distinct pages.
RoutePage AppRouter::makePage(const QString &location) {
    RoutePage page = match(location);
    page.key = m_nextKey++;
    return page;
}

// The host has no location of its own; location() looks through it to the top of the shell's
// stack.
RoutePage AppRouter::shellHost() {
    RoutePage page;
    page.key = m_nextKey++;
    page.screen = QString::fromLatin1(kShellScreen);
    page.inShell = false;
    page.found = true;
    return page;
}

QString AppRouter::location() const {
    if (!m_root.isEmpty() && m_root.last().screen != QLatin1String(kShellScreen))
        return m_root.last().location;
    return m_shell.isEmpty() ? QStringLiteral("/") : m_shell.last().location;
}

QString AppRouter::path() const {
    return pathOf(location());
}

// True only when the shell is on top: with the player above it, the shell exists but is not shown.
bool AppRouter::shellShown() const {
    return !m_root.isEmpty() && m_root.last().screen == QLatin1String(kShellScreen);
}

// A shell with one page above other root pages pops as a whole, so neither stack is ever emptied.
bool AppRouter::canPop() const {
    // Root [shell, player] can pop, and so can [shell] holding two pages; [shell] holding one
    // cannot.
    return m_root.size() > 1 || (shellShown() && m_shell.size() > 1);
}

// Replaces the root stack and ends the shell's stack when the last host leaves with it. Listeners
// to rootChanged still find the old shell pages, which are cleared just before shellDisposed.
void AppRouter::setRoot(QList<RoutePage> pages, Change change, const RoutePage &page) {
    const bool hadShell = std::any_of(m_root.begin(), m_root.end(), [](const RoutePage &p) {
        return p.screen == QLatin1String(kShellScreen);
    });
    m_root = std::move(pages);
    const bool hasShell = std::any_of(m_root.begin(), m_root.end(), [](const RoutePage &p) {
        return p.screen == QLatin1String(kShellScreen);
    });
    Q_EMIT rootChanged(change, page);
    if (hadShell && !hasShell) {
        m_shell.clear();
        Q_EMIT shellDisposed();
    }
}

// Replaces the history instead of adding to it: a shell place leaves one host holding one page,
// any other place leaves that page alone on the root stack.
void AppRouter::go(const QString &location) {
    const RoutePage page = makePage(location);
    if (page.inShell) {
        const bool keepShell = m_root.size() == 1 && shellShown();
        // Set before either signal, so a listener to rootChanged already reads the new location.
        m_shell = {page};
        if (keepShell) {
            Q_EMIT shellChanged(Change::Replace, page);
        } else {
            // The player alone gave way to the shell (or the shell sat below it).
            const bool hadShell = !m_root.isEmpty() && m_root.first().screen == QLatin1String(kShellScreen);
            // Reusing the host keeps its key, which replaceReusesShell() compares. From [shell,
            // player], go("/library") leaves the same host with only the library in it.
            const RoutePage host = hadShell ? m_root.first() : shellHost();
            m_root = {host};
            Q_EMIT rootChanged(Change::Replace, host);
            Q_EMIT shellChanged(Change::Replace, page);
        }
    } else {
        setRoot({page}, Change::Replace, page);
    }
    Q_EMIT locationChanged();
}

void AppRouter::push(const QString &location) {
    const RoutePage page = makePage(location);
    if (!page.inShell) {
        // The shell's own stack is not touched, so popping this page shows the shell as it was.
        QList<RoutePage> pages = m_root;
        pages.append(page);
        setRoot(std::move(pages), Change::Push, page);
    } else if (shellShown()) {
        m_shell.append(page);
        Q_EMIT shellChanged(Change::Push, page);
    } else {
        // A shell place opened from above the shell: leave the pages above it first.
        qsizetype shellAt = -1;
        for (qsizetype i = 0; i < m_root.size(); ++i) {
            if (m_root[i].screen == QLatin1String(kShellScreen))
                shellAt = i;
        }
        if (shellAt < 0) {
            // From the player alone, push("/library") gives root [player, shell] with one shell
            // page. Popping takes the whole shell away and returns to the player.
            const RoutePage host = shellHost();
            m_shell = {page};
            m_root.append(host);
            Q_EMIT rootChanged(Change::Push, host);
            Q_EMIT shellChanged(Change::Replace, page);
        } else {
            // From [shell, player], pushing "/surah/2" drops the player and adds the surah to the
            // shell's existing pages; a later pop returns to the page before it, not to the
            // player. The host stays, so setRoot()'s clearing is not needed.
            while (m_root.size() > shellAt + 1) {
                const RoutePage top = m_root.takeLast();
                Q_EMIT rootChanged(Change::Pop, top);
            }
            m_shell.append(page);
            Q_EMIT shellChanged(Change::Push, page);
        }
    }
    Q_EMIT locationChanged();
}

void AppRouter::pop() {
    if (!canPop())
        return;
    // A shell down to its last page leaves as a whole, and setRoot() then clears its stack.
    // Otherwise one page comes off the shell and the root stays as it is.
    if (!shellShown() || m_shell.size() <= 1) {
        QList<RoutePage> pages = m_root;
        const RoutePage top = pages.takeLast();
        setRoot(std::move(pages), Change::Pop, top);
    } else {
        const RoutePage top = m_shell.takeLast();
        Q_EMIT shellChanged(Change::Pop, top);
    }
    Q_EMIT locationChanged();
}

void AppRouter::popOrGoHome() {
    // A page opened alone, such as the player after go(), has nothing beneath it, so the way back
    // leads home.
    if (canPop())
        pop();
    else
        go(QStringLiteral("/"));
}

bool AppRouter::replaceReusesShell(const RoutePage &page, int bottomHostKey) {
    // The screen name alone is not enough: a newly made host has another key and must not be taken
    // for the old shell. A key of 0 or less means there is no host at the bottom.
    return page.screen == QLatin1String(kShellScreen) && bottomHostKey > 0 && page.key == bottomHostKey;
}

// Goes by prefix, so detail pages light their list's tab: "/quran/2/255" gives 1 and "/surah/36"
// gives 2. Places without a tab, such as "/privacy", give 0, the home tab.
int indexForLocation(const QString &path) {
    if (path.startsWith(QLatin1String("/quran")))
        return 1;
    if (path.startsWith(QLatin1String("/surahs")) || path.startsWith(QLatin1String("/surah/")))
        return 2;
    if (path.startsWith(QLatin1String("/reciters")))
        return 3;
    if (path.startsWith(QLatin1String("/library")))
        return 4;
    return 0;
}

// Blank text means home, text starting with "/" is taken as a location after trimming, and
// otherwise only a vorlan URL is accepted. Whether the route exists is left to match().
std::optional<QString> routeForNotificationPayload(const std::optional<QString> &payload) {
    const QString text = payload.value_or(QString()).trimmed();
    if (text.isEmpty())
        return QStringLiteral("/");
    if (text.startsWith(QLatin1Char('/')))
        return text;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("vorlan"))
        return std::nullopt;
    QStringList segments;
    // In a URL with "//" the first name is parsed as the host, so it has to be put back as the
    // first segment: host "surah" and path "/36" give "/surah/36".
    const QString host = url.host(QUrl::FullyDecoded).trimmed();
    if (!host.isEmpty())
        segments << host;
    for (const QString &segment : url.path(QUrl::FullyDecoded).split(QLatin1Char('/'))) {
        const QString part = segment.trimmed();
        if (!part.isEmpty())
            segments << part;
    }
    // With no segments at all this is just "/".
    QString route = QLatin1Char('/') + segments.join(QLatin1Char('/'));
    // The query as written (QUrl would re-encode it); a "?" after the "#" belongs to the fragment.
    const QString beforeFragment = text.left(text.indexOf(QLatin1Char('#')));
    // The "?" itself is kept in what is appended, and the fragment is dropped.
    const qsizetype question = beforeFragment.indexOf(QLatin1Char('?'));
    if (question >= 0)
        route += beforeFragment.mid(question);
    return route;
}

} // namespace vorlan
