#pragma once

#include "support/ImmutableEntry.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder that refuses every new file, also for root (tests may run as
// root, who writes through any permission bits):
// - immutable: marked as `chattr +i` marks it (needs a file system that keeps
//   the mark and the right to set it); a user other than root, who cannot
//   set it, gets the folder's write permission taken away instead;
// - readOnlyMount: the folder bound over itself read-only (needs the right
//   to mount).
// Whatever was done is undone when it goes, so the folder can be removed.
class RefusedFolder {
public:
    enum class Kind { immutable, readOnlyMount };

    RefusedFolder(const QString& path, Kind kind) : m_path(QFile::encodeName(path)) {
        QDir().mkpath(path);
        if (kind == Kind::immutable) {
            m_immutable.emplace(path);
            if (!m_immutable->isSet() && ::geteuid() != 0 && ::chmod(m_path.constData(), 0555) == 0)
                m_chmodded = true;
        } else if (::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) == 0) {
            m_mounted = true;
            ::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
        }
    }
    ~RefusedFolder() {
        if (m_chmodded) ::chmod(m_path.constData(), 0755);
        if (m_mounted) ::umount2(m_path.constData(), MNT_DETACH);
    }
    RefusedFolder(const RefusedFolder&) = delete;
    RefusedFolder& operator=(const RefusedFolder&) = delete;

    // Whether a file really cannot be made in it.
    bool refuses() const {
        const QByteArray probe = m_path + "/.probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }

private:
    QByteArray m_path;
    std::optional<ImmutableEntry> m_immutable;  // takes its mark off when it goes
    bool m_chmodded = false;
    bool m_mounted = false;
};
