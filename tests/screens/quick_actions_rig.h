/*
 * Puts the quick actions in a world that a test controls: HTTP answers come from a fake server,
 * the clock moves by hand, and copied texts, opened links and messages are kept in lists. The
 * constructor resets the shared language, scope and router before it installs services that point
 * at the rig's own members. The destructor withdraws those services first, so the rig has to
 * outlive each state built from it.
 */
#pragma once

#include "app/app_router.h"
#include "app/core/async_helpers.h"
#include "app/l10n/app_localizations.h"
#include "app/providers/app_scope.h"
#include "app/screens/contact/clipboard.h"
#include "app/screens/home/quick_actions.h"
#include "app/services/api_service.h"
#include "fake_http_server.h"
#include "fake_preference_store.h"
#include "manual_clock.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "tests/services/api_test_settings.h"

#include <QStringList>

#include <stdexcept>

namespace vorlan::test {

// The link opener and the clipboard, recorded.
struct FakeOutside : Clipboard {
    QStringList copied;
    QList<QPair<QUrl, QStringList>> opened;
    bool opens = true;
    bool throws = false;

    QCoro::Task<void> setText(QString text) override {
        copied << text;
        co_return;
    }
    // The closure captures `this`, so it must not be called once this object is gone. The link is
    // recorded before `throws` is looked at, so a failing open still appears in `opened`.
    std::function<QCoro::Task<bool>(QUrl, QStringList)> opener() {
        return [this](QUrl url, QStringList schemes) -> QCoro::Task<bool> {
            opened.append({url, schemes});
            if (throws)
                throw std::runtime_error("no handler");
            co_return opens;
        };
    }
};

// The quick actions' world: the backend on a fake server, a clock moved by hand, a recorded
// clipboard and opener, the app's router at home, in English.
struct QuickRig {
    ScopedPlugin<platform::PreferenceStore, FakePreferenceStore> prefs;
    FakeHttpServer server;
    // Declared after `server` because members are built in order and the base address is taken
    // from it.
    ApiService api{base(server), nullptr, fastSettings()};
    ManualClock clock;
    FakeOutside outside;
    QStringList messages;

    QuickRig() {
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        AppLanguage::instance().setUserLocale(std::nullopt);
        AppLanguage::instance().refresh();
        AppScope::resetInstanceForTests();
        // The router is shared by the whole process, so a location left by an earlier test is
        // replaced here.
        AppRouter::instance().go(QStringLiteral("/"));
        QuickActionsServices::setForTests(services());
    }
    ~QuickRig() {
        // The installed services hold pointers to `api`, `clock` and `outside`, so they go before
        // those members are destroyed.
        QuickActionsServices::setForTests(std::nullopt);
        AppScope::resetInstanceForTests();
        AppLanguage::instance().setUserLocale(std::nullopt);
        setSystemPreferredLanguagesForTesting(std::nullopt);
        AppLanguage::instance().refresh();
    }
    QuickActionsServices services() {
        QuickActionsServices s;
        s.api = &api;
        s.router = &AppRouter::instance();
        s.clipboard = &outside;
        s.open = outside.opener();
        s.clock = &clock;
        return s;
    }
    // A state whose messages land in `messages`.
    std::unique_ptr<QuickActionsState> makeState(QuickActionsServices s) {
        auto state = std::make_unique<QuickActionsState>(std::move(s));
        // The lambda writes to this rig and has no context object to cut the connection, so the
        // state must be destroyed before the rig.
        QObject::connect(state.get(), &QuickActionsState::message,
                         [this](const QString &m) { messages << m; });
        return state;
    }
    std::unique_ptr<QuickActionsState> makeState() { return makeState(services()); }
    void captchaConfig(const QByteArray &json) {
        server.on("GET", "/api/v1/captcha/config", FakeResponse::json(200, json));
    }
};

} // namespace vorlan::test
