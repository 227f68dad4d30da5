#include "engine/RootPresence.h"

#include "platform/Console.h"

#include <QFile>

#include <chrono>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace {

// How often stillThere() reaches the file system itself: a share whose server
// went is noticed within this, and a copy of many small files asks the
// share's server no more often than this.
constexpr qint64 kReachIntervalMs = 100;

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

RootPresence::RootPresence(QString root, bool known, dev_t device, ino_t inode, bool share, QString lostLine)
    : m_root(std::move(root)),
      m_known(known),
      m_device(device),
      m_inode(inode),
      m_share(share),
      m_lostLine(std::move(lostLine)) {}

bool RootPresence::stillThere() {
    if (m_lost) return false;
    qint64 last = m_lastReachedMs.load();
    const qint64 now = nowMs();
    const bool due = last < 0 || now - last >= kReachIntervalMs;
    if (m_share && !due) return true;
    // Of the copy's threads that find a look due at the same moment, one
    // asks the share's server; the others go on with the answer it had.
    if (m_share && !m_lastReachedMs.compare_exchange_strong(last, now)) return !m_lost;
    return look(due);
}

bool RootPresence::look(bool reachFileSystem) {
    if (m_lost) return false;
    const QByteArray path = QFile::encodeName(m_root);
    struct stat now {};
    bool there = ::stat(path.constData(), &now) == 0 && (!m_known || (now.st_dev == m_device && now.st_ino == m_inode));
    if (there && reachFileSystem) {
        struct statfs fs {};
        there = ::statfs(path.constData(), &fs) == 0;
    }
    if (reachFileSystem) m_lastReachedMs = nowMs();
    if (there) return true;
    if (!m_lost.exchange(true)) Console::line(QStringLiteral("❌ [Copy] ") + m_lostLine + m_root);
    return false;
}
