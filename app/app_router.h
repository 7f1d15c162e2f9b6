#pragma once

#include "app/models/rows_model.h"

#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// The full-window player's route, above the shell.
inline constexpr QLatin1String kPlayerRoute("/player");

// One place of the app: the location that opened it and the screen the route table gives it.
struct RoutePage {
    Q_GADGET
    Q_PROPERTY(int key MEMBER key)
    Q_PROPERTY(QString location MEMBER location)
    Q_PROPERTY(QString pattern MEMBER pattern)
    Q_PROPERTY(QString screen MEMBER screen)
    Q_PROPERTY(QVariantMap arguments MEMBER arguments)
    Q_PROPERTY(bool inShell MEMBER inShell)
    Q_PROPERTY(bool found MEMBER found)
public:
    int key = 0; // unique per page shown, so views can tell two pages of one route apart
    QString location;
    QString pattern;
    QString screen;
    QVariantMap arguments;
    bool inShell = true;
    bool found = false; // false: no route matches; the view shows its error page
    friend bool operator==(const RoutePage &, const RoutePage &) = default;
};

// The app's router: the root stack (the shell, and the player above it) and the shell's own stack.
class AppRouter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The router belongs to the app root")
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(QString path READ path NOTIFY locationChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY locationChanged)
    Q_PROPERTY(bool shellShown READ shellShown NOTIFY locationChanged)
    // The two stacks' pages, bottom first, as rows of key and page: a push or a pop changes one row.
    Q_PROPERTY(vorlan::RowsModel *rootPageRows READ rootPageRows CONSTANT)
    Q_PROPERTY(vorlan::RowsModel *shellPageRows READ shellPageRows CONSTANT)
public:
    enum class Change { Push, Pop, Replace };
    Q_ENUM(Change)

    explicit AppRouter(QObject *parent = nullptr);

    // The process-wide router, created on first use at "/".
    static AppRouter &instance();

    // Matches a location against the route table.
    static RoutePage match(const QString &location);

    QString location() const;
    QString path() const; // the location without query and fragment
    bool canPop() const;
    bool shellShown() const;

    const QList<RoutePage> &rootPages() const { return m_root; }
    // The shell's pages; empty while no shell is on the root stack.
    const QList<RoutePage> &shellPages() const { return m_shell; }

    // Replaces the page stacks with the route's own pages.
    Q_INVOKABLE void go(const QString &location);
    // Opens a place above the current one; going back returns here.
    Q_INVOKABLE void push(const QString &location);
    Q_INVOKABLE void pop();
    // Back, or home when nothing lies below.
    Q_INVOKABLE void popOrGoHome();

    RowsModel *rootPageRows() const { return m_rootRows; }
    RowsModel *shellPageRows() const { return m_shellRows; }

    // How the root stack's view shows a replace that lands on `page`: true when the page is the
    // shell the view already holds at its bottom (`bottomHostKey`, 0 for none), which it then
    // shows again with its pages as they are; false when the view must start afresh.
    Q_INVOKABLE static bool replaceReusesShell(const vorlan::RoutePage &page, int bottomHostKey);

Q_SIGNALS:
    void locationChanged();
    // What changed, for views that animate it: the root stack (shell or player) or the shell's.
    void rootChanged(vorlan::AppRouter::Change change, const vorlan::RoutePage &page);
    void shellChanged(vorlan::AppRouter::Change change, const vorlan::RoutePage &page);
    // The shell left the root stack and its page is gone.
    void shellDisposed();

private:
    RoutePage makePage(const QString &location);
    RoutePage shellHost();
    void setRoot(QList<RoutePage> pages, Change change, const RoutePage &page);

    QList<RoutePage> m_root;
    QList<RoutePage> m_shell;
    RowsModel *m_rootRows;
    RowsModel *m_shellRows;
    int m_nextKey = 1;
};

// Dock tab of a path: plain prefix tests in a fixed order.
int indexForLocation(const QString &path);

// The in-app route of a notification's payload, or nothing for a payload that is not ours.
std::optional<QString> routeForNotificationPayload(const std::optional<QString> &payload);

} // namespace vorlan
