#pragma once

#include "platform/VolumeLayerOptions.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>

// The outcome of an unmount-and-eject.
struct EjectResult {
    bool ok = false;
    bool busy = false;  // something still uses the volume
    QString reason;     // the system's words when !ok
};

// The one unmount-and-eject service. UDisks2 first (unmount the file system,
// then eject or power off the drive when it allows and no other volume of the
// drive is still mounted), `umount` by absolute path when UDisks2 cannot help.
// Runs on a worker; the result arrives on the GUI thread.
class VolumeEjector : public QObject {
    Q_OBJECT
public:
    explicit VolumeEjector(VolumeLayerOptions options = {}, QObject* parent = nullptr);
    ~VolumeEjector() override;

    static VolumeEjector& shared();

    // Unmounts and ejects the volume mounted at `mountPoint`. `done` (if
    // given) and `finished` follow on the GUI thread.
    void eject(const QString& mountPoint, std::function<void(const EjectResult&)> done = {});

    // The same, blocking the calling thread (workers and tests).
    EjectResult ejectNow(const QString& mountPoint) const;

    // Waits until every eject under way has reported (tests, shutdown).
    void waitForIdle();

signals:
    void finished(const QString& mountPoint, const EjectResult& result);

private:
    EjectResult unmountWithTool(const QString& mountPoint) const;
    EjectResult unmountGvfs(const QString& path) const;

    VolumeLayerOptions m_options;
    QThreadPool m_pool;
};
