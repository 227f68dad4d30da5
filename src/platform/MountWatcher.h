#pragma once

#include "platform/MountTable.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QSocketNotifier;

// Tells when something is mounted or unmounted. The kernel flags an open
// mount table with an exceptional condition (POLLPRI) on every change; the
// watcher then re-reads the table and reports the differences. Callers fold
// bursts of notices themselves.
//
// A share or device connected through GVfs is a new folder in the GVfs mount,
// which changes no mount table and sends no inotify event (the FUSE daemon
// makes it, not a file operation). While watching, the watcher therefore
// lists this user's GVfs folder (`gvfsFolder`; another user's or session's
// GVfs mount is not watched) every `gvfsPollMs` on a worker and reports a folder
// that came or went as mounted or unmounted at its path. A listing that
// hangs holds that one worker: no other starts until it returns.
class MountWatcher : public QObject {
    Q_OBJECT
public:
    explicit MountWatcher(QString mountInfoPath = QString::fromLatin1(MountTable::kDefaultPath),
                          QObject* parent = nullptr, QString gvfsFolder = {});
    ~MountWatcher() override;

    // Starts watching; false when the table cannot be opened.
    bool start();
    void stop();
    bool isActive() const;

    // Re-reads the table and emits what changed since the last read.
    void poll();
    // Lists the GVfs mounts now (on a worker, unless a listing still runs).
    void pollGvfs();
    void setGvfsPollInterval(int ms) { m_gvfsTimer.setInterval(ms); }
    // Whether `folder`, a folder of a GVfs mount, was in the last listing of
    // that mount; none before a listing of it came back.
    std::optional<bool> isGvfsFolderListed(const QString& folder) const;

signals:
    void mounted(const QString& mountPoint);
    void unmounted(const QString& mountPoint);
    void changed();
    // A listing of the GVfs mounts was taken in (tests wait for it).
    void gvfsListed();

private:
    using GvfsListing = QHash<QString, std::optional<QSet<QString>>>;

    QHash<QString, int> snapshot();
    void takeGvfsListing(const GvfsListing& listing);

    QString m_path;
    QString m_gvfsFolder;  // empty: no GVfs folder is watched
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QHash<QString, int> m_last;  // mount point → mount id
    QStringList m_gvfsRoots;     // this user's GVfs mount, when the last read of the table had it
    QHash<QString, QSet<QString>> m_gvfsFolders;  // GVfs mount → its folders as last listed
    QTimer m_gvfsTimer;
    bool m_gvfsListing = false;
};
