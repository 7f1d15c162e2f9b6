/*
 * Checks the player's state, the item it plays, and the static helpers that turn an item into
 * cache keys, a download list, media texts and an artwork key. The builders at the top make
 * surahs, reciters, verses and tracks with fixed values, and `stateWith` puts an item into a state
 * through `copyWith`. Only static functions of the notifier are called, so no sound is played and
 * no network is needed. Throughout, a verse index counts from zero and -1 stands for the whole
 * surah, while verse numbers count from one. Many expected texts contain the builders' defaults,
 * so changing a default changes them too.
 */
#include "app/providers/player_provider.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// A null name asks for the generated one, "Surah 3" for id 3. A blank but non-null name is kept as
// given, which the tests of blank titles rely on.
Surah surah(qint64 id, qint64 verses = 7, QString nameEn = {}) {
    return Surah(id, QStringLiteral("الفاتحة"), nameEn.isNull() ? QStringLiteral("Surah %1").arg(id) : nameEn,
                 QStringLiteral("Meaning"), verses, 1, QStringLiteral("meccan"));
}

// The default id becomes part of the expected cache keys, as in "surah:afs:18:full".
Reciter reciter(QString id = QStringLiteral("afs")) {
    return Reciter(std::move(id), QStringLiteral("Mishary Alafasy"), QString(), QStringLiteral("Kuwait"),
                   std::nullopt, QStringLiteral("Murattal"), true, true, std::nullopt);
}

// Numbers start at 1, so the verse at index i has the number i + 1 and an address ending in that
// number.
QList<Verse> verses(qint64 surahNumber, int count) {
    QList<Verse> list;
    for (int n = 1; n <= count; ++n)
        list.append(
            Verse(n, QStringLiteral("https://audio.test/%1/%2.mp3").arg(surahNumber).arg(n), surahNumber));
    return list;
}

// The index must lie between 0 and verseCount - 1, because the item's address is taken from that
// verse with `at`.
NowPlaying verseItem(qint64 surahNumber, int verseCount, int index) {
    const QList<Verse> list = verses(surahNumber, verseCount);
    return NowPlaying(surah(surahNumber, verseCount), reciter(), list, index, false,
                      list.at(index).audioUrl());
}

// Carries the full verse list although no verse is current, so tests can tell "no current verse"
// from "no verses".
NowPlaying fullItem(qint64 surahNumber, int verseCount = 7) {
    return NowPlaying(surah(surahNumber, verseCount), reciter(), verses(surahNumber, verseCount), -1, true,
                      QStringLiteral("https://audio.test/%1.mp3").arg(surahNumber));
}

// The id is the same for every track and the country is left out; tests that need distinct
// recordings vary the stream address.
LibraryTrack track(QString title, QString reciterName, std::optional<QString> surahName,
                   std::optional<qint64> surahId, QString sourceType,
                   QString streamUrl = QStringLiteral("https://library.test/a.mp3")) {
    return LibraryTrack(QStringLiteral("t"), std::move(title), std::move(reciterName), std::move(surahName),
                        surahId, std::nullopt, std::move(sourceType), std::move(streamUrl));
}

PlayerState stateWith(std::optional<NowPlaying> item, PlayerStateChange change = {}) {
    // Replaces an item already set in `change`, so the first argument decides alone.
    change.nowPlaying = std::move(item);
    return PlayerState().copyWith(std::move(change));
}

TEST(PlayerState, CopyWithTellsLeavingTheItemFromClearingItAndNeverCarriesTheError) {
    // Sets an error together with an item, so the next copies can show that one is dropped while
    // the other stays.
    const PlayerState loaded = stateWith(fullItem(2), {.isPlaying = true, .error = QStringLiteral("failed")});
    ASSERT_TRUE(loaded.nowPlaying());
    EXPECT_EQ(loaded.error(), QStringLiteral("failed"));

    const PlayerState kept = loaded.copyWith({.position = 5s});
    ASSERT_TRUE(kept.nowPlaying()) << "an update that does not name the item keeps it";
    EXPECT_EQ(kept.nowPlaying()->surah().id(), 2);
    EXPECT_TRUE(kept.isPlaying());
    EXPECT_EQ(kept.position(), 5s);
    EXPECT_FALSE(kept.error()) << "an update without an error clears it";

    // Both ways of writing an empty item have to clear it. Neither may be taken for an update that
    // does not mention the item, which would keep surah 2.
    EXPECT_FALSE(loaded.copyWith({.nowPlaying = std::nullopt}).nowPlaying());
    EXPECT_FALSE(loaded.copyWith({.nowPlaying = std::optional<NowPlaying>()}).nowPlaying());
    EXPECT_EQ(loaded.copyWith({.nowPlaying = fullItem(9)}).nowPlaying()->surah().id(), 9);
    EXPECT_EQ(loaded.copyWith({.error = QStringLiteral("again")}).error(), QStringLiteral("again"));
}

TEST(PlayerState, StartsEmptyAtNormalSpeedWithoutLoopOrRepeat) {
    const PlayerState initial;
    // Without an item there is nothing to skip from, so both skip answers below are false as well.
    EXPECT_FALSE(initial.nowPlaying());
    EXPECT_TRUE(initial.externalQueue().isEmpty());
    EXPECT_EQ(initial.speed(), 1.0);
    EXPECT_EQ(initial.loopMode(), PlayerLoopMode::Off);
    EXPECT_FALSE(initial.repeatVerse());
    EXPECT_FALSE(initial.isLoading());
    EXPECT_FALSE(initial.canSkipForward());
    EXPECT_FALSE(initial.canSkipBackward());
}

TEST(PlayerState, ProgressAndTimeTexts) {
    // Progress is position divided by duration, held between 0 and 1: a zero duration gives 0
    // instead of a division by zero, and 181 of 180 minutes gives 1 while the text still reads
    // 181:00. The division uses milliseconds but the text drops them, so 59900 ms reads 0:59.
    // Minutes run past 59, so 75 minutes and 3 seconds read 75:03.
    const struct {
        milliseconds position;
        milliseconds duration;
        double progress;
        const char *positionText;
    } cases[] = {
        {0ms, 0ms, 0.0, "0:00"},
        {30s, 0ms, 0.0, "0:30"}, // no duration yet
        {30s, 60s, 0.5, "0:30"},
        {7s, 60s, 7.0 / 60, "0:07"},
        {59900ms, 120s, 59900.0 / 120000, "0:59"}, // whole seconds, never rounded up
        {60s, 120s, 0.5, "1:00"},
        {75min + 3s, 80min, (75 * 60 + 3) / 4800.0, "75:03"}, // no hour field
        {181min, 180min, 1.0, "181:00"},                      // past the end
        {-2s, 10s, 0.0, "0:02"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.positionText);
        const PlayerState state = stateWith(fullItem(1), {.position = c.position, .duration = c.duration});
        EXPECT_DOUBLE_EQ(state.progress(), c.progress);
        EXPECT_EQ(state.positionStr(), c.positionText);
    }
    // 3723 seconds are 62 minutes and 3 seconds. The text needs no item.
    EXPECT_EQ(stateWith(std::nullopt, {.duration = 3723s}).durationStr(), "62:03");
}

TEST(PlayerState, StartedFromFourWholeSeconds) {
    // The limit is included: 3999 ms is not started, 4000 ms is.
    const struct {
        milliseconds position;
        bool started;
    } cases[] = {{0ms, false}, {3s, false},    {3900ms, false}, {3999ms, false},
                 {4s, true},   {4001ms, true}, {90s, true}};
    for (const auto &c : cases) {
        const PlayerState state = stateWith(fullItem(2), {.position = c.position});
        EXPECT_EQ(state.isStarted(), c.started) << c.position.count();
    }
}

TEST(PlayerState, SkipAvailability) {
    const QList<LibraryTrack> queue{track("a", "r", {}, {}, "youtube"), track("b", "r", {}, {}, "youtube"),
                                    track("c", "r", {}, {}, "youtube")};
    // The same item serves every library row; its place in the queue comes from queueIndex alone.
    const NowPlaying library = PlayerNotifier::nowPlayingForTrack(queue.at(0));
    // Forward ends at the last verse of surah 114 and backward at the first verse of surah 1,
    // unless loop all joins the two ends; loop one does not. From four seconds on, backward is
    // available even at the very start. The library queue ends at its last track even with loop
    // all: at index 2 of three tracks forward stays false. The idle row shows that loop and
    // position mean nothing without an item.
    const struct {
        const char *name;
        std::optional<NowPlaying> item;
        int queueIndex;
        PlayerLoopMode loop;
        milliseconds position;
        bool forward;
        bool backward;
    } cases[] = {
        {"idle", std::nullopt, 0, PlayerLoopMode::All, 10s, false, false},
        {"first verse of surah 1", verseItem(1, 7, 0), 0, PlayerLoopMode::Off, 0ms, true, false},
        {"first verse of surah 1, started", verseItem(1, 7, 0), 0, PlayerLoopMode::Off, 4s, true, true},
        {"first verse of surah 1, loop all", verseItem(1, 7, 0), 0, PlayerLoopMode::All, 0ms, true, true},
        {"second verse of surah 1", verseItem(1, 7, 1), 0, PlayerLoopMode::Off, 0ms, true, true},
        {"last verse of surah 114", verseItem(114, 6, 5), 0, PlayerLoopMode::Off, 0ms, false, true},
        {"last verse of surah 114, loop all", verseItem(114, 6, 5), 0, PlayerLoopMode::All, 0ms, true, true},
        {"last verse of surah 114, loop one", verseItem(114, 6, 5), 0, PlayerLoopMode::One, 0ms, false, true},
        {"middle verse of surah 114", verseItem(114, 6, 2), 0, PlayerLoopMode::Off, 0ms, true, true},
        {"whole surah 1", fullItem(1), 0, PlayerLoopMode::Off, 3900ms, true, false},
        {"whole surah 1, started", fullItem(1), 0, PlayerLoopMode::Off, 4s, true, true},
        {"whole surah 114", fullItem(114), 0, PlayerLoopMode::Off, 0ms, false, true},
        {"whole surah 114, loop all", fullItem(114), 0, PlayerLoopMode::All, 0ms, true, true},
        {"first library track", library, 0, PlayerLoopMode::All, 0ms, true, false},
        {"first library track, started", library, 0, PlayerLoopMode::Off, 4s, true, true},
        {"middle library track", library, 1, PlayerLoopMode::Off, 0ms, true, true},
        {"last library track, loop all", library, 2, PlayerLoopMode::All, 0ms, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only a library item gets the queue. The others keep the initial empty one, so their
        // answers come from the surah, the verse, the loop mode and the position. The item is
        // tested first because the idle row has none.
        const PlayerState state =
            stateWith(c.item, {.externalQueue =
                                   c.item && c.item->isExternalSource() ? std::optional(queue) : std::nullopt,
                               .externalQueueIndex = c.queueIndex,
                               .position = c.position,
                               .loopMode = c.loop});
        EXPECT_EQ(state.canSkipForward(), c.forward);
        EXPECT_EQ(state.canSkipBackward(), c.backward);
    }
}

TEST(NowPlaying, CurrentVerseAndNextVerse) {
    // Index 2 of three verses is the last one: its number is 3 and nothing follows. Index 1 still
    // has a successor.
    const NowPlaying third = verseItem(2, 3, 2);
    EXPECT_EQ(third.verseNumber(), 3);
    EXPECT_FALSE(third.hasNextVerse());
    EXPECT_TRUE(verseItem(2, 3, 1).hasNextVerse());

    // The three verses are in the list, but with index -1 none is current, the number is 0 and
    // there is no next verse.
    const NowPlaying full = fullItem(2, 3);
    EXPECT_FALSE(full.currentVerse());
    EXPECT_EQ(full.verseNumber(), 0);
    EXPECT_FALSE(full.hasNextVerse());

    // Index 5 lies beyond the three verses. It has to read as no current verse, not reach outside
    // the list.
    const NowPlaying outside = verseItem(2, 3, 0).copyWith(QStringLiteral("https://x.test/a.mp3"), 5);
    EXPECT_FALSE(outside.currentVerse());
    EXPECT_EQ(outside.verseNumber(), 0);
    EXPECT_EQ(outside.audioUrl(), "https://x.test/a.mp3");
    EXPECT_EQ(outside.surah().id(), 2) << "the rest is copied";
}

TEST(PlayerNotifierItems, LibraryTrackBecomesAnItem) {
    const struct {
        const char *name;
        LibraryTrack track;
        const char *surahTitle;
        const char *label;
        const char *reciterName;
        qint64 surahNumber;
    } cases[] = {
        {"named surah", track(" Morning recitation ", " Sudais ", QStringLiteral(" Al-Kahf "), 18, "youtube"),
         "Al-Kahf", "Morning recitation", "Sudais", 18},
        {"blank title, kind in capitals", track("  ", "Sudais", QStringLiteral("Ya-Sin"), 36, "YOUTUBE "),
         "Ya-Sin", "YouTube Audio", "Sudais", 36},
        {"title stands in for a blank surah name",
         track("Taraweeh night 3", "", QStringLiteral("  "), {}, "manual"), "Taraweeh night 3",
         "Taraweeh night 3", "Unknown Reciter", 0},
        {"nothing to name it", track("", " ", {}, {}, "Youtube_Manual"), "Library Audio", "YouTube Audio",
         "Unknown Reciter", 0},
        {"manual upload", track("", "r", {}, 2, " manual"), "Library Audio", "Manual Upload", "r", 2},
        {"other kind", track("", "r", {}, {}, "podcast"), "Library Audio", "Library Audio", "r", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const NowPlaying item = PlayerNotifier::nowPlayingForTrack(c.track);
        // The track borrows the fields of a surah: its title sits in nameEn and its label in
        // nameTr, while the Arabic name stays empty.
        EXPECT_EQ(item.surah().nameEn(), c.surahTitle);
        EXPECT_EQ(item.surah().nameTr(), c.label);
        EXPECT_EQ(item.surah().id(), c.surahNumber);
        EXPECT_EQ(item.surah().name(), "");
        EXPECT_EQ(item.surah().verses(), 1);
        EXPECT_EQ(item.reciter().id(), "library");
        EXPECT_EQ(item.reciter().name(), c.reciterName);
        EXPECT_EQ(item.externalSourceLabel(), QString::fromUtf8(c.label));
        EXPECT_TRUE(item.isExternalSource());
        // A track is played as a whole surah made of one verse: full mode, index -1, and a single
        // verse numbered 1 that carries the track's surah number.
        EXPECT_TRUE(item.isFullSurahMode());
        EXPECT_EQ(item.currentVerseIndex(), -1);
        ASSERT_EQ(item.verses().size(), 1);
        EXPECT_EQ(item.verses().at(0).verseNumber(), 1);
        EXPECT_EQ(item.verses().at(0).surahNumber(), c.surahNumber);
        EXPECT_EQ(item.audioUrl(), c.track.streamUrl());
    }
}

TEST(PlayerNotifierItems, CacheKeys) {
    // Only the address varies; title, reciter and surah id stay equal, so a difference between two
    // keys can come from nothing else.
    const auto libraryItem = [](QString url) {
        return PlayerNotifier::nowPlayingForTrack(track("Same title", "Same reciter", {}, 1, "youtube", url));
    };
    EXPECT_EQ(PlayerNotifier::audioCacheKey(fullItem(18)), "surah:afs:18:full");
    // Index 4 gives verse 5: the key holds the verse number, not the index.
    EXPECT_EQ(PlayerNotifier::audioCacheKey(verseItem(18, 7, 4)), "surah:afs:18:verse:5");
    EXPECT_EQ(PlayerNotifier::audioCacheKey(libraryItem("https://library.test/one.mp3")),
              "external:library:https://library.test/one.mp3");
    // Two recordings with the same title and reciter never share a file.
    EXPECT_NE(PlayerNotifier::audioCacheKey(libraryItem("https://library.test/one.mp3")),
              PlayerNotifier::audioCacheKey(libraryItem("https://library.test/two.mp3")));
}

TEST(PlayerNotifierItems, OfflineItemsKeepTheirOrderWithTheCurrentRecordingFirst) {
    using Items = OfflineAudioItems;
    // Repeats the address pattern of `verses`, so the expected items can be written without asking
    // the list under test.
    const auto url = [](int surahNumber, int verse) {
        return QStringLiteral("https://audio.test/%1/%2.mp3").arg(surahNumber).arg(verse);
    };
    // Verse 3 first, then the others in playlist order; keys that would sort differently.
    const QList<Verse> twelve = verses(2, 12);
    // Index 2 makes verse 3 the current recording.
    const NowPlaying verse3(surah(2, 12), reciter(), twelve, 2, false, url(2, 3));
    Items expected{{"surah:afs:2:verse:3", url(2, 3)}};
    for (int n = 1; n <= 12; ++n) {
        // Verse 3 already stands first and must not be listed again, which leaves twelve items for
        // twelve verses.
        if (n != 3)
            expected.append({QStringLiteral("surah:afs:2:verse:%1").arg(n), url(2, n)});
    }
    EXPECT_EQ(PlayerNotifier::offlineCacheItems(verse3), expected);

    QList<Verse> withBlank = verses(5, 3);
    // Verse 2 gets an address of spaces only. It is left out below, as there is nothing to fetch,
    // and verse 3 keeps its own number in its key instead of moving up.
    withBlank[1] = Verse(2, QStringLiteral("  "), 5);
    // In full mode the recording of the whole surah comes first, and the single verses still
    // follow it.
    const NowPlaying full(surah(5, 3), reciter(), withBlank, -1, true,
                          QStringLiteral("https://audio.test/5.mp3"));
    EXPECT_EQ(PlayerNotifier::offlineCacheItems(full),
              (Items{{"surah:afs:5:full", "https://audio.test/5.mp3"},
                     {"surah:afs:5:verse:1", url(5, 1)},
                     {"surah:afs:5:verse:3", url(5, 3)}}));

    // A library item gives one entry although it also holds a verse; that verse is not added under
    // a key of its own.
    const NowPlaying library = PlayerNotifier::nowPlayingForTrack(track("t", "r", {}, 1, "youtube"));
    EXPECT_EQ(PlayerNotifier::offlineCacheItems(library),
              (Items{{"external:library:https://library.test/a.mp3", "https://library.test/a.mp3"}}));
    // With a blank address even the current recording is left out, so the list is empty and has no
    // entry without an address.
    const NowPlaying blankLibrary =
        PlayerNotifier::nowPlayingForTrack(track("t", "r", {}, 1, "youtube", QStringLiteral(" ")));
    EXPECT_TRUE(PlayerNotifier::offlineCacheItems(blankLibrary).isEmpty());
}

TEST(PlayerNotifierItems, MediaItemTexts) {
    const QUrl art(QStringLiteral("file:///tmp/art.png"));
    const QUrl remote(QStringLiteral("https://audio.test/2/5.mp3"));

    // The name has outer spaces that must be gone from the title, and index 4 of seven verses
    // gives "Verse 5 of 7".
    const NowPlaying verse5(surah(2, 7, QStringLiteral(" Al-Baqarah ")), reciter(), verses(2, 7), 4, false,
                            remote.toString());
    const platform::MediaItem verseMedia = PlayerNotifier::buildMediaItem(verse5, remote, art);
    EXPECT_EQ(verseMedia.id, remote.toString());
    EXPECT_EQ(verseMedia.title, QString::fromUtf8("Al-Baqarah \u2022 Ayah 5"));
    EXPECT_EQ(verseMedia.album, "Verse 5 of 7");
    EXPECT_EQ(verseMedia.artist, "Mishary Alafasy");
    EXPECT_EQ(verseMedia.artUri, art);
    EXPECT_TRUE(verseMedia.playable);
    EXPECT_EQ(verseMedia.displayTitle, verseMedia.title);
    EXPECT_EQ(verseMedia.displaySubtitle, "Mishary Alafasy");
    EXPECT_EQ(verseMedia.displayDescription, "Verse 5 of 7");
    // Compares the whole map, so a key added to the extras must be added here too.
    EXPECT_EQ(verseMedia.extras, (QVariantMap{{"surahId", qint64(2)},
                                              {"reciterId", "afs"},
                                              {"isFullSurahMode", false},
                                              {"isExternalSource", false}}));

    const QUrl file(QStringLiteral("file:///cache/abc.mp3"));
    // The source is handed over separately from the item: this item's own address is remote, yet
    // the id follows the file passed in.
    const platform::MediaItem fullMedia = PlayerNotifier::buildMediaItem(fullItem(3), file, art);
    EXPECT_EQ(fullMedia.id, file.toString()) << "a cached recording is named by its file";
    EXPECT_EQ(fullMedia.title, "Surah 3");
    EXPECT_EQ(fullMedia.album, "Full Surah");

    // A name of spaces counts as none and the title falls back on a fixed text. The verse list is
    // empty too, which whole-surah mode allows.
    const NowPlaying blankName(surah(3, 7, QStringLiteral("  ")), reciter(), {}, -1, true, remote.toString());
    EXPECT_EQ(PlayerNotifier::buildMediaItem(blankName, remote, art).title, "VORLAN Audio");

    const NowPlaying library = PlayerNotifier::nowPlayingForTrack(
        track(" Night prayer ", "r", QStringLiteral("Al-Mulk"), 67, "youtube"));
    const platform::MediaItem libraryMedia = PlayerNotifier::buildMediaItem(library, remote, art);
    EXPECT_EQ(libraryMedia.title, "Al-Mulk") << "no ayah for a library track";
    // The album of a library track is its label, here the track's title without its outer spaces.
    EXPECT_EQ(libraryMedia.album, "Night prayer");
    EXPECT_EQ(libraryMedia.extras.value("isExternalSource"), true);
    // Built by hand because a label made from a track falls back on a name for its kind and does
    // not end up blank. The last two arguments are the external flag and the label.
    const NowPlaying unlabelled(library.surah(), library.reciter(), library.verses(), -1, true,
                                library.audioUrl(), true, QStringLiteral(" "));
    EXPECT_EQ(PlayerNotifier::buildMediaItem(unlabelled, remote, art).album, "External Audio");
}

TEST(PlayerNotifierItems, ArtworkKeyAndLoopSetting) {
    // The key joins the English name, the reciter, the Arabic name, the surah number and the mode.
    // For a single verse it holds no verse number, and it differs from the key of the whole surah
    // only in the last part.
    EXPECT_EQ(PlayerNotifier::artworkKey(fullItem(3)),
              QString::fromUtf8("Surah 3:Mishary Alafasy|الفاتحة|Surah 3|3|true"));
    EXPECT_EQ(PlayerNotifier::artworkKey(verseItem(3, 7, 0)),
              QString::fromUtf8("Surah 3:Mishary Alafasy|الفاتحة|Surah 3|3|false"));

    using Loop = platform::AudioPlayer::LoopMode;
    // Only loop one is handed to the player itself; off and all look the same to it.
    EXPECT_EQ(PlayerNotifier::playerLoopModeFor(PlayerLoopMode::Off), Loop::Off);
    EXPECT_EQ(PlayerNotifier::playerLoopModeFor(PlayerLoopMode::All), Loop::Off) << "the app wraps by itself";
    EXPECT_EQ(PlayerNotifier::playerLoopModeFor(PlayerLoopMode::One), Loop::One);
}

TEST(PlayerState, QmlReadsItsFieldsWithNullForNone) {
    // Reads by property name through the meta-object, as QML does. A name that does not exist
    // would also give a null variant, so the null checks on the idle state count only together
    // with the reads of the same names on the loaded state.
    const auto read = [](const PlayerState &state, const char *name) {
        const QMetaObject &meta = PlayerState::staticMetaObject;
        return meta.property(meta.indexOfProperty(name)).readOnGadget(&state);
    };
    const PlayerState idle;
    EXPECT_TRUE(read(idle, "nowPlaying").isNull());
    EXPECT_TRUE(read(idle, "error").isNull());
    const PlayerState loaded = stateWith(verseItem(2, 7, 4), {.position = 61s, .error = QStringLiteral("e")});
    // QML gets the position as a plain number of milliseconds, 61 seconds as 61000, and the loop
    // mode as a lower-case word.
    EXPECT_EQ(read(loaded, "position").toLongLong(), 61000);
    EXPECT_EQ(read(loaded, "positionStr").toString(), "1:01");
    EXPECT_EQ(read(loaded, "error").toString(), "e");
    EXPECT_EQ(read(loaded, "loopModeName").toString(), "off");
    // The variant holds the item itself when there is one, so it converts straight back; index 4
    // gives verse 5.
    const NowPlaying item = read(loaded, "nowPlaying").value<NowPlaying>();
    EXPECT_EQ(item.verseNumber(), 5);
}

} // namespace
} // namespace vorlan
