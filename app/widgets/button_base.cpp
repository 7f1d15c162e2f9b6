/*
 * Turns mouse, key, hover and focus events into a pressed state, a hover state, a focus ring state
 * and one clicked signal, and keeps a background and a content item sized to the button. The
 * pointer and Space can hold the button at the same time, each with its own flag, and the pressed
 * state is worked out from both, so letting go of one does not lift the other. Layout work is held
 * back until componentComplete, which measures the two items and places them once; after that a
 * change of size, padding or item places them again.
 */
#include "app/widgets/button_base.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vorlan {

// These calls match the defaults of m_focusPolicy and m_hoverEnabled. The setters return early on
// an unchanged value, so they would not apply the defaults later.
ButtonBase::ButtonBase(QQuickItem *parent) : QQuickItem(parent) {
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
}

void ButtonBase::setText(const QString &text) {
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void ButtonBase::setHoverEnabled(bool enabled) {
    if (enabled == m_hoverEnabled)
        return;
    m_hoverEnabled = enabled;
    setAcceptHoverEvents(enabled);
    // With hover events off no leave event may come, so the hovered state is cleared here.
    if (!enabled)
        setHovered(false);
    Q_EMIT hoverEnabledChanged();
}

void ButtonBase::setFocusPolicy(Qt::FocusPolicy policy) {
    if (policy == m_focusPolicy)
        return;
    m_focusPolicy = policy;
    setActiveFocusOnTab(policy & Qt::TabFocus);
    Q_EMIT focusPolicyChanged();
}

void ButtonBase::setPadding(qreal padding) {
    if (qFuzzyCompare(padding, m_padding))
        return;
    m_padding = padding;
    Q_EMIT paddingChanged();
    // Each side that is not set follows the padding.
    if (!m_left)
        Q_EMIT leftPaddingChanged();
    if (!m_right)
        Q_EMIT rightPaddingChanged();
    if (!m_top)
        Q_EMIT topPaddingChanged();
    if (!m_bottom)
        Q_EMIT bottomPaddingChanged();
    Q_EMIT availableWidthChanged();
    Q_EMIT availableHeightChanged();
    placeItems();
}

// Stores a side's own value, or nullopt to hand it back to the shared padding. With padding 8,
// setting the left side to 8 still counts as a change: the side is then fixed and stays 8 when the
// padding becomes 12.
void ButtonBase::setSidePadding(std::optional<qreal> &side, std::optional<qreal> value,
                                void (ButtonBase::*changed)(), Qt::Orientation along) {
    if (side == value)
        return;
    side = value;
    Q_EMIT(this->*changed)();
    if (along == Qt::Horizontal)
        Q_EMIT availableWidthChanged();
    else
        Q_EMIT availableHeightChanged();
    placeItems();
}

qreal ButtonBase::availableWidth() const {
    return qMax<qreal>(0, width() - leftPadding() - rightPadding());
}

qreal ButtonBase::availableHeight() const {
    return qMax<qreal>(0, height() - topPadding() - bottomPadding());
}

const ButtonBase::Slot ButtonBase::kBackground{&ButtonBase::m_background, &ButtonBase::m_backgroundSize,
                                               &ButtonBase::implicitBackgroundWidthChanged,
                                               &ButtonBase::implicitBackgroundHeightChanged};
const ButtonBase::Slot ButtonBase::kContent{&ButtonBase::m_contentItem, &ButtonBase::m_contentSize,
                                            &ButtonBase::implicitContentWidthChanged,
                                            &ButtonBase::implicitContentHeightChanged};

void ButtonBase::setBackground(QQuickItem *item) {
    if (item == m_background)
        return;
    // Behind the content, as a background is, unless it sets its own stacking.
    takeItem(kBackground, item, -1);
    Q_EMIT backgroundChanged();
}

void ButtonBase::setContentItem(QQuickItem *item) {
    if (item == m_contentItem)
        return;
    takeItem(kContent, item, 0);
    Q_EMIT contentItemChanged();
}

// Swaps the item in one slot. The old item is only unparented, not deleted, and loses all its
// connections to this button, so it can no longer trigger a measurement.
void ButtonBase::takeItem(const Slot &slot, QQuickItem *item, qreal z) {
    QPointer<QQuickItem> &current = this->*slot.item;
    if (current) {
        disconnect(current, nullptr, this, nullptr);
        current->setParentItem(nullptr);
    }
    current = item;
    if (item) {
        item->setParentItem(this);
        if (qFuzzyIsNull(item->z()))
            item->setZ(z);
        // The reference to slot is held for as long as the connection lives, so slot must be one
        // of the static ones.
        connect(item, &QQuickItem::implicitWidthChanged, this, [this, &slot] { updateImplicitSize(slot); });
        connect(item, &QQuickItem::implicitHeightChanged, this, [this, &slot] { updateImplicitSize(slot); });
    }
    updateImplicitSize(slot);
    placeItems();
}

void ButtonBase::updateImplicitSize(const Slot &slot) {
    // Until the button is complete its own bindings may not all hold yet (its width among them),
    // so what follows from the sizes waits for completion.
    if (!isComponentComplete())
        return;
    const QQuickItem *item = this->*slot.item;
    const QSizeF size = item ? QSizeF(item->implicitWidth(), item->implicitHeight()) : QSizeF(0, 0);
    QSizeF &kept = this->*slot.implicitSize;
    const QSizeF old = kept;
    // Both dimensions are stored before either signal, so a handler reads a consistent pair.
    kept = size;
    if (size.width() != old.width())
        Q_EMIT(this->*slot.widthChanged)();
    if (size.height() != old.height())
        Q_EMIT(this->*slot.heightChanged)();
}

// For a 100 by 40 button with padding 8, the background covers all of it and the content sits at
// 8,8 with 84 by 24.
void ButtonBase::placeItems() {
    if (!isComponentComplete())
        return;
    if (m_background) {
        m_background->setPosition({0, 0});
        m_background->setSize(size());
    }
    if (m_contentItem) {
        m_contentItem->setPosition({leftPadding(), topPadding()});
        m_contentItem->setSize({availableWidth(), availableHeight()});
    }
}

void ButtonBase::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (!isComponentComplete())
        return;
    if (newGeometry.width() != oldGeometry.width())
        Q_EMIT availableWidthChanged();
    if (newGeometry.height() != oldGeometry.height())
        Q_EMIT availableHeightChanged();
    if (newGeometry.size() != oldGeometry.size())
        placeItems();
}

void ButtonBase::componentComplete() {
    // The base call comes first, since isComponentComplete is false until it runs. Measuring
    // precedes placing, because a binding on the implicit sizes may resize the button.
    QQuickItem::componentComplete();
    updateImplicitSize(kBackground);
    updateImplicitSize(kContent);
    Q_EMIT availableWidthChanged();
    Q_EMIT availableHeightChanged();
    placeItems();
}

void ButtonBase::setPressed(bool pressed) {
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    Q_EMIT pressedChanged();
}

void ButtonBase::setHovered(bool hovered) {
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    Q_EMIT hoveredChanged();
}

void ButtonBase::setVisualFocus(bool shown) {
    if (shown == m_visualFocus)
        return;
    m_visualFocus = shown;
    Q_EMIT visualFocusChanged();
}

void ButtonBase::release() {
    m_pointerHeld = false;
    m_spaceHeld = false;
    setPressed(false);
}

void ButtonBase::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pointerHeld = true;
    setPressed(true);
    if (m_focusPolicy & Qt::ClickFocus)
        forceActiveFocus(Qt::MouseFocusReason);
    event->accept();
}

void ButtonBase::mouseMoveEvent(QMouseEvent *event) {
    if (!m_pointerHeld)
        return;
    // Dragging off the button lifts it and dragging back presses it again, unless Space keeps it
    // down throughout.
    setPressed(m_spaceHeld || contains(event->position()));
}

void ButtonBase::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_pointerHeld || event->button() != Qt::LeftButton)
        return;
    m_pointerHeld = false;
    const bool over = contains(event->position());
    // The state settles before clicked is sent, so a handler sees the button up unless Space still
    // holds it.
    setPressed(m_spaceHeld);
    if (over)
        Q_EMIT clicked();
}

// A list that takes the drag over, or a window that loses the pointer, cancels the press.
void ButtonBase::mouseUngrabEvent() {
    m_pointerHeld = false;
    setPressed(m_spaceHeld);
}

void ButtonBase::hoverEnterEvent(QHoverEvent *event) {
    setHovered(m_hoverEnabled);
    event->ignore();
}

void ButtonBase::hoverLeaveEvent(QHoverEvent *event) {
    setHovered(false);
    event->ignore();
}

void ButtonBase::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter clicks at once, Space as it is let go; holding either clicks once.
        event->accept();
        if (!event->isAutoRepeat())
            Q_EMIT clicked();
        return;
    }
    if (event->key() != Qt::Key_Space) {
        event->ignore();
        return;
    }
    if (!event->isAutoRepeat()) {
        m_spaceHeld = true;
        setPressed(true);
    }
    event->accept();
}

void ButtonBase::keyReleaseEvent(QKeyEvent *event) {
    // Space counts only if its press arrived here; a hold cancelled by lost focus does not click
    // on release.
    if (event->key() != Qt::Key_Space || !m_spaceHeld) {
        event->ignore();
        return;
    }
    event->accept();
    // Some platforms report a held key as release and press pairs; these must not end the hold.
    if (event->isAutoRepeat())
        return;
    m_spaceHeld = false;
    setPressed(m_pointerHeld);
    Q_EMIT clicked();
}

void ButtonBase::focusInEvent(QFocusEvent *event) {
    QQuickItem::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    setVisualFocus(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                   reason == Qt::ShortcutFocusReason);
}

void ButtonBase::focusOutEvent(QFocusEvent *event) {
    QQuickItem::focusOutEvent(event);
    setVisualFocus(false);
    // The release of Space will go to whatever has the focus next, so the hold ends here with no
    // click. A pointer hold goes on.
    if (m_spaceHeld) {
        m_spaceHeld = false;
        setPressed(m_pointerHeld);
    }
}

void ButtonBase::itemChange(ItemChange change, const ItemChangeData &data) {
    QQuickItem::itemChange(change, data);
    // ItemChangeData is a union, so boolValue is read only for the two changes that carry it.
    const bool gone = (change == ItemEnabledHasChanged || change == ItemVisibleHasChanged) && !data.boolValue;
    if (gone) {
        release();
        setHovered(false);
    }
}

} // namespace vorlan
