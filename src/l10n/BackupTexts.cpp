/*
 * Words the outcome of a backup copy in both languages and leaves the choice between them to L10n.
 * Each text with figures is a pair of templates filled from one list of values, where {1} stands
 * for the first value. The templates may use the values in their own order, so a change to a list
 * must be checked against both.
 */
#include "l10n/BackupTexts.h"

#include "l10n/CountText.h"

#include "l10n/L10n.h"

namespace BackupTexts {

QString label() {
    return L10n::localized(QStringLiteral("备份"),
                           QStringLiteral("Backup"));
}

QString progressTitle() {
    return L10n::localized(QStringLiteral("备份进度"),
                           QStringLiteral("Backup Progress"));
}

QString copyComplete(const QString& path, qint64 files, const QString& bytes) {
    // {4} is the English plural ending; the Chinese template has no use for it.
    return L10n::filled(QStringLiteral("已备份到 {1}：{2} 个文件，{3}（备份未校验）"),
                        QStringLiteral("Backup copy made in {1}: {2} file{4}, {3} (backup not verified)"),
                        {path, CountText::grouped(files), bytes, L10n::pluralS(files)});
}

QString copyCompleteWithSome(const QString& path, qint64 files, const QString& bytes, qint64 alreadyThere) {
    // With 10 files of which 9 were there already, {6} is 1 and {7} is "was"; with 8 it is 2 and
    // "were", and 0 also takes "were". `alreadyThere` must not exceed `files`, or the number
    // written turns negative.
    return L10n::filled(
        QStringLiteral("已备份到 {1}：{2} 个文件，{3}，其中 {5} 个已在备份位置，本次写入 {6} 个（备份未校验）"),
        QStringLiteral("Backup copy made in {1}: {2} file{4}, {3}, of which {5} stood there already and {6} "
                       "{7} written now (backup not verified)"),
        {path, CountText::grouped(files), bytes, L10n::pluralS(files), CountText::grouped(alreadyThere),
         CountText::grouped(files - alreadyThere), files - alreadyThere == 1 ? QStringLiteral("was") : QStringLiteral("were")});
}

QString copyFailed(const QString& path, qint64 files, qint64 total, const QString& bytes) {
    // The English text names the path last although it is the first value; the numbers tie the
    // values to their places, not the order of the words.
    return L10n::filled(QStringLiteral("备份失败：{1} 中只有 {2}/{3} 个文件，{4}（备份未校验）"),
                        QStringLiteral("Backup copy failed: {2} of {3} files, {4}, in {1} (backup not verified)"),
                        {path, CountText::grouped(files), CountText::grouped(total), bytes});
}

QString copyStopped(const QString& path, qint64 files, qint64 total, const QString& bytes) {
    // Takes the same values as copyFailed(); only the wording tells a copy that stopped from one
    // that failed.
    return L10n::filled(QStringLiteral("备份未完成：{1} 中只有 {2}/{3} 个文件，{4}（备份未校验）"),
                        QStringLiteral("Backup copy stopped part-way: {2} of {3} files, {4}, in {1} (backup not verified)"),
                        {path, CountText::grouped(files), CountText::grouped(total), bytes});
}

QString copyFailedReach(const QString& path, qint64 files, qint64 total, const QString& bytes) {
    // Meant to stand beside a failure already told, so the English starts with the figures and has
    // no heading of its own.
    return L10n::filled(QStringLiteral("失败前 {1} 中已有 {2}/{3} 个文件，{4}（备份未校验）"),
                        QStringLiteral("{2} of {3} files, {4}, in {1} before it failed (backup not verified)"),
                        {path, CountText::grouped(files), CountText::grouped(total), bytes});
}

QString copyError(const QString& message) {
    // The tag says which copy the message belongs to; the wording itself is left to L10n.
    return L10n::failureSaidOnce(L10n::FailedCopy::backup, message);
}

}  // namespace BackupTexts
