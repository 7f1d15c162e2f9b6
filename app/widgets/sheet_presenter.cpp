/*
 * Hands a sheet's result to the coroutine that asked for it. show() takes a ticket, waits until
 * nothing is drawn, publishes the sheet and sleeps until close() files a result under that ticket.
 * Each wake only means something changed, so waiters recheck their condition.
 */
#include "app/widgets/sheet_presenter.h"

namespace vorlan {

SheetPresenter::SheetPresenter(QObject *parent) : QObject(parent) {}

QCoro::Task<std::optional<QVariant>> SheetPresenter::show(QString sheet, QVariant arguments) {
    if (isOpen())
        close(std::nullopt);
    // A later call raises m_ticket, which makes an earlier one still waiting here give up.
    const std::uint64_t ticket = ++m_ticket;
    while (anyDrawn() && ticket == m_ticket) {
        const bool woken = co_await m_changes.next();
        if (!woken)
            co_return std::nullopt;
    }
    // Asked for another meanwhile: this one never showed.
    if (ticket != m_ticket)
        co_return std::nullopt;
    m_sheet = sheet.isEmpty() ? QStringLiteral("sheet") : std::move(sheet);
    m_arguments = std::move(arguments);
    Q_EMIT sheetChanged();
    while (!m_results.contains(ticket)) {
        const bool woken = co_await m_changes.next();
        if (!woken)
            co_return std::nullopt;
    }
    auto result = std::move(m_results.extract(ticket).mapped());
    co_return result;
}

void SheetPresenter::pick(const QVariant &result) {
    if (isOpen())
        close(result);
}

void SheetPresenter::dismiss() {
    if (isOpen())
        close(std::nullopt);
}

void SheetPresenter::setDrawn(const QString &sheet, bool drawn) {
    const qsizetype before = m_drawn.size();
    if (drawn)
        m_drawn.insert(sheet);
    else
        m_drawn.remove(sheet);
    // Repeating a known state wakes nobody.
    if (m_drawn.size() != before) {
        m_changes.wake();
        Q_EMIT drawnChanged();
    }
}

void SheetPresenter::close(std::optional<QVariant> result) {
    // Still the open sheet's ticket, because show() closes before raising it.
    m_results[m_ticket] = std::move(result);
    m_sheet.clear();
    m_arguments.clear();
    Q_EMIT sheetChanged();
    m_changes.wake();
    Q_EMIT settled();
}

} // namespace vorlan
