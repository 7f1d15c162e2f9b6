#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include "app/core/waiters.h"

#include <cstdint>
#include <map>
#include <optional>

namespace vorlan {

// The one way a screen's state shows a modal sheet: it asks for a sheet by name and awaits the
// pick, or nothing when the sheet closed without one. The screen's QML opens the sheet whose
// name is `sheet` and answers through `pick` or `dismiss`; tests answer the same way without a
// window. One sheet at a time: asking for another closes the open one without a pick, and the next
// sheet is asked for only once the view has taken the last one off the screen (its closing
// animation included), so that two are never drawn at once.
class SheetPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a screen's state")
    // The name of the open sheet; empty while none is open.
    Q_PROPERTY(QString sheet READ sheet NOTIFY sheetChanged)
    // What the state hands the open sheet (its list, its current choice).
    Q_PROPERTY(QVariant arguments READ arguments NOTIFY sheetChanged)
public:
    explicit SheetPresenter(QObject *parent = nullptr);

    QString sheet() const { return m_sheet; }
    QVariant arguments() const { return m_arguments; }
    bool isOpen() const { return !m_sheet.isEmpty(); }

    // Answers nothing, at once, when this presenter goes with the sheet still open: the awaiting
    // owner is going too, so it must check that it still lives before it reads itself.
    QCoro::Task<std::optional<QVariant>> show(QString sheet, QVariant arguments = {});

    // Closes the open sheet with `result`; nothing when no sheet is open.
    Q_INVOKABLE void pick(const QVariant &result);
    Q_INVOKABLE void dismiss();
    // The view says when a sheet comes on screen and when it has left it.
    Q_INVOKABLE void setDrawn(const QString &sheet, bool drawn);
    bool anyDrawn() const { return !m_drawn.isEmpty(); }

Q_SIGNALS:
    void sheetChanged();
    void settled();
    void drawnChanged();

private:
    void close(std::optional<QVariant> result);

    QString m_sheet;
    QVariant m_arguments;
    std::uint64_t m_ticket = 0;
    std::map<std::uint64_t, std::optional<QVariant>> m_results;
    QSet<QString> m_drawn;
    // Declared last, so it ends first; the shows it resumes then read nothing more of the presenter.
    Waiters m_changes;
};

} // namespace vorlan
