/*
 * Words what became of the part files and the folder of an earlier copy: bytes taken over, whole
 * files kept, parts removed or written again. The functions hold no state; each picks the Chinese
 * or English text through L10n and fills in the values. Counts are grouped here by CountText,
 * while byte sizes arrive as finished text.
 */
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

// The Chinese comma is full width and takes no space after it, so callers should join with this
// instead of a fixed ", ".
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

// Folder F with 12 whole files and 3 parts of 490 MB reads: The earlier copy's folder F keeps its
// 12 whole files; its 3 unfinished part files (490 MB) were removed. With no parts removed,
// earlierFolderKeeps() says the first half alone.
QString earlierPartsRemoved(const QString& folder, qint64 wholeFiles, qint64 partFiles, const QString& bytes) {
    return L10n::filled(
        QStringLiteral("之前拷贝的文件夹 {1} 保留其 {2} 个完整文件；其中 {3} 个未完成的部分文件（{4}）已删除"),
        QStringLiteral("The earlier copy's folder {1} keeps its {2} whole files; its {3} unfinished part files ({4}) "
                       "were removed"),
        {folder, CountText::grouped(wholeFiles), CountText::grouped(partFiles), bytes});
}

// Ends in a colon, as the discarded parts are listed after it, each with one of the four reasons
// below. Both English forms keep {1} here.
QString partsWrittenAgainHeading(qint64 count) {
    return L10n::filled(QStringLiteral("{1} 个之前留下的部分文件未能续接，已丢弃并从头重新写入："),
                        count == 1 ? QStringLiteral("{1} part file left by an earlier copy was discarded and written "
                                                    "again from the start:")
                                   : QStringLiteral("{1} part files left by an earlier copy were discarded and written "
                                                    "again from the start:"),
                        {CountText::grouped(count)});
}

QString partHeldOtherBytes() {
    return L10n::localized(QStringLiteral("其内容与卡上的文件不符"), QStringLiteral("its bytes are not the card file's"));
}

QString partLongerThanFile() {
    return L10n::localized(QStringLiteral("比卡上的文件更长"), QStringLiteral("it is longer than the card file"));
}

// A part that cannot be read back cannot be compared with the card file, so it is not continued
// even though its bytes may be right.
QString partUnreadable() {
    return L10n::localized(QStringLiteral("其所在文件系统不允许读回，无法证明其内容"),
                           QStringLiteral("its file system would not let it be read back, so its bytes could not be "
                                          "proven"));
}

QString partOfOutdatedRecord() {
    return L10n::localized(QStringLiteral("之前拷贝的续传记录已与存储卡不符"),
                           QStringLiteral("the earlier copy's resume record no longer matches the card"));
}

}  // namespace ContinuedCopyTexts
