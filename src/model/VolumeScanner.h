#pragma once

#include "model/CameraPosition.h"
#include "model/VolumeInfo.h"
#include "model/VolumeMediaInfo.h"
#include "platform/MountWatcher.h"
#include "platform/VolumeEjector.h"
#include "platform/VolumeLayerOptions.h"
#include "platform/VolumeLister.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The one source of knowledge about mounted volumes: the user volumes as
// VolumeInfo records, kept current on mount changes and on a change of
// "showNetworkVolumes", the camera position stored per volume name, media
// statistics per volume, eject and reveal.
//
// Lives on the GUI thread. Listing volumes and counting media run on worker
// threads, so a network share that stopped answering never freezes the
// window. A volume keeps its id while it stays mounted at the same place from
// the same device, so selections and per-card settings keyed by the id
// survive rescans.
class VolumeScanner : public QObject {
    Q_OBJECT
public:
    explicit VolumeScanner(VolumeLayerOptions options = {}, QObject* parent = nullptr);
    ~VolumeScanner() override;

    const QList<VolumeInfo>& volumes() const { return m_volumes; }
    bool isScanning() const { return m_isScanning; }
    QString lastEvent() const { return m_lastEvent; }
    const QHash<QUuid, VolumeMediaInfo>& mediaInfoMap() const { return m_mediaInfoMap; }
    const QSet<QUuid>& scanningMediaVolumes() const { return m_scanningMedia; }
    const QHash<QString, CameraPosition>& cameraPositionStore() const { return m_cameraPositionStore; }
    bool showNetworkVolumes() const;

    void startMonitoring();
    void stopMonitoring();

    // Starts a volume scan on a worker; `volumes` is replaced when it ends.
    // A request made while a scan runs is run once that scan has ended.
    void scanVolumes();

    void setCameraPosition(const VolumeInfo& volume, const std::optional<CameraPosition>& position);
    void removeCameraPosition(const VolumeInfo& volume);

    // Unmounts and ejects; the result arrives on the GUI thread.
    void ejectVolume(const VolumeInfo& volume, std::function<void(const EjectResult&)> done = {});
    void revealInFinder(const VolumeInfo& volume);

    std::optional<VolumeMediaInfo> mediaInfo(const VolumeInfo& volume);
    void startMediaScan(const VolumeInfo& volume);
    void cancelMediaScan(const VolumeInfo& volume);
    bool isScanningMedia(const VolumeInfo& volume) const;
    // Whether the volume's media scan has read nothing for a while (a share
    // that stopped answering): the scan is still under way, but cannot finish
    // while the volume stays silent.
    bool isMediaScanStalled(const VolumeInfo& volume) const { return m_stalledMedia.contains(volume.id); }
    // Reads the volume's usage and media figures again, for files deleted or
    // added since they were read; the old figures show until the new arrive.
    void refreshVolume(const VolumeInfo& volume);

    // The watcher behind the mount notices (tests drive it with poll()).
    MountWatcher& mountWatcher() { return m_watcher; }
    // Where the scanner looks for mounts.
    const VolumeLayerOptions& options() const { return m_options; }
    // Completed volume scans since creation.
    int completedScanCount() const { return m_completedScans; }

    static constexpr int kRescanDelayMs = 300;
    static constexpr int kSettingsDebounceMs = 300;

signals:
    void changed();
    void volumesChanged();
    void isScanningChanged();
    void lastEventChanged();
    void mediaInfoMapChanged();
    void scanningMediaVolumesChanged();
    void ejectFinished(const QUuid& volumeId, const EjectResult& result);
    // refreshVolume() was asked for this card: what was worked out from its
    // files is worked out again.
    void volumeRefreshRequested(const VolumeInfo& volume);

private:
    struct Liveness;
    struct MediaScanRun;
    struct MediaScanRequest;

    void loadCameraPositions();
    void saveCameraPositions();
    void scheduleScan();
    void applyScan(const QList<MountedVolume>& mounted);
    void onMounted(const QString& mountPoint);
    void onUnmounted(const QString& mountPoint);
    void onLabelsChanged();
    void onSettingsChanged();
    void onSettingsSettled();
    void setScanning(bool scanning);
    void cancelMediaScanOf(const QUuid& id);
    void launchMediaScan(const MediaScanRequest& request);
    void onMediaWalkEnded(const QString& root);
    void finishMediaScan(const QUuid& id, const std::shared_ptr<MediaScanRun>& run, const VolumeMediaInfo& info);
    void checkMediaStalls();

    VolumeLayerOptions m_options;
    QList<VolumeInfo> m_volumes;
    bool m_isScanning = false;
    bool m_rescanRequested = false;
    QString m_lastEvent;
    QHash<QUuid, VolumeMediaInfo> m_mediaInfoMap;
    QSet<QUuid> m_scanningMedia;
    QHash<QUuid, std::shared_ptr<MediaScanRun>> m_mediaRuns;
    QSet<QUuid> m_stalledMedia;
    // Volumes whose media walk has not returned yet (it may hang on a dead
    // share): a new scan of one waits for it instead of starting a second.
    QSet<QString> m_walkingRoots;
    QHash<QString, std::shared_ptr<MediaScanRequest>> m_waitingMediaScans;
    QTimer m_mediaStallTimer;
    QHash<QString, CameraPosition> m_cameraPositionStore;
    QHash<QString, QUuid> m_idsByIdentity;
    bool m_lastShowNetworkVolumes = true;
    bool m_monitoring = false;
    bool m_settingsSubscribed = false;
    int m_completedScans = 0;

    MountWatcher m_watcher;
    // A relabelled volume keeps its mount: its new name shows as a changed
    // link in the by-label folder, which udev rewrites.
    QFileSystemWatcher m_labelWatcher;
    VolumeEjector m_ejector;
    QTimer m_rescanTimer;
    QTimer m_settingsTimer;
    std::shared_ptr<Liveness> m_liveness;
};

inline constexpr const char* kShowNetworkVolumesKey = "showNetworkVolumes";
inline constexpr const char* kVolumeCameraPositionsKey = "volumeCameraPositions";
