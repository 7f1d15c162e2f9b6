#pragma once

// What the device location plug-in asks of its positioning module. The module is the only part of
// Vorlan that links Qt Positioning; the plug-in loads it with QPluginLoader at its first call, so
// the executable does not load Qt Positioning at start. Nothing here names a Qt Positioning type.

#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>
#include <optional>

namespace vorlan::plugins {

struct PositionFix {
    double latitude = 0;
    double longitude = 0;
};

enum class PositionFailure { Access, Closed, Timeout, Unknown };

struct PositionOutcome {
    std::optional<PositionFix> fix;
    PositionFailure failure = PositionFailure::Unknown; // when there is no fix
    QString message;
};

// One source of the device's position.
class PositionBackend {
public:
    virtual ~PositionBackend() = default;
    // A source with at least one positioning method.
    virtual bool available() const = 0;
    // One update within `timeoutMs`; `done` is called once, on this thread, unless the backend goes
    // first.
    virtual void requestUpdate(int timeoutMs, std::function<void(PositionOutcome)> done) = 0;
    // The source's last fix, none when it has no valid one.
    virtual std::optional<PositionFix> lastKnown() const = 0;
};

class PositioningModule {
public:
    virtual ~PositioningModule() = default;
    // `desktopId` names the app to the system's location service.
    virtual std::unique_ptr<PositionBackend> createBackend(const QString &desktopId) = 0;
};

} // namespace vorlan::plugins

#define VorlanPositioningModule_iid "org.vorlan.PositioningModule/1.0"
Q_DECLARE_INTERFACE(vorlan::plugins::PositioningModule, VorlanPositioningModule_iid)
