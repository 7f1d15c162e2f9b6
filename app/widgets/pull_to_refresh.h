#pragma once

#include "app/widgets/scroll_pull_input.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <qqmlintegration.h>

namespace vorlan {

// The pull past the start of a scroll view that asks for a refresh: what a drag pulls at the top
// adds up, and a scroll end with 80 pixels or more pulled asks once. Moving more than 24 pixels
// away from the top, turning round or ending the scroll starts again from 0. A wheel or a
// touchpad scrolling on at the top pulls nothing: on a desktop that is a scroll that overshot,
// not a request to reload.
class PullToRefreshTracker {
public:
    static constexpr qreal kResetDistance = 24;
    static constexpr qreal kTriggerDistance = 80;

    // True when this notice completes a pull.
    bool handle(const ScrollNotice &notice);
    qreal pulled() const { return m_pulled; }

private:
    qreal m_pulled = 0;
};

// A scroll view's pull-to-refresh: the view's screen runs the refresh when asked and says while
// it runs; the indicator draws `progress` while pulling and turns while `refreshing`.
class PullToRefreshState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(bool refreshing READ refreshing WRITE setRefreshing NOTIFY refreshingChanged)
    // 0 to 1: how far the pull has come towards a refresh.
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
public:
    explicit PullToRefreshState(QObject *parent = nullptr);

    QQuickItem *flickable() const { return m_input.flickable(); }
    void setFlickable(QQuickItem *flickable);
    bool refreshing() const { return m_refreshing; }
    void setRefreshing(bool refreshing);
    qreal progress() const;

    void handle(const ScrollNotice &notice);

Q_SIGNALS:
    void flickableChanged();
    void refreshingChanged();
    void progressChanged();
    void refreshRequested();

private:
    ScrollPullInput m_input;
    PullToRefreshTracker m_tracker;
    bool m_refreshing = false;
};

} // namespace vorlan
