#pragma once

#include "host/plugins/app_identity.h"
#include "host/plugins/positioning_module.h"
#include "platform/device_location.h"

#include <QPluginLoader>
#include <QString>

#include <memory>

namespace vorlan::plugins {

// The device's position from GeoClue through Qt Positioning, which lives in a module of its own
// loaded at the first call. Without that module, or without a source that has a positioning method,
// location services are off. The system does not tell whether the app may ask, so the plug-in keeps
// the last answer to a request in a small file of its own: a remembered grant reads as "while in use",
// anything else as "denied", so that the precise flow asks.
class GeoClueDeviceLocation final : public platform::DeviceLocation {
    Q_OBJECT
public:
    struct Options {
        QString modulePath;     // the positioning module
        QString grantDirectory; // where the grant file lives
        QString desktopId = QString::fromLatin1(kDesktopEntry);
    };

    // The module beside the executable (or in the build tree), the grant in the app's data directory.
    static Options defaultOptions();
    explicit GeoClueDeviceLocation(Options options = defaultOptions());
    ~GeoClueDeviceLocation() override;

    QCoro::Task<bool> isLocationServiceEnabled() override;
    QCoro::Task<platform::LocationPermission> checkPermission() override;
    // One position request: an access error refuses and forgets the grant, any other outcome grants.
    QCoro::Task<platform::LocationPermission> requestPermission() override;
    QCoro::Task<platform::GeoPosition> getCurrentPosition(platform::PositionSettings settings) override;
    QCoro::Task<std::optional<platform::GeoPosition>> getLastKnownPosition() override;

    QString grantFilePath() const;

private:
    // Loads the module at the first call; none when it or its source is missing.
    PositionBackend *backend();
    QCoro::Task<PositionOutcome> requestOnce(std::chrono::milliseconds bound);
    bool hasGrant() const;
    void rememberGrant(bool granted);

    Options m_options;
    bool m_loadTried = false;
    QPluginLoader m_loader;
    std::unique_ptr<PositionBackend> m_backend;
};

} // namespace vorlan::plugins
