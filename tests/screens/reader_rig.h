#pragma once

#include "app/app_fonts.h"
#include "app/l10n/app_localizations.h"
#include "app/providers/app_scope.h"
#include "app/services/api_service.h"
#include "app/services/offline_reading_store.h"
#include "app/services/tajweed_service.h"
#include "app/theme_mode.h"
#include "fake_http_server.h"
#include "fake_preference_store.h"
#include "scoped_plugin.h"
#include "temp_dir.h"

#include <memory>

namespace vorlan::test {

// The tajweed markup of Al-Fatihah's first two verses over the built-in text's letters, as the
// tajweed service answers it.
inline const char kFatihahTajweed[] = R"({"code": 200, "data": {"number": 1, "ayahs": [
    {"number": 1, "numberInSurah": 1,
     "text": "بِسۡمِ [h:1[ٱ]للَّهِ [h:2[ٱ][l[ل]رَّحۡمَ[n[ٰ]نِ [h:3[ٱ][l[ل]رَّحِ[p[ي]مِ"},
    {"number": 2, "numberInSurah": 2,
     "text": "[h:4[ٱ]لۡحَمۡدُ لِلَّهِ رَبِّ [h:5[ٱ]لۡعَ[p[ٰ]لَمِ[p[ي]نَ"}]}})";

// A backend's reading of a surah in an edition: three verses, each with the same translation.
inline QByteArray readingAnswer(int surah, const char *edition, const char *translation = "t") {
    QByteArray verses;
    for (int v = 1; v <= 3; ++v)
        verses += (v > 1 ? "," : "") + QByteArray(R"({"verseNumber":)") + QByteArray::number(v) +
                  R"(,"arabicText":"آية","translationText":")" + translation + R"("})";
    return R"({"surah":{"id":)" + QByteArray::number(surah) +
           R"(,"name":"س","nameEn":"S","nameTr":"x","verses":3,"juz":1,"revelation":"meccan"},)" +
           R"("edition":{"slug":")" + edition + R"(","language":"English","author":"A","direction":"ltr"},)" +
           R"("verses":[)" + verses + "]}";
}

// The app's scope on a local backend that answers nothing of the reader (readings come from the
// built-in ones, editions from the built-in list), the tajweed service on the same server, and
// stores in a directory of the test's own.
struct ReaderRig {
    TempDir dir;
    ScopedPlugin<platform::PreferenceStore, FakePreferenceStore> prefs;
    FakeHttpServer server;

    ReaderRig() {
        registerAppFonts();
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        AppLanguage::instance().refresh();
        OfflineReadingStore::instance().setSupportDirectoryForTesting(dir.path());
        server.on("GET", "/v1/surah/1/quran-tajweed", FakeResponse::json(200, kFatihahTajweed));
        server.setFallback(
            [](const FakeRequest &) { return FakeResponse::json(503, R"({"error": "down"})"); });
        TajweedSettings tajweed;
        tajweed.baseUrl = server.baseUrl().toString() + QStringLiteral("/v1");
        tajweed.supportDirectory = dir.path();
        TajweedService::instance().setSettings(tajweed);
        TajweedService::instance().clearMemory();
        AppScope::resetInstanceForTests();
        AppScope::instance().setApiServiceForTests(std::make_unique<ApiService>(server.baseUrl().toString()));
    }
    ~ReaderRig() {
        AppScope::resetInstanceForTests();
        TajweedService::instance().setSettings({});
        TajweedService::instance().clearMemory();
        OfflineReadingStore::instance().setSupportDirectoryForTesting({});
        setSystemPreferredLanguagesForTesting(std::nullopt);
    }
};

} // namespace vorlan::test
