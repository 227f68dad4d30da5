#include "l10n/CleanupChangeTexts.h"
#include "engine/CardMarker.h"
#include "engine/CleanupService.h"
#include "engine/ReportStore.h"
#include "l10n/L10n.h"
#include "engine/CardCopyProof.h"
#include "views/cleanup/CleanupSelection.h"
#include "views/cleanup/CleanupTexts.h"
#include "l10n/CopyProofTexts.h"
#include "l10n/RecordKeepingTexts.h"
#include "services/ReportExport.h"

#include "engine/EngineTestSupport.h"
#include "support/CopyTampering.h"
#include "support/FuseFatDrive.h"
#include "support/StoredHistory.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using CleanupTexts::quickCleanWarning;

// A card of more files than a report keeps results for, copied by the real
// engine with full verification and proven over the real cleanup scan.
class CardCopyProofAfterCopy : public EngineFixture {
protected:
    static constexpr int kFilesPerFolder = 1300;
    const QStringList folders{QStringLiteral("DCIM/100MSDCF"), QStringLiteral("DCIM/101MSDCF")};

    void SetUp() override {
        EngineFixture::SetUp();
        L10n::setCurrent(AppLanguage::english);
        // Tiny files: the count is what matters, not the bytes.
        for (const QString& folder : folders)
            for (int i = 0; i < kFilesPerFolder; ++i)
                writeFile(card() + QStringLiteral("/%1/DSC%2.JPG").arg(folder).arg(i, 5, 10, QLatin1Char('0')),
                          folder.toUtf8() + QByteArray::number(i));
    }

    void copyCard() {
        const FileCopier::JobPtr job = copy(VerificationMode::full);
        ASSERT_TRUE(job);
        ASSERT_EQ(job->status(), CopyJobStatus::completed);
        ASSERT_EQ(copier->reports().size(), 1);
        // The report keeps what it always kept; the record beside it holds the rest.
        ASSERT_EQ(StoredHistory::full(copier->reports().first()).fileResults.size(), 2000);
        ASSERT_EQ(copier->reports().first().totalFiles, 2 * kFilesPerFolder);
    }

    QString reportsFolder() const { return copier->reportStore().reportsDirectory(); }
    QString reportFile() const {
        const QStringList names = QDir(reportsFolder()).entryList({QStringLiteral("*.json")}, QDir::Files);
        return names.size() == 1 ? QDir(reportsFolder()).filePath(names.first()) : QString();
    }
    QString recordFile() const {
        const std::optional<QString> name = copier->reports().first().proofRecord;
        return name ? QDir(reportsFolder()).filePath(*name) : QString();
    }

    // The card as the cleanup scan finds it, proven against the copy history.
    CardCopyProof prove(ProofProgress* progress = nullptr, const std::optional<QList<CopyReport>>& reports = {}) {
        CleanupService service;
        if (!service.scanVolumes({volume(QStringLiteral("A001"), card())})) return {};
        if (!waitUntil([&] { return !service.isScanning(); }, 20000)) return {};
        const CardCleanupData& scanned = service.cardDataList().first();
        const CleanupService::CardSource* source = service.cardSource(scanned.id);
        if (!source) return {};
        m_folderIds.clear();
        QList<CardCopyProofs::ScannedMediaFolder> media;
        for (const CleanupFolderItem& folder : scanned.folders) {
            media << CardCopyProofs::ScannedMediaFolder{folder.id, folder.relativePath,
                                                        source->folders.value(folder.id).files};
            m_folderIds.insert(folder.relativePath, folder.id);
        }
        return CardCopyProofs::prove(QStringLiteral("A001"), media, CardMarker::readFromCard(card()),
                                     reports.value_or(copier->reports()), {}, {}, progress, card());
    }
    QUuid folderId(const QString& relativePath) const { return m_folderIds.value(relativePath); }

    static void setModifiedNs(const QString& path, qint64 modifiedNs) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(modifiedNs / 1'000'000'000), long(modifiedNs % 1'000'000'000)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
    }
    static qint64 modifiedNs(const QString& path) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
        return CopyPlaceRecord::VerifiedCopy::of(info).modifiedNs;
    }
    // Where the copy put the file at `relativePath` on the card.
    QString copyOf(const QString& relativePath) const {
        const CopyReport& report = copier->reports().first();
        const std::optional<CopyPlaceRecord> places = ReportStore::readCopyPlaces(reportsFolder(), report);
        return places ? QDir(report.destinationPath).filePath(places->targets.value(relativePath)) : QString();
    }

    // Rewrites the stored report through `edit` and reads the history again.
    void editStoredReport(const std::function<void(QJsonObject&)>& edit) {
        QJsonObject object = QJsonDocument::fromJson(readFile(reportFile())).object();
        edit(object);
        QFile file(reportFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
        file.close();
        ASSERT_TRUE(StoredHistory::load(copier->reportStore()));
        ASSERT_EQ(copier->reports().size(), 1);
    }

private:
    QHash<QString, QUuid> m_folderIds;
};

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

    // The record goes with the history.
    ASSERT_TRUE(StoredHistory::clear(copier->reportStore()));
    EXPECT_FALSE(QFileInfo::exists(recordFile()));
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
