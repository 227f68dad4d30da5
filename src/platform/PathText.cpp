/*
 * Trims paths for display and comparison, and sets or removes the marks around a path within a
 * sentence.
 */
#include "platform/PathText.h"

namespace PathText {

QString withoutTrailingSlash(const QString& path) {
    // Stops at one character, so "//" ends as "/" and not as an empty text.
    QString result = path;
    while (result.size() > 1 && result.endsWith(QLatin1Char('/'))) result.chop(1);
    return result;
}

QString lastPathComponent(const QString& path) {
    const QString clean = withoutTrailingSlash(path);
    if (clean == QLatin1String("/")) return clean;
    // Without a slash the index is -1, and the whole text is kept.
    return clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1);
}

QString marked(const QString& path) { return QChar(kPathBegins) + path + QChar(kPathEnds); }

QString unmarked(const QString& text) {
    if (!text.contains(QChar(kPathBegins)) && !text.contains(QChar(kPathEnds))) return text;
    QString result = text;
    result.remove(QChar(kPathBegins));
    result.remove(QChar(kPathEnds));
    return result;
}

}  // namespace PathText
