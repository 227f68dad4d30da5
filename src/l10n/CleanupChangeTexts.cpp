// Texts: cards and copies that come and go while the cleanup pane is open,
// and what a deletion kept or could not remove.
#include "l10n/CleanupChangeTexts.h"

#include "l10n/CountText.h"
#include "l10n/L10n.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace CleanupChangeTexts {

// Each name is quoted on its own in the marks of the current language and joined afterwards, so a
// card name that contains a comma still reads as one card. Names A and B give "A", "B" in English
// and 「A」、「B」 in Chinese. Pass at least one name: an empty list takes the plural text with nothing
// in front of it.
QString cardsLeft(const QStringList& names) {
    // The quote marks and the separator end up inside the argument for {1}, so they have to be
    // chosen here. The pair of texts handed to filled() covers only the sentence around them.
    const bool english = L10n::lang() == AppLanguage::english;
    QStringList quoted;
    for (const QString& name : names)
        quoted << (english ? QLatin1Char('"') + name + QLatin1Char('"') : QStringLiteral("「") + name + QStringLiteral("」"));
    return L10n::filled(QStringLiteral("{1} 已卸载，已从清理中移出"),
                        names.size() == 1 ? QStringLiteral("{1} was unmounted and has left cleanup")
                                          : QStringLiteral("{1} were unmounted and have left cleanup"),
                        {quoted.join(english ? QStringLiteral(", ") : QStringLiteral("、"))});
}

// For 1 the English text spells out the digit and has no {1}, but the argument is still passed
// because the Chinese text uses it. Every other number, 0 included, takes the plural: 1200 reads
// "1,200 ticked folders". Most count texts below are built the same way.
QString backFromConfirm(int count) {
    return L10n::filled(QStringLiteral("已返回文件夹选择：{1} 个勾选的文件夹自确认后发生了变化"),
                        count == 1 ? QStringLiteral("Back to folder selection: 1 ticked folder changed since you confirmed it")
                                   : QStringLiteral("Back to folder selection: {1} ticked folders changed since you confirmed them"),
                        {CountText::grouped(count)});
}

QString ticksNotKept(int count) {
    return L10n::filled(QStringLiteral("已重新扫描：{1} 个您勾选的文件夹无法保持勾选"),
                        count == 1 ? QStringLiteral("Scanned again: 1 folder you ticked could not stay ticked")
                                   : QStringLiteral("Scanned again: {1} folders you ticked could not stay ticked"),
                        {CountText::grouped(count)});
}

// Puts together pieces that are already in the user's language. `why` goes in unchanged after the
// colon, so it should be a short fragment such as folderNoLongerOnCard(): card A and path DCIM/100
// give "A" DCIM/100: no longer on the card.
QString changedFolder(const QString& card, const QString& path, const QString& why) {
    return L10n::filled(QStringLiteral("「{1}」{2}：{3}"), QStringLiteral("\"{1}\" {2}: {3}"), {card, path, why});
}

// A fragment without capital or full stop, so that it can follow the colon in changedFolder().
// knownRemovalError() has the same words for ENOENT; change both together to keep the wording
// alike.
QString folderNoLongerOnCard() {
    return L10n::localized(QStringLiteral("已不在卡上"), QStringLiteral("no longer on the card"));
}

// Counts of 12 and 15 give "12 then, 15 now" at the end of the text.
QString folderFilesChanged(int filesThen, int filesNow) {
    // Equal counts can still mean other files, for instance one deleted and one added. Printing
    // "12 then, 12 now" would seem to deny the change, so the numbers are left out.
    if (filesThen == filesNow)
        return L10n::localized(QStringLiteral("选择后卡上的文件已变化"),
                               QStringLiteral("its files on the card changed since you chose it"));
    return L10n::filled(QStringLiteral("选择后卡上的文件已变化：当时 {1} 个，现在 {2} 个"),
                        QStringLiteral("its files on the card changed since you chose it: {1} then, {2} now"),
                        {CountText::grouped(filesThen), CountText::grouped(filesNow)});
}

QString emptyFolderNoLongerEmpty() {
    return L10n::localized(QStringLiteral("已不是空目录"), QStringLiteral("no longer an empty folder"));
}

// Names a single entry, which is enough to show why the folder could not count as empty any more.
QString emptyKeptNotEmpty(const QString& path, const QString& entry) {
    return L10n::filled(QStringLiteral("已保留「{1}」：其中现有未列入删除的「{2}」"),
                        QStringLiteral("Kept \"{1}\": it now holds \"{2}\", which was not offered for deletion"),
                        {path, entry});
}

// Separate from emptyKeptNotEmpty() because the reason differs: there the entry was not offered
// for deletion, here a folder inside is in the way, since removing an empty folder does not take
// other folders with it.
QString emptyKeptHoldsFolder(const QString& path, const QString& folder) {
    return L10n::filled(QStringLiteral("已保留「{1}」：其中有文件夹「{2}」，不随空目录删除"),
                        QStringLiteral("Kept \"{1}\": it holds the folder \"{2}\", which is not removed with an empty folder"),
                        {path, folder});
}

QString changedSinceScan() {
    return L10n::localized(QStringLiteral("扫描后已被改动"), QStringLiteral("changed since the scan"));
}

QString notAFolderOnCard() {
    return L10n::localized(QStringLiteral("已不是卡上的文件夹"), QStringLiteral("not a folder on the card"));
}

// The English text is two adjacent literals that C++ joins into one. The space at the end of the
// first keeps the words apart, so keep it when rewrapping.
QString trashFolderNotAsScanned() {
    return L10n::localized(QStringLiteral("已不是扫描时看到的废纸篓：另一个文件夹占用了此名称，原样保留在卡上"),
                           QStringLiteral("not the trash folder the scan looked at: another folder took this name; "
                                          "it stays whole"));
}

QString stillThereAfterRemoval() {
    return L10n::localized(QStringLiteral("删除后仍在卡上"), QStringLiteral("still on the card after its removal"));
}

// Needs no parameter, as the file is back under the name it is listed by. keptUnderSetAsideName()
// covers the case where the two names differ and the original one has to be spelled out.
QString nameTakenWhileChecked() {
    return L10n::localized(QStringLiteral("检查期间另一个文件占用了此名称，未经检查，保留在卡上"),
                           QStringLiteral("another file took this name while it was checked; never checked, it stays"));
}

// `ownName` is the name that was taken, while "this name" at the end means the set-aside name. The
// latter is not passed in, so the text only makes sense next to the path the file now has.
QString keptUnderSetAsideName(const QString& ownName) {
    return L10n::filled(QStringLiteral("检查期间另一个文件占用了名称「{1}」，未经检查，以此名称保留在卡上"),
                        QStringLiteral("another file took the name \"{1}\" while it was checked; never checked, it "
                                       "stays under this name"),
                        {ownName});
}

// The placeholders are numbered by argument, not by their place in the sentence: {2}, the reason,
// comes first in the text although it is second in the list. With "in use" and A.MOV it reads: in
// use; its own name "A.MOV" could not be given back: it stays under this name.
QString stayedUnderSetAsideName(const QString& ownName, const QString& why) {
    return L10n::filled(QStringLiteral("{2}；无法恢复原名「{1}」，以此名称保留在卡上"),
                        QStringLiteral("{2}; its own name \"{1}\" could not be given back: it stays under this name"),
                        {ownName, why});
}

QString setAsideLeftoverPutBack(const QString& ownName) {
    return L10n::filled(QStringLiteral("一次未完成的清理留下的文件，已恢复为原名「{1}」并保留"),
                        QStringLiteral("left by a cleanup that could not end; given back its name \"{1}\" and kept"),
                        {ownName});
}

// Like keptUnderSetAsideName(), this says "this name" without giving it, so it has to be shown
// beside the file's present path.
QString setAsideLeftoverKept() {
    return L10n::localized(QStringLiteral("一次未完成的清理留下的文件，以此名称保留在卡上"),
                           QStringLiteral("left by a cleanup that could not end; kept under this name"));
}

namespace {

// The app's own words for an error number a deletion can meet on a card
// (unlink, rmdir, open, stat and directory reads on local, FUSE and network
// file systems); none for the rest.
std::optional<QString> knownRemovalError(int error) {
    // The cases pass plain char literals, so both texts are decoded as UTF-8 here; a Latin-1
    // conversion would garble the Chinese. QStringLiteral works only on a literal and cannot take
    // a parameter.
    const auto say = [](const char* zh, const char* en) { return L10n::localized(QString::fromUtf8(zh), QString::fromUtf8(en)); };
    // Cases that share a return mean the same to the user. Some constants are aliases on Linux,
    // such as EWOULDBLOCK for EAGAIN and ENOTSUP for EOPNOTSUPP; adding one as a case of its own
    // would be a duplicate label and would not compile.
    switch (error) {
    case EPERM: return say("不允许的操作", "Operation not permitted");
    case EACCES: return say("权限不够", "Permission denied");
    case EROFS: return say("存储卡为只读", "the card is read-only");
    case EBUSY:
    case ETXTBSY: return say("正被占用", "in use");
    // POSIX lets rmdir() report a folder that still has entries with either of these numbers, so
    // both need the same text.
    case ENOTEMPTY:
    case EEXIST: return say("目录非空", "Directory not empty");
    case EIO: return say("读写错误", "Input/output error");
    case ENOENT: return say("已不在卡上", "no longer on the card");
    case ENOTDIR: return say("已不是文件夹", "no longer a folder");
    // On Linux, unlink() gives this number when the path turns out to be a directory.
    case EISDIR: return say("是一个文件夹", "a folder");
    case EXDEV: return say("位于另一个文件系统", "on another file system");
    // open() with O_NOFOLLOW fails this way when the last part of the path is a symbolic link. The
    // same number also stands for a path that goes through too many links.
    case ELOOP: return say("是一个链接", "a link");
    case ENAMETOOLONG: return say("名称过长", "name too long");
    case ECANCELED: return say("删除已停止", "the deletion was stopped");
    case ENOSPC: return say("存储卡已满", "the card is full");
    case EDQUOT: return say("超出磁盘配额", "disk quota exceeded");
    case ENOMEM: return say("内存不足", "out of memory");
    case EMFILE:
    case ENFILE: return say("打开的文件过多", "too many open files");
    case EINTR: return say("操作被中断", "interrupted");
    case EAGAIN: return say("暂时无法完成，请稍后再试", "temporarily unavailable, try again");
    case ENOTCONN: return say("存储卡已断开连接", "the card is no longer connected");
    case ENODEV:
    case ENXIO: return say("设备已不存在", "the device is gone");
    case ESTALE: return say("文件句柄已失效，存储卡可能已重新挂载", "stale file handle: the card may have been mounted again");
    case ETIMEDOUT: return say("操作超时", "timed out");
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNRESET:
    case ECONNABORTED: return say("网络连接已中断", "the network connection was lost");
    // Linux file systems such as ext4 and XFS return these for damaged structures and failed
    // checksums. The C library's sentence for EBADMSG, "Bad message", would not tell the user
    // that.
    case EUCLEAN:
    case EBADMSG: return say("存储卡的文件系统已损坏，需要检查", "the card's file system is damaged and needs checking");
    case EOVERFLOW: return say("文件过大，无法处理", "too large to handle");
    case EOPNOTSUPP:
    case ENOSYS: return say("此文件系统不支持该操作", "not supported by this file system");
    case EINVAL: return say("存储卡拒绝了该操作", "the card refused the operation");
    case EBADF: return say("文件夹已被关闭", "its folder was closed");
    // An empty result is not a failure: it tells removalError() to name the number itself.
    default: return std::nullopt;
    }
}

}  // namespace

// Tries three wordings in turn: the table above, the number with its constant, the bare number.
// ENOTTY is not in the table and is 25 on common Linux systems, so it gives "system error 25
// (ENOTTY)"; a number the C library does not know, such as 99999, gives "system error 99999".
QString removalError(int error) {
    if (const std::optional<QString> known = knownRemovalError(error)) return *known;
    // Named by its number and its constant, which read alike in every
    // locale; the C library's sentence is in the system's language.
    const char* name = ::strerrorname_np(error);
    // strerrorname_np() is a GNU extension and returns null for a number it does not know, so the
    // null test must come before the first character is read.
    if (!name || !*name)
        return L10n::filled(QStringLiteral("系统错误 {1}"), QStringLiteral("system error {1}"), {QString::number(error)});
    // The number is an identifier, not an amount, so it is printed without the digit grouping that
    // CountText::grouped() would add. The constants' names are plain ASCII, which makes the
    // Latin-1 conversion exact.
    return L10n::filled(QStringLiteral("系统错误 {1}（{2}）"), QStringLiteral("system error {1} ({2})"),
                        {QString::number(error), QString::fromLatin1(name)});
}

// Three items with the reasons "in use" (2) and "Permission denied" (1) give: 3 chosen items could
// not be removed and stayed on the card: in use (2); Permission denied (1). The numbers of the
// reasons are not checked against `count`, so the caller has to keep them in agreement.
QString stayedSummary(int count, const QList<std::pair<QString, int>>& reasons) {
    const bool english = L10n::lang() == AppLanguage::english;
    QStringList parts;
    for (const auto& [reason, stayed] : reasons) {
        // With a single reason its number would only repeat the total at the start of the
        // sentence, so the reason stands alone.
        if (reasons.size() == 1) parts << reason;
        else parts << (english ? QStringLiteral("%1 (%2)") : QStringLiteral("%1（%2）")).arg(reason).arg(stayed);
    }
    // Reasons are parted by semicolons because some contain commas themselves, such as
    // "temporarily unavailable, try again".
    const QString why = parts.join(english ? QStringLiteral("; ") : QStringLiteral("；"));
    return L10n::filled(QStringLiteral("{1} 个所选项目未能删除，仍留在卡上：{2}"),
                        count == 1 ? QStringLiteral("1 chosen item could not be removed and stayed on the card: {2}")
                                   : QStringLiteral("{1} chosen items could not be removed and stayed on the card: {2}"),
                        {CountText::grouped(count), why});
}

// Builds the list of reasons exactly as stayedSummary() does; only the sentence around it differs.
// A change to the format of one list should be made in the other too.
QString keptSummary(int count, const QList<std::pair<QString, int>>& reasons) {
    const bool english = L10n::lang() == AppLanguage::english;
    QStringList parts;
    for (const auto& [reason, kept] : reasons) {
        if (reasons.size() == 1) parts << reason;
        else parts << (english ? QStringLiteral("%1 (%2)") : QStringLiteral("%1（%2）")).arg(reason).arg(kept);
    }
    const QString why = parts.join(english ? QStringLiteral("; ") : QStringLiteral("；"));
    return L10n::filled(QStringLiteral("{1} 个所选文件没有已校验的拷贝证实，已保留在卡上：{2}"),
                        count == 1 ? QStringLiteral("1 chosen file was kept on the card, as no verified copy proves it: {2}")
                                   : QStringLiteral("{1} chosen files were kept on the card, as no verified copy proves them: {2}"),
                        {CountText::grouped(count), why});
}

// With the number in brackets after the words, the heading reads the same for 1 and for many, so
// it needs no singular form. stayedHeading() and notReachedHeading() are built alike.
QString keptForProofHeading(int count) {
    return L10n::filled(QStringLiteral("已保留在卡上，未经已校验的拷贝证实（{1}）"),
                        QStringLiteral("Kept on the card, not proven by a verified copy ({1})"), {CountText::grouped(count)});
}

QString nothingDeletedAllKept() {
    return L10n::localized(QStringLiteral("未删除任何内容：所选内容留在卡上"),
                           QStringLiteral("Nothing deleted: what was chosen stays on the card"));
}

QString stayedHeading(int count) {
    return L10n::filled(QStringLiteral("未能删除，仍在卡上（{1}）"),
                        QStringLiteral("Could not be removed, still on the card ({1})"), {CountText::grouped(count)});
}

QString notReachedHeading(int count) {
    return L10n::filled(QStringLiteral("已勾选，删除停止时尚未删除（{1}）"),
                        QStringLiteral("Chosen, not reached before the deletion stopped ({1})"), {CountText::grouped(count)});
}

QString keptByChoiceHeading() {
    return L10n::localized(QStringLiteral("未勾选，已保留"), QStringLiteral("Not chosen, kept"));
}

// This and the six reasons that follow, down to stayedCardFileChanged(), are fragments about one
// file: "its" and "it" refer to a file named just before, as in fileWithReason(). Each has a
// partner among the count functions below that gives the same reason for several files, so keep
// the pairs in step.
QString stayedCopyChanged() {
    return L10n::localized(QStringLiteral("其副本在校验后已在目标位置被更改"),
                           QStringLiteral("its copy changed at the destination since it was verified"));
}

QString stayedCopyMissing() {
    return L10n::localized(QStringLiteral("其已校验的副本已不在目标位置"),
                           QStringLiteral("its verified copy is no longer at the destination"));
}

// Kept apart from stayedCopyMissing(): while the destination is not connected, nothing can be said
// about whether the copy still exists.
QString stayedCopyDestinationGone() {
    return L10n::localized(QStringLiteral("其已校验副本所在的目标位置未连接"),
                           QStringLiteral("the destination of its verified copy is not connected"));
}

QString stayedNotInCopy() {
    return L10n::localized(QStringLiteral("此卡的已校验副本中没有它"),
                           QStringLiteral("it is not in this card's verified copy"));
}

QString stayedUnrecorded() {
    return L10n::localized(QStringLiteral("其副本的记录无法为它作证"),
                           QStringLiteral("its copy's record cannot speak for it"));
}

// One text for two findings, so it does not tell the user which of them applies.
QString stayedNotACopy() {
    return L10n::localized(QStringLiteral("其副本位于链接之后或就在卡上"),
                           QStringLiteral("its copy is behind a link or on the card"));
}

QString stayedCardFileChanged() {
    return L10n::localized(QStringLiteral("拷贝后它在卡上已被更改"),
                           QStringLiteral("it changed on the card since it was copied"));
}

// The wording has no verb or pronoun that changes with the number, so both English forms come out
// alike for 1. This and the next six are phrases to follow "Files not proven:", not whole
// sentences.
QString countNotInCopy(int count) {
    return L10n::filled(QStringLiteral("{1} 个不在此卡的已校验拷贝中"),
                        count == 1 ? QStringLiteral("1 not in this card's verified copy")
                                   : QStringLiteral("{1} not in this card's verified copy"),
                        {CountText::grouped(count)});
}

QString countCardFileChanged(int count) {
    return L10n::filled(QStringLiteral("{1} 个拷贝后在卡上已被更改"),
                        count == 1 ? QStringLiteral("1 changed on the card since it was copied")
                                   : QStringLiteral("{1} changed on the card since they were copied"),
                        {CountText::grouped(count)});
}

QString countUnrecorded(int count) {
    return L10n::filled(QStringLiteral("{1} 个其拷贝的记录无法作证"),
                        count == 1 ? QStringLiteral("1 its copy's record cannot speak for")
                                   : QStringLiteral("{1} their copy's record cannot speak for"),
                        {CountText::grouped(count)});
}

QString countDestinationGone(int count) {
    return L10n::filled(QStringLiteral("{1} 个其副本所在的目标位置未连接"),
                        count == 1 ? QStringLiteral("1 whose copy's destination is not connected")
                                   : QStringLiteral("{1} whose copies' destination is not connected"),
                        {CountText::grouped(count)});
}

QString countCopyMissing(int count) {
    return L10n::filled(QStringLiteral("{1} 个副本已不在目标位置"),
                        count == 1 ? QStringLiteral("1 whose copy is missing") : QStringLiteral("{1} whose copies are missing"),
                        {CountText::grouped(count)});
}

QString countCopyChanged(int count) {
    return L10n::filled(QStringLiteral("{1} 个副本在校验后已被更改"),
                        count == 1 ? QStringLiteral("1 whose copy changed since it was verified")
                                   : QStringLiteral("{1} whose copies changed since they were verified"),
                        {CountText::grouped(count)});
}

QString countNotACopy(int count) {
    return L10n::filled(QStringLiteral("{1} 个副本位于链接之后或就在卡上"),
                        count == 1 ? QStringLiteral("1 whose copy is behind a link or on the card")
                                   : QStringLiteral("{1} whose copies are behind a link or on the card"),
                        {CountText::grouped(count)});
}

// Names its subject, "file on the card", which countCardFileChanged() leaves out, because it has
// no heading in front of it to say what is counted.
QString cardFilesChanged(int count) {
    return L10n::filled(QStringLiteral("卡上有 {1} 个文件在拷贝后已被更改"),
                        count == 1 ? QStringLiteral("1 file on the card changed since it was copied")
                                   : QStringLiteral("{1} files on the card changed since they were copied"),
                        {CountText::grouped(count)});
}

QString cardCopiesNotACopy(int count) {
    return L10n::filled(QStringLiteral("{1} 份拷贝位于链接之后或就在卡上"),
                        count == 1 ? QStringLiteral("1 copy is behind a link or on the card")
                                   : QStringLiteral("{1} copies are behind a link or on the card"),
                        {CountText::grouped(count)});
}

// The number counts copies, not files. In English only the noun follows it; the verb belongs to
// "the destination" and stays singular.
QString cardCopiesDestinationGone(int count) {
    return L10n::filled(QStringLiteral("{1} 份拷贝所在的目标位置未连接"),
                        count == 1 ? QStringLiteral("the destination of 1 copy is not connected")
                                   : QStringLiteral("the destination of {1} copies is not connected"),
                        {CountText::grouped(count)});
}

// The card is {1} and the count {2}, though the English sentence says the count first. The
// singular drops {2} but still needs {1}: card A with 1 file starts "1 file on "A" changed since
// it was copied".
QString cardFilesChangedError(const QString& card, int count) {
    return L10n::filled(QStringLiteral("⚠️ 「{1}」上有 {2} 个文件在拷贝后已被更改，已校验的拷贝中是它们更改前的样子。含有它们的文件夹没有被勾选。"),
                        count == 1 ? QStringLiteral("⚠️ 1 file on \"{1}\" changed since it was copied: its verified copy holds it as it was. The folder holding it was left unticked.")
                                   : QStringLiteral("⚠️ {2} files on \"{1}\" changed since they were copied: its verified copy holds them as they were. The folders holding them were left unticked."),
                        {card, CountText::grouped(count)});
}

// `parts` are finished phrases with their own numbers, so they are only joined: "Files not proven:
// 2 not in this card's verified copy, 1 whose copy is missing".
QString folderGaps(const QStringList& parts) {
    const bool english = L10n::lang() == AppLanguage::english;
    return L10n::filled(QStringLiteral("未经证实的文件：{1}"), QStringLiteral("Files not proven: {1}"),
                        {parts.join(english ? QStringLiteral(", ") : QStringLiteral("，"))});
}

// Despite its name, `count` is a whole phrase such as "1 whose copy is missing", to which this
// adds the colon in the form the language uses.
QString filesOfReason(const QString& count) {
    return L10n::filled(QStringLiteral("{1}："), QStringLiteral("{1}:"), {count});
}

// Takes the reasons worded for one file: DCIM/1.MOV — its verified copy is no longer at the
// destination.
QString fileWithReason(const QString& path, const QString& reason) {
    return L10n::filled(QStringLiteral("{1} — {2}"), QStringLiteral("{1} — {2}"), {path, reason});
}

// The sentence brings its own full stop after {2}, so the parts must come without one. `count` is
// the total of files that stay, and each part carries the number for its own reason.
QString chosenFilesStay(int count, const QStringList& whyParts) {
    const bool english = L10n::lang() == AppLanguage::english;
    const QString why = whyParts.join(english ? QStringLiteral(", ") : QStringLiteral("，"));
    return L10n::filled(QStringLiteral("所选文件中有 {1} 个没有已校验的拷贝证实，将留在卡上：{2}。"),
                        count == 1 ? QStringLiteral("1 of the chosen files has no verified copy proving it and will stay on the card: {2}.")
                                   : QStringLiteral("{1} of the chosen files have no verified copy proving them and will stay on the card: {2}."),
                        {CountText::grouped(count), why});
}

// Has three wordings, as a side with nothing to read is left out rather than shown as 0. The sizes
// come in as finished text and go in unchanged. At least one count must be above 0; with both at 0
// the first branch would announce 0 card files.
QString readAgainTitle(int cardFiles, const QString& cardFileSize, int copies, const QString& copySize) {
    const QString files = CountText::grouped(cardFiles);
    const QString copyCount = CountText::grouped(copies);
    if (copies == 0)
        return L10n::filled(QStringLiteral("删除前，将重新完整读取卡上的 {1} 个文件（{2}）"),
                            cardFiles == 1 ? QStringLiteral("1 card file ({2}) will be read again whole before it is deleted")
                                           : QStringLiteral("{1} card files ({2}) will be read again whole before they are deleted"),
                            {files, cardFileSize});
    // Only copies are read here, so they take {1} and {2}; in the combined text below they are {3}
    // and {4}.
    if (cardFiles == 0)
        return L10n::filled(QStringLiteral("删除卡上的文件前，将重新完整读取 {1} 个副本（{2}）"),
                            copies == 1 ? QStringLiteral("1 copy ({2}) will be read again whole before its card file is deleted")
                                        : QStringLiteral("{1} copies ({2}) will be read again whole before their card files are deleted"),
                            {copyCount, copySize});
    // Each half picks singular or plural by itself, which covers the four combinations without
    // four full sentences. A singular half drops its count placeholder, and the others keep their
    // numbers, so the argument list fits every combination.
    const QString cardPart = cardFiles == 1 ? QStringLiteral("1 card file ({2})") : QStringLiteral("{1} card files ({2})");
    const QString copyPart = copies == 1 ? QStringLiteral("1 copy ({4})") : QStringLiteral("{3} copies ({4})");
    // One card file of 4 GB and two copies of 8 GB give: 1 card file (4 GB) and 2 copies (8 GB)
    // will be read again whole before the card files are deleted.
    return L10n::filled(QStringLiteral("删除卡上的文件前，将重新完整读取卡上的 {1} 个文件（{2}）及 {3} 个副本（{4}）"),
                        cardPart + QStringLiteral(" and ") + copyPart +
                            QStringLiteral(" will be read again whole before the card files are deleted"),
                        {files, cardFileSize, copyCount, copySize});
}

QString copiesReadAgainAt(const QString& destination) {
    return L10n::filled(
        QStringLiteral("{1} 不记录自己的更改时间：那里的每个副本都会与校验时记下的摘要（或卡上的文件）比对，不一致的副本会让它的卡上文件保留。"),
        QStringLiteral("{1} keeps no change time of its own: each copy there is compared with the digest kept at "
                       "verification (or with the card file), and a copy that differs keeps its card file."),
        {destination});
}

// Files and sizes are two separate measures of the same progress: 3 of 12 files, 1.2 GB of 4.8 GB.
// Only the file counts are formatted here; the sizes must arrive ready to show.
QString readingCopiesAgain(int done, int total, const QString& doneSize, const QString& totalSize) {
    return L10n::filled(QStringLiteral("正在重新读取卡上文件及其副本：{1}/{2} 个文件，{3}/{4}"),
                        QStringLiteral("Reading card files and copies again: {1} of {2} files, {3} of {4}"),
                        {CountText::grouped(done), CountText::grouped(total), doneSize, totalSize});
}

}  // namespace CleanupChangeTexts
