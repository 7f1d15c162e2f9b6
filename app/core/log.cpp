/*
 * Sends each line either to a replacement sink or to a Qt logging category chosen by the line's
 * bracketed prefix. logLine finds the area when none is given, and categoryFor makes a category on
 * first use and keeps it for later lines.
 */
#include "app/core/log.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <memory>

namespace vorlan {
namespace {
std::function<void(const QString &)> &sink() {
    static std::function<void(const QString &)> current;
    return current;
}

// "[notif] tap" gives "notif"; a line without a closed, non-empty, space-free prefix gives none.
QStringView areaOf(const QString &line) {
    if (!line.startsWith(u'['))
        return {};
    const qsizetype close = line.indexOf(u']');
    // Covers a missing bracket (-1) and an empty pair (1). For "[notif] tap" close is 6, so the
    // five characters from position 1 are taken.
    if (close <= 1)
        return {};
    const QStringView area = QStringView(line).mid(1, close - 1);
    for (const QChar c : area) {
        if (c.isSpace())
            return {};
    }
    return area;
}

// A category keeps the pointer to its name, so each name lives as long as its category.
struct Area {
    QByteArray name;
    std::unique_ptr<QLoggingCategory> category;
};

const QLoggingCategory &categoryFor(QStringView area) {
    static QMutex mutex;
    static std::map<QString, Area> areas;
    QMutexLocker lock(&mutex);
    const QString key = area.toString();
    auto it = areas.find(key);
    if (it == areas.end()) {
        Area made;
        made.name = key.isEmpty() ? QByteArrayLiteral("vorlan") : QByteArrayLiteral("vorlan.") + key.toUtf8();
        it = areas.emplace(key, std::move(made)).first;
        it->second.category = std::make_unique<QLoggingCategory>(it->second.name.constData());
    }
    // Entries are not removed and map nodes do not move, so the reference stays good after the
    // lock is released.
    return *it->second.category;
}
} // namespace

const QLoggingCategory &logCategoryOf(const QString &line) {
    return categoryFor(areaOf(line));
}

void logLine(QStringView area, const QString &line) {
    if (sink()) {
        sink()(line);
        return;
    }
    const QLoggingCategory &category = categoryFor(area);
    qCDebug(category).noquote() << line;
}

void logLine(const QString &line) {
    logLine(areaOf(line), line);
}

void setLogSinkForTests(std::function<void(const QString &)> s) {
    sink() = std::move(s);
}

} // namespace vorlan
