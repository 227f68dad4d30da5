#include "engine/CopyRoom.h"

#include "engine/DestinationChecks.h"
#include "platform/BeneathRoot.h"

#include <QDir>

#include <algorithm>

#include <sys/stat.h>

namespace {

// A folder's listing entry for one name, as exFAT keeps it: a file entry, a
// stream entry and one name entry a 15 characters. More than ext4 (8 bytes
// and the name) or FAT (one 32-byte entry a 13 characters and a short one)
// take for most names: a folder's room is never asked for too small.
qint64 entryBytes(const QString& name) { return 32 * (2 + (qint64(name.size()) + 14) / 15); }

qint64 roundedUp(qint64 bytes, qint64 unit) {
    if (bytes <= 0) return 0;
    return ((bytes + unit - 1) / unit) * unit;
}

}  // namespace

CopyRoom::CopyRoom(const QString& root, std::optional<qint64> unit)
    : m_root(QDir::cleanPath(root)), m_unit(unit && *unit > 0 ? unit : std::nullopt) {}

std::optional<qint64> CopyRoom::unitAt(const QString& folder, std::optional<bool> isLocal) {
    const DestinationChecks::SpaceFigures figures = DestinationChecks::probeSpace(folder);
    const bool local = isLocal ? *isLocal : figures.isLocal.value_or(false);
    if (!local || !figures.readError.isEmpty()) return std::nullopt;
    return figures.allocationUnit;
}

qint64 CopyRoom::fileRoom(qint64 bytes) const { return m_unit ? roundedUp(bytes, *m_unit) : std::max<qint64>(bytes, 0); }

void CopyRoom::add(const QString& target, qint64 size, qint64 held) {
    m_files += std::max<qint64>(0, fileRoom(size) - fileRoom(std::clamp<qint64>(held, 0, size)));
    // A share's folders are counted in no unit: its figure is the bytes.
    if (m_unit) noteName(target);
}

void CopyRoom::noteName(const QString& path) {
    // Each name goes into its folder; a folder the copy makes is a name in
    // the folder above it, up to the first folder that stands (or the root).
    QString name = path;
    while (true) {
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) return;
        const QString folder = name.left(slash);
        if (folder.size() <= m_root.size()) return;  // the root and above are never made
        const auto made = m_made.find(folder);
        if (made != m_made.end()) {
            made->entryBytes += entryBytes(name.mid(slash + 1));
            return;
        }
        auto there = m_there.constFind(folder);
        if (there == m_there.cend()) {
            struct stat info {};
            there = m_there.insert(folder, BeneathRoot::statPath(folder, &info) == 0);
        }
        if (*there) return;
        m_made.insert(folder, MadeFolder{entryBytes(name.mid(slash + 1))});
        name = folder;
    }
}

qint64 CopyRoom::total() const {
    qint64 folders = 0;
    if (m_unit)
        for (const MadeFolder& folder : m_made) folders += std::max(*m_unit, roundedUp(folder.entryBytes, *m_unit));
    return m_files + folders;
}
