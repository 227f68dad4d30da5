#include "model/NetworkMonitor.h"

#include "support/MountFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(NetworkMonitor, ServerComesFromTheExactMountPoint) {
    const QList<MountEntry> table = MountTable::parse(
        "31 22 0:60 / /mnt/nas/Media\\040Backup rw - smb3 //backup.local/Media\\040Backup rw\n"
        "32 22 0:61 / /mnt/nas/Media rw - cifs //192.168.1.20/Media rw\n"
        "33 22 0:62 / /mnt/nas/Plain rw - cifs server-without-slash rw\n"
        "34 22 0:63 / /mnt/nas/Admin rw - cifs //admin@fileserver/share rw\n"
        "35 22 8:17 / /mnt/card rw - exfat /dev/sdb1 rw\n"
        "36 22 0:64 / /mnt/nfs rw - nfs4 fileserver:/export rw\n");
    struct Case {
        const char* path;
        const char* server;
    };
    const Case cases[] = {
        {"/mnt/nas/Media", "192.168.1.20"},  // not answered from the "Media Backup" line above it
        {"/mnt/nas/Media/", "192.168.1.20"}, // a trailing slash does not break the match
        {"/mnt/nas/Media Backup", "backup.local"},
        {"/mnt/nas/Med", ""},
        {"/mnt/nas/Plain", "server-without-slash"},
        {"/mnt/nas/Admin", "admin@fileserver"},
        {"/mnt/card", ""},  // a local volume
        {"/mnt/nfs", ""},   // not SMB
        {"", ""},
        {"/run/user/1000/gvfs/smb-share:server=nas.local,share=footage", "nas.local"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkMonitor::serverFromTable(table, QString::fromUtf8(c.path)), QString::fromUtf8(c.server))
            << c.path;
}

TEST(NetworkMonitor, ReadsTheMountTableFile) {
    MountFixture fx;
    const QString share = fx.makeMountPoint(QStringLiteral("Media"));
    fx.addMount(share, QStringLiteral("cifs"), QStringLiteral("//nas/Media"));
    EXPECT_EQ(NetworkMonitor::resolveSMBServerIP(share, fx.mountInfoPath()), QStringLiteral("nas"));
    EXPECT_EQ(NetworkMonitor::resolveSMBServerIP(share, fx.root() + QStringLiteral("/missing")), QString());
}

TEST(NetworkMonitor, LocalAndMissingPathsAreNotSmb) {
    QTemporaryDir dir;
    EXPECT_FALSE(NetworkMonitor::isSMBMount(QString()));
    EXPECT_FALSE(NetworkMonitor::isSMBMount(dir.path()));
    EXPECT_FALSE(NetworkMonitor::isSMBMount(dir.filePath(QStringLiteral("does/not/exist"))));
}
