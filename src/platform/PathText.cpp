#include "platform/PathText.h"

namespace PathText {

QString withoutTrailingSlash(const QString& path) {
    QString result = path;
    while (result.size() > 1 && result.endsWith(QLatin1Char('/'))) result.chop(1);
    return result;
}

QString lastPathComponent(const QString& path) {
    const QString clean = withoutTrailingSlash(path);
    if (clean == QLatin1String("/")) return clean;
    return clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace PathText
