// Texts: what a finished copy may be said to have achieved.
#include "l10n/L10n.h"

#include "l10n/CountText.h"

// Words the outcome of a copy: how far it was checked, how much was written, why it stopped or why
// nothing was copied. The wording must not claim more than was done, so a size check is kept apart
// from a comparison of contents. Counts and ready-made size strings are put at numbered markers by
// filled. Failure messages take a path of their own: failureSaidOnce looks for a heading already
// present, in either language, before adding one.
QString L10n::verdictSizesChecked() {
    return localized(QStringLiteral("已核对大小"),
                     QStringLiteral("Sizes checked"));
}

QString L10n::verdictNotVerified() {
    return localized(QStringLiteral("未校验"),
                     QStringLiteral("Not verified"));
}

QString L10n::verdictSizesCheckedDetail() {
    return localized(QStringLiteral("已核对文件大小，未比对内容"),
                     QStringLiteral("File sizes checked; contents not compared"));
}

QString L10n::verdictNotVerifiedDetail() {
    return localized(QStringLiteral("文件已拷贝，未经校验"),
                     QStringLiteral("Files copied without verification"));
}

// Treats the failure as one of the destination: "disk full" gains the copy heading, while a
// message that already opens with a copy or backup heading comes back unchanged.
QString L10n::verdictFailedDetail(const QString& message) { return failureSaidOnce(FailedCopy::destination, message); }

namespace {

// How long the heading `message` opens with is, in either language and with
// either colon (stored reports keep the words they were written in); 0 when
// it opens with none.
qsizetype headingLength(const QString& message, const QString& zh, const QString& en) {
    // The match is case-sensitive and must begin at the first character. The length includes the
    // colon but not a blank after it: "Copy failed:" counts 12.
    for (const QString& said : {zh + QStringLiteral("："), zh + QStringLiteral(":"), en + QStringLiteral(":")})
        if (message.startsWith(said)) return said.size();
    return 0;
}

// These words must match the pattern in failureSaidOnce, or its own output would no longer be
// recognised and would get a second heading. "Backup copy failed:" does not match here, as it
// opens with another word.
qsizetype copyHeadingLength(const QString& message) {
    return headingLength(message, QStringLiteral("拷贝失败"), QStringLiteral("Copy failed"));
}

qsizetype backupHeadingLength(const QString& message) {
    return headingLength(message, QStringLiteral("备份失败"), QStringLiteral("Backup copy failed"));
}

}  // namespace

// True for exactly those messages that failureSaidOnce hands back untouched whichever copy failed.
bool L10n::opensWithBackupFailure(const QString& message) { return backupHeadingLength(message) > 0; }

QString L10n::failureSaidOnce(FailedCopy failed, const QString& message) {
    // The backup's heading says more than the copy's: it stands wherever it is met.
    if (backupHeadingLength(message) > 0) return message;
    // 0 means no copy heading, which also makes it the right starting point for the cut below.
    const qsizetype copyHeading = copyHeadingLength(message);
    if (failed == FailedCopy::destination) {
        if (copyHeading > 0) return message;
        return filled(QStringLiteral("拷贝失败：{1}"), QStringLiteral("Copy failed: {1}"), {message});
    }
    // The heading length stops at the colon, so the loop steps over blanks after it. For a failed
    // backup, "Copy failed: disk full" moves start from 12 to 13 and becomes "Backup copy failed:
    // disk full". The size test comes first so that at() stays in range when nothing follows the
    // heading.
    qsizetype start = copyHeading;
    while (start < message.size() && message.at(start).isSpace()) ++start;
    return filled(QStringLiteral("备份失败：{1}"), QStringLiteral("Backup copy failed: {1}"), {message.mid(start)});
}

// Markers go by argument position, not by place in the sentence, so {4}, the plural ending, can
// stand before {3}: 3, 10 and "2 GB" give "3 of 10 files (2 GB) copied before it ended".
QString L10n::verdictCopiedBeforeEnd(qint64 copied, qint64 total, const QString& bytes) {
    return filled(QStringLiteral("结束前已拷贝 {1}/{2} 个文件（{3}）"),
                  QStringLiteral("{1} of {2} file{4} ({3}) copied before it ended"),
                  {CountText::grouped(copied), CountText::grouped(total), bytes, pluralS(total)});
}

QString L10n::verdictAlreadyPresent(qint64 count) {
    return filled(QStringLiteral("{1} 个文件已在目标位置"),
                  QStringLiteral("{1} already at the destination"),
                  {CountText::grouped(count)});
}

// The test uses the raw count, before grouping turns it into text; 0 takes the plural wording.
QString L10n::verdictWrittenBeside(qint64 count) {
    // English names one file or several.
    return filled(QStringLiteral("{1} 个文件写在同名的已有文件旁"),
                  count == 1 ? QStringLiteral("{1} written beside an existing file")
                             : QStringLiteral("{1} written beside existing files"),
                  {CountText::grouped(count)});
}

QString L10n::verdictAllAlreadyPresent() {
    return localized(QStringLiteral("所有文件均已在目标位置，未重新写入"),
                     QStringLiteral("All files were already at the destination; nothing was written"));
}

QString L10n::verdictNotes() {
    return localized(QStringLiteral("说明"),
                     QStringLiteral("Note"));
}

QString L10n::verdictCancelledToast(qint64 copied, qint64 total) {
    return filled(QStringLiteral("拷贝已取消，已拷贝 {1}/{2} 个文件"),
                  QStringLiteral("Copy cancelled: {1} of {2} files copied"),
                  {CountText::grouped(copied), CountText::grouped(total)});
}

// Arguments run in pairs, destination first and backup second. All four are qint64, so a swapped
// pair would still compile and report the wrong place.
QString L10n::verdictCancelledWithBackupToast(qint64 copied, qint64 total, qint64 backupCopied, qint64 backupTotal) {
    return filled(QStringLiteral("拷贝已取消：目标位置已拷贝 {1}/{2} 个文件，备份位置已拷贝 {3}/{4} 个文件"),
                  QStringLiteral("Copy cancelled: {1} of {2} files copied to the destination, {3} of {4} to the backup"),
                  {CountText::grouped(copied), CountText::grouped(total), CountText::grouped(backupCopied),
                   CountText::grouped(backupTotal)});
}

// The first number counts the cards not finished, the opposite of the copied counts in the file
// toasts.
QString L10n::verdictBatchCancelledToast(int cancelled, int count) {
    return filled(QStringLiteral("拷贝已取消：{1}/{2} 张存储卡未完成"),
                  QStringLiteral("Copy cancelled: {1} of {2} cards not finished"),
                  {CountText::grouped(cancelled), CountText::grouped(count)});
}

QString L10n::verdictPdfMessage() {
    return localized(QStringLiteral("错误信息"),
                     QStringLiteral("Message"));
}

QString L10n::verdictWrittenNow(qint64 files, const QString& bytes) {
    return filled(QStringLiteral("本次写入 {1} 个文件（{2}）"),
                  QStringLiteral("{1} written by this copy ({2})"),
                  {CountText::grouped(files), bytes});
}

QString L10n::verdictBytesWritten(const QString& bytes) {
    return filled(QStringLiteral("本次写入 {1}"),
                  QStringLiteral("{1} written"),
                  {bytes});
}

// The plural ending follows the total, not the passed count: 1 of 8 reads "1 of 8 files passed".
QString L10n::verdictPassedOfCard(qint64 passed, qint64 total) {
    return filled(QStringLiteral("{1}/{2} 个文件校验通过"),
                  QStringLiteral("{1} of {2} file{3} passed"),
                  {CountText::grouped(passed), CountText::grouped(total), pluralS(total)});
}

QString L10n::verdictNoneVerified() {
    return localized(QStringLiteral("拷贝结束前没有文件完成校验"),
                     QStringLiteral("No file was verified before the copy ended"));
}

QString L10n::verdictNothingCopied() {
    return localized(QStringLiteral("未拷贝任何文件"),
                     QStringLiteral("Nothing Copied"));
}

QString L10n::verdictNoFileOnCard() {
    return localized(QStringLiteral("存储卡上没有文件"),
                     QStringLiteral("No file on the card"));
}

QString L10n::verdictNoFileOfToday() {
    return localized(QStringLiteral("存储卡上没有今天的文件"),
                     QStringLiteral("No file of today on the card"));
}

QString L10n::verdictNoMediaFile() {
    return localized(QStringLiteral("存储卡上没有媒体文件"),
                     QStringLiteral("No media file on the card"));
}

// Joins the two limits, today and media, that the texts above name singly, so the user sees that
// either may have left nothing to copy.
QString L10n::verdictNoMediaFileOfToday() {
    return localized(QStringLiteral("存储卡上没有今天的媒体文件"),
                     QStringLiteral("No media file of today on the card"));
}
