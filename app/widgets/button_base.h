/*
 * Declares the state and signals that QML binds to. The getters read stored members or combine
 * them cheaply, so the private setters and the methods that measure and place the two items are
 * what keep those members current and send the notices. The four sides of the padding go through
 * one shared setter, and the background and content item through one Slot description each, so a
 * new rule for either group has a single place to go.
 */
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// The input and layout under the kit's buttons: a press that clicks when released over the
// button, Space that clicks when released and Enter at once, hover, the focus ring's rule (focus
// that came from the keyboard), and a background and content item placed inside the padding. Qt Quick's own
// button template does this too, but its module costs the first screen about 3 MiB to load.
class ButtonBase : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool pressed READ isPressed NOTIFY pressedChanged)
    Q_PROPERTY(bool down READ isPressed NOTIFY pressedChanged)
    Q_PROPERTY(bool hovered READ isHovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool hoverEnabled READ hoverEnabled WRITE setHoverEnabled NOTIFY hoverEnabledChanged)
    Q_PROPERTY(bool visualFocus READ hasVisualFocus NOTIFY visualFocusChanged)
    Q_PROPERTY(Qt::FocusPolicy focusPolicy READ focusPolicy WRITE setFocusPolicy NOTIFY focusPolicyChanged)
    Q_PROPERTY(qreal padding READ padding WRITE setPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal leftPadding READ leftPadding WRITE setLeftPadding RESET resetLeftPadding NOTIFY
                   leftPaddingChanged)
    Q_PROPERTY(qreal rightPadding READ rightPadding WRITE setRightPadding RESET resetRightPadding NOTIFY
                   rightPaddingChanged)
    Q_PROPERTY(
        qreal topPadding READ topPadding WRITE setTopPadding RESET resetTopPadding NOTIFY topPaddingChanged)
    Q_PROPERTY(qreal bottomPadding READ bottomPadding WRITE setBottomPadding RESET resetBottomPadding NOTIFY
                   bottomPaddingChanged)
    Q_PROPERTY(qreal availableWidth READ availableWidth NOTIFY availableWidthChanged)
    Q_PROPERTY(qreal availableHeight READ availableHeight NOTIFY availableHeightChanged)
    Q_PROPERTY(QQuickItem *background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(QQuickItem *contentItem READ contentItem WRITE setContentItem NOTIFY contentItemChanged)
    Q_PROPERTY(qreal implicitContentWidth READ implicitContentWidth NOTIFY implicitContentWidthChanged)
    Q_PROPERTY(qreal implicitContentHeight READ implicitContentHeight NOTIFY implicitContentHeightChanged)
    Q_PROPERTY(
        qreal implicitBackgroundWidth READ implicitBackgroundWidth NOTIFY implicitBackgroundWidthChanged)
    Q_PROPERTY(
        qreal implicitBackgroundHeight READ implicitBackgroundHeight NOTIFY implicitBackgroundHeightChanged)

public:
    explicit ButtonBase(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    bool hoverEnabled() const { return m_hoverEnabled; }
    void setHoverEnabled(bool enabled);
    bool hasVisualFocus() const { return m_visualFocus; }
    Qt::FocusPolicy focusPolicy() const { return m_focusPolicy; }
    void setFocusPolicy(Qt::FocusPolicy policy);

    qreal padding() const { return m_padding; }
    void setPadding(qreal padding);
    // A side with its own value wins even when that value is 0; only an unset side falls back to
    // the shared padding.
    qreal leftPadding() const { return m_left.value_or(m_padding); }
    qreal rightPadding() const { return m_right.value_or(m_padding); }
    qreal topPadding() const { return m_top.value_or(m_padding); }
    qreal bottomPadding() const { return m_bottom.value_or(m_padding); }
    // A side setter names its member, its signal and its axis; the horizontal ones also announce
    // availableWidth, the vertical ones availableHeight.
    void setLeftPadding(qreal padding) {
        setSidePadding(m_left, padding, &ButtonBase::leftPaddingChanged, Qt::Horizontal);
    }
    void setRightPadding(qreal padding) {
        setSidePadding(m_right, padding, &ButtonBase::rightPaddingChanged, Qt::Horizontal);
    }
    void setTopPadding(qreal padding) {
        setSidePadding(m_top, padding, &ButtonBase::topPaddingChanged, Qt::Vertical);
    }
    void setBottomPadding(qreal padding) {
        setSidePadding(m_bottom, padding, &ButtonBase::bottomPaddingChanged, Qt::Vertical);
    }
    // Run when QML assigns undefined to the property: the side becomes unset and follows the
    // shared padding again.
    void resetLeftPadding() {
        setSidePadding(m_left, std::nullopt, &ButtonBase::leftPaddingChanged, Qt::Horizontal);
    }
    void resetRightPadding() {
        setSidePadding(m_right, std::nullopt, &ButtonBase::rightPaddingChanged, Qt::Horizontal);
    }
    void resetTopPadding() {
        setSidePadding(m_top, std::nullopt, &ButtonBase::topPaddingChanged, Qt::Vertical);
    }
    void resetBottomPadding() {
        setSidePadding(m_bottom, std::nullopt, &ButtonBase::bottomPaddingChanged, Qt::Vertical);
    }
    // Never below 0: a width of 20 with 12 on both sides would give -4 and yields 0.
    qreal availableWidth() const;
    qreal availableHeight() const;

    // Null when no item was given, and also once the item has been destroyed elsewhere.
    QQuickItem *background() const { return m_background; }
    void setBackground(QQuickItem *item);
    QQuickItem *contentItem() const { return m_contentItem; }
    void setContentItem(QQuickItem *item);
    // Returns the size kept at the last measurement. Before completion that is -1, the width of a
    // default QSizeF.
    qreal implicitContentWidth() const { return m_contentSize.width(); }
    qreal implicitContentHeight() const { return m_contentSize.height(); }
    qreal implicitBackgroundWidth() const { return m_backgroundSize.width(); }
    qreal implicitBackgroundHeight() const { return m_backgroundSize.height(); }

Q_SIGNALS:
    void clicked();
    void textChanged();
    void pressedChanged();
    void hoveredChanged();
    void hoverEnabledChanged();
    void visualFocusChanged();
    void focusPolicyChanged();
    void paddingChanged();
    void leftPaddingChanged();
    void rightPaddingChanged();
    void topPaddingChanged();
    void bottomPaddingChanged();
    // May come with an unchanged value, for example when the shared padding changes while both
    // sides have their own.
    void availableWidthChanged();
    void availableHeightChanged();
    void backgroundChanged();
    void contentItemChanged();
    void implicitContentWidthChanged();
    void implicitContentHeightChanged();
    void implicitBackgroundWidthChanged();
    void implicitBackgroundHeightChanged();

protected:
    // A press sets the pointer hold, moves only change how it looks, and a release or a lost grab
    // ends it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    // Cancels a press and hover when the item is disabled or hidden, since the closing events may
    // then not arrive.
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void componentComplete() override;

private:
    // These three send their signal only on a real change, so the event handlers may call them
    // freely.
    void setPressed(bool pressed);
    void setHovered(bool hovered);
    void setVisualFocus(bool shown);
    void setSidePadding(std::optional<qreal> &side, std::optional<qreal> value, void (ButtonBase::*changed)(),
                        Qt::Orientation along);
    // Which of the two items, with the implicit size kept of it and how that is announced.
    struct Slot {
        // Pointers to members, not to objects, so one Slot serves every button and is applied with
        // this->*.
        QPointer<QQuickItem> ButtonBase::*item;
        QSizeF ButtonBase::*implicitSize;
        void (ButtonBase::*widthChanged)();
        void (ButtonBase::*heightChanged)();
    };
    // Static because the connections made in takeItem keep a reference to the Slot.
    static const Slot kBackground;
    static const Slot kContent;
    // The z is used only if the item's own z is 0.
    void takeItem(const Slot &slot, QQuickItem *item, qreal z);
    void updateImplicitSize(const Slot &slot);
    void placeItems();
    void release();

    QString m_text;
    // The button does not delete its items; a QPointer turns null if one is destroyed, and
    // placeItems then skips it.
    QPointer<QQuickItem> m_background;
    QPointer<QQuickItem> m_contentItem;
    // Kept rather than read on demand: reading a text's or a row's implicit size can lay it out,
    // and a notice sent from inside the reading binding would loop.
    QSizeF m_backgroundSize;
    QSizeF m_contentSize;
    qreal m_padding = 0;
    // Unset means follow m_padding, which a stored 0 could not express.
    std::optional<qreal> m_left, m_right, m_top, m_bottom;
    // The constructor sets up tab focus to match this default, so change both together.
    Qt::FocusPolicy m_focusPolicy = Qt::StrongFocus;
    bool m_pressed = false;
    // Stays true while the held pointer is outside the button, when m_pressed may be false.
    bool m_pointerHeld = false;
    bool m_spaceHeld = false;
    bool m_hovered = false;
    bool m_hoverEnabled = true;
    bool m_visualFocus = false;
};

} // namespace vorlan
