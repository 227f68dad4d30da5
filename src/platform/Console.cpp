/*
 * Writes text as UTF-8 lines to standard output or standard error, with one lock shared by both
 * streams.
 */
#include "platform/Console.h"

#include "platform/PathText.h"

#include <QByteArray>
#include <QDateTime>

#include <cstdio>
#include <mutex>

namespace Console {

namespace {

void wholeLine(const QString& text, std::FILE* stream) {
    static std::mutex mutex;
    const QByteArray bytes = PathText::unmarked(text).toUtf8() + '\n';
    const std::lock_guard<std::mutex> lock(mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Standard output into a pipe or file is buffered in blocks, so without this a line could sit
    // unseen for long.
    std::fflush(stream);
}

}  // namespace

void line(const QString& text) { wholeLine(text, stdout); }

QString utcStamped(const QString& text) {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1String(" +0000 ") +
           text;
}

void errorLine(const QString& text) { wholeLine(text, stderr); }

}  // namespace Console
