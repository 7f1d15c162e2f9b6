/*
 * Drives the state behind the verse share sheet against a fake photo library and a fake system
 * share sheet. Creating the state starts a render, and saving and sharing stay blocked until it
 * has produced a picture. A gate holds each save open, so a test can look at the state halfway
 * through, then let the save succeed or fail. Messages the sheet emits are collected in the
 * fixture, which outlives the sheets that the tests own.
 */
#include "app/app_fonts.h"
#include "app/screens/quran_reader/verse_share_sheet.h"
#include "app/services/verse_share_service.h"
#include "fake_photo_library.h"
#include "fake_share_sheet.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// The verse list can stay empty because the sheet is handed its verse separately. The surah's
// Latin name ends up in the subtitle and, in lower case, in the file names.
QuranReading fatihah() {
    return QuranReading(Surah(1, QString::fromUtf8("الفاتحة"), "Al-Fatihah", "The Opener", 7, 1, "meccan"),
                        QuranEdition("eng-ilsevarhond", "English", "Ilse", "ltr"), {});
}

QuranVerseReading fifth() {
    return QuranVerseReading(5, QString::fromUtf8("إِيَّاكَ نَعْبُدُ وَإِيَّاكَ نَسْتَعِينُ"),
                             "It is You we worship and You we ask for help.");
}

class VerseShareSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAppFonts();
        VerseShareService::instance().setTemporaryDirectoryForTesting(dir.path());
        // Saves now wait until a test calls open() or fail() on the gate.
        library->gate = &saveGate;
    }
    // The service is a shared instance, so overrides left in place would reach the next test.
    void TearDown() override {
        VerseShareService::instance().setTemporaryDirectoryForTesting({});
        VerseShareService::instance().setLogoAssetForTesting({});
    }
    std::unique_ptr<VerseShareSheetState> open() {
        auto sheet = std::make_unique<VerseShareSheetState>(fatihah(), fifth());
        QObject::connect(sheet.get(), &VerseShareSheetState::message,
                         [this](const QString &text) { messages << text; });
        return sheet;
    }
    // True means only that rendering has ended; a failed render counts too.
    bool rendered(VerseShareSheetState &sheet) {
        return test::waitUntil([&] { return !sheet.rendering(); }, 10s);
    }

    test::TempDir dir;
    test::ScopedPlugin<platform::PhotoLibrary, test::FakePhotoLibrary> library;
    test::ScopedPlugin<platform::ShareSheet, test::FakeShareSheet> shareSheet;
    test::TestGate saveGate;
    QStringList messages;
};

TEST_F(VerseShareSheetTest, TheButtonsWaitForThePictureThenADoubleTapSavesOnceWhileShareWorks) {
    auto sheet = open();
    EXPECT_EQ(sheet->subtitle(), QString::fromUtf8("Al-Fatihah • Ayah 5"));
    EXPECT_TRUE(sheet->rendering());
    EXPECT_FALSE(sheet->canSave());
    EXPECT_FALSE(sheet->canShare());
    // Called directly, as no disabled button stands in between: the methods themselves must refuse
    // while there is no picture.
    sheet->save();
    sheet->share();
    EXPECT_EQ(library->started, 0);
    EXPECT_EQ(shareSheet->started, 0);

    ASSERT_TRUE(rendered(*sheet));
    ASSERT_TRUE(sheet->bytes());
    EXPECT_TRUE(sheet->imageUrl().toString().startsWith("data:image/png;base64,"));
    EXPECT_TRUE(sheet->canSave());
    EXPECT_TRUE(sheet->canShare());

    sheet->save();
    sheet->save();
    // Gives a wrongly started second save time to show up in the count.
    test::spinFor(20ms);
    EXPECT_EQ(library->started, 1);
    EXPECT_TRUE(sheet->saving());
    EXPECT_FALSE(sheet->canSave());
    EXPECT_TRUE(sheet->canShare()) << "each button blocks only itself";

    sheet->share();
    ASSERT_TRUE(test::waitUntil([&] { return shareSheet->shared.size() == 1; }, 3s));
    const test::FakeShareSheet::Shared shared = shareSheet->shared[0];
    EXPECT_EQ(shared.text, QString::fromUtf8("Al-Fatihah • Ayah 5"));
    ASSERT_EQ(shared.files.size(), 1);
    EXPECT_EQ(shared.files[0].path, dir.file("vorlan-al-fatihah-5.png"));
    EXPECT_EQ(shared.files[0].mimeType, "image/png");
    EXPECT_EQ(shared.files[0].name, "vorlan-al-fatihah-5.png");
    EXPECT_EQ(test::readFile(shared.files[0].path), *sheet->bytes());
    EXPECT_FALSE(sheet->sharing());
    EXPECT_TRUE(sheet->saving());

    saveGate.open();
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->saving(); }, 3s));
    ASSERT_EQ(library->added.size(), 1);
    // The gallery name carries no extension, unlike the shared file's.
    EXPECT_EQ(library->added[0].name, "vorlan-al-fatihah-5");
    EXPECT_EQ(library->added[0].png, *sheet->bytes());
    // One entry proves that neither the second tap nor the share added a message.
    EXPECT_EQ(messages, QStringList{"Verse image saved to gallery."});
}

TEST_F(VerseShareSheetTest, FailuresShowTheirMessageOnlyForTheSaveAndFreeTheButtons) {
    auto sheet = open();
    ASSERT_TRUE(rendered(*sheet));
    // Both gates are set to fail before the calls. The share's failure stays silent, so only the
    // save's message is expected below.
    saveGate.fail("read-only");
    test::TestGate shareGate;
    shareSheet->gate = &shareGate;
    shareGate.fail("nobody");
    sheet->save();
    sheet->share();
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->saving() && !sheet->sharing(); }, 3s));
    EXPECT_EQ(messages, QStringList{"Could not save verse image."});
    EXPECT_TRUE(sheet->canSave());
    EXPECT_TRUE(sheet->canShare());
}

TEST_F(VerseShareSheetTest, ClosingDuringASaveShowsNothingAfterwards) {
    auto sheet = open();
    ASSERT_TRUE(rendered(*sheet));
    sheet->save();
    test::spinFor(20ms);
    ASSERT_TRUE(sheet->saving());
    // Attached once saving is already true, so it would count only a change caused by closing or
    // by the late answer.
    QSignalSpy flags(sheet.get(), &VerseShareSheetState::savingChanged);
    sheet->close();
    saveGate.open();
    // Closing does not cancel the save: the picture still reaches the library, and only the sheet
    // stays quiet.
    ASSERT_TRUE(test::waitUntil([&] { return library->added.size() == 1; }, 3s));
    test::spinFor(20ms);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(flags.count(), 0);

    // Released while saving: the late answer finds nothing to touch.
    test::TestGate second;
    // The first gate is already open and would not hold this save.
    library->gate = &second;
    auto other = open();
    ASSERT_TRUE(rendered(*other));
    other->save();
    test::spinFor(20ms);
    other.reset();
    second.open();
    ASSERT_TRUE(test::waitUntil([&] { return library->added.size() == 2; }, 3s));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(VerseShareSheetTest, APictureThatCannotRenderKeepsBothButtonsDisabled) {
    // Must come before open(), which starts the render. Nothing creates this file in the temporary
    // directory, so the logo cannot load.
    VerseShareService::instance().setLogoAssetForTesting(dir.file("missing.png"));
    auto sheet = open();
    ASSERT_TRUE(rendered(*sheet));
    EXPECT_TRUE(sheet->renderFailed());
    EXPECT_FALSE(sheet->canSave());
    EXPECT_FALSE(sheet->canShare());
    EXPECT_TRUE(sheet->imageUrl().isEmpty());
    sheet->save();
    sheet->share();
    test::spinFor(20ms);
    EXPECT_EQ(library->started, 0);
    EXPECT_EQ(shareSheet->started, 0);
}

} // namespace
} // namespace vorlan
