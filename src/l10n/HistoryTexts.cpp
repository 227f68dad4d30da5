#include "l10n/HistoryTexts.h"

#include "l10n/L10n.h"

namespace HistoryTexts {

QString exportAllAfterLoading() {
    return L10n::localized(QStringLiteral("拷贝历史加载完成后即可全部导出"),
                           QStringLiteral("All reports can be exported once the copy history has loaded"));
}

QString durationHours(qint64 hours) {
    return L10n::filled(QStringLiteral("{1}小时"), QStringLiteral("{1}h"), {QString::number(hours)});
}

QString durationMinutes(int minutes) {
    return L10n::filled(QStringLiteral("{1}分钟"), QStringLiteral("{1}m"), {QString::number(minutes)});
}

QString durationSeconds(int seconds) {
    return L10n::filled(QStringLiteral("{1}秒"), QStringLiteral("{1}s"), {QString::number(seconds)});
}

QString durationJoiner() { return L10n::localized(QString(), QStringLiteral(" ")); }

}  // namespace HistoryTexts
