// Texts: Copy engine.
#include "l10n/L10n.h"

#include "l10n/CountText.h"

// Supplies the copy engine's user-facing wording in Chinese and English, from failure messages to
// completion notices and media folder names. Fixed texts go to localized as a pair, Chinese first,
// so swapping the two would show the wrong language. Texts with values go to filled, where {1}
// stands for the first entry of the list, {2} for the second, and so on; both wordings have to
// agree on that numbering. The methods keep no state of their own and need no call order, and the
// choice of which outcome to report lies with the caller.
QString L10n::copierDestNotWritable(const QString& path) {
    return filled(QStringLiteral("目标文件夹不可写\n\n路径: {1}\n\n请确认:\n• SMB/NAS 连接是否正常\n• 文件夹权限是否允许写入\n• 磁盘是否已满或只读"),
                  QStringLiteral("Destination folder is not writable\n\nPath: {1}\n\nPlease check:\n• SMB/NAS connection is working\n• Folder has write permission\n• Disk is not full or read-only"),
                  {path});
}

QString L10n::copierBackupNotWritable() {
    return localized(QStringLiteral("备份目标不可写，请检查备份路径"),
                     QStringLiteral("Backup destination not writable. Check backup path."));
}

QString L10n::copierDestDiskFull() {
    return localized(QStringLiteral("目标磁盘空间不足"),
                     QStringLiteral("Destination disk space insufficient"));
}

QString L10n::copierBackupDiskFull() {
    return localized(QStringLiteral("备份目标磁盘空间不足"),
                     QStringLiteral("Backup destination disk space insufficient"));
}

QString L10n::copierSyncingBackup() {
    return localized(QStringLiteral("正在同步到备份目标…"),
                     QStringLiteral("Syncing to backup destination…"));
}

// Takes the name from the shared pair instead of repeating the literals, so the single name and
// the list cannot drift apart. Indexes 0 and 1 rely on the list holding Chinese first and English
// second.
QString L10n::copierMediaFolderImage() {
    const QStringList names = copierMediaFolderImageNames();
    return localized(names[0], names[1]);
}

// Works like the image folder name: index 0 has to be the Chinese entry and index 1 the English
// one.
QString L10n::copierMediaFolderVideo() {
    const QStringList names = copierMediaFolderVideoNames();
    return localized(names[0], names[1]);
}

// Gives both names whatever the current language is. The order is fixed as Chinese, then English,
// because copierMediaFolderImage reads the entries by position; a shorter list would make its
// names[1] run past the end.
QStringList L10n::copierMediaFolderImageNames() {
    return {QStringLiteral("图片"), QStringLiteral("Images")};
}

// Keeps the same order and length as the image names, since copierMediaFolderVideo indexes it in
// the same way.
QStringList L10n::copierMediaFolderVideoNames() {
    return {QStringLiteral("视频"), QStringLiteral("Videos")};
}

QString L10n::copierFileMissing() {
    return localized(QStringLiteral("文件缺失"),
                     QStringLiteral("File Missing"));
}

QString L10n::copierSizeMismatch() {
    return localized(QStringLiteral("大小不匹配"),
                     QStringLiteral("Size Mismatch"));
}

// Both sizes are written as plain digits, unlike the file counts, which go through
// CountText::grouped. With src 2048 and dst 1024 the English text reads "Size Mismatch (src 2048 ≠
// dst 1024)". Source comes first; exchanging the arguments would blame the wrong side.
QString L10n::copierSizeMismatchDetail(qint64 src, qint64 dst) {
    return filled(QStringLiteral("大小不匹配(源{1}≠目标{2})"),
                  QStringLiteral("Size Mismatch (src {1} ≠ dst {2})"),
                  {QString::number(src), QString::number(dst)});
}

QString L10n::copierError() {
    return localized(QStringLiteral("错误"),
                     QStringLiteral("Error"));
}

// Reports the three numbers as given and does not compare them. A source of 10 with 7 copied and 2
// failed is worded just like that, so deciding that there is a mismatch is the caller's part.
QString L10n::copierFileCountMismatch(int total, int copied, int failed) {
    return filled(QStringLiteral("文件数不一致: 源 {1} 个, 已拷贝 {2} 个, 失败 {3} 个"),
                  QStringLiteral("File count mismatch: source {1}, copied {2}, failed {3}"),
                  {CountText::grouped(total), CountText::grouped(copied), CountText::grouped(failed)});
}

QString L10n::copierCopyFailedN(int count) {
    return filled(QStringLiteral("拷贝完成但 {1} 个文件失败"),
                  QStringLiteral("Copy completed but {1} files failed"),
                  {CountText::grouped(count)});
}

// The flag stands for verification errors only, as the wording says. Files that could not be
// copied at all have their own text in copierCopyFailedN.
QString L10n::copierCopyCompleteTitle(bool hasErrors) {
    if (hasErrors) {
        return localized(QStringLiteral("⚠️ 拷贝完成（有校验错误）"),
                         QStringLiteral("⚠️ Copy Complete (with verification errors)"));
    }
    return localized(QStringLiteral("✅ 拷贝完成"),
                     QStringLiteral("✅ Copy Complete"));
}

// Claims that the files passed verification, so it suits only a run that really compared them.
// Runs with failures, without verification or with a size check alone have separate bodies below.
QString L10n::copierCopyCompleteBody(const QString& name, int count) {
    return filled(QStringLiteral("{1}: {2} 个文件全部通过校验"),
                  QStringLiteral("{1}: {2} files all passed verification"),
                  {name, CountText::grouped(count)});
}

// Here {2} is the number of files that failed verification, not the number copied as in the three
// sibling bodies.
QString L10n::copierCopyCompleteErrorBody(const QString& name, int errors) {
    return filled(QStringLiteral("{1}: {2} 个文件校验失败"),
                  QStringLiteral("{1}: {2} files failed verification"),
                  {name, CountText::grouped(errors)});
}

QString L10n::copierCopyCompleteNotVerifiedBody(const QString& name, int count) {
    return filled(QStringLiteral("{1}: {2} 个文件已拷贝，未校验"),
                  QStringLiteral("{1}: {2} files copied, not verified"),
                  {name, CountText::grouped(count)});
}

// Sits between the verified and the unverified wording: sizes were compared but contents were not,
// and the text must not promise more than that.
QString L10n::copierCopyCompleteSizesCheckedBody(const QString& name, int count) {
    return filled(QStringLiteral("{1}: {2} 个文件已拷贝，仅核对了大小"),
                  QStringLiteral("{1}: {2} files copied, sizes checked only"),
                  {name, CountText::grouped(count)});
}

// The singular English text spells out the 1 and has no {1}, yet the folder list stays {2} because
// the count is still passed first. With count 1 and folders "A" it ends in "its files were not
// copied: A". Chinese needs one form only.
QString L10n::copierSourceUnreadable(int count, const QString& folders) {
    return filled(QStringLiteral("卡上有 {1} 个文件夹无法读取，其中的文件未拷贝: {2}"),
                  count == 1 ? QStringLiteral("1 folder on the card could not be read; its files were not copied: {2}")
                             : QStringLiteral("{1} folders on the card could not be read; their files were not copied: {2}"),
                  {CountText::grouped(count), folders});
}

QString L10n::copierAppLaunchLog() {
    return localized(QStringLiteral("📱 ZavuRovuzod 启动 — 加载历史报告"),
                     QStringLiteral("📱 VoviZudurOrodod launched — loading history reports"));
}

// The subfolder names are written out inside both sentences, so a change to the image or video
// name lists has to be repeated here.
QString L10n::copierMixedMediaDetected() {
    return localized(QStringLiteral("检测到混合媒体，将自动建 图片/ 视频/ 子文件夹"),
                     QStringLiteral("Mixed media detected, auto-creating Images/Videos subfolders"));
}
