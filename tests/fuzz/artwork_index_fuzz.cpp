// The artwork cache's SQLite index as another program, a full disk or a crash may have left it,
// opened and read by the cache through the app's own SQLite plug-in. The first byte chooses how the
// rest becomes the index file: as its bytes, as a database of one of several schemas with rows read
// from the input, or as a good index damaged and cut where the input says. Whatever the file holds,
// a look-up answers a picture inside the cache folder or none, and is fetched again when the index
// cannot say.

#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/core/log.h"
#include "host/plugins/mpris_artwork_cache.h"
#include "host/plugins/qt_sqlite_databases.h"

#include "input_reader.h"
#include "task_runner.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace vorlan;

const QUrl kArt(QStringLiteral("https://art.example.org/cover.png"));

// The one picture that every fetch of this run gets; no network while `offline`.
class PictureAnswer : public HttpClient {
public:
    bool offline = true;
    QByteArray picture;
    QCoro::Task<HttpResponse> send(HttpRequest) override {
        if (offline)
            throw SocketError("no network while fuzzing");
        co_return HttpResponse{200, {{"content-type", "image/png"}}, picture};
    }
};

PictureAnswer *g_network = nullptr;
plugins::QtSqliteDatabases *g_databases = nullptr;
QString g_folder;
QString g_indexPath;
QByteArray g_goodIndex;

// Tables named as the cache names its own, in the shape it makes and in shapes it does not.
const char *const kSchemas[] = {
    "CREATE TABLE artwork (url TEXT PRIMARY KEY NOT NULL, file TEXT NOT NULL, fetched_at INTEGER NOT NULL)",
    "CREATE TABLE artwork (url, file, fetched_at)",
    "CREATE TABLE artwork (url BLOB, file BLOB)",
    "CREATE TABLE artwork (url TEXT)",
    "CREATE TABLE artwork (file TEXT, url TEXT, fetched_at TEXT, extra)",
    "CREATE VIEW artwork AS SELECT 'a' AS url, '../../x' AS file, 0 AS fetched_at",
    "CREATE TABLE other (url TEXT, file TEXT)",
};

void sql(sqlite3 *db, const char *text) {
    if (sqlite3_exec(db, text, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "could not make the index: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// A value of the kind the input chooses: text (often the address asked or a path), a number, bytes
// or none.
void bindValue(sqlite3_stmt *statement, int column, fuzz::InputReader &in) {
    const std::uint8_t kind = in.byte();
    if (kind % 6 == 0) {
        const QByteArray key = kArt.toString(QUrl::FullyEncoded).toUtf8();
        sqlite3_bind_text(statement, column, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    } else if (kind % 6 == 1) {
        const QByteArray text = in.text().toUtf8();
        sqlite3_bind_text(statement, column, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } else if (kind % 6 == 2) {
        sqlite3_bind_int64(statement, column, in.number<std::int64_t>());
    } else if (kind % 6 == 3) {
        sqlite3_bind_double(statement, column, in.number<double>());
    } else if (kind % 6 == 4) {
        const QByteArray bytes = in.text().toUtf8();
        sqlite3_bind_blob(statement, column, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(statement, column);
    }
}

// A database of the schema the input chooses, with the rows it holds.
void writeDatabase(fuzz::InputReader &in) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(g_indexPath.toUtf8().constData(), &db) != SQLITE_OK)
        std::abort();
    const char *schema = kSchemas[in.byte() % std::size(kSchemas)];
    sql(db, schema);
    const bool table = QByteArrayView(schema).startsWith("CREATE TABLE");
    const bool hasFile = QByteArrayView(schema).contains("file");
    const char *insert = !table    ? nullptr
                         : hasFile ? "INSERT OR REPLACE INTO artwork (url, file) VALUES (?, ?)"
                                   : "INSERT INTO artwork (url) VALUES (?)";
    if (QByteArrayView(schema).contains("other"))
        insert = "INSERT INTO other (url, file) VALUES (?, ?)";
    for (int row = 0; insert && row < 8 && !in.atEnd(); ++row) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, insert, -1, &statement, nullptr) != SQLITE_OK)
            std::abort();
        bindValue(statement, 1, in);
        if (sqlite3_bind_parameter_count(statement) > 1)
            bindValue(statement, 2, in);
        // A row the table's own constraints refuse is left out, as SQLite would have.
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

void writeFile(const QString &path, QByteArrayView bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
}

// A good index with a row for the address asked, cut short and with bytes changed where the input
// says: a page torn by a crash or flipped on the disk.
void writeDamaged(fuzz::InputReader &in) {
    QByteArray bytes = g_goodIndex;
    const std::uint16_t keep = in.number<std::uint16_t>();
    if (keep != 0 && keep < bytes.size())
        bytes.truncate(keep);
    while (!in.atEnd() && !bytes.isEmpty()) {
        const std::uint16_t at = in.number<std::uint16_t>();
        bytes[at % bytes.size()] = char(in.byte());
    }
    writeFile(g_indexPath, bytes);
}

// A picture inside the cache's own folder, or none.
bool isClearAnswer(const QUrl &answer) {
    if (answer.isEmpty())
        return true;
    const QFileInfo file(answer.toLocalFile());
    return answer.isLocalFile() && file.isFile() &&
           file.absolutePath() == QDir(g_folder).absoluteFilePath(QStringLiteral("media_artwork"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    setLogSinkForTests([](const QString &) {});
    static QTemporaryDir folder;
    g_folder = folder.path();
    g_indexPath = QDir(g_folder).filePath(QStringLiteral("media_artwork.sqlite"));
    static PictureAnswer network;
    g_network = &network;
    HttpClient::setInstance(&network);
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QBuffer buffer(&network.picture);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        std::abort();
    static plugins::QtSqliteDatabases databases;
    g_databases = &databases;

    // The index as the cache itself leaves it after one fetch.
    network.offline = false;
    {
        plugins::MprisArtworkCache cache(g_folder, &databases);
        if (test::runTask(cache.localArtwork(kArt)).isEmpty())
            std::abort();
    }
    QFile index(g_indexPath);
    if (!index.open(QIODevice::ReadOnly))
        std::abort();
    g_goodIndex = index.readAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    // Each run starts from an empty folder: no index, no journal, no picture.
    QDir(g_folder).removeRecursively();
    QDir().mkpath(g_folder);
    fuzz::InputReader in(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        writeFile(g_indexPath, QByteArrayView(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
        break;
    case 1:
        writeDatabase(in);
        break;
    default:
        writeDamaged(in);
        break;
    }
    g_network->offline = (data[0] / 3) % 2 == 0;
    plugins::MprisArtworkCache cache(g_folder, g_databases);
    // The first look-up reads the index; the second reads what the first may have written.
    for (int i = 0; i < 2; ++i) {
        const QUrl answer = test::runTask(cache.localArtwork(kArt));
        if (!isClearAnswer(answer)) {
            std::fprintf(stderr, "the look-up answered %s\n", qPrintable(answer.toString()));
            std::abort();
        }
        if (!g_network->offline && answer.isEmpty()) {
            std::fprintf(stderr, "with the picture at hand the look-up answered none\n");
            std::abort();
        }
    }
    return 0;
}
