#include "host/plugins/sqlite_preference_store.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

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
        Encoded operator()(bool v) const { return {QStringLiteral("bool"), v ? QStringLiteral("1") : QStringLiteral("0")}; }
        Encoded operator()(qint64 v) const { return {QStringLiteral("int"), QString::number(v)}; }
        // 17 significant digits give the same double back.
        Encoded operator()(double v) const { return {QStringLiteral("double"), QString::number(v, 'g', 17)}; }
        // A null text would bind as SQL NULL; store it as the empty text it reads as.
        Encoded operator()(const QString &v) const {
            return {QStringLiteral("string"), v.isNull() ? QStringLiteral("") : v};
        }
        Encoded operator()(const QStringList &v) const {
            return {QStringLiteral("stringlist"),
                    QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(v)).toJson(QJsonDocument::Compact))};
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
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString SqlitePreferenceStore::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("preferences.sqlite"));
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
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), store->m_connectionName);
    db.setDatabaseName(filePath);
    if (!db.open())
        return fail(db.lastError().text());
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    QSqlQuery create(db);
    if (!create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS preferences ("
                                    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL)")))
        return fail(create.lastError().text());
    QString loadError;
    if (!store->loadAll(&loadError))
        return fail(loadError);
    return store;
}

bool SqlitePreferenceStore::loadAll(QString *error) {
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    if (!query.exec(QStringLiteral("SELECT key, type, value FROM preferences"))) {
        *error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        const QString key = query.value(0).toString();
        if (auto value = decode(query.value(1).toString(), query.value(2).toString()))
            m_values.insert(key, std::move(*value));
        else
            qDebug().noquote() << "[prefs] ignoring unreadable value of" << key;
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
        qDebug().noquote() << "[prefs] write of" << key << "failed:" << query.lastError().text();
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
        qDebug().noquote() << "[prefs] delete failed:" << query.lastError().text();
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
