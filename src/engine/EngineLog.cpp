#include "engine/EngineLog.h"

#include "model/FolderDisplayName.h"
#include "platform/AppPaths.h"
#include "platform/PathText.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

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

QString EngineLog::entryText(const QString& message) {
    // A share is named as every other surface names it, where it stands in
    // the sentence; its folders on this machine follow at the end of the
    // line, so the entry reads as the window did and still leads there. A
    // path its writer marked is named whole; elsewhere a share's path is
    // told by its form.
    QStringList shareFolders;
    QString named;
    qsizetype done = 0;
    for (;;) {
        const qsizetype begins = message.indexOf(QChar(PathText::kPathBegins), done);
        const qsizetype ends = begins < 0 ? -1 : message.indexOf(QChar(PathText::kPathEnds), begins + 1);
        if (ends < 0) break;
        named += FolderDisplayName::inText(message.mid(done, begins - done), &shareFolders);
        const QString path = message.mid(begins + 1, ends - begins - 1);
        named += FolderDisplayName::ofPath(path);
        if (FolderDisplayName::isInGvfsShare(path) && !shareFolders.contains(path)) shareFolders << path;
        done = ends + 1;
    }
    named += FolderDisplayName::inText(message.mid(done), &shareFolders);
    // One line per entry: a message of several lines (a lock's refusal)
    // reads on after " · ", so every line of the file begins with its time.
    QStringList lines;
    for (const QString& line : PathText::unmarked(named).split(QRegularExpression(QStringLiteral("[\r\n]+"))))
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
    QString entry = lines.join(QStringLiteral(" · "));
    if (!shareFolders.isEmpty()) entry += QStringLiteral(" [") + shareFolders.join(QStringLiteral(", ")) + QLatin1Char(']');
    return entry;
}

void EngineLog::appendLine(const QString& message) const {
    // One clock reading decides both the file and the time stamp, so a line
    // written at midnight cannot land in one day's file with the other's time.
    const QDateTime time = now().toLocalTime();
    const QString folder = directory();
    if (!AppPaths::ensureDir(folder)) return;
    const QString path = folder + QLatin1Char('/') + fileNameFor(time.date());
    const QByteArray bytes = formatLine(time, entryText(message)).toUtf8();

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
