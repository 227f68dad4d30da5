// A destination decides what the listings of its folders give: one that
// never ends (a broken or hostile FUSE server, a share) must neither hold a
// copy past Cancel nor fill the memory. Each test copies onto a FUSE drive
// whose folders, after their real names, go on giving made-up ones.

#include "EngineTestSupport.h"

#include "engine/ChecksumManifestWriter.h"
#include "engine/FolderListing.h"
#include "engine/InterruptedCopy.h"
#include "support/EndlessListingDrive.h"

#include <QTextStream>

#include <optional>
#include <thread>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// This process's resident memory now and at its peak since the peak was last
// reset, in KiB (0 where the kernel does not say).
struct Resident {
    qint64 nowKiB = 0;
    qint64 peakKiB = 0;
};
Resident resident() {
    QFile status(QStringLiteral("/proc/self/status"));
    Resident result;
    if (!status.open(QIODevice::ReadOnly)) return result;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2) continue;
        if (fields[0] == "VmRSS:") result.nowKiB = fields[1].toLongLong();
        if (fields[0] == "VmHWM:") result.peakKiB = fields[1].toLongLong();
    }
    return result;
}
void resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

class EndlessListingTest : public EngineFixture {
protected:
    void mount(EndlessListingDrive::Pace pace) {
        const QString missing = EndlessListingDrive::missingPrerequisite();
        if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        // An earlier copy of the card left its folders: the copy lists them.
        QDir().mkpath(backing() + "/A001/DCIM/100MEDIA");
        drive.emplace(backing(), dest(), dir.filePath("counts"), pace);
        ASSERT_TRUE(drive->skipReason().isEmpty()) << drive->skipReason().toStdString();
        for (int i = 0; i < 30; ++i)
            writeFile(card() + QStringLiteral("/DCIM/100MEDIA/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')),
                      bytes(2000 + i, quint32(i)));
    }
    void TearDown() override {
        copier.reset();
        drive.reset();
    }
    QString backing() const { return dir.filePath("backing"); }
    FileCopier::JobPtr start(VerificationMode mode) {
        connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                      [this](FileCopier::JobPtr job) { finished = job; });
        copier->startCopy({.source = volume("A001", card()), .destination = dest(), .verificationMode = mode});
        return copier->currentJob();
    }
    // Waits for the copy to end; a copy held for good takes the drive with it.
    bool ended(int timeoutMs) {
        const bool done = waitUntil([&] { return finished != nullptr; }, timeoutMs);
        QObject::disconnect(connection);
        if (!done) drive->kill();
        return done;
    }

    std::optional<EndlessListingDrive> drive;
    FileCopier::JobPtr finished;
    QMetaObject::Connection connection;
};

// The listing gives a few names at a time, slowly: read to any bound it
// would take minutes. Cancel ends the copy all the same, and nothing of the
// card is left half-done under its final names.
TEST_F(EndlessListingTest, CancelEndsACopyWhoseDestinationListingNeverEnds) {
    mount({.namesPerCall = 16, .pauseMicros = 20000, .cap = 0});
    if (IsSkipped()) return;
    start(VerificationMode::full);
    // The copy is reading a listing now.
    ASSERT_TRUE(waitUntil([&] { return drive->counts().madeUp > 300; }, 60000));
    copier->cancelCopy();
    ASSERT_TRUE(ended(60000)) << "the copy did not end after Cancel";
    EXPECT_EQ(finished->status(), CopyJobStatus::cancelled);
    EXPECT_EQ(finished->copiedFileCount(), 0);
}

// The drive goes while its listing is read (a lazy unmount: the listing
// open on it goes on being served): the copy sees its root gone, stops
// reading and ends failed, without a Cancel.
TEST_F(EndlessListingTest, ACopyWhoseDriveGoesWhileAListingIsReadEndsFailed) {
    mount({.namesPerCall = 16, .pauseMicros = 20000, .cap = 0});
    if (IsSkipped()) return;
    start(VerificationMode::full);
    ASSERT_TRUE(waitUntil([&] { return drive->counts().madeUp > 300; }, 60000));
    drive->detach();
    ASSERT_TRUE(ended(60000)) << "the copy did not end when its drive went";
    EXPECT_EQ(finished->status(), CopyJobStatus::failed);
    EXPECT_EQ(finished->copiedFileCount(), 0);
    // Nothing was written on the disk beneath the mount point.
    EXPECT_FALSE(QFileInfo::exists(dest() + "/A001"));
}

// Without Cancel the copy stops reading each listing at a bound of its own,
// looks at the names it could not take one by one, and ends with every file
// copied and verified; no listing was read to the server's cap, and the
// memory the copy took stayed far below what the names it was offered hold.
TEST_F(EndlessListingTest, ACopyOntoADestinationWhoseListingNeverEndsEndsByItselfWithItsMemoryBounded) {
    // The cap only keeps a reader that never stops from taking the machine.
    mount({.namesPerCall = 4096, .pauseMicros = 0, .cap = 500000});
    if (IsSkipped()) return;
    resetPeakResident();
    const Resident before = resident();
    start(VerificationMode::full);
    ASSERT_TRUE(ended(240000)) << "the copy did not end";
    const Resident after = resident();
    EXPECT_EQ(finished->status(), CopyJobStatus::completed) << finished->errorMessage().toStdString();
    EXPECT_EQ(finished->copiedFileCount(), 30);
    EXPECT_EQ(finished->checksumErrors(), 0);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(readFile(backing() + QStringLiteral("/A001/DCIM/100MEDIA/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'))),
                  bytes(2000 + i, quint32(i)));
    copier.reset();  // the part-file sweep after the copy reads listings too
    const EndlessListingDrive::Counts counts = drive->counts();
    EXPECT_GT(counts.madeUp, 0) << "the copy read no listing of the drive";
    EXPECT_EQ(counts.capped, 0) << "a listing was read to the server's cap";
    // AddressSanitizer keeps freed blocks in quarantine (256 MiB by default):
    // there the memory says nothing, and the listings' bound speaks alone.
    if (before.peakKiB > 0 && !kUnderAddressSanitizer) {
        EXPECT_LT(after.peakKiB - before.nowKiB, 128 * 1024) << "peak resident memory grew by "
                                                             << (after.peakKiB - before.nowKiB) / 1024 << " MiB";
    }
}

// Where a listing cannot answer for a folder, every target there is looked
// at on its own: a folder past what is left of the bound, or whose listing a
// cancel or the drive going cut short.
TEST_F(EndlessListingTest, AFolderPastTheBoundOrCutShortAnswersForNoName) {
    for (const QString& folder : {QStringLiteral("/one"), QStringLiteral("/two")})
        for (int i = 0; i < 10; ++i) writeFile(dest() + folder + QStringLiteral("/IMG_%1.JPG").arg(i), "x");
    const std::atomic<bool> idle{false};
    const std::atomic<bool> cancelled{true};
    const struct {
        const char* name;
        FolderListing::Stops stops;
        bool firstListed;
        bool secondListed;
    } cases[] = {
        {"both fit", {100, &idle, [] { return true; }}, true, true},
        {"only the first fits what is left", {15, &idle, [] { return true; }}, true, false},
        {"neither fits", {5, &idle, [] { return true; }}, false, false},
        {"cancelled", {100, &cancelled, [] { return true; }}, false, false},
        {"the drive went", {100, &idle, [] { return false; }}, false, false},
    };
    for (const auto& c : cases) {
        FolderListing listing(c.stops);
        EXPECT_EQ(listing.surelyAbsent(dest() + "/one/NEW.JPG"), c.firstListed) << c.name;
        EXPECT_EQ(listing.surelyAbsent(dest() + "/two/NEW.JPG"), c.secondListed) << c.name;
        EXPECT_FALSE(listing.surelyAbsent(dest() + "/one/IMG_3.JPG")) << c.name;
    }
}

// An earlier copy's card folder is walked for its part files once the copy
// goes elsewhere. Every entry its listings give counts against the walk's
// bound, "." given again and again as well as made-up names, and Cancel ends
// the walk however slowly the listing comes.
TEST_F(EndlessListingTest, TheWalkOfAnEarlierCopysFolderStopsAtItsBoundAndAtCancel) {
    const QString earlier = QStringLiteral("/A001_old/DCIM/100MEDIA/");
    FileEntry entry;
    entry.relativePath = QStringLiteral("DCIM/100MEDIA/IMG_0001.JPG");
    entry.size = 4000;
    const struct {
        const char* name;
        bool dots;
    } kinds[] = {{"made-up names", false}, {"\".\" again and again", true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Read whole, each listing would go on far past the walk's bound.
        mount({.namesPerCall = 4096, .pauseMicros = 0, .cap = 4 * InterruptedCopy::kMostEntriesWalked,
               .dots = kind.dots});
        if (IsSkipped()) return;
        writeFile(backing() + earlier + "IMG_0001.JPG" + FileTransfer::kPartSuffix, bytes(1000, 1));
        writeFile(backing() + earlier + "IMG_0002.JPG", bytes(3000, 2));
        const InterruptedCopy::RemovedParts removed =
            InterruptedCopy::removeUnfinishedParts(dest() + "/A001_old", {entry}, false, {});
        EXPECT_EQ(removed.files, 1);
        EXPECT_FALSE(QFileInfo::exists(backing() + earlier + "IMG_0001.JPG" + FileTransfer::kPartSuffix));
        EXPECT_EQ(readFile(backing() + earlier + "IMG_0002.JPG"), bytes(3000, 2));
        EXPECT_EQ(drive->counts().capped, 0) << "a listing was read to the server's cap";

        // A few entries at a time, slowly, and without end: Cancel ends it.
        mount({.namesPerCall = 16, .pauseMicros = 20000, .cap = 0, .dots = kind.dots});
        writeFile(backing() + earlier + "IMG_0001.JPG" + FileTransfer::kPartSuffix, bytes(1000, 1));
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        std::thread walk([&] {
            InterruptedCopy::removeUnfinishedParts(dest() + "/A001_old", {entry}, false, {&cancel, {}});
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return drive->counts().madeUp > 300; }, 60000));
        cancel = true;
        const bool ended = waitUntil([&] { return done.load(); }, 60000);
        if (!ended) drive->kill();
        walk.join();
        EXPECT_TRUE(ended) << "the walk did not end after Cancel";
    }
}

// The manifests of a verified copy are written into the card folder once the
// temporaries an earlier writer left there are gone: that listing stops at
// Cancel and when the drive goes, and the manifests are written all the same.
TEST_F(EndlessListingTest, TheManifestWriterStopsReadingTheCardFolderAtCancelAndWhenTheDriveGoes) {
    mount({.namesPerCall = 16, .pauseMicros = 20000, .cap = 0});
    if (IsSkipped()) return;
    const ChecksumManifestWriter::Input input{
        "A001", 1, 0, {FileVerifyResult("DCIM/100MEDIA/IMG_0001.JPG", "aa", "aa", "bb", "bb", true, true)}};
    const struct {
        const char* name;
        bool byCancel;
    } cases[] = {{"cancelled", true}, {"the drive went", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 before = drive->counts().madeUp;
        std::atomic<bool> cancel{false};
        std::atomic<bool> driveGone{false};
        std::atomic<bool> done{false};
        QStringList written;
        std::thread writer([&] {
            written = ChecksumManifestWriter::writeBeside(
                dest() + "/A001", input, FullVerifyAlgorithm::sha256, QDateTime::currentDateTimeUtc(), nullptr,
                {&cancel, [&] { return !driveGone.load(); }});
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return drive->counts().madeUp > before + 300; }, 60000));
        (c.byCancel ? cancel : driveGone) = true;
        const bool ended = waitUntil([&] { return done.load(); }, 60000);
        if (!ended) drive->kill();
        writer.join();
        ASSERT_TRUE(ended) << "the writer went on reading the listing";
        // Nothing is written once stopped.
        EXPECT_TRUE(written.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(backing() + "/A001/SHA256_MANIFEST.json"));
    }
}

}  // namespace
