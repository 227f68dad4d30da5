#include "engine/EngineLog.h"

#include "model/FolderDisplayName.h"
#include "platform/AppPaths.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

EngineLog::EngineLog(QString directory, Clock clock) : m_directory(std::move(directory)), m_clock(std::move(clock)) {}

void EngineLog::append(const QString& message) { EngineLog().appendLine(message); }

void EngineLog::pruneOld() { EngineLog().pruneOldLogs(); }

QString EngineLog::directory() const { return m_directory.isEmpty() ? AppPaths::logsDir() : m_directory; }

QDateTime EngineLog::now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

QString EngineLog::fileNameFor(const QDate& day) {
    return QStringLiteral("Vovi_") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

QString EngineLog::formatLine(const QDateTime& time, const QString& message) {
    return QLatin1Char('[') + time.toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral("] ") + message +
           QLatin1Char('\n');
}

void EngineLog::appendLine(const QString& message) const {
    // One clock reading decides both the file and the time stamp, so a line
    // written at midnight cannot land in one day's file with the other's time.
    const QDateTime time = now().toLocalTime();
    const QString folder = directory();
    if (!AppPaths::ensureDir(folder)) return;
    const QString path = folder + QLatin1Char('/') + fileNameFor(time.date());
    // A share is named as every other surface names it, its folder on this
    // machine after the name, so the log reads as the window did.
    const QByteArray bytes = formatLine(time, FolderDisplayName::inText(message, true)).toUtf8();

    // Never waits on a FIFO or device standing in the log's place: a line
    // that cannot be logged is dropped, the copy goes on.
    RegularFile::appendLogLine(path, bytes);
}

void EngineLog::pruneOldLogs() const {
    // Linux keeps no settable creation time, so a log's age is its last
    // change: a day's file stops changing when its day ends.
    QDir folder(directory());
    if (!folder.exists()) return;
    const qint64 cutoff = now().toSecsSinceEpoch() - kMaxAgeSeconds;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0 || name.mid(dot + 1) != QLatin1String("log")) continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (qint64(info.st_mtim.tv_sec) < cutoff) ::unlink(path.constData());
    }
}
