/*
 * Ties a copy's destination to the folder found at its path when the copy begins. The constructor
 * opens that folder, gives its device and inode to a RootPresence, and picks the path to write
 * through: the descriptor's /proc name if it checks out, else the cleaned root. Since texts may
 * then carry the /proc name, shown() puts the chosen root back.
 */
#include "engine/BoundDestination.h"

#include "engine/DestinationChecks.h"
#include "l10n/OutcomeTexts.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLostDomain = QStringLiteral("DestinationDisconnected");
const QString kLostLine =
    QStringLiteral("The destination is no longer the drive the copy began on, or cannot be reached: ");

}  // namespace

BoundDestination::BoundDestination(const QString& root) : m_root(QDir::cleanPath(root)), m_writePath(m_root) {
    const int fd = ::open(QFile::encodeName(m_root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    // A root that cannot be opened as a directory or examined gets an unbound presence, and
    // writing goes through the plain path.
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (fd >= 0) ::close(fd);
        m_presence = std::make_unique<RootPresence>(m_root, false, 0, 0, false, kLostLine);
        return;
    }
    // Stays open until the destructor, because the /proc name leads to the folder only while this
    // descriptor exists.
    m_fd = fd;
    m_presence = std::make_unique<RootPresence>(m_root, true, info.st_dev, info.st_ino,
                                                DestinationChecks::isNetworkVolume(m_root), kLostLine);
    // The descriptor's own name in /proc leads to the bound folder whatever is
    // mounted at the chosen path later. Where /proc is not there, the chosen
    // path is written through and only the looks of isThere() guard it.
    const QString throughDescriptor = QStringLiteral("/proc/self/fd/%1").arg(fd);
    struct stat reached {};
    // stat follows the /proc link, so equal device and inode numbers prove that it reaches the
    // bound folder.
    if (::stat(QFile::encodeName(throughDescriptor).constData(), &reached) == 0 && reached.st_dev == info.st_dev &&
        reached.st_ino == info.st_ino)
        m_writePath = throughDescriptor;
}

BoundDestination::~BoundDestination() {
    if (m_fd >= 0) ::close(m_fd);
}

QString BoundDestination::shown(const QString& text) const {
    if (m_writePath == m_root || !text.contains(m_writePath)) return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(m_writePath, from);
        if (at < 0) break;
        const qsizetype end = at + m_writePath.size();
        // "/proc/self/fd/3" is no prefix of "/proc/self/fd/37".
        if (end < text.size() && text[end].isDigit()) {
            // With write path /proc/self/fd/3 and root /mnt/a, "/proc/self/fd/3/x" becomes
            // "/mnt/a/x", while "/proc/self/fd/37/x" is copied unchanged.
            out += text.mid(from, end - from);
        } else {
            out += text.mid(from, at - from) + m_root;
        }
        from = end;
    }
    return out + text.mid(from);
}

EngineError BoundDestination::lostError() const {
    return EngineError::described(kLostDomain, ENODEV, [&] {
        return OutcomeTexts::reasonDestinationDisconnected() + QStringLiteral(": ") + m_root;
    });
}

// Goes by the domain alone, so the wording of the message does not matter.
bool BoundDestination::isLostError(const EngineError& error) { return error.domain == kLostDomain; }
