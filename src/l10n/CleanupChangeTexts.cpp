// Texts: cards and copies that come and go while the cleanup pane is open,
// and what a deletion kept or could not remove.
#include "l10n/CleanupChangeTexts.h"

#include "l10n/L10n.h"

#include <cerrno>

namespace CleanupChangeTexts {

QString cardsLeft(const QStringList& names) {
    const bool english = L10n::lang() == AppLanguage::english;
    QStringList quoted;
    for (const QString& name : names)
        quoted << (english ? QLatin1Char('"') + name + QLatin1Char('"') : QStringLiteral("「") + name + QStringLiteral("」"));
    return L10n::filled(QStringLiteral("{1} 已卸载，已从清理中移出"),
                        names.size() == 1 ? QStringLiteral("{1} was unmounted and has left cleanup")
                                          : QStringLiteral("{1} were unmounted and have left cleanup"),
                        {quoted.join(english ? QStringLiteral(", ") : QStringLiteral("、"))});
}

QString backFromConfirm(int count) {
    return L10n::filled(QStringLiteral("已返回文件夹选择：{1} 个勾选的文件夹自确认后发生了变化"),
                        count == 1 ? QStringLiteral("Back to folder selection: 1 ticked folder changed since you confirmed it")
                                   : QStringLiteral("Back to folder selection: {1} ticked folders changed since you confirmed them"),
                        {QString::number(count)});
}

QString ticksNotKept(int count) {
    return L10n::filled(QStringLiteral("已重新扫描：{1} 个您勾选的文件夹无法保持勾选"),
                        count == 1 ? QStringLiteral("Scanned again: 1 folder you ticked could not stay ticked")
                                   : QStringLiteral("Scanned again: {1} folders you ticked could not stay ticked"),
                        {QString::number(count)});
}

QString changedFolder(const QString& card, const QString& path, const QString& why) {
    return L10n::filled(QStringLiteral("「{1}」{2}：{3}"), QStringLiteral("\"{1}\" {2}: {3}"), {card, path, why});
}

QString folderNoLongerOnCard() {
    return L10n::localized(QStringLiteral("已不在卡上"), QStringLiteral("no longer on the card"));
}

QString emptyFolderNoLongerEmpty() {
    return L10n::localized(QStringLiteral("已不是空目录"), QStringLiteral("no longer an empty folder"));
}

QString emptyKeptNotEmpty(const QString& path, const QString& entry) {
    return L10n::filled(QStringLiteral("已保留「{1}」：其中现有未列入删除的「{2}」"),
                        QStringLiteral("Kept \"{1}\": it now holds \"{2}\", which was not offered for deletion"),
                        {path, entry});
}

QString emptyKeptHoldsFolder(const QString& path, const QString& folder) {
    return L10n::filled(QStringLiteral("已保留「{1}」：其中有文件夹「{2}」，不随空目录删除"),
                        QStringLiteral("Kept \"{1}\": it holds the folder \"{2}\", which is not removed with an empty folder"),
                        {path, folder});
}

QString changedSinceScan() {
    return L10n::localized(QStringLiteral("扫描后已被改动"), QStringLiteral("changed since the scan"));
}

QString notAFolderOnCard() {
    return L10n::localized(QStringLiteral("已不是卡上的文件夹"), QStringLiteral("not a folder on the card"));
}

QString stillThereAfterRemoval() {
    return L10n::localized(QStringLiteral("删除后仍在卡上"), QStringLiteral("still on the card after its removal"));
}

QString removalError(int error, const QString& systemText) {
    switch (error) {
    case EPERM: return L10n::localized(QStringLiteral("不允许的操作"), QStringLiteral("Operation not permitted"));
    case EACCES: return L10n::localized(QStringLiteral("权限不够"), QStringLiteral("Permission denied"));
    case EROFS: return L10n::localized(QStringLiteral("存储卡为只读"), QStringLiteral("the card is read-only"));
    case EBUSY: return L10n::localized(QStringLiteral("正被占用"), QStringLiteral("in use"));
    case ENOTEMPTY: return L10n::localized(QStringLiteral("目录非空"), QStringLiteral("Directory not empty"));
    case EIO: return L10n::localized(QStringLiteral("读写错误"), QStringLiteral("Input/output error"));
    case ENOENT: return L10n::localized(QStringLiteral("已不在卡上"), QStringLiteral("no longer on the card"));
    case ENOTDIR: return L10n::localized(QStringLiteral("已不是文件夹"), QStringLiteral("no longer a folder"));
    case EXDEV: return L10n::localized(QStringLiteral("位于另一个文件系统"), QStringLiteral("on another file system"));
    case ELOOP: return L10n::localized(QStringLiteral("是一个链接"), QStringLiteral("a link"));
    case ENAMETOOLONG: return L10n::localized(QStringLiteral("名称过长"), QStringLiteral("name too long"));
    case ECANCELED: return L10n::localized(QStringLiteral("删除已停止"), QStringLiteral("the deletion was stopped"));
    default: break;
    }
    return systemText;
}

QString stayedSummary(int count, const QList<std::pair<QString, int>>& reasons) {
    const bool english = L10n::lang() == AppLanguage::english;
    QStringList parts;
    for (const auto& [reason, stayed] : reasons) {
        if (reasons.size() == 1) parts << reason;
        else parts << (english ? QStringLiteral("%1 (%2)") : QStringLiteral("%1（%2）")).arg(reason).arg(stayed);
    }
    const QString why = parts.join(english ? QStringLiteral("; ") : QStringLiteral("；"));
    return L10n::filled(QStringLiteral("{1} 个所选项目未能删除，仍留在卡上：{2}"),
                        count == 1 ? QStringLiteral("1 chosen item could not be removed and stayed on the card: {2}")
                                   : QStringLiteral("{1} chosen items could not be removed and stayed on the card: {2}"),
                        {QString::number(count), why});
}

QString stayedHeading(int count) {
    return L10n::filled(QStringLiteral("未能删除，仍在卡上（{1}）"),
                        QStringLiteral("Could not be removed, still on the card ({1})"), {QString::number(count)});
}

QString keptByChoiceHeading() {
    return L10n::localized(QStringLiteral("未勾选，已保留"), QStringLiteral("Not chosen, kept"));
}

QString stayedCopyChanged() {
    return L10n::localized(QStringLiteral("其副本在校验后已在目标位置被更改"),
                           QStringLiteral("its copy changed at the destination since it was verified"));
}

QString stayedCopyMissing() {
    return L10n::localized(QStringLiteral("其已校验的副本已不在目标位置"),
                           QStringLiteral("its verified copy is no longer at the destination"));
}

QString stayedCopyDestinationGone() {
    return L10n::localized(QStringLiteral("其已校验副本所在的目标位置未连接"),
                           QStringLiteral("the destination of its verified copy is not connected"));
}
}  // namespace CleanupChangeTexts
