/*
 * Holds the chosen interface language, where an empty optional means the system's language. The
 * constructor queues a read of the saved code, while QML calls enter through requestLocale() and
 * go on to setLocale(). Both paths meet in setState(), which changes m_locale and emits
 * localeChanged only on a real change. m_chosen settles which path wins when they overlap.
 */
#include "app/l10n/locale_controller.h"

#include "app/core/async_helpers.h"
#include "platform/preference_store.h"

namespace vorlan {

std::optional<QLocale> _localeForCode(const QString &code) {
    static const char *const codes[] = {"en", "bn", "hi", "ur", "id", "ar"};
    for (const char *candidate : codes) {
        if (code == QLatin1String(candidate))
            return QLocale(QString::fromLatin1(candidate));
    }
    return std::nullopt;
}

LocaleController::LocaleController(platform::PreferenceStore *store, QObject *parent)
    : QObject(parent), m_store(store) {
    if (!m_loaded) {
        m_loaded = true;
        // Queued, so the creator can connect to the signals before readyChanged is emitted.
        QMetaObject::invokeMethod(this, &LocaleController::_loadSavedLocale, Qt::QueuedConnection);
    }
}

QString LocaleController::languageCode() const {
    return m_locale ? QLocale::languageToCode(m_locale->language()) : QString();
}

void LocaleController::_loadSavedLocale() {
    // A choice made before this queued call runs must win; without the m_chosen test the older
    // saved code would replace it.
    if (!m_chosen && m_store) {
        try {
            const QString saved =
                m_store->getString(QString::fromLatin1(kPreferenceKey)).value_or(QString()).trimmed();
            setState(_localeForCode(saved));
        } catch (...) {
            // An unreadable store leaves the system's language.
        }
    }
    // Reached after a skipped or failed read too, so whatever waits for readiness is not held up.
    m_ready = true;
    Q_EMIT readyChanged();
}

void LocaleController::setState(std::optional<QLocale> locale) {
    if (locale == m_locale)
        return;
    m_locale = std::move(locale);
    Q_EMIT localeChanged();
}

QCoro::Task<void> LocaleController::setLocale(std::optional<QLocale> locale) {
    m_chosen = true;
    // Derived before the locale is moved from on the next line.
    const QString code = locale ? QLocale::languageToCode(locale->language()) : QString();
    setState(std::move(locale));
    QPointer<platform::PreferenceStore> store = m_store;
    if (!store)
        co_return;
    const QString key = QString::fromLatin1(kPreferenceKey);
    try {
        if (code.isEmpty())
            co_await store->remove(key);
        else
            co_await store->setString(key, code);
    } catch (...) {
        // The choice stays applied for this run even when it could not be kept.
    }
}

void LocaleController::requestLocale(const QString &languageCode) {
    runDetached(setLocale(_localeForCode(languageCode.trimmed())), QStringLiteral("[locale] change"));
}

} // namespace vorlan
