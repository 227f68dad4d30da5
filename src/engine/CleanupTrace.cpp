#include "engine/CleanupTrace.h"

#include "platform/AppPaths.h"
#include "platform/Console.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>


#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CleanupTrace {

QString traceFilePath() { return AppPaths::logsDir() + QLatin1String("/copier_scan.log"); }

void logToFile(const QString& message) {
    static QMutex mutex;
    const QString stamped = Console::utcStamped(message);
    const QByteArray line = (stamped + QLatin1Char('\n')).toUtf8();

    QMutexLocker lock(&mutex);
    Console::errorLine(stamped);

    // The trace used to live under a fixed name in the shared /tmp, where anyone
    // could plant a link in its place; the user's own log folder has no such risk,
    // and the file is still opened without following a link and kept private.
    const QString folder = AppPaths::logsDir();
    if (!AppPaths::ensureDir(folder)) return;
    const int fd = RegularFile::openToAppend(traceFilePath(), 0600);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
        const char* data = line.constData();
        qsizetype left = line.size();
        while (left > 0) {
            const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
            if (written <= 0) break;
            data += written;
            left -= written;
        }
    }
    ::close(fd);
}

}  // namespace CleanupTrace
