/*
 * Drives the state object behind the offline save button through a player rig with a fake backend,
 * without loading any QML. The tests start playback on the rig, attach a button to its player, and
 * read back the look, text, icon, note and the number of checks started. Setting holdChecks or
 * holdSaves parks the work on a gate in heldChecks or heldSaves, so a test decides when, and in
 * which order, the answers arrive. The flag has to be set before the action that starts the work.
 * Answers come back asynchronously, which is why an opened gate is followed by a wait.
 */
#include "app/screens/player_screen.h"
#include "app/services/api_service.h"
#include "player_rig.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using test::PlayerRig;
using Look = OfflineSaveButtonState::Look;

class OfflineSaveButtonTest : public ::testing::Test {
protected:
    // Three verses for surah 1. The number returns in the expected keys, in the "1 of 3 files"
    // message and in the progress steps of one third.
    void SetUp() override { rig.playlistOf("afs", 1, 3); }

    // Connects before setPlayer, because attaching to a player that has an item starts the first
    // check at once. A new button therefore already counts one check. The lambda writes into the
    // fixture, which outlives the button held by the test body.
    std::unique_ptr<OfflineSaveButtonState> makeButton() {
        auto button = std::make_unique<OfflineSaveButtonState>();
        QObject::connect(button.get(), &OfflineSaveButtonState::message,
                         [this](const QString &t) { messages << t; });
        button->setPlayer(rig.player());
        return button;
    }

    PlayerRig rig;
    QStringList messages;
};

TEST_F(OfflineSaveButtonTest, KeyNamesEverythingThatChangesTheRecordings) {
    rig.playFromVerse(PlayerRig::surah(1, 7), 2);
    // Verse 2 gives index 1 and its own address, so the key ends in ":1:3". The whole surah below
    // turns the first flag to true, takes the full address and uses -1 as its index.
    EXPECT_EQ(OfflineSaveButtonState::keyFor(*rig.state().nowPlaying()),
              QStringLiteral("afs:1:false:false:%1:1:3").arg(test::FakePlayerBackend::verseUrl("afs", 1, 2)));
    rig.playSurah(PlayerRig::surah(1, 7));
    EXPECT_EQ(OfflineSaveButtonState::keyFor(*rig.state().nowPlaying()),
              QStringLiteral("afs:1:true:false:%1:-1:3").arg(test::FakePlayerBackend::fullUrl("afs", 1)));
}

TEST_F(OfflineSaveButtonTest, ChecksAgainOnlyWhenTheKeyChanges) {
    rig.playFromVerse(PlayerRig::surah(1, 7), 1);
    auto button = makeButton();
    // The count is compared without waiting, since it rises when a check starts and not when it
    // answers.
    EXPECT_EQ(button->checksStarted(), 1);
    rig.audio.reportPosition(3s);
    rig.audio.reportPlaying(false);
    rig.audio.reportSpeed(1.25);
    EXPECT_EQ(button->checksStarted(), 1) << "reports of the same item reuse the check";

    test::runTask(rig.notifier->jumpToVerse(2));
    EXPECT_EQ(button->checksStarted(), 2) << "another verse is another recording";
    rig.playSurah(PlayerRig::surah(1, 7));
    EXPECT_EQ(button->checksStarted(), 3) << "another mode";
    // Same surah and same mode as the call before, so the reciter is the one thing left to change
    // the key.
    rig.playSurah(PlayerRig::surah(1, 7), PlayerRig::reciter(true, "minsh", "Minshawi"));
    EXPECT_EQ(button->checksStarted(), 4) << "another reciter";
}

TEST_F(OfflineSaveButtonTest, LooksCheckingThenReadyOrSaved) {
    rig.holdChecks = true;
    rig.playSurah(PlayerRig::surah(1, 7));
    auto button = makeButton();
    EXPECT_EQ(button->look(), Look::Checking);
    EXPECT_EQ(button->text(), "Checking download...");
    EXPECT_FALSE(button->enabled());
    // Taking the gate off the list keeps the next held check at the front for the following
    // takeFirst.
    rig.heldChecks.takeFirst()->open();
    ASSERT_TRUE(test::waitUntil([&] { return button->look() == Look::Ready; }));
    EXPECT_EQ(button->text(), "Save recitation offline");
    EXPECT_TRUE(button->enabled());
    EXPECT_EQ(button->note(), "");

    // The answer is switched before the next gate opens, so the second check reports the recording
    // as saved.
    rig.backend.savedAnswer = true;
    rig.playFromVerse(PlayerRig::surah(1, 7), 1);
    // After a "not saved" answer a new check shows Checking again. After a "saved" answer, further
    // down, the look stays Saved while the next check runs.
    EXPECT_EQ(button->look(), Look::Checking);
    rig.heldChecks.takeFirst()->open();
    ASSERT_TRUE(test::waitUntil([&] { return button->look() == Look::Saved; }));
    EXPECT_EQ(button->text(), "Saved offline");
    EXPECT_EQ(button->note(), "Already downloaded on this device");
    EXPECT_FALSE(button->enabled());

    // While a newer check runs, the last answer stays in force.
    test::runTask(rig.notifier->jumpToVerse(2));
    // One check from attaching, one from the switch to verse playback and one from the jump.
    EXPECT_EQ(button->checksStarted(), 3);
    EXPECT_EQ(button->look(), Look::Saved);
    // The newer check answers too; a check left on its gate would outlive the test.
    ASSERT_EQ(rig.heldChecks.size(), 1);
    rig.heldChecks.takeFirst()->open();
    rig.settle();
    EXPECT_EQ(button->look(), Look::Saved);
}

TEST_F(OfflineSaveButtonTest, AnOlderCheckAnsweringLastIsDropped) {
    rig.holdChecks = true;
    rig.playFromVerse(PlayerRig::surah(1, 7), 1);
    auto button = makeButton();
    test::runTask(rig.notifier->jumpToVerse(2));
    // Gate 0 belongs to verse 1, checked on attaching, and gate 1 to verse 2. They are opened by
    // index here because the order of the answers is what is tested.
    ASSERT_EQ(rig.heldChecks.size(), 2);
    rig.heldChecks[1]->open(); // the newer one: not saved
    ASSERT_TRUE(test::waitUntil([&] { return button->look() == Look::Ready; }));
    // Changed only after the newer check has answered, so the two answers differ. If the late one
    // were applied, the look would turn to Saved.
    rig.backend.savedAnswer = true;
    rig.heldChecks[0]->open(); // the older one would say saved
    // Nothing visible should happen, so there is no condition to wait for. The pause gives a wrong
    // update time to show up.
    test::spinFor(20ms);
    EXPECT_EQ(button->look(), Look::Ready);
}

TEST_F(OfflineSaveButtonTest, ASaveShowsItsProgressAndEndsSaved) {
    rig.playFromVerse(PlayerRig::surah(1, 7), 1);
    auto button = makeButton();
    // saveNow does nothing until the check has answered, so the save has to wait for Ready.
    ASSERT_TRUE(test::waitUntil([&] { return button->look() == Look::Ready; }));
    rig.holdSaves = true;
    QList<QVariant> progress;
    // Records the progress at each change signal. Other changes may repeat a value, so the checks
    // below look for the two thirds in the list and don't compare the whole list.
    QObject::connect(button.get(), &OfflineSaveButtonState::changed,
                     [&] { progress << button->saveProgressValue(); });
    button->saveNow();
    button->saveNow(); // a second tap while saving starts nothing
    EXPECT_EQ(button->look(), Look::Saving);
    EXPECT_EQ(button->text(), "Saving offline...");
    EXPECT_EQ(button->saveProgress(), 0.0);
    ASSERT_EQ(rig.heldSaves.size(), 1);
    rig.heldSaves.takeFirst()->open();
    ASSERT_TRUE(test::waitUntil([&] { return !button->saving(); }));
    // A single batch proves that the second tap did not start another save.
    EXPECT_EQ(rig.backend.batches.size(), 1);
    EXPECT_EQ(messages, QStringList{"Saved this recitation for offline listening."});
    EXPECT_EQ(button->look(), Look::Saved);
    EXPECT_EQ(button->saveProgress(), 1.0);
    // The fake stores three files one after another.
    EXPECT_TRUE(progress.contains(QVariant(1.0 / 3)));
    EXPECT_TRUE(progress.contains(QVariant(2.0 / 3)));
}

TEST_F(OfflineSaveButtonTest, ASaveStartsOnlyWhenTheButtonIsReady) {
    // Whatever calls it (a press, a key, a screen reader), a save needs a ready button.
    rig.holdChecks = true;
    rig.playSurah(PlayerRig::surah(1, 7));
    auto button = makeButton();
    ASSERT_EQ(button->look(), Look::Checking);
    button->saveNow();
    EXPECT_FALSE(button->saving()) << "no save while the check runs";

    rig.backend.savedAnswer = true;
    rig.heldChecks.takeFirst()->open();
    ASSERT_TRUE(test::waitUntil([&] { return button->look() == Look::Saved; }));
    button->saveNow();
    EXPECT_FALSE(button->saving()) << "no save of what is already saved";
    // Leaves time for a wrongly started save to reach the backend before the batches are counted.
    test::spinFor(20ms);
    EXPECT_TRUE(rig.backend.batches.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OfflineSaveButtonTest, TheIconFollowsTheLook) {
    rig.holdChecks = true;
    rig.playSurah(PlayerRig::surah(1, 7));
    auto button = makeButton();
    EXPECT_EQ(button->icon(), "spinner") << "checking";
    rig.heldChecks.takeFirst()->open();
    ASSERT_TRUE(test::waitUntil([&] { return button->look() == Look::Ready; }));
    EXPECT_EQ(button->icon(), "downloadOffline");
    rig.holdSaves = true;
    button->saveNow();
    // Checking and saving share the spinner, so the icon alone does not tell them apart.
    EXPECT_EQ(button->icon(), "spinner") << "saving";
    rig.heldSaves.takeFirst()->open();
    ASSERT_TRUE(test::waitUntil([&] { return !button->saving(); }));
    EXPECT_EQ(button->icon(), "checkCircle");
}

TEST_F(OfflineSaveButtonTest, APartialOrFailedSaveSaysSoAndChecksAgain) {
    const struct {
        const char *name;
        int saves;
        std::exception_ptr failure;
        QString message;
    } cases[] = {
        {"some files", 1, nullptr, "Saved 1 of 3 files. Try again to save the rest for offline listening."},
        {"no file", 0, nullptr, "This recitation could not be saved offline."},
        {"a failure without a sentence", -1, std::make_exception_ptr(std::runtime_error("disk")),
         OfflineSaveButtonState::kSaveFallback},
        {"offline", -1, std::make_exception_ptr(SocketError("refused")), ""},
    };
    rig.playFromVerse(PlayerRig::surah(1, 7), 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        rig.backend.batchSaves = c.saves;
        rig.backend.batchFailure = c.failure;
        auto button = makeButton();
        ASSERT_TRUE(test::waitUntil([&] { return button->look() == Look::Ready; }));
        const int checks = button->checksStarted();
        button->saveNow();
        ASSERT_TRUE(test::waitUntil([&] { return !button->saving(); }));
        // Stops here on an empty list, because messages.first() below needs an entry.
        ASSERT_EQ(messages.size(), 1);
        // An empty expected message means that the sentence is worked out from the error by
        // userMessageForError.
        if (!c.message.isEmpty())
            EXPECT_EQ(messages.first(), c.message);
        else
            EXPECT_EQ(messages.first(),
                      userMessageForError(c.failure, OfflineSaveButtonState::kSaveFallback));
        EXPECT_EQ(button->checksStarted(), checks + 1) << "the button shows a fresh check";
        // savedAnswer is still false, so the repeated check ends in Ready and the user can try
        // again.
        ASSERT_TRUE(test::waitUntil([&] { return button->look() == Look::Ready; }));
    }
}

TEST_F(OfflineSaveButtonTest, AnItemThatChangedDuringASaveIsCheckedAfresh) {
    const struct {
        const char *name;
        std::function<void()> change;
        bool savedAfterwards;
        Look look;
    } cases[] = {
        // The save was for surah 1: surah 2 is not saved by it.
        {"another surah",
         [&] {
             rig.playlistOf("afs", 2, 3);
             rig.playSurah(PlayerRig::surah(2, 3));
         },
         false, Look::Ready},
        // Verse playback moved on: the whole playlist was saved, so the fresh check says so.
        {"the next verse", [&] { test::runTask(rig.notifier->jumpToVerse(2)); }, true, Look::Saved},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before leaves saves held and may leave the answer at saved. Both are reset so
        // that the new button can reach Ready.
        rig.backend.savedAnswer = false;
        rig.holdSaves = false;
        rig.playFromVerse(PlayerRig::surah(1, 7), 1);
        auto button = makeButton();
        ASSERT_TRUE(test::waitUntil([&] { return button->look() == Look::Ready; }));
        rig.holdSaves = true;
        button->saveNow();
        c.change();
        // Lets the check caused by the change answer first. The count taken next then excludes it,
        // and the one extra check expected below comes from the end of the save.
        rig.settle();
        const int checks = button->checksStarted();
        // Set after that check and before the save is released, so the final check is the one that
        // sees the new answer.
        rig.backend.savedAnswer = c.savedAfterwards;
        ASSERT_EQ(rig.heldSaves.size(), 1);
        rig.heldSaves.takeFirst()->open();
        ASSERT_TRUE(test::waitUntil([&] { return !button->saving(); }));
        EXPECT_EQ(button->checksStarted(), checks + 1);
        rig.settle();
        EXPECT_EQ(button->look(), c.look);
    }
}

TEST_F(OfflineSaveButtonTest, AButtonThatWentAwayDuringASaveIsLeftAlone) {
    rig.playFromVerse(PlayerRig::surah(1, 7), 1);
    auto button = makeButton();
    ASSERT_TRUE(test::waitUntil([&] { return button->look() == Look::Ready; }));
    rig.holdSaves = true;
    button->saveNow();
    // Destroys the button while its save is still parked on the gate. The save then finishes with
    // no button to report to, so no message may arrive, though its batch did reach the backend.
    button.reset();
    rig.heldSaves.takeFirst()->open();
    test::spinFor(20ms);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(rig.backend.batches.size(), 1);
}

} // namespace
} // namespace vorlan
