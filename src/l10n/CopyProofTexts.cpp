/*
 * Tells the user, in Chinese or English, that a copy whose verification records were not saved
 * will not let cleanup delete card files.
 */
#include "l10n/CopyProofTexts.h"

#include "l10n/L10n.h"

namespace CopyProofTexts {

QString recordsUnwritten() {
    return L10n::localized(
        QStringLiteral("未能保存此次拷贝的逐文件校验记录：清理不会凭此次拷贝删除存储卡上的文件。"),
        QStringLiteral("The record of every verified file of this copy could not be saved: cleanup will not "
                       "take this copy as proof to delete the card's files."));
}

}  // namespace CopyProofTexts
