#include "l10n/HistoryTexts.h"

#include "l10n/L10n.h"

namespace HistoryTexts {

QString exportAllAfterLoading() {
    return L10n::localized(QStringLiteral("拷贝历史加载完成后即可全部导出"),
                           QStringLiteral("All reports can be exported once the copy history has loaded"));
}

}  // namespace HistoryTexts
