#pragma once

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace vorlan::platform {
class PreferenceStore;
}

namespace vorlan {

// The first of "en", "bn", "hi", "ur", "id", "ar" whose code equals the given one exactly,
// case included; nullopt (follow the system) otherwise.
std::optional<QLocale> _localeForCode(const QString &code);

// The app-wide language choice; the provider scope owns the one instance. AppLanguage::follow
// makes the shown language track it.
class LocaleController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app scope owns the language choice")
    // "" while the system's language is followed.
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY localeChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
public:
    static constexpr const char *kPreferenceKey = "vorlan.locale";

    // A null store keeps the choice in memory only. The saved choice is read once, on the next
    // turn of the event loop; until then the system's language is followed.
    explicit LocaleController(platform::PreferenceStore *store, QObject *parent = nullptr);

    std::optional<QLocale> locale() const { return m_locale; }
    QString languageCode() const;
    bool isReady() const { return m_ready; }

    // Applies the choice at once, then stores its language code, or removes the key for
    // nullopt; a store failure is ignored.
    QCoro::Task<void> setLocale(std::optional<QLocale> locale);

    // For QML: one of the six codes, or "" to follow the system.
    Q_INVOKABLE void requestLocale(const QString &languageCode);

Q_SIGNALS:
    void localeChanged();
    void readyChanged();

private:
    void _loadSavedLocale();
    void setState(std::optional<QLocale> locale);

    QPointer<platform::PreferenceStore> m_store;
    std::optional<QLocale> m_locale;
    bool m_loaded = false;
    bool m_ready = false;
    bool m_chosen = false;
};

} // namespace vorlan
