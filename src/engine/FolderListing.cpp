#include "engine/FolderListing.h"

#include "platform/BeneathRoot.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

FolderListing::FolderListing(Stops stops) : m_stops(std::move(stops)), m_namesLeft(m_stops.nameBound) {}

bool FolderListing::cancelled() const { return m_stops.cancel && m_stops.cancel->load(); }
bool FolderListing::driveGone() const { return m_stops.driveThere && !m_stops.driveThere(); }

QString FolderListing::keyOf(const QString& name) {
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

FolderListing::Folder FolderListing::list(const QString& folder) {
    Folder result;
    const int fd = BeneathRoot::openPath(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        // Only a name missing on the way says nothing is beneath; a link in
        // the way (ELOOP) or anything else leaves the targets to be looked at.
        result.missing = errno == ENOENT;
        return result;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return result;
    }
    // A listing that stops before its end is no listing: the names it read
    // are let go, and their share of the bound given back.
    qint64 taken = 0;
    bool complete = false;
    for (;;) {
        // Cancel is looked at for every name (a slow server gives few at a
        // time); the drive, which may take a call to reach, now and then.
        if (cancelled() || (taken % kNamesBetweenLooks == 0 && driveGone())) break;
        errno = 0;
        const struct dirent* entry = ::readdir(dir);
        if (!entry) {
            complete = errno == 0;  // else an error cut it short
            break;
        }
        // Every entry counts, "." and ".." and names given again among them:
        // a server may give those without end too.
        if (m_namesLeft.fetch_sub(1) <= 0) {
            m_namesLeft.fetch_add(1);
            break;
        }
        ++taken;
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") result.names.insert(keyOf(QFile::decodeName(name)));
    }
    result.listed = complete;
    result.held = taken;
    if (!complete) {
        result.names = {};
        m_namesLeft.fetch_add(taken);
        result.held = 0;
    }
    ::closedir(dir);
    return result;
}

bool FolderListing::surelyAbsent(const QString& target) {
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0) return false;
    const QString folder = target.left(slash);
    const QString key = keyOf(target.mid(slash + 1));
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_folders.find(folder);
    if (it == m_folders.end()) {
        // Listed outside the lock: other folders are answered meanwhile. Two
        // threads that list one folder at once keep the first listing.
        lock.unlock();
        Folder listed = list(folder);
        lock.lock();
        it = m_folders.find(folder);
        if (it == m_folders.end())
            it = m_folders.insert(folder, std::move(listed));
        else
            m_namesLeft.fetch_add(listed.held);
    }
    if (it->missing) return true;
    return it->listed && !it->names.contains(key);
}
