/*
 * Keeps typed preferences in a hash in memory and writes each change through to one SQLite table.
 * Opening loads the table into the hash, falls back to read-only connections when the writable one
 * fails, and moves a damaged file aside; lookups then use the hash alone. A change is committed to
 * the database first, and only then is the hash updated and valueChanged emitted, so a failed
 * write leaves the value in memory as it was. The write coroutines never suspend, so the caller
 * waits for SQLite, including its wait for locks.
 */
#include "host/plugins/sqlite_preference_store.h"

#include "app/core/log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUrl>

#include <sqlite3.h>

namespace vorlan::plugins {
namespace {

// The type and value columns of a row; the type tells how the text is to be read back.
struct Encoded {
    QString type;
    QString text;
};

// The type names are stored in the file and must match those in decode, or existing rows stop
// reading. For example, true becomes bool with 1, and the list a, b becomes stringlist with
// ["a","b"].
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
        // JSON keeps the items apart whatever characters they contain, so an item with a comma or
        // a line break comes back whole.
        Encoded operator()(const QStringList &v) const {
            return {QStringLiteral("stringlist"),
                    QString::fromUtf8(
                        QJsonDocument(QJsonArray::fromStringList(v)).toJson(QJsonDocument::Compact))};
        }
    };
    return std::visit(Visitor{}, value);
}

// The strict inverse of encode: an unknown type or a text that does not fit its type gives none. A
// bool of "yes" or an int of "12x" is refused rather than read as false or 12.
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
                // One item that is not a string rejects the whole list; toString would turn a
                // number into an empty text.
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

SqlitePreferenceStore::SqlitePreferenceStore(QString filePath) : m_filePath(std::move(filePath)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    closeConnection();
}

std::optional<platform::PreferenceStore::Value> SqlitePreferenceStore::decodeRow(const QString &type,
                                                                                 const QString &text) {
    return decode(type, text);
}

QString SqlitePreferenceStore::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("preferences.sqlite"));
}

// The result of one attempt to read the file. When read and damaged are both false, the file could
// not be read for another reason, such as a lock or missing permission, and open then tries
// read-only.
struct SqlitePreferenceStore::Reading {
    bool read = false;
    bool damaged = false; // the bytes are no store of ours: they go aside
    bool hasTable = false;
    QString error;
};

namespace {

// How long a statement waits for a lock that another connection holds.
constexpr int kBusyTimeoutMs = 5000;

// The NOT NULL columns are why empty texts have to be bound as text. IF NOT EXISTS also covers a
// table that another connection made in the meantime.
constexpr char kCreateTable[] = "CREATE TABLE IF NOT EXISTS preferences ("
                                "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL)";

// SQLite leaves the handle null when it cannot allocate the connection, so there is no message to
// ask for.
QString errorText(sqlite3 *db) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// The bytes themselves are unreadable, whatever the extended code adds.
bool isDamage(sqlite3 *db) {
    // The low byte of an extended code is its primary code: 267 & 0xff is 11, which is
    // SQLITE_CORRUPT.
    const int code = db ? sqlite3_extended_errcode(db) & 0xff : SQLITE_NOMEM;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// One prepared statement, finalized with its scope.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql) {
        // A failed prepare leaves the statement null, which isValid reports; callers check that
        // before they bind or step.
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_statement != nullptr; }

    bool bind(const QStringList &parameters) {
        for (int i = 0; i < parameters.size(); ++i) {
            const QByteArray utf8 = parameters[i].toUtf8();
            // A null pointer would bind SQL NULL; an empty text stays text.
            const char *text = utf8.isNull() ? "" : utf8.constData();
            // SQLite counts parameters from 1, while result columns count from 0. SQLITE_TRANSIENT
            // makes it take a copy, which is needed because utf8 dies at the end of each turn of
            // the loop.
            if (sqlite3_bind_text(m_statement, i + 1, text, int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
                return false;
        }
        return true;
    }

    int step() { return sqlite3_step(m_statement); }

    QString text(int column) const {
        // The text is asked for before its length, because this call may convert the value and the
        // length has to be that of the converted UTF-8.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
    }

    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// Runs a statement whose rows, if any, do not matter.
bool run(sqlite3 *db, const char *sql, const QStringList &parameters = {}) {
    Statement statement(db, sql);
    if (!statement.isValid() || !statement.bind(parameters))
        return false;
    const int result = statement.step();
    // A single step is enough. Setting the journal mode answers with a row, so SQLITE_ROW counts
    // as success too.
    return result == SQLITE_DONE || result == SQLITE_ROW;
}

// Renames the damaged file (and what SQLite keeps beside it) to "<name>.damaged-<UTC time>".
bool moveAside(const QString &filePath, const QString &why, QString *error) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = QStringLiteral("%1.damaged-%2").arg(filePath, stamp);
    // A name already taken within the same second gets -2, then -3, so an earlier damaged copy is
    // not overwritten.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1.damaged-%2-%3").arg(filePath, stamp).arg(n);
    if (!QDir().rename(filePath, target)) {
        *error = QStringLiteral("cannot move the damaged %1 aside (%2)").arg(filePath, why);
        return false;
    }
    // A journal left beside it must not be played into the fresh file.
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        // The companions get the new name with the same suffix, so they still belong to the moved
        // database.
        const QString sibling = filePath + QLatin1String(suffix);
        if (QFileInfo::exists(sibling))
            QDir().rename(sibling, target + QLatin1String(suffix));
    }
    logLine(QStringLiteral("[prefs] moved the unreadable preference file aside to %1 and started afresh: %2")
                .arg(target, why));
    return true;
}

// Whether the folder is there or can be made: a file where one of its folders goes bars it for good.
bool folderCanBeMade(const QString &folder) {
    // Climbs to the nearest ancestor that exists and checks that it is a folder. For /a/b/c with
    // only /a present, the answer depends on /a. The root is its own parent, which ends the loop.
    // Write permission is not tested here.
    QFileInfo at(folder);
    while (!at.exists()) {
        const QFileInfo parent(at.absolutePath());
        if (parent.absoluteFilePath() == at.absoluteFilePath())
            break;
        at = parent;
    }
    return at.isDir();
}

} // namespace

// Closing a null handle does nothing, so this can be called at any time. The values stay in
// memory, and the write preparation is forgotten because it belongs to the connection.
void SqlitePreferenceStore::closeConnection() {
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_preparedForWrites = false;
}

SqlitePreferenceStore::Reading SqlitePreferenceStore::read(const QByteArray &databaseName, int openFlags) {
    // open may call this several times on one store, so the connection of the previous attempt is
    // dropped first.
    closeConnection();
    Reading reading;
    // Takes the message and the damage verdict from the connection while it still holds the error.
    // A failed open usually leaves a handle too, which stays in m_db for the next closeConnection.
    auto failed = [&] {
        reading.error = errorText(m_db);
        reading.damaged = isDamage(m_db);
        return reading;
    };
    const int opened = sqlite3_open_v2(databaseName.constData(), &m_db, openFlags, nullptr);
    if (opened != SQLITE_OK)
        return failed();
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    QStringList columns;
    {
        Statement info(m_db, "PRAGMA table_info(preferences)");
        if (!info.isValid())
            return failed();
        int result;
        while ((result = info.step()) == SQLITE_ROW)
            columns << info.text(1);
        if (result != SQLITE_DONE)
            return failed();
    }
    if (columns.isEmpty()) {
        // No table yet is a new store; other tables are someone else's file.
        Statement objects(m_db, "SELECT count(*) FROM sqlite_master");
        // A count gives exactly one row, so any other result is a failure.
        if (!objects.isValid() || objects.step() != SQLITE_ROW)
            return failed();
        if (objects.integer(0) > 0) {
            reading.damaged = true;
            reading.error = QStringLiteral("it holds other tables");
            return reading;
        }
        // The table is still missing and hasTable stays false, so the first write creates it. An
        // empty file ends up here as well.
        reading.read = true;
        return reading;
    }
    // Further columns are accepted; only a missing one of these three marks the file as another
    // layout.
    for (const char *column : {"key", "type", "value"}) {
        if (!columns.contains(QLatin1String(column))) {
            reading.damaged = true;
            reading.error =
                QStringLiteral("its preferences table has no column %1").arg(QLatin1String(column));
            return reading;
        }
    }
    reading.hasTable = true;
    // An earlier attempt may have loaded some rows before it failed.
    m_values.clear();
    Statement rows(m_db, "SELECT key, type, value FROM preferences");
    if (!rows.isValid())
        return failed();
    int result;
    // A row that does not decode is skipped but stays in the file until its key is written or
    // removed, or the store is cleared.
    while ((result = rows.step()) == SQLITE_ROW) {
        const QString key = rows.text(0);
        if (auto value = decodeRow(rows.text(1), rows.text(2)))
            m_values.insert(key, std::move(*value));
        else
            logLine(QStringLiteral("[prefs] ignoring unreadable value of ") + key);
    }
    // Pages cut off end the rows early, with an error.
    if (result != SQLITE_DONE)
        return failed();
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
    // Nothing is made before the first write, but a path that can never hold the file gives no store.
    if (!folderCanBeMade(info.absolutePath()))
        return fail(QStringLiteral("cannot create %1").arg(info.absolutePath()));

    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(filePath));
    Reading reading;
    if (!info.exists()) {
        // A fresh store: its folder, file and table come with its first write.
        reading.read = true;
    } else if (!info.isFile()) {
        reading.damaged = true;
        reading.error = QStringLiteral("something other than a file is in its place");
    } else {
        // Reading comes before any write, so a full disk or a read-only home still gives the saved values.
        reading = store->read(filePath.toUtf8(), SQLITE_OPEN_READWRITE);
        // Damage is not retried, since another way of opening would not mend the bytes. If both
        // read-only attempts fail as well, the error of the first, writable attempt is the one
        // reported.
        if (!reading.read && !reading.damaged) {
            // Full encoding keeps a ? or # in the path from being taken as the start of the URI's
            // query or fragment.
            const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
            // Read-only still sees a log left beside the file; immutable reads where not even that opens.
            for (const char *mode : {"?mode=ro", "?immutable=1"}) {
                const Reading readOnly =
                    store->read((uri + QLatin1String(mode)).toUtf8(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
                if (readOnly.read || readOnly.damaged) {
                    // The read-only connection stays in m_db, so later writes use it and are
                    // refused by SQLite.
                    reading = readOnly;
                    break;
                }
            }
        }
    }
    if (reading.damaged) {
        // The connection must be closed before the rename. With m_db null, the first write then
        // creates a new file instead of writing to the one moved aside.
        store->closeConnection();
        QString moveError;
        if (!moveAside(filePath, reading.error, &moveError))
            return fail(moveError);
        // Rows read before the damage showed are dropped, so the fresh store starts empty in
        // memory as well.
        store->m_values.clear();
        reading = Reading{};
        reading.read = true;
    }
    if (!reading.read)
        return fail(reading.error);
    store->m_hasTable = reading.hasTable;
    return store;
}

bool SqlitePreferenceStore::prepareForWrites() {
    if (m_preparedForWrites)
        return true;
    // There is no connection when the file was missing at open or was moved aside.
    if (!m_db) {
        const QString folder = QFileInfo(m_filePath).absolutePath();
        if (!QDir().mkpath(folder)) {
            logLine(QStringLiteral("[prefs] cannot create the folder %1").arg(folder));
            return false;
        }
        // A local handle keeps m_db null when opening fails, so the next write tries again from
        // the start.
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(m_filePath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            logLine(QStringLiteral("[prefs] cannot create %1: %2").arg(m_filePath, errorText(db)));
            sqlite3_close_v2(db);
            return false;
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        m_db = db;
    }
    // A store that cannot switch is still a store: its writes go through the rollback journal.
    run(m_db, "PRAGMA journal_mode=WAL");
    if (!m_hasTable && !run(m_db, kCreateTable)) {
        logLine(QStringLiteral("[prefs] cannot create the preferences table: ") + errorText(m_db));
        return false;
    }
    m_hasTable = true;
    // Set only once everything above has worked; after a failure the next write repeats the
    // preparation.
    m_preparedForWrites = true;
    return true;
}

bool SqlitePreferenceStore::transact(const QString &what, const char *sql, const QStringList &parameters) {
    if (!prepareForWrites())
        return false;
    if (!run(m_db, "BEGIN")) {
        logLine(QStringLiteral("[prefs] %1 failed: %2").arg(what, errorText(m_db)));
        return false;
    }
    // Both a failed statement and a failed commit can leave the transaction open. Without the
    // rollback, the next BEGIN would fail inside it.
    if (!run(m_db, sql, parameters) || !run(m_db, "COMMIT")) {
        // Logged before the rollback, which would replace the connection's error message.
        logLine(QStringLiteral("[prefs] %1 failed: %2").arg(what, errorText(m_db)));
        run(m_db, "ROLLBACK");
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
    // A hash has no stable order; sorting gives the same list for the same keys.
    QStringList out = m_values.keys();
    out.sort();
    return out;
}

QCoro::Task<bool> SqlitePreferenceStore::setValue(const QString &key, Value value) {
    // Encoded before the write, while value is still whole; it is moved into the hash only after
    // the commit.
    const Encoded encoded = encode(value);
    if (!transact(QStringLiteral("write of ") + key,
                  "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?, ?, ?)",
                  {key, encoded.type, encoded.text}))
        co_return false;
    m_values.insert(key, std::move(value));
    // Emitted on every successful write, even when the new value equals the old one.
    Q_EMIT valueChanged(key);
    co_return true;
}

QCoro::Task<bool> SqlitePreferenceStore::remove(const QString &key) {
    if (!transact(QStringLiteral("delete of ") + key, "DELETE FROM preferences WHERE key = ?", {key}))
        co_return false;
    // Removing an absent key succeeds without a signal. The same holds for a row that was skipped
    // at load: it leaves the file, but no value was visible before.
    if (m_values.remove(key) > 0)
        Q_EMIT valueChanged(key);
    co_return true;
}

QCoro::Task<bool> SqlitePreferenceStore::clear() {
    if (!transact(QStringLiteral("delete"), "DELETE FROM preferences", {}))
        co_return false;
    // The keys are noted before the hash is emptied, and the signals follow afterwards, so a
    // listener that reads the store already finds the values gone.
    const QStringList removed = m_values.keys();
    m_values.clear();
    for (const QString &key : removed)
        Q_EMIT valueChanged(key);
    co_return true;
}

} // namespace vorlan::plugins
