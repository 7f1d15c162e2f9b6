// The positioning module: Qt Positioning's GeoClue source behind the plug-in's small interface.

#include "host/plugins/positioning_module.h"

#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace vorlan::plugins {
namespace {

// Errors without a counterpart in PositionFailure fall into Unknown.
PositionFailure failureOf(QGeoPositionInfoSource::Error error) {
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return PositionFailure::Access;
    case QGeoPositionInfoSource::ClosedError:
        return PositionFailure::Closed;
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return PositionFailure::Timeout;
    default:
        return PositionFailure::Unknown;
    }
}

// Shares one position request among all callers that ask while it runs. A non-empty m_waiting
// means a request is under way; finish() is the one place that ends it, whether by a position, an
// error or the timer.
class QtPositionBackend final : public QObject, public PositionBackend {
public:
    explicit QtPositionBackend(const QString &desktopId) {
        QVariantMap parameters;
        parameters.insert(QStringLiteral("desktopId"), desktopId);
        // The source is a child of this object and is freed with it. createSource() gives null
        // when the plug-in is missing; the object then stays usable, and each method answers for
        // the missing source.
        m_source = QGeoPositionInfoSource::createSource(QStringLiteral("geoclue2"), parameters, this);
        if (!m_source)
            return;
        // The most exact fix the system can give.
        m_source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
        connect(m_source, &QGeoPositionInfoSource::positionUpdated, this,
                [this](const QGeoPositionInfo &info) {
                    const QGeoCoordinate c = info.coordinate();
                    // An update without a usable coordinate ends the request too, so nobody is
                    // left waiting.
                    if (c.isValid())
                        finish({PositionFix{c.latitude(), c.longitude()}, PositionFailure::Unknown, {}});
                    else
                        finish({std::nullopt, PositionFailure::Unknown,
                                QStringLiteral("the position was not valid")});
                });
        connect(
            m_source, &QGeoPositionInfoSource::errorOccurred, this,
            [this](QGeoPositionInfoSource::Error error) {
                finish({std::nullopt, failureOf(error), QStringLiteral("position error %1").arg(int(error))});
            });
        m_bound.setSingleShot(true);
        connect(&m_bound, &QTimer::timeout, this, [this] {
            finish({std::nullopt, PositionFailure::Timeout, QStringLiteral("no position in time")});
        });
    }

    // A source can exist and still offer no method of finding a position, so both are tested.
    bool available() const override {
        return m_source &&
               m_source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
    }

    // Calls `done` once with the outcome; without a source it does so before returning.
    void requestUpdate(int timeoutMs, std::function<void(PositionOutcome)> done) override {
        if (!m_source) {
            done({std::nullopt, PositionFailure::Unknown, QStringLiteral("no position source")});
            return;
        }
        // Queued before the source is asked, so an answer that comes at once still finds its
        // receiver. Callers who join a running request share its time limit.
        m_waiting.push_back(std::move(done));
        if (m_waiting.size() > 1)
            return; // one request serves everyone waiting
        // The source should give up by itself; this bound holds when it does not.
        m_bound.start(timeoutMs + 500);
        m_source->requestUpdate(timeoutMs);
    }

    // Starts no request; a source that remembers nothing returns an invalid coordinate, which
    // becomes an empty result.
    std::optional<PositionFix> lastKnown() const override {
        if (!m_source)
            return std::nullopt;
        const QGeoCoordinate c = m_source->lastKnownPosition().coordinate();
        if (!c.isValid())
            return std::nullopt;
        return PositionFix{c.latitude(), c.longitude()};
    }

private:
    // Gives everyone waiting the same outcome. With nobody waiting, as when a late answer follows
    // a time-out, it calls nothing.
    void finish(const PositionOutcome &outcome) {
        m_bound.stop();
        std::vector<std::function<void(PositionOutcome)>> waiting;
        // The list is emptied before the callbacks run, so one that calls requestUpdate() again
        // starts a fresh request instead of changing the list being walked.
        waiting.swap(m_waiting);
        for (auto &done : waiting)
            done(outcome);
    }

    QGeoPositionInfoSource *m_source = nullptr;
    QTimer m_bound;
    std::vector<std::function<void(PositionOutcome)>> m_waiting;
};

class QtPositioningModule final : public QObject, public PositioningModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VorlanPositioningModule_iid)
    Q_INTERFACES(vorlan::plugins::PositioningModule)
public:
    std::unique_ptr<PositionBackend> createBackend(const QString &desktopId) override {
        return std::make_unique<QtPositionBackend>(desktopId);
    }
};

} // namespace
} // namespace vorlan::plugins

#include "qt_positioning_module.moc"
