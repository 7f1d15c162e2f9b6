/*
 * Keeps notification requests in a JSON file that several processes may change. transaction()
 * takes the lock, loads the list through parse(), hands it to the callback and, on true, writes
 * what serialize() makes of it; read() takes the same path with a callback that answers false. The
 * lock is held from before the load until after the write, so one process cannot overwrite
 * another's change. Parsing is all or nothing: one bad entry rejects the whole file, and load()
 * then renames it and goes on with an empty list.
 */
#include "host/plugins/notification_schedule.h"

#include "app/core/errors.h"
#include "app/core/files.h"
#include "app/core/json_reader.h"
#include "app/core/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vorlan::plugins {
namespace {

using Json = nlohmann::ordered_json;
constexpr const char *kFormatKey = "vorlan_notification_schedule";
// parse() accepts this number alone, so raising it sends existing files aside unless parse() also
// learns to read the old form.
constexpr qint64 kFormatVersion = 1;
constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

// The time is turned to UTC before the Z is added: 14:30:05.25 at +02:00 becomes 12:30:05.250Z. It
// must be valid, since an invalid one leaves a bare "Z" that parseInstant() refuses.
QString instant(const QDateTime &time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

// The trailing Z is required: without a suffix Qt reads local time, and "+02:00" gives an offset
// time; both are refused.
std::optional<QDateTime> parseInstant(const QString &text) {
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid() || time.timeSpec() != Qt::UTC)
        return std::nullopt;
    return time;
}

const char *importanceName(platform::NotificationImportance importance) {
    switch (importance) {
    case platform::NotificationImportance::Max:
        return "max";
    case platform::NotificationImportance::High:
        return "high";
    case platform::NotificationImportance::Default:
        break;
    }
    return "default";
}

// An empty or unknown name counts as Default, where a bad id or time rejects the file.
platform::NotificationImportance importanceOf(const QString &name) {
    if (name == QLatin1String("max"))
        return platform::NotificationImportance::Max;
    if (name == QLatin1String("high"))
        return platform::NotificationImportance::High;
    return platform::NotificationImportance::Default;
}

// Holds an exclusive lock on the file beside the schedule for one transaction.
class ScheduleLock {
public:
    explicit ScheduleLock(const QString &schedulePath) {
        const QByteArray name = QFile::encodeName(schedulePath + QStringLiteral(".lock"));
        // The lock has a file of its own because load() may rename the schedule, and flock follows
        // the opened file, not its name. O_CLOEXEC keeps the descriptor from programs started
        // meanwhile, which could otherwise hold the lock on.
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0)
            throw Error(schedulePath + QStringLiteral(": cannot lock the notification schedule"));
    }
    ~ScheduleLock() {
        if (m_fd >= 0)
            ::close(m_fd); // closing lets the lock go
    }
    ScheduleLock(const ScheduleLock &) = delete;
    ScheduleLock &operator=(const ScheduleLock &) = delete;

private:
    int m_fd = -1;
};

} // namespace

NotificationSchedule::NotificationSchedule(QString filePath) : m_filePath(std::move(filePath)) {}

QString NotificationSchedule::defaultFilePath() {
    return QDir(appDataDirectory(QString(), QStringLiteral("."))).filePath(QString::fromLatin1(kFileName));
}

std::optional<QList<ScheduledNotification>> NotificationSchedule::parse(QByteArrayView bytes) {
    try {
        const Json root = JsonReader::decode(bytes, "notification schedule");
        const JsonReader file(root, "notification schedule");
        if (file.requiredInteger(kFormatKey) != kFormatVersion)
            return std::nullopt;
        QList<ScheduledNotification> requests;
        for (const Json *element : file.requiredObjectList("requests")) {
            const JsonReader entry(*element, "scheduled notification");
            ScheduledNotification scheduled;
            const qint64 id = entry.requiredInteger("id");
            // Checked before narrowing: 2147483648 would otherwise become -2147483648, another id.
            if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
                return std::nullopt;
            scheduled.request.id = int(id);
            scheduled.request.title = entry.optionalText("title", QString());
            scheduled.request.body = entry.optionalText("body", QString());
            scheduled.request.payload = entry.optionalText("payload", QString());
            scheduled.request.channelId = entry.optionalText("channelId", QString());
            scheduled.request.channelName = entry.optionalText("channelName", QString());
            scheduled.request.channelDescription = entry.optionalText("channelDescription", QString());
            scheduled.request.imagePath = entry.optionalText("imagePath", QString());
            scheduled.request.smallIcon = entry.optionalText("smallIcon", QString());
            scheduled.request.importance = importanceOf(entry.optionalText("importance", QString()));
            const std::optional<QDateTime> at = parseInstant(entry.requiredText("at"));
            if (!at)
                return std::nullopt;
            scheduled.at = *at;
            scheduled.zone = entry.optionalText("zone", QString());
            if (const std::optional<QString> delivered = entry.optionalText("deliveredAt")) {
                // A present but unreadable time rejects the file; left empty, it would make a
                // delivered request pending again.
                scheduled.deliveredAt = parseInstant(*delivered);
                if (!scheduled.deliveredAt)
                    return std::nullopt;
            }
            requests.append(scheduled);
        }
        return requests;
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

QByteArray NotificationSchedule::serialize(const QList<ScheduledNotification> &requests) {
    // Without requests this still writes [], where a default Json would write null.
    Json list = Json::array();
    for (const ScheduledNotification &scheduled : requests) {
        const platform::NotificationRequest &r = scheduled.request;
        Json entry = {{"id", r.id},
                      {"title", r.title.toStdString()},
                      {"body", r.body.toStdString()},
                      {"payload", r.payload.toStdString()},
                      {"channelId", r.channelId.toStdString()},
                      {"channelName", r.channelName.toStdString()},
                      {"channelDescription", r.channelDescription.toStdString()},
                      {"imagePath", r.imagePath.toStdString()},
                      {"smallIcon", r.smallIcon.toStdString()},
                      {"importance", importanceName(r.importance)},
                      {"at", instant(scheduled.at).toStdString()},
                      {"zone", scheduled.zone.toStdString()}};
        if (scheduled.deliveredAt)
            entry["deliveredAt"] = instant(*scheduled.deliveredAt).toStdString();
        list.push_back(std::move(entry));
    }
    Json root = {{kFormatKey, kFormatVersion}, {"requests", std::move(list)}};
    return QByteArray::fromStdString(root.dump(1));
}

QList<ScheduledNotification> NotificationSchedule::load() {
    // exists() follows links and is false for a dangling one; the second test keeps such a link
    // from passing for a missing file.
    if (!QFileInfo::exists(m_filePath) && !QFileInfo(m_filePath).isSymLink())
        return {};
    const std::optional<QByteArray> bytes = readRegularFile(m_filePath, kMaxFileBytes);
    std::optional<QList<ScheduledNotification>> requests;
    if (bytes)
        requests = parse(*bytes);
    if (requests)
        return *requests;
    // Not ours, or damaged: kept for whoever wants to look, out of the way of a fresh start.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = QStringLiteral("%1.damaged-%2").arg(m_filePath, stamp);
    // The stamp has whole seconds, so a second file within the same second gets "-2", the next
    // "-3".
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1.damaged-%2-%3").arg(m_filePath, stamp).arg(n);
    // Going on with an empty list here would let the next write replace the file that could not be
    // moved.
    if (!QDir().rename(m_filePath, target))
        throw Error(m_filePath + QStringLiteral(": cannot move the unreadable notification schedule aside"));
    logLine(
        QStringLiteral("[notif] moved the unreadable notification schedule aside to %1 and started afresh")
            .arg(target));
    return {};
}

// The callback must not call transaction() or read() on the same file: the nested call opens the
// lock file anew, and flock then waits for the lock its own caller holds.
void NotificationSchedule::transaction(const std::function<bool(QList<ScheduledNotification> &)> &change) {
    ScheduleLock lock(m_filePath);
    QList<ScheduledNotification> requests = load();
    if (change(requests))
        writeFileAtomically(m_filePath, serialize(requests), ExistingLink::Replace);
}

// Waits for the exclusive lock as a writer does, and may move a damaged file aside although it
// writes no schedule.
QList<ScheduledNotification> NotificationSchedule::read() {
    QList<ScheduledNotification> requests;
    transaction([&](QList<ScheduledNotification> &current) {
        requests = current;
        return false;
    });
    return requests;
}

} // namespace vorlan::plugins
