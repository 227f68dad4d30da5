/*
 * Builds the history pane's sentences by picking a Chinese or English template on each call and
 * filling in its values. Some results are parts of others: the folderIs reasons fit into
 * folderNotRead, and the passedOverLink and passedOverName lines into passedOver's list. Fetch a
 * part and its sentence under the same language, or the two mix.
 */
#include "l10n/HistoryTexts.h"

#include "l10n/CountText.h"
#include "l10n/L10n.h"

namespace HistoryTexts {

QString exportAllAfterLoading() {
    return L10n::localized(QStringLiteral("拷贝历史加载完成后即可全部导出"),
                           QStringLiteral("All reports can be exported once the copy history has loaded"));
}

QString durationHours(qint64 hours) {
    return L10n::filled(QStringLiteral("{1}小时"), QStringLiteral("{1}h"), {QString::number(hours)});
}

// Nothing carries over into hours: 90 gives "90m", so the caller splits the length first.
QString durationMinutes(int minutes) {
    return L10n::filled(QStringLiteral("{1}分钟"), QStringLiteral("{1}m"), {QString::number(minutes)});
}

QString durationSeconds(int seconds) {
    return L10n::filled(QStringLiteral("{1}秒"), QStringLiteral("{1}s"), {QString::number(seconds)});
}

QString durationJoiner() { return L10n::localized(QString(), QStringLiteral(" ")); }

QString folderNotRead(const QString& why, const QString& path) {
    return L10n::filled(QStringLiteral("历史记录无法读取其报告文件夹：{1}。文件夹：{2}"),
                        QStringLiteral("The history cannot read its reports folder: {1}. Folder: {2}"), {why, path});
}

// The English starts in lower case without a full stop because folderNotRead sets it between a
// colon and its own full stop.
QString folderIsLink() {
    return L10n::localized(QStringLiteral("它是一个链接，应用不会经由链接读取"),
                           QStringLiteral("it is a link, which the app does not follow"));
}

QString folderIsNoFolder() {
    return L10n::localized(QStringLiteral("该位置是一个文件，而不是文件夹"),
                           QStringLiteral("a file stands where the folder goes"));
}

// Only a count of exactly 1 takes the singular, so 0 reads "0 files". The count is not compared
// with the length of `named`. The joined names go in as one argument of a single pass, so a file
// called "{1}" is not replaced by the count.
QString passedOver(qint64 count, const QStringList& named) {
    return L10n::filled(QStringLiteral("报告文件夹中有 {1} 个文件未被读取：{2}"),
                        count == 1 ? QStringLiteral("{1} file of the reports folder was passed over: {2}")
                                   : QStringLiteral("{1} files of the reports folder were passed over: {2}"),
                        {CountText::grouped(count), named.join(L10n::localized(QStringLiteral("；"), QStringLiteral("; ")))});
}

QString passedOverLink(const QString& name) {
    return L10n::filled(QStringLiteral("「{1}」是一个链接，应用不会经由链接读取"),
                        QStringLiteral("\"{1}\" is a link, which the app does not follow"), {name});
}

QString passedOverName(const QString& name) {
    return L10n::filled(QStringLiteral("「{1}」的名称不是有效的 UTF-8"), QStringLiteral("the name of \"{1}\" is not valid UTF-8"),
                        {name});
}

}  // namespace HistoryTexts
