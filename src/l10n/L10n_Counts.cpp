// Texts: Counted texts, time left and the cleanup confirmation prompts.
#include "l10n/CountText.h"
#include "l10n/L10n.h"

QString L10n::copyCompletedWithErrors(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("拷贝完成，{1} 个文件校验失败"),
                  QStringLiteral("Copy completed, {1} file") + pluralS(count) + QStringLiteral(" failed verification"),
                  {CountText::grouped(count)});
}

QString L10n::netsFiltered(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("已过滤 {1} 个网盘"),
                  QStringLiteral("{1} network volume") + pluralS(count) + QStringLiteral(" filtered"),
                  {CountText::grouped(count)});
}

QString L10n::cardsScanned(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("已扫描 {1} 张卡"),
                  QStringLiteral("{1} card") + pluralS(count) + QStringLiteral(" scanned"),
                  {CountText::grouped(count)});
}

QString L10n::foldersFiles(int folders, int files) {
    // Each English noun follows its own count.
    return filled(QStringLiteral("{1} 文件夹 · {2} 文件"),
                  QStringLiteral("{1} folder") + pluralS(folders) + QStringLiteral(" · {2} file") + pluralS(files),
                  {CountText::grouped(folders), CountText::grouped(files)});
}

QString L10n::nCards(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("{1} 张存储卡"),
                  QStringLiteral("{1} card") + pluralS(count),
                  {CountText::grouped(count)});
}

QString L10n::nFiles(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("{1} 个文件"),
                  QStringLiteral("{1} file") + pluralS(count),
                  {CountText::grouped(count)});
}

QString L10n::nFolders(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("{1} 个文件夹"),
                  QStringLiteral("{1} folder") + pluralS(count),
                  {CountText::grouped(count)});
}

QString L10n::nEmptyDirs(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("{1} 个空目录"),
                  QStringLiteral("{1} empty dir") + pluralS(count),
                  {CountText::grouped(count)});
}

QString L10n::nTrashFiles(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("{1} 个废纸篓文件"),
                  QStringLiteral("{1} trash file") + pluralS(count),
                  {CountText::grouped(count)});
}

QString L10n::inputToConfirm(const QString& phrase) {
    return filled(QStringLiteral("请输入「{1}」以确认"),
                  QStringLiteral("Type \"{1}\" to confirm"),
                  {phrase});
}

QString L10n::inputHere(const QString& phrase) {
    return filled(QStringLiteral("在此输入 {1}"),
                  QStringLiteral("Type {1} here"),
                  {phrase});
}

QString L10n::formatETA(qint64 seconds) {
    // Truncating division: a negative value never reaches the hour or minute
    // forms, and once hours show, the seconds are dropped.
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    const qint64 secs = seconds % 60;
    if (hours > 0) {
        return filled(QStringLiteral("{1} 时 {2} 分"),
                      QStringLiteral("{1}h {2}m"),
                      {QString::number(hours), QString::number(minutes)});
    }
    if (minutes > 0) {
        return filled(QStringLiteral("{1} 分 {2} 秒"),
                      QStringLiteral("{1}m {2}s"),
                      {QString::number(minutes), QString::number(secs)});
    }
    return filled(QStringLiteral("{1} 秒"),
                  QStringLiteral("{1}s"),
                  {QString::number(secs)});
}
