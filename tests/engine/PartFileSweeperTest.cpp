#include "engine/EngineLog.h"
#include "engine/PartFileSweeper.h"
#include "engine/WritingRoots.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// The sweeps below run ten hours ahead: a file's change time (when it was
// last written) is now, so its modification time, set between now and then,
// says how long before the sweep it was last written.
const QDateTime kSweepTime = QDateTime::currentDateTimeUtc().addSecs(10 * 3600);

void makeFile(const QString& path, int size, qint64 minutesOld) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
    file.close();
    const qint64 when = kSweepTime.toSecsSinceEpoch() - minutesOld * 60;
    struct timeval times[2] = {{time_t(when), 0}, {time_t(when), 0}};
    ASSERT_EQ(::lutimes(QFile::encodeName(path).constData(), times), 0);
}

TEST(PartFileSweeper, RemovesOnlyStaleRegularPartFilesBelowTheRoot) {
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("dest"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    makeFile(root + QStringLiteral("/CARD/a/C0001.MP4.Dazovoda"), 1000, 61);
    makeFile(root + QStringLiteral("/CARD/C0002.MP4.Dazovoda"), 2000, 120);
    const QStringList kept = {
        root + QStringLiteral("/CARD/C0003.MP4.Dazovoda"),       // 59 minutes: maybe still resumed
        root + QStringLiteral("/.hidden/C0004.MP4.Dazovoda"),    // inside a hidden folder
        root + QStringLiteral("/CARD/.C0005.MP4.Dazovoda"),      // hidden itself
        root + QStringLiteral("/CARD/C0006.MP4.DAZOVODA"),       // other case
        root + QStringLiteral("/CARD/C0007.MP4"),                // a finished file
        outside + QStringLiteral("/C0008.MP4.Dazovoda"),         // reachable only through links
    };
    makeFile(kept[0], 10, 59);
    for (int i = 1; i < kept.size(); ++i) makeFile(kept[i], 10, 600);
    QDir().mkpath(root + QStringLiteral("/CARD/folder.Dazovoda"));
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(root + "/linked").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(kept.last()).constData(),
                        QFile::encodeName(root + "/CARD/link.Dazovoda").constData()), 0);

    ::testing::internal::CaptureStdout();
    const auto totals =
        PartFileSweeper::cleanupStalePartFiles({root, dir.filePath(QStringLiteral("missing"))}, kSweepTime);
    const std::string console = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(totals.removed, 2);
    EXPECT_EQ(totals.freedBytes, 3000);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/CARD/a/C0001.MP4.Dazovoda")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/CARD/C0002.MP4.Dazovoda")));
    for (const QString& path : kept) EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/CARD/link.Dazovoda")).isSymLink());
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/CARD/folder.Dazovoda")).isDir());

    const std::string summary = "🧹 Cleaned 2 leftover .Dazovoda files, freed 3\u00A0KB";
    EXPECT_NE(console.find(summary), std::string::npos) << console;
    QFile log(AppPaths::logsDir() + QLatin1Char('/') + EngineLog::fileNameFor(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(QByteArray::fromStdString(summary)));

    // Nothing left to remove: no summary line.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(PartFileSweeper::cleanupStalePartFiles({root}, kSweepTime).removed, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(PartFileSweeper, RootsFromReportsAreDistinctAbsoluteFolders) {
    const QStringList stored = {
        QStringLiteral("/media/nas/Shoot"), QStringLiteral("/media/nas/Shoot"), QStringLiteral("/media/nas/Shoot/"),
        QStringLiteral("relative/dest"),    QStringLiteral("/media/../etc"),    QStringLiteral("/"),
        QString(),
    };
    EXPECT_EQ(PartFileSweeper::rootsFromReports(stored, QStringLiteral("/home/u/.local/share/VoviZudurOrodod/Reports")),
              (QStringList{QStringLiteral("/media/nas/Shoot"), QStringLiteral("/media/nas/Shoot/"),
                           QStringLiteral("/home/u/.local/share/VoviZudurOrodod/Reports")}));
}

// Age is when a part file was last written: the copy gives a part the card
// file's old modification time just before flushing it.
TEST(PartFileSweeper, APartFileJustWrittenStaysWhateverItsModificationTime) {
    QTemporaryDir dir;
    const QString part = dir.filePath(QStringLiteral("dest/CARD/C0001.MP4.Dazovoda"));
    makeFile(part, 10, 3 * 24 * 60 + 600);  // "modified" three days before the sweep
    EXPECT_EQ(PartFileSweeper::cleanupStalePartFiles({dir.filePath(QStringLiteral("dest"))}).removed, 0);
    EXPECT_TRUE(QFileInfo::exists(part));
}

// Nothing at or below a root a running copy writes into is removed, whether
// that root lies inside the swept tree, holds it, or is named another way.
TEST(PartFileSweeper, LeavesEveryRootInUseAloneNestedEitherWay) {
    QTemporaryDir dir;
    const QString dest = dir.filePath(QStringLiteral("dest"));
    const QString inUse = dest + QStringLiteral("/inner");
    const QString free = dest + QStringLiteral("/CARD/C0001.MP4.Dazovoda");
    const QString busy = inUse + QStringLiteral("/CARD/C0002.MP4.Dazovoda");
    const struct {
        const char* name;
        QString root;  // what the running copy writes into
        QString swept;
        bool busyKept;
        bool freeRemoved;
    } cases[] = {
        {"in use below the swept root", inUse, dest, true, true},
        {"in use above the swept root", dest, inUse, true, false},
        {"the same root named through a link", dir.filePath(QStringLiteral("link/inner")), dest, true, true},
        {"a sibling whose name starts alike", dest + QStringLiteral("/inn"), dest, false, true},
    };
    ASSERT_EQ(::symlink(QFile::encodeName(dest).constData(), QFile::encodeName(dir.filePath("link")).constData()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeFile(free, 10, 120);
        makeFile(busy, 10, 120);
        WritingRoots roots;
        const QStringList noted = roots.add({c.root});
        PartFileSweeper::cleanupStalePartFiles({c.swept}, kSweepTime, &roots);
        EXPECT_EQ(QFileInfo::exists(busy), c.busyKept);
        EXPECT_EQ(!QFileInfo::exists(free), c.freeRemoved);
        roots.remove(noted);
        // Once the copy has ended the same sweep takes what is stale.
        PartFileSweeper::cleanupStalePartFiles({dest}, kSweepTime, &roots);
        EXPECT_FALSE(QFileInfo::exists(busy));
        EXPECT_FALSE(QFileInfo::exists(free));
    }
}

}  // namespace
