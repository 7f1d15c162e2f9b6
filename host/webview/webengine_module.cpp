// The web view's engine module on Qt WebEngine, loaded at the first challenge (see
// host/plugins/web_view_module.h).

#include "host/plugins/web_view_module.h"

#include <QColor>
#include <QFile>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace vorlan::plugins {
namespace {

// Answers an empty string when the page resource cannot be opened; both kinds of frame load
// whatever comes back without checking it.
QString pageHtml(const QString &config) {
    QFile file(QStringLiteral(":/vorlan/webview/challenge_page.html"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString html = QString::fromUtf8(file.readAll());
    // The marker's trailing null belongs to the match, so the config takes the place of the whole
    // expression. It goes in verbatim and must already be a valid script expression.
    html.replace(QStringLiteral("/*VORLAN_CHALLENGE_CONFIG*/null"), config);
    return html;
}

// The page's own load: setHtml() and loadHtml() go to the page as a data address, once. Every
// later navigation is the guard's to allow.
bool mayNavigate(ChallengePage &page, bool &ownLoadPending, const QUrl &url, bool mainFrame) {
    // The order of the tests matters: a subframe's navigation stops at mainFrame and leaves the
    // flag alone, while the first main-frame navigation spends it whatever its scheme. If that
    // first one is https, it goes on to the callback, and so does any data address after it.
    if (mainFrame && std::exchange(ownLoadPending, false) && url.scheme() == QLatin1String("data"))
        return true;
    // Without a callback every navigation but the page's own load is refused.
    return page.allowNavigation && page.allowNavigation(url, mainFrame);
}

// Only the page's own script reports; lines of the provider's frames or scripts are dropped, and
// nothing the page writes reaches the log.
void forwardReport(const ChallengePage &page, const QString &message, const QString &source) {
    const std::optional<QString> text = challengeReportIn(message, source, page.address);
    if (!text)
        return;
    // A copy: the receiver may retire the frame, and with it `page`, while it handles the report.
    if (const auto report = page.report)
        report(*text);
}

// The page behind a frame without a view. It puts navigations through mayNavigate() and console
// lines through forwardReport(), and answers permission requests, file access, new windows and
// script dialogs with a refusal, since there is nobody to ask.
class GuardedPage final : public QWebEnginePage {
public:
    GuardedPage(QWebEngineProfile *profile, ChallengePage page)
        : QWebEnginePage(profile), m_page(std::move(page)) {
        // Qt leaves a permission request open until it is answered, so the refusal has to be given
        // explicitly.
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl &origin, Feature feature) {
                    setFeaturePermission(origin, feature, PermissionDeniedByUser);
                });
        connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
                [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    }

    // Clears only the report callback: console lines that arrive before the deferred deletion
    // reach nobody, while allowNavigation goes on guarding the page until it is gone.
    void forget() { m_page.report = {}; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override {
        return mayNavigate(m_page, m_ownLoadPending, url, isMainFrame);
    }
    // Null tells the engine that no window was made, so the request is dropped.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                  const QString &source) override {
        forwardReport(m_page, message, source);
    }
    // The base class would show message boxes for these three; here an alert passes unseen, and
    // confirm and prompt return as if cancelled.
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override {
        return false;
    }

private:
    ChallengePage m_page;
    bool m_ownLoadPending = true;
};

// Runs the challenge in a page with no view. The page is a child of the frame, so deleting the
// frame ends it too.
class HeadlessFrame final : public QObject, public ChallengeFrame {
public:
    HeadlessFrame(QWebEngineProfile *profile, ChallengePage page) {
        // The address and the config are taken out first, because the next step moves the page
        // description into GuardedPage.
        const QUrl address = page.address;
        const QString html = pageHtml(page.config);
        m_page = new GuardedPage(profile, std::move(page));
        m_page->setParent(this);
        m_page->setHtml(html, address);
    }

    void runScript(const QString &script) override { m_page->runJavaScript(script); }
    void retire() override {
        // The deletion is deferred because retire() may be called by the report's receiver, while
        // the page's console callback is still on the stack.
        m_page->forget();
        deleteLater();
    }

private:
    GuardedPage *m_page = nullptr;
};

// The visible form: a WebEngineView laid out in the host item. It is the host's child, so it goes
// with the host; the frame itself lives until it is retired.
class QuickFrame final : public QObject, public ChallengeFrame {
    Q_OBJECT
public:
    explicit QuickFrame(ChallengePage page) : m_page(std::move(page)) {}

    // Creates the view, connects its signals to the guard and only then loads the page. On false,
    // error is set and no view remains; the caller deletes the frame.
    bool attach(QQuickWebEngineProfile *profile, QQuickItem *host, QString *error) {
        QQmlEngine *engine = qmlEngine(host);
        if (!engine) {
            *error = QStringLiteral("the challenge's host item belongs to no QML engine");
            return false;
        }
        QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/vorlan/webview/ChallengeView.qml")));
        QQmlContext *context = qmlContext(host) ? qmlContext(host) : engine->rootContext();
        // The profile and the parents are set between beginCreate() and completeCreate(), so they
        // are in place by the time the view's creation completes.
        QObject *object = component.beginCreate(context);
        auto *view = qobject_cast<QQuickItem *>(object);
        // The cast gives null both when the component made nothing and when its root is no item;
        // deleting a null object is harmless.
        if (!view) {
            delete object;
            *error = QStringLiteral("the web view could not be made: ") + component.errorString();
            return false;
        }
        view->setProperty("profile", QVariant::fromValue(profile));
        view->setProperty("backgroundColor", QColor(Qt::transparent));
        view->setParentItem(host);
        // The parent item only places the view in the scene; the QObject parent is what deletes it
        // with the host.
        view->setParent(host);
        component.completeCreate();
        m_view = view;

        // The view's type comes from QML, so its signals are looked up by signature at run time.
        // An unknown name gives index -1 and an invalid method, which the check below catches.
        const QMetaObject *meta = view->metaObject();
        const QMetaMethod navigation = meta->method(meta->indexOfSignal(
            QMetaObject::normalizedSignature("navigationRequested(QWebEngineNavigationRequest*)")));
        const QMetaMethod message = meta->method(
            meta->indexOfSignal(QMetaObject::normalizedSignature("pageMessage(QString,QString)")));
        const QMetaObject *own = metaObject();
        // The slot names are text too: renaming a slot or changing its parameters still compiles,
        // but makes attach() fail here.
        if (!navigation.isValid() || !message.isValid() ||
            !connect(view, navigation, this,
                     own->method(own->indexOfSlot("onNavigation(QWebEngineNavigationRequest*)"))) ||
            !connect(view, message, this, own->method(own->indexOfSlot("onPageMessage(QString,QString)")))) {
            // Unguarded, the view must not load anything.
            delete view;
            *error = QStringLiteral("the web view's navigation could not be guarded");
            return false;
        }
        // Comes last, since this load itself passes through onNavigation() and spends the own-load
        // flag there.
        QMetaObject::invokeMethod(view, "loadHtml", Q_ARG(QString, pageHtml(m_page.config)),
                                  Q_ARG(QUrl, m_page.address));
        return true;
    }

    void runScript(const QString &script) override {
        if (m_view)
            QMetaObject::invokeMethod(m_view, "runJavaScript", Q_ARG(QString, script));
    }
    void retire() override {
        // Silenced first, as both deletions below are deferred and messages may still arrive. The
        // view needs its own deletion because it belongs to the host, not to this frame.
        m_page.report = {};
        if (m_view)
            m_view->deleteLater();
        deleteLater();
    }

public Q_SLOTS:
    void onNavigation(QWebEngineNavigationRequest *request) {
        if (mayNavigate(m_page, m_ownLoadPending, request->url(), request->isMainFrame()))
            request->accept();
        else
            request->reject();
    }
    void onPageMessage(const QString &message, const QString &source) {
        forwardReport(m_page, message, source);
    }

private:
    ChallengePage m_page;
    bool m_ownLoadPending = true;
    // Turns null by itself when the host deletes the view first; runScript() and retire() then
    // skip it.
    QPointer<QQuickItem> m_view;
};

} // namespace

// Profiles that keep nothing on disk: no cookie or cache outlives the process.
class WebEngineModule final : public QObject, public WebViewModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VorlanWebViewModule_iid)
    Q_INTERFACES(vorlan::plugins::WebViewModule)
public:
    // Without a host item the page runs headless, and error is left untouched. A frame that fails
    // to attach is deleted directly, as nobody else holds it yet; one that is returned ends
    // through its retire().
    ChallengeFrame *createFrame(ChallengePage page, QQuickItem *host, QString *error) override {
        if (!host)
            return new HeadlessFrame(headlessProfile(), std::move(page));
        auto *frame = new QuickFrame(std::move(page));
        if (!frame->attach(quickProfile(), host, error)) {
            delete frame;
            return nullptr;
        }
        return frame;
    }

private:
    // Made at first use and then shared by the module's headless frames, so in-memory cookies and
    // cache carry over from one to the next.
    QWebEngineProfile *headlessProfile() {
        if (!m_headless) {
            // Built without a storage name, this profile is off the record from the start; the
            // quick one below is set so explicitly.
            m_headless = new QWebEngineProfile(this);
            m_headless->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
            m_headless->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
            // Settings made on the profile are the defaults for every page created with it.
            QWebEngineSettings *settings = m_headless->settings();
            settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
            settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
            settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
            settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
            settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
            settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
            settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
            settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        }
        return m_headless;
    }
    QQuickWebEngineProfile *quickProfile() {
        if (!m_quick) {
            m_quick = new QQuickWebEngineProfile(this);
            m_quick->setOffTheRecord(true);
            m_quick->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
            m_quick->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
        }
        return m_quick;
    }

    // Both profiles are children of the module. Qt requires a profile to outlive its pages, so
    // frames must be gone before the module is.
    QWebEngineProfile *m_headless = nullptr;
    QQuickWebEngineProfile *m_quick = nullptr;
};

} // namespace vorlan::plugins

#include "webengine_module.moc"
