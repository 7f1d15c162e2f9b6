/*
 * Answers location requests through a positioning module that is loaded on first use. Each call
 * goes through backend(), which yields null when the module is missing or has no service, and a
 * position request then waits in requestOnce for the module's callback. The permission is this
 * app's own record: requestPermission tries a real position request and keeps the result as a
 * small file, which checkPermission looks for later.
 */
#include "host/plugins/geoclue_device_location.h"
#include "host/plugins/lazy_module.h"

#include "app/core/files.h"
#include "app/core/log.h"

#include "platform/platform_error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <qcoro/qcorosignal.h>

namespace vorlan::plugins {
namespace {

const QString kModuleFile = QStringLiteral("libvorlan_positioning.so");
const QString kGrantFile = QStringLiteral("location-permission");

// Carries one outcome from the backend's callback to the waiting coroutine.
class OutcomeWaiter : public QObject {
    Q_OBJECT
public:
    // Set before done() is emitted, so a caller can tell that the outcome came before it began to
    // wait.
    bool settled = false;
    PositionOutcome outcome;
Q_SIGNALS:
    void done();
};

// Unknown, like a value outside the enum, falls through to "position_unavailable".
QString failureCode(PositionFailure failure) {
    switch (failure) {
    case PositionFailure::Access:
        return QStringLiteral("permission_denied");
    case PositionFailure::Closed:
        return QStringLiteral("service_closed");
    case PositionFailure::Timeout:
        return QStringLiteral("timeout");
    case PositionFailure::Unknown:
        break;
    }
    return QStringLiteral("position_unavailable");
}

} // namespace

GeoClueDeviceLocation::Options GeoClueDeviceLocation::defaultOptions() {
    Options options;
    options.modulePath = lazyModulePath(kModuleFile, QStringLiteral(VORLAN_POSITIONING_MODULE));
    options.grantDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return options;
}

GeoClueDeviceLocation::GeoClueDeviceLocation(Options options) : m_options(std::move(options)) {}

// The module stays loaded: its backend goes first, and Qt keeps plug-in libraries for the process.
GeoClueDeviceLocation::~GeoClueDeviceLocation() = default;

// Loads the module at most once: a failed load is not repeated for the life of this object.
// Availability is asked on every call, so a service that comes or goes is noticed. The pointer
// stays owned by m_backend.
PositionBackend *GeoClueDeviceLocation::backend() {
    if (!m_loadTried) {
        m_loadTried = true;
        if (auto *module = loadLazyModule<PositioningModule>(m_loader, m_options.modulePath,
                                                             QStringLiteral("[location] positioning module")))
            m_backend = module->createBackend(m_options.desktopId);
    }
    return m_backend && m_backend->available() ? m_backend.get() : nullptr;
}

QCoro::Task<bool> GeoClueDeviceLocation::isLocationServiceEnabled() {
    co_return backend() != nullptr;
}

// Looks only for the stored grant; neither the module is loaded nor the service asked.
QCoro::Task<platform::LocationPermission> GeoClueDeviceLocation::checkPermission() {
    co_return hasGrant() ? platform::LocationPermission::WhileInUse : platform::LocationPermission::Denied;
}

QCoro::Task<platform::LocationPermission> GeoClueDeviceLocation::requestPermission() {
    if (!backend())
        co_return platform::LocationPermission::Denied;
    QCoro::Task<PositionOutcome> requesting = requestOnce(std::chrono::seconds(15));
    const PositionOutcome outcome = co_await std::move(requesting);
    // Only a refusal of access counts as a no. A timeout after 15 seconds still means the request
    // was not refused, so it is stored as a grant.
    const bool granted = outcome.fix || outcome.failure != PositionFailure::Access;
    rememberGrant(granted);
    co_return granted ? platform::LocationPermission::WhileInUse : platform::LocationPermission::Denied;
}

// Does not look at the stored grant; a refusal by the service comes back as "permission_denied".
QCoro::Task<platform::GeoPosition>
GeoClueDeviceLocation::getCurrentPosition(platform::PositionSettings settings) {
    if (!backend())
        throw platform::PlatformError(QStringLiteral("services_off"),
                                      QStringLiteral("location services are off"));
    QCoro::Task<PositionOutcome> requesting = requestOnce(settings.timeLimit);
    const PositionOutcome outcome = co_await std::move(requesting);
    if (!outcome.fix)
        throw platform::PlatformError(failureCode(outcome.failure), outcome.message);
    co_return platform::GeoPosition{outcome.fix->latitude, outcome.fix->longitude};
}

QCoro::Task<std::optional<platform::GeoPosition>> GeoClueDeviceLocation::getLastKnownPosition() {
    PositionBackend *source = backend();
    const std::optional<PositionFix> fix = source ? source->lastKnown() : std::nullopt;
    if (!fix)
        co_return std::nullopt;
    co_return platform::GeoPosition{fix->latitude, fix->longitude};
}

// Needs a non-null m_backend, so callers test backend() first.
QCoro::Task<PositionOutcome> GeoClueDeviceLocation::requestOnce(std::chrono::milliseconds bound) {
    // Shared with the callback, so the waiter lives as long as either side needs it.
    auto waiter = std::make_shared<OutcomeWaiter>();
    m_backend->requestUpdate(int(bound.count()), [waiter](PositionOutcome outcome) {
        waiter->outcome = std::move(outcome);
        waiter->settled = true;
        Q_EMIT waiter->done();
    });
    // The callback may run inside requestUpdate. Its done() has then passed before anyone
    // listened, and waiting for it would never end.
    if (!waiter->settled) {
        auto done = qCoro(waiter.get(), &OutcomeWaiter::done);
        co_await std::move(done);
    }
    co_return waiter->outcome;
}

QString GeoClueDeviceLocation::grantFilePath() const {
    return QDir(m_options.grantDirectory).filePath(kGrantFile);
}

bool GeoClueDeviceLocation::hasGrant() const {
    const QFileInfo info(grantFilePath());
    // Existence is the whole record; the content is not read. A symbolic link does not count.
    return info.isFile() && !info.isSymLink();
}

void GeoClueDeviceLocation::rememberGrant(bool granted) {
    const QString path = grantFilePath();
    if (!granted) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(m_options.grantDirectory);
    // A failed write does not change the answer requestPermission gives now, but checkPermission
    // will find no grant later.
    try {
        writeFileAtomically(path, QByteArrayView("granted\n"));
    } catch (const std::exception &error) {
        logLine(QStringLiteral("[location] could not remember the location grant: ") +
                QString::fromUtf8(error.what()));
    }
}

} // namespace vorlan::plugins

#include "geoclue_device_location.moc"
