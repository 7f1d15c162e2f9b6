/*
 * Adds up drag overscroll at the top of a scroll view and turns a long enough pull into a refresh
 * request. Notices from the input object pass through the state's handle() to the tracker, and
 * only an End notice can complete a pull.
 */
#include "app/widgets/pull_to_refresh.h"

namespace vorlan {

bool PullToRefreshTracker::handle(const ScrollNotice &notice) {
    if (notice.axis != Qt::Vertical)
        return false;
    if (notice.extentBefore() > kResetDistance) {
        m_pulled = 0;
        return false;
    }
    using Kind = ScrollNotice::Kind;
    switch (notice.kind) {
    case Kind::Overscroll:
        // Overscroll past the start is negative: -30 and then -55 add up to 85, enough for the
        // next End.
        if (notice.overscroll < 0 && notice.extentBefore() == 0 && !notice.wheel)
            m_pulled += -notice.overscroll;
        return false;
    case Kind::End: {
        const bool complete = m_pulled >= kTriggerDistance;
        // Cleared before returning, so a second End after the same drag completes nothing.
        m_pulled = 0;
        return complete;
    }
    case Kind::DirectionChange:
        m_pulled = 0;
        return false;
    case Kind::Update:
        break;
    }
    return false;
}

PullToRefreshState::PullToRefreshState(QObject *parent) : QObject(parent) {
    connect(&m_input, &ScrollPullInput::noticed, this, &PullToRefreshState::handle);
}

void PullToRefreshState::setFlickable(QQuickItem *flickable) {
    if (flickable == m_input.flickable())
        return;
    m_input.setFlickable(flickable);
    Q_EMIT flickableChanged();
}

void PullToRefreshState::setRefreshing(bool refreshing) {
    if (m_refreshing == refreshing)
        return;
    m_refreshing = refreshing;
    Q_EMIT refreshingChanged();
}

qreal PullToRefreshState::progress() const {
    return std::min<qreal>(1, m_tracker.pulled() / PullToRefreshTracker::kTriggerDistance);
}

void PullToRefreshState::handle(const ScrollNotice &notice) {
    const qreal before = progress();
    const bool complete = m_tracker.handle(notice);
    // Progress stops at 1, so pulling beyond 80 signals no further change.
    if (progress() != before)
        Q_EMIT progressChanged();
    // A pull while a refresh runs asks for nothing more.
    if (complete && !m_refreshing)
        Q_EMIT refreshRequested();
}

} // namespace vorlan
