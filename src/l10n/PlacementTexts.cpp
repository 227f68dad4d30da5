/*
 * Supplies the labels for showing where a card's files will go: file counts, what a shortened list
 * leaves out, the state of reading the card, and the choice between continuing an earlier copy and
 * starting in the newly named folder. Counts arrive as numbers and are grouped here; folder and
 * project names are inserted as given.
 */
#include "l10n/PlacementTexts.h"

#include "l10n/CountText.h"
#include "l10n/L10n.h"

using CountText::grouped;

namespace PlacementTexts {

QString fileCount(qint64 files) {
    // The ending joins the English template before it is filled: for 3 files "{1} file" becomes
    // "{1} files", then "3 files".
    return L10n::filled(QStringLiteral("{1} 个文件"), QStringLiteral("{1} file") + L10n::pluralS(files),
                        {grouped(files)});
}

QString moreFolders(qint64 folders, qint64 files) {
    // Folders and files take their endings separately, since one folder may hold many files.
    return L10n::filled(QStringLiteral("… 另有 {1} 个文件夹，{2} 个文件"),
                        QStringLiteral("… and {1} more folder") + L10n::pluralS(folders) + QStringLiteral(", {2} file") +
                            L10n::pluralS(files),
                        {grouped(folders), grouped(files)});
}

QString moreFiles(qint64 files) {
    return L10n::filled(QStringLiteral("… 另有 {1} 个文件"), QStringLiteral("… and {1} more file") + L10n::pluralS(files),
                        {grouped(files)});
}

QString readingCard() { return L10n::localized(QStringLiteral("正在读取存储卡…"), QStringLiteral("Reading the card…")); }

QString cardUnreadable() { return L10n::localized(QStringLiteral("无法读取存储卡"), QStringLiteral("The card cannot be read")); }

QString projectName(const QString& project) {
    return L10n::filled(QStringLiteral("项目: {1}"), QStringLiteral("Project: {1}"), {project});
}

QString earlierCopyStopped(qint64 completed, qint64 total, const QString& folder) {
    // Chinese names the folder {3} first, so the numbers follow the value list, not the reading
    // order.
    return L10n::filled(QStringLiteral("此卡之前的一次拷贝在 {3} 中停止，已完成 {1} / {2} 个文件"),
                        QStringLiteral("An earlier copy of this card stopped at {1} of {2} files in {3}"),
                        {grouped(completed), grouped(total), folder});
}

QString continueEarlierCopy(const QString& folder) {
    return L10n::filled(QStringLiteral("在 {1} 中继续（保留已拷贝的文件）"),
                        QStringLiteral("Continue in {1} (the files already there are kept)"), {folder});
}

QString copyIntoNamedFolder(const QString& folder) {
    return L10n::filled(QStringLiteral("拷贝到现在命名的 {1}"), QStringLiteral("Copy into {1}, as named now"), {folder});
}

QString continuesEarlierCopy() {
    return L10n::localized(QStringLiteral("继续之前的拷贝"), QStringLiteral("continues the earlier copy"));
}

}  // namespace PlacementTexts
