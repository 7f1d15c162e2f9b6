/*
 * Supplies the player with scripted services and logs what it asks for. services() returns a table
 * of functions that forward to private static coroutines, all working on this one object through
 * its address, so it must stay in place and outlive the table and running tasks. Tests change the
 * public fields to choose answers, failures and holds, and read the logs afterwards.
 */
#pragma once

#include "app/core/errors.h"
#include "app/providers/player_provider.h"
#include "test_gate.h"

#include <QHash>
#include <QStringList>

#include <exception>
#include <memory>

namespace vorlan::test {

// The backend, offline cache, artwork painter and permission request as the player sees them,
// scripted per test. Playlists are made up from the surah number unless a test sets one.
struct FakePlayerBackend {
    // A key missing here yields madeUpPlaylist, so tests need entries only for special cases.
    QHash<QString, SurahPlaylist> playlists; // by "<reciterId>:<surahNumber>"
    // Stays in force for every later request until the test clears it.
    std::exception_ptr playlistFailure;
    bool holdPlaylists = false;
    // One gate per held request, in order of arrival, so a test can answer a later request before
    // an earlier one.
    QList<std::shared_ptr<TestGate>> heldPlaylists;
    QStringList playlistRequests;

    std::exception_ptr surahFailure;
    QList<qint64> surahRequests;
    bool holdSurahs = false;
    QList<std::shared_ptr<TestGate>> heldSurahs;

    QHash<QString, QUrl> cachedFiles;      // by cache key
    QStringList cacheLookups;              // "<key> <address>"
    QList<QPair<QString, QString>> primed; // (address, key)
    QStringList warmed;                    // "<reciterId>:<surahNumber>"

    // How many files a batch stores; -1: all of them.
    int batchSaves = -1;
    std::exception_ptr batchFailure;
    QList<OfflineAudioItems> batches;
    QList<OfflineAudioItems> savedChecks;
    // The answer to every batch check, whatever its items are.
    bool savedAnswer = false;

    int renders = 0;
    bool renderFails = false;
    int permissionRequests = 0;

    static int verseCount(qint64 surahNumber) {
        switch (surahNumber) {
        case 1:
            return 7;
        case 114:
            return 6;
        default:
            return 3;
        }
    }
    static QString fullUrl(const QString &reciterId, qint64 surahNumber) {
        return QStringLiteral("https://audio.test/%1/%2.mp3").arg(reciterId).arg(surahNumber);
    }
    static QString verseUrl(const QString &reciterId, qint64 surahNumber, qint64 verse) {
        return QStringLiteral("https://audio.test/%1/%2/%3.mp3").arg(reciterId).arg(surahNumber).arg(verse);
    }
    static Surah surah(qint64 number) {
        return Surah(number, QStringLiteral("سورة"), QStringLiteral("Surah %1").arg(number),
                     QStringLiteral("Meaning"), verseCount(number), 1, QStringLiteral("meccan"));
    }
    // Surah 1 gets seven verses numbered 1 to 7, and surah 2 gets three. Each verse address ends
    // in the surah and verse numbers, so tests can predict it.
    static SurahPlaylist madeUpPlaylist(const QString &reciterId, qint64 surahNumber) {
        QList<Verse> verses;
        for (int n = 1; n <= verseCount(surahNumber); ++n)
            verses.append(Verse(n, verseUrl(reciterId, surahNumber, n), surahNumber));
        return SurahPlaylist(fullUrl(reciterId, surahNumber), verses, true);
    }

    // Opened gates stay in the list, so an index keeps meaning the same request.
    void releasePlaylist(int index) { heldPlaylists.at(index)->open(); }

    PlayerServices services() {
        FakePlayerBackend *self = this;
        PlayerServices s;
        // The lambda only starts the coroutine and returns its task. Pointer and arguments are
        // parameters there, copied into the coroutine frame, so a suspended task does not depend
        // on the lambda's captures.
        s.getSurahPlaylist = [self](QString reciterId, qint64 surahNumber) {
            return fetchPlaylist(self, std::move(reciterId), surahNumber);
        };
        s.getSurah = [self](qint64 surahNumber) { return fetchSurah(self, surahNumber); };
        s.warmChapterTimings = [self](QString reciterId, qint64 surahNumber) {
            return warm(self, std::move(reciterId), surahNumber);
        };
        s.toAbsoluteUrl = [](const QString &address) { return absolute(address); };
        s.getCachedAudioUri = [self](QString address, QString key) {
            return lookUp(self, std::move(address), std::move(key));
        };
        s.primeAudio = [self](const QString &address, const QString &key) {
            self->primed.append({address, key});
        };
        s.cacheAudioBatch = [self](OfflineAudioItems items, std::function<void(int, int)> progress) {
            return saveBatch(self, std::move(items), std::move(progress));
        };
        s.hasCachedBatch = [self](OfflineAudioItems items) { return checkBatch(self, std::move(items)); };
        s.renderArtwork = [self](const QString &, const QString &, const QString &englishName,
                                 qint64 number) {
            // Counts failed renders too. This is no coroutine, so the exception leaves the call
            // directly. The file name uses the name's length: surah 1 called "Surah 1" gives
            // art-1-7.png.
            ++self->renders;
            if (self->renderFails)
                throw std::runtime_error("PNG encode returned null");
            return QUrl(QStringLiteral("file:///tmp/art-%1-%2.png").arg(number).arg(englishName.size()));
        };
        s.requestNotificationPermission = [self] { ++self->permissionRequests; };
        return s;
    }

    // The backend's rule, against a made-up base.
    static QString absolute(const QString &address) {
        const QString text = address.trimmed();
        if (text.isEmpty())
            return {};
        // Must come before the scheme check: such an address has no scheme and would otherwise be
        // joined to the base.
        if (text.startsWith(QLatin1String("//")))
            return QStringLiteral("https:") + text;
        const QUrl url(text);
        // Web addresses pass through unchanged, while any other scheme, such as file, gives an
        // empty string.
        if (!url.scheme().isEmpty())
            return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")
                       ? text
                       : QString();
        // A slash is added only when missing, so "a/b.mp3" and "/a/b.mp3" give the same result.
        return QStringLiteral("http://backend.test") + (text.startsWith(QLatin1Char('/')) ? "" : "/") + text;
    }

private:
    static QCoro::Task<SurahPlaylist> fetchPlaylist(FakePlayerBackend *self, QString reciterId,
                                                    qint64 number) {
        const QString key = reciterId + QLatin1Char(':') + QString::number(number);
        self->playlistRequests.append(key);
        // Logged above before holding, so a test can see the request while it waits. The flag is
        // read once: clearing it later does not release requests already held.
        if (self->holdPlaylists) {
            auto gate = std::make_shared<TestGate>();
            self->heldPlaylists.append(gate);
            co_await gate->wait();
        }
        // Checked after the gate opens, so a test can decide the failure while the request is
        // held.
        if (self->playlistFailure)
            std::rethrow_exception(self->playlistFailure);
        co_return self->playlists.value(key, madeUpPlaylist(reciterId, number));
    }
    static QCoro::Task<Surah> fetchSurah(FakePlayerBackend *self, qint64 number) {
        self->surahRequests.append(number);
        if (self->holdSurahs) {
            auto gate = std::make_shared<TestGate>();
            self->heldSurahs.append(gate);
            co_await gate->wait();
        }
        if (self->surahFailure)
            std::rethrow_exception(self->surahFailure);
        co_return surah(number);
    }
    static QCoro::Task<void> warm(FakePlayerBackend *self, QString reciterId, qint64 number) {
        self->warmed.append(reciterId + QLatin1Char(':') + QString::number(number));
        throw ApiException(QStringLiteral("timings are not there"), 404); // ignored by the player
        // Never reached, but its presence makes this function a coroutine: the exception is kept
        // in the task and appears on awaiting, not at the call.
        co_return;
    }
    static QCoro::Task<std::optional<QUrl>> lookUp(FakePlayerBackend *self, QString address, QString key) {
        self->cacheLookups.append(key + QLatin1Char(' ') + address);
        // Only the key decides whether there is a hit; the address is merely logged.
        if (self->cachedFiles.contains(key))
            co_return self->cachedFiles.value(key);
        co_return std::nullopt;
    }
    static QCoro::Task<int> saveBatch(FakePlayerBackend *self, OfflineAudioItems items,
                                      std::function<void(int, int)> progress) {
        self->batches.append(items);
        // A failing batch is logged but reports no progress.
        if (self->batchFailure)
            std::rethrow_exception(self->batchFailure);
        // Three items report (1, 3), (2, 3) and (3, 3) before the result is returned. batchSaves
        // changes only that result, so progress runs to the end even when fewer files count as
        // stored.
        for (int i = 0; i < items.size(); ++i)
            progress(i + 1, int(items.size()));
        co_return self->batchSaves < 0 ? int(items.size()) : self->batchSaves;
    }
    static QCoro::Task<bool> checkBatch(FakePlayerBackend *self, OfflineAudioItems items) {
        self->savedChecks.append(items);
        co_return self->savedAnswer;
    }
};

} // namespace vorlan::test
