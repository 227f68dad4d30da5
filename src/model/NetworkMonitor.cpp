/*
 * Answers two questions from two sources: statfs on the path tells whether it lies on SMB, and the
 * mount table tells which server is behind it. smbServerOf asks them in that order, so the table
 * is read only for a path that passed the first test. A GVfs share is recognised by its folder
 * name in the path, which also carries the server.
 */
#include "model/NetworkMonitor.h"

#include "platform/PathText.h"
#include "platform/TextUtil.h"
#include "platform/VolumeLister.h"

#include <QFile>

#include <sys/vfs.h>

namespace {

constexpr unsigned long kCifsMagic = 0xFF534D42UL;
constexpr unsigned long kSmb2Magic = 0xFE534D42UL;
constexpr unsigned long kSmbMagic = 0x517BUL;

// The GVfs folder of an SMB share inside `path`, e.g. "smb-share:server=nas,share=Media".
QString gvfsSmbFolder(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Starts at 1 because each part is judged together with the folder directly above it.
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts.at(i - 1) == QLatin1String("gvfs") && parts.at(i).startsWith(QLatin1String("smb-share:")))
            return parts.at(i);
    return {};
}

}  // namespace

namespace NetworkMonitor {

std::optional<QString> smbServerOf(const QString& path) {
    if (!isSMBMount(path)) return std::nullopt;
    return resolveSMBServerIP(path);
}

bool isSMBMount(const QString& path) {
    if (path.isEmpty()) return false;
    struct statfs st {};
    if (::statfs(QFile::encodeName(path).constData(), &st) != 0) return false;
    // The step through unsigned int keeps a negative 32-bit f_type from being sign-extended, which
    // would stop 0xFF534D42 from matching.
    const auto magic = static_cast<unsigned long>(static_cast<unsigned int>(st.f_type));
    if (magic == kCifsMagic || magic == kSmb2Magic || magic == kSmbMagic) return true;
    return !gvfsSmbFolder(path).isEmpty();
}

QString serverFromSource(const QString& source) {
    QString rest = source;
    if (rest.startsWith(QLatin1String("//"))) rest = rest.mid(2);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash >= 0) rest = rest.left(slash);
    return TextUtil::trimSpacesAndTabs(rest);
}

QString serverFromTable(const QList<MountEntry>& table, const QString& mountPath) {
    if (mountPath.isEmpty()) return {};
    // The exact mount point, unescaped: "Media" never answers for "Media Backup".
    if (const MountEntry* entry = MountTable::visibleAt(table, mountPath)) {
        if (MountTable::isSmbFileSystem(entry->fsType)) return serverFromSource(entry->source);
        // Another file system mounted exactly here settles the answer, and the GVfs name is not
        // tried.
        return {};
    }
    const QString folder = gvfsSmbFolder(PathText::withoutTrailingSlash(mountPath));
    if (!folder.isEmpty() && PathText::withoutTrailingSlash(mountPath).endsWith(QLatin1Char('/') + folder))
        return VolumeFacts::gvfsField(folder, QStringLiteral("server"));
    return {};
}

QString resolveSMBServerIP(const QString& mountPath, const QString& mountInfoPath) {
    return serverFromTable(MountTable::read(mountInfoPath), mountPath);
}

}  // namespace NetworkMonitor
