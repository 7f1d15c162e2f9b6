#pragma once

#include "app/widgets/window_event_watch.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

#include <algorithm>

class QWheelEvent;

namespace vorlan {

// One report of a scroll view, as the pull gestures read it. Positions are the view's content
// offset; `overscroll` is what was pulled past an end: above 0 past the end, below 0 past the start.
struct ScrollNotice {
    enum class Kind { Update, Overscroll, End, DirectionChange };
    Kind kind = Kind::Update;
    Qt::Orientation axis = Qt::Vertical;
    qreal position = 0;
    qreal minExtent = 0;
    qreal maxExtent = 0;
    qreal overscroll = 0;
    qreal extentAfter = 0;
    // The overscroll came from a wheel or a touchpad, not from a drag.
    bool wheel = false;

    qreal extentBefore() const { return std::max<qreal>(0, position - minExtent); }
};

// Turns what a vertical Flickable does into ScrollNotices. A drag past either end reports the
// growth of its overshoot as overscroll. A Flickable does not overshoot on a wheel or touchpad,
// so downward input at the end (upward at the start) counts as overscroll too: a wheel notch
// (angle 120) as 40 pixels, a touchpad by its pixel delta. A drag's release, the end of a
// movement, a touchpad gesture's end or 300 ms without wheel input end a scroll; input that turns
// round is a direction change.
class ScrollPullInput : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kNotchPixels = 40;
    static constexpr int kWheelIdleMs = 300;

    explicit ScrollPullInput(QObject *parent = nullptr);

    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);

    // Where the view stands now.
    ScrollNotice current(ScrollNotice::Kind kind = ScrollNotice::Kind::Update) const;

Q_SIGNALS:
    void noticed(const vorlan::ScrollNotice &notice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // Flickable's own signals, reached by name: its type is not public.
    void onContentMoved();
    void onDraggingChanged();
    void onMovementEnded();

private:
    void watchWindow();
    void onWheel(const QWheelEvent &event);
    void emitKind(ScrollNotice::Kind kind, qreal overscroll = 0, bool wheel = false);
    void turnTo(int direction);
    void endScroll();

    QPointer<QQuickItem> m_flickable;
    WindowEventWatch m_window{this};
    QTimer m_wheelIdle;
    qreal m_lastPosition = 0;
    int m_direction = 0; // of the input under way: 1 forward (down), -1 back, 0 none
    bool m_wheelActive = false;
};

} // namespace vorlan
