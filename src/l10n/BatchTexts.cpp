#include "l10n/BatchTexts.h"

#include "l10n/L10n.h"

namespace BatchTexts {

QString cardsOneAfterAnother() {
    return L10n::localized(QStringLiteral("多卡拷贝：同一网络目标的卡将逐张依次拷贝"),
                           QStringLiteral("Multi-card copy: cards into one network destination copy one after another"));
}

QString cardBytesToWrite(const QString& bytes) {
    return L10n::localized(QStringLiteral("将写入 ") + bytes, QStringLiteral("Writes ") + bytes);
}

QString batchBytesToWrite(const QString& bytes) {
    return L10n::localized(QStringLiteral("全部卡共写入 ") + bytes, QStringLiteral("All cards write ") + bytes);
}

}  // namespace BatchTexts
