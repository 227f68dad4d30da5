#include "engine/CleanupTrace.h"

#include "platform/AppPaths.h"
#include "platform/Console.h"
#include "platform/RegularFile.h"

#include <QMutex>
#include <QMutexLocker>

namespace CleanupTrace {

QString traceFilePath() { return AppPaths::logsDir() + QLatin1String("/copier_scan.log"); }

void logToFile(const QString& message) {
    static QMutex mutex;
    const QString stamped = Console::utcStamped(message);
    const QByteArray line = (stamped + QLatin1Char('\n')).toUtf8();

    QMutexLocker lock(&mutex);
    Console::errorLine(stamped);

    // In the user's own log folder, never a shared /tmp name where anyone
    // could plant a link; written as the daily log is.
    if (!AppPaths::ensureDir(AppPaths::logsDir())) return;
    RegularFile::appendLogLine(traceFilePath(), line);
}

}  // namespace CleanupTrace
