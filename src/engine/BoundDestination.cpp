#include "engine/BoundDestination.h"

#include "engine/DestinationChecks.h"
#include "l10n/OutcomeTexts.h"
#include "platform/Console.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

const QString kLostDomain = QStringLiteral("DestinationDisconnected");

// How often stillThere() reaches the file system itself: a share whose server
// went is noticed within this, and a copy of many small files asks the
// share's server no more often than this.
constexpr qint64 kReachIntervalMs = 100;

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

BoundDestination::BoundDestination(const QString& root) : m_root(QDir::cleanPath(root)), m_writePath(m_root) {
    const int fd = ::open(QFile::encodeName(m_root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (fd >= 0) ::close(fd);
        return;
    }
    m_fd = fd;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_share = DestinationChecks::isNetworkVolume(m_root);
    // The descriptor's own name in /proc leads to the bound folder whatever is
    // mounted at the chosen path later. Where /proc is not there, the chosen
    // path is written through and only the looks of isThere() guard it.
    const QString throughDescriptor = QStringLiteral("/proc/self/fd/%1").arg(fd);
    struct stat reached {};
    if (::stat(QFile::encodeName(throughDescriptor).constData(), &reached) == 0 && reached.st_dev == m_device &&
        reached.st_ino == m_inode)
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
            out += text.mid(from, end - from);
        } else {
            out += text.mid(from, at - from) + m_root;
        }
        from = end;
    }
    return out + text.mid(from);
}

bool BoundDestination::isThere() { return look(true); }

bool BoundDestination::stillThere() {
    if (m_lost) return false;
    const qint64 last = m_lastReachedMs.load();
    const bool due = last < 0 || nowMs() - last >= kReachIntervalMs;
    // Every look at a share may cross the network: between two, it counts as there.
    if (m_share && !due) return true;
    return look(due);
}

bool BoundDestination::look(bool reachFileSystem) {
    if (m_lost) return false;
    const QByteArray path = QFile::encodeName(m_root);
    // The folder's identity tells a mount point left bare, at once; only a
    // call that reaches the file system itself tells a share whose server
    // went (a network or FUSE file system answers a stat of its root from a
    // cache), and that call may cross the network.
    struct stat now {};
    bool there = ::stat(path.constData(), &now) == 0 && (m_fd < 0 || (now.st_dev == m_device && now.st_ino == m_inode));
    if (there && reachFileSystem) {
        struct statfs fs {};
        there = ::statfs(path.constData(), &fs) == 0;
    }
    if (reachFileSystem) m_lastReachedMs = nowMs();
    if (there) return true;
    if (!m_lost.exchange(true)) {
        const QString line = QStringLiteral("The destination is no longer the drive the copy began on, or cannot be "
                                            "reached: ") +
                             m_root;
        Console::line(QStringLiteral("❌ [Copy] ") + line);
    }
    return false;
}

EngineError BoundDestination::lostError() const {
    return {kLostDomain, ENODEV, OutcomeTexts::reasonDestinationDisconnected() + QStringLiteral(": ") + m_root};
}

bool BoundDestination::isLostError(const EngineError& error) { return error.domain == kLostDomain; }
