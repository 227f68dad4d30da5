#include "l10n/PlacementTexts.h"

#include "l10n/L10n.h"
#include "platform/TextUtil.h"

#include <QStringList>

namespace {

QString pick(const QString& zh, const QString& en, const QStringList& arguments = {}) {
    return TextUtil::fill(L10n::lang() == AppLanguage::english ? en : zh, arguments);
}

// The English plural ending: "s" unless the count is exactly 1.
QString s(qint64 count) { return count == 1 ? QString() : QStringLiteral("s"); }

}  // namespace

namespace PlacementTexts {

QString fileCount(qint64 files) {
    return pick(QStringLiteral("{1} 个文件"), QStringLiteral("{1} file") + s(files), {QString::number(files)});
}

QString moreFolders(qint64 folders, qint64 files) {
    return pick(QStringLiteral("… 另有 {1} 个文件夹，{2} 个文件"),
                QStringLiteral("… and {1} more folder") + s(folders) + QStringLiteral(", {2} file") + s(files),
                {QString::number(folders), QString::number(files)});
}

QString moreFiles(qint64 files) {
    return pick(QStringLiteral("… 另有 {1} 个文件"), QStringLiteral("… and {1} more file") + s(files),
                {QString::number(files)});
}

QString readingCard() { return pick(QStringLiteral("正在读取存储卡…"), QStringLiteral("Reading the card…")); }

QString cardUnreadable() { return pick(QStringLiteral("无法读取存储卡"), QStringLiteral("The card cannot be read")); }

QString projectName(const QString& project) {
    return pick(QStringLiteral("项目: {1}"), QStringLiteral("Project: {1}"), {project});
}

}  // namespace PlacementTexts
