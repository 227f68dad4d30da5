/*
 * Repairs or judges names and paths purely as text, without asking the file system, so symbolic
 * links are not followed. The two functions that make something safe always give a usable segment
 * or drop empty parts; the two that test leave the path as it is.
 */
#include "platform/PathSafety.h"

#include <QDir>
#include <QStringList>

namespace PathSafety {
namespace {

QString replaceSeparators(QString name) {
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QChar(u'\0'), QLatin1Char('_'));
    return name;
}

bool isUnusable(const QString& name) {
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..");
}

}  // namespace

QString safeSegment(const QString& name, const QString& fallback) {
    // Separators go first, so "../x" becomes the harmless single name ".._x".
    const QString segment = replaceSeparators(name);
    if (!isUnusable(segment)) return segment;
    const QString safeFallback = replaceSeparators(fallback);
    return isUnusable(safeFallback) ? QStringLiteral("_") : safeFallback;
}

// "a//../b" becomes "a/_/b": the ".." is replaced, not resolved.
QString safeRelativePath(const QString& relativePath) {
    QStringList parts;
    for (const QString& part : relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts << safeSegment(part);
    return parts.join(QLatin1Char('/'));
}

bool isUnderRoot(const QString& root, const QString& path) {
    if (root.isEmpty() || path.isEmpty()) return false;
    const QString cleanRoot = QDir::cleanPath(root);
    const QString cleanPath = QDir::cleanPath(path);
    if (cleanPath == cleanRoot) return true;
    // The slash keeps "/media/card2" from counting as below "/media/card". The root "/" has one
    // already, and a second would match nothing.
    const QString prefix = cleanRoot.endsWith(QLatin1Char('/')) ? cleanRoot : cleanRoot + QLatin1Char('/');
    return cleanPath.startsWith(prefix);
}

bool isSafeRelativePath(const QString& relativePath) {
    if (relativePath.isEmpty() || relativePath.startsWith(QLatin1Char('/'))) return false;
    if (relativePath.contains(QChar(u'\0'))) return false;
    // Only a whole part counts: "a..b" passes, while "a/../b" is refused though it would stay
    // inside.
    for (const QString& part : relativePath.split(QLatin1Char('/')))
        if (part == QLatin1String("..")) return false;
    return true;
}

}  // namespace PathSafety
