#include "platform/VolumeEjector.h"

#include "platform/MainThread.h"
#include "platform/MountTable.h"
#include "platform/PathText.h"
#include "platform/VolumeLister.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>

namespace {

QString firstExisting(const QStringList& candidates) {
    for (const QString& path : candidates)
        if (QFileInfo(path).isExecutable()) return path;
    return {};
}

bool looksBusy(const QString& text) {
    return text.contains(QLatin1String("busy"), Qt::CaseInsensitive);
}

}  // namespace

VolumeEjector::VolumeEjector(VolumeLayerOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {
    m_pool.setMaxThreadCount(2);
}

VolumeEjector::~VolumeEjector() { m_pool.waitForDone(); }

VolumeEjector& VolumeEjector::shared() {
    static VolumeEjector* ejector = new VolumeEjector();
    return *ejector;
}

void VolumeEjector::eject(const QString& mountPoint, std::function<void(const EjectResult&)> done) {
    QPointer<VolumeEjector> self(this);
    m_pool.start([this, self, mountPoint, done = std::move(done)] {
        const EjectResult result = ejectNow(mountPoint);
        MainThread::post([self, mountPoint, result, done] {
            if (done) done(result);
            if (self) emit self->finished(mountPoint, result);
        });
    });
}

void VolumeEjector::waitForIdle() { m_pool.waitForDone(); }

EjectResult VolumeEjector::ejectNow(const QString& mountPoint) const {
    const QString target = PathText::withoutTrailingSlash(mountPoint);
    if (!target.startsWith(QLatin1Char('/')) || target == QLatin1String("/"))
        return {false, false, QStringLiteral("not a volume: ") + mountPoint};
    const QList<MountEntry> table = MountTable::read(m_options.mountInfoPath);
    const MountEntry* entry = MountTable::visibleAt(table, target);
    if (!entry) {
        // A GVfs share is a folder inside the GVfs mount, not a mount of its own.
        for (const MountEntry& candidate : table)
            if (MountTable::isGvfsFileSystem(candidate.fsType) && MountTable::isAtOrBelow(target, candidate.mountPoint) &&
                target != candidate.mountPoint)
                return unmountGvfs(target);
        return {true, false, {}};  // already gone
    }

    if (m_options.udisks && entry->source.startsWith(QLatin1String("/dev/"))) {
        if (const auto block = m_options.udisks->blockForDevice(entry->source)) {
            const UDisks2Client::CallResult unmounted = m_options.udisks->unmount(block->objectPath);
            if (unmounted.ok) {
                // Eject or power off only when no other volume of the same disk is still mounted.
                const BlockDeviceFacts disk = VolumeFacts::blockDevice(m_options.sysfsRoot, entry->device);
                bool siblingMounted = false;
                if (disk.known) {
                    for (const MountEntry& other : MountTable::read(m_options.mountInfoPath)) {
                        if (other.device == entry->device && other.mountPoint == entry->mountPoint) continue;
                        const BlockDeviceFacts otherDisk = VolumeFacts::blockDevice(m_options.sysfsRoot, other.device);
                        if (otherDisk.known && otherDisk.diskName == disk.diskName) siblingMounted = true;
                    }
                }
                if (!siblingMounted) {
                    if (const auto drive = m_options.udisks->drive(block->drivePath)) {
                        // The volume is already safe to pull; a refused eject changes nothing for the user.
                        if (drive->ejectable)
                            m_options.udisks->eject(block->drivePath);
                        else if (drive->canPowerOff && !drive->connectionBus.isEmpty())
                            m_options.udisks->powerOff(block->drivePath);
                    }
                }
                return {true, false, {}};
            }
            if (unmounted.isBusy()) return {false, true, unmounted.message};
            // Any other refusal (not authorised, not managed): the tool may still manage.
            EjectResult fallback = unmountWithTool(target);
            if (!fallback.ok && fallback.reason.isEmpty()) fallback.reason = unmounted.message;
            return fallback;
        }
    }
    return unmountWithTool(target);
}

EjectResult VolumeEjector::unmountWithTool(const QString& mountPoint) const {
    const QString program = firstExisting({QStringLiteral("/usr/bin/umount"), QStringLiteral("/bin/umount")});
    if (program.isEmpty()) return {false, false, QStringLiteral("umount not found")};
    QProcess process;
    process.setProgram(program);
    process.setArguments({mountPoint});
    process.start();
    if (!process.waitForStarted(5000)) return {false, false, process.errorString()};
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(2000);
        return {false, false, QStringLiteral("umount did not finish")};
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return {true, false, {}};
    const QString message = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return {false, looksBusy(message), message};
}

EjectResult VolumeEjector::unmountGvfs(const QString& path) const {
    const QString program = firstExisting({QStringLiteral("/usr/bin/gio"), QStringLiteral("/bin/gio")});
    if (program.isEmpty()) return {false, false, QStringLiteral("gio not found")};
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("mount"), QStringLiteral("-u"), QStringLiteral("--"), path});
    process.start();
    if (!process.waitForStarted(5000)) return {false, false, process.errorString()};
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(2000);
        return {false, false, QStringLiteral("gio did not finish")};
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return {true, false, {}};
    const QString message = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return {false, looksBusy(message), message};
}
