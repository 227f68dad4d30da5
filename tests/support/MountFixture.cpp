#include "support/MountFixture.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(data);
}

QString escapeField(QString text) {
    text.replace(QLatin1Char('\\'), QStringLiteral("\\134"));
    text.replace(QLatin1Char(' '), QStringLiteral("\\040"));
    text.replace(QLatin1Char('\t'), QStringLiteral("\\011"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\012"));
    return text;
}

// The disk and device numbers of the card in USB slot `slot`.
QString cardDisk(int slot) { return QStringLiteral("sd") + QChar(QLatin1Char('b').unicode() + slot); }
QString cardDevice(int slot) { return QStringLiteral("8:%1").arg(17 + 16 * slot); }

}  // namespace

MountFixture::MountFixture() {
    QDir().mkpath(volumesRoot());
    QDir().mkpath(m_dir.filePath(QStringLiteral("by-label")));
    QDir().mkpath(m_dir.filePath(QStringLiteral("sys/dev/block")));
    m_lines << QStringLiteral("1 0 259:2 / / rw,relatime shared:1 - ext4 /dev/root rw")
            << QStringLiteral("2 1 0:5 / /proc rw - proc proc rw");
    writeTable();
}

QString MountFixture::makeMountPoint(const QString& name) {
    const QString path = volumesRoot() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

int MountFixture::addMount(const QString& mountPoint, const QString& fsType, const QString& source,
                           const QString& device, const QString& root) {
    const int id = m_nextId++;
    m_lines << QStringLiteral("%1 1 %2 %3 %4 rw,relatime - %5 %6 rw,password=hunter2")
                   .arg(QString::number(id), device, escapeField(root), escapeField(mountPoint), fsType,
                        escapeField(source));
    writeTable();
    return id;
}

void MountFixture::removeMount(const QString& mountPoint) {
    const QString field = QLatin1Char(' ') + escapeField(mountPoint) + QLatin1Char(' ');
    m_lines.removeIf([&](const QString& line) { return line.contains(field); });
    writeTable();
}

void MountFixture::writeTable() const {
    // Replaced whole, never rewritten in place: a scanner lists volumes on a
    // worker thread at any moment, and the kernel's table never reads empty or
    // half-written. A truncated file read mid-write would look like every card
    // unmounted, and the cards would come back with new ids.
    AtomicFile::write(mountInfoPath(), m_lines.join(QLatin1Char('\n')).toUtf8() + '\n', 0644, false);
}

void MountFixture::addSysfsPartition(const QString& diskSysPath, const QString& partition, const QString& majorMinor,
                                     bool removable, const QString& mmcType) {
    const QString disk = m_dir.filePath(QStringLiteral("sys/devices/") + diskSysPath);
    writeFile(disk + QStringLiteral("/removable"), removable ? "1\n" : "0\n");
    if (!mmcType.isEmpty()) writeFile(disk + QStringLiteral("/device/type"), mmcType.toLatin1() + '\n');
    const QString part = disk + QLatin1Char('/') + partition;
    writeFile(part + QStringLiteral("/partition"), "1\n");
    QFile::link(part, m_dir.filePath(QStringLiteral("sys/dev/block/") + majorMinor));
}

QString MountFixture::addCard(const QString& label, int slot) {
    const QString disk = cardDisk(slot);
    addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-%1/block/%2").arg(slot + 1).arg(disk), disk + QLatin1Char('1'),
                      cardDevice(slot), true);
    return makeMountPoint(label);
}

void MountFixture::mountCard(const QString& mountPoint, int slot) {
    addMount(mountPoint, QStringLiteral("exfat"), QStringLiteral("/dev/") + cardDisk(slot) + QLatin1Char('1'),
             cardDevice(slot));
}

QString MountFixture::addLabel(const QString& escapedLabel, const QString& deviceName) {
    const QString device = m_dir.filePath(QStringLiteral("dev/") + deviceName);
    writeFile(device, QByteArray());
    QFile::link(device, m_dir.filePath(QStringLiteral("by-label/") + escapedLabel));
    return device;
}

VolumeLayerOptions MountFixture::options() const {
    VolumeLayerOptions options;
    options.mountInfoPath = mountInfoPath();
    options.userVolumeRoots = {volumesRoot()};
    options.gvfsFolder = gvfsFolder();
    options.sysfsRoot = m_dir.filePath(QStringLiteral("sys"));
    options.labelDir = m_dir.filePath(QStringLiteral("by-label"));
    options.udisks = nullptr;
    // The fixture's mount points are local folders, which never hang: the
    // time limit meant for a share that dropped must not leave one out
    // because a loaded machine (or a sanitizer build) was slow to answer.
    options.factsTimeoutMs = 60000;
    return options;
}
