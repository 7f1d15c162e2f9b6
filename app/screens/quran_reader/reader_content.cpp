/*
 * Scrolls the reader back to its top and serves the reader's content to a list view as one flat
 * model. The scroll is a coroutine that writes the flickable's position step by step until a fixed
 * time has passed. The model takes a complete list of rows at once and decides whether the view
 * can keep its delegates or has to rebuild them. After that, data() answers from the stored rows,
 * with the row's kind as a string to choose a delegate by.
 */
#include "app/core/clock.h"
#include "app/screens/quran_reader_screen.h"

#include <QEasingCurve>
#include <QElapsedTimer>

namespace vorlan {
using namespace std::chrono_literals;

// ---- The scroll view ----

FlickableScrollView::~FlickableScrollView() = default;

// The position follows elapsed time, not the number of steps, so late wake-ups make the motion
// coarser but not longer. From 800 to 0, half the time gives an eased 0.875 and a contentY of 100.
QCoro::Task<void> FlickableScrollView::animateToTop() {
    // Driven by the coroutine itself, so that it ends also when the view goes away meanwhile.
    QPointer<QQuickItem> flickable = m_flickable;
    if (!flickable)
        co_return;
    const qreal from = flickable->property("contentY").toReal();
    // A Flickable's top lies at originY less its top margin: with originY 0 and a margin of 20 the
    // target is -20.
    const qreal to = flickable->property("originY").toReal() - flickable->property("topMargin").toReal();
    const QEasingCurve curve(QEasingCurve::OutCubic);
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        co_await Clock::system().sleep(16ms);
        // The flickable can be destroyed during the sleep, so the guarded pointer is tested again
        // before it is used.
        if (!flickable)
            co_return;
        // Capped at 1, so the last write lands on the target even when the wake-up comes late.
        const qreal progress = std::min<qreal>(1, qreal(elapsed.elapsed()) / kToTopMs);
        flickable->setProperty("contentY", from + (to - from) * curve.valueForProgress(progress));
        if (progress >= 1)
            co_return;
    }
}

// ---- The content ----

void QuranReaderContentModel::setRows(QList<Row> rows) {
    // Tested before the kinds are compared: std::equal gets no end for m_rows and would read past
    // it if the new list were longer.
    const bool counted = rows.size() != m_rows.size();
    // The same rows with new values (an edition, a script, tajweed): the rows on screen take them
    // in place, and the view keeps its place.
    const bool sameKinds =
        !counted && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                               [](const Row &a, const Row &b) { return a.element.kind == b.element.kind; });
    // An empty list has no last row to name in dataChanged, so it goes through the reset.
    if (sameKinds && !m_rows.isEmpty()) {
        m_rows = std::move(rows);
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    // Reached when the count or a kind differs. Hero, basmala, page replaced by hero, verse, verse
    // resets the model without countChanged, as both have three rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (counted)
        Q_EMIT countChanged();
}

QString QuranReaderContentModel::kindName(ReaderContentElement::Kind kind) {
    using Kind = ReaderContentElement::Kind;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a newly added kind.
    switch (kind) {
    case Kind::SurahHero:
        return QStringLiteral("hero");
    case Kind::Basmala:
        return QStringLiteral("basmala");
    case Kind::ArabicPage:
        return QStringLiteral("page");
    case Kind::VerseCard:
        return QStringLiteral("verse");
    case Kind::NextSurah:
        return QStringLiteral("next");
    case Kind::Gap:
        break;
    }
    return QStringLiteral("gap");
}

int QuranReaderContentModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant QuranReaderContentModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case KindRole:
        return kindName(row.element.kind);
    case VerseNumberRole:
        return row.verseNumber;
    case ArabicRole:
        return QVariant::fromValue(row.arabic);
    case TranslationRole:
        return row.translation;
    case TranslationRtlRole:
        return row.translationRtl;
    case BasmalaSizeRole:
        return row.element.basmalaSize;
    case SurahNumberRole:
        return row.element.surahNumber;
    case HasPreviousRole:
        return row.element.hasPrevious;
    case HasNextRole:
        return row.element.hasNext;
    case PreviousLabelRole:
        return row.element.hasPrevious ? QStringLiteral("Previous Surah") : QStringLiteral("At Start");
    case NextLabelRole:
        return row.element.hasNext ? QStringLiteral("Next Surah") : QStringLiteral("At End");
    case VersePillRole:
        return QStringLiteral("Ayah ") + QString::number(row.verseNumber);
    default:
        return {};
    }
}

// A role answered in data() also needs its name here, or delegates cannot reach it by name.
QHash<int, QByteArray> QuranReaderContentModel::roleNames() const {
    return {{KindRole, "kind"},
            {VerseNumberRole, "verseNumber"},
            {ArabicRole, "arabic"},
            {TranslationRole, "translation"},
            {TranslationRtlRole, "translationRtl"},
            {BasmalaSizeRole, "basmalaSize"},
            {SurahNumberRole, "surahNumber"},
            {HasPreviousRole, "hasPrevious"},
            {HasNextRole, "hasNext"},
            {PreviousLabelRole, "previousLabel"},
            {NextLabelRole, "nextLabel"},
            {VersePillRole, "versePill"}};
}

} // namespace vorlan
