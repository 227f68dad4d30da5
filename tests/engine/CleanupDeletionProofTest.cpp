#include "engine/CleanupService.h"
#include "engine/ReportStore.h"
#include "l10n/CleanupChangeTexts.h"
#include "l10n/L10n.h"

#include "CleanupFixture.h"
#include "EngineTestSupport.h"
#include "support/CopyTampering.h"
#include "support/FuseExfatDrive.h"

#include <QDirIterator>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A card copied by the real engine with full verification, then cleaned by
// the real cleanup engine with every folder ticked: the deletion asks the
// card's verified copy for each file itself, right before it goes.
class CleanupDeletionProof : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        L10n::setCurrent(AppLanguage::english);
        for (int i = 1; i <= 9; ++i)
            if (i != 6) writeFile(photo(i), bytes(3000, quint32(i)));
        writeFile(card() + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0001.MP4"), bytes(9000, 11));
        writeFile(card() + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0002.MP4"), bytes(9000, 12));
        // A name that is not UTF-8: copied under a name of its own.
        FixtureCard::writeAt(QFile::encodeName(card()) + "/DCIM/100CANON/IMG_\xff\xfe.JPG", 2000);
    }
    void TearDown() override {
        waitUntil([&] { return !service.isDeleting() && !service.isScanning(); }, 20000);
        EngineFixture::TearDown();
    }

    QString photo(int n) const { return card() + QStringLiteral("/DCIM/100CANON/IMG_%1.JPG").arg(n, 4, 10, QLatin1Char('0')); }
    static QString photoPath(int n) { return QStringLiteral("DCIM/100CANON/IMG_%1.JPG").arg(n, 4, 10, QLatin1Char('0')); }

    void copyCard() {
        const FileCopier::JobPtr job = copy(VerificationMode::full);
        ASSERT_TRUE(job);
        ASSERT_EQ(job->status(), CopyJobStatus::completed);
    }
    // Where the copy put the card file at `relativePath`.
    QString copyOf(const QString& relativePath) const {
        const CopyReport& report = copier->reports().first();
        const std::optional<CopyPlaceRecord> places =
            ReportStore::readCopyPlaces(copier->reportStore().reportsDirectory(), report);
        return places && places->targets.contains(relativePath)
                   ? QDir(report.destinationPath).filePath(places->targets.value(relativePath))
                   : QString();
    }

    // Scans the card, ticks every folder, deletes with the copy history and
    // gives what stayed, by card path, with its reason.
    std::map<QString, QString> cleanEverything() {
        std::map<QString, QString> stayed;
        if (!service.scanVolumes({volume(QStringLiteral("A001"), card())})) return stayed;
        if (!waitUntil([&] { return !service.isScanning(); }, 20000)) return stayed;
        service.selectAll();
        QSignalSpy finished(&service, &CleanupService::deletionFinished);
        if (!service.startDeletion(copier->reports())) return stayed;
        if (!waitUntil([&] { return finished.count() > 0 && !service.isDeleting(); }, 60000)) return stayed;
        for (const CleanupStayedItem& item : service.stayedItems()) stayed[item.relativePath] = item.reason;
        return stayed;
    }
    // Every media file of the card left after the deletion, by card path.
    QStringList left() const {
        QStringList paths;
        QDirIterator it(card(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = QDir(card()).relativeFilePath(it.next());
            if (!path.startsWith(QLatin1Char('.')) && !path.contains(QLatin1String("/."))) paths << path;
        }
        paths.sort();
        return paths;
    }

    CleanupService service;
};

// Every way a file can lack a good copy, all at once, with Select All: those
// files stay, each named with its reason, and every file whose copy stands
// goes, the one whose name is not UTF-8 too.
TEST_F(CleanupDeletionProof, SelectAllOverFilesWithoutAGoodCopyDeletesOnlyTheProvenOnes) {
    copyCard();
    if (HasFatalFailure()) return;
    const QString clip1 = QStringLiteral("PRIVATE/M4ROOT/CLIP/C0001.MP4");
    const QString clip2 = QStringLiteral("PRIVATE/M4ROOT/CLIP/C0002.MP4");
    const struct {
        QString file;
        std::function<void()> tamper;
        QString reason;  // empty: the file goes
    } cases[] = {
        {photoPath(1), [&] { ASSERT_TRUE(QFile::remove(copyOf(photoPath(1)))); }, CleanupChangeTexts::stayedCopyMissing()},
        {photoPath(2), [&] { CopyTampering::writeOverKeepingTime(copyOf(photoPath(2))); },
         CleanupChangeTexts::stayedCopyChanged()},
        // Another file of its size and time renamed over the copy.
        {photoPath(3),
         [&] {
             const QString copy = copyOf(photoPath(3));
             struct stat info {};
             ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
             const QString stranger = dest() + QStringLiteral("/stranger.JPG");
             writeFile(stranger, QByteArray(int(info.st_size), 'S'));
             const struct timespec times[2] = {info.st_atim, info.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(stranger).constData(), times, 0), 0);
             ASSERT_EQ(::rename(QFile::encodeName(stranger).constData(), QFile::encodeName(copy).constData()), 0);
         },
         CleanupChangeTexts::stayedCopyChanged()},
        // The copy is the card file itself, linked into its place.
        {photoPath(4),
         [&] {
             const QString copy = copyOf(photoPath(4));
             ASSERT_TRUE(QFile::remove(copy));
             ASSERT_EQ(::link(QFile::encodeName(photo(4)).constData(), QFile::encodeName(copy).constData()), 0);
         },
         CleanupChangeTexts::stayedNotACopy()},
        // Only locked read-only: read again, still the verified bytes.
        {photoPath(5), [&] { ASSERT_EQ(::chmod(QFile::encodeName(copyOf(photoPath(5))).constData(), 0444), 0); }, {}},
        // Shot after the copy.
        {photoPath(6), [&] { writeFile(photo(6), bytes(3000, 6)); }, CleanupChangeTexts::stayedNotInCopy()},
        // Rewritten on the card since the copy.
        {photoPath(7), [&] { setModified(photo(7), QDateTime::currentDateTimeUtc().addSecs(3600)); },
         CleanupChangeTexts::stayedNotInCopy()},
        // The clips' folder at the destination swapped for a link to the same files.
        {clip1,
         [&] {
             const QString folder = QFileInfo(copyOf(clip1)).path();
             ASSERT_EQ(::rename(QFile::encodeName(folder).constData(), QFile::encodeName(folder + QStringLiteral(".real")).constData()), 0);
             ASSERT_EQ(::symlink(QFile::encodeName(folder + QStringLiteral(".real")).constData(), QFile::encodeName(folder).constData()), 0);
         },
         CleanupChangeTexts::stayedNotACopy()},
        {clip2, [] {}, CleanupChangeTexts::stayedNotACopy()},
        {photoPath(8), [] {}, {}},
        {QStringLiteral("DCIM/100CANON/IMG_%FF%FE.JPG"), [] {}, {}},
    };
    for (const auto& c : cases) {
        c.tamper();
        if (HasFatalFailure()) return;
    }
    // Written over once the run has started, before its file is reached.
    service.setFileStepHook([&](int index) {
        if (index == 0) CopyTampering::writeOverKeepingTime(copyOf(photoPath(9)));
    });

    std::map<QString, QString> expected;
    for (const auto& c : cases)
        if (!c.reason.isEmpty()) expected[c.file] = c.reason;
    expected[photoPath(9)] = CleanupChangeTexts::stayedCopyChanged();
    EXPECT_EQ(cleanEverything(), expected);
    QStringList kept;
    for (const auto& [file, reason] : expected) kept << file;
    kept.sort();
    EXPECT_EQ(left(), kept);
    EXPECT_EQ(service.deletedCount(), 3);
    // The run says how many stayed, and why.
    ASSERT_TRUE(service.errorMessage().has_value());
    EXPECT_TRUE(service.errorMessage()->startsWith(QString::number(expected.size()) + QLatin1Char(' ')))
        << service.errorMessage()->toStdString();
}

// A card copied without verification has no verified copy: a warning, never
// a block; what is ticked goes.
TEST_F(CleanupDeletionProof, ACardWithoutAVerifiedCopyLosesWhatIsTicked) {
    const FileCopier::JobPtr job = copy(VerificationMode::none);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->status(), CopyJobStatus::completed);
    writeFile(photo(6), bytes(3000, 6));
    EXPECT_TRUE(cleanEverything().empty());
    EXPECT_TRUE(left().isEmpty()) << left().join(QLatin1Char(' ')).toStdString();
}

// A destination whose file system keeps no change time of its own: the
// mount table says so, as it does for a share through GVfs. A copy written
// over in place with its size and time kept is found only by reading it,
// which the deletion does for each copy there before its card file goes.
TEST_F(CleanupDeletionProof, OnAGvfsShareEachCopyIsReadAgainAndOneWrittenOverKeepsItsCardFile) {
    copyCard();
    if (HasFatalFailure()) return;
    const QString table = dir.filePath(QStringLiteral("mountinfo"));
    writeFile(table, "40 1 0:52 / " + QFile::encodeName(dest()) +
                         " rw,nosuid,nodev - fuse.gvfsd-fuse gvfsd-fuse rw\n");
    service.setMountTablePath(table);
    CopyTampering::writeOverKeepingTime(copyOf(photoPath(2)));

    const std::map<QString, QString> stayed = cleanEverything();
    EXPECT_EQ(stayed, (std::map<QString, QString>{{photoPath(2), CleanupChangeTexts::stayedCopyChanged()}}));
    EXPECT_EQ(left(), QStringList{photoPath(2)});
    // Every copy was to be read; all but the one written over were read whole.
    EXPECT_EQ(service.copiesToReadAgain(), 11);
    EXPECT_EQ(service.copiesReadAgain(), 10);
    EXPECT_EQ(service.bytesToReadAgain(), 8 * 3000 + 2 * 9000 + 2000);
}

// The same on a real exFAT drive through exfat-fuse, mounted all along: its
// change time follows the modification time.
TEST_F(CleanupDeletionProof, OnAFuseExfatDriveACopyWrittenOverKeepingSizeAndTimeKeepsItsCardFile) {
    FuseExfatDrive drive(dir.filePath(QStringLiteral("drive.img")), dest());
    if (!drive.skipReason().isEmpty()) GTEST_SKIP() << drive.skipReason().toStdString();
    copyCard();
    if (HasFatalFailure()) return;
    CopyTampering::writeOverKeepingTime(copyOf(photoPath(3)));
    const std::map<QString, QString> stayed = cleanEverything();
    EXPECT_EQ(stayed, (std::map<QString, QString>{{photoPath(3), CleanupChangeTexts::stayedCopyChanged()}}));
    EXPECT_EQ(left(), QStringList{photoPath(3)});
    EXPECT_EQ(service.copiesReadAgain(), 10);
}

}  // namespace
