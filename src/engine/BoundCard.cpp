#include "engine/BoundCard.h"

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

const QString kLostDomain = QStringLiteral("CardDisconnected");

// How often stillThere() reaches the file system itself: a FUSE card (exFAT
// through its driver) answers a stat of its root from the kernel's cache
// after its device went, and only a call that reaches the driver tells.
constexpr qint64 kReachIntervalMs = 100;

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

BoundCard::BoundCard(const QString& root) : m_root(QDir::cleanPath(root)) {
    // The identity is taken from a descriptor of the root, not kept open: a
    // descriptor held for the whole copy would keep a lazily unmounted card's
    // file system alive (and readable through it), and would make an eject of
    // the card between two files fail as busy.
    const int fd = ::open(QFile::encodeName(m_root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        m_bound = true;
        m_device = info.st_dev;
        m_inode = info.st_ino;
    }
    ::close(fd);
    m_share = DestinationChecks::isNetworkVolume(m_root);
}

bool BoundCard::isThere() { return look(true); }

bool BoundCard::stillThere() {
    if (m_lost) return false;
    const qint64 last = m_lastReachedMs.load();
    const bool due = last < 0 || nowMs() - last >= kReachIntervalMs;
    // Between two looks at a share, it counts as there.
    if (m_share && !due) return true;
    return look(due);
}

bool BoundCard::look(bool reachFileSystem) {
    if (m_lost) return false;
    const QByteArray path = QFile::encodeName(m_root);
    struct stat now {};
    bool there = ::stat(path.constData(), &now) == 0 && (!m_bound || (now.st_dev == m_device && now.st_ino == m_inode));
    if (there && reachFileSystem) {
        struct statfs fs {};
        there = ::statfs(path.constData(), &fs) == 0;
    }
    if (reachFileSystem) m_lastReachedMs = nowMs();
    if (there) return true;
    if (!m_lost.exchange(true))
        Console::line(QStringLiteral("❌ [Copy] The card is no longer the one the copy began on, or cannot be "
                                     "reached: ") +
                      m_root);
    return false;
}

EngineError BoundCard::lostError() const {
    return {kLostDomain, ENODEV, OutcomeTexts::reasonCardDisconnected() + QStringLiteral(": ") + m_root};
}

bool BoundCard::isLostError(const EngineError& error) { return error.domain == kLostDomain; }
