#include "l10n/ContinuedCopyTexts.h"

#include "l10n/CountText.h"

#include "l10n/L10n.h"

namespace ContinuedCopyTexts {

QString bytesAlreadyThere(const QString& bytes) {
    return L10n::filled(QStringLiteral("{1} 已在目标位置"), QStringLiteral("{1} already there"), {bytes});
}

QString bytesFromPartFiles(const QString& bytes) {
    return L10n::filled(QStringLiteral("{1} 续自部分文件"), QStringLiteral("{1} continued from part files"), {bytes});
}

QString listSeparator() { return L10n::localized(QStringLiteral("，"), QStringLiteral(", ")); }

QString continuedFromParts(qint64 files, const QString& bytes) {
    return L10n::filled(QStringLiteral("{1} 个文件续接了之前拷贝留下的部分文件（其中已有 {2}）"),
                        QStringLiteral("{1} finished from the part files of an earlier copy ({2} already in them)"),
                        {CountText::grouped(files), bytes});
}

QString earlierFolderKeeps(const QString& folder, qint64 wholeFiles) {
    return L10n::filled(QStringLiteral("之前拷贝的文件夹 {1} 保留其 {2} 个完整文件"),
                        QStringLiteral("The earlier copy's folder {1} keeps its {2} whole files"),
                        {folder, CountText::grouped(wholeFiles)});
}

QString earlierPartsRemoved(const QString& folder, qint64 wholeFiles, qint64 partFiles, const QString& bytes) {
    return L10n::filled(
        QStringLiteral("之前拷贝的文件夹 {1} 保留其 {2} 个完整文件；其中 {3} 个未完成的部分文件（{4}）已删除"),
        QStringLiteral("The earlier copy's folder {1} keeps its {2} whole files; its {3} unfinished part files ({4}) "
                       "were removed"),
        {folder, CountText::grouped(wholeFiles), CountText::grouped(partFiles), bytes});
}

}  // namespace ContinuedCopyTexts
