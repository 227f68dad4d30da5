/*
 * Turns the results of a copy into sentences for the user: reasons for single files, notes on
 * files and manifests placed under other names, messages for a copy that failed or stopped, and
 * refusals before anything is written. The functions keep no state; they receive paths, counts and
 * formatted sizes and pass a Chinese and an English template to L10n. Numbered placeholders tie
 * the value list to both templates, so a number means the same value in each language even where
 * the word order differs. Counts go through CountText::grouped, and the English wording is
 * adjusted to the number. Some texts are built from others here, such as partialCopy from
 * partialCopyHeading.
 */
#include "l10n/OutcomeTexts.h"

#include "l10n/CountText.h"

#include "l10n/L10n.h"

namespace OutcomeTexts {

// The plain reasons carry no path and no closing full stop, so that fileWithReason can set them
// after a file's path.
QString reasonNameTooLong() {
    return L10n::localized(QStringLiteral("文件名对目标而言过长"),
                           QStringLiteral("File name too long for the destination"));
}

QString reasonNoSpace() {
    return L10n::localized(QStringLiteral("目标空间已满"),
                           QStringLiteral("No space left at the destination"));
}

QString reasonPermissionDenied() {
    return L10n::localized(QStringLiteral("没有权限"),
                           QStringLiteral("Permission denied"));
}

QString reasonReadOnly() {
    return L10n::localized(QStringLiteral("目标为只读"),
                           QStringLiteral("The destination is read-only"));
}

QString reasonNotFound() {
    return L10n::localized(QStringLiteral("找不到文件或文件夹"),
                           QStringLiteral("File or folder not found"));
}

// A reason for one file; destinationDisconnected is the message for the whole copy and adds the
// root and the number of files left.
QString reasonDestinationDisconnected() {
    return L10n::localized(QStringLiteral("目标磁盘已断开连接"),
                           QStringLiteral("The destination drive was disconnected"));
}

QString reasonLinkInTheWay(const QString& link) {
    // The language is chosen first and the link is put in afterwards through Qt's %1, unlike the
    // {1} templates elsewhere. Both strings must therefore keep a %1, or the link would be missing
    // from the text.
    return L10n::localized(QStringLiteral("目标处有链接挡在副本的文件夹或文件的位置：%1；未通过它写入任何内容"),
                           QStringLiteral("A link stands in the way at the destination: %1; nothing was written "
                                          "through it"))
        .arg(link);
}

QString linkKeptFilesOut(const QString& link, qint64 count) {
    // The English plural ending is a value of its own, {3}, set directly after "file": a count of
    // 12 gives "12 files kept out". Chinese has no plural ending, so its template leaves {3}
    // unused.
    return L10n::filled(QStringLiteral("目标处有链接挡在副本的文件夹或文件的位置：{1}；未通过它写入任何内容（{2} 个文件因此未复制）"),
                        QStringLiteral("A link stands in the way at the destination: {1}; nothing was written "
                                       "through it ({2} file{3} kept out)"),
                        {link, CountText::grouped(count), L10n::pluralS(count)});
}

QString manifestBesideLink(const QString& link, const QString& writtenAs) {
    // Without a recorded name the sentence must not contain {2}, or it would read "beside it as"
    // followed by nothing. With "SHA256_MANIFEST 1.json" the second template names that file.
    if (writtenAs.isEmpty())  // a report from before the names written were kept
        return L10n::filled(QStringLiteral("校验清单的文件名处有链接：{1}；未通过它写入，清单已以另一个名称写在旁边"),
                            QStringLiteral("A link stands at a checksum manifest's name: {1}; nothing was written "
                                           "through it, the manifest was written beside it under another name"),
                            {link});
    return L10n::filled(QStringLiteral("校验清单的文件名处有链接：{1}；未通过它写入，清单已以 {2} 为名写在旁边"),
                        QStringLiteral("A link stands at a checksum manifest's name: {1}; nothing was written "
                                       "through it, the manifest was written beside it as {2}"),
                        {link, writtenAs});
}

QString manifestBesideFile(const QString& taken, const QString& writtenAs) {
    // Same choice as in manifestBesideLink. The wording differs because a real file stands there,
    // so the user is told that it was left as it is.
    if (writtenAs.isEmpty())  // a report from before the names written were kept
        return L10n::filled(QStringLiteral("校验清单的文件名处已有一个不属于本次拷贝的文件：{1}；它保持原样，清单已以另一个名称写在旁边"),
                            QStringLiteral("A file that is no checksum manifest of this copy stands at a manifest's name: "
                                           "{1}; it was left as it is, and the manifest was written beside it under another "
                                           "name"),
                            {taken});
    return L10n::filled(QStringLiteral("校验清单的文件名处已有一个不属于本次拷贝的文件：{1}；它保持原样，清单已以 {2} 为名写在旁边"),
                        QStringLiteral("A file that is no checksum manifest of this copy stands at a manifest's name: "
                                       "{1}; it was left as it is, and the manifest was written beside it as {2}"),
                        {taken, writtenAs});
}

QString manifestsBesideEarlierCopy(const QString& folder, const QStringList& earlier, const QStringList& written) {
    // The names become one value for {2}, joined by a comma and a space in both languages. The
    // caller should pass at least one name, since an empty list would leave the brackets in the
    // sentence empty.
    const QString standing = earlier.join(QStringLiteral(", "));
    // An empty list means the new names are not known, so the text speaks of "other names".
    // Otherwise {3} lists them in the order given.
    if (written.isEmpty())
        return L10n::filled(QStringLiteral("{1} 中已有之前一次拷贝的校验清单（{2}）；本次拷贝的清单已以其他名称写在旁边"),
                            QStringLiteral("Checksum manifests of an earlier copy stand in {1} ({2}); this copy's were "
                                           "written beside them under other names"),
                            {folder, standing});
    return L10n::filled(QStringLiteral("{1} 中已有之前一次拷贝的校验清单（{2}）；本次拷贝的清单以 {3} 为名写在旁边"),
                        QStringLiteral("Checksum manifests of an earlier copy stand in {1} ({2}); this copy's were "
                                       "written beside them as {3}"),
                        {folder, standing, written.join(QStringLiteral(", "))});
}

QString reasonCardDisconnected() {
    return L10n::localized(QStringLiteral("存储卡已断开连接"),
                           QStringLiteral("The card was disconnected"));
}

QString reasonReadWriteError() {
    return L10n::localized(QStringLiteral("读写出错（I/O 错误）"),
                           QStringLiteral("Read or write error (I/O error)"));
}

QString reasonMissingAtDestination() {
    return L10n::localized(QStringLiteral("目标处没有该文件"),
                           QStringLiteral("Missing at the destination"));
}

QString reasonSizeDiffers() {
    return L10n::localized(QStringLiteral("大小与卡上的文件不同"),
                           QStringLiteral("Size differs from the card's file"));
}

QString reasonContentDiffers() {
    return L10n::localized(QStringLiteral("内容与卡上的文件不同（校验值不符）"),
                           QStringLiteral("Content differs from the card's file (checksum mismatch)"));
}

QString reasonUnreadable() {
    return L10n::localized(QStringLiteral("无法读取以校验"),
                           QStringLiteral("Could not be read to verify"));
}

QString reasonFolderBlocked() {
    return L10n::localized(QStringLiteral("目标处有一个文件占用了所需文件夹的位置"),
                           QStringLiteral("A file at the destination stands where its folder must be"));
}

QString fileWithReason(const QString& path, const QString& reason) {
    // Both languages use the same pattern, as there are no words in it to translate. The reason
    // must already be in the wanted language.
    return L10n::filled(QStringLiteral("{1} — {2}"), QStringLiteral("{1} — {2}"), {path, reason});
}

QString failedFilesHeading(qint64 count) {
    // Ends with a colon because the failed files are listed below it.
    return L10n::filled(QStringLiteral("{1} 个文件失败："),
                        QStringLiteral("{1} file{2} failed:"),
                        {CountText::grouped(count), L10n::pluralS(count)});
}

QString andMoreFiles(qint64 count) {
    // The count is that of the files left out of the list, not of all failed files: 12 gives "…
    // and 12 more files".
    return L10n::filled(QStringLiteral("…另有 {1} 个文件"),
                        QStringLiteral("… and {1} more file{2}"),
                        {CountText::grouped(count), L10n::pluralS(count)});
}

QString failedCount(qint64 count) {
    // "failed" is the same for one file and for many, so this needs no plural ending.
    return L10n::filled(QStringLiteral("{1} 个失败"), QStringLiteral("{1} failed"), {CountText::grouped(count)});
}

QString copiedWhenEnded(qint64 copied, qint64 total, qint64 failed, const QString& bytes) {
    // Files that were neither copied nor failed mean that the copy stopped early. With 201 files,
    // 180 copied and 20 failed make 200, so the text is the one for an early end and does not
    // mention the failures. With 21 failed the sum is 201, every file was tried, and the template
    // below names both figures. With no failures the early-end wording is used whatever the sum.
    if (failed <= 0 || copied + failed < total) return L10n::verdictCopiedBeforeEnd(copied, total, bytes);
    // The plural ending {5} follows the total, not the copied count, because "file" stands after
    // the total in "180 of 201 files". Chinese leaves {5} unused.
    return L10n::filled(QStringLiteral("已拷贝 {1}/{2} 个文件（{3}），{4} 个失败"),
                        QStringLiteral("{1} of {2} file{5} ({3}) copied, {4} failed"),
                        {CountText::grouped(copied), CountText::grouped(total), bytes, CountText::grouped(failed),
                         L10n::pluralS(total)});
}

QString partialCopyHeading(qint64 failed, bool anyCopied) {
    // A copy in which files failed has failed: it never says "completed".
    const bool one = failed == 1;
    // Two choices meet here: whether any file was copied, and whether exactly one failed. The
    // single case has its own English template because "None of the 1 files" would be wrong; with
    // nothing copied it reads "1 file could not be copied". The Chinese text needs no such split.
    return anyCopied ? L10n::filled(QStringLiteral("拷贝失败：{1} 个文件未能拷贝"),
                                    one ? QStringLiteral("Copy failed: {1} file could not be copied")
                                        : QStringLiteral("Copy failed: {1} files could not be copied"),
                                    {CountText::grouped(failed)})
                     : L10n::filled(QStringLiteral("{1} 个文件都未能拷贝"),
                                    one ? QStringLiteral("{1} file could not be copied")
                                        : QStringLiteral("None of the {1} files could be copied"),
                                    {CountText::grouped(failed)});
}

// Joins the heading, the paths and the remainder into one line, for instance "Copy failed: 3 files
// could not be copied: A.JPG, B.JPG and 1 more file". The three counts are not checked against
// each other: the caller must see that the paths named plus `more` add up to `failed`.
QString partialCopy(qint64 failed, qint64 copiedInCall, const QString& firstPaths, qint64 more) {
    QString text = partialCopyHeading(failed, copiedInCall > 0);
    // firstPaths is added as it comes, so the caller has already chosen and separated the paths.
    // The same colon and space serve both languages.
    text += QStringLiteral(": ") + firstPaths;
    // With zero or less the sentence ends after the paths, which then name every failed file.
    if (more > 0)
        text += L10n::filled(QStringLiteral("，另有 {1} 个文件"), QStringLiteral(" and {1} more file{2}"),
                             {CountText::grouped(more), L10n::pluralS(more)});
    return text;
}

QString destinationDisconnected(const QString& root, qint64 notCopied) {
    // English needs two whole templates, since the verb changes with the noun: "1 file was" but "2
    // files were". A count of 0 takes the plural form.
    return L10n::filled(QStringLiteral("目标磁盘已断开连接（{1}），{2} 个文件未拷贝"),
                        notCopied == 1 ? QStringLiteral("The destination drive was disconnected ({1}); {2} file was not copied")
                                       : QStringLiteral("The destination drive was disconnected ({1}); {2} files were not copied"),
                        {root, CountText::grouped(notCopied)});
}

QString cardDisconnected(const QString& root, qint64 notCopied) {
    // Built like destinationDisconnected, but here the root is the card's. Keep the two apart, as
    // the user has to reconnect a different device.
    return L10n::filled(QStringLiteral("存储卡已断开连接（{1}），{2} 个文件未拷贝"),
                        notCopied == 1 ? QStringLiteral("The card was disconnected ({1}); {2} file was not copied")
                                       : QStringLiteral("The card was disconnected ({1}); {2} files were not copied"),
                        {root, CountText::grouped(notCopied)});
}

QString backupStoppedAnswering(const QString& root) {
    // Tells the user two things: the copy is over, and the devices are still held. The second part
    // explains why ejecting fails although no copy seems to be running, and what ends that state.
    return L10n::filled(QStringLiteral("备份目标停止响应（{1}），拷贝已结束，不再等待它。在它重新响应或应用退出之前，"
                                       "存储卡和备份目标仍被占用，无法推出。"),
                        QStringLiteral("The backup destination stopped answering ({1}); the copy was ended without "
                                       "waiting for it. Until it answers again or the app quits, the card and the "
                                       "backup destination stay in use and cannot be ejected."),
                        {root});
}

QString destinationStoppedAnswering(const QString& root) {
    // The twin of backupStoppedAnswering for the main destination. A change to the advice on
    // ejecting belongs in both.
    return L10n::filled(QStringLiteral("目标位置停止响应（{1}），拷贝已结束，不再等待它。在它重新响应或应用退出之前，"
                                       "存储卡和目标仍被占用，无法推出。"),
                        QStringLiteral("The destination stopped answering ({1}); the copy was ended without waiting "
                                       "for it. Until it answers again or the app quits, the card and the destination "
                                       "stay in use and cannot be ejected."),
                        {root});
}

QString cardDisconnectedBeforeVerified(const QString& root, qint64 notVerified) {
    // Speaks of verifying only, so it makes no statement on whether these files were copied. The
    // singular and plural differ only in the noun, as "could not be" fits both.
    return L10n::filled(QStringLiteral("存储卡已断开连接（{1}），{2} 个文件未能校验"),
                        notVerified == 1 ? QStringLiteral("The card was disconnected ({1}); {2} file could not be verified")
                                         : QStringLiteral("The card was disconnected ({1}); {2} files could not be verified"),
                        {root, CountText::grouped(notVerified)});
}

QString besideHeading(qint64 count) {
    // The end of the English phrase changes with the count as well ("a different file" or
    // "different files"), so a plural ending on "file" alone would not do.
    return L10n::filled(QStringLiteral("{1} 个文件因目标处已有同名的其他文件而另起名字："),
                        count == 1 ? QStringLiteral("{1} file written beside a different file of the same name:")
                                   : QStringLiteral("{1} files written beside different files of the same name:"),
                        {CountText::grouped(count)});
}

QString besidePlacement(const QString& path, const QString& placedAs) {
    // One line under besideHeading: the card's path on the left, the name it was written under on
    // the right. The arrow needs no translation.
    return L10n::filled(QStringLiteral("{1} → {2}"), QStringLiteral("{1} → {2}"), {path, placedAs});
}

// The long form, which also gives the cause; fileCountUnknown is the short form that says only
// that the number is not known.
QString filesNotListed() {
    return L10n::localized(QStringLiteral("拷贝在读取卡上文件之前就已结束，文件数未知"),
                           QStringLiteral("The copy ended before the card's files were listed; their number is unknown"));
}

QString fileCountUnknown() {
    return L10n::localized(QStringLiteral("文件数未知"),
                           QStringLiteral("File count unknown"));
}

QString backupNotMade(const QString& path) {
    // Gives the cause as the copy's early end, so it does not suit a backup that began and then
    // failed.
    return L10n::filled(QStringLiteral("未备份到 {1}：拷贝在备份开始前已结束"),
                        QStringLiteral("No backup copy made in {1}: the copy ended before its backup began"),
                        {path});
}

QString destinationMissing(const QString& path) {
    // Laid out in paragraphs, with the path on a line of its own and a list of things to check.
    // The line breaks are part of the text and must match in both languages.
    return L10n::filled(QStringLiteral("目标文件夹不存在\n\n路径: {1}\n\n请确认:\n• 磁盘或 SMB/NAS 共享已连接并挂载\n• 文件夹没有被移动、改名或删除"),
                        QStringLiteral("Destination folder does not exist\n\nPath: {1}\n\nPlease check:\n• The disk or SMB/NAS share is connected and mounted\n• The folder was not moved, renamed or deleted"),
                        {path});
}

QString backupMissing(const QString& path) {
    // A single line, unlike the main destination's text. It does not say that nothing was written;
    // backupRefused adds that where it is wanted.
    return L10n::filled(QStringLiteral("备份目标文件夹不存在: {1}"),
                        QStringLiteral("Backup destination folder does not exist: {1}"),
                        {path});
}

QString destinationLacksRoom(const QString& path, const QString& need, const QString& available,
                             const QString& writes) {
    // The placeholders appear out of order: {4}, the data still to write, comes before {2}, the
    // room needed. They are separate figures because the need includes a reserve: 40 GB to write
    // may need 45 GB, and with 30 GB free the text shows all three. The values arrive as formatted
    // text, and no comparison is made here.
    return L10n::filled(QStringLiteral("目标磁盘空间不足，未写入任何内容\n\n路径: {1}\n仍需写入 {4}\n需要 {2}（含预留空间），可用 {3}"),
                        QStringLiteral("Destination disk space insufficient; nothing was written\n\nPath: {1}\nStill to write {4}\nNeeds {2} (room kept free included), has {3} free"),
                        {path, need, available, writes});
}

QString countedInBytes(const QString& bytes) {
    // Takes a formatted size and returns it with the remark added, so the result can itself be
    // passed as the `writes` value of the texts about lacking room.
    return L10n::filled(QStringLiteral("{1}（按字节计：网络共享不告知其分配单元）"),
                        QStringLiteral("{1} (in bytes: a share does not tell its allocation unit)"), {bytes});
}

QString backupLacksRoom(const QString& path, const QString& need, const QString& available, const QString& writes) {
    // This backup text already says that nothing was written, so wrapping it in backupRefused
    // would say it twice.
    return L10n::filled(QStringLiteral("备份目标磁盘空间不足，未写入任何内容\n\n路径: {1}\n仍需写入 {4}\n需要 {2}（含预留空间），可用 {3}"),
                        QStringLiteral("Backup destination disk space insufficient; nothing was written\n\nPath: {1}\nStill to write {4}\nNeeds {2} (room kept free included), has {3} free"),
                        {path, need, available, writes});
}

QString destinationNotConnected(const QString& path) {
    // Tells the user to connect the drive and start again, where destinationMissing offers several
    // possible causes. Use it only when the drive is known to be absent.
    return L10n::filled(QStringLiteral("目标磁盘未连接，未写入任何内容\n\n路径: {1}\n\n请重新连接该磁盘后再开始拷贝"),
                        QStringLiteral("The destination drive is not connected; nothing was written\n\nPath: {1}\n\nPlease connect the drive again, then start the copy"),
                        {path});
}

QString backupNotConnected(const QString& path) {
    // One line ending in the path, so that it can be shown alone or be passed to backupRefused.
    return L10n::filled(QStringLiteral("备份磁盘未连接: {1}"), QStringLiteral("The backup drive is not connected: {1}"),
                        {path});
}

QString destinationShareNotConnected(const QString& path) {
    // Differs from destinationNotConnected only in naming a share instead of a drive; keep the
    // layout of both alike.
    return L10n::filled(QStringLiteral("目标网络共享未连接，未写入任何内容\n\n路径: {1}\n\n请重新连接该共享后再开始拷贝"),
                        QStringLiteral("The destination share is not connected; nothing was written\n\nPath: {1}\n\nPlease connect the share again, then start the copy"),
                        {path});
}

QString backupShareNotConnected(const QString& path) {
    return L10n::filled(QStringLiteral("备份网络共享未连接: {1}"), QStringLiteral("The backup share is not connected: {1}"),
                        {path});
}

QString destinationCoveredByDrive(const QString& path, const QString& drive, const QString& mountPoint) {
    // The path is {1} although it is printed last; the covering drive and its mount point come
    // first, as they are what the user has to act on.
    return L10n::filled(QStringLiteral("目标文件夹选择之后，另一块磁盘挂载在了它上面：{2}（挂载于 {3}），未写入任何内容\n\n路径: {1}\n\n请卸载该磁盘，或重新选择目标文件夹"),
                        QStringLiteral("A drive has been mounted over the destination folder since it was chosen: {2} at {3}; nothing was written\n\nPath: {1}\n\nPlease unmount that drive, or choose the destination again"),
                        {path, drive, mountPoint});
}

QString backupCoveredByDrive(const QString& path, const QString& drive, const QString& mountPoint) {
    // The drive and mount point are set in brackets so that the path can end the line, as in the
    // other short backup texts.
    return L10n::filled(QStringLiteral("备份文件夹选择之后，另一块磁盘挂载在了它上面（{2}，挂载于 {3}）：{1}"),
                        QStringLiteral("A drive has been mounted over the backup folder since it was chosen ({2} at {3}): {1}"),
                        {path, drive, mountPoint});
}

QString destinationAnotherDrive(const QString& path, const QString& mountPoint) {
    // Names the place {2} and not the drive found there. The user can either connect the chosen
    // drive or choose again, since the path alone no longer leads to the chosen drive.
    return L10n::filled(QStringLiteral("{2} 处挂载的是另一块磁盘（不是所选的那块），未写入任何内容\n\n路径: {1}\n\n请连接所选的磁盘，或重新选择目标文件夹"),
                        QStringLiteral("Another drive is mounted at {2} (not the one chosen); nothing was written\n\nPath: {1}\n\nPlease connect the drive chosen, or choose the destination again"),
                        {path, mountPoint});
}

QString backupAnotherDrive(const QString& path, const QString& mountPoint) {
    // Starts with "Backup:" because the rest of the line would otherwise read as if it concerned
    // the main destination.
    return L10n::filled(QStringLiteral("备份：{2} 处挂载的是另一块磁盘（不是所选的那块）：{1}"),
                        QStringLiteral("Backup: another drive is mounted at {2} (not the one chosen): {1}"),
                        {path, mountPoint});
}

QString backupNotWritable(const QString& path) {
    // The first value is a finished L10n text, already in the current language, so the templates
    // here add only the label before the path.
    return L10n::filled(QStringLiteral("{1}\n\n路径: {2}"), QStringLiteral("{1}\n\nPath: {2}"),
                        {L10n::copierBackupNotWritable(), path});
}

// Only the closing line is translated here. The reason must already be in the current language, or
// the message would mix the two.
QString backupRefused(const QString& reason) {
    // On a line of its own: a path ends the reason's line, as shown.
    return L10n::filled(QStringLiteral("{1}\n\n未写入任何内容"), QStringLiteral("{1}\n\nNothing was written"), {reason});
}

QString destinationOnCard(const QString& path) {
    // Asks for a folder on another drive, because another folder on the same card would be refused
    // for the same reason.
    return L10n::filled(QStringLiteral("目标文件夹位于正在拷贝的卡上，未写入任何内容\n\n路径: {1}\n\n请选择另一块磁盘上的文件夹"),
                        QStringLiteral("The destination is on the card being copied; nothing was written\n\nPath: {1}\n\nPlease choose a folder on another drive"),
                        {path});
}

QString backupOnCard(const QString& path) {
    // The short form for the backup, without advice and without saying that nothing was written;
    // backupRefused can add the latter.
    return L10n::filled(QStringLiteral("备份目标位于正在拷贝的卡上: {1}"),
                        QStringLiteral("The backup destination is on the card being copied: {1}"), {path});
}

}  // namespace OutcomeTexts
