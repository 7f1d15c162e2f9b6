#pragma once

// What the web view plug-in asks of its web engine module. The module is the only part of Vorlan
// that links Qt WebEngine; the plug-in loads it with QPluginLoader when the first challenge is
// created, so starting the app does not load the web engine and its Chromium libraries. Nothing
// here names a Qt WebEngine type.

#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <optional>

class QQuickItem;

namespace vorlan::plugins {

// The one page of a challenge.
struct ChallengePage {
    // The address the page claims as its own, already checked by the plug-in.
    QUrl address;
    // A JavaScript object literal the page reads as its settings.
    QString config;
    // Asked before any frame of the page goes to an address; the page's own load is not asked.
    std::function<bool(const QUrl &url, bool mainFrame)> allowNavigation;
    // What the page's own script reports, without the report prefix; delivered on the thread that
    // made the frame.
    std::function<void(const QString &report)> report;
};

// One loaded challenge page.
class ChallengeFrame {
public:
    virtual void runScript(const QString &script) = 0;
    // Reports nothing more and frees the page from the event loop. The pointer is not used
    // afterwards.
    virtual void retire() = 0;

protected:
    ~ChallengeFrame() = default;
};

class WebViewModule {
public:
    virtual ~WebViewModule() = default;
    // A headless page when `host` is null, else a view that fills `host` and dies with it. Null
    // with `error` set when the page cannot be made.
    virtual ChallengeFrame *createFrame(ChallengePage page, QQuickItem *host, QString *error) = 0;
};

// The prefix of the page's console lines that are reports to the plug-in.
inline constexpr const char *kChallengeReportPrefix = "vorlan-challenge:";

// The report in a console line, without its prefix, when the line is a report of the page's own
// script; nothing for lines of the provider's frames or scripts.
inline std::optional<QString> challengeReportIn(const QString &message, const QString &source,
                                                const QUrl &page) {
    const QLatin1String prefix(kChallengeReportPrefix);
    if (source != page.toString() || !message.startsWith(prefix))
        return std::nullopt;
    return message.mid(prefix.size());
}

} // namespace vorlan::plugins

#define VorlanWebViewModule_iid "org.vorlan.WebViewModule/1.0"
Q_DECLARE_INTERFACE(vorlan::plugins::WebViewModule, VorlanWebViewModule_iid)
