// Texts: cards and copies that come and go while the cleanup pane is open,
// and the empty folders a deletion kept.
#include "l10n/CleanupChangeTexts.h"

#include "l10n/L10n.h"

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

QString emptyKeptFailed(const QString& path, const QString& reason) {
    return L10n::filled(QStringLiteral("已保留「{1}」：{2}"), QStringLiteral("Kept \"{1}\": {2}"), {path, reason});
}

}  // namespace CleanupChangeTexts
