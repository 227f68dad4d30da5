#include "engine/CardMarker.h"
#include "engine/CleanupService.h"
#include "engine/ReportStore.h"
#include "l10n/CleanupChangeTexts.h"
#include "l10n/L10n.h"
#include "model/FileGap.h"

#include "CleanupFixture.h"
#include "EngineTestSupport.h"
#include "support/CopyTampering.h"
#include "support/Ext4LoopDrive.h"
#include "support/FakeMountLine.h"
#include "support/FuseExfatDrive.h"
#include "support/FuseFatDrive.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A card copied by the real engine with full verification, then cleaned by
// the real cleanup engine with every folder ticked: the deletion asks the
// card's verified copy for each file itself, right before it goes.
// The card of a race case: a drive of its own, mounted at the card's folder:
// ext4, exFAT through exfat-fuse, FAT32 and FAT16 through fusefat (which
// rewrites a file's times when it is renamed and refuses to rename without
// replacing), the FAT16 one with a root folder too full for a set-aside name.
enum class CardDrive { ext4, fuseExfat, fuseFat32, fuseFat16FullRoot };
const auto kCardDrives =
    ::testing::Values(CardDrive::ext4, CardDrive::fuseExfat, CardDrive::fuseFat32, CardDrive::fuseFat16FullRoot);
std::string nameOf(CardDrive drive) {
    switch (drive) {
    case CardDrive::ext4: return "Ext4";
    case CardDrive::fuseExfat: return "FuseExfat";
    case CardDrive::fuseFat32: return "FuseFat32";
    case CardDrive::fuseFat16FullRoot: return "FuseFat16FullRoot";
    }
    return {};
}
// Whether the card's file system gives every change a change time of its
// own: where it does not, only a read of the bytes shows a rewrite.
bool showsEveryChange(CardDrive drive) { return drive == CardDrive::ext4; }

class CleanupDeletionProof : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        L10n::setCurrent(AppLanguage::english);
        writeCardFiles();
        // A name that is not UTF-8: copied under a name of its own.
        FixtureCard::writeAt(QFile::encodeName(card()) + "/DCIM/100CANON/IMG_\xff\xfe.JPG", 2000);
    }
    void writeCardFiles() {
        for (int i = 1; i <= 9; ++i)
            if (i != 6) writeFile(photo(i), bytes(3000, quint32(i)));
        writeFile(card() + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0001.MP4"), bytes(9000, 11));
        writeFile(card() + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0002.MP4"), bytes(9000, 12));
    }
    void TearDown() override {
        waitUntil([&] { return !service.isDeleting() && !service.isScanning(); }, 20000);
        for (const QString& bound : m_bindMounts) ::umount2(QFile::encodeName(bound).constData(), MNT_DETACH);
        m_ext4.reset();
        m_exfat.reset();
        m_fat.reset();
        EngineFixture::TearDown();
    }
    // Makes the card afresh as a drive of its own (an ext4 loop drive, or
    // exFAT through exfat-fuse) mounted at the card's folder; why it could
    // not be made, or empty.
    QString mountFreshCardAs(CardDrive drive) {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(card()).toStdString()), ignored);
        if (!QDir().mkpath(card())) return QStringLiteral("cannot make the card's folder");
        const QString image = dir.filePath(QStringLiteral("card.img"));
        switch (drive) {
        case CardDrive::ext4: return m_ext4.emplace(image, card()).skipReason();
        case CardDrive::fuseExfat: return m_exfat.emplace(image, card()).skipReason();
        case CardDrive::fuseFat32: return m_fat.emplace(image, card()).skipReason();
        case CardDrive::fuseFat16FullRoot:
            return m_fat.emplace(image, card(), 64 * 1024 * 1024, FuseFatDrive::Fat::fat16).skipReason();
        }
        return QStringLiteral("no such drive");
    }
    // The card's files, on its drive: a FAT16 card's root folder is then
    // filled with photos, with room left for the copy's mark on the card.
    void writeCardFilesOn(CardDrive drive) {
        writeCardFiles();
        if (drive != CardDrive::fuseFat16FullRoot) return;
        int n = 1;
        for (; n < 2000 && creates(rootPhoto(n)); ++n) writeFile(card() + QLatin1Char('/') + rootPhoto(n), bytes(100, quint32(n)));
        ASSERT_LT(n, 2000) << "the root folder never filled";
        for (int i = 1; i <= 8; ++i) ASSERT_TRUE(QFile::remove(card() + QLatin1Char('/') + rootPhoto(n - i)));
    }
    // Once the card is copied, its FAT16 root folder is filled up with
    // hidden files (which no scan offers) until the write test's file still
    // fits in it and a set-aside name no longer does.
    void fillRootFolderOn(CardDrive drive) {
        if (drive != CardDrive::fuseFat16FullRoot) return;
        const auto filler = [](int n) { return QStringLiteral(".f%1").arg(n, 4, 10, QLatin1Char('0')); };
        int n = 1;
        while (n < 100 && creates(filler(n))) ++n;
        ASSERT_LT(n, 100) << "the root folder never filled";
        // Each filler takes two entries (a long name and its short one), the
        // write test's file three, a set-aside name four: one filler less
        // leaves two or three free, and two more and a three-entry name leave three.
        ASSERT_TRUE(QFile::remove(card() + QLatin1Char('/') + filler(--n)));
        if (!creates(QStringLiteral(".copier_write_test"))) {
            for (int i = 0; i < 2; ++i) ASSERT_TRUE(QFile::remove(card() + QLatin1Char('/') + filler(--n)));
            ASSERT_TRUE(creates(QStringLiteral(".filler_long_01")));
        } else {
            ASSERT_TRUE(QFile::remove(card() + QStringLiteral("/.copier_write_test")));
        }
        ASSERT_TRUE(creates(QStringLiteral(".copier_write_test")));
        ASSERT_TRUE(QFile::remove(card() + QStringLiteral("/.copier_write_test")));
        ASSERT_FALSE(creates(QStringLiteral("redoroz-aside-00000000-DSC00001.JPG")));
    }
    bool creates(const QString& name) const {
        const int fd = ::open(QFile::encodeName(card() + QLatin1Char('/') + name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }
    static QString rootPhoto(int n) { return QStringLiteral("DSC%1.JPG").arg(n, 5, 10, QLatin1Char('0')); }
    // Binds the card's folder `from` at `to` (both card paths): the same
    // file system, another mount. Taken off when the test ends.
    void bindOnCard(const QString& from, const QString& to) {
        const QString target = card() + QLatin1Char('/') + to;
        ASSERT_TRUE(QDir().mkpath(target));
        ASSERT_EQ(::mount(QFile::encodeName(card() + QLatin1Char('/') + from).constData(),
                          QFile::encodeName(target).constData(), nullptr, MS_BIND, nullptr),
                  0)
            << std::strerror(errno);
        m_bindMounts.prepend(target);
    }
    // Every card file dated days before, as a camera's are.
    void dateDaysBefore() const {
        QDirIterator it(card(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        const QDateTime shot = QDateTime::currentDateTimeUtc().addDays(-3);
        while (it.hasNext()) setModified(it.next(), shot);
    }
    std::optional<Ext4LoopDrive> m_ext4;
    std::optional<FuseExfatDrive> m_exfat;
    std::optional<FuseFatDrive> m_fat;
    QStringList m_bindMounts;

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
        // Touched on the card since the copy: the card file changed, its copy did not.
        {photoPath(7), [&] { setModified(photo(7), QDateTime::currentDateTimeUtc().addSecs(3600)); },
         CleanupChangeTexts::stayedCardFileChanged()},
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
    writeFile(table, fakeMountLineFor(dest(), "fuse.gvfsd-fuse"));
    service.setMountTablePath(table);
    CopyTampering::writeOverKeepingTime(copyOf(photoPath(2)));

    const std::map<QString, QString> stayed = cleanEverything();
    EXPECT_EQ(stayed, (std::map<QString, QString>{{photoPath(2), CleanupChangeTexts::stayedCopyChanged()}}));
    EXPECT_EQ(left(), QStringList{photoPath(2)});
    // Every copy was to be read with its card file; all but the one written
    // over were read whole.
    EXPECT_EQ(service.copiesToReadAgain(), 11);
    EXPECT_EQ(service.copiesReadAgain(), 10);
    EXPECT_EQ(service.bytesToReadAgain(), 2 * (8 * 3000 + 2 * 9000 + 2000));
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

// Where a card file or its copy may have changed unseen, its bytes speak,
// end to end on real drives: each case's one file stays, named, and every
// other file with a good copy goes.
enum class Unseen {
    // On the card itself, rewritten in place with its size and time put back
    // (as a tagging tool keeping file times does): on ext4 its change time
    // moves, which the copy's record does not keep; exFAT keeps none.
    cardFileRewrittenOnExt4,
    cardFileRewrittenOnFuseExfat,
    // The destination was chosen through a link to a folder of a FUSE exFAT
    // drive: that drive is asked what it shows, not the disk the link's
    // path lies on; a copy there rewritten in place is read and found out.
    copyRewrittenOnAFuseExfatDriveChosenThroughALink,
    // An ext4 drive unmounted after the copy, the copy's bytes changed on
    // the device while it was away (size, times and inode as before), and
    // mounted again.
    copyChangedWhileItsExt4DriveWasAway,
};

class CleanupUnseenChange : public CleanupDeletionProof, public ::testing::WithParamInterface<Unseen> {};

TEST_P(CleanupUnseenChange, KeepsTheCardFileWhoseBytesStandInNoCopy) {
    const QString cardOnDrive = dir.filePath(QStringLiteral("card.img"));
    const QString linkedDrive = dir.filePath(QStringLiteral("exfat"));
    std::optional<Ext4LoopDrive> ext4;
    std::optional<FuseExfatDrive> exfat;
    // A card on a drive of its own holds the camera's files only (and a FUSE
    // drive mounts only on an empty folder).
    const bool cardOnItsOwnDrive =
        GetParam() == Unseen::cardFileRewrittenOnExt4 || GetParam() == Unseen::cardFileRewrittenOnFuseExfat;
    if (cardOnItsOwnDrive) {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(card()).toStdString()), ignored);
        ASSERT_TRUE(QDir().mkpath(card()));
    }
    QString skip;
    switch (GetParam()) {
    case Unseen::cardFileRewrittenOnExt4: skip = ext4.emplace(cardOnDrive, card()).skipReason(); break;
    case Unseen::cardFileRewrittenOnFuseExfat: skip = exfat.emplace(cardOnDrive, card()).skipReason(); break;
    case Unseen::copyRewrittenOnAFuseExfatDriveChosenThroughALink:
        skip = exfat.emplace(dir.filePath(QStringLiteral("drive.img")), linkedDrive).skipReason();
        break;
    case Unseen::copyChangedWhileItsExt4DriveWasAway:
        skip = ext4.emplace(dir.filePath(QStringLiteral("drive.img")), dest()).skipReason();
        break;
    }
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    if (GetParam() == Unseen::copyRewrittenOnAFuseExfatDriveChosenThroughALink) {
        ASSERT_TRUE(QDir().mkpath(linkedDrive + QStringLiteral("/Footage")));
        ASSERT_TRUE(QDir(dest()).removeRecursively());
        ASSERT_EQ(::symlink(QFile::encodeName(linkedDrive + QStringLiteral("/Footage")).constData(),
                            QFile::encodeName(dest()).constData()),
                  0);
    }
    if (cardOnItsOwnDrive) {
        writeCardFiles();
        if (HasFatalFailure()) return;
    }
    copyCard();
    if (HasFatalFailure()) return;
    const int files = cardOnItsOwnDrive ? 10 : 11;

    QString kept;
    QString reason;
    switch (GetParam()) {
    case Unseen::cardFileRewrittenOnExt4:
    case Unseen::cardFileRewrittenOnFuseExfat:
        kept = photoPath(2);
        CopyTampering::writeOverKeepingTime(photo(2));
        // Said of the card file: its copy stands as verified.
        reason = CleanupChangeTexts::stayedCardFileChanged();
        break;
    case Unseen::copyRewrittenOnAFuseExfatDriveChosenThroughALink:
        kept = photoPath(3);
        CopyTampering::writeOverKeepingTime(copyOf(kept));
        reason = CleanupChangeTexts::stayedCopyChanged();
        break;
    case Unseen::copyChangedWhileItsExt4DriveWasAway: {
        kept = photoPath(4);
        const std::optional<qint64> offset = Ext4LoopDrive::deviceOffsetOf(copyOf(kept));
        ASSERT_TRUE(offset) << "cannot find the copy's bytes on the device";
        ASSERT_TRUE(ext4->unmount());
        ASSERT_TRUE(ext4->writeOnDevice(*offset, QByteArray(3000, 'X')));
        ASSERT_TRUE(ext4->mount());
        reason = CleanupChangeTexts::stayedCopyChanged();
        break;
    }
    }
    if (HasFatalFailure()) return;

    EXPECT_EQ(cleanEverything(), (std::map<QString, QString>{{kept, reason}}));
    EXPECT_EQ(left(), QStringList{kept});
    EXPECT_EQ(service.deletedCount(), files - 1);
    // What was proven by reading: nothing where card and destination both
    // showed every change all along (the ext4 card on a disk that stayed
    // mounted); elsewhere each file that went, by its card file, its copy
    // or both.
    const int provenByReading = GetParam() == Unseen::cardFileRewrittenOnExt4 ? 0 : files - 1;
    EXPECT_EQ(service.copiesReadAgain(), provenByReading);
}

INSTANTIATE_TEST_SUITE_P(DrivesAsOpened, CleanupUnseenChange,
                         ::testing::Values(Unseen::cardFileRewrittenOnExt4, Unseen::cardFileRewrittenOnFuseExfat,
                                           Unseen::copyRewrittenOnAFuseExfatDriveChosenThroughALink,
                                           Unseen::copyChangedWhileItsExt4DriveWasAway),
                         [](const ::testing::TestParamInfo<Unseen>& info) {
                             switch (info.param) {
                             case Unseen::cardFileRewrittenOnExt4: return std::string("CardFileRewrittenOnExt4");
                             case Unseen::cardFileRewrittenOnFuseExfat: return std::string("CardFileRewrittenOnFuseExfat");
                             case Unseen::copyRewrittenOnAFuseExfatDriveChosenThroughALink:
                                 return std::string("CopyRewrittenOnAFuseExfatDriveChosenThroughALink");
                             case Unseen::copyChangedWhileItsExt4DriveWasAway:
                                 return std::string("CopyChangedWhileItsExt4DriveWasAway");
                             }
                             return std::string();
                         });

// Another program at work in a card folder while the deletion checks what
// goes there, end to end on a card of its own drive: whatever takes a name
// mid-check was never checked and stays, back under the name (where the
// drive refuses the flag that keeps a rename from replacing, by a plain
// rename to the name just seen free) or, where a newer file took the name
// meanwhile, under the cleanup's set-aside name, named; a card file
// rewritten in place between its proof and its removal, its time put back,
// stays; what the check proved is what goes. A set-aside name of a run that
// could not end holds the user's file: never deleted.

struct RaceCase;

class CleanupRace : public CleanupDeletionProof,
                    public ::testing::WithParamInterface<std::tuple<CardDrive, int>> {
public:
    // Built on each call: the texts are those of the language set up.
    static std::vector<RaceCase> cases();

    QString at(const QString& relativePath) const { return card() + QLatin1Char('/') + relativePath; }
    // Renames a file that was never copied over the item at `relativePath`.
    void renameStrangerOver(const QString& relativePath) const {
        const QString stranger = at(QStringLiteral("DCIM/stranger.tmp"));
        writeFile(stranger, kStranger);
        ASSERT_EQ(::rename(QFile::encodeName(stranger).constData(), QFile::encodeName(at(relativePath)).constData()), 0);
    }
    // Every file of the card, by card path with any set-aside tag as "*", with its bytes.
    std::map<QString, QByteArray> leftWithBytes() const {
        std::map<QString, QByteArray> files;
        for (const QString& path : left()) files[untagged(path)] = readFile(at(path));
        return files;
    }
    static QString untagged(QString path) {
        static const QRegularExpression tag(QStringLiteral("redoroz-aside-[0-9a-f]{8}"));
        return path.replace(tag, QStringLiteral("redoroz-aside-*"));
    }

    static inline const QByteArray kStranger = QByteArray(777, 'S');
    static inline const QByteArray kNewer = QByteArray(555, 'N');
};

struct RaceCase {
    const char* name;
    // Done before the scan.
    std::function<void(CleanupRace&)> before;
    // Done at a moment of the run, for the item at a card path.
    std::function<void(CleanupRace&, CleanupService::RemovalMoment, const QString&)> during;
    // What stays, by card path ("*" for the set-aside tag), with its reason,
    // on every drive (or, where given, on one that cannot show every change);
    // what is left of the card, with its bytes.
    std::map<QString, QString> stayed;
    std::optional<std::map<QString, QString>> stayedWhereOnlyBytesTell;
    std::map<QString, QByteArray> left;
    int notDeleted = 0;  // media files of the scan that do not go
    // Where the held file shows the stranger's rename over its name (its
    // link count and change time move on ext4) before the name is moved,
    // nothing is moved at all: what stays and what is left then.
    std::optional<std::pair<std::map<QString, QString>, std::map<QString, QByteArray>>> whereTheRenameOverShows;
    bool renamesAFolderOverAFolder = false;  // fusefat cannot
};

std::vector<RaceCase> CleanupRace::cases() {
    using Moment = CleanupService::RemovalMoment;
    const QString photo2 = photoPath(2);
    const QString photo2Aside = QStringLiteral("DCIM/100CANON/redoroz-aside-*-IMG_0002.JPG");
    const QString emptyFolder = QStringLiteral("DCIM/101CANON");
    const QString leftover = QStringLiteral("DCIM/100CANON/redoroz-aside-0badcafe-IMG_0003.JPG");
    const QString keptAside2 = CleanupChangeTexts::keptUnderSetAsideName(QStringLiteral("IMG_0002.JPG"));
    return {
        {"StrangerRenamedOverTheNameWhileChecked", {},
         [=](CleanupRace& t, Moment moment, const QString& path) {
             if (moment == Moment::proven && path == photo2) t.renameStrangerOver(path);
         },
         {{photo2, CleanupChangeTexts::nameTakenWhileChecked()}}, {}, {{photo2, kStranger}}, 1, std::nullopt, false},
        // Once the proven file is set aside, a file put under its free name
        // is none of the run's business: the proven one goes, it stays.
        {"StrangerPutUnderTheNameOnceSetAside", {},
         [=](CleanupRace& t, Moment moment, const QString& path) {
             if (moment == Moment::setAside && path == photo2) t.renameStrangerOver(path);
         },
         {}, {}, {{photo2, kStranger}}, 0, std::nullopt, false},
        // Never put back over a newer file: the stranger stays aside, named.
        {"NewerFileUnderTheNameBeforeTheStrangerGoesBack", {},
         [=](CleanupRace& t, Moment moment, const QString& path) {
             if (path != photo2) return;
             if (moment == Moment::proven) t.renameStrangerOver(path);
             else writeFile(t.at(path), kNewer);
         },
         {{photo2Aside, keptAside2}}, {}, {{photo2, kNewer}, {photo2Aside, kStranger}}, 1,
         std::pair{std::map<QString, QString>{{photo2, CleanupChangeTexts::nameTakenWhileChecked()}},
                   std::map<QString, QByteArray>{{photo2, kStranger}}},
         false},
        // Rewritten in place once proven, its size and time put back (as a
        // tagging tool keeping file times does): its change time tells on
        // ext4; elsewhere its bytes, read once it is set aside.
        {"CardFileRewrittenInPlaceBetweenItsProofAndItsRemoval", {},
         [=](CleanupRace& t, Moment moment, const QString& path) {
             if (moment == Moment::proven && path == photo2) CopyTampering::writeOverKeepingTime(t.at(path));
         },
         {{photo2, CleanupChangeTexts::changedSinceScan()}},
         std::map<QString, QString>{{photo2, CleanupChangeTexts::stayedCardFileChanged()}},
         {{photo2, QByteArray(3000, 'X')}}, 1, std::nullopt, false},
        // A folder with a file in it renamed over a chosen empty folder.
        {"FolderRenamedOverAnEmptyFolderWhileChecked",
         [=](CleanupRace& t) { ASSERT_TRUE(QDir().mkpath(t.at(emptyFolder))); },
         [=](CleanupRace& t, Moment moment, const QString& path) {
             if (moment != Moment::proven || path != emptyFolder) return;
             writeFile(t.at(QStringLiteral("DCIM/stranger/A.JPG")), kStranger);
             ASSERT_EQ(::rename(QFile::encodeName(t.at(QStringLiteral("DCIM/stranger"))).constData(),
                                QFile::encodeName(t.at(path)).constData()),
                       0);
         },
         {{emptyFolder, CleanupChangeTexts::nameTakenWhileChecked()}}, {},
         {{emptyFolder + QStringLiteral("/A.JPG"), kStranger}}, 0, std::nullopt, true},
        // A run that could not end left a card file under a set-aside name.
        {"LeftoverOfARunThatCouldNotEnd",
         [=](CleanupRace& t) {
             ASSERT_EQ(::rename(QFile::encodeName(t.photo(3)).constData(), QFile::encodeName(t.at(leftover)).constData()),
                       0);
         },
         [](CleanupRace&, Moment, const QString&) {},
         {{photoPath(3), CleanupChangeTexts::setAsideLeftoverPutBack(QStringLiteral("IMG_0003.JPG"))}}, {},
         {{photoPath(3), bytes(3000, 3)}}, 1, std::nullopt, false},
    };
}

TEST_P(CleanupRace, WhatTookANameMidCheckStaysAndOnlyTheProvenGoes) {
    const CardDrive drive = std::get<0>(GetParam());
    const std::vector<RaceCase> all = cases();
    const RaceCase& c = all.at(size_t(std::get<1>(GetParam())));
    const bool onFusefat = drive == CardDrive::fuseFat32 || drive == CardDrive::fuseFat16FullRoot;
    if (onFusefat && c.renamesAFolderOverAFolder) GTEST_SKIP() << "fusefat cannot rename a folder over another";
    const QString skip = mountFreshCardAs(drive);
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    writeCardFilesOn(drive);
    if (HasFatalFailure()) return;
    copyCard();
    if (HasFatalFailure()) return;
    fillRootFolderOn(drive);
    if (HasFatalFailure()) return;
    if (c.before) c.before(*this);
    if (HasFatalFailure()) return;
    const int mediaFiles = int(left().size());
    service.setRemovalHook(
        [&](CleanupService::RemovalMoment moment, const QString& path) { c.during(*this, moment, path); });

    // As text, so that a failure reads: reasons as they stand, bytes by their digest.
    const auto text = [](const auto& map) {
        std::map<std::string, std::string> out;
        for (const auto& [key, value] : map) {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QByteArray>)
                out[untagged(key).toStdString()] = sha256(value).left(16).toStdString();
            else
                out[untagged(key).toStdString()] = value.toStdString();
        }
        return out;
    };
    const std::map<QString, QString>& stayed =
        !showsEveryChange(drive) && c.stayedWhereOnlyBytesTell ? *c.stayedWhereOnlyBytesTell : c.stayed;
    const auto stayedNow = text(cleanEverything());
    const auto leftNow = text(leftWithBytes());
    if (c.whereTheRenameOverShows && stayedNow == text(c.whereTheRenameOverShows->first)) {
        EXPECT_EQ(leftNow, text(c.whereTheRenameOverShows->second));
    } else {
        EXPECT_EQ(stayedNow, text(stayed));
        EXPECT_EQ(leftNow, text(c.left));
    }
    EXPECT_EQ(service.deletedCount(), mediaFiles - c.notDeleted);
}

INSTANTIATE_TEST_SUITE_P(
    CardsOfTheirOwnDrive, CleanupRace,
    ::testing::Combine(kCardDrives, ::testing::Range(0, int(CleanupRace::cases().size()))),
    [](const ::testing::TestParamInfo<std::tuple<CardDrive, int>>& info) {
        return nameOf(std::get<0>(info.param)) + "_" + CleanupRace::cases().at(size_t(std::get<1>(info.param))).name;
    });

// A card of photos dated days before, as a camera's are, copied with full
// verification and then cleaned whole, on each card drive: every file goes
// under its own name and none is left under a set-aside name. On the FAT16
// card whose root folder has no room for a set-aside name, the drive drops
// a root file's entry as it refuses its rename: looked at again, it is gone,
// and the run says so rather than calling it kept.
class CleanupCardDrive : public CleanupDeletionProof, public ::testing::WithParamInterface<CardDrive> {};

TEST_P(CleanupCardDrive, ACardOfPhotosOfDaysBeforeIsCleanedWhole) {
    const QString skip = mountFreshCardAs(GetParam());
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    writeCardFilesOn(GetParam());
    if (HasFatalFailure()) return;
    dateDaysBefore();
    copyCard();
    if (HasFatalFailure()) return;
    fillRootFolderOn(GetParam());
    if (HasFatalFailure()) return;
    const int mediaFiles = int(left().size());

    std::map<std::string, std::string> stayed;
    for (const auto& [path, reason] : cleanEverything()) stayed[path.toStdString()] = reason.toStdString();
    EXPECT_EQ(stayed, (std::map<std::string, std::string>{}));
    EXPECT_EQ(left().join(QLatin1Char(' ')).toStdString(), "");
    EXPECT_EQ(service.deletedCount(), mediaFiles);
    EXPECT_FALSE(service.errorMessage().has_value()) << service.errorMessage().value_or(QString()).toStdString();
}

// A card file whose copy is gone since the copy stays as it is on every
// card drive, also in a FAT16 root folder with no room for a set-aside
// name (where a refused rename can cost the file its entry).
TEST_P(CleanupCardDrive, AFileWhoseCopyIsGoneStaysWhereItIs) {
    const QString skip = mountFreshCardAs(GetParam());
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    writeCardFilesOn(GetParam());
    if (HasFatalFailure()) return;
    copyCard();
    if (HasFatalFailure()) return;
    fillRootFolderOn(GetParam());
    if (HasFatalFailure()) return;
    QStringList gone{photoPath(1)};
    if (GetParam() == CardDrive::fuseFat16FullRoot) gone << rootPhoto(1);
    std::map<std::string, std::string> expected;
    for (const QString& path : gone) {
        ASSERT_TRUE(QFile::remove(copyOf(path))) << path.toStdString();
        expected[path.toStdString()] = FileGaps::reason(FileGap::copyMissing).toStdString();
    }
    const int mediaFiles = int(left().size());

    std::map<std::string, std::string> stayed;
    for (const auto& [path, reason] : cleanEverything()) stayed[path.toStdString()] = reason.toStdString();
    EXPECT_EQ(stayed, expected);
    EXPECT_EQ(left(), gone);
    EXPECT_EQ(service.deletedCount(), mediaFiles - int(gone.size()));
}

INSTANTIATE_TEST_SUITE_P(CardsOfTheirOwnDrive, CleanupCardDrive, kCardDrives,
                         [](const ::testing::TestParamInfo<CardDrive>& info) { return nameOf(info.param); });

// A card copied with full verification whose copy could not leave its
// marker on it (on FAT16 a root folder with room for the write test's file
// but not for the marker's, elsewhere a folder in the marker's name): no
// marker can tell which copy the card went through, and the copy says it
// proves nothing. Cleaned with every folder ticked, the card keeps every
// media file, each named with its reason, and no name is set aside; only
// its trash goes.
class CleanupCardWithoutMarker : public CleanupDeletionProof, public ::testing::WithParamInterface<CardDrive> {};

TEST_P(CleanupCardWithoutMarker, KeepsEveryMediaFileAndLosesOnlyItsTrash) {
    const CardDrive drive = GetParam();
    const QString skip = mountFreshCardAs(drive);
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    writeCardFilesOn(drive);
    if (HasFatalFailure()) return;
    const QString trashFile = card() + QStringLiteral("/.Trashes/501/OLD_0001.JPG");
    writeFile(trashFile, bytes(700, 71));
    if (drive == CardDrive::fuseFat16FullRoot)
        fillRootFolderOn(drive);
    else
        ASSERT_TRUE(QDir().mkpath(card() + QLatin1Char('/') + CardMarker::fileName()));
    if (HasFatalFailure()) return;
    copyCard();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(copier->reports().first().markerNotWritten.has_value());
    ASSERT_FALSE(CardMarker::readFromCard(card()).has_value());
    const QStringList mediaFiles = left();
    ASSERT_FALSE(mediaFiles.isEmpty());

    std::map<std::string, std::string> stayed;
    for (const auto& [path, reason] : cleanEverything()) stayed[path.toStdString()] = reason.toStdString();
    std::map<std::string, std::string> everyFile;
    for (const QString& path : mediaFiles) everyFile[path.toStdString()] = FileGaps::reason(FileGap::unrecorded).toStdString();
    EXPECT_EQ(stayed, everyFile);
    EXPECT_EQ(left(), mediaFiles);
    EXPECT_EQ(service.deletedCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(trashFile));
    EXPECT_EQ(service.deletedTrashCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(CardsOfTheirOwnDrive, CleanupCardWithoutMarker, kCardDrives,
                         [](const ::testing::TestParamInfo<CardDrive>& info) { return nameOf(info.param); });

// A card's trash goes as the scan saw it, and nothing else with it: end to
// end on a card of its own drive, with a ".Trashes" and a desktop trash
// ".Trash-<uid>". Another program renaming a folder of footage never copied
// over ".Trashes" after the scan, or while the trash is being emptied, never
// costs that folder a file: the trash folder is held open and emptied
// beneath what is held. A link in the trash to a folder or file outside the
// card is removed as a link; what it points at stays. A folder of the card
// bound inside the trash (the same file system, another mount) is not the
// trash: its files stay.
class CleanupTrashRace;

struct TrashCase {
    const char* name;
    bool needsLinks;  // exFAT and FAT keep no symbolic links
    // Done before the scan.
    std::function<void(CleanupTrashRace&)> before;
    // Done at a moment of the run, for the item at a card path.
    std::function<void(CleanupTrashRace&, CleanupService::RemovalMoment, const QString&)> during;
    // What stays, by card path ("*" for the set-aside tag), with its reason.
    std::map<QString, QString> stayed;
    // The footage files left, by card path ("*" for the set-aside tag).
    QStringList footage;
    bool trashEmptied = false;  // the files of the trash the scan saw are gone, wherever it went
    bool renamesFolders = false;  // fusefat loses what a renamed folder holds
};

class CleanupTrashRace : public CleanupDeletionProof,
                         public ::testing::WithParamInterface<std::tuple<CardDrive, int>> {
public:
    static std::vector<TrashCase> cases();

    QString at(const QString& relativePath) const { return card() + QLatin1Char('/') + relativePath; }
    static QString desktopTrash() { return QStringLiteral(".Trash-%1").arg(::getuid()); }
    // The trash the scan sees: a folder of a user of the other platform, and
    // the desktop's own files and records.
    void writeTrash() const {
        writeFile(at(QStringLiteral(".Trashes/501/OLD_0001.JPG")), bytes(700, 71));
        writeFile(at(desktopTrash() + QStringLiteral("/files/OLD_0002.JPG")), bytes(700, 72));
        writeFile(at(desktopTrash() + QStringLiteral("/info/OLD_0002.JPG.trashinfo")), QByteArray("[Trash Info]\n"));
    }
    // A folder of footage that was never copied.
    void writeFootage(const QString& folder = QStringLiteral("footage")) const {
        writeFile(at(folder + QStringLiteral("/A001.MOV")), kFootage);
        writeFile(at(folder + QStringLiteral("/day2/A002.MOV")), kFootage);
    }
    // The footage renamed over ".Trashes" once the trash that stood there
    // was moved to `movedTo`.
    void renameFootageOverTheTrash(const QString& movedTo) const {
        writeFootage();
        ASSERT_EQ(::rename(QFile::encodeName(at(QStringLiteral(".Trashes"))).constData(),
                           QFile::encodeName(at(movedTo)).constData()),
                  0);
        ASSERT_EQ(::rename(QFile::encodeName(at(QStringLiteral("footage"))).constData(),
                           QFile::encodeName(at(QStringLiteral(".Trashes"))).constData()),
                  0);
    }
    // Every file below the card's root whose bytes are the footage's, by card
    // path with any set-aside tag as "*".
    QStringList footageLeft() const {
        QStringList paths;
        QDirIterator it(card(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (readFile(path) == kFootage) paths << CleanupRace::untagged(QDir(card()).relativeFilePath(path));
        }
        paths.sort();
        return paths;
    }
    // The regular files below `relativePath` on the card.
    QStringList filesBelow(const QString& relativePath) const {
        QStringList paths;
        QDirIterator it(at(relativePath), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) paths << it.next();
        return paths;
    }

    static inline const QByteArray kFootage = QByteArray(4321, 'F');
    // Outside the card, reached from its trash through links.
    QString outside() const { return dir.filePath(QStringLiteral("outside")); }
    bool once = false;
};

std::vector<TrashCase> CleanupTrashRace::cases() {
    using Moment = CleanupService::RemovalMoment;
    const QStringList footage{QStringLiteral(".Trashes/A001.MOV"), QStringLiteral(".Trashes/day2/A002.MOV")};
    return {
        // Between the scan and the trash's turn: the folder under the name is
        // not the one seen, and stays whole.
        {"FootageRenamedOverTheTrashAfterTheScan", false, {},
         [](CleanupTrashRace& t, Moment, const QString&) {
             if (std::exchange(t.once, true)) return;
             t.renameFootageOverTheTrash(QStringLiteral("old trash"));
         },
         {{QStringLiteral(".Trashes"), CleanupChangeTexts::trashFolderNotAsScanned()}}, footage, false, true},
        // Once the trash is held: what is held is emptied, the footage that
        // took the name stays, back under it.
        {"FootageRenamedOverTheTrashWhileItIsEmptied", false, {},
         [](CleanupTrashRace& t, Moment moment, const QString& path) {
             if (moment == Moment::proven && path == QStringLiteral(".Trashes"))
                 t.renameFootageOverTheTrash(QStringLiteral("old trash"));
         },
         {{QStringLiteral(".Trashes"), CleanupChangeTexts::nameTakenWhileChecked()}}, footage, true, true},
        {"LinksInTheTrashToOutsideTheCard", true, {}, [](CleanupTrashRace&, Moment, const QString&) {}, {}, {}, true,
         false},
        {"FootageBoundInsideTheTrash", false,
         // Hidden, so that the scan offers none of it for deletion.
         [](CleanupTrashRace& t) {
             t.writeFootage(QStringLiteral(".footage"));
             t.bindOnCard(QStringLiteral(".footage"), QStringLiteral(".Trashes/501/bound"));
         },
         [](CleanupTrashRace&, Moment, const QString&) {},
         {{QStringLiteral(".Trashes"), CleanupChangeTexts::removalError(EXDEV)}},
         {QStringLiteral(".Trashes/501/bound/A001.MOV"), QStringLiteral(".Trashes/501/bound/day2/A002.MOV"),
          QStringLiteral(".footage/A001.MOV"), QStringLiteral(".footage/day2/A002.MOV")},
         false, false},
    };
}

TEST_P(CleanupTrashRace, OnlyTheTrashTheScanSawGoes) {
    const CardDrive drive = std::get<0>(GetParam());
    const std::vector<TrashCase> all = cases();
    const TrashCase& c = all.at(size_t(std::get<1>(GetParam())));
    if (drive != CardDrive::ext4 && c.needsLinks) GTEST_SKIP() << "exFAT and FAT keep no symbolic links";
    if ((drive == CardDrive::fuseFat32 || drive == CardDrive::fuseFat16FullRoot) && c.renamesFolders)
        GTEST_SKIP() << "fusefat loses what a renamed folder holds";
    const QString skip = mountFreshCardAs(drive);
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    // No root folder filled here: the trash folders stand in it.
    writeCardFiles();
    copyCard();
    if (HasFatalFailure()) return;
    const int mediaFiles = int(left().size());
    writeTrash();
    const QByteArray outsideFile = bytes(900, 91);
    if (c.needsLinks) {
        writeFile(outside() + QStringLiteral("/kept/A009.MOV"), outsideFile);
        writeFile(outside() + QStringLiteral("/B009.MOV"), outsideFile);
        ASSERT_EQ(::symlink(QFile::encodeName(outside() + QStringLiteral("/kept")).constData(),
                            QFile::encodeName(at(QStringLiteral(".Trashes/501/toFolder"))).constData()),
                  0);
        ASSERT_EQ(::symlink(QFile::encodeName(outside() + QStringLiteral("/B009.MOV")).constData(),
                            QFile::encodeName(at(desktopTrash() + QStringLiteral("/files/toFile"))).constData()),
                  0);
    }
    if (c.before) c.before(*this);
    if (HasFatalFailure()) return;
    service.setRemovalHook(
        [&](CleanupService::RemovalMoment moment, const QString& path) { c.during(*this, moment, path); });

    std::map<std::string, std::string> stayed;
    for (const auto& [path, reason] : cleanEverything())
        stayed[CleanupRace::untagged(path).toStdString()] = reason.toStdString();
    std::map<std::string, std::string> expected;
    for (const auto& [path, reason] : c.stayed) expected[path.toStdString()] = reason.toStdString();
    EXPECT_EQ(stayed, expected);
    EXPECT_EQ(footageLeft().join(QLatin1Char('\n')).toStdString(), c.footage.join(QLatin1Char('\n')).toStdString());
    // The media went, the desktop trash went, as seen.
    EXPECT_EQ(service.deletedCount(), mediaFiles);
    EXPECT_FALSE(QFileInfo::exists(at(desktopTrash())));
    EXPECT_EQ(service.deletedTrashCount(), expected.empty() ? 1 : 0);
    if (c.trashEmptied) {
        EXPECT_TRUE(filesBelow(QStringLiteral("old trash")).isEmpty());
        EXPECT_TRUE(filesBelow(QStringLiteral(".Trashes/501")).isEmpty());
    }
    if (c.needsLinks) {
        EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral(".Trashes"))));
        EXPECT_EQ(readFile(outside() + QStringLiteral("/kept/A009.MOV")), outsideFile);
        EXPECT_EQ(readFile(outside() + QStringLiteral("/B009.MOV")), outsideFile);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CardsOfTheirOwnDrive, CleanupTrashRace,
    ::testing::Combine(kCardDrives, ::testing::Range(0, int(CleanupTrashRace::cases().size()))),
    [](const ::testing::TestParamInfo<std::tuple<CardDrive, int>>& info) {
        return nameOf(std::get<0>(info.param)) + "_" +
               CleanupTrashRace::cases().at(size_t(std::get<1>(info.param))).name;
    });

// Cancel while a trash folder is being cleared stops the clearing at its
// next entry, as it stops the deletion at its next file: raised once the
// trash is held and proven, it leaves every file of both trash folders, and
// the run ends cancelled without calling them failures.
class CleanupTrashCancel : public CleanupTrashRace {};

TEST_P(CleanupTrashCancel, StopsTheClearingAtItsNextEntry) {
    const QString skip = mountFreshCardAs(std::get<0>(GetParam()));
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    writeCardFiles();
    copyCard();
    if (HasFatalFailure()) return;
    writeTrash();
    service.setRemovalHook([&](CleanupService::RemovalMoment moment, const QString& path) {
        if (moment == CleanupService::RemovalMoment::proven && path == QStringLiteral(".Trashes")) service.cancel();
    });

    EXPECT_TRUE(cleanEverything().empty());
    EXPECT_TRUE(service.wasCancelled());
    EXPECT_EQ(service.deletedCount(), 10);
    EXPECT_EQ(service.deletedTrashCount(), 0);
    EXPECT_EQ(filesBelow(QStringLiteral(".Trashes")).size(), 1);
    EXPECT_EQ(filesBelow(desktopTrash()).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(CardsOfTheirOwnDrive, CleanupTrashCancel,
                         ::testing::Combine(kCardDrives, ::testing::Values(0)),
                         [](const ::testing::TestParamInfo<std::tuple<CardDrive, int>>& info) {
                             return nameOf(std::get<0>(info.param));
                         });

}  // namespace
