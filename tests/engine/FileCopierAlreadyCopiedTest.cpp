// A file at a card file's target counts as that file's copy only when proven:
// listed by the card's own resume record, or read back and found equal. Equal
// name, size and time prove nothing.

#include "EngineTestSupport.h"

#include "engine/PlacementPlan.h"
#include "l10n/L10n.h"
#include "platform/MainThread.h"
#include "platform/SettingsStore.h"

#include <QMutex>

namespace {

class FileCopierAlreadyCopiedTest : public EngineFixture {
protected:
    // Every copy read back to prove it is the card file's.
    QStringList proofs;
    QMutex proofsMutex;

    void SetUp() override {
        EngineFixture::SetUp();
        tuning.beforeContentProof = [this](const QString& copy) {
            QMutexLocker locker(&proofsMutex);
            proofs << QFileInfo(copy).fileName();
        };
        retune();
    }
};

// Two cameras with reset clocks: two "NO NAME" cards, each with a
// CLIP/C0001.MP4 of one size and time but other bytes, copied one after the
// other into one destination. Both clips arrive, whatever the verification.
TEST_F(FileCopierAlreadyCopiedTest, SameLabelCardsWithEqualNamesSizesAndTimesBothArrive) {
    const QDateTime clock(QDate(2000, 1, 1), QTime(0, 0));
    const QByteArray first = bytes(200 * 1024, 1);   // large: the chunked copy
    const QByteArray second = bytes(200 * 1024, 2);
    const QByteArray firstSmall = bytes(3000, 3);
    const QByteArray secondSmall = bytes(3000, 4);
    const QMap<QString, QByteArray> cards[] = {
        {{"CLIP/C0001.MP4", first}, {"CLIP/C0002.MP4", firstSmall}},
        {{"CLIP/C0001.MP4", second}, {"CLIP/C0002.MP4", secondSmall}},
    };
    const QString folder = dest() + "/NO NAME/CLIP/";
    for (const VerificationMode mode : {VerificationMode::quick, VerificationMode::full, VerificationMode::none}) {
        SCOPED_TRACE(toRawValue(mode).toStdString());
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        for (int i = 0; i < 2; ++i) {
            const QString root = card(QStringLiteral("c%1").arg(i));
            for (auto it = cards[i].cbegin(); it != cards[i].cend(); ++it) {
                writeFile(root + "/" + it.key(), it.value());
                setModified(root + "/" + it.key(), clock.addSecs(i));  // within FAT's two seconds
            }
        }
        const auto one = copy(mode, "NO NAME", std::nullopt, card("c0"));
        ASSERT_TRUE(one);
        EXPECT_EQ(one->status(), CopyJobStatus::completed);
        EXPECT_EQ(one->writtenBesideCount(), 0);
        proofs.clear();
        const auto two = copy(mode, "NO NAME", std::nullopt, card("c1"));
        ASSERT_TRUE(two);
        EXPECT_EQ(two->status(), CopyJobStatus::completed) << two->errorMessage().toStdString();
        EXPECT_EQ(two->checksumErrors(), 0);
        // The first card's clips stay; the second's go beside them.
        EXPECT_EQ(readFile(folder + "C0001.MP4"), first);
        EXPECT_EQ(readFile(folder + "C0002.MP4"), firstSmall);
        EXPECT_EQ(readFile(folder + "C0001 1.MP4"), second);
        EXPECT_EQ(readFile(folder + "C0002 1.MP4"), secondSmall);
        EXPECT_EQ(two->copiedFileCount(), 2);
        EXPECT_EQ(two->copiedBytes(), second.size() + secondSmall.size());
        EXPECT_EQ(two->writtenBesideCount(), 2);
        EXPECT_EQ(two->alreadyPresentByContent(), 0);
        EXPECT_EQ(two->alreadyPresentByRecord(), 0);
        EXPECT_EQ(proofs.size(), 2);  // each look-alike was read before it was passed over
        const CopyReport& report = copier->reports().first();
        EXPECT_EQ(report.writtenBesideFiles, std::optional<qint64>(2));
        EXPECT_EQ(report.copiedBytes, std::optional<qint64>(second.size() + secondSmall.size()));

        // The second card again: its copies are found beside and proven by content.
        const auto again = copy(mode, "NO NAME", std::nullopt, card("c1"));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status(), CopyJobStatus::completed);
        EXPECT_EQ(again->alreadyPresentByContent(), 2);
        // They still stand beside the first card's clips, and are named so.
        EXPECT_EQ(again->writtenBesideCount(), 2);
        EXPECT_EQ(again->copiedBytes(), 0);
        EXPECT_FALSE(QFileInfo::exists(folder + "C0001 2.MP4"));
        EXPECT_FALSE(QFileInfo::exists(folder + "C0002 2.MP4"));
        EXPECT_EQ(copier->reports().first().alreadyPresentByContent, std::optional<qint64>(2));
    }
}

// A run that ended early leaves its record; the next run of the card skips
// the files it lists without reading them, also one it had written beside a
// look-alike of another card.
TEST_F(FileCopierAlreadyCopiedTest, AResumedCardSkipsItsRecordedFilesUnread) {
    const QDateTime time(QDate(2000, 1, 1), QTime(0, 0));
    const QByteArray clip = bytes(3000, 10);
    const QByteArray other = bytes(3000, 11);  // another card's clip of that name, size and time
    const QByteArray next = bytes(3000, 12);
    const QByteArray late = bytes(5000, 13);
    writeFile(card() + "/CLIP/C0001.MP4", clip);
    writeFile(card() + "/CLIP/C0002.MP4", next);
    writeFile(card() + "/CLIP/C0003.MP4", late);
    setModified(card() + "/CLIP/C0001.MP4", time);
    writeFile(dest() + "/A001/CLIP/C0001.MP4", other);
    setModified(dest() + "/A001/CLIP/C0001.MP4", time);
    // C0003 cannot be read in the first run: the job fails with the rest copied.
    tuning.afterScan = [&](const QList<FileEntry>&) { QFile::rename(card() + "/CLIP/C0003.MP4", card() + "/away"); };
    retune();
    for (const VerificationMode mode : {VerificationMode::quick, VerificationMode::full}) {
        SCOPED_TRACE(toRawValue(mode).toStdString());
        const auto first = copy(mode);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->status(), CopyJobStatus::failed);
        EXPECT_EQ(first->writtenBesideCount(), 1);
        EXPECT_EQ(readFile(dest() + "/A001/CLIP/C0001 1.MP4"), clip);

        QFile::rename(card() + "/away", card() + "/CLIP/C0003.MP4");
        tuning.afterScan = {};
        retune();
        proofs.clear();
        const auto resumed = copy(mode);
        ASSERT_TRUE(resumed);
        EXPECT_EQ(resumed->status(), CopyJobStatus::completed) << resumed->errorMessage().toStdString();
        EXPECT_EQ(resumed->checksumErrors(), 0);
        EXPECT_TRUE(proofs.isEmpty()) << proofs.join(", ").toStdString();
        EXPECT_EQ(resumed->alreadyPresentByRecord(), 2);
        EXPECT_EQ(resumed->alreadyPresentByContent(), 0);
        // Its copy from the first run stands beside the other card's clip.
        EXPECT_EQ(resumed->writtenBesideCount(), 1);
        ASSERT_EQ(resumed->besidePlacements().size(), 1);
        EXPECT_EQ(resumed->besidePlacements().first().placedAs, "CLIP/C0001 1.MP4");
        EXPECT_EQ(resumed->copiedBytes(), late.size());
        EXPECT_EQ(readFile(dest() + "/A001/CLIP/C0001.MP4"), other);
        EXPECT_FALSE(QFileInfo::exists(dest() + "/A001/CLIP/C0001 2.MP4"));
        EXPECT_EQ(readFile(dest() + "/A001/CLIP/C0003.MP4"), late);
        const CopyReport& report = copier->reports().first();
        EXPECT_EQ(report.alreadyPresentByRecord, std::optional<qint64>(2));

        // For the next round: the card's own copies go, the other card's stays.
        QFile::remove(dest() + "/A001/CLIP/C0001 1.MP4");
        QFile::remove(dest() + "/A001/CLIP/C0002.MP4");
        QFile::remove(dest() + "/A001/CLIP/C0003.MP4");
        tuning.afterScan = [&](const QList<FileEntry>&) {
            QFile::rename(card() + "/CLIP/C0003.MP4", card() + "/away");
        };
        retune();
    }
}

// A batch that ended early: each card's record lies with that card, so
// resuming one card never discards another's, whether the cards have folders
// of their own or share the destination ("keep parent folder").
TEST_F(FileCopierAlreadyCopiedTest, EachCardOfAnInterruptedBatchResumesFromItsOwnRecord) {
    for (const bool keepParent : {false, true}) {
        SCOPED_TRACE(keepParent ? "keep parent folder" : "card folders");
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        for (const char* name : {"a", "b"}) QDir(card(name)).removeRecursively();
        writeFile(card("a") + "/A/A1.MOV", bytes(3000, 20));
        writeFile(card("a") + "/A/A2.MOV", bytes(3000, 21));
        writeFile(card("a") + "/A/GONE.MOV", bytes(3000, 22));
        writeFile(card("b") + "/B/B1.MOV", bytes(3000, 23));
        writeFile(card("b") + "/B/B2.MOV", bytes(3000, 24));
        writeFile(card("b") + "/B/BIG.MOV", bytes(300 * 1024, 25));
        SettingsStore::standard().setInt("batchConcurrency", 1);
        SettingsStore::standard().setInt("copyParallelism", 1);
        // A001 cannot read one file and fails with the rest copied; B002 is
        // cancelled halfway through its large file.
        tuning.afterScan = [&](const QList<FileEntry>& files) {
            for (const FileEntry& entry : files)
                if (entry.relativePath == "A/GONE.MOV") QFile::rename(entry.sourceURL, card("a") + "/away");
        };
        tuning.writeFault = [&](const QString& target, qint64 offset, char*, qint64) {
            if (target.contains("BIG.MOV") && offset >= 64 * 1024) MainThread::run([&] { copier->cancelAll(); });
        };
        retune();
        const QList<VolumeInfo> cards{volume("A001", card("a")), volume("B002", card("b"))};
        const auto first = batch(cards, VerificationMode::quick, keepParent);
        ASSERT_EQ(first.size(), 2);
        EXPECT_EQ(first[0]->status(), CopyJobStatus::failed);
        EXPECT_EQ(first[1]->status(), CopyJobStatus::cancelled);
        const qint64 finishedA = first[0]->copiedFileCount();
        const qint64 finishedB = first[1]->copiedFileCount();
        EXPECT_EQ(finishedA, 2);

        QFile::rename(card("a") + "/away", card("a") + "/A/GONE.MOV");
        tuning.afterScan = {};
        tuning.writeFault = {};
        retune();
        proofs.clear();
        const auto resumed = batch(cards, VerificationMode::quick, keepParent);
        ASSERT_EQ(resumed.size(), 2);
        for (const auto& job : resumed) {
            EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
            EXPECT_EQ(job->checksumErrors(), 0);
        }
        EXPECT_EQ(resumed[0]->alreadyPresentByRecord(), finishedA);
        EXPECT_EQ(resumed[1]->alreadyPresentByRecord(), finishedB);
        EXPECT_TRUE(proofs.isEmpty()) << proofs.join(", ").toStdString();
        EXPECT_EQ(resumed[0]->copiedBytes(), 3000);
        const QString folderB = keepParent ? dest() : dest() + "/B002";
        EXPECT_EQ(readFile(folderB + "/B/BIG.MOV"), bytes(300 * 1024, 25));
        // Each record went with its completed card.
        EXPECT_TRUE(QDir(dest()).entryList({".Vovi_copy_manifest*"}, QDir::Hidden | QDir::Files).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dest() + "/A001/.Vovi_copy_manifest.json"));
        EXPECT_FALSE(QFileInfo::exists(dest() + "/B002/.Vovi_copy_manifest.json"));
    }
}

// Two "NO NAME" cards of one batch, both interrupted: the second card got
// "NO NAME (2)". Resumed alone later, its naming gives it "NO NAME", the first
// card's folder; it finds its own record all the same, continues where its
// files are (its large file from its part file), and leaves the first card's
// record be.
TEST_F(FileCopierAlreadyCopiedTest, ACardResumedAloneUnderAnotherFolderNameFindsItsOwnRecord) {
    writeFile(card("a") + "/A/A1.MOV", bytes(3000, 40));
    writeFile(card("a") + "/A/BIG.MOV", bytes(300 * 1024, 41));
    writeFile(card("b") + "/B/B1.MOV", bytes(3000, 42));
    writeFile(card("b") + "/B/BIG.MOV", bytes(300 * 1024, 43));
    SettingsStore::standard().setInt("batchConcurrency", 1);
    SettingsStore::standard().setInt("copyParallelism", 1);
    // Each card is cancelled while its large file is copied: the file stops
    // where it is, in its part file.
    tuning.writeFault = [&](const QString& target, qint64 offset, char*, qint64) {
        if (target.contains("BIG.MOV") && offset >= 64 * 1024) MainThread::run([&] { copier->cancelCopy(); });
    };
    retune();
    const auto first = batch({volume("NO NAME", card("a")), volume("NO NAME", card("b"))}, VerificationMode::quick);
    ASSERT_EQ(first.size(), 2);
    for (const auto& job : first) EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
    ASSERT_EQ(first[1]->effectiveFolderName(), "NO NAME (2)");
    const QString recordA = recordOf("NO NAME", card("a"));
    const QString recordB = recordOf("NO NAME", card("b"));
    ASSERT_TRUE(QFileInfo::exists(recordA));
    ASSERT_TRUE(QFileInfo::exists(recordB));
    const QByteArray recordABefore = readFile(recordA);
    // The second card's large file was cut off at 100 KB.
    QFile::remove(dest() + "/NO NAME (2)/B/BIG.MOV");
    writeFile(dest() + "/NO NAME (2)/B/BIG.MOV.Dazovoda", bytes(300 * 1024, 43).left(100 * 1024));

    tuning.writeFault = {};
    retune();
    // The preview names the folder it continues in, and asks nothing.
    const PlacementPlan plan =
        PlacementPlan::forCard({.source = volume("NO NAME", card("b")), .destination = dest()}, 1000);
    EXPECT_EQ(plan.cardFolder, "NO NAME (2)");
    EXPECT_FALSE(plan.earlierCopy.has_value());
    proofs.clear();
    const auto resumed = copy(VerificationMode::quick, "NO NAME", std::nullopt, card("b"));
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->status(), CopyJobStatus::completed) << resumed->errorMessage().toStdString();
    EXPECT_EQ(resumed->effectiveFolderName(), "NO NAME (2)");
    EXPECT_EQ(resumed->alreadyPresentByRecord(), 1);  // B1.MOV, unread
    EXPECT_TRUE(proofs.isEmpty()) << proofs.join(", ").toStdString();
    EXPECT_EQ(resumed->copiedBytes(), 200 * 1024);  // the large file went on from its part file
    EXPECT_EQ(readFile(dest() + "/NO NAME (2)/B/BIG.MOV"), bytes(300 * 1024, 43));
    EXPECT_FALSE(QFileInfo::exists(dest() + "/NO NAME/B"));
    EXPECT_FALSE(QFileInfo::exists(recordB));
    EXPECT_EQ(readFile(recordA), recordABefore);  // the first card's record is as it was
    ASSERT_FALSE(copier->reports().isEmpty());
    EXPECT_EQ(copier->reports().first().cardFolderName, std::optional<QString>("NO NAME (2)"));

    // And the first card, resumed alone, still finds its own: its small
    // file by the record, its large file from the part file the cancel left.
    const auto other = copy(VerificationMode::quick, "NO NAME", std::nullopt, card("a"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status(), CopyJobStatus::completed) << other->errorMessage().toStdString();
    EXPECT_EQ(other->alreadyPresentByRecord(), 1);
    EXPECT_EQ(other->continuedBytes(), 64 * 1024);
    EXPECT_EQ(other->copiedBytes(), 300 * 1024 - 64 * 1024);
    EXPECT_EQ(readFile(dest() + "/NO NAME/A/BIG.MOV"), bytes(300 * 1024, 41));
    EXPECT_TRUE(QDir(dest()).entryList({".Vovi_copy_manifest*"}, QDir::Hidden | QDir::Files).isEmpty());
}

// The photo and video folders are named in the interface language, but a
// card folder that holds them keeps their names: the same card copied in
// English, then in Chinese, lands in one set of folders (its files found
// there); a new card folder takes the language in force.
TEST_F(FileCopierAlreadyCopiedTest, TheSameCardCopiedAfterALanguageSwitchLandsInTheSameFolders) {
    writeFile(card() + "/DCIM/IMG_1.JPG", bytes(3000, 30));
    writeFile(card() + "/DCIM/C0001.MP4", bytes(5000, 31));
    L10n::setCurrent(AppLanguage::english);
    const auto english = copy(VerificationMode::quick);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->status(), CopyJobStatus::completed);
    L10n::setCurrent(AppLanguage::chinese);
    const auto chinese = copy(VerificationMode::full);
    ASSERT_TRUE(chinese);
    EXPECT_EQ(chinese->status(), CopyJobStatus::completed);
    EXPECT_EQ(chinese->checksumErrors(), 0);
    EXPECT_EQ(chinese->alreadyPresentByContent(), 2);
    QStringList folders = QDir(dest() + "/A001").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.sort();
    EXPECT_EQ(folders, (QStringList{"Images", "Videos"}));

    const auto elsewhere = copy(VerificationMode::quick, "B002");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(readFile(dest() + "/B002/" + QStringLiteral("图片") + "/DCIM/IMG_1.JPG"), bytes(3000, 30));
    EXPECT_EQ(readFile(dest() + "/B002/" + QStringLiteral("视频") + "/DCIM/C0001.MP4"), bytes(5000, 31));
    L10n::setCurrent(AppLanguage::english);
}

}  // namespace
