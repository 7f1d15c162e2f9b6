#pragma once

#include "app/app_palette.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace vorlan::platform {
class PreferenceStore;
}

namespace vorlan {

// The app-wide theme mode; the provider scope owns the one instance.
class ThemeModeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app scope owns the theme mode")
    Q_PROPERTY(ThemeMode themeMode READ themeMode NOTIFY themeModeChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
public:
    enum class ThemeMode { System, Light, Dark };
    Q_ENUM(ThemeMode)

    static constexpr const char *kPreferenceKey = "vorlan.theme_mode";

    // A null store keeps the mode in memory only. The saved mode is read once, on the next turn
    // of the event loop; until then the mode is dark.
    explicit ThemeModeController(platform::PreferenceStore *store, QObject *parent = nullptr);

    ThemeMode themeMode() const { return m_mode; }
    // True once the saved mode has been read (or found absent or unreadable).
    bool isReady() const { return m_ready; }

    // Applies the mode at once, then stores "light" or "dark"; a store failure is ignored.
    QCoro::Task<void> setThemeMode(ThemeMode mode);
    // Light when the mode is dark, else dark.
    QCoro::Task<void> toggleThemeMode();

    // For QML, which starts the change without waiting for the store.
    Q_INVOKABLE void requestThemeMode(ThemeMode mode);
    Q_INVOKABLE void requestToggle();

Q_SIGNALS:
    void themeModeChanged();
    void readyChanged();

private:
    void _loadSavedThemeMode();
    void setState(ThemeMode mode);

    QPointer<platform::PreferenceStore> m_store;
    ThemeMode m_mode = ThemeMode::Dark;
    bool m_loaded = false;
    bool m_ready = false;
    // A choice made before the saved mode was read wins over it.
    bool m_chosen = false;
};

using ThemeMode = ThemeModeController::ThemeMode;

// Dark for dark, light for light, and for system the platform's brightness at this moment (it
// is not followed afterwards).
Brightness _resolveBrightnessForThemeMode(ThemeMode mode);
void syncActiveThemeMode(ThemeMode mode);

} // namespace vorlan
