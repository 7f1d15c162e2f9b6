// Bytes from the backend go through the one JSON decode and then the record readers. A reader may
// refuse its input with a FormatError; anything else (another exception, a crash, undefined
// behaviour) is a fault.

#include "app/core/errors.h"
#include "app/core/json_reader.h"
#include "app/models/app_contact_config.h"
#include "app/models/app_donation.h"
#include "app/models/app_notification.h"
#include "app/models/ayah_timing.h"
#include "app/models/library_country.h"
#include "app/models/library_reciter.h"
#include "app/models/library_track.h"
#include "app/models/quran_reading.h"
#include "app/models/reciter.h"
#include "app/models/surah.h"
#include "app/models/ummah_prayer_location.h"
#include "app/models/ummah_prayer_times.h"
#include "app/models/ummah_tafsir.h"
#include "app/models/verse.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace vorlan;
using Json = JsonReader::Json;

// Each reader gets its own call, so a refusal by one does not keep the value from the next. A call
// made outside this wrapper is held to more: there even a FormatError escapes and ends the run.
template <typename Read> void readOrRefuse(Read read) {
    try {
        read();
    } catch (const FormatError &) {
    }
}

// A reading that reads writes itself out in a form that reads back to the same reading.
void checkReadingRoundTrip(const Json &value) {
    // Stays empty when the reader refuses the value, which tells a refusal from a reading that
    // must survive the round trip.
    std::optional<QuranReading> reading;
    readOrRefuse([&] { reading = QuranReading::fromJson(value); });
    if (!reading)
        return;
    const Json written = reading->toJson();
    // Not wrapped on purpose: once a reading was accepted, its own written form may not be
    // refused. The two written forms are compared with each other, not with the input, so anything
    // the first read dropped or normalised does not count as a difference.
    if (QuranReading::fromJson(written).toJson() != written) {
        std::fprintf(stderr, "a reading does not read back as written: %s\n", written.dump().c_str());
        std::abort();
    }
}

// A saved place that reads writes itself out in a form that reads back to the same place.
void checkPlaceRoundTrip(const Json &value) {
    // Both fromJson calls below are unwrapped, so an object has to read as a place whatever its
    // fields hold. Values of other types never get that far.
    if (!value.is_object())
        return;
    const UmmahPrayerLocation place = UmmahPrayerLocation::fromJson(value);
    if (!(UmmahPrayerLocation::fromJson(place.toJson()) == place)) {
        std::fprintf(stderr, "a place does not read back as written: %s\n", place.toJson().dump().c_str());
        std::abort();
    }
}

// The prayer, location and tafsir readers, on the value as an answer of each service.
void readAsPrayerAndTafsirAnswers(const Json &value) {
    // A fixed moment and a fixed device zone keep the result dependent on the input alone, so an
    // input that fails once fails again on another day or machine.
    const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc());
    const QTimeZone device = QTimeZone::utc();
    checkPlaceRoundTrip(value);
    readOrRefuse([&] { ummah::readIpWhoLocation(value, now); });
    readOrRefuse([&] { ummah::readIpInfoLocation(value, now); });
    readOrRefuse([&] { ummah::readIpApiLocation(value, now); });
    // From here to the calendar loop the helpers run unwrapped: they have to cope with a value of
    // any JSON type, and with any text made from it, without throwing.
    ummah::parseDouble(&value);
    ummah::normalizePrayerTimeString(&value);
    const QString text = JsonReader::textFormOf(value);
    ummah::parsePrayerDateTime(now.date(), text, text, device);
    ummah::labelForPrayer(text);
    ummah::normalizeTafsirLanguage(text);
    ummah::normalizeTafsirSourceKey(text);
    ummah::clip(ummah::compactText(text), 280);
    ummah::prayerCacheKeyMonth(text);
    for (const char *listKey : {"data", "items"}) {
        const std::vector<const Json *> days = ummah::calendarDays(value, listKey);
        ummah::findCalendarDay(days, now.date());
        // Every day is built, not only the one found for the date, so a malformed day is reached
        // even when its date does not match. The wrapper sits inside the loop, so one refused day
        // does not hide those after it.
        for (const Json *day : days) {
            readOrRefuse([&] {
                const ummah::ResolvedPrayerTimes resolved =
                    ummah::buildResolvedPrayerTimesFromAladhanDay(*day, text, now.date(), now, device);
                // Runs only for a day that could be built, on the times and the zone that day
                // resolved to.
                ummah::resolveUpcomingPrayer(resolved.prayerTimes, resolved.timezone, now, device);
            });
        }
    }
    // The value is also tried as a day itself, so an input need not wrap its day in a list to
    // reach this reader.
    readOrRefuse(
        [&] { ummah::buildResolvedPrayerTimesFromAladhanDay(value, text, now.date(), now, device); });
    readOrRefuse([&] { ummah::readUmmahTafsirSources(value); });
    // The merge gets only sources the edition reader made; if that reader refuses the value, the
    // merge is skipped.
    readOrRefuse([&] { ummah::mergeTafsirSources(ummah::readQelTafsirEditions(value)); });
    readOrRefuse([&] { ummah::readUmmahTafsirText(value, 1, 1); });
    readOrRefuse([&] { ummah::findQelAyahText(value, 1); });
    readOrRefuse([&] { ummah::readQelVerseText(value); });
    readOrRefuse([&] { UmmahTafsirSource::fromUmmahApiJson(value); });
    readOrRefuse([&] { UmmahTafsirSource::fromQelTafsirJson(value); });
}

// Every key rule of the reader on every key of the object.
void readEveryKey(const Json &object) {
    const JsonReader in(object, "Fuzz");
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Keys come from the object itself, so each lookup meets a present key. Every rule runs
        // whatever the type of its value: a key holding a list is also asked for as an integer, a
        // text and a flag.
        const std::string &key = it.key();
        readOrRefuse([&] { in.requiredInteger(key); });
        readOrRefuse([&] { in.requiredText(key); });
        readOrRefuse([&] { in.requiredObject(key); });
        readOrRefuse([&] { in.optionalInteger(key, 0); });
        readOrRefuse([&] { in.optionalText(key, QString()); });
        readOrRefuse([&] { in.optionalBool(key, false); });
        readOrRefuse([&] { in.optionalObject(key); });
        readOrRefuse([&] { in.optionalArray(key); });
        readOrRefuse([&] { in.number(key, 0); });
        readOrRefuse([&] { in.objectsOnly(key); });
        readOrRefuse([&] { in.requiredObjectList(key); });
        // The remaining readers are unwrapped because they may not refuse: a value of the wrong
        // type has to give an answer, not an exception.
        in.textForm(key, QString());
        in.trimmedText(key, QString());
        in.isTrue(key);
        in.isFalse(key);
        in.objectsOfAnyList(key);
        // Text forms of all value types reach the decimal parser, not only those of numbers.
        JsonReader::parseDecimalInteger(in.textForm(key, QString()));
    }
}

// Runs for the whole decoded value and again for each of its direct members, so the readers have
// to take scalars and lists as well as objects.
void readAsEveryRecord(const Json &value) {
    JsonReader::shortText(value);
    JsonReader::textFormOf(value);
    readOrRefuse([&] { LibraryCountry::fromJson(value); });
    readOrRefuse([&] { LibraryReciter::fromJson(value); });
    readOrRefuse([&] { LibraryTrack::fromJson(value); });
    readOrRefuse([&] { Reciter::fromJson(value); });
    readOrRefuse([&] { Surah::fromJson(value); });
    readOrRefuse([&] { Verse::fromJson(value, 1); });
    readOrRefuse([&] { QuranVerseReading::fromJson(value); });
    readOrRefuse([&] { QuranEdition::fromJson(value); });
    readOrRefuse([&] { ChapterAyahTiming::fromJson(value); });
    readOrRefuse([&] { ChapterAyahTimings::fromJson(value); });
    readOrRefuse([&] { AppContactConfig::fromJson(value); });
    readOrRefuse([&] { AppDonationItem::fromJson(value); });
    readOrRefuse([&] { AppDonationConfig::fromJson(value); });
    readOrRefuse([&] { AppNotification::fromJson(value); });
    checkReadingRoundTrip(value);
    readAsPrayerAndTafsirAnswers(value);
    // Iterator keys exist only for objects; asking for one on a list would throw an error that is
    // not a FormatError.
    if (value.is_object())
        readEveryKey(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::optional<Json> decoded;
    try {
        decoded = JsonReader::decode(QByteArrayView(data, qsizetype(size)), "fuzz input");
    } catch (const FormatError &) {
        // Bytes that do not decode leave nothing for the record readers; past this point the
        // optional holds a value.
        return 0;
    }
    readAsEveryRecord(*decoded);
    // Answers carry their records one level down, under a key or in a list.
    if (decoded->is_structured()) {
        // Only direct members are visited. For {"data":[{"id":1}]} the readers get the outer
        // object and then the list, but this loop does not hand them the inner object on its own.
        // An empty object or list adds nothing.
        for (const Json &member : *decoded)
            readAsEveryRecord(member);
    }
    return 0;
}
