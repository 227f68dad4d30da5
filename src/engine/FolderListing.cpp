#include "engine/FolderListing.h"

#include "platform/BeneathRoot.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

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
    errno = 0;
    while (const struct dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") result.names.insert(keyOf(QFile::decodeName(name)));
        errno = 0;
    }
    // A listing cut short by an error is no listing.
    result.listed = errno == 0;
    if (!result.listed) result.names.clear();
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
        if (it == m_folders.end()) it = m_folders.insert(folder, std::move(listed));
    }
    if (it->missing) return true;
    return it->listed && !it->names.contains(key);
}
