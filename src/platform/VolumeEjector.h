#pragma once

#include "platform/VolumeLayerOptions.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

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
//
// An unmount can take a minute (a card still writing back, a share that has
// gone). Quitting never waits for that: the destructor tells every eject under
// way to stop (its child process is killed, a UDisks2 call is no longer
// waited for) and waits only briefly; an eject stopped so reports nothing.
class VolumeEjector : public QObject {
    Q_OBJECT
public:
    explicit VolumeEjector(VolumeLayerOptions options = {}, QObject* parent = nullptr);
    ~VolumeEjector() override;

    static VolumeEjector& shared();

    // Unmounts and ejects the volume mounted at `mountPoint`. `done` (if
    // given) and `finished` follow on the GUI thread.
    void eject(const QString& mountPoint, std::function<void(const EjectResult&)> done = {});

    // The same, blocking the calling thread (workers and tests). `stop`, when
    // raised, ends the waits at once (the caller is going away).
    EjectResult ejectNow(const QString& mountPoint, const std::atomic<bool>* stop = nullptr) const;

    // Waits until every eject under way has reported (tests).
    void waitForIdle();

    // The programs tried, in order, for a plain unmount and for a GVfs share
    // (the first that can be run is used); tests put stand-ins here.
    void setPrograms(const QStringList& unmountTools, const QStringList& gvfsTools);

signals:
    void finished(const QString& mountPoint, const EjectResult& result);

private:
    struct Shared;
    static EjectResult ejectWith(const Shared& shared, const QString& mountPoint, const std::atomic<bool>* stop);
    static EjectResult runTool(const QStringList& candidates, const QStringList& arguments, const QString& toolName,
                               const std::atomic<bool>* stop);

    std::shared_ptr<Shared> m_shared;
};
