/*
 * Runs one artwork address through four server answers, one good and three bad, and counts the
 * requests that reach the server. In each round two overlapping calls must cost one download and
 * give the same URL, and a third call afterwards shows whether the outcome was kept.
 */
#include "fake_http_server.h"
#include "host/plugins/mpris_artwork_cache.h"
#include "host/plugins/qt_sqlite_databases.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace vorlan::plugins {
namespace {

QByteArray pngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Requests for one address that overlap share one download and each gets its outcome. A finished
// download is forgotten: a picture is then read from the index, a failure is tried again.
TEST(MprisArtworkCache, OverlappingRequestsForOneAddressShareOneDownload) {
    // stored tells whether the answer should end as a local file; it also decides how many
    // downloads the third call leads to.
    struct Case {
        const char *name;
        test::FakeResponse response;
        bool stored;
    };
    const Case cases[] = {
        {"picture", test::FakeResponse::text(200, pngBytes(64, 64), "image/png").withDelay(300), true},
        {"missing", test::FakeResponse::text(404, "not here").withDelay(300), false},
        {"not a picture", test::FakeResponse::text(200, "<html></html>", "text/html").withDelay(300), false},
        {"past the bound",
         test::FakeResponse::text(200, QByteArray(MprisArtworkCache::kMaxArtworkBytes + 1, 'x'), "image/png")
             .withDelay(300),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new cache and server for each case keep the index empty and the request count at zero
        // at the start.
        test::TempDir cache;
        QtSqliteDatabases databases;
        MprisArtworkCache artwork(cache.path(), &databases);
        test::FakeHttpServer server;
        server.on("GET", "/art.png", c.response);
        const QUrl remote = server.url("/art.png");

        // Both calls are made before either is awaited, and the 300 ms delay keeps the first
        // download open when the second asks.
        auto first = artwork.localArtwork(remote);
        auto second = artwork.localArtwork(remote);
        const QUrl firstShown = test::runTask(std::move(first));
        const QUrl secondShown = test::runTask(std::move(second));
        EXPECT_EQ(server.count("/art.png"), 1);
        EXPECT_EQ(secondShown, firstShown);
        ASSERT_EQ(firstShown.isLocalFile(), c.stored) << firstShown.toString().toStdString();
        // A URL that is not a local file gives an empty path, which never exists, so one check
        // fits both outcomes.
        EXPECT_EQ(QFile::exists(firstShown.toLocalFile()), c.stored);

        EXPECT_EQ(test::runTask(artwork.localArtwork(remote)), firstShown);
        // A stored picture stays at 1 request; a failure is fetched again, which makes 2.
        EXPECT_EQ(server.count("/art.png"), c.stored ? 1 : 2);
    }
}

} // namespace
} // namespace vorlan::plugins
