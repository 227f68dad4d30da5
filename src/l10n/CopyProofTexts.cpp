#include "l10n/CopyProofTexts.h"

#include "l10n/L10n.h"

namespace CopyProofTexts {

QString recordsUnwritten() {
    return L10n::localized(
        QStringLiteral("未能保存此次拷贝的逐文件校验记录：清理不会凭此次拷贝删除存储卡上的文件。"),
        QStringLiteral("The record of every verified file of this copy could not be saved: cleanup will not "
                       "take this copy as proof to delete the card's files."));
}

QString unseenChangesTitle() {
    return L10n::localized(QStringLiteral("有些改动无法察觉"), QStringLiteral("Some changes cannot be seen"));
}

QString unseenChangesAt(const QString& destination) {
    return L10n::filled(
        QStringLiteral("{1} 的文件系统不记录自己的更改时间：若拷贝被改写后大小和修改时间保持不变，清理无法察觉。"),
        QStringLiteral("The file system of {1} keeps no change time of its own: a copy written over with its size "
                       "and modification time kept cannot be seen there."),
        {destination});
}

}  // namespace CopyProofTexts
