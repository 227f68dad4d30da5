#include "model/DestinationPreset.h"

#include "platform/AppPaths.h"
#include "platform/DestinationDrive.h"
#include "platform/SettingsStore.h"
#include "support/MountFixture.h"
#include "support/TempHome.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QString kKey = QString::fromLatin1(kDestinationPresetsKey);

QStringList rescuedFiles() {
    return QDir(AppPaths::configDir()).entryList({kKey + QStringLiteral(".corrupt-*")}, QDir::Files);
}

}  // namespace

TEST(DestinationPreset, RoundTripsTheStoredList) {
    TempHome home;
    EXPECT_TRUE(DestinationPreset::loadAll().isEmpty());
    DestinationPreset::saveAll({});
    EXPECT_EQ(SettingsStore::standard().dataValue(kKey), QByteArray("[]"));
    EXPECT_TRUE(DestinationPreset::loadAll().isEmpty());

    DestinationPreset nas(QStringLiteral("Footage"), QStringLiteral("/mnt/nas/Footage"), QStringLiteral("footage"),
                          QStringLiteral("10.0.0.5"));
    nas.setAsDefault();
    const DestinationPreset local(QStringLiteral("Local"), QStringLiteral("/home/u/Offload"));
    DestinationPreset::saveAll({nas, local});
    EXPECT_EQ(DestinationPreset::loadAll(), (QList<DestinationPreset>{nas, local}));

    const QJsonObject stored = QJsonDocument::fromJson(SettingsStore::standard().dataValue(kKey)).array().at(0).toObject();
    EXPECT_EQ(stored.value(QStringLiteral("id")).toString(), nas.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(stored.keys().size(), 6);
}

TEST(DestinationPreset, UnreadableListReadsEmptyAndIsKeptAsideBeforeTheNextSave) {
    TempHome home;
    const QByteArray incomplete = QByteArrayLiteral(
        R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"N","path":"/p","serverHost":"","isDefault":false}])");
    SettingsStore::standard().setData(kKey, incomplete);
    EXPECT_TRUE(DestinationPreset::loadAll().isEmpty());
    EXPECT_EQ(SettingsStore::standard().dataValue(kKey), incomplete);  // left alone by reading
    // Set aside at the first reading, so the window can say so at once;
    // read again and saved over, it is not copied a second time.
    EXPECT_EQ(rescuedFiles().size(), 1);
    EXPECT_TRUE(DestinationPreset::loadAll().isEmpty());

    DestinationPreset::saveAll({DestinationPreset(QStringLiteral("New"), QStringLiteral("/new"))});
    const QStringList rescued = rescuedFiles();
    ASSERT_EQ(rescued.size(), 1);
    QFile file(QDir(AppPaths::configDir()).filePath(rescued.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), incomplete);
    EXPECT_EQ(DestinationPreset::loadAll().size(), 1);
}

// A list stored as text (the list's JSON in a string) was once "kept" as
// an empty file and then replaced: it is kept as the text it was, at the
// first reading, and once.
TEST(DestinationPreset, AListStoredAsTextIsKeptAsThatText) {
    TempHome home;
    const QString list = QStringLiteral(
        R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"素材","path":"/p","serverHost":"","serverIP":"",)"
        R"("isDefault":false}])");
    SettingsStore::standard().setString(kKey, list);
    EXPECT_TRUE(DestinationPreset::loadAll().isEmpty());
    DestinationPreset::saveAll({DestinationPreset(QStringLiteral("New"), QStringLiteral("/new"))});
    QList<QByteArray> kept;
    for (const QString& name : rescuedFiles()) {
        QFile file(QDir(AppPaths::configDir()).filePath(name));
        if (file.open(QIODevice::ReadOnly)) kept << file.readAll();
    }
    EXPECT_EQ(kept, QList<QByteArray>{list.toUtf8()});
}

TEST(DestinationPreset, DiscoversMountedSharesFromTheMountTable) {
    TempHome home;
    MountFixture fx;
    const QString media = fx.makeMountPoint(QStringLiteral("Media"));
    const QString backup = fx.makeMountPoint(QStringLiteral("Media Backup"));
    fx.addMount(media, QStringLiteral("cifs"), QStringLiteral("//192.168.1.20/Media"));
    fx.addMount(backup, QStringLiteral("smb3"), QStringLiteral("//backup.local/Media Backup"));
    fx.addMount(fx.makeMountPoint(QStringLiteral("CARD")), QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"));
    fx.addMount(fx.makeMountPoint(QStringLiteral("nfs")), QStringLiteral("nfs4"), QStringLiteral("srv:/export"));
    const QString gvfs = fx.gvfsFolder();
    QDir().mkpath(gvfs + QStringLiteral("/smb-share:server=nas.local,share=footage"));
    fx.addMount(gvfs, QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("gvfsd-fuse"));

    const QList<DestinationPreset> found = DestinationPreset::discoverFromMountedVolumes(fx.options());
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found.at(0).name, QStringLiteral("Media"));
    EXPECT_EQ(found.at(0).path, media);
    EXPECT_EQ(found.at(0).serverHost, QStringLiteral("media"));
    EXPECT_EQ(found.at(0).serverIP, QStringLiteral("192.168.1.20"));
    EXPECT_TRUE(found.at(0).isDefault);
    EXPECT_EQ(found.at(1).name, QStringLiteral("Media Backup"));
    EXPECT_EQ(found.at(1).serverIP, QStringLiteral("backup.local"));
    EXPECT_FALSE(found.at(1).isDefault);
    EXPECT_EQ(found.at(2).name, QStringLiteral("footage"));
    EXPECT_EQ(found.at(2).serverIP, QStringLiteral("nas.local"));

    // A saved path is not offered again, and with presets saved nothing becomes the default.
    DestinationPreset::saveAll({DestinationPreset(QStringLiteral("Mine"), media)});
    const QList<DestinationPreset> again = DestinationPreset::discoverFromMountedVolumes(fx.options());
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again.at(0).path, backup);
    EXPECT_FALSE(again.at(0).isDefault || again.at(1).isDefault);
}

// A preset stored by an earlier version has no mount: it reads as before, and
// is held to the drive that holds its folder at the first look, which the
// next save stores with it. A stored mount is the one its folder is held to.
TEST(DestinationPreset, AnEarlierVersionsPresetIsHeldToTheDriveFoundAtTheFirstLook) {
    TempHome home;
    const QString folder = QStringLiteral("/mnt/Projects-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray old = QStringLiteral(R"([{"id":"6F1C2B9E-4A51-4C2F-9E0D-2B7A3C1D5E6F","name":"Projects",)"
                                          R"("path":"%1","serverHost":"","serverIP":"","isDefault":true}])")
                               .arg(folder)
                               .toUtf8();
    SettingsStore::standard().setData(kKey, old);
    const QList<DestinationPreset> loaded = DestinationPreset::loadAll();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_TRUE(loaded.first().mount.isEmpty());

    MountEntry root;
    root.mountPoint = "/";
    root.fsType = "ext4";
    root.source = "/dev/nvme0n1p2";
    root.device = "259:2";
    root.root = "/";
    MountEntry drive = root;
    drive.mountPoint = "/mnt";
    drive.source = "/dev/sdb1";
    drive.device = "8:17";
    const DriveRoots roots = DriveRoots::system();
    EXPECT_TRUE(DestinationDrive::isConnected(folder, {root, drive}, roots));
    DestinationPreset::saveAll(loaded);
    const QJsonObject stored =
        QJsonDocument::fromJson(SettingsStore::standard().dataValue(kKey)).array().at(0).toObject();
    EXPECT_EQ(stored.value("mount").toObject().value("mountPoint").toString(), QStringLiteral("/mnt"));
    EXPECT_EQ(stored.value("mount").toObject().value("source").toString(), QStringLiteral("/dev/sdb1"));
    EXPECT_EQ(DestinationPreset::loadAll().first().mount.source, QStringLiteral("/dev/sdb1"));

    // Stored with its mount, a preset holds its folder to that drive.
    DestinationPreset onDrive(QStringLiteral("Day"), QStringLiteral("/mnt/Day-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    onDrive.mount = {"/mnt", "ext4", "/dev/sdc1", QString(), QString()};
    DestinationPreset::saveAll({onDrive});
    ASSERT_EQ(DestinationPreset::loadAll(), QList<DestinationPreset>{onDrive});
    EXPECT_FALSE(DestinationDrive::isConnected(onDrive.path, {root, drive}, roots)) << "another drive at /mnt";
    drive.source = "/dev/sdc1";
    EXPECT_TRUE(DestinationDrive::isConnected(onDrive.path, {root, drive}, roots));

    // A folder of the system disk is stored with its file system as a
    // drive's folder is, and held to it: a drive mounted over it is refused.
    DestinationPreset plain(QStringLiteral("Footage"),
                            QStringLiteral("/srv/Footage-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_TRUE(DestinationDrive::isConnected(plain.path, {root, drive}, roots));
    DestinationPreset::saveAll({plain});
    const DestinationMount storedPlain = DestinationPreset::loadAll().first().mount;
    EXPECT_EQ(storedPlain.mountPoint, QStringLiteral("/"));
    EXPECT_EQ(storedPlain.device, QStringLiteral("259:2"));
    DestinationDrive::forgetChoice(plain.path);
    DestinationPreset::loadAll();
    MountEntry over = drive;
    over.mountPoint = plain.path;
    over.source = "/dev/sdd1";
    EXPECT_EQ(DestinationDrive::standing(plain.path, {root, over}, roots).kind,
              DestinationDrive::Standing::Kind::covered);
}
