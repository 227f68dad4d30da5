#include "model/VolumeScanner.h"

#include "l10n/CountText.h"
#include "model/CardMarkerName.h"
#include "model/MediaCategory.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/DetachedWork.h"
#include "platform/FileManagerReveal.h"
#include "platform/PathText.h"
#include "platform/SettingsStore.h"
#include "platform/StoredDataRescue.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

// Workers hold this instead of the scanner: they post to the scanner only
// while it exists, and the scanner never waits for a worker that may hang on
// a dead share.
struct VolumeScanner::Liveness {
    std::mutex mutex;
    VolumeScanner* scanner = nullptr;

    template <typename Fn>
    void post(Fn&& fn) {
        std::lock_guard<std::mutex> lock(mutex);
        if (scanner) QMetaObject::invokeMethod(scanner, std::forward<Fn>(fn), Qt::QueuedConnection);
    }
    bool alive() {
        std::lock_guard<std::mutex> lock(mutex);
        return scanner != nullptr;
    }
};

// What a media scan's worker and the GUI thread share.
struct VolumeScanner::MediaScanRun {
    std::atomic<bool> cancelled{false};
    // When the worker last read an entry (steady clock, ms).
    std::atomic<qint64> lastProgressMs{0};
};

struct VolumeScanner::MediaScanRequest {
    QUuid id;
    QString root;
    QString name;
    std::shared_ptr<MediaScanRun> run;
};

namespace {

QString extensionOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.mid(dot + 1) : QString();
}

qint64 steadyNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Counts the media files below `root` as the copy finds them: hidden
// entries passed over, but not those named like the card's marker, which
// the copy copies (only the marker file in the root is left out); links
// neither counted nor followed. One folder at a time; false when the scan
// was called off. Each entry read is progress, noted in `lastProgressMs`.
//
// At most `maxFiles` files are counted, so a cut total reads as the cap
// itself. Past the cap the walk only looks at names, for as many entries
// again, to learn which categories have files beyond their figures: those
// are marked as cut, and a category with none after the cap reads whole.
// Where that look stops short of the card's end, every figure is cut.
bool countMedia(const QString& root, VolumeMediaInfo& info, std::atomic<qint64>& lastProgressMs,
                const std::function<bool()>& stillWanted, const std::function<void(const QString&)>& beforeFolderRead,
                int maxFiles) {
    const QString markerName = CardMarkerName::fileName();
    int counted = 0;
    qint64 lookedPast = 0;
    QStringList folders{root};
    while (!folders.isEmpty()) {
        const QString folder = folders.takeLast();
        lastProgressMs.store(steadyNowMs());
        if (beforeFolderRead) beforeFolderRead(folder);
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        while (it.hasNext()) {
            it.next();
            lastProgressMs.store(steadyNowMs());
            if (!stillWanted()) return false;
            const QString name = it.fileName();
            const bool markerNamed = name == markerName;
            if (name.startsWith(QLatin1Char('.')) && !markerNamed) continue;
            if (counted >= maxFiles && ++lookedPast > maxFiles) {
                info.markAllCut();
                return true;
            }
            const QFileInfo entry = it.fileInfo();
            if (entry.isDir()) {
                folders.append(entry.filePath());
                continue;
            }
            if (!entry.isFile() || (markerNamed && folder == root)) continue;
            const QString extension = extensionOf(name);
            if (!MediaCategory::isMediaExtension(extension)) continue;
            if (counted >= maxFiles) {
                info.markCut(extension);
                if (info.allCut()) return true;
                continue;
            }
            ++counted;
            info.addFile(entry.filePath(), extension, std::max<qint64>(0, entry.size()));
        }
    }
    return true;
}

void logMediaScan(const QString& name, const VolumeMediaInfo& info) {
    const QString line = QStringLiteral("📊 VolScan \"%1\": Images %2(%3) Videos %4(%5) Audio %6(%7) Other %8(%9)")
                             .arg(name, CountText::grouped(info.imageCount), info.formattedImageSize(),
                                  CountText::grouped(info.videoCount), info.formattedVideoSize(),
                                  CountText::grouped(info.audioCount), info.formattedAudioSize(),
                                  CountText::grouped(info.otherCount), ByteFormatter::format(info.otherTotalSize)) +
                             (info.cutAtCap ? QStringLiteral(" (stopped at the entry cap)") : QString());
    Console::line(line);
    Console::errorLine(Console::utcStamped(line));
}

std::optional<QHash<QString, CameraPosition>> decodePositions(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    QHash<QString, CameraPosition> result;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const auto position = CameraPosition::fromJson(it.value());
        if (!position) return std::nullopt;
        result.insert(it.key(), *position);
    }
    return result;
}

}  // namespace

VolumeScanner::VolumeScanner(VolumeLayerOptions options, QObject* parent)
    : QObject(parent),
      m_options(options),
      m_watcher(options.mountInfoPath, nullptr, options.effectiveGvfsFolder()),
      m_ejector(options),
      m_liveness(std::make_shared<Liveness>()) {
    m_liveness->scanner = this;
    m_rescanTimer.setSingleShot(true);
    m_rescanTimer.setInterval(kRescanDelayMs);
    connect(&m_rescanTimer, &QTimer::timeout, this, &VolumeScanner::scanVolumes);
    m_settingsTimer.setSingleShot(true);
    m_settingsTimer.setInterval(kSettingsDebounceMs);
    connect(&m_settingsTimer, &QTimer::timeout, this, &VolumeScanner::onSettingsSettled);
    m_watcher.setGvfsPollInterval(std::max(10, options.gvfsPollMs));
    m_mediaStallTimer.setInterval(std::clamp(options.mediaStallMs / 4, 10, 1000));
    connect(&m_mediaStallTimer, &QTimer::timeout, this, &VolumeScanner::checkMediaStalls);

    SettingsStore::standard().registerDefaults({{QString::fromLatin1(kShowNetworkVolumesKey), true}});
    m_lastShowNetworkVolumes = showNetworkVolumes();
    loadCameraPositions();
    scanVolumes();
}

VolumeScanner::~VolumeScanner() {
    stopMonitoring();
    {
        std::lock_guard<std::mutex> lock(m_liveness->mutex);
        m_liveness->scanner = nullptr;
    }
    for (const auto& run : std::as_const(m_mediaRuns)) run->cancelled.store(true);
}

bool VolumeScanner::showNetworkVolumes() const {
    return SettingsStore::standard().boolValue(QString::fromLatin1(kShowNetworkVolumesKey), true);
}

void VolumeScanner::startMonitoring() {
    if (!m_monitoring) {
        m_monitoring = true;
        connect(&m_watcher, &MountWatcher::mounted, this, &VolumeScanner::onMounted);
        connect(&m_watcher, &MountWatcher::unmounted, this, &VolumeScanner::onUnmounted);
        m_watcher.start();
        if (QFileInfo(m_options.labelDir).isDir()) m_labelWatcher.addPath(m_options.labelDir);
        connect(&m_labelWatcher, &QFileSystemWatcher::directoryChanged, this, &VolumeScanner::onLabelsChanged);
    }
    if (!m_settingsSubscribed) {
        // Stays for the scanner's life, also after stopMonitoring().
        m_settingsSubscribed = true;
        connect(&SettingsStore::standard(), &SettingsStore::changed, this, &VolumeScanner::onSettingsChanged,
                Qt::QueuedConnection);
    }
}

void VolumeScanner::stopMonitoring() {
    if (!m_monitoring) return;
    m_monitoring = false;
    disconnect(&m_watcher, &MountWatcher::mounted, this, &VolumeScanner::onMounted);
    disconnect(&m_watcher, &MountWatcher::unmounted, this, &VolumeScanner::onUnmounted);
    m_watcher.stop();
    disconnect(&m_labelWatcher, &QFileSystemWatcher::directoryChanged, this, &VolumeScanner::onLabelsChanged);
    if (!m_labelWatcher.directories().isEmpty()) m_labelWatcher.removePaths(m_labelWatcher.directories());
}

void VolumeScanner::onMounted(const QString& mountPoint) {
    m_lastEvent = QStringLiteral("Mounted: ") + PathText::lastPathComponent(mountPoint);
    emit lastEventChanged();
    emit changed();
    scheduleScan();
}

void VolumeScanner::onUnmounted(const QString& mountPoint) {
    m_lastEvent = QStringLiteral("Unmounted: ") + PathText::lastPathComponent(mountPoint);
    emit lastEventChanged();
    emit changed();
    scheduleScan();
}

// A new name: rescan, but the last event stays as it was.
void VolumeScanner::onLabelsChanged() { scheduleScan(); }

void VolumeScanner::onSettingsChanged() { m_settingsTimer.start(); }

void VolumeScanner::onSettingsSettled() {
    const bool current = showNetworkVolumes();
    const bool differs = current != m_lastShowNetworkVolumes;
    m_lastShowNetworkVolumes = current;
    if (differs) scheduleScan();
}

void VolumeScanner::scheduleScan() { m_rescanTimer.start(); }

void VolumeScanner::setScanning(bool scanning) {
    if (m_isScanning == scanning) return;
    m_isScanning = scanning;
    emit isScanningChanged();
    emit changed();
}

void VolumeScanner::scanVolumes() {
    if (m_isScanning) {
        m_rescanRequested = true;
        return;
    }
    setScanning(true);
    std::thread([liveness = m_liveness, options = m_options, token = DetachedWork::Token()] {
        const QList<MountedVolume> mounted = VolumeLister(options).list();
        liveness->post([liveness, mounted] {
            if (VolumeScanner* scanner = liveness->scanner) scanner->applyScan(mounted);
        });
    }).detach();
}

void VolumeScanner::applyScan(const QList<MountedVolume>& mounted) {
    const bool showNetwork = showNetworkVolumes();
    QHash<QString, QUuid> ids;
    QList<VolumeInfo> records;
    for (const MountedVolume& volume : mounted) {
        const QUuid id = m_idsByIdentity.value(volume.identityKey, QUuid::createUuid());
        ids.insert(volume.identityKey, id);
        const bool isNetwork = !volume.isRemovable && !volume.isLocal;
        if (isNetwork && !showNetwork) continue;
        std::optional<CameraPosition> position;
        if (const auto it = m_cameraPositionStore.constFind(volume.name); it != m_cameraPositionStore.cend())
            position = *it;
        records.append(VolumeInfo(id, volume.mountPoint, volume.name, volume.totalSize, volume.freeSize,
                                  volume.isRemovable, volume.isLocal, volume.isInternal, volume.filesystemType,
                                  position));
    }
    // A volume that went away gives up its id: mounted again, it is a new volume.
    m_idsByIdentity = ids;
    std::stable_sort(records.begin(), records.end(), [](const VolumeInfo& a, const VolumeInfo& b) {
        if (a.isRemovable != b.isRemovable) return a.isRemovable;
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    m_volumes = records;
    ++m_completedScans;
    emit volumesChanged();
    emit changed();
    setScanning(false);
    if (m_rescanRequested) {
        m_rescanRequested = false;
        scanVolumes();
    }
}

namespace {

// The stored positions; none when nothing is stored. Positions that do not
// read are set aside as they were stored (the window says so) and count as
// none, so the next save never overwrites the only copy.
std::optional<QHash<QString, CameraPosition>> readStoredPositions(const SettingsStore& store) {
    const QString key = QString::fromLatin1(kVolumeCameraPositionsKey);
    if (!store.contains(key)) return std::nullopt;
    const auto data = store.optionalData(key);
    auto decoded = data ? decodePositions(*data) : std::nullopt;
    if (!decoded) StoredDataRescue::keepStoredValueAside(store, key);
    return decoded;
}

}  // namespace

void VolumeScanner::loadCameraPositions() {
    if (const auto decoded = readStoredPositions(SettingsStore::standard())) m_cameraPositionStore = *decoded;
}

void VolumeScanner::saveCameraPositions() {
    const QString key = QString::fromLatin1(kVolumeCameraPositionsKey);
    SettingsStore& store = SettingsStore::standard();
    readStoredPositions(store);
    QJsonObject object;
    for (auto it = m_cameraPositionStore.constBegin(); it != m_cameraPositionStore.constEnd(); ++it)
        object.insert(it.key(), it.value().toJson());
    store.setData(key, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void VolumeScanner::setCameraPosition(const VolumeInfo& volume, const std::optional<CameraPosition>& position) {
    if (position)
        m_cameraPositionStore.insert(volume.name, *position);
    else
        m_cameraPositionStore.remove(volume.name);
    saveCameraPositions();
    // The listed records carry the change at once; the rescan refreshes the rest.
    for (VolumeInfo& record : m_volumes)
        if (record.name == volume.name) record.cameraPosition = position;
    emit volumesChanged();
    emit changed();
    scanVolumes();
}

void VolumeScanner::removeCameraPosition(const VolumeInfo& volume) { setCameraPosition(volume, std::nullopt); }

void VolumeScanner::ejectVolume(const VolumeInfo& volume, std::function<void(const EjectResult&)> done) {
    QPointer<VolumeScanner> self(this);
    const QUuid id = volume.id;
    m_ejector.eject(volume.url, [self, id, done = std::move(done)](const EjectResult& result) {
        if (done) done(result);
        if (self) emit self->ejectFinished(id, result);
    });
}

void VolumeScanner::revealInFinder(const VolumeInfo& volume) { FileManagerReveal::showFolder(volume.url); }

std::optional<VolumeMediaInfo> VolumeScanner::mediaInfo(const VolumeInfo& volume) {
    if (const auto it = m_mediaInfoMap.constFind(volume.id); it != m_mediaInfoMap.cend()) return *it;
    startMediaScan(volume);
    return std::nullopt;
}

bool VolumeScanner::isScanningMedia(const VolumeInfo& volume) const { return m_scanningMedia.contains(volume.id); }

void VolumeScanner::cancelMediaScan(const VolumeInfo& volume) { cancelMediaScanOf(volume.id); }

void VolumeScanner::cancelMediaScanOf(const QUuid& id) {
    if (const auto run = m_mediaRuns.take(id)) run->cancelled.store(true);
    const bool wasStalled = m_stalledMedia.remove(id);
    if (m_scanningMedia.remove(id) || wasStalled) {
        emit scanningMediaVolumesChanged();
        emit changed();
    }
}

void VolumeScanner::refreshVolume(const VolumeInfo& volume) {
    cancelMediaScan(volume);
    startMediaScan(volume);
    scanVolumes();
    emit volumeRefreshRequested(volume);
}

void VolumeScanner::startMediaScan(const VolumeInfo& volume) {
    if (m_scanningMedia.contains(volume.id)) return;
    m_scanningMedia.insert(volume.id);
    auto request = std::make_shared<MediaScanRequest>(
        MediaScanRequest{volume.id, volume.url, volume.name, std::make_shared<MediaScanRun>()});
    request->run->lastProgressMs.store(steadyNowMs());
    m_mediaRuns.insert(volume.id, request->run);
    m_mediaStallTimer.start();
    emit scanningMediaVolumesChanged();
    emit changed();

    if (m_walkingRoots.contains(volume.url)) {
        // The last walk of this volume has not returned: it is stuck on the
        // volume, and a second would only stick beside it. The newest request
        // runs once it returns; an older one waiting is dropped.
        if (const auto older = m_waitingMediaScans.take(volume.url); older && older->id != volume.id)
            cancelMediaScanOf(older->id);
        m_waitingMediaScans.insert(volume.url, request);
        return;
    }
    launchMediaScan(*request);
}

void VolumeScanner::launchMediaScan(const MediaScanRequest& request) {
    m_walkingRoots.insert(request.root);
    std::thread([liveness = m_liveness, request, hook = m_options.beforeMediaFolderRead, cap = m_options.mediaEntryCap,
                 token = DetachedWork::Token()] {
        const std::shared_ptr<MediaScanRun>& run = request.run;
        auto stillWanted = [&] { return !run->cancelled.load() && liveness->alive(); };
        VolumeMediaInfo info;
        const bool whole = countMedia(request.root, info, run->lastProgressMs, stillWanted, hook, cap);
        if (whole && stillWanted()) {
            info.finalize(request.root);
            // The line is written on the GUI thread: its byte counts take
            // their words from the settings, which are not the worker's to read.
            liveness->post([liveness, id = request.id, name = request.name, run, info] {
                VolumeScanner* scanner = liveness->scanner;
                if (!scanner) return;
                logMediaScan(name, info);
                scanner->finishMediaScan(id, run, info);
            });
        }
        liveness->post([liveness, root = request.root] {
            if (VolumeScanner* scanner = liveness->scanner) scanner->onMediaWalkEnded(root);
        });
    }).detach();
}

void VolumeScanner::finishMediaScan(const QUuid& id, const std::shared_ptr<MediaScanRun>& run,
                                    const VolumeMediaInfo& info) {
    if (run->cancelled.load()) return;
    m_mediaInfoMap.insert(id, info);
    emit mediaInfoMapChanged();
    emit changed();
    // A later scan of the same id owns the entry now; leave it alone.
    if (m_mediaRuns.value(id) == run) m_mediaRuns.remove(id);
    const bool wasStalled = m_stalledMedia.remove(id);
    if (m_scanningMedia.remove(id) || wasStalled) {
        emit scanningMediaVolumesChanged();
        emit changed();
    }
}

void VolumeScanner::onMediaWalkEnded(const QString& root) {
    m_walkingRoots.remove(root);
    const std::shared_ptr<MediaScanRequest> waiting = m_waitingMediaScans.take(root);
    if (waiting && !waiting->run->cancelled.load()) {
        waiting->run->lastProgressMs.store(steadyNowMs());
        launchMediaScan(*waiting);
    }
}

void VolumeScanner::checkMediaStalls() {
    if (m_mediaRuns.isEmpty()) {
        m_mediaStallTimer.stop();
        return;
    }
    const qint64 now = steadyNowMs();
    bool any = false;
    for (auto it = m_mediaRuns.cbegin(); it != m_mediaRuns.cend(); ++it) {
        const bool stalled = now - it.value()->lastProgressMs.load() > m_options.mediaStallMs;
        if (stalled == m_stalledMedia.contains(it.key())) continue;
        if (stalled)
            m_stalledMedia.insert(it.key());
        else
            m_stalledMedia.remove(it.key());
        any = true;
    }
    if (!any) return;
    emit scanningMediaVolumesChanged();
    emit changed();
}
