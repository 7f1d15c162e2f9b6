#pragma once

#include "platform/local_notifications.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vorlan::plugins {

struct ScheduledNotification {
    platform::NotificationRequest request;
    QDateTime at; // UTC
    QString zone; // the IANA name it was meant in
    std::optional<QDateTime> deliveredAt;

    bool isPending() const { return !deliveredAt.has_value(); }
    friend bool operator==(const ScheduledNotification &, const ScheduledNotification &) = default;
};

// The scheduled notifications, kept in one file of the app's data directory that the app and the
// delivery started by a user timer share. Every change is one transaction under a lock on a file
// beside it: read, change, written whole. A file that is no schedule of ours goes aside with one log
// line, and a fresh one starts.
class NotificationSchedule {
public:
    static constexpr const char *kFileName = "notification-schedule.json";

    explicit NotificationSchedule(QString filePath);
    // The file in the app's data directory.
    static QString defaultFilePath();
    const QString &filePath() const { return m_filePath; }

    // The change sees every request; it answers whether it changed anything worth writing.
    // Throws Error when the file cannot be locked or written.
    void transaction(const std::function<bool(QList<ScheduledNotification> &)> &change);
    QList<ScheduledNotification> read();

    // The file's bytes as requests; none for bytes that are not a schedule of ours.
    static std::optional<QList<ScheduledNotification>> parse(QByteArrayView bytes);
    static QByteArray serialize(const QList<ScheduledNotification> &requests);

private:
    QList<ScheduledNotification> load();

    QString m_filePath;
};

} // namespace vorlan::plugins
