#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupTexts.h"

#include "engine/CleanupFixture.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace {

// One card with a ticked folder of two photos and, on a second card, a trash
// folder that exists but cannot be listed.
class CleanupTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        card.file("DCIM/100MSDCF/A.JPG", 1000);
        card.file("DCIM/100MSDCF/B.JPG", 1000);
        ASSERT_TRUE(service.scanVolumes({card.volume(QStringLiteral("A001"))}));
        ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }));
    }
    void TearDown() override { L10n::setCurrent(AppLanguage::english); }

    FixtureCard card;
    CleanupService service;
};

TEST_F(CleanupTextsTest, LabelsAndSummaryNameWhatGoes) {
    EXPECT_EQ(CleanupTexts::folderStepDeleteLabel(service), QStringLiteral("Delete Selected (2 files)"));
    EXPECT_EQ(CleanupTexts::confirmDeleteLabel(service), QStringLiteral("Permanently Delete 2 files"));
}

// The final alert warns of what this deletion takes and nothing else: the
// ticked folders no copy proves (and their cards without any copy), and how
// many ticked folders are proven.
TEST_F(CleanupTextsTest, TheFinalAlertNamesOnlyTickedFoldersThatAreNotProven) {
    const QString summary = QStringLiteral("About to permanently delete 2 files (2\u00A0KB).\n\nThis is irreversible.");
    const CleanupFolderItem ticked = service.selectedFolders().first();
    const CardCleanupData scanned = service.cardDataList().first();
    const auto folder = [&](const QString& card, FolderProofReason reason, bool isSelected) {
        return UnprovenFolder{scanned.id, ticked.id, card, ticked.relativePath, reason, {}, isSelected, {}};
    };
    const struct {
        const char* name;
        QList<UnprovenFolder> unproven;
        QString message;
    } cases[] = {
        {"every ticked folder proven", {}, summary + QStringLiteral("\n\n✓ 1 ticked folder is proven file by file by a verified copy of its card")},
        {"the card's unproven folder left unticked", {folder(QStringLiteral("A001"), FolderProofReason::filesNotCovered, false)},
         summary + L10n::cleanupAlertProvenFolders(1)},
        {"a folder ticked by hand, no copy of its card",
         {folder(QStringLiteral("A001"), FolderProofReason::noVerifiedCopy, true)},
         summary + QStringLiteral("\n\n⚠️ Cards missing verified copy records: A001") +
             QStringLiteral("\n\n⚠️ Ticked folders not proven by a verified copy: DCIM/100MSDCF") +
             QStringLiteral("\n\n✓ 0 ticked folders are proven file by file by a verified copy of their card")},
        {"a folder ticked by hand, files not in the copy",
         {folder(QStringLiteral("A001"), FolderProofReason::filesNotCovered, true)},
         summary + L10n::cleanupAlertUnprovenFolders(QStringLiteral("DCIM/100MSDCF")) + L10n::cleanupAlertProvenFolders(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CleanupTexts::alertMessage(service, c.unproven), c.message);
    }
    // Folders of two cards are named with their card, the way the language lists them.
    UnprovenFolder other = folder(QStringLiteral("B002"), FolderProofReason::sizesOnly, true);
    other.cardID = QUuid::createUuid();
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_TRUE(CleanupTexts::alertMessage(service, {folder(QStringLiteral("A001"), FolderProofReason::filesNotCovered, true), other})
                    .contains(QStringLiteral("A001 · DCIM/100MSDCF、B002 · DCIM/100MSDCF")));
}

// The quick clean's banner says what the card's copy lacks, and nothing for
// a card whose every file was proven.
TEST(CleanupTexts, QuickCleanWarningSaysWhatTheCopyLacks) {
    L10n::setCurrent(AppLanguage::english);
    const auto proof = [](CopyProofLevel level, bool listsFiles, QStringList unproven) {
        CardCopyProof p;
        p.level = level;
        p.recordListsFiles = listsFiles;
        p.unprovenFiles = std::move(unproven);
        return p;
    };
    const QString card = QStringLiteral("A001");
    const QStringList one{QStringLiteral("CLIP/C0002.MP4")};
    const struct {
        CardCopyProof proof;
        std::optional<QString> warning;
    } cases[] = {
        {proof(CopyProofLevel::contentVerified, true, {}), std::nullopt},
        {proof(CopyProofLevel::contentVerified, true, one), L10n::cleanupFilesNotInCopyError(card, 1)},
        {proof(CopyProofLevel::contentVerified, false, one), L10n::cleanupOldRecordError(card)},
        {proof(CopyProofLevel::sizesChecked, true, one), L10n::cleanupQuickCopyError(card)},
        {proof(CopyProofLevel::none, true, one), L10n::cleanupNoVerifyRecordError(card)},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanupTexts::quickCleanWarning(card, c.proof), c.warning);
    EXPECT_EQ(L10n::cleanupFilesNotInCopyError(card, 2),
              QStringLiteral("⚠️ 2 files on \"A001\" are not in its verified copy. The folders holding them were left unticked."));
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(CleanupTexts::quickCleanWarning(card, proof(CopyProofLevel::sizesChecked, true, one)),
              QStringLiteral("⚠️ 「A001」以快速校验拷贝，只核对了文件大小。它的文件夹没有被勾选。"));
}

TEST(CleanupTexts, UnreadableTrashIsNamedWithAnUnknownSize) {
    L10n::setCurrent(AppLanguage::english);
    CardCleanupData denied(VolumeInfo(QStringLiteral("/m/B"), QStringLiteral("<b>B002</b>"), 0, 0, true, true, false,
                                      std::nullopt, std::nullopt));
    denied.trashExistsButDenied = true;
    CardCleanupData plain(VolumeInfo(QStringLiteral("/m/A"), QStringLiteral("A001"), 0, 0, true, true, false,
                                     std::nullopt, std::nullopt));
    EXPECT_EQ(CleanupTexts::unreadableTrashCards({plain, denied}), QStringList{QStringLiteral("<b>B002</b>")});
    const QStringList names{QStringLiteral("<b>B002</b>")};
    EXPECT_EQ(L10n::cleanupDeleteLabel(0, 0, 0, names), QStringLiteral("Delete Selected (trash of \"<b>B002</b>\" (unknown size))"));
    EXPECT_EQ(L10n::cleanupPermanentDeleteLabel(3, 0, 0, names),
              QStringLiteral("Permanently Delete 3 files + trash of \"<b>B002</b>\" (unknown size)"));
    EXPECT_EQ(L10n::cleanupAlertSummary(0, QStringLiteral("0 KB"), 0, 0, QStringLiteral("Unknown size"), names),
              QStringLiteral("About to permanently delete trash of \"<b>B002</b>\" (unknown size).\n\nThis is irreversible."));
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(L10n::cleanupPermanentDeleteLabel(0, 0, 0, {QStringLiteral("%1")}), QStringLiteral("永久删除 “%1”的废纸篓（大小未知）"));
    L10n::setCurrent(AppLanguage::english);
}

TEST(CleanupTexts, OutcomeIsCancelledOnlyWhenThisRunWasCancelled) {
    const struct {
        int files, empty, trash;
        bool error, cancelled;
        CleanupOutcome outcome;
    } cases[] = {
        {1, 0, 0, false, false, CleanupOutcome::deleted},
        {0, 1, 0, true, false, CleanupOutcome::deleted},
        {0, 0, 1, false, true, CleanupOutcome::deleted},
        {0, 0, 0, true, false, CleanupOutcome::failed},
        {0, 0, 0, true, true, CleanupOutcome::failed},
        {0, 0, 0, false, false, CleanupOutcome::failed},  // nothing removed, no message, not cancelled
        {0, 0, 0, false, true, CleanupOutcome::cancelled},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseCleanupOutcome(c.files, c.empty, c.trash, c.error, c.cancelled), c.outcome)
            << c.files << c.empty << c.trash << c.error << c.cancelled;
}

TEST(CleanupTexts, SmallFigures) {
    L10n::setCurrent(AppLanguage::english);
    EXPECT_EQ(CleanupTexts::usedPercentColor(0.9), Palette::orange());
    EXPECT_EQ(CleanupTexts::usedPercentColor(0.905), Palette::red());
    EXPECT_EQ(CleanupTexts::usedPercentColor(0.7), Palette::blue());
    EXPECT_EQ(CleanupTexts::scanStartTitle(1, QStringLiteral("A001")), QStringLiteral("Scan \"A001\""));
    EXPECT_EQ(CleanupTexts::scanStartTitle(2, QStringLiteral("A001")), QStringLiteral("Scan 2 Cards"));
    CardCleanupData card;
    EXPECT_TRUE(CleanupTexts::isAllCleared(card));
    card.trashExistsButDenied = true;
    EXPECT_EQ(CleanupTexts::trashDetail(card), L10n::cleanupUnknownDetailForce());
    card.folders << CleanupFolderItem(QStringLiteral("/x"), QStringLiteral("DCIM/1"), CleanupMediaType::photo, 3, 1)
                 << CleanupFolderItem(QStringLiteral("/y"), QStringLiteral("DCIM/2"), CleanupMediaType::photo, 4, 1);
    EXPECT_EQ(CleanupTexts::remainingFileCount(card), 7);
    EXPECT_FALSE(CleanupTexts::isAllCleared(card));
}

}  // namespace
