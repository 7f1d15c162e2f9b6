/*
 * Puts the library's state and its API service on a fake HTTP server, so a test chooses the
 * answers and can read back the requests. A test sets up routes with the serve methods, drives the
 * state, waits until its values are settled and then looks at the results or at the offsets asked
 * for.
 */
#pragma once

#include "app/screens/library/library_state.h"
#include "app/services/api_service.h"

#include "fake_http_server.h"
#include "task_runner.h"
#include "tests/services/api_test_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vorlan::test {

// The library's holders on a fake backend.
struct LibraryRig {
    FakeHttpServer server;
    // The server must stay declared above, since members are built in that order and this one
    // needs its address.
    ApiService api{base(server), nullptr, fastSettings()};
    // The callback holds the address of this rig, so the rig has to stay where it was built.
    LibraryState state{[this]() -> ApiService & { return api; }};

    static QJsonObject reciterJson(const QString &id, const QString &name, const QString &country = {},
                                   const QString &kind = QStringLiteral("library")) {
        QJsonObject o{{"id", id}, {"name", name}, {"trackCount", 3}, {"kind", kind}};
        // A null country leaves the key out, while an empty one that is not null is sent as "".
        if (!country.isNull())
            o.insert("country", country);
        return o;
    }
    static QByteArray body(const QString &key, const QJsonArray &items) {
        return QJsonDocument(QJsonObject{{key, items}}).toJson(QJsonDocument::Compact);
    }
    // `count` recordings numbered from `from`, in surah `from % 114 + 1`.
    static QByteArray tracksPage(int from, int count, QJsonValue total) {
        QJsonArray tracks;
        // Surah numbers wrap after 114: recording t113 gets surah 114 and t114 gets surah 1.
        for (int i = from; i < from + count; ++i)
            tracks.append(QJsonObject{{"id", QStringLiteral("t%1").arg(i)},
                                      {"title", QStringLiteral("Track %1").arg(i)},
                                      {"reciter", "Reciter"},
                                      {"surahId", i % 114 + 1},
                                      {"streamUrl", QStringLiteral("/audio/%1.mp3").arg(i)}});
        QJsonObject answer{{"tracks", tracks}};
        // An undefined total gives an answer without that key; a JSON null would be sent as null.
        if (!total.isUndefined())
            answer.insert("total", total);
        return QJsonDocument(answer).toJson(QJsonDocument::Compact);
    }
    void serveReciters(const QJsonArray &reciters) {
        server.on("GET", "/api/v1/library/reciters", FakeResponse::json(200, body("reciters", reciters)));
    }
    void serveCountries(const QJsonArray &countries) {
        server.on("GET", "/api/v1/countries", FakeResponse::json(200, body("countries", countries)));
    }
    // Pages by offset, up to `total` recordings.
    void serveTracks(int total, int pageSize = 5000, int delayMs = 0) {
        server.setFallback([total, pageSize, delayMs](const FakeRequest &request) {
            if (request.path != QLatin1String("/api/v1/library/tracks"))
                return FakeResponse::json(404, "{}");
            // A request without an offset yields an empty text, which toInt() turns into 0, the
            // first page.
            const int offset = request.query.queryItemValue("offset").toInt();
            // With 7000 recordings and pages of 5000, offset 0 gives 5000, offset 5000 gives 2000,
            // and offset 7000 or beyond gives none.
            const int count = std::max(0, std::min(pageSize, total - offset));
            FakeResponse response = FakeResponse::json(200, tracksPage(offset, count, total));
            // The first page is not delayed, so a test can act while a later one is still on its
            // way.
            if (offset > 0 && delayMs > 0)
                response.withDelay(delayMs);
            return response;
        });
    }
    // The offsets as sent, in the order the server lists its requests; a request without one adds
    // an empty text.
    QStringList trackOffsets() const {
        QStringList offsets;
        for (const FakeRequest &request : server.requests())
            if (request.path == QLatin1String("/api/v1/library/tracks"))
                offsets << request.query.queryItemValue("offset");
        return offsets;
    }
    static bool settled(const AsyncValueBase &value) { return !value.loading() && !value.refreshing(); }
    static LibraryReciter libraryReciter(QString id, QString name,
                                         std::optional<QString> country = std::nullopt,
                                         QString kind = QStringLiteral("library")) {
        return LibraryReciter(std::move(id), std::move(name), std::move(country), std::nullopt, std::nullopt,
                              3, std::move(kind));
    }
};

} // namespace vorlan::test
