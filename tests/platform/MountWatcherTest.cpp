/*
 * Takes a watcher through mounts and unmounts in a fixture's table, with one poll() for each step,
 * and counts the signals that come of it. A second test starts and stops a watcher on its default
 * table and expects a missing table to be refused.
 */
#include "platform/MountWatcher.h"

#include "support/MountFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(MountWatcher, ReportsMountsAndUnmountsSinceTheLastRead) {
    MountFixture fx;
    const QString card = fx.makeMountPoint(QStringLiteral("CARD"));
    MountWatcher watcher(fx.mountInfoPath());
    QSignalSpy mounted(&watcher, &MountWatcher::mounted);
    QSignalSpy unmounted(&watcher, &MountWatcher::unmounted);
    QSignalSpy changed(&watcher, &MountWatcher::changed);

    watcher.poll();
    EXPECT_EQ(changed.count(), 0);

    fx.addMount(card, QStringLiteral("vfat"), QStringLiteral("/dev/sdb1"));
    watcher.poll();
    ASSERT_EQ(mounted.count(), 1);
    EXPECT_EQ(mounted.at(0).at(0).toString(), card);
    EXPECT_EQ(changed.count(), 1);

    // Remounted at the same place: seen as an unmount and a mount.
    fx.removeMount(card);
    fx.addMount(card, QStringLiteral("vfat"), QStringLiteral("/dev/sdb1"));
    // No poll ran between the removal and the new mount, and path, type and source are the same as
    // before, so comparing those alone would miss the change.
    watcher.poll();
    EXPECT_EQ(unmounted.count(), 1);
    EXPECT_EQ(mounted.count(), 2);

    fx.removeMount(card);
    watcher.poll();
    EXPECT_EQ(unmounted.count(), 2);
    // One changed signal for each poll that found a difference: the mount, the remount with its
    // two signals, and the last unmount.
    EXPECT_EQ(changed.count(), 3);
}

TEST(MountWatcher, WatchesTheKernelTable) {
    MountWatcher watcher;
    EXPECT_TRUE(watcher.start());
    EXPECT_TRUE(watcher.isActive());
    watcher.stop();
    EXPECT_FALSE(watcher.isActive());
    MountWatcher missing(QStringLiteral("/nonexistent/mountinfo"));
    EXPECT_FALSE(missing.start());
}
