/*
 * Formats counts with English digit grouping whatever the app's language, and marks figures from a
 * scan that was cut short as lower bounds.
 */
#include "l10n/CountText.h"

#include "l10n/L10n.h"

#include <QLocale>

namespace CountText {

QString grouped(qint64 count) { return QLocale(QLocale::English).toString(count); }

// 1200 gives "1,200", or "1,200+" when `cut` is true.
QString atLeast(qint64 count, bool cut) { return cut ? grouped(count) + QLatin1Char('+') : grouped(count); }

// `bytes` is finished text, so only the plus sign is added.
QString atLeastBytes(const QString& bytes, bool cut) { return cut ? bytes + QLatin1Char('+') : bytes; }

QString sizeUnknown() { return L10n::localized(QStringLiteral("容量未知"), QStringLiteral("Size unknown")); }

QString scanStoppedAtCap() {
    return L10n::localized(QStringLiteral("扫描在条目上限处停止：卡上的文件比这些数字更多"),
                           QStringLiteral("The scan stopped at its limit of entries: the card holds more than these figures"));
}

}  // namespace CountText
