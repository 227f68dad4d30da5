// The tree a copy makes, worked out before it by the copy's own placement
// rule: for each choice of options, a real copy of a small card makes exactly
// the folders the plan names.
#include "EngineTestSupport.h"

#include "engine/FileTransfer.h"
#include "engine/PlacementPlan.h"
#include "model/FolderStructureTemplate.h"

#include "support/UserTemplate.h"

#include <QDirIterator>

#include <sys/statvfs.h>

namespace {

// Every folder below `root` (hidden ones and what lies below them left out).
QStringList foldersBelow(const QString& root) {
    QStringList folders;
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(root).relativeFilePath(it.next());
        if (relative.startsWith(QLatin1Char('.')) || relative.contains(QStringLiteral("/."))) continue;
        folders << relative;
    }
    folders.sort();
    return folders;
}

struct OptionCase {
    const char* name;
    CopyRequest options;  // source and destination are filled in
    bool photosOnly = false;
    QStringList mustHave;     // folders the plan and the copy both show
    QStringList mustNotHave;
};

}  // namespace

class PlacementPlanTest : public EngineFixture {
protected:
    const QDateTime dayOne{QDate(2024, 3, 1), QTime(10, 0)};
    const QDateTime dayTwo{QDate(2024, 3, 2), QTime(15, 30)};

    // Photos of two days, a RAW with its small JPEG preview, clips with the
    // sidecars the camera writes beside them.
    void makeCard(const QString& root, bool photosOnly) {
        const auto put = [&](const QString& relative, qsizetype size, const QDateTime& when) {
            writeFile(root + QLatin1Char('/') + relative, bytes(size, quint32(relative.size())));
            setModified(root + QLatin1Char('/') + relative, when);
        };
        put(QStringLiteral("DCIM/100CANON/IMG_0001.JPG"), 900, dayOne);
        put(QStringLiteral("DCIM/100CANON/IMG_0002.CR3"), 1200, dayTwo);
        put(QStringLiteral("DCIM/100CANON/IMG_0002.JPG"), 300, dayTwo);  // the RAW's preview
        if (photosOnly) return;
        put(QStringLiteral("PRIVATE/M4ROOT/CLIP/C0001.MP4"), 2000, dayOne);
        put(QStringLiteral("PRIVATE/M4ROOT/CLIP/C0001M01.XML"), 200, dayOne);
        put(QStringLiteral("PRIVATE/M4ROOT/CLIP/C0002.MP4"), 2100, dayTwo);
    }
};

TEST_F(PlacementPlanTest, TheCopyMakesExactlyTheFoldersThePlanNames) {
    saveUserTemplate(QStringLiteral("user_431A56D5"), QStringLiteral("Shoot by day"),
                     QStringLiteral("{project}/{year}/{month}{day}"));

    const QList<OptionCase> cases = {
        {"defaults: card folder, photos and videos apart, sidecars beside their card folders", {}, false,
         {"A001", "A001/Images/DCIM/100CANON", "A001/Videos/PRIVATE/M4ROOT/CLIP", "A001/PRIVATE/M4ROOT/CLIP"},
         {}},
        {"keep parent folder: no card folder", {.keepParentDir = true}, false,
         {"Images/DCIM/100CANON", "Videos/PRIVATE/M4ROOT/CLIP", "PRIVATE/M4ROOT/CLIP"}, {"A001"}},
        {"no split: the card's own tree", {.autoSplitMediaTypes = false}, false,
         {"A001/DCIM/100CANON", "A001/PRIVATE/M4ROOT/CLIP"}, {"A001/Images", "A001/Videos"}},
        {"photos only: no split", {}, true, {"A001/DCIM/100CANON"}, {"A001/Images"}},
        {"media only: every file flat in the card folder", {.mediaOnlyCopy = true}, false,
         {"A001/Images", "A001/Videos"}, {"A001/DCIM", "A001/Images/DCIM"}},
        {"date template over two days",
         {.folderTemplateKey = QStringLiteral("camera-date"), .autoSplitMediaTypes = false}, false,
         {"A001/A001/2024-03-01/DCIM/100CANON", "A001/A001/2024-03-02/DCIM/100CANON",
          "A001/A001/2024-03-02/PRIVATE/M4ROOT/CLIP"},
         {}},
        {"custom template with a project name and affixes",
         {.projectNameOverride = QStringLiteral("Wedding"), .folderTemplateKey = QStringLiteral("user_431A56D5"),
          .folderPrefix = QStringLiteral("P"), .folderSuffix = QStringLiteral("S")},
         false, {"A001/P_Wedding/2024/0301_S/Images/DCIM/100CANON", "A001/P_Wedding/2024/0302_S/Videos"}, {}},
        {"custom pattern typed in, keep parent folder",
         {.keepParentDir = true, .folderTemplateKey = QStringLiteral("custom"),
          .customFolderPattern = QStringLiteral("{camera}/{date}")},
         false, {"A001/2024-03-01/Images/DCIM/100CANON"}, {}},
    };
    int run = 0;
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = card(QStringLiteral("card%1").arg(run));
        const QString destination = dir.filePath(QStringLiteral("dest%1").arg(run++));
        QDir().mkpath(destination);
        makeCard(root, c.photosOnly);
        CopyRequest request = c.options;
        request.source = volume(QStringLiteral("A001"), root);
        request.destination = destination;
        request.verificationMode = VerificationMode::quick;

        // Planned before the copy, as the user sees it.
        const PlacementPlan plan = PlacementPlan::forCard(request, 1000);
        EXPECT_TRUE(plan.readable);
        EXPECT_EQ(plan.unplacedCount, 0);

        bool done = false;
        const auto connection =
            QObject::connect(copier.get(), &FileCopier::batchFinished, copier.get(), [&] { done = true; });
        copier->startBatchCopy({.sources = {request.source}, .shared = request});
        ASSERT_TRUE(waitUntil([&] { return done; }, 20000));
        QObject::disconnect(connection);
        ASSERT_EQ(copier->batchJobs().first()->status(), CopyJobStatus::completed);

        const QStringList made = foldersBelow(destination);
        EXPECT_EQ(plan.folderPaths(), made);
        for (const QString& folder : c.mustHave) EXPECT_TRUE(made.contains(folder)) << folder.toStdString();
        for (const QString& folder : c.mustNotHave) EXPECT_FALSE(made.contains(folder)) << folder.toStdString();
        qint64 planned = 0;
        for (const PlacementPlan::FolderFiles& f : plan.folders) planned += f.files;
        EXPECT_EQ(planned, copier->batchJobs().first()->copiedFileCount());
    }
}

// Past the cap, files still count in the folders already placed (so what
// the tree leaves out is counted truly); only files of further folders are
// counted apart.
TEST_F(PlacementPlanTest, ACardBeyondTheCapIsCountedNotPlacedAndAnUnreadableCardSaysSo) {
    makeCard(card(), false);
    CopyRequest request{.source = volume(QStringLiteral("A001"), card()), .destination = dest()};
    const PlacementPlan capped = PlacementPlan::forCard(request, 2);
    EXPECT_EQ(capped.fileCount, 6);
    ASSERT_EQ(capped.folders.size(), 2);
    EXPECT_EQ(capped.folders[0].folder.relative(), "A001/Images/DCIM/100CANON");
    EXPECT_EQ(capped.folders[0].files, 3);
    EXPECT_EQ(capped.folders[1].folder.relative(), "A001/Videos/PRIVATE/M4ROOT/CLIP");
    EXPECT_EQ(capped.folders[1].files, 2);
    EXPECT_EQ(capped.unplacedCount, 1);  // the clip's sidecar, in a third folder

    request.source = volume(QStringLiteral("GONE"), dir.filePath(QStringLiteral("no-such-card")));
    const PlacementPlan gone = PlacementPlan::forCard(request, 100);
    EXPECT_FALSE(gone.readable);
    EXPECT_EQ(gone.fileCount, 0);
}

TEST_F(PlacementPlanTest, BatchCardsSharingAFolderArePlannedIntoTheFoldersTheCopyGivesThem) {
    BatchCopyRequest batch{.sources = {volume(QStringLiteral("NO NAME"), card(QStringLiteral("a"))),
                                       volume(QStringLiteral("NO NAME"), card(QStringLiteral("b"))),
                                       volume(QStringLiteral("no name"), card(QStringLiteral("c")))},
                           .shared = {.destination = dest()}};
    batch.cardDestinations.insert(batch.sources[2].id, dir.filePath(QStringLiteral("other")));
    QStringList notes;
    const QList<CopyRequest> requests = FilePlacement::cardRequests(batch, &notes);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(CopyJob(requests[0]).effectiveFolderName(), QStringLiteral("NO NAME"));
    EXPECT_EQ(CopyJob(requests[1]).effectiveFolderName(), QStringLiteral("NO NAME (2)"));
    // Its own destination: no clash there.
    EXPECT_EQ(CopyJob(requests[2]).effectiveFolderName(), QStringLiteral("no name"));
    EXPECT_EQ(requests[2].destination, dir.filePath(QStringLiteral("other")));
    EXPECT_EQ(notes.size(), 1);
}

// What the plan says the copy still writes: the card less the files a real
// copy put in place (and part files an interrupted one left), never more
// than the copy will ask for, as the drive allocates it (the test's disk
// keeps files in blocks of 4 KiB or more: each of these small files takes one,
// and so does each folder the copy makes).
TEST_F(PlacementPlanTest, ThePlanCountsWhatTheCopyStillWritesAfterAnEarlierCopy) {
    makeCard(card(), false);
    CopyRequest request{.source = volume(QStringLiteral("A001"), card()), .destination = dest()};
    struct statvfs drive {};
    ASSERT_EQ(::statvfs(QFile::encodeName(dest()).constData(), &drive), 0);
    const qint64 block = qint64(drive.f_frsize);
    ASSERT_GE(block, 2100) << "a block holds the largest file of the card";
    const PlacementPlan before = PlacementPlan::forCard(request, 100);
    EXPECT_FALSE(before.roomInBytes);
    EXPECT_EQ(before.byteCount, 900 + 1200 + 300 + 2000 + 200 + 2100);
    EXPECT_EQ(before.bytesStillToWrite, 6 * block + before.folderPaths().size() * block);

    const auto job = copy(VerificationMode::quick);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    const PlacementPlan after = PlacementPlan::forCard(request, 100);
    EXPECT_EQ(after.byteCount, before.byteCount);
    EXPECT_EQ(after.bytesStillToWrite, 0);

    // A clip gone from the destination, another cut back to a part file.
    const QString clips = dest() + "/A001/Videos/PRIVATE/M4ROOT/CLIP";
    ASSERT_TRUE(QFile::remove(clips + "/C0001.MP4"));
    const QString second = clips + "/C0002.MP4";
    ASSERT_TRUE(QFile::rename(second, FileTransfer::partPathFor(second)));
    ASSERT_TRUE(QFile::resize(FileTransfer::partPathFor(second), 1500));
    // The part file's rest lies in the block it holds already: only the
    // clip gone takes a block.
    EXPECT_EQ(PlacementPlan::forCard(request, 100).bytesStillToWrite, block);
    // A file of the card file's size alone is not taken for its copy.
    setModified(dest() + "/A001/Images/DCIM/100CANON/IMG_0001.JPG", dayOne.addDays(-3));
    EXPECT_EQ(PlacementPlan::forCard(request, 100).bytesStillToWrite, 2 * block);
}
