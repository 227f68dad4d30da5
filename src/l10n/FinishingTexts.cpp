/*
 * Supplies the window's lines for the last steps of a copy and for the controls held back until it
 * ends. Each call picks the language afresh through L10n::localized, so a text already fetched
 * keeps its old language until the caller fetches it again.
 */
#include "l10n/FinishingTexts.h"

#include "l10n/L10n.h"

namespace FinishingTexts {

QString writingChecksumManifests() {
    return L10n::localized(QStringLiteral("正在写入校验清单…"), QStringLiteral("Writing checksum manifests…"));
}

QString writingCopiesToDisk() {
    return L10n::localized(QStringLiteral("正在将拷贝写入磁盘…"), QStringLiteral("Writing the copies to the disk…"));
}

QString markingTheCard() {
    return L10n::localized(QStringLiteral("正在标记存储卡…"), QStringLiteral("Marking the card…"));
}

QString writingDeliveryReport() {
    return L10n::localized(QStringLiteral("正在写入交付报告…"), QStringLiteral("Writing the delivery report…"));
}

QString copyUnderWay() {
    return L10n::localized(QStringLiteral("拷贝进行中，结束后才能开始新的拷贝"),
                           QStringLiteral("A copy is under way: a new one can start once it has ended"));
}

QString notWhileCopying() {
    return L10n::localized(QStringLiteral("拷贝结束前不可用"), QStringLiteral("Not until the copy has ended"));
}

}  // namespace FinishingTexts
