/*
 * Reports a Flickable's drags and the wheel input over it as one stream of notices. Drags are
 * measured from changes of contentY, while wheel events come through the event filter before the
 * view moves. Both paths share m_direction, so a turn is reported ahead of the movement that made
 * it, and endScroll() resets it.
 */
#include "app/widgets/scroll_pull_input.h"

#include <QQuickWindow>
#include <QWheelEvent>

#include <cstdlib>

namespace vorlan {
namespace {
qreal real(const QQuickItem *item, const char *name) {
    return item->property(name).toReal();
}
} // namespace

ScrollPullInput::ScrollPullInput(QObject *parent) : QObject(parent) {
    m_wheelIdle.setSingleShot(true);
    m_wheelIdle.setInterval(kWheelIdleMs);
    connect(&m_wheelIdle, &QTimer::timeout, this, [this] {
        if (m_wheelActive)
            endScroll();
    });
}

void ScrollPullInput::setFlickable(QQuickItem *flickable) {
    if (m_flickable == flickable)
        return;
    // Without this the old view would go on driving the slots.
    if (m_flickable)
        disconnect(m_flickable, nullptr, this, nullptr);
    m_flickable = flickable;
    if (flickable) {
        // The first move is measured from where the new view stands, not from the old view's
        // offset.
        m_lastPosition = real(flickable, "contentY");
        connect(flickable, &QQuickItem::windowChanged, this, &ScrollPullInput::watchWindow);
        connect(flickable, SIGNAL(contentYChanged()), this, SLOT(onContentMoved()));
        connect(flickable, SIGNAL(draggingChanged()), this, SLOT(onDraggingChanged()));
        connect(flickable, SIGNAL(movementEnded()), this, SLOT(onMovementEnded()));
    }
    watchWindow();
}

void ScrollPullInput::watchWindow() {
    // Wheel events pass the window first; the filter only watches them.
    m_window.watch(m_flickable ? m_flickable->window() : nullptr);
}

ScrollNotice ScrollPullInput::current(ScrollNotice::Kind kind) const {
    ScrollNotice notice;
    notice.kind = kind;
    if (!m_flickable)
        return notice;
    const QQuickItem *f = m_flickable;
    notice.position = real(f, "contentY");
    notice.minExtent = real(f, "originY") - real(f, "topMargin");
    // Content 1000 high in a view of 600 without margins ends at 400. Content of 300 would give
    // -300, so the clamp lets both ends coincide at the start.
    notice.maxExtent = std::max(notice.minExtent, real(f, "originY") + real(f, "contentHeight") +
                                                      real(f, "bottomMargin") - f->height());
    notice.extentAfter = std::max<qreal>(0, notice.maxExtent - notice.position);
    return notice;
}

void ScrollPullInput::emitKind(ScrollNotice::Kind kind, qreal overscroll, bool wheel) {
    ScrollNotice notice = current(kind);
    notice.overscroll = overscroll;
    notice.wheel = wheel;
    Q_EMIT noticed(notice);
}

void ScrollPullInput::turnTo(int direction) {
    // The first input of a scroll differs from 0, so it reports a direction change too.
    if (direction == 0 || direction == m_direction)
        return;
    m_direction = direction;
    emitKind(ScrollNotice::Kind::DirectionChange);
}

void ScrollPullInput::endScroll() {
    m_direction = 0;
    m_wheelActive = false;
    m_wheelIdle.stop();
    emitKind(ScrollNotice::Kind::End);
}

void ScrollPullInput::onContentMoved() {
    if (!m_flickable)
        return;
    const qreal before = m_lastPosition;
    const ScrollNotice now = current();
    // Stored before the returns below, so the next delta starts from this position.
    m_lastPosition = now.position;
    const qreal delta = now.position - before;
    if (delta == 0)
        return;
    // Only the user's own drag pulls; a bounce back or a flick's run-out is a plain update.
    if (m_flickable->property("dragging").toBool()) {
        turnTo(delta > 0 ? 1 : -1);
        if (delta > 0 && now.position > now.maxExtent) {
            // Counts only the growth past the end: with the end at 400, moving from 390 to 410
            // reports 10, and on to 425 reports 15.
            emitKind(ScrollNotice::Kind::Overscroll, now.position - std::max(before, now.maxExtent));
            return;
        }
        if (delta < 0 && now.position < now.minExtent) {
            // The same at the start, with negative values: with the start at 0, moving from 5 to
            // -12 reports -12.
            emitKind(ScrollNotice::Kind::Overscroll, now.position - std::min(before, now.minExtent));
            return;
        }
    }
    Q_EMIT noticed(now);
}

void ScrollPullInput::onDraggingChanged() {
    if (m_flickable && !m_flickable->property("dragging").toBool())
        endScroll();
}

void ScrollPullInput::onMovementEnded() {
    // During a wheel scroll the idle timer or the gesture's end phase reports the End instead.
    if (!m_wheelActive)
        emitKind(ScrollNotice::Kind::End);
}

bool ScrollPullInput::eventFilter(QObject *watched, QEvent *event) {
    if (m_window.watches(watched) && event->type() == QEvent::Wheel && m_flickable &&
        m_flickable->isVisible()) {
        const auto &wheel = static_cast<const QWheelEvent &>(*event);
        if (m_flickable->contains(m_flickable->mapFromScene(wheel.position())))
            onWheel(wheel);
    }
    // The event is never consumed, so the view still scrolls by it.
    return false;
}

void ScrollPullInput::onWheel(const QWheelEvent &event) {
    if (event.phase() == Qt::ScrollEnd) {
        endScroll();
        return;
    }
    // The pixel delta is preferred when there is one: a y of -15 gives an amount of 15. Without
    // it, an angle of -120 gives 40.
    const QPoint pixels = event.pixelDelta();
    const QPoint angle = event.angleDelta();
    if (std::abs(angle.x()) > std::abs(angle.y()) || std::abs(pixels.x()) > std::abs(pixels.y()))
        return; // sideways input
    // Positive: towards the end of the content.
    const qreal amount = !pixels.isNull() ? -qreal(pixels.y()) : -qreal(angle.y()) / 120.0 * kNotchPixels;
    if (amount == 0)
        return;
    m_wheelActive = true;
    // A wheel has no gesture end of its own: a pause ends its scroll.
    if (event.phase() == Qt::NoScrollPhase)
        m_wheelIdle.start();
    turnTo(amount > 0 ? 1 : -1);
    // The filter sees the input before the view moves by it: a view at its end cannot move on.
    const ScrollNotice now = current();
    // Half a pixel of slack lets a view resting at 399.7 of 400 count as being at its end.
    if (amount > 0 && now.maxExtent - now.position < 0.5)
        emitKind(ScrollNotice::Kind::Overscroll, amount, true);
    else if (amount < 0 && now.position - now.minExtent < 0.5)
        emitKind(ScrollNotice::Kind::Overscroll, amount, true);
    else
        Q_EMIT noticed(now);
}

} // namespace vorlan
