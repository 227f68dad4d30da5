#include "views/shared/Fonts.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFontInfo>
#include <QRegularExpression>

namespace Fonts {

namespace {

// The body text the design sizes were picked for.
constexpr double kDesignBodyPixels = 13.0;

}  // namespace

double scale() {
    // QFontInfo resolves a font given in points through the screen's DPI, so
    // a raised font DPI counts as a larger font just as a larger point size does.
    const double pixels = QFontInfo(QApplication::font()).pixelSize();
    return std::max(1.0, pixels / kDesignBodyPixels);
}

int scaled(int designPixels) { return static_cast<int>(std::lround(designPixels * scale())); }

QString scaledSheet(const QString& styleSheet) {
    static const QRegularExpression fontSize(QStringLiteral("font-size:\\s*(\\d+)px"));
    const double factor = scale();
    if (factor == 1.0) return styleSheet;
    QString result;
    result.reserve(styleSheet.size());
    qsizetype last = 0;
    for (auto it = fontSize.globalMatch(styleSheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(styleSheet).mid(last, match.capturedStart() - last);
        result += QStringLiteral("font-size: %1px").arg(std::lround(match.captured(1).toInt() * factor));
        last = match.capturedEnd();
    }
    result += QStringView(styleSheet).mid(last);
    return result;
}

QFont monospaced(int pixelSize, QFont base) {
    base.setFamily(QStringLiteral("DejaVu Sans Mono"));
    base.setStyleHint(QFont::Monospace);
    base.setPixelSize(scaled(pixelSize));
    return base;
}

}  // namespace Fonts
