/*
 * Gives a surah screen test an isolated app for the length of its life: the constructor points the
 * shared singletons at a temporary directory and a local server, and the destructor undoes this.
 * The static helpers build the JSON bodies a test hands to that server.
 */
#pragma once

#include "app/app_router.h"
#include "app/providers/app_scope.h"
#include "app/services/api_service.h"
#include "app/services/offline_reading_store.h"
#include "fake_http_server.h"
#include "fake_preference_store.h"
#include "player_rig.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <QSignalSpy>

#include <memory>

namespace vorlan::test {

// The app's scope on a local backend (surah lists come from the built-in reading), a fake store and
// the router back at home.
struct SurahScreensRig {
    TempDir dir;
    ScopedPlugin<platform::PreferenceStore, FakePreferenceStore> prefs;
    FakeHttpServer server;

    // The scope is reset before the service is set, since the service belongs to the new instance.
    // The router moves last, when the new scope is ready.
    SurahScreensRig() {
        OfflineReadingStore::instance().setSupportDirectoryForTesting(dir.path());
        AppScope::resetInstanceForTests();
        AppScope::instance().setApiServiceForTests(std::make_unique<ApiService>(server.baseUrl().toString()));
        AppRouter::instance().go(QStringLiteral("/"));
    }
    // The body runs before the members are destroyed, so the server, the store and the directory
    // still exist while the router and the scope let go of them.
    ~SurahScreensRig() {
        AppRouter::instance().go(QStringLiteral("/"));
        AppScope::resetInstanceForTests();
        OfflineReadingStore::instance().setSupportDirectoryForTesting({});
    }

    static QByteArray surahAnswer(int id, const char *nameEn, int verses, const char *revelation = "meccan") {
        return QStringLiteral(
                   R"({"surah":{"id":%1,"name":"سورة","nameEn":"%2","nameTr":"Meaning","verses":%3,)"
                   R"("juz":1,"revelation":"%4"}})")
            .arg(id)
            .arg(QString::fromLatin1(nameEn))
            .arg(verses)
            .arg(QString::fromLatin1(revelation))
            .toUtf8();
    }
    static QByteArray playlistAnswer(const QString &reciter, int surah, int verses) {
        QString list;
        for (int n = 1; n <= verses; ++n) {
            if (n > 1)
                list += QLatin1Char(',');
            list +=
                QStringLiteral(R"({"verseNumber":%1,"audioUrl":"https://cdn.test/%2.mp3"})").arg(n).arg(n);
        }
        // The reciter and the list go in with one arg call, which replaces both markers in a
        // single pass, so a percent sign in the inserted text is not taken for a marker. With no
        // verses the array is empty.
        return QStringLiteral(
                   R"({"surah":"%1","reciter":"%2","fullSurahAudioUrl":"https://cdn.test/full.mp3",)"
                   R"("verses":[%3]})")
            .arg(surah)
            .arg(reciter, list)
            .toUtf8();
    }
};

} // namespace vorlan::test
