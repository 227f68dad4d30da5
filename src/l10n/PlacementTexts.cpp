#include "l10n/PlacementTexts.h"

#include "l10n/L10n.h"

namespace PlacementTexts {

QString fileCount(qint64 files) {
    return L10n::filled(QStringLiteral("{1} 个文件"), QStringLiteral("{1} file") + L10n::pluralS(files),
                        {QString::number(files)});
}

QString moreFolders(qint64 folders, qint64 files) {
    return L10n::filled(QStringLiteral("… 另有 {1} 个文件夹，{2} 个文件"),
                        QStringLiteral("… and {1} more folder") + L10n::pluralS(folders) + QStringLiteral(", {2} file") +
                            L10n::pluralS(files),
                        {QString::number(folders), QString::number(files)});
}

QString moreFiles(qint64 files) {
    return L10n::filled(QStringLiteral("… 另有 {1} 个文件"), QStringLiteral("… and {1} more file") + L10n::pluralS(files),
                        {QString::number(files)});
}

QString readingCard() { return L10n::localized(QStringLiteral("正在读取存储卡…"), QStringLiteral("Reading the card…")); }

QString cardUnreadable() { return L10n::localized(QStringLiteral("无法读取存储卡"), QStringLiteral("The card cannot be read")); }

QString projectName(const QString& project) {
    return L10n::filled(QStringLiteral("项目: {1}"), QStringLiteral("Project: {1}"), {project});
}

}  // namespace PlacementTexts
