#include "host/plugins/sqlite_preference_store.h"

#include "app/core/log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>

#include <atomic>

namespace vorlan::plugins {
namespace {

QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("vorlan-preferences-%1").arg(counter.fetch_add(1));
}

struct Encoded {
    QString type;
    QString text;
};

Encoded encode(const platform::PreferenceStore::Value &value) {
    struct Visitor {
        Encoded operator()(bool v) const {
            return {QStringLiteral("bool"), v ? QStringLiteral("1") : QStringLiteral("0")};
        }
        Encoded operator()(qint64 v) const { return {QStringLiteral("int"), QString::number(v)}; }
        // 17 significant digits give the same double back.
        Encoded operator()(double v) const { return {QStringLiteral("double"), QString::number(v, 'g', 17)}; }
        // A null text would bind as SQL NULL; store it as the empty text it reads as.
        Encoded operator()(const QString &v) const {
            return {QStringLiteral("string"), v.isNull() ? QStringLiteral("") : v};
        }
        Encoded operator()(const QStringList &v) const {
            return {QStringLiteral("stringlist"),
                    QString::fromUtf8(
                        QJsonDocument(QJsonArray::fromStringList(v)).toJson(QJsonDocument::Compact))};
        }
    };
    return std::visit(Visitor{}, value);
}

std::optional<platform::PreferenceStore::Value> decode(const QString &type, const QString &text) {
    using Value = platform::PreferenceStore::Value;
    bool ok = false;
    if (type == QLatin1String("bool")) {
        if (text == QLatin1String("1") || text == QLatin1String("0"))
            return Value(text == QLatin1String("1"));
    } else if (type == QLatin1String("int")) {
        const qint64 v = text.toLongLong(&ok);
        if (ok)
            return Value(v);
    } else if (type == QLatin1String("double")) {
        const double v = text.toDouble(&ok);
        if (ok)
            return Value(v);
    } else if (type == QLatin1String("string")) {
        return Value(text);
    } else if (type == QLatin1String("stringlist")) {
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
        if (parseError.error == QJsonParseError::NoError && doc.isArray()) {
            QStringList list;
            for (const auto &item : doc.array()) {
                if (!item.isString())
                    return std::nullopt;
                list << item.toString();
            }
            return Value(list);
        }
    }
    return std::nullopt;
}

} // namespace

SqlitePreferenceStore::SqlitePreferenceStore(QString connectionName, QString filePath)
    : m_connectionName(std::move(connectionName)), m_filePath(std::move(filePath)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    closeConnection();
}

QString SqlitePreferenceStore::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("preferences.sqlite"));
}

struct SqlitePreferenceStore::Reading {
    bool read = false;
    bool damaged = false; // the bytes are no store of ours: they go aside
    bool hasTable = false;
    QString error;
};

namespace {

// SQLite's primary result codes that say the bytes themselves are unreadable.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

bool isDamage(const QSqlError &error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == kSqliteCorrupt || code == kSqliteNotADatabase);
}

// Renames the damaged file (and what SQLite keeps beside it) to "<name>.damaged-<UTC time>".
bool moveAside(const QString &filePath, const QString &why, QString *error) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = QStringLiteral("%1.damaged-%2").arg(filePath, stamp);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1.damaged-%2-%3").arg(filePath, stamp).arg(n);
    if (!QDir().rename(filePath, target)) {
        *error = QStringLiteral("cannot move the damaged %1 aside (%2)").arg(filePath, why);
        return false;
    }
    // A journal left beside it must not be played into the fresh file.
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const QString sibling = filePath + QLatin1String(suffix);
        if (QFileInfo::exists(sibling))
            QDir().rename(sibling, target + QLatin1String(suffix));
    }
    logLine(QStringLiteral("[prefs] moved the unreadable preference file aside to %1 and started afresh: %2")
                .arg(target, why));
    return true;
}

} // namespace

void SqlitePreferenceStore::closeConnection() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

SqlitePreferenceStore::Reading SqlitePreferenceStore::read(const QString &databaseName,
                                                           const QString &options) {
    closeConnection();
    Reading reading;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(databaseName);
    db.setConnectOptions(options);
    auto failed = [&](const QSqlError &error) {
        reading.error = error.text();
        reading.damaged = isDamage(error);
        return reading;
    };
    if (!db.open())
        return failed(db.lastError());
    QStringList columns;
    {
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(preferences)")))
            return failed(info.lastError());
        while (info.next())
            columns << info.value(1).toString();
    }
    if (columns.isEmpty()) {
        // No table yet is a new store; other tables are someone else's file.
        QSqlQuery objects(db);
        if (!objects.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !objects.next())
            return failed(objects.lastError());
        if (objects.value(0).toLongLong() > 0) {
            reading.damaged = true;
            reading.error = QStringLiteral("it holds other tables");
            return reading;
        }
        reading.read = true;
        return reading;
    }
    for (const char *column : {"key", "type", "value"}) {
        if (!columns.contains(QLatin1String(column))) {
            reading.damaged = true;
            reading.error =
                QStringLiteral("its preferences table has no column %1").arg(QLatin1String(column));
            return reading;
        }
    }
    reading.hasTable = true;
    QSqlError loadError;
    if (!loadAll(&loadError))
        return failed(loadError);
    reading.read = true;
    return reading;
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const QString &filePath, QString *error) {
    auto fail = [&](const QString &why) -> std::unique_ptr<SqlitePreferenceStore> {
        if (error)
            *error = why;
        return nullptr;
    };
    const QFileInfo info(filePath);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create %1").arg(info.absolutePath()));

    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(nextConnectionName(), filePath));
    Reading reading;
    bool writable = true;
    if (info.exists() && !info.isFile()) {
        reading.damaged = true;
        reading.error = QStringLiteral("something other than a file is in its place");
    } else {
        // Reading comes before any write, so a full disk or a read-only home still gives the saved values.
        reading = store->read(filePath, QString());
        if (!reading.read && !reading.damaged && info.exists()) {
            const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
            // Read-only still sees a log left beside the file; immutable reads where not even that opens.
            for (const char *mode : {"?mode=ro", "?immutable=1"}) {
                const Reading readOnly = store->read(
                    uri + QLatin1String(mode), QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
                if (readOnly.read || readOnly.damaged) {
                    reading = readOnly;
                    writable = false;
                    break;
                }
            }
        }
    }
    if (reading.damaged) {
        store->closeConnection();
        QString moveError;
        if (!moveAside(filePath, reading.error, &moveError))
            return fail(moveError);
        writable = true;
        reading = store->read(filePath, QString());
    }
    if (!reading.read)
        return fail(reading.error);
    if (writable) {
        // A failure here is no reason to drop the values just read: writes then fail one by one.
        QSqlDatabase db = QSqlDatabase::database(store->m_connectionName);
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        QSqlQuery create(db);
        if (!reading.hasTable &&
            !create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS preferences ("
                                        "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                                        "value TEXT NOT NULL)")))
            logLine(QStringLiteral("[prefs] cannot create the preferences table: ") +
                    create.lastError().text());
    }
    return store;
}

bool SqlitePreferenceStore::loadAll(QSqlError *error) {
    m_values.clear();
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    if (!query.exec(QStringLiteral("SELECT key, type, value FROM preferences"))) {
        *error = query.lastError();
        return false;
    }
    while (query.next()) {
        const QString key = query.value(0).toString();
        if (auto value = decode(query.value(1).toString(), query.value(2).toString()))
            m_values.insert(key, std::move(*value));
        else
            logLine(QStringLiteral("[prefs] ignoring unreadable value of ") + key);
    }
    // Pages cut off end the rows early, with an error.
    if (query.lastError().isValid()) {
        *error = query.lastError();
        return false;
    }
    return true;
}

std::optional<platform::PreferenceStore::Value> SqlitePreferenceStore::value(const QString &key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

QStringList SqlitePreferenceStore::keys() const {
    QStringList out = m_values.keys();
    out.sort();
    return out;
}

bool SqlitePreferenceStore::write(const QString &key, const Value &value) {
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    if (!db.transaction())
        return false;
    const Encoded encoded = encode(value);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?, ?, ?)"));
    query.addBindValue(key);
    query.addBindValue(encoded.type);
    query.addBindValue(encoded.text);
    if (!query.exec() || !db.commit()) {
        logLine(QStringLiteral("[prefs] write of %1 failed: %2").arg(key, query.lastError().text()));
        db.rollback();
        return false;
    }
    return true;
}

bool SqlitePreferenceStore::erase(const QString *key) {
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    if (key) {
        query.prepare(QStringLiteral("DELETE FROM preferences WHERE key = ?"));
        query.addBindValue(*key);
    } else {
        query.prepare(QStringLiteral("DELETE FROM preferences"));
    }
    if (!query.exec() || !db.commit()) {
        logLine(QStringLiteral("[prefs] delete failed: ") + query.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

QCoro::Task<bool> SqlitePreferenceStore::setValue(const QString &key, Value value) {
    if (!write(key, value))
        co_return false;
    m_values.insert(key, std::move(value));
    Q_EMIT valueChanged(key);
    co_return true;
}

QCoro::Task<bool> SqlitePreferenceStore::remove(const QString &key) {
    if (!erase(&key))
        co_return false;
    if (m_values.remove(key) > 0)
        Q_EMIT valueChanged(key);
    co_return true;
}

QCoro::Task<bool> SqlitePreferenceStore::clear() {
    if (!erase(nullptr))
        co_return false;
    const QStringList removed = m_values.keys();
    m_values.clear();
    for (const QString &key : removed)
        Q_EMIT valueChanged(key);
    co_return true;
}

} // namespace vorlan::plugins
