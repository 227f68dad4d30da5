#include "views/shared/WrappingPaths.h"

namespace WrappingPaths {

QString breakable(const QString& text) {
    static const QChar kZeroWidthSpace(0x200B);
    QString result;
    result.reserve(text.size() + text.count(QLatin1Char('/')));
    for (qsizetype i = 0; i < text.size(); ++i) {
        result += text.at(i);
        const bool pathGoesOn = i + 1 < text.size() && !text.at(i + 1).isSpace() && text.at(i + 1) != QLatin1Char('/');
        if (text.at(i) == QLatin1Char('/') && pathGoesOn) result += kZeroWidthSpace;
    }
    return result;
}

}  // namespace WrappingPaths
