/*
 * Words the warnings for when a copy's records could not be kept: its report, its list of verified
 * files or the marker on the card. unkeptLines gathers the single warnings into one list and
 * closes it with the consequence for cleanup. The remaining texts are headings for that case and
 * notices about the reports folder, unreadable reports and the settings file.
 */
#include "l10n/RecordKeepingTexts.h"

#include "l10n/L10n.h"

namespace RecordKeepingTexts {

QString reportNotSaved(const QString& reason) {
    return L10n::filled(QStringLiteral("此次拷贝的交付报告未能保存（{1}），历史记录在下次启动后将不再显示它。"),
                        QStringLiteral("The delivery report of this copy could not be saved ({1}); the history "
                                       "will not show it after the next start."),
                        {reason});
}

QString recordsNotSaved(const QString& reason) {
    return L10n::filled(QStringLiteral("此次拷贝的逐文件校验记录未能保存（{1}）。"),
                        QStringLiteral("The record of every verified file of this copy could not be saved ({1})."),
                        {reason});
}

QString markerNotWritten(const QString& reason) {
    return L10n::filled(QStringLiteral("未能在存储卡上写入安全标记（{1}）。"),
                        QStringLiteral("The safety marker could not be written on the card ({1})."), {reason});
}

QString cleanupCannotProve() {
    return L10n::localized(QStringLiteral("清理无法证明这张卡已拷贝：在再次拷贝之前请保留卡上的文件。"),
                           QStringLiteral("Cleanup cannot prove this card was copied: keep its files until it is "
                                          "copied again."));
}

// An absent value means there is nothing to report for that record; a present one holds the
// reason. An empty reason still counts as a failure and gives a line.
QStringList unkeptLines(const std::optional<QString>& report, const std::optional<QString>& records,
                        const std::optional<QString>& marker) {
    QStringList lines;
    if (report) lines << reportNotSaved(*report);
    if (records) lines << recordsNotSaved(*records);
    if (marker) lines << markerNotWritten(*marker);
    // The cleanup warning follows once, however many records are missing: two failures give three
    // lines. With none the list stays empty, so callers can test it to see whether all is well.
    if (!lines.isEmpty()) lines << cleanupCannotProve();
    return lines;
}

QString copiedButNotKept() {
    return L10n::localized(QStringLiteral("文件已拷贝，但此次拷贝的记录未能全部保存"),
                           QStringLiteral("Files copied, but the records of this copy were not all kept"));
}

QString copyCompleteNotKeptTitle() {
    return L10n::localized(QStringLiteral("⚠️ 拷贝完成（记录未保存）"),
                           QStringLiteral("⚠️ Copy Complete (records not saved)"));
}

QString reportsFolderIsLink() {
    // The English starts in lower case and has no full stop, so it can stand as the reason inside
    // the brackets of reportNotSaved.
    return L10n::localized(QStringLiteral("报告文件夹是一个链接，应用不会经由链接写入"),
                           QStringLiteral("the reports folder is a link, which the app does not write through"));
}

QString reportSetAside(const QString& name, const QString& path) {
    return L10n::filled(QStringLiteral("无法读取交付报告「{1}」，已将其移到一旁，历史记录中不显示它。原始内容保存在：{2}"),
                        QStringLiteral("Could not read the delivery report \"{1}\"; it was set aside and the "
                                       "history does not list it. The original is kept at: {2}"),
                        {name, path});
}

QString settingsCannotBeSaved(const QString& reason, const QString& path) {
    // The path is given last so that the user can find the file and deal with the reason named in
    // {1}.
    return L10n::filled(QStringLiteral("无法保存设置（{1}）：现在所做的更改只保留到退出应用为止。设置文件：{2}"),
                        QStringLiteral("Settings cannot be saved ({1}): changes made now last only until the app "
                                       "quits. Settings file: {2}"),
                        {reason, path});
}

}  // namespace RecordKeepingTexts
