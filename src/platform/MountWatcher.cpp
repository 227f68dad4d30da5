/*
 * Reports mounts that come and go by comparing each new state with the last one. A notifier on the
 * open mount table drives `poll`; a timer drives `pollGvfs`, which lists the shares in the GVfs
 * folder on a detached thread and gets the result back on the GUI thread in `takeGvfsListing`.
 * `snapshot` reads the table for the first path and also refreshes the GVfs roots that the second
 * one works from. Watching lasts from `start` to `stop`.
 */
#include "platform/MountWatcher.h"

#include "platform/DetachedWork.h"
#include "platform/MainThread.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <iterator>
#include <thread>

MountWatcher::MountWatcher(QString mountInfoPath, QObject* parent, QString gvfsFolder)
    : QObject(parent), m_path(std::move(mountInfoPath)), m_gvfsFolder(QDir::cleanPath(gvfsFolder)) {
    m_last = snapshot();
    m_gvfsTimer.setInterval(2000);
    connect(&m_gvfsTimer, &QTimer::timeout, this, &MountWatcher::pollGvfs);
}

MountWatcher::~MountWatcher() { stop(); }

QHash<QString, int> MountWatcher::snapshot() {
    QHash<QString, int> result;
    m_gvfsRoots.clear();
    for (const MountEntry& entry : MountTable::read(m_path)) {
        // A later entry at the same mount point replaces the earlier one, so the id kept is that
        // of the mount in view.
        result.insert(entry.mountPoint, entry.mountId);
        if (MountTable::isGvfsFileSystem(entry.fsType) && entry.mountPoint == m_gvfsFolder &&
            !m_gvfsRoots.contains(entry.mountPoint))
            m_gvfsRoots << entry.mountPoint;
    }
    return result;
}

bool MountWatcher::start() {
    if (m_fd >= 0) return true;
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) return false;
    // Taken after the open, so that a change made from then on also wakes the notifier. What
    // changed between construction and this point is not reported.
    m_last = snapshot();
    // The kernel signals a changed mount table as an exceptional condition, not as readable data.
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        // Reading the open file to its end acknowledges the change.
        char buffer[4096];
        ::lseek(m_fd, 0, SEEK_SET);
        while (::read(m_fd, buffer, sizeof buffer) > 0) {
        }
        poll();
    });
    m_gvfsTimer.start();
    pollGvfs();
    return true;
}

void MountWatcher::stop() {
    m_gvfsTimer.stop();
    // The notifier goes before the descriptor is closed, so that it never watches a closed or
    // reused number.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool MountWatcher::isActive() const { return m_fd >= 0; }

void MountWatcher::poll() {
    const QHash<QString, int> now = snapshot();
    bool any = false;
    for (auto it = m_last.cbegin(); it != m_last.cend(); ++it) {
        // Ids are compared, not just places: a folder whose id goes from 41 to 57 between two
        // polls is reported as unmounted here and as mounted by the loop below.
        if (now.value(it.key(), -1) != it.value()) {
            emit unmounted(it.key());
            any = true;
        }
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (m_last.value(it.key(), -1) != it.value()) {
            emit mounted(it.key());
            any = true;
        }
    }
    m_last = now;
    if (any) emit changed();
}

void MountWatcher::pollGvfs() {
    if (m_gvfsListing) return;  // the last listing has not come back: it may hang
    if (m_gvfsRoots.isEmpty()) {
        // Forgotten, so that a GVfs mount that returns starts afresh with its first listing.
        m_gvfsFolders.clear();
        return;
    }
    m_gvfsListing = true;
    QPointer<MountWatcher> self(this);
    // A share that does not answer holds up only this thread, which works on its own copy of the
    // roots. The watcher may be destroyed meanwhile, so the posted call checks `self` first.
    std::thread([self, roots = m_gvfsRoots, token = DetachedWork::Token()] {
        GvfsListing listing;
        for (const QString& root : roots) {
            QDir dir(root);
            // An unreadable listing says nothing about the folders in it.
            if (!dir.isReadable()) {
                listing.insert(root, std::nullopt);
                continue;
            }
            const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            listing.insert(root, QSet<QString>(names.cbegin(), names.cend()));
        }
        MainThread::post([self, listing] {
            if (self) self->takeGvfsListing(listing);
        });
    }).detach();
}

// Answers from the last listing without touching the disk, so it cannot hang. No value means
// unknown: the parent folder has not been listed.
std::optional<bool> MountWatcher::isGvfsFolderListed(const QString& folder) const {
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0) return std::nullopt;
    const auto listed = m_gvfsFolders.constFind(folder.left(slash));
    if (listed == m_gvfsFolders.cend()) return std::nullopt;
    return listed->contains(folder.mid(slash + 1));
}

void MountWatcher::takeGvfsListing(const GvfsListing& listing) {
    m_gvfsListing = false;
    bool any = false;
    for (auto it = listing.cbegin(); it != listing.cend(); ++it) {
        const QString& root = it.key();
        // A mount no longer in the table, or listed for the first time: its
        // folders are the starting point, not news.
        if (!m_gvfsRoots.contains(root)) continue;
        // Without a listing the known folders stay as they were, so a failed read does not report
        // every share as gone.
        if (!it.value()) continue;
        const QSet<QString>& now = *it.value();
        const auto known = m_gvfsFolders.constFind(root);
        if (known != m_gvfsFolders.cend()) {
            for (const QString& gone : *known - now) {
                emit unmounted(root + QLatin1Char('/') + gone);
                any = true;
            }
            for (const QString& added : now - *known) {
                emit mounted(root + QLatin1Char('/') + added);
                any = true;
            }
        }
        m_gvfsFolders.insert(root, now);
    }
    // Drops roots that are no longer mounted; `erase` already gives the next position, hence no
    // step in the loop's head.
    for (auto it = m_gvfsFolders.begin(); it != m_gvfsFolders.end();)
        it = m_gvfsRoots.contains(it.key()) ? std::next(it) : m_gvfsFolders.erase(it);
    if (any) emit changed();
    // Sent after every listing that comes back, even when nothing changed.
    emit gvfsListed();
}
