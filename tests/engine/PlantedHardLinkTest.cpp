// A name the copy writes into, finishes or sets times on is a file of its own
// with no other name: a hard link planted at a target or at a part file
// leads to a file elsewhere on the drive, which would take the copy's bytes
// and times. Such a file stays exactly as it was, and the card file is
// copied beside it as beside any stranger's file. The drive is the ext4
// disk the test's folders lie on, which keeps hard links.

#include "EngineTestSupport.h"

#include "engine/FileTransfer.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class PlantedHardLinkTest : public EngineFixture {
protected:
    struct Seen {
        QByteArray bytes;
        qint64 modifiedNs = 0;
        nlink_t links = 0;
    };
    static Seen seen(const QString& path) {
        struct stat info {};
        Seen what;
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return what;
        what.bytes = readFile(path);
        what.modifiedNs = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        what.links = info.st_nlink;
        return what;
    }
    static void link(const QString& existing, const QString& name) {
        QDir().mkpath(QFileInfo(name).path());
        ASSERT_EQ(::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()), 0);
    }
};

TEST_F(PlantedHardLinkTest, AFileReachedThroughAPlantedHardLinkKeepsItsBytesAndTimesAndTheCopyGoesBesideIt) {
    // Over the chunked copy's threshold: a part file is what a cut-short run leaves.
    const QByteArray clip = bytes(400 * 1024, 7);
    writeFile(card() + "/CLIPS/C0001.MP4", clip);
    const QString target = dest() + "/A001/CLIPS/C0001.MP4";
    const QString part = FileTransfer::partPathFor(target);
    const QString other = dest() + "/Archive/keep.bin";
    enum class Planted { atTheName, atThePart };
    const struct {
        const char* what;
        Planted where;
        QByteArray held;  // what the file elsewhere holds
        bool wholePartBeside;
    } cases[] = {
        {"an empty name beside a whole part file", Planted::atTheName, QByteArray(), true},
        {"a name holding the card file's first bytes beside a whole part file", Planted::atTheName, clip.left(100'000),
         true},
        {"a part file holding the card file's first bytes", Planted::atThePart, clip.left(150'000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        writeFile(other, c.held);
        setModified(other, QDateTime::fromSecsSinceEpoch(1'600'000'000));
        link(other, c.where == Planted::atTheName ? target : part);
        if (c.wholePartBeside) writeFile(part, clip);
        const Seen before = seen(other);
        ASSERT_EQ(before.links, nlink_t(2));

        const FileCopier::JobPtr job = copy(VerificationMode::full);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_TRUE(job->failedFiles().isEmpty());

        // The file elsewhere is as it was: its bytes and its time.
        const Seen after = seen(other);
        EXPECT_EQ(after.bytes, c.held) << "the copy wrote through the planted link";
        EXPECT_EQ(after.modifiedNs, before.modifiedNs) << "the copy set the times of the file the link leads to";
        // The card file's copy stands whole at a name of its own.
        if (c.where == Planted::atTheName) {
            EXPECT_EQ(readFile(target), c.held);
            const QStringList names = QDir(dest() + "/A001/CLIPS").entryList({"C0001*.MP4"}, QDir::Files);
            QStringList copies;
            for (const QString& name : names)
                if (readFile(dest() + "/A001/CLIPS/" + name) == clip) copies << name;
            EXPECT_EQ(copies.size(), 1) << names.join(", ").toStdString();
        } else {
            EXPECT_EQ(readFile(target), clip);
            EXPECT_EQ(seen(target).links, nlink_t(1));
        }
    }
}

}  // namespace
