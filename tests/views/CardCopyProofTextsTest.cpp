// What the cleanup pane and the delivery report say of a card's proof, run
// over the real cleanup scan after a real copy.
#include "engine/CardCopyProofFixture.h"

#include "l10n/CleanupChangeTexts.h"
#include "l10n/RecordKeepingTexts.h"
#include "services/ReportExport.h"
#include "views/cleanup/CleanupSelection.h"
#include "views/cleanup/CleanupTexts.h"

namespace {

using CleanupTexts::quickCleanWarning;

TEST_F(CardCopyProofAfterCopy, EveryFileOfAFullyVerifiedCardIsProvenAndOnlyANewOneIsNot) {
    copyCard();
    ASSERT_TRUE(QFileInfo(recordFile()).isFile());

    const CardCopyProof whole = prove();
    EXPECT_EQ(whole.level, CopyProofLevel::contentVerified);
    EXPECT_TRUE(whole.unprovenFiles.isEmpty()) << whole.unprovenFiles.size() << " unproven";
    EXPECT_EQ(whole.provenFolders.size(), 2);
    EXPECT_TRUE(whole.safeToClean());
    EXPECT_FALSE(quickCleanWarning(QStringLiteral("A001"), whole).has_value());

    // A photo shot after the copy is the one file no copy vouches for.
    writeFile(card() + QStringLiteral("/DCIM/101MSDCF/DSC09999.JPG"), "new");
    const CardCopyProof added = prove();
    EXPECT_EQ(added.unprovenFiles, QStringList{QStringLiteral("DCIM/101MSDCF/DSC09999.JPG")});
    EXPECT_EQ(added.recordGap, CopyRecordGap::none);
    EXPECT_TRUE(added.unrecordedFiles.isEmpty());
    EXPECT_TRUE(added.provenFolders.contains(folderId(QStringLiteral("DCIM/100MSDCF"))));
    EXPECT_FALSE(added.provenFolders.contains(folderId(QStringLiteral("DCIM/101MSDCF"))));
    QFile::remove(card() + QStringLiteral("/DCIM/101MSDCF/DSC09999.JPG"));

    // A file the record lists as failed is unproven, though the report's
    // verdict is clean (one beyond the report's kept results, so only the
    // record speaks for it).
    QSet<QString> kept;
    for (const FileVerifyResult& result : StoredHistory::full(copier->reports().first()).fileResults)
        kept.insert(result.relativePath);
    QString beyond;
    QString beyondFolder;
    for (const QString& folder : folders)
        for (int i = 0; i < kFilesPerFolder && beyond.isEmpty(); ++i) {
            const QString path = QStringLiteral("%1/DSC%2.JPG").arg(folder).arg(i, 5, 10, QLatin1Char('0'));
            if (!kept.contains(path)) {
                beyond = path;
                beyondFolder = folder;
            }
        }
    ASSERT_FALSE(beyond.isEmpty());
    std::optional<CardProofRecord> record = ReportStore::readProofRecord(reportsFolder(), copier->reports().first());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->files.size(), 2 * kFilesPerFolder);
    for (CardProofRecord::File& file : record->files)
        if (file.relativePath == beyond) file.passed = false;
    QFile stored(recordFile());
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stored.write(record->encode());
    stored.close();
    const CardCopyProof failed = prove();
    EXPECT_EQ(failed.unprovenFiles, QStringList{beyond});
    EXPECT_TRUE(failed.unrecordedFiles.isEmpty());
    EXPECT_FALSE(failed.provenFolders.contains(folderId(beyondFolder)));
    EXPECT_EQ(failed.provenFolders.size(), 1);

    // The record goes with the history: where it was stored is taken while
    // the history still names it.
    const QString recordPath = recordFile();
    ASSERT_TRUE(QFileInfo(recordPath).isFile());
    ASSERT_TRUE(StoredHistory::clear(copier->reportStore()));
    EXPECT_TRUE(copier->reports().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(recordPath));
    EXPECT_TRUE(QDir(reportsFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Before a folder is offered, each of its copies is looked for where the copy
// put it, with the card file's size.
TEST_F(CardCopyProofAfterCopy, EachCopyIsLookedForWhereTheCopyPutItWithItsSize) {
    copyCard();
    const CopyReport report = copier->reports().first();
    std::optional<CopyPlaceRecord> places = ReportStore::readCopyPlaces(reportsFolder(), report);
    ASSERT_TRUE(places);
    EXPECT_EQ(places->targets.size(), 2 * kFilesPerFolder);
    const QString photo = QStringLiteral("DCIM/100MSDCF/DSC00007.JPG");
    const QString copyPath = QDir(report.destinationPath).filePath(places->targets.value(photo));
    ASSERT_TRUE(QFileInfo(copyPath).isFile()) << copyPath.toStdString();

    // The copy grown since: its folder is unproven, the other one still proven.
    const QByteArray original = readFile(copyPath);
    writeFile(copyPath, original + "x");
    const CardCopyProof resized = prove();
    EXPECT_EQ(resized.copiesGoneFiles, QStringList{photo});
    EXPECT_EQ(resized.copiesGoneByFolder.value(folderId(QStringLiteral("DCIM/100MSDCF"))), (CopiesGone{0, 0, 1, {photo}, 0}));
    EXPECT_EQ(resized.provenFolders, QSet<QUuid>{folderId(QStringLiteral("DCIM/101MSDCF"))});
    EXPECT_EQ(quickCleanWarning(QStringLiteral("A001"), resized),
              L10n::cleanupCopiesGoneError(QStringLiteral("A001"), L10n::cleanupReasonCopiesChanged(1)));

    // Moved by hand with its time kept, and the record of places says
    // where: found there.
    ASSERT_TRUE(QFile::remove(copyPath));
    const QString moved = QStringLiteral("Elsewhere/DSC00007.JPG");
    writeFile(QDir(report.destinationPath).filePath(moved), original);
    setModifiedNs(QDir(report.destinationPath).filePath(moved), places->verifiedCopies.value(photo).modifiedNs);
    EXPECT_EQ(prove().copiesGoneByFolder.value(folderId(QStringLiteral("DCIM/100MSDCF"))), (CopiesGone{0, 1, 0, {}, 0}));
    places->targets.insert(photo, moved);
    QFile stored(QDir(reportsFolder()).filePath(CopyPlaceRecord::fileNameFor(report.jobId)));
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stored.write(places->encode());
    stored.close();
    EXPECT_TRUE(prove().safeToClean());

    // The destination gone as a whole: nothing is proven, and the card says why.
    ASSERT_TRUE(QDir().rename(report.destinationPath, report.destinationPath + QStringLiteral("-away")));
    const CardCopyProof away = prove();
    EXPECT_TRUE(away.provenFolders.isEmpty());
    EXPECT_EQ(away.copiesGoneFiles.size(), 2 * kFilesPerFolder);
    EXPECT_EQ(away.copiesGone, (CopiesGone{2 * kFilesPerFolder, 0, 0, {}, 0}));
    EXPECT_EQ(quickCleanWarning(QStringLiteral("A001"), away),
              L10n::cleanupCopiesGoneError(QStringLiteral("A001"),
                                           CleanupChangeTexts::cardCopiesDestinationGone(2 * kFilesPerFolder)));
    ASSERT_TRUE(QDir().rename(report.destinationPath + QStringLiteral("-away"), report.destinationPath));
}

// A copy written over at the destination after its verification, in place
// or by another file put in its place, is no longer the copy that was
// verified, though its size is the same; locking it read-only changes
// nothing. A record of places from before the copies' times were kept looks
// at sizes alone, as it always did.
TEST_F(CardCopyProofAfterCopy, ACopyChangedAtTheDestinationSinceItsVerificationProvesNothing) {
    // The card's files from a day long past, so the copies keep that time
    // and any write at the destination now gives another.
    const QString inPlace = QStringLiteral("DCIM/100MSDCF/DSC00007.JPG");
    const QString replaced = QStringLiteral("DCIM/100MSDCF/DSC01200.JPG");
    const QString locked = QStringLiteral("DCIM/101MSDCF/DSC00003.JPG");
    const qint64 longAgoNs = 1'600'000'000'123'456'789;
    for (const QString& path : {inPlace, replaced, locked}) setModifiedNs(card() + QLatin1Char('/') + path, longAgoNs);
    copyCard();
    const std::optional<CopyPlaceRecord> places =
        ReportStore::readCopyPlaces(reportsFolder(), copier->reports().first());
    ASSERT_TRUE(places);
    EXPECT_EQ(places->verifiedCopies.size(), 2 * kFilesPerFolder);
    EXPECT_EQ(places->verifiedCopies.value(inPlace).size, QFileInfo(copyOf(inPlace)).size());
    EXPECT_EQ(places->verifiedCopies.value(inPlace).modifiedNs, longAgoNs);
    ASSERT_TRUE(prove().safeToClean());

    // Other bytes of the same size, written into the copy itself.
    const QByteArray original = readFile(copyOf(inPlace));
    {
        QFile copy(copyOf(inPlace));
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        copy.write(QByteArray(original.size(), 'X'));
    }
    // Another file of the same size renamed over the copy.
    const QString other = dest() + QStringLiteral("/other.JPG");
    writeFile(other, QByteArray(QFileInfo(copyOf(replaced)).size(), 'Y'));
    ASSERT_TRUE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(copyOf(replaced)).constData()) == 0);
    // A delivery locked read-only: its change time moves, its modification time does not.
    ASSERT_TRUE(QFile::setPermissions(copyOf(locked), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    ASSERT_EQ(QFileInfo(copyOf(inPlace)).size(), original.size());
    ASSERT_NE(modifiedNs(copyOf(inPlace)), longAgoNs);

    const CardCopyProof changed = prove();
    QStringList goneFiles = changed.copiesGoneFiles;
    goneFiles.sort();
    EXPECT_EQ(goneFiles, (QStringList{inPlace, replaced}));
    EXPECT_EQ(changed.copiesGone, (CopiesGone{0, 0, 2, {inPlace, replaced}, 0}));
    EXPECT_EQ(changed.filesNotInCopy(), 0);
    EXPECT_EQ(changed.provenFolders, QSet<QUuid>{folderId(QStringLiteral("DCIM/101MSDCF"))});
    EXPECT_EQ(quickCleanWarning(QStringLiteral("A001"), changed),
              L10n::cleanupCopiesGoneError(QStringLiteral("A001"), L10n::cleanupReasonCopiesChanged(2)));
    // The folder's own reason names the files.
    CleanupFolderItem folder(card() + QStringLiteral("/DCIM/100MSDCF"), QStringLiteral("DCIM/100MSDCF"),
                             CleanupMediaType::photo, kFilesPerFolder, 0);
    folder.id = folderId(QStringLiteral("DCIM/100MSDCF"));
    const std::optional<UnprovenFolder> unproven = CleanupSelection::unprovenFolder(CardCleanupData(), folder, changed);
    ASSERT_TRUE(unproven);
    EXPECT_EQ(unproven->reason, FolderProofReason::copiesGone);
    EXPECT_EQ(CleanupTexts::folderReasonText(*unproven, 3),
              L10n::cleanupReasonCopiesChangedNamed(2, QStringLiteral("DSC00007.JPG, DSC01200.JPG")));

    // Written before the copies' times were kept: sizes alone, as then.
    CopyPlaceRecord older = *places;
    older.verifiedCopies.clear();
    QFile stored(QDir(reportsFolder()).filePath(CopyPlaceRecord::fileNameFor(older.jobId)));
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stored.write(older.encode());
    stored.close();
    EXPECT_TRUE(prove().safeToClean());
    writeFile(copyOf(inPlace), original + "x");
    EXPECT_EQ(prove().copiesGone, (CopiesGone{0, 0, 1, {inPlace}, 0}));
}

// A report of an earlier version has no record of every file: the files
// beyond its kept results are unproven because its record predates the
// check, and are never said to be added after the copy.
TEST_F(CardCopyProofAfterCopy, FilesBeyondAnEarlierReportsKeptResultsAreUnprovenForThatReason) {
    copyCard();
    const QString record = recordFile();
    ASSERT_TRUE(QFile::remove(record));
    editStoredReport([](QJsonObject& report) { report.remove(QStringLiteral("proofRecord")); });

    const CardCopyProof older = prove();
    EXPECT_EQ(older.level, CopyProofLevel::contentVerified);
    EXPECT_EQ(older.unprovenFiles.size(), 2 * kFilesPerFolder - 2000);
    EXPECT_EQ(older.recordGap, CopyRecordGap::predatesCheck);
    EXPECT_EQ(older.unrecordedFiles, older.unprovenFiles);
    EXPECT_FALSE(older.safeToClean());
    const std::optional<QString> warning = quickCleanWarning(QStringLiteral("A001"), older);
    EXPECT_EQ(warning, L10n::cleanupRecordPredatesError(QStringLiteral("A001"), 2 * kFilesPerFolder - 2000));
    EXPECT_FALSE(warning.value_or(QString()).contains(QStringLiteral("not in its verified copy")));
    const QStringList unrecorded = older.unprovenFiles;

    // A report that names its record while the record is gone says so instead.
    editStoredReport([&](QJsonObject& report) {
        report.insert(QStringLiteral("proofRecord"), QFileInfo(record).fileName());
    });
    // Nor do its kept results prove any file: they name no copy's place.
    const CardCopyProof missing = prove();
    EXPECT_EQ(missing.recordGap, CopyRecordGap::unreadable);
    EXPECT_EQ(missing.unrecordedFiles.size(), 2 * kFilesPerFolder);
    EXPECT_TRUE(missing.provenFolders.isEmpty());
    EXPECT_EQ(quickCleanWarning(QStringLiteral("A001"), missing),
              L10n::cleanupRecordUnreadableError(QStringLiteral("A001"), 2 * kFilesPerFolder));

    // The history holds no results: with the files beyond the kept ones gone
    // from the card, the report's own file proves every file left.
    editStoredReport([](QJsonObject& report) { report.remove(QStringLiteral("proofRecord")); });
    ASSERT_FALSE(copier->reports().first().holdsLists());
    for (const QString& path : unrecorded) ASSERT_TRUE(QFile::remove(card() + QLatin1Char('/') + path));
    const CardCopyProof kept = prove();
    EXPECT_TRUE(kept.safeToClean()) << kept.unprovenFiles.size() << " unproven";
    EXPECT_EQ(kept.provenFolders.size(), 2);
    // A file rewritten since the copy is not the one its result vouches for.
    const QString rewritten = QStringLiteral("DCIM/100MSDCF/DSC00007.JPG");
    writeFile(card() + QLatin1Char('/') + rewritten, "rewritten since");
    EXPECT_EQ(prove().unprovenFiles, QStringList{rewritten});
}

// A record that could not be written leaves its copy's report saying so, in
// either language, and the copy proves nothing to cleanup.
TEST_F(CardCopyProofAfterCopy, ARecordThatCouldNotBeWrittenIsSaidAndProvesNothing) {
    // A folder where the record of where the copies went is to be written.
    const auto connection = QObject::connect(copier.get(), &FileCopier::currentJobChanged, copier.get(), [&] {
        if (const FileCopier::JobPtr job = copier->currentJob())
            QDir().mkpath(QDir(reportsFolder()).filePath(CopyPlaceRecord::fileNameFor(job->id()) + QStringLiteral("/x")));
    });
    copyCard();
    QObject::disconnect(connection);
    const CopyReport report = copier->reports().first();
    ASSERT_TRUE(QFileInfo(QDir(reportsFolder()).filePath(CopyPlaceRecord::fileNameFor(report.jobId))).isDir());
    EXPECT_TRUE(report.recordsUnwritten);
    EXPECT_TRUE(StoredHistory::full(report).recordsUnwritten);
    QStringList said;
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        // Why, and what it means for the card.
        const QStringList lines = ReportExport::outcomeLines(report);
        said << RecordKeepingTexts::cleanupCannotProve();
        // The system's reason too, in the language in force.
        const QString reason = language == AppLanguage::english ? QStringLiteral("Is a directory")
                                                                : QStringLiteral("是一个目录");
        EXPECT_TRUE(lines.contains(RecordKeepingTexts::recordsNotSaved(reason))) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains(said.last()));
    }
    L10n::setCurrent(AppLanguage::english);
    EXPECT_NE(said.first(), said.last());

    const CardCopyProof proof = prove();
    EXPECT_TRUE(proof.provenFolders.isEmpty());
    EXPECT_EQ(proof.recordGap, CopyRecordGap::unreadable);
    // The folder taken away, the report still says it has no record whole.
    ASSERT_TRUE(QDir(QDir(reportsFolder()).filePath(CopyPlaceRecord::fileNameFor(report.jobId))).removeRecursively());
    EXPECT_TRUE(prove().provenFolders.isEmpty());
}

}  // namespace
