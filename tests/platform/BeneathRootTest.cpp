/*
 * Tests file operations that take a root folder's descriptor and a path below it, and that refuse
 * symbolic links and paths leading out of the root. The fixture lays out a root with one real
 * folder and two links into a neighbouring folder, whose single file shows whether anything got
 * through. Failures are read as -1 with errno set: ENOENT for a missing name, ELOOP for a link,
 * EXDEV for a path that leaves the root. The last test covers only the text work of turning a full
 * path into a relative one.
 */
#include "platform/BeneathRoot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A root folder held by a descriptor, with a folder outside it that links point to.
class BeneathRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.filePath(QStringLiteral("root"));
        outside = m_dir.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/real")));
        ASSERT_TRUE(QDir().mkpath(outside));
        writeFile(outside + QStringLiteral("/victim"), "outside");
        // One link stands for a folder and the next for a file, so the tests can meet a link both
        // in the middle of a path and at its end.
        ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/link")));
        ASSERT_TRUE(QFile::link(outside + QStringLiteral("/victim"), root + QStringLiteral("/real/filelink")));
        // O_PATH yields a descriptor that serves as a starting point for lookups but cannot be
        // read from, so the calls under test have to manage with that.
        rootFd = ::open(QFile::encodeName(root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(rootFd, 0);
    }
    void TearDown() override {
        // gtest runs TearDown even when an assertion stopped SetUp, so the descriptor may still be
        // -1.
        if (rootFd >= 0) ::close(rootFd);
    }
    static void writeFile(const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QStringList outsideEntries() const { return QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir m_dir;
    QString root;
    QString outside;
    int rootFd = -1;
};

TEST_F(BeneathRootTest, ReachesPlainFilesAndFolders) {
    // Neither a nor b exists yet, so one call has to create both levels.
    ASSERT_EQ(BeneathRoot::makeFolders(rootFd, "real/a/b"), 0);
    const int fd = BeneathRoot::open(rootFd, "real/a/b/f", O_WRONLY | O_CREAT | O_EXCL);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
    struct stat info {};
    ASSERT_EQ(BeneathRoot::stat(rootFd, "real/a/b/f", &info), 0);
    EXPECT_EQ(info.st_size, 1);
    // The access time comes first and the modification time second, as in utimensat, so 2000 is
    // the value to find in st_mtim.
    const struct timespec times[2] = {{1000, 0}, {2000, 0}};
    ASSERT_EQ(BeneathRoot::setTimes(rootFd, "real/a/b/f", times), 0);
    ASSERT_EQ(BeneathRoot::stat(rootFd, "real/a/b/f", &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 2000);
    // With RENAME_NOREPLACE the rename fails if the target exists; real/g is new, so it goes
    // through.
    ASSERT_EQ(BeneathRoot::rename(rootFd, "real/a/b/f", "real/g", RENAME_NOREPLACE), 0);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/real/g")));
    ASSERT_EQ(BeneathRoot::unlink(rootFd, "real/g"), 0);
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/real/g")));
    // An empty path means the root folder itself.
    ASSERT_EQ(BeneathRoot::stat(rootFd, "", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Cleared first so that the value checked below comes from this call.
    errno = 0;
    EXPECT_EQ(BeneathRoot::stat(rootFd, "real/missing", &info), -1);
    EXPECT_EQ(errno, ENOENT);
}

// Every call meets the planted links and says ELOOP; nothing appears, changes
// or goes outside the root.
TEST_F(BeneathRootTest, ALinkOnTheWayOrAtTheEndIsNeverFollowed) {
    struct stat info {};
    const struct timespec times[2] = {{1000, 0}, {2000, 0}};
    const struct {
        const char* what;
        // Wraps calls with different arguments in one form. On success open gives a descriptor and
        // the others 0, and -1 means failure for both.
        std::function<int()> call;
    } cases[] = {
        {"open through a folder link", [&] { return BeneathRoot::open(rootFd, "link/new", O_WRONLY | O_CREAT); }},
        {"open a file link", [&] { return BeneathRoot::open(rootFd, "real/filelink", O_WRONLY | O_TRUNC); }},
        {"create over a file link",
         [&] { return BeneathRoot::open(rootFd, "real/filelink", O_WRONLY | O_CREAT | O_EXCL); }},
        {"open a folder link as a folder", [&] { return BeneathRoot::open(rootFd, "link", O_RDONLY | O_DIRECTORY); }},
        {"stat through a link", [&] { return BeneathRoot::stat(rootFd, "link/victim", &info); }},
        {"stat a link", [&] { return BeneathRoot::stat(rootFd, "real/filelink", &info); }},
        {"make folders through a link", [&] { return BeneathRoot::makeFolders(rootFd, "link/sub/deeper"); }},
        {"make a folder where a link is", [&] { return BeneathRoot::makeFolder(rootFd, "link"); }},
        {"make folders ending at a link", [&] { return BeneathRoot::makeFolders(rootFd, "link"); }},
        {"rename into a linked folder", [&] { return BeneathRoot::rename(rootFd, "real", "link/real"); }},
        {"rename over a link", [&] { return BeneathRoot::rename(rootFd, "real", "link"); }},
        {"rename a link", [&] { return BeneathRoot::rename(rootFd, "link", "moved"); }},
        {"remove through a link", [&] { return BeneathRoot::unlink(rootFd, "link/victim"); }},
        {"set times through a link", [&] { return BeneathRoot::setTimes(rootFd, "link/victim", times); }},
        {"set times of a link", [&] { return BeneathRoot::setTimes(rootFd, "real/filelink", times); }},
    };
    for (const auto& c : cases) {
        errno = 0;
        const int rc = c.call();
        // A positive result would be a descriptor opened where none should be. It is closed so
        // that a failing case does not leak it into the next ones.
        if (rc >= 0 && rc != 0) ::close(rc);
        EXPECT_EQ(rc, -1) << c.what;
        EXPECT_EQ(errno, ELOOP) << c.what;
        EXPECT_TRUE(BeneathRoot::isLinkError(errno)) << c.what;
    }
    // The one entry rules out both kinds of harm: no "new", "sub" or "real" was created outside,
    // and victim was not removed.
    EXPECT_EQ(outsideEntries(), QStringList{QStringLiteral("victim")});
    QFile victim(outside + QStringLiteral("/victim"));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    // The content would be gone if the O_TRUNC case had opened the link's target.
    EXPECT_EQ(victim.readAll(), QByteArray("outside"));
    // 2000 is the modification time the two setTimes cases tried to set; the file's own is the
    // time of this run.
    EXPECT_NE(QFileInfo(victim.fileName()).lastModified().toSecsSinceEpoch(), 2000);
    // Removing the link itself reaches nothing outside.
    EXPECT_EQ(BeneathRoot::unlink(rootFd, "real/filelink"), 0);
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/victim")));
}

TEST_F(BeneathRootTest, APathLeavingTheRootIsRefused) {
    struct stat info {};
    // Three ways out: straight up, up after first going down into a real folder, and an absolute
    // path. The targets exist, so the refusal cannot be mistaken for a missing file.
    for (const QByteArray& path : {QByteArray("../outside/victim"), QByteArray("real/../../outside"),
                                   QFile::encodeName(outside + QStringLiteral("/victim"))}) {
        errno = 0;
        EXPECT_EQ(BeneathRoot::stat(rootFd, path, &info), -1) << path.constData();
        EXPECT_EQ(errno, EXDEV) << path.constData();
    }
}

TEST(BeneathRootRelative, NamesAPathBelowItsRootAsWritten) {
    EXPECT_EQ(BeneathRoot::relativeTo("/proc/self/fd/4", "/proc/self/fd/4/CARD/A.JPG"), QByteArray("CARD/A.JPG"));
    EXPECT_EQ(BeneathRoot::relativeTo("/proc/self/fd/4", "/proc/self/fd/4"), QByteArray(""));
    // Empty and null differ: empty names the root itself, null says the path is not below the
    // root. Callers must test with isNull, as isEmpty is true for both.
    EXPECT_FALSE(BeneathRoot::relativeTo("/proc/self/fd/4", "/proc/self/fd/4").isNull());
    // The root's text is a prefix of this path, but 4 and 42 are different names, so a match has
    // to end at a slash or at the end of the path.
    EXPECT_TRUE(BeneathRoot::relativeTo("/proc/self/fd/4", "/proc/self/fd/42/CARD").isNull());
    EXPECT_TRUE(BeneathRoot::relativeTo("/media/a", "/media/b/x").isNull());
}

}  // namespace
