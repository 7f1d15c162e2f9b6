#include "app/theme_mode.h"

#include "app/core/async_helpers.h"
#include "platform/preference_store.h"

namespace vorlan {

namespace {

QString themeModeText(ThemeMode mode) {
    return mode == ThemeMode::Light ? QStringLiteral("light") : QStringLiteral("dark");
}

} // namespace

Brightness _resolveBrightnessForThemeMode(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::Light:
        return Brightness::Light;
    case ThemeMode::Dark:
        return Brightness::Dark;
    case ThemeMode::System:
        break;
    }
    return platformBrightness();
}

void syncActiveThemeMode(ThemeMode mode) {
    setActiveAppBrightness(_resolveBrightnessForThemeMode(mode));
}

ThemeModeController::ThemeModeController(platform::PreferenceStore *store, QObject *parent)
    : QObject(parent), m_store(store) {
    syncActiveThemeMode(ThemeMode::Dark);
    if (!m_loaded) {
        m_loaded = true;
        // Not awaited: the first frames show the default while the saved mode is read.
        QMetaObject::invokeMethod(this, &ThemeModeController::_loadSavedThemeMode, Qt::QueuedConnection);
    }
}

void ThemeModeController::_loadSavedThemeMode() {
    if (!m_chosen && m_store) {
        try {
            const QString saved = m_store->getString(QString::fromLatin1(kPreferenceKey)).value_or(QString());
            syncActiveThemeMode(saved == u"light" ? ThemeMode::Light : ThemeMode::Dark);
            if (saved == u"light")
                setState(ThemeMode::Light);
            else if (saved == u"dark")
                setState(ThemeMode::Dark);
        } catch (...) {
            // An unreadable store leaves the default.
        }
    }
    m_ready = true;
    Q_EMIT readyChanged();
}

void ThemeModeController::setState(ThemeMode mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT themeModeChanged();
}

QCoro::Task<void> ThemeModeController::setThemeMode(ThemeMode mode) {
    m_chosen = true;
    syncActiveThemeMode(mode);
    setState(mode);
    QPointer<platform::PreferenceStore> store = m_store;
    if (!store)
        co_return;
    try {
        co_await store->setString(QString::fromLatin1(kPreferenceKey), themeModeText(mode));
    } catch (...) {
        // The mode stays applied for this run even when it could not be kept.
    }
}

QCoro::Task<void> ThemeModeController::toggleThemeMode() {
    co_await setThemeMode(m_mode == ThemeMode::Dark ? ThemeMode::Light : ThemeMode::Dark);
}

void ThemeModeController::requestThemeMode(ThemeMode mode) {
    // The mode applies before the first suspension; the store write finishes on its own.
    runDetached(setThemeMode(mode), QStringLiteral("[theme] mode change"));
}

void ThemeModeController::requestToggle() {
    runDetached(toggleThemeMode(), QStringLiteral("[theme] mode toggle"));
}

} // namespace vorlan
