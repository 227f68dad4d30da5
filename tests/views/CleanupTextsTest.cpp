/*
 * Checks the wording the cleanup shows and the choices behind it: button labels, the final alert,
 * the reasons a card is not proven, the quick clean's warning, the outcome of a run and a few
 * small figures. Copy proofs are put together in memory by withGaps instead of by a real copy,
 * while the fixture's tests run over a CleanupService that has scanned a small card. Some expected
 * strings are spelled out, which holds the words themselves; others come from L10n or
 * CleanupChangeTexts calls, which hold how parts are picked and joined. The current language is
 * shared state, so it has to be set before an expected string is built.
 */
#include "l10n/CleanupChangeTexts.h"
#include "l10n/L10n.h"
#include "model/FileGap.h"
#include "views/shared/Palette.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupTexts.h"

#include "engine/CleanupFixture.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace {

// A content-verified copy's proof of a card whose files lack proof by the
// reasons given, each counted, as the proof records them.
CardCopyProof withGaps(const QList<std::pair<FileGap, int>>& gaps,
                       CopyProofLevel level = CopyProofLevel::contentVerified) {
    CardCopyProof proof;
    proof.level = level;
    // Runs on across all the gap kinds so that each file gets a path of its own: one notInCopy and
    // 213 copyMissing give F0 and then F1 to F213. Started again for each kind, paths would repeat
    // and a later insert would replace an earlier gap while gapCounts went on counting both.
    int n = 0;
    for (const auto& [gap, count] : gaps) {
        // A count of 0 adds no file at all, which is how a test asks for a card with nothing
        // missing.
        for (int i = 0; i < count; ++i) {
            const QString path = QStringLiteral("DCIM/100MSDCF/F%1.JPG").arg(n++);
            proof.gaps.insert(path, gap);
            proof.gapCounts.add(gap);
            proof.unprovenFiles << path;
            if (gap == FileGap::unrecorded) proof.unrecordedFiles << path;
            // Only gaps that FileGaps puts on the copy's side are entered as copies gone as well;
            // the others stay in the general lists alone.
            if (FileGaps::sideOf(gap) == FileGaps::Side::copy) {
                proof.copiesGoneFiles << path;
                proof.copiesGone.add(gap, path);
            }
        }
        // Belongs to the record as a whole, so it is set once for the kind and not for each file.
        if (gap == FileGap::unrecorded) proof.recordGap = CopyRecordGap::predatesCheck;
    }
    return proof;
}

// One card with a ticked folder of two photos and, on a second card, a trash
// folder that exists but cannot be listed.
class CleanupTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        // Two files of 1000 bytes make the 2000 bytes that the alert test expects as 2 KB.
        card.file("DCIM/100MSDCF/A.JPG", 1000);
        card.file("DCIM/100MSDCF/B.JPG", 1000);
        // The scan goes on after this call returns, so the next line waits for its end before a
        // test reads the service. No folder is ticked here: the tests count on the scan itself
        // leaving this one selected. A failed assertion here keeps the test body from running, so
        // first() is not called on an empty list.
        ASSERT_TRUE(service.scanVolumes({card.volume(QStringLiteral("A001"))}));
        ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }));
    }
    // A test may end, or fail, while Chinese is set; this keeps the language from reaching the
    // next test.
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
    // The size is written with a no-break space between number and unit, and the messages are
    // compared whole, so a plain space here would not match.
    const QString summary = QStringLiteral("About to permanently delete 2 files (2\u00A0KB).\n\nThis is irreversible.");
    const CleanupFolderItem ticked = service.selectedFolders().first();
    const CardCleanupData scanned = service.cardDataList().first();
    // Builds an entry with the ids of the scanned card and its ticked folder, so that it speaks of
    // what the service really holds. The card argument is only the name to show; the id stays that
    // of the scanned card whatever name is given. The fields are filled by position and must
    // follow the order in UnprovenFolder.
    const auto folder = [&](const QString& card, FolderProofReason reason, bool isSelected) {
        return UnprovenFolder{scanned.id, ticked.id, card, ticked.relativePath, reason, {}, isSelected, {}, {}, {}};
    };
    // One folder is ticked in every row. With no unproven entry, or only an unticked one, 1 folder
    // counts as proven and is said to be; with the ticked folder itself unproven, 0 are left and
    // the line about proven folders is absent. Only noVerifiedCopy adds the line on missing copy
    // records.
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
             QStringLiteral("\n\n⚠️ Ticked folders not proven by a verified copy: DCIM/100MSDCF")},
        {"a folder ticked by hand, files not in the copy",
         {folder(QStringLiteral("A001"), FolderProofReason::filesNotCovered, true)},
         summary + L10n::cleanupAlertUnprovenFolders(QStringLiteral("DCIM/100MSDCF"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CleanupTexts::alertMessage(service, c.unproven), c.message);
    }
    // A card with a verified copy that does not prove a folder ticked by
    // hand is named with what its copy lacks, never as lacking a copy.
    const CardCopyProof changed = withGaps({{FileGap::copyChanged, 1}});
    // The third argument looks up a card's proof by its id. Here it supplies one changed copy,
    // which becomes the reason given beside the card's name; comparing the whole message also
    // shows that no line on missing records is added.
    EXPECT_EQ(CleanupTexts::alertMessage(service, {folder(QStringLiteral("A001"), FolderProofReason::copiesGone, true)},
                                         [&](const QUuid& id) { return id == scanned.id ? changed : CardCopyProof{}; }),
              summary + QStringLiteral("\n\n⚠️ \"A001\": 1 copy changed at the destination since it was verified") +
                  L10n::cleanupAlertUnprovenFolders(QStringLiteral("DCIM/100MSDCF")));
    // Folders of two cards are named with their card, the way the language lists them.
    UnprovenFolder other = folder(QStringLiteral("B002"), FolderProofReason::sizesOnly, true);
    // folder() gave this entry the scanned card's id, so another name alone would not make it a
    // second card.
    other.cardID = QUuid::createUuid();
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_TRUE(CleanupTexts::alertMessage(service, {folder(QStringLiteral("A001"), FolderProofReason::filesNotCovered, true), other})
                    .contains(QStringLiteral("A001 · DCIM/100MSDCF、B002 · DCIM/100MSDCF")));
}

// The quick clean's banner says what the card's copy lacks, and nothing for
// a card whose every file was proven.
TEST(CleanupTexts, QuickCleanWarningSaysWhatTheCopyLacks) {
    // The table below renders its expected strings as it is built, so the language has to be set
    // before it.
    L10n::setCurrent(AppLanguage::english);
    const auto proof = [](CopyProofLevel level, bool listsFiles, int notInCopy) {
        CardCopyProof p = withGaps({{FileGap::notInCopy, notInCopy}}, level);
        p.recordListsFiles = listsFiles;
        return p;
    };
    const QString card = QStringLiteral("A001");
    const int one = 1;
    // The last four rows lack the same single file. Only the level and recordListsFiles differ
    // between them, so those two decide which message is given; the first row lacks nothing and
    // gets none.
    const struct {
        CardCopyProof proof;
        std::optional<QString> warning;
    } cases[] = {
        {proof(CopyProofLevel::contentVerified, true, 0), std::nullopt},
        {proof(CopyProofLevel::contentVerified, true, one), L10n::cleanupFilesNotInCopyError(card, 1)},
        {proof(CopyProofLevel::contentVerified, false, one), L10n::cleanupOldRecordError(card)},
        {proof(CopyProofLevel::sizesChecked, true, one), L10n::cleanupQuickCopyError(card)},
        {proof(CopyProofLevel::none, true, one), L10n::cleanupNoVerifyRecordError(card)},
    };
    // Compared as optionals: a card without a warning must give no value, which is not the same as
    // an empty string.
    for (const auto& c : cases) EXPECT_EQ(CleanupTexts::quickCleanWarning(card, c.proof), c.warning);
    EXPECT_EQ(L10n::cleanupFilesNotInCopyError(card, 2),
              QStringLiteral("⚠️ 2 files on \"A001\" are not in its verified copy. The folders holding them were left unticked."));
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(CleanupTexts::quickCleanWarning(card, proof(CopyProofLevel::sizesChecked, true, one)),
              QStringLiteral("⚠️ 「A001」以快速校验拷贝，只核对了文件大小。它的文件夹没有被勾选。"));
}

// Every place that names an unproven card says the reasons that hold for
// it, counted; only a card with no verified copy at all is said to lack one.
TEST(CleanupTexts, EachCardIsNamedWithTheReasonsThatHold) {
    L10n::setCurrent(AppLanguage::english);
    const QString card = QStringLiteral("A001");
    // Keeps one missing file in each proof, so that the level or the record is what changes the
    // reason. Rows that call withGaps directly leave recordListsFiles at its default.
    const auto ofLevel = [](CopyProofLevel level, bool listsFiles = true) {
        CardCopyProof p = withGaps({{FileGap::notInCopy, 1}}, level);
        p.recordListsFiles = listsFiles;
        return p;
    };
    // Reasons and warning are separate results and need not share an order. With 1 new file and
    // 213 copies missing, the reasons name the new file first, while the warning puts the line on
    // the missing copies first and the new file on a second line.
    const struct {
        const char* name;
        CardCopyProof proof;
        QStringList reasons;
        std::optional<QString> warning;
    } cases[] = {
        {"every file proven", withGaps({}), {}, std::nullopt},
        {"no verified copy at all", ofLevel(CopyProofLevel::none), {L10n::cleanupReasonNoVerifiedCopy()},
         L10n::cleanupNoVerifyRecordError(card)},
        {"sizes only", ofLevel(CopyProofLevel::sizesChecked), {L10n::cleanupReasonSizesOnly()},
         L10n::cleanupQuickCopyError(card)},
        {"a record that lists no file", ofLevel(CopyProofLevel::contentVerified, false),
         {L10n::cleanupReasonRecordPredates()}, L10n::cleanupOldRecordError(card)},
        {"one file shot after the copy", withGaps({{FileGap::notInCopy, 1}}), {L10n::cleanupCardFilesNotInCopy(1)},
         L10n::cleanupFilesNotInCopyError(card, 1)},
        // Said of the card file, never of its copy, which stands as it was left.
        {"three card files changed since the copy", withGaps({{FileGap::cardFileChanged, 3}}),
         {CleanupChangeTexts::cardFilesChanged(3)}, CleanupChangeTexts::cardFilesChangedError(card, 3)},
        {"the destination not mounted", withGaps({{FileGap::destinationGone, 483}}),
         {CleanupChangeTexts::cardCopiesDestinationGone(483)},
         L10n::cleanupCopiesGoneError(card, CleanupChangeTexts::cardCopiesDestinationGone(483))},
        {"one new file and 213 copies moved away", withGaps({{FileGap::notInCopy, 1}, {FileGap::copyMissing, 213}}),
         {L10n::cleanupCardFilesNotInCopy(1), L10n::cleanupReasonCopiesGone(213)},
         L10n::cleanupCopiesGoneError(card, L10n::cleanupReasonCopiesGone(213)) + QLatin1Char('\n') +
             L10n::cleanupFilesNotInCopyError(card, 1)},
        {"two copies changed since verified", withGaps({{FileGap::copyChanged, 2}}), {L10n::cleanupReasonCopiesChanged(2)},
         L10n::cleanupCopiesGoneError(card, L10n::cleanupReasonCopiesChanged(2))},
        {"copies behind a link", withGaps({{FileGap::notACopy, 4}}), {CleanupChangeTexts::cardCopiesNotACopy(4)},
         L10n::cleanupCopiesGoneError(card, CleanupChangeTexts::cardCopiesNotACopy(4))},
        {"files the record cannot speak for", withGaps({{FileGap::unrecorded, 5}}), {L10n::cleanupReasonRecordPredates()},
         L10n::cleanupRecordPredatesError(card, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CleanupTexts::cardProofReasons(c.proof), c.reasons);
        EXPECT_EQ(CleanupTexts::quickCleanWarning(card, c.proof), c.warning);
        // Never "no verified copy" for a card that has one.
        if (c.proof.level != CopyProofLevel::none) {
            // Searches the joined sentence, so the phrase is caught wherever it stands among
            // several reasons. Cards of level none are left out because there it is the right
            // reason.
            EXPECT_FALSE(CleanupTexts::cardProofReason(c.proof).contains(L10n::cleanupReasonNoVerifiedCopy()));
        }
    }
    // The table compares these reasons only with the functions that produce them; here the words
    // are pinned, with the plural for 483 and the singular for 1.
    EXPECT_EQ(L10n::cleanupReasonCopiesGone(483), QStringLiteral("483 copies are no longer at the destination"));
    EXPECT_EQ(L10n::cleanupReasonCopiesChangedNamed(1, QStringLiteral("DSC00007.JPG")),
              QStringLiteral("1 copy changed at the destination since it was verified: DSC00007.JPG"));
    L10n::setCurrent(AppLanguage::chinese);
    // Two reasons become one sentence, joined by the full-width semicolon that Chinese uses.
    EXPECT_EQ(CleanupTexts::cardProofReason(withGaps({{FileGap::notInCopy, 1}, {FileGap::copyChanged, 2}})),
              QStringLiteral("卡上有 1 个文件不在已校验的拷贝中；2 份拷贝自校验后已在目标位置被更改"));
    L10n::setCurrent(AppLanguage::english);
}

TEST(CleanupTexts, UnreadableTrashIsNamedWithAnUnknownSize) {
    L10n::setCurrent(AppLanguage::english);
    // Both cards are made by hand and nothing is scanned; only the flag set below tells them
    // apart. The markup in the name must come out unchanged in each text, as these functions
    // return plain strings.
    CardCleanupData denied(VolumeInfo(QStringLiteral("/m/B"), QStringLiteral("<b>B002</b>"), 0, 0, true, true, false,
                                      std::nullopt, std::nullopt));
    denied.trashExistsButDenied = true;
    CardCleanupData plain(VolumeInfo(QStringLiteral("/m/A"), QStringLiteral("A001"), 0, 0, true, true, false,
                                     std::nullopt, std::nullopt));
    EXPECT_EQ(CleanupTexts::unreadableTrashCards({plain, denied}), QStringList{QStringLiteral("<b>B002</b>")});
    const QStringList names{QStringLiteral("<b>B002</b>")};
    // Parts with a count of 0 are dropped altogether, so the trash stands alone here and follows a
    // plus sign when there are 3 files.
    EXPECT_EQ(L10n::cleanupDeleteLabel(0, 0, 0, names), QStringLiteral("Delete Selected (trash of \"<b>B002</b>\" (unknown size))"));
    EXPECT_EQ(L10n::cleanupPermanentDeleteLabel(3, 0, 0, names),
              QStringLiteral("Permanently Delete 3 files + trash of \"<b>B002</b>\" (unknown size)"));
    // The "0 KB" and "Unknown size" passed in do not appear in the result: with no files and no
    // readable trash, the sentence is made from the card names alone.
    EXPECT_EQ(L10n::cleanupAlertSummary(0, QStringLiteral("0 KB"), 0, 0, QStringLiteral("Unknown size"), names),
              QStringLiteral("About to permanently delete trash of \"<b>B002</b>\" (unknown size).\n\nThis is irreversible."));
    L10n::setCurrent(AppLanguage::chinese);
    // A card may be called "%1". Were the name put in before another QString::arg call, that call
    // would take it for a placeholder and replace it.
    EXPECT_EQ(L10n::cleanupPermanentDeleteLabel(0, 0, 0, {QStringLiteral("%1")}), QStringLiteral("永久删除 “%1”的废纸篓（大小未知）"));
    L10n::setCurrent(AppLanguage::english);
}

TEST(CleanupTexts, OutcomeIsCancelledOnlyWhenThisRunWasCancelled) {
    // The rows fix an order of precedence. Any count above 0 means deleted, whatever the flags
    // say. With nothing removed, an error means failed, unless all that stayed was kept on purpose
    // and the run was not cancelled, which means kept. Without an error, a cancelled run is
    // cancelled, and one that was not is failed.
    const struct {
        int files, empty, trash;
        bool error, cancelled, onlyKept;
        CleanupOutcome outcome;
    } cases[] = {
        {1, 0, 0, false, false, false, CleanupOutcome::deleted},
        {0, 1, 0, true, false, false, CleanupOutcome::deleted},
        {0, 0, 1, false, true, false, CleanupOutcome::deleted},
        {0, 0, 0, true, false, false, CleanupOutcome::failed},
        {0, 0, 0, true, true, false, CleanupOutcome::failed},
        {0, 0, 0, false, false, false, CleanupOutcome::failed},  // nothing removed, no message, not cancelled
        {0, 0, 0, false, true, false, CleanupOutcome::cancelled},
        // Nothing went, and what stayed was kept on purpose: no failure.
        {0, 0, 0, true, false, true, CleanupOutcome::kept},
        {2, 0, 0, true, false, true, CleanupOutcome::deleted},
        {0, 0, 0, true, true, true, CleanupOutcome::failed},
    };
    // The rows have no names, so the inputs are printed to show which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(chooseCleanupOutcome(c.files, c.empty, c.trash, c.error, c.cancelled, c.onlyKept), c.outcome)
            << c.files << c.empty << c.trash << c.error << c.cancelled << c.onlyKept;
}

TEST(CleanupTexts, SmallFigures) {
    L10n::setCurrent(AppLanguage::english);
    // The limits belong to the lower colour: exactly 0.9 is still orange and exactly 0.7 still
    // blue. The 0.905 shows that the fraction itself counts, since cut to whole percents it would
    // be 90 like the value before it.
    EXPECT_EQ(CleanupTexts::usedPercentColor(0.9), Palette::orange());
    EXPECT_EQ(CleanupTexts::usedPercentColor(0.905), Palette::red());
    EXPECT_EQ(CleanupTexts::usedPercentColor(0.7), Palette::blue());
    EXPECT_EQ(CleanupTexts::scanStartTitle(1, QStringLiteral("A001")), QStringLiteral("Scan \"A001\""));
    EXPECT_EQ(CleanupTexts::scanStartTitle(2, QStringLiteral("A001")), QStringLiteral("Scan 2 Cards"));
    // This service never scanned anything, so the answers below rest on the card passed in.
    const CleanupService service;
    CardCleanupData card;
    EXPECT_TRUE(CleanupTexts::isAllCleared(card, service));
    // A trash still on the card, even one that cannot be read, is not cleared.
    card.trashExistsButDenied = true;
    EXPECT_FALSE(CleanupTexts::isAllCleared(card, service));
    EXPECT_EQ(CleanupTexts::trashDetail(card), L10n::cleanupUnknownDetailForce());
    // Taken back so that the folders added next are the only thing keeping the card from being
    // cleared.
    card.trashExistsButDenied = false;
    // The folders hold 3 and 4 files, which gives the 7 expected below.
    card.folders << CleanupFolderItem(QStringLiteral("/x"), QStringLiteral("DCIM/1"), CleanupMediaType::photo, 3, 1)
                 << CleanupFolderItem(QStringLiteral("/y"), QStringLiteral("DCIM/2"), CleanupMediaType::photo, 4, 1);
    EXPECT_EQ(CleanupTexts::remainingFileCount(card), 7);
    EXPECT_FALSE(CleanupTexts::isAllCleared(card, service));
}

}  // namespace
