// The proof that a card's files were copied whole, run over the real cleanup
// scan after a real copy: where each copy is looked for, what the records of
// the copy must hold, and what a drive that makes up its inodes can tell.
#include "engine/CardCopyProofFixture.h"

#include "support/CopyTampering.h"
#include "support/FuseFatDrive.h"

namespace {

// The copies of a card are looked at many at once, each counted as it is
// done, so a pane can show how far the look has come; each proven file keeps
// the copy that proved it, for the deletion to look at again.
TEST_F(CardCopyProofAfterCopy, EveryCopyLookedAtIsCountedAndEachProvenFileKeepsItsCopy) {
    copyCard();
    const QString changed = QStringLiteral("DCIM/101MSDCF/DSC00009.JPG");
    writeFile(copyOf(changed), QByteArray("other bytes"));
    ProofProgress progress;
    const CardCopyProof proof = prove(&progress);
    EXPECT_EQ(progress.total.load(), 2 * kFilesPerFolder);
    EXPECT_EQ(progress.checked.load(), 2 * kFilesPerFolder);
    EXPECT_EQ(proof.copiesGone.changed, 1);
    EXPECT_EQ(proof.standingCopies.size(), 2 * kFilesPerFolder - 1);
    EXPECT_FALSE(proof.standingCopies.contains(changed));
    const QString kept = QStringLiteral("DCIM/100MSDCF/DSC00009.JPG");
    ASSERT_EQ(proof.standingCopies.value(kept).size(), 1);
    EXPECT_EQ(proof.standingCopies.value(kept).first().path(), copyOf(kept));
}

using CopyTampering::writeOverKeepingTime;

// A report made since the record of where the copies went exists proves
// nothing without that record whole: gone, or with a line of junk, it could
// only hold the copies' sizes against the card. A report from before it
// still proves what it can.
TEST_F(CardCopyProofAfterCopy, AMissingOrDamagedRecordOfWhereTheCopiesWentProvesNothing) {
    copyCard();
    const CopyReport report = copier->reports().first();
    EXPECT_EQ(report.copyPlaces, CopyPlaceRecord::fileNameFor(report.jobId));
    EXPECT_FALSE(report.recordsUnwritten);
    const QString photo = QStringLiteral("DCIM/100MSDCF/DSC00007.JPG");
    writeOverKeepingTime(copyOf(photo));
    const CardCopyProof whole = prove();
    EXPECT_EQ(whole.copiesGoneFiles, QStringList{photo});
    EXPECT_EQ(whole.provenFolders, QSet<QUuid>{folderId(QStringLiteral("DCIM/101MSDCF"))});

    const QString placesFile = QDir(reportsFolder()).filePath(CopyPlaceRecord::fileNameFor(report.jobId));
    const QByteArray places = readFile(placesFile);
    ASSERT_FALSE(places.isEmpty());
    for (const QByteArray& damage : {QByteArray(), places + "junk\n", places + "junk"}) {
        SCOPED_TRACE(damage.size());
        if (damage.isEmpty())
            ASSERT_TRUE(QFile::remove(placesFile));
        else
            writeFile(placesFile, damage);
        const CardCopyProof proof = prove();
        EXPECT_TRUE(proof.provenFolders.isEmpty());
        EXPECT_FALSE(proof.safeToClean());
        EXPECT_EQ(proof.recordGap, CopyRecordGap::unreadable);
        EXPECT_EQ(proof.unrecordedFiles.size(), 2 * kFilesPerFolder);
        EXPECT_TRUE(proof.standingCopies.isEmpty());
    }
    // Also where the report does not name it (as the version that began
    // keeping the record wrote it): a damaged one is there, so it was kept.
    editStoredReport([](QJsonObject& stored) { stored.remove(QStringLiteral("copyPlaces")); });
    EXPECT_TRUE(prove().provenFolders.isEmpty());

    // From before the record: no name and nothing there. What it can prove
    // is the copies' sizes at the card's own paths.
    ASSERT_TRUE(QFile::remove(placesFile));
    const CardCopyProof older = prove();
    EXPECT_EQ(older.recordGap, CopyRecordGap::none);
    EXPECT_EQ(older.provenFolders.size(), 2);
}

// A copy onto the card itself (into a folder of the card, as the copy side
// no longer allows, so the stored report and marker are written here as an
// earlier version left them) proves nothing, and its copies are none.
TEST_F(CardCopyProofAfterCopy, ACopyOntoTheCardItselfProvesNothing) {
    copyCard();
    const CopyReport report = copier->reports().first();
    ASSERT_TRUE(report.cardFolderName);
    const QString onCard = card() + QStringLiteral("/BACKUP");
    ASSERT_TRUE(QDir().mkpath(onCard));
    ASSERT_EQ(::rename(QFile::encodeName(dest() + QLatin1Char('/') + *report.cardFolderName).constData(),
                       QFile::encodeName(onCard + QLatin1Char('/') + *report.cardFolderName).constData()), 0);
    editStoredReport([&](QJsonObject& stored) {
        stored.insert(QStringLiteral("destinationPath"), onCard);
        stored.remove(QStringLiteral("copyPlaces"));
    });
    const QString markerPath = card() + QLatin1Char('/') + CardMarker::fileName();
    QByteArray marker = readFile(markerPath);
    ASSERT_TRUE(marker.contains(QFile::encodeName(dest())));
    marker.replace(QFile::encodeName(dest()), QFile::encodeName(onCard));
    writeFile(markerPath, marker);
    ASSERT_TRUE(CardMarker::readFromCard(card())->belongsTo(copier->reports().first()));

    const CardCopyProof proof = prove();
    EXPECT_EQ(proof.level, CopyProofLevel::contentVerified);
    EXPECT_FALSE(proof.provenFolders.contains(folderId(QStringLiteral("DCIM/100MSDCF"))));
    EXPECT_FALSE(proof.provenFolders.contains(folderId(QStringLiteral("DCIM/101MSDCF"))));
    // No copy at all, said as such: not a copy gone from its destination.
    EXPECT_EQ(proof.copiesGone.notACopy, 2 * kFilesPerFolder);
    EXPECT_EQ(proof.copiesGone.missing, 0);
    EXPECT_EQ(proof.gapCounts.of(FileGap::notACopy), 2 * kFilesPerFolder);
    EXPECT_TRUE(proof.standingCopies.isEmpty());
}

// On a FUSE FAT drive the inode numbers are made up at each mount, so they
// are left out once it was mounted again; while it stays mounted a file
// renamed over a copy has another, and is caught. That a copy written over
// with its size and time kept goes unseen there is said.
// A few files: a FUSE drive served one request at a time is slow.
class CardCopyProofOnFuseFat : public CardCopyProofAfterCopy {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        L10n::setCurrent(AppLanguage::english);
        for (const QString& folder : folders)
            for (int i = 0; i < 12; ++i)
                writeFile(card() + QStringLiteral("/%1/DSC%2.JPG").arg(folder).arg(i, 5, 10, QLatin1Char('0')),
                          folder.toUtf8() + QByteArray::number(i));
    }
};

TEST_F(CardCopyProofOnFuseFat, OnAFuseFatDriveThatStayedMountedAFileRenamedOverACopyIsCaught) {
    FuseFatDrive drive(dir.filePath(QStringLiteral("drive.img")), dest());
    if (!drive.skipReason().isEmpty()) GTEST_SKIP() << drive.skipReason().toStdString();
    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->status(), CopyJobStatus::completed);
    const CardCopyProof before = prove();
    ASSERT_TRUE(before.safeToClean()) << before.unprovenFiles.size() << " unproven";
    EXPECT_EQ(before.unseenChangeDestinations, QStringList{dest()});

    // Another file of the copy's size and time renamed over it.
    const auto renameOver = [&](const QString& photo) {
        const QString copy = copyOf(photo);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
        const QString stranger = dest() + QStringLiteral("/stranger.JPG");
        writeFile(stranger, QByteArray(int(info.st_size), 'S'));
        ASSERT_EQ(::rename(QFile::encodeName(stranger).constData(), QFile::encodeName(copy).constData()), 0);
        // The copy's time put on it once renamed: the driver stamps a file it
        // renames with the time of the rename.
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0), 0);
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &after), 0);
        ASSERT_EQ(after.st_size, info.st_size);
        ASSERT_EQ(after.st_mtim.tv_sec, info.st_mtim.tv_sec);
        ASSERT_NE(after.st_ino, info.st_ino) << "the drive gave the renamed file the copy's inode";
    };
    const QString photo = QStringLiteral("DCIM/101MSDCF/DSC00011.JPG");
    renameOver(photo);
    if (HasFatalFailure()) return;
    const CardCopyProof renamed = prove();
    EXPECT_EQ(renamed.copiesGoneFiles, QStringList{photo});
    EXPECT_EQ(renamed.provenFolders, QSet<QUuid>{folderId(QStringLiteral("DCIM/100MSDCF"))});

    // Plugged in again: the copies still stand (what keeps its size and
    // time across a new mounting cannot be told, as the confirm step says),
    // and from then on their inodes count on this mounting too.
    drive.unmount();
    ASSERT_TRUE(drive.mount());
    const CardCopyProof remounted = prove();
    EXPECT_TRUE(remounted.provenFolders.contains(folderId(QStringLiteral("DCIM/100MSDCF"))));
    const QString other = QStringLiteral("DCIM/100MSDCF/DSC00003.JPG");
    renameOver(other);
    if (HasFatalFailure()) return;
    const CardCopyProof renamedAgain = prove();
    EXPECT_EQ(renamedAgain.copiesGoneFiles, QStringList{other});
    EXPECT_FALSE(renamedAgain.provenFolders.contains(folderId(QStringLiteral("DCIM/100MSDCF"))));
    drive.unmount();
}

}  // namespace
