// The operations of ApiService about the recitation library. None is cached.

#include "app/services/api_service.h"

#include "app/core/json_reader.h"

namespace vorlan {

// Asks for up to 5000 tracks from offset on. Both filters are optional and can be sent together;
// with neither, the page covers the library unfiltered.
QCoro::Task<LibraryTrackPageResult> ApiService::getLibraryTracksPage(qint64 offset,
                                                                     std::optional<QString> reciterName,
                                                                     std::optional<QString> reciterId) {
    QueryParams query = {{QStringLiteral("limit"), decimal(5000)},
                         {QStringLiteral("offset"), decimal(offset)}};
    const QString name = reciterName.value_or(QString()).trimmed();
    if (!name.isEmpty())
        query.append({QStringLiteral("reciter"), name});
    const QString id = reciterId.value_or(QString()).trimmed();
    if (!id.isEmpty())
        query.append({QStringLiteral("reciterId"), id});

    auto request = _get(QStringLiteral("/api/v1/library/tracks"), query);
    const Json answer = co_await std::move(request);
    const JsonReader in(answer, "LibraryTrackPage");
    QList<LibraryTrack> tracks;
    // The answer is const, so each track is read from a copy of its element in which streamUrl has
    // been made absolute.
    for (const Json *element : in.requiredObjectList("tracks"))
        tracks.append(LibraryTrack::fromJson(withAbsoluteAddress(*element, "streamUrl", "LibraryTrack")));
    // Counted before the list is moved into the result, as it would be unreliable afterwards.
    const qint64 inPage = tracks.size();
    // A total that is missing, null or text is replaced by the size of this page: 120 tracks
    // without a usable total give 120.
    const bool totalIsNumber = answer.contains("total") && answer["total"].is_number();
    const qint64 total = totalIsNumber ? in.number("total", inPage) : inPage;
    co_return LibraryTrackPageResult(std::move(tracks), total);
}

QCoro::Task<QList<LibraryReciter>> ApiService::getLibraryReciters() {
    // No copy is kept and there is no built-in list, so a failed request reaches the caller as it
    // is. The countries below behave alike.
    auto request = _get(QStringLiteral("/api/v1/library/reciters"));
    const Json answer = co_await std::move(request);
    co_return JsonReader::readEach<LibraryReciter>(
        JsonReader(answer, "LibraryReciters").objectsOfAnyList("reciters"), &LibraryReciter::fromJson);
}

QCoro::Task<QList<LibraryCountry>> ApiService::getLibraryCountries() {
    auto request = _get(QStringLiteral("/api/v1/countries"));
    const Json answer = co_await std::move(request);
    co_return JsonReader::readEach<LibraryCountry>(
        JsonReader(answer, "LibraryCountries").objectsOfAnyList("countries"), &LibraryCountry::fromJson);
}

} // namespace vorlan
