/*
 * Checks how a destination is judged: how much room a copy needs, whether reported figures satisfy
 * that, whether a mount counts as a network share, and whether a folder can be written. The space
 * and network rules run on tables of made-up values, so no share or full drive is needed, while
 * the write test and the probe use temporary folders. Being local or on a network matters to the
 * space rule, because it decides whether a missing or zero figure fails the check or is passed
 * over.
 */
#include "engine/DestinationChecks.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(DestinationChecks, MarginIsFivePercentButAtLeastOneHundredMillion) {
    // The two margins meet at 2,000,000,000, where five percent is exactly 100,000,000. The last
    // row pins the rounding: five percent of 2,000,000,039 is 100,000,001.95, which is cut to
    // 100,000,001 and gives 2,100,000,040.
    const struct { qint64 total, need; } cases[] = {
        {0, 100'000'000},
        {1'000'000'000, 1'100'000'000},
        {2'000'000'000, 2'100'000'000},
        {4'000'000'000, 4'200'000'000},
        {2'000'000'039, 2'100'000'040},
    };
    for (const auto& c : cases) EXPECT_EQ(DestinationChecks::spaceNeeded(c.total), c.need) << c.total;
}

TEST(DestinationChecks, SpaceRuleTable) {
    using Figures = DestinationChecks::SpaceFigures;
    // 1,100,000,000 for this total. The rows sit on that edge or one byte below it, so the check
    // further down must be given the same total.
    const qint64 need = DestinationChecks::spaceNeeded(1'000'000'000);
    // Figures are, in order: local or not, bytes available, total bytes, and the read error. Zero
    // available fails a local volume that has a capacity, but is skipped when the total is zero
    // too.
    const struct {
        const char* name;
        Figures figures;
        bool passes;
        bool logs;
    } cases[] = {
        {"local, exactly enough", {true, need, 5 * need, {}}, true, false},
        {"local, one byte short", {true, need - 1, 5 * need, {}}, false, true},
        {"local reporting zero", {true, 0, 5 * need, {}}, false, true},
        {"local reporting no capacity at all is skipped", {true, 0, 0, {}}, true, true},
        {"locality unknown takes the local rule", {std::nullopt, need - 1, std::nullopt, {}}, false, true},
        {"local, no figure at all", {true, std::nullopt, std::nullopt, {}}, false, false},
        {"local, volume cannot be asked", {true, std::nullopt, std::nullopt, QStringLiteral("EIO")}, false, true},
        {"network, enough", {false, need, std::nullopt, {}}, true, false},
        {"network, too small", {false, need - 1, std::nullopt, {}}, false, true},
        {"network reporting zero is skipped", {false, 0, std::nullopt, {}}, true, true},
        {"network that cannot be asked is skipped", {false, std::nullopt, std::nullopt, QStringLiteral("EIO")}, true, true},
    };
    for (const auto& c : cases) {
        QStringList log;
        EXPECT_EQ(DestinationChecks::checkSpace(QStringLiteral("/dest"), 1'000'000'000, c.figures,
                                                [&](const QString& line) { log << line; }),
                  c.passes)
            << c.name;
        // Whether a line was logged is separate from the verdict: a skipped check passes and logs,
        // while a local volume with neither figures nor an error fails silently. The wording is
        // not compared.
        EXPECT_EQ(!log.isEmpty(), c.logs) << c.name;
    }
}

// Network rules (lock file, large chunks, the space check that may pass
// without figures) are for shares only: a USB drive that a FUSE driver mounts
// from a block device is local.
TEST(DestinationChecks, OnlyNetworkFileSystemsAreNetworkDestinations) {
    // The same FUSE number stands in local and network rows, and so does the "fuse." prefix, so
    // neither can decide alone; the full mount type has to.
    const struct {
        unsigned long magic;
        const char* mountType;
        bool network;
    } cases[] = {
        {0xEF53, "ext4", false},
        {0x4d44, "vfat", false},
        {0x2011BAB0, "exfat", false},
        {0x65735546, "fuseblk", false},  // ntfs-3g, exfat-fuse
        {0x65735546, "fuse.fusefat", false},
        {0x65735546, "fuse.exfat", false},
        {0x65735546, "fuse.gvfsd-fuse", true},
        {0x65735546, "fuse.sshfs", true},
        {0x65735546, "", true},  // a FUSE mount not found in the table stays a share
        {0xFF534D42, "cifs", true},
        {0xFE534D42, "smb3", true},
        {0x6969, "nfs4", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DestinationChecks::isNetworkFileSystem(c.magic, QString::fromLatin1(c.mountType)), c.network)
            << c.mountType;
}

TEST(DestinationChecks, WriteTestLeavesNothingAndFailsOnAReadOnlyFolder) {
    QTemporaryDir dir;
    EXPECT_TRUE(DestinationChecks::checkWritable(dir.path()));
    // Hidden entries are listed as well, so a leftover dot file from the write test would show.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // A missing folder is refused, not created.
    EXPECT_FALSE(DestinationChecks::checkWritable(dir.filePath("missing")));
    if (::geteuid() == 0) return;  // root writes anywhere; the missing folder case stands
    ::chmod(QFile::encodeName(dir.path()).constData(), 0555);
    EXPECT_FALSE(DestinationChecks::checkWritable(dir.path()));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
}

TEST(DestinationChecks, ProbeOfALocalFolderReportsItsCapacity) {
    QTemporaryDir dir;
    // None of these three levels exists, yet figures are expected: a destination can be measured
    // before its folder is made.
    const auto figures = DestinationChecks::probeSpace(dir.filePath("not/yet/made"));
    EXPECT_TRUE(figures.readError.isEmpty());
    ASSERT_TRUE(figures.available.has_value());
    EXPECT_GT(*figures.total, 0);
    EXPECT_FALSE(DestinationChecks::isNetworkVolume(dir.path()));
}

}  // namespace
