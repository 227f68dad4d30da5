#include "platform/MountWatcher.h"

#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

MountWatcher::MountWatcher(QString mountInfoPath, QObject* parent) : QObject(parent), m_path(std::move(mountInfoPath)) {
    m_last = snapshot();
}

MountWatcher::~MountWatcher() { stop(); }

QHash<QString, int> MountWatcher::snapshot() const {
    QHash<QString, int> result;
    for (const MountEntry& entry : MountTable::read(m_path)) result.insert(entry.mountPoint, entry.mountId);
    return result;
}

bool MountWatcher::start() {
    if (m_fd >= 0) return true;
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) return false;
    m_last = snapshot();
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        // Reading the open file to its end acknowledges the change.
        char buffer[4096];
        ::lseek(m_fd, 0, SEEK_SET);
        while (::read(m_fd, buffer, sizeof buffer) > 0) {
        }
        poll();
    });
    return true;
}

void MountWatcher::stop() {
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
