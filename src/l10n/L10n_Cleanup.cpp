// Texts: Card cleanup.
#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "platform/TextUtil.h"

// Supplies the Chinese and English wording for scanning storage cards, checking their copies and
// deleting files from them. Fixed wording goes to localized as a Chinese and English pair, while
// wording with values goes to filled with two templates and a list whose first item belongs to {1}
// and second to {2}. Three longer texts, the two delete labels and the alert summary, read lang()
// themselves, collect pieces for what will be deleted and join them with " + ". None of the
// methods looks at a card or a copy record, so the caller has to pick the text that fits the state
// it has established.
QString L10n::cleanupTitle2() {
    return localized(QStringLiteral("清理素材"),
                     QStringLiteral("Cleanup Files"));
}

QString L10n::cleanupSelectCard() {
    return localized(QStringLiteral("选择存储卡"),
                     QStringLiteral("Select Card"));
}

QString L10n::cleanupScanningCards() {
    return localized(QStringLiteral("正在扫描可用存储卡…"),
                     QStringLiteral("Scanning available cards…"));
}

QString L10n::cleanupNoExternal() {
    return localized(QStringLiteral("未检测到外置存储卡或硬盘"),
                     QStringLiteral("No external storage detected"));
}

// The sentence states a fact about the card list but hides nothing itself. It holds only while the
// code that lists the volumes leaves network ones out.
QString L10n::cleanupNoNetworkWarning() {
    return localized(QStringLiteral("网盘/NAS 不显示，防止误操作"),
                     QStringLiteral("Network volumes hidden for safety"));
}

QString L10n::cleanupSelectAll() {
    return localized(QStringLiteral("全选"),
                     QStringLiteral("Select All"));
}

QString L10n::cleanupDeselectAll() {
    return localized(QStringLiteral("取消全选"),
                     QStringLiteral("Deselect All"));
}

// Carries no number and no placeholder, so a count shown with it has to be added by the caller.
QString L10n::cleanupSelected() {
    return localized(QStringLiteral("已选"),
                     QStringLiteral("Selected"));
}

QString L10n::cleanupMultiSelectHint() {
    return localized(QStringLiteral("勾选框可多选"),
                     QStringLiteral("Checkbox for multi-select"));
}

// The quotation marks around the name belong to the templates, corner brackets in Chinese and
// double quotes in English, so the caller passes the bare name.
QString L10n::scanCard(const QString& name) {
    return filled(QStringLiteral("扫描「{1}」"),
                  QStringLiteral("Scan \"{1}\""),
                  {name});
}

// The plural ending is joined to the English template before filled runs, so {1} is still a
// placeholder at that point. A count of 1 gives "Scan 1 Card" and 3 gives "Scan 3 Cards". Chinese
// needs no plural and has one form.
QString L10n::scanNCards(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("扫描 {1} 张存储卡"),
                  QStringLiteral("Scan {1} Card") + pluralS(count),
                  {CountText::grouped(count)});
}

QString L10n::cleanupNoMediaFound() {
    return localized(QStringLiteral("未发现可清理的媒体文件"),
                     QStringLiteral("No cleanable media files found"));
}

// Built like scanNCards, but the ellipsis has to come after the plural ending, so the English
// template is put together from three parts: 2 gives "Scanning 2 cards…". Moving the ellipsis into
// the first part would put the "s" behind it.
QString L10n::scanningNCards(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("正在扫描 {1} 张存储卡…"),
                  QStringLiteral("Scanning {1} card") + pluralS(count) + QStringLiteral("…"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupScanningFolders() {
    return localized(QStringLiteral("正在遍历文件夹结构…"),
                     QStringLiteral("Traversing folder structure…"));
}

// The order in the list matters: checked is {1} and total is {2}. With 3 and 10 the English reads
// "3 of 10", and swapping the two values would turn the progress round without any compile error.
QString L10n::cleanupCheckingCopies(int checked, int total) {
    return filled(QStringLiteral("正在核对目标位置的副本：{1} / {2}"),
                  QStringLiteral("Checking the copies at the destination: {1} of {2}"),
                  {CountText::grouped(checked), CountText::grouped(total)});
}

// Announces that a final confirmation comes next, so it fits only a check that leads on to that
// confirmation, unlike the plain progress text of cleanupCheckingCopies.
QString L10n::cleanupCheckingBeforeAlert() {
    return localized(QStringLiteral("正在核对副本，核对完即请您最后确认…"),
                     QStringLiteral("Checking the copies; the final confirmation follows…"));
}

QString L10n::cleanupFolders() {
    return localized(QStringLiteral("文件夹"),
                     QStringLiteral("Folders"));
}

QString L10n::cleanupFiles() {
    return localized(QStringLiteral("文件"),
                     QStringLiteral("Files"));
}

QString L10n::cleanupSize() {
    return localized(QStringLiteral("大小"),
                     QStringLiteral("Size"));
}

QString L10n::cleanupPreviews() {
    return localized(QStringLiteral("预览"),
                     QStringLiteral("Previews"));
}

QString L10n::cleanupEmptyDirs() {
    return localized(QStringLiteral("空目录"),
                     QStringLiteral("Empty Dirs"));
}

QString L10n::cleanupTrash() {
    return localized(QStringLiteral("废纸篓"),
                     QStringLiteral("Trash"));
}

QString L10n::cleanupTrashCannotRead() {
    return localized(QStringLiteral("无法读取废纸篓详情"),
                     QStringLiteral("Cannot read trash details"));
}

// The text promises that deletion goes on with a forced attempt even though the trash could not be
// read. If that behaviour of the deleting code changes, both languages need to change with it.
QString L10n::cleanupTrashPermissionHint() {
    return localized(QStringLiteral("Linux 限制了 .Trashes 目录的读取。仍可继续删除 — 将尝试强制清除该目录。"),
                     QStringLiteral("Linux restricts .Trashes read. Will attempt forced cleanup."));
}

// The name speaks of opening settings, but the method only returns wording that asks the user to
// look at the volume's read and write permission.
QString L10n::cleanupOpenPrivacySettings() {
    return localized(QStringLiteral("检查卷的读写权限"),
                     QStringLiteral("Check Read/Write Permission on the Volume"));
}

QString L10n::cleanupDeleteOnlyFiles() {
    return localized(QStringLiteral("仅删文件，保留文件夹结构。不可撤销。"),
                     QStringLiteral("Deletes files only, preserves folder structure. Irreversible."));
}

QString L10n::cleanupReselectCard() {
    return localized(QStringLiteral("重新选择存储卡"),
                     QStringLiteral("Re-select Card"));
}

QString L10n::cleanupNoMediaFolders() {
    return localized(QStringLiteral("无媒体文件夹"),
                     QStringLiteral("No media folders"));
}

// Describes the folder as both empty and numbered, and checks neither. Show it only for
// directories that have been found to meet both conditions.
QString L10n::cleanupEmptyFolderHint() {
    return localized(QStringLiteral("空文件夹（仅数字编号目录 · 可安全删除）"),
                     QStringLiteral("Empty folder (numbered · safe to delete)"));
}

// Builds the label from up to three counted pieces plus one piece for each card whose trash could
// not be read. Those cards are passed by name because there is no count to show for them, and
// adding one to trashCount instead would claim a number nobody knows.
QString L10n::cleanupDeleteLabel(int fileCount, int emptyCount, int trashCount, const QStringList& unreadableTrashCards) {
    // The language is read once here, so the counted pieces and the title chosen through pick
    // agree with each other.
    const bool english = lang() == AppLanguage::english;
    // Chinese comes first and English second, the same order as in localized. The lambda's deduced
    // return type is QString rather than a reference, so the result stays valid after the
    // temporary strings passed in are gone.
    const auto pick = [english](const QString& zh, const QString& en) { return english ? en : zh; };
    QStringList pieces;
    // A count of zero or below adds no piece, so the label lists only what is really chosen. The
    // singular is picked by an exact test against 1: one file gives "1 file" and two give "2
    // files".
    if (fileCount > 0)
        pieces << TextUtil::fillArgs(pick(QStringLiteral("{1} 个文件"), fileCount == 1 ? QStringLiteral("{1} file")
                                                                                       : QStringLiteral("{1} files")),
                                     CountText::grouped(fileCount));
    // The pieces are added in a fixed order, files first, then empty directories, then trash, and
    // the joined label keeps that order.
    if (emptyCount > 0)
        pieces << TextUtil::fillArgs(pick(QStringLiteral("{1} 个空目录"), emptyCount == 1 ? QStringLiteral("{1} empty dir")
                                                                                         : QStringLiteral("{1} empty dirs")),
                                     CountText::grouped(emptyCount));
    if (trashCount > 0)
        // The trash part reads "trash files" for one file as for many: the
        // label's wording is fixed.
        pieces << TextUtil::fillArgs(pick(QStringLiteral("{1} 个废纸篓文件"), QStringLiteral("{1} trash files")),
                                     CountText::grouped(trashCount));
    // Runs after the counts and does not depend on them, so an unreadable trash still appears in
    // the label when all three counts are zero.
    for (const QString& card : unreadableTrashCards) pieces << cleanupUnreadableTrashPart(card);
    // Chosen before the test for an empty list because both return paths need it, alone or in
    // front of the brackets.
    const QString title = pick(QStringLiteral("删除所选"), QStringLiteral("Delete Selected"));
    // With nothing chosen the label names no count rather than empty brackets.
    if (pieces.isEmpty()) return title;
    // Three files and one empty directory give "Delete Selected (3 files + 1 empty dir)". A single
    // piece gets the brackets but no plus sign, since join puts the separator only between items.
    return title + QStringLiteral(" (") + pieces.join(QStringLiteral(" + ")) + QStringLiteral(")");
}

QString L10n::cleanupExpandFileList() {
    return localized(QStringLiteral("展开查看文件列表"),
                     QStringLiteral("Expand to view file list"));
}

QString L10n::cleanupLocateFolder() {
    return localized(QStringLiteral("在文件管理器中定位此文件夹"),
                     QStringLiteral("Locate this folder in the file manager"));
}

QString L10n::cleanupLoadFileList() {
    return localized(QStringLiteral("加载文件列表…"),
                     QStringLiteral("Loading file list…"));
}

QString L10n::cleanupNoMediaInFolder() {
    return localized(QStringLiteral("文件夹内无媒体文件"),
                     QStringLiteral("No media files in folder"));
}

// The Chinese here is the same as in cleanupLocateInFinder and only the English verb differs.
// Merging the two methods would therefore change what English users read.
QString L10n::cleanupShowInFinder() {
    return localized(QStringLiteral("在文件管理器中显示"),
                     QStringLiteral("Show in File Manager"));
}

QString L10n::cleanupLocateInFinder() {
    return localized(QStringLiteral("在文件管理器中显示"),
                     QStringLiteral("Locate in File Manager"));
}

// The English covers one and many with "(s)" instead of choosing between two templates, so 1 and 5
// give "1 preview(s)" and "5 preview(s)".
QString L10n::cleanupHasPreviews(int count) {
    return filled(QStringLiteral("含 {1} 预览"),
                  QStringLiteral("{1} preview(s)"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupTrashDetail() {
    return localized(QStringLiteral("废纸篓文件明细"),
                     QStringLiteral("Trash File Details"));
}

QString L10n::cleanupConfirmDelete() {
    return localized(QStringLiteral("确认删除"),
                     QStringLiteral("Confirm Delete"));
}

QString L10n::cleanupVerified() {
    return localized(QStringLiteral("已校验"),
                     QStringLiteral("Verified"));
}

QString L10n::cleanupNoRecord() {
    return localized(QStringLiteral("无记录"),
                     QStringLiteral("No record"));
}

// Stands in where cleanupTrashFilesDetail has no count or size to show, and like
// cleanupTrashPermissionHint it announces a forced attempt.
QString L10n::cleanupUnknownDetailForce() {
    return localized(QStringLiteral("未知详情 · 将尝试强制清除"),
                     QStringLiteral("Unknown · will attempt forced cleanup"));
}

// The English has no noun, just the count and the size with a dot between them, so the place where
// it is shown must make clear that trash files are meant. The size arrives as finished text, and 4
// with "2 MB" gives "4 · 2 MB".
QString L10n::cleanupTrashFilesDetail(int count, const QString& size) {
    return filled(QStringLiteral("{1} 个 · {2}"),
                  QStringLiteral("{1} · {2}"),
                  {CountText::grouped(count), size});
}

QString L10n::cleanupTotalSize() {
    return localized(QStringLiteral("总大小"),
                     QStringLiteral("Total size"));
}

// A fragment to be placed after a number. The English starts with a space so that the number does
// not run into the word, while the Chinese starts with its measure word and needs none. Trimming
// that space would produce "3empty dirs".
QString L10n::cleanupEmptyDirsCount() {
    return localized(QStringLiteral("个空目录"),
                     QStringLiteral(" empty dirs"));
}

// Follows a number in the same way as cleanupEmptyDirsCount, so the leading space in the English
// is part of the text.
QString L10n::cleanupTrashItems() {
    return localized(QStringLiteral("个废纸篓"),
                     QStringLiteral(" trash items"));
}

QString L10n::cleanupOnlyMediaFiles() {
    return localized(QStringLiteral("仅删媒体文件"),
                     QStringLiteral("Media files only"));
}

QString L10n::cleanupNoFolderDelete() {
    return localized(QStringLiteral("不删文件夹"),
                     QStringLiteral("Preserve folders"));
}

QString L10n::cleanupIrreversible() {
    return localized(QStringLiteral("不可恢复"),
                     QStringLiteral("Irreversible"));
}

QString L10n::cleanupAcknowledgeMsg() {
    return localized(QStringLiteral("我已知晓：删除后无法恢复"),
                     QStringLiteral("I understand: deletion is irreversible"));
}

QString L10n::cleanupOnlyFilesNotFolders() {
    return localized(QStringLiteral("仅删除文件，不删除文件夹结构"),
                     QStringLiteral("Deletes files only, preserves folder structure"));
}

// Explains the phrase made by cleanupConfirmPhrase. The hint is true only if the suffix passed to
// that method is taken from the card's name, since the method itself accepts any text.
QString L10n::cleanupConfirmHint() {
    return localized(QStringLiteral("提示：确认短语基于卡名生成，防止习惯性误操作"),
                     QStringLiteral("Tip: phrase based on card name to prevent accidental deletion"));
}

// The first word changes with the language: suffix "A7" and code "42" give "delete-A7-42" in
// English and a Chinese first word otherwise. What the user types has to be compared with a phrase
// built in the same language as the one on display, or a correct entry will not match.
QString L10n::cleanupConfirmPhrase(const QString& suffix, const QString& code) {
    return filled(QStringLiteral("删除-{1}-{2}"),
                  QStringLiteral("delete-{1}-{2}"),
                  {suffix, code});
}

QString L10n::cleanupGoBack() {
    return localized(QStringLiteral("← 返回"),
                     QStringLiteral("← Back"));
}

// Lists the same things in the same order as cleanupDeleteLabel but differs in form: no brackets,
// and a shorter trash piece that does not mention files. A change to how pieces are counted or
// ordered has to be made in both methods and in cleanupAlertSummary, as each builds its own list.
QString L10n::cleanupPermanentDeleteLabel(int fileCount, int emptyCount, int trashCount, const QStringList& unreadableTrashCards) {
    const bool english = lang() == AppLanguage::english;
    // The same selection helper as in cleanupDeleteLabel, local to this call and bound to the
    // language read just above.
    const auto pick = [english](const QString& zh, const QString& en) { return english ? en : zh; };
    QStringList pieces;
    // Zero leaves the piece out altogether, so the label never says "0 files".
    if (fileCount > 0)
        pieces << TextUtil::fillArgs(pick(QStringLiteral("{1} 个文件"), fileCount == 1 ? QStringLiteral("{1} file")
                                                                                       : QStringLiteral("{1} files")),
                                     CountText::grouped(fileCount));
    if (emptyCount > 0)
        pieces << TextUtil::fillArgs(pick(QStringLiteral("{1} 个空目录"), emptyCount == 1 ? QStringLiteral("{1} empty dir")
                                                                                         : QStringLiteral("{1} empty dirs")),
                                     CountText::grouped(emptyCount));
    // The English wording is the same for one and for many, so no singular test is needed here: 1
    // gives "1 trash" and 6 gives "6 trash".
    if (trashCount > 0)
        pieces << TextUtil::fillArgs(pick(QStringLiteral("{1} 个废纸篓"), QStringLiteral("{1} trash")),
                                     CountText::grouped(trashCount));
    for (const QString& card : unreadableTrashCards) pieces << cleanupUnreadableTrashPart(card);
    const QString title = pick(QStringLiteral("永久删除"), QStringLiteral("Permanently Delete"));
    // Without this return the title would end in a stray space, because the last line adds one
    // before the joined pieces.
    if (pieces.isEmpty()) return title;
    // Two files and one trash item give "Permanently Delete 2 files + 1 trash".
    return title + QLatin1Char(' ') + pieces.join(QStringLiteral(" + "));
}

// Shared by both delete labels and the alert summary, so an unreadable trash is worded alike in
// all three. It reads as a fragment without a capital or a full stop, because it is joined to
// other pieces with " + ".
QString L10n::cleanupUnreadableTrashPart(const QString& cardName) {
    return filled(QStringLiteral("“{1}”的废纸篓（大小未知）"),
                  QStringLiteral("trash of \"{1}\" (unknown size)"),
                  {cardName});
}

QString L10n::cleanupFinalConfirm() {
    return localized(QStringLiteral("最后确认"),
                     QStringLiteral("Final Confirmation"));
}

// Gives sizes as well as counts, and ends as a full sentence instead of a button label. The sizes
// are finished text from the caller and are used only together with their count. At least one
// count above zero or one unreadable card is needed for the sentence to have something to name.
QString L10n::cleanupAlertSummary(int fileCount, const QString& fileSize, int emptyCount, int trashCount, const QString& trashSize, const QStringList& unreadableTrashCards) {
    const bool english = lang() == AppLanguage::english;
    const auto pick = [english](const QString& zh, const QString& en) { return english ? en : zh; };
    QStringList pieces;
    // Here the size sits in the same piece as the count, so fileSize is ignored when fileCount is
    // zero. Two files with "5 MB" give "2 files (5 MB)".
    if (fileCount > 0)
        pieces << TextUtil::fillArgs(pick(QStringLiteral("{1} 个文件（{2}）"), fileCount == 1 ? QStringLiteral("{1} file ({2})")
                                                                                          : QStringLiteral("{1} files ({2})")),
                                     CountText::grouped(fileCount), fileSize);
    // Empty directories hold no file data to total, so this piece carries a count and no size.
    if (emptyCount > 0)
        pieces << TextUtil::fillArgs(pick(QStringLiteral("{1} 个空目录"), emptyCount == 1 ? QStringLiteral("{1} empty dir")
                                                                                         : QStringLiteral("{1} empty dirs")),
                                     CountText::grouped(emptyCount));
    // Unlike the two labels, the summary does tell one trash file from several. As with files,
    // trashSize is used only if there is something to count.
    if (trashCount > 0)
        pieces << TextUtil::fillArgs(pick(QStringLiteral("{1} 个废纸篓文件（{2}）"), trashCount == 1 ? QStringLiteral("{1} trash file ({2})")
                                                                                                  : QStringLiteral("{1} trash files ({2})")),
                                     CountText::grouped(trashCount), trashSize);
    // These cards come last and carry their own "unknown size" wording, so they are not covered by
    // trashSize.
    for (const QString& card : unreadableTrashCards) pieces << cleanupUnreadableTrashPart(card);
    const QString joined = pieces.join(QStringLiteral(" + "));
    // The English opening ends in a space to keep it off the first piece, and the closing part
    // brings the full stop and a blank line before the warning. Two files of "5 MB" and one empty
    // directory give "About to permanently delete 2 files (5 MB) + 1 empty dir." followed by the
    // irreversible notice.
    return pick(QStringLiteral("即将永久删除 "), QStringLiteral("About to permanently delete ")) + joined
        + pick(QStringLiteral("。\n\n此操作不可撤销。"), QStringLiteral(".\n\nThis is irreversible."));
}

// Starts with two line breaks so that it can be added straight to the end of an existing message
// and still form its own paragraph. The names arrive as one string, already joined by the caller.
QString L10n::cleanupMissingCardsWarning(const QString& names) {
    return filled(QStringLiteral("\n\n⚠️ 以下存储卡缺少成功的拷贝校验记录：{1}"),
                  QStringLiteral("\n\n⚠️ Cards missing verified copy records: {1}"),
                  {names});
}

// Speaks for every card at once, so a single card without a verified copy rules this text out.
QString L10n::cleanupAllVerifiedBanner() {
    return localized(QStringLiteral("所有卡均已成功拷贝并校验通过"),
                     QStringLiteral("All cards successfully copied and verified"));
}

// Tells the user that cleaning is fine on the strength of complete checksum records. The method
// looks up no record, so the caller must have found them first; a copy checked by size alone
// belongs with cleanupSizesOnlyWarning.
QString L10n::cleanupVerifiedDetail() {
    return localized(QStringLiteral("拷贝记录中有完整的 SHA-256/MD5 校验报告，可以安全清理。"),
                     QStringLiteral("Complete SHA-256/MD5 verification records found. Safe to clean."));
}

QString L10n::cleanupMissingVerification() {
    return localized(QStringLiteral("缺少拷贝校验记录！"),
                     QStringLiteral("Missing copy verification records!"));
}

QString L10n::cleanupMissingVerificationDesc() {
    return localized(QStringLiteral("以下存储卡在拷贝历史中找不到成功的校验记录："),
                     QStringLiteral("The following cards have no successful verification records:"));
}

QString L10n::cleanupMissingVerificationAdvice() {
    return localized(QStringLiteral("强烈建议：先回到「拷贝素材」模式，完成拷贝 + 校验，再来清理。否则数据将永久丢失且无备份。"),
                     QStringLiteral("Strongly advised: go back to Copy mode, complete copy + verify first. Otherwise data will be permanently lost without backup."));
}

QString L10n::cleanupNotProvenKeptAdvice() {
    return localized(QStringLiteral("未经拷贝证实的文件会留在卡上：先拷贝并校验它们，才能一并清理。"),
                     QStringLiteral("Files their copy does not prove stay on the card: copy and verify them first to clean them too."));
}

// Files a verified copy may well hold but whose record cannot say so: never
// "added after the copy".
QString L10n::cleanupRecordPredatesDesc(int count) {
    // The English singular writes the 1 into the sentence and has no {1}, so the value in the list
    // goes unused in that case. Chinese has one template and takes the number from the list for
    // every count.
    return filled(QStringLiteral("卡上有 {1} 个文件无法与拷贝记录逐个对上：这份拷贝记录早于此项检查（旧版本只记下了前面的部分文件）："),
                  count == 1 ? QStringLiteral("1 file on the card cannot be matched: the copy's record predates this check (an earlier version listed only the first files):")
                             : QStringLiteral("{1} files on the card cannot be matched: the copy's record predates this check (an earlier version listed only the first files):"),
                  {CountText::grouped(count)});
}

// Separate from cleanupRecordPredatesDesc because the cause differs: here the per-file record is
// missing or unreadable, there it exists but comes from before the check. In neither case does the
// text say that the files were left out of the copy.
QString L10n::cleanupRecordUnreadableDesc(int count) {
    return filled(QStringLiteral("卡上有 {1} 个文件无法与拷贝记录逐个对上：这份拷贝的逐文件记录缺失或无法读取："),
                  count == 1 ? QStringLiteral("1 file on the card cannot be matched: the copy's record of every file is missing or cannot be read:")
                             : QStringLiteral("{1} files on the card cannot be matched: the copy's record of every file is missing or cannot be read:"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupSizesOnlyBadge() {
    return localized(QStringLiteral("仅核对大小"),
                     QStringLiteral("Sizes only"));
}

QString L10n::cleanupNotProvenBadge() {
    return localized(QStringLiteral("未逐个核实"),
                     QStringLiteral("Not all proven"));
}

QString L10n::cleanupSizesOnlyWarning() {
    return localized(QStringLiteral("此卡以快速校验拷贝，只核对了文件大小。建议先以完整校验拷贝后再清理。"),
                     QStringLiteral("This card was copied with quick verification: only file sizes were checked. Suggest a fully verified copy first."));
}

// Names the reason and the consequence together, so use it only where the card's folders really
// were left unticked.
QString L10n::cleanupQuickCopyError(const QString& name) {
    return filled(QStringLiteral("⚠️ 「{1}」以快速校验拷贝，只核对了文件大小。它的文件夹没有被勾选。"),
                  QStringLiteral("⚠️ \"{1}\" was copied with quick verification: only file sizes were checked. Its folders were left unticked."),
                  {name});
}

// Covers a record that lacks the size and time of each file, which makes matching impossible for
// the whole card. That is why it gives no count of affected files.
QString L10n::cleanupOldRecordError(const QString& name) {
    return filled(QStringLiteral("⚠️ 「{1}」的拷贝记录没有记下每个文件的大小和时间，无法逐个核实。它的文件夹没有被勾选。"),
                  QStringLiteral("⚠️ The copy record of \"{1}\" does not list each file's size and time, so its files cannot be matched. Its folders were left unticked."),
                  {name});
}

// The name is {1} and the count {2}, the reverse of cleanupReasonFilesNotCovered. For "A" and 3
// the English starts with "3 files on "A"", so the numbers in a template follow the list and not
// the order of the words. The singular also switches to "the folder holding it".
QString L10n::cleanupFilesNotInCopyError(const QString& name, int count) {
    return filled(QStringLiteral("⚠️ 「{1}」上有 {2} 个文件不在已校验的拷贝中。含有它们的文件夹没有被勾选。"),
                  count == 1 ? QStringLiteral("⚠️ 1 file on \"{1}\" is not in its verified copy. The folder holding it was left unticked.")
                             : QStringLiteral("⚠️ {2} files on \"{1}\" are not in its verified copy. The folders holding them were left unticked."),
                  {name, CountText::grouped(count)});
}

// Says the files "cannot be matched" where cleanupFilesNotInCopyError says they are not in the
// copy. Keep the two apart, because an old record leaves open whether the copy holds the files.
QString L10n::cleanupRecordPredatesError(const QString& name, int count) {
    return filled(QStringLiteral("⚠️ 「{1}」上有 {2} 个文件无法核实：这份拷贝记录早于此项检查。含有它们的文件夹没有被勾选。"),
                  count == 1 ? QStringLiteral("⚠️ 1 file on \"{1}\" cannot be matched: the copy's record predates this check. The folder holding it was left unticked.")
                             : QStringLiteral("⚠️ {2} files on \"{1}\" cannot be matched: the copy's record predates this check. The folders holding them were left unticked."),
                  {name, CountText::grouped(count)});
}

// Takes its values in the same order as the two methods before it, name first and count second, so
// all three can be called alike. Only the stated cause changes.
QString L10n::cleanupRecordUnreadableError(const QString& name, int count) {
    return filled(QStringLiteral("⚠️ 「{1}」上有 {2} 个文件无法核实：这份拷贝的逐文件记录缺失或无法读取。含有它们的文件夹没有被勾选。"),
                  count == 1 ? QStringLiteral("⚠️ 1 file on \"{1}\" cannot be matched: the copy's record of every file is missing or cannot be read. The folder holding it was left unticked.")
                             : QStringLiteral("⚠️ {2} files on \"{1}\" cannot be matched: the copy's record of every file is missing or cannot be read. The folders holding them were left unticked."),
                  {name, CountText::grouped(count)});
}

QString L10n::cleanupReasonNoVerifiedCopy() {
    return localized(QStringLiteral("此卡没有校验通过的拷贝"),
                     QStringLiteral("No verified copy of this card"));
}

QString L10n::cleanupReasonSizesOnly() {
    return localized(QStringLiteral("拷贝时只核对了文件大小，没有读回比对内容"),
                     QStringLiteral("Its copy checked sizes only: content was never read back"));
}

QString L10n::cleanupReasonRecordPredates() {
    return localized(QStringLiteral("拷贝记录早于逐个文件的核对，无法逐个对上"),
                     QStringLiteral("The copy's record predates the per-file check: its files cannot be matched"));
}

// The English singular uses {2} but not {1}. The count still has to come first in the list,
// because dropping it would move names to {1} and leave {2} without its value.
QString L10n::cleanupReasonFilesNotCovered(int count, const QString& names) {
    return filled(QStringLiteral("{1} 个文件不在此卡已校验的拷贝中：{2}"),
                  count == 1 ? QStringLiteral("1 file not in this card's verified copy: {2}")
                             : QStringLiteral("{1} files not in this card's verified copy: {2}"),
                  {CountText::grouped(count), names});
}

// The English begins in lower case, so it can stand inside a longer sentence, for example in the
// reasons slot of cleanupCopiesGoneError. On its own it would look unfinished next to reasons that
// start with a capital.
QString L10n::cleanupReasonDestinationNotConnected() {
    return localized(QStringLiteral("拷贝的目标位置未连接"), QStringLiteral("the copy's destination is not connected"));
}

// Says the copies are missing from a destination, while cleanupReasonDestinationNotConnected says
// that the destination itself is out of reach. When it is not connected, nothing can be said about
// single copies.
QString L10n::cleanupReasonCopiesGone(int count) {
    return filled(QStringLiteral("{1} 份拷贝已不在目标位置"),
                  count == 1 ? QStringLiteral("1 copy is no longer at the destination")
                             : QStringLiteral("{1} copies are no longer at the destination"),
                  {CountText::grouped(count)});
}

// The singular changes the verb as well as the noun, "it was verified" against "they were
// verified", which is why there are two whole sentences and not one with an added "s".
QString L10n::cleanupReasonCopiesChanged(int count) {
    return filled(QStringLiteral("{1} 份拷贝自校验后已在目标位置被更改"),
                  count == 1 ? QStringLiteral("1 copy changed at the destination since it was verified")
                             : QStringLiteral("{1} copies changed at the destination since they were verified"),
                  {CountText::grouped(count)});
}

// The same statement as cleanupReasonCopiesChanged with the names after a colon. With 1 and
// "a.mov" the English ends in "since it was verified: a.mov".
QString L10n::cleanupReasonCopiesChangedNamed(int count, const QString& names) {
    return filled(QStringLiteral("{1} 份拷贝自校验后已在目标位置被更改：{2}"),
                  count == 1 ? QStringLiteral("1 copy changed at the destination since it was verified: {2}")
                             : QStringLiteral("{1} copies changed at the destination since they were verified: {2}"),
                  {CountText::grouped(count), names});
}

QString L10n::cleanupNotProvenBannerTitle() {
    return localized(QStringLiteral("并非每个文件都经校验拷贝证实"),
                     QStringLiteral("Not every file is proven by its verified copy"));
}

// Ends in a colon and names no card, so the list of cards has to follow it directly.
QString L10n::cleanupNotProvenBannerDesc() {
    return localized(QStringLiteral("以下存储卡的拷贝不能逐个证实卡上现有的文件："),
                     QStringLiteral("The copies of these cards do not prove every file now on them:"));
}

// One paragraph for one card, opened by two line breaks, so several results can be added to the
// same message one after another. The reasons are a single string that the caller has already put
// together.
QString L10n::cleanupAlertCardNotProven(const QString& name, const QString& reasons) {
    return filled(QStringLiteral("\n\n⚠️ 「{1}」：{2}"),
                  QStringLiteral("\n\n⚠️ \"{1}\": {2}"),
                  {name, reasons});
}

// The reasons are set in the middle of the sentence, and the template adds the full stop after
// them. Reasons passed in should therefore not end in a full stop of their own.
QString L10n::cleanupCopiesGoneError(const QString& name, const QString& reasons) {
    return filled(QStringLiteral("⚠️ 「{1}」的拷贝已不是拷贝时的样子：{2}。相关文件夹没有被勾选。"),
                  QStringLiteral("⚠️ The copy of \"{1}\" is no longer as it was left: {2}. The folders concerned were left unticked."),
                  {name, reasons});
}

// Reports folders that stayed unticked, whereas cleanupUnprovenTickedByHand is about folders that
// are ticked all the same. The count is of folders, not files.
QString L10n::cleanupUnprovenLeftUnticked(int folderCount) {
    return filled(QStringLiteral("{1} 个文件夹未经此卡的校验拷贝证实，没有被勾选"),
                  folderCount == 1 ? QStringLiteral("1 folder is not proven by a verified copy of its card and was left unticked")
                                   : QStringLiteral("{1} folders are not proven by a verified copy of their card and were left unticked"),
                  {CountText::grouped(folderCount)});
}

// Warns that the footage may exist nowhere else, which is as far as a missing proof goes. The
// wording is deliberately a possibility and does not claim that no copy exists.
QString L10n::cleanupUnprovenTickedByHand(int folderCount) {
    return filled(QStringLiteral("{1} 个已勾选的文件夹未经此卡的校验拷贝证实，其中的素材可能没有别的副本"),
                  folderCount == 1 ? QStringLiteral("1 ticked folder is not proven by a verified copy of its card: its footage may exist nowhere else")
                                   : QStringLiteral("{1} ticked folders are not proven by a verified copy of their card: their footage may exist nowhere else"),
                  {CountText::grouped(folderCount)});
}

QString L10n::cleanupShowAllN(int count) {
    return filled(QStringLiteral("全部显示（{1}）"),
                  QStringLiteral("Show all ({1})"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupHideList() {
    return localized(QStringLiteral("收起列表"),
                     QStringLiteral("Hide list"));
}

// Puts the unproven folders into the alert as a paragraph of their own. Like
// cleanupMissingCardsWarning, it expects one finished string and does no joining.
QString L10n::cleanupAlertUnprovenFolders(const QString& folders) {
    return filled(QStringLiteral("\n\n⚠️ 以下已勾选的文件夹未经校验拷贝证实：{1}"),
                  QStringLiteral("\n\n⚠️ Ticked folders not proven by a verified copy: {1}"),
                  {folders});
}

// The counterpart to cleanupAlertUnprovenFolders for ticked folders that did pass. It gives only a
// number, and since zero would read "0 ticked folders are proven", it makes sense only from 1
// upwards.
QString L10n::cleanupAlertProvenFolders(int count) {
    return filled(QStringLiteral("\n\n✓ 已勾选的文件夹中有 {1} 个经此卡的校验拷贝逐个文件证实"),
                  count == 1 ? QStringLiteral("\n\n✓ 1 ticked folder is proven file by file by a verified copy of its card")
                             : QStringLiteral("\n\n✓ {1} ticked folders are proven file by file by a verified copy of their card"),
                  {CountText::grouped(count)});
}

// Has the wording of cleanupReasonFilesNotCovered but stops at the colon, so the file names can be
// shown separately below it. Do not use it where no list follows.
QString L10n::cleanupReasonFilesNotCoveredCount(int count) {
    return filled(QStringLiteral("{1} 个文件不在此卡已校验的拷贝中："),
                  count == 1 ? QStringLiteral("1 file not in this card's verified copy:")
                             : QStringLiteral("{1} files not in this card's verified copy:"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupCardFilesNotInCopy(int count) {
    return filled(QStringLiteral("卡上有 {1} 个文件不在已校验的拷贝中"),
                  count == 1 ? QStringLiteral("1 file on the card is not in its verified copy")
                             : QStringLiteral("{1} files on the card are not in its verified copy"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupReasonRecordUnreadable() {
    return localized(QStringLiteral("拷贝的逐文件记录缺失或无法读取"),
                     QStringLiteral("The copy's record of every file is missing or cannot be read"));
}

// Speaks in the future tense, before the folders are ticked, while cleanupFilesNotInCopyError
// reports the same outcome afterwards.
QString L10n::cleanupQuickCleanNotAllProven(int count) {
    return filled(QStringLiteral("此卡上有 {1} 个文件不在已校验的拷贝中，含有它们的文件夹不会被勾选。"),
                  count == 1 ? QStringLiteral("1 file on this card is not in its verified copy: the folder holding it will be left unticked.")
                             : QStringLiteral("{1} files on this card are not in its verified copy: the folders holding them will be left unticked."),
                  {CountText::grouped(count)});
}

// Takes the number of folders left over after a shortened list, not the total: with 12 folders and
// 10 shown, pass 2 to get "…and 2 more folders".
QString L10n::cleanupAndMoreFolders(int count) {
    return filled(QStringLiteral("…还有 {1} 个文件夹"),
                  count == 1 ? QStringLiteral("…and 1 more folder") : QStringLiteral("…and {1} more folders"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupNonStandardPathWarning() {
    return localized(QStringLiteral("非标准媒体路径警告"),
                     QStringLiteral("Non-Standard Path Warning"));
}

// Names a few of the accepted folders as examples and ends in a colon for the list that follows.
// The names are only text here, so a change to the real list does not reach them.
QString L10n::cleanupNonStandardPathDesc() {
    return localized(QStringLiteral("以下文件夹不在已知的相机媒体白名单中 (DCIM/PRIVATE/M4ROOT 等)："),
                     QStringLiteral("These folders are not in the known camera media whitelist (DCIM/PRIVATE/M4ROOT etc.):"));
}

QString L10n::cleanupConfirmNonStandard() {
    return localized(QStringLiteral("请确认这些确实是要清理的媒体文件夹，避免误删系统或项目文件。"),
                     QStringLiteral("Please confirm these are media folders to clean, to avoid deleting system or project files."));
}

QString L10n::cleanupAndMoreN(int count) {
    return filled(QStringLiteral("…还有 {1} 个"),
                  QStringLiteral("…{1} more"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupDeleting() {
    return localized(QStringLiteral("正在删除…"),
                     QStringLiteral("Deleting…"));
}

// Both English forms keep {1}, so the number comes from the list even for a single file. Zero
// fails the test against 1 and gives "0 files deleted".
QString L10n::cleanupDeletedNFiles(int count) {
    return filled(QStringLiteral("已删除 {1} 个文件"),
                  count == 1 ? QStringLiteral("{1} file deleted") : QStringLiteral("{1} files deleted"),
                  {CountText::grouped(count)});
}

// There is one English form for all counts, unlike the text for deleted files, so 1 gives "1 empty
// dirs deleted".
QString L10n::cleanupDeletedNEmpty(int count) {
    return filled(QStringLiteral("已删除 {1} 个空目录"),
                  QStringLiteral("{1} empty dirs deleted"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupDeletedNTrash(int count) {
    return filled(QStringLiteral("已清除 {1} 个废纸篓"),
                  QStringLiteral("{1} trash items cleared"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupDeleteIncomplete() {
    return localized(QStringLiteral("删除未完成"),
                     QStringLiteral("Deletion Incomplete"));
}

QString L10n::cleanupOperationCancelled() {
    return localized(QStringLiteral("操作已取消"),
                     QStringLiteral("Operation Cancelled"));
}

QString L10n::cleanupFoldersPreserved() {
    return localized(QStringLiteral("文件夹结构已保留，卡可继续使用"),
                     QStringLiteral("Folder structure preserved, card can continue to be used"));
}

// Applies to the two file systems it names. The method does not ask how the card is formatted, so
// the caller decides whether the hint is relevant.
QString L10n::cleanupExFATRemountHint() {
    return localized(QStringLiteral("💡 exFAT/FAT32 存储卡需重新插拔才能看到释放的空间"),
                     QStringLiteral("💡 exFAT/FAT32 cards require re-mounting to see freed space"));
}

QString L10n::cleanupFailureReason() {
    return localized(QStringLiteral("失败原因"),
                     QStringLiteral("Failure Reason"));
}

QString L10n::cleanupPostStatus() {
    return localized(QStringLiteral("清理后状态"),
                     QStringLiteral("Post-Cleanup Status"));
}

QString L10n::cleanupViewResult() {
    return localized(QStringLiteral("查看清理效果"),
                     QStringLiteral("View Cleanup Result"));
}

QString L10n::cleanupGotIt() {
    return localized(QStringLiteral("知道了"),
                     QStringLiteral("Got it"));
}

QString L10n::cleanupAllCleared() {
    return localized(QStringLiteral("已清空"),
                     QStringLiteral("All Cleared"));
}

// A count of 0 would read "0 files remaining"; cleanupAllCleared has the wording for a card with
// nothing left.
QString L10n::cleanupRemainingNFiles(int count) {
    return filled(QStringLiteral("剩余 {1} 个文件"),
                  count == 1 ? QStringLiteral("{1} file remaining") : QStringLiteral("{1} files remaining"),
                  {CountText::grouped(count)});
}

// Claims that all media files are gone and that the card can be taken out, so it may follow only a
// deletion that finished with no media file remaining.
QString L10n::cleanupAllClearedSafe() {
    return localized(QStringLiteral("✅ 所有媒体文件已清除，卡可安全拔出"),
                     QStringLiteral("✅ All media files cleared, card can be safely ejected"));
}

// The Chinese matches cleanupAndMoreFolders, but this English has no "and" and no singular form.
// Exchanging one for the other shows up only in English.
QString L10n::cleanupMoreNFolders(int count) {
    return filled(QStringLiteral("…还有 {1} 个文件夹"),
                  QStringLiteral("…{1} more folders"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupNEmptyNotDeleted(int count) {
    return filled(QStringLiteral("{1} 个空目录未删除"),
                  QStringLiteral("{1} empty dirs not deleted"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupShowInFinderWithName(const QString& name) {
    return filled(QStringLiteral("在文件管理器中查看「{1}」"),
                  QStringLiteral("View \"{1}\" in File Manager"),
                  {name});
}

QString L10n::cleanupQuickClean() {
    return localized(QStringLiteral("快捷清理"),
                     QStringLiteral("Quick Clean"));
}

QString L10n::cleanupNPhotos(int count) {
    return filled(QStringLiteral("{1} 图"),
                  count == 1 ? QStringLiteral("{1} photo") : QStringLiteral("{1} photos"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupNVideos(int count) {
    return filled(QStringLiteral("{1} 视频"),
                  count == 1 ? QStringLiteral("{1} video") : QStringLiteral("{1} videos"),
                  {CountText::grouped(count)});
}

// "Audio" has no plural of its own, so the English counts "audio files" and the plural ending
// falls on "files". The photo and video texts can add it to the noun itself.
QString L10n::cleanupNAudio(int count) {
    return filled(QStringLiteral("{1} 音频"),
                  count == 1 ? QStringLiteral("{1} audio file") : QStringLiteral("{1} audio files"),
                  {CountText::grouped(count)});
}

QString L10n::cleanupNothingToClean() {
    return localized(QStringLiteral("卡上没有可清理的媒体文件"),
                     QStringLiteral("No media files left on this card to clean"));
}

QString L10n::cleanupCardRoot() {
    return localized(QStringLiteral("卡的根目录（/）"),
                     QStringLiteral("card root (/)"));
}

QString L10n::cleanupOneClickClean() {
    return localized(QStringLiteral("一键清理"),
                     QStringLiteral("One-Click Clean"));
}

// Says the card has been copied and verified, which this method takes on trust from its caller.
// cleanupSuggestCopyFirstHelp is the wording for a card where that has not been established.
QString L10n::cleanupSafeToCleanHelp() {
    return localized(QStringLiteral("此卡已完成拷贝校验，可安全清理"),
                     QStringLiteral("This card has been copied and verified, safe to clean"));
}

QString L10n::cleanupSuggestCopyFirstHelp() {
    return localized(QStringLiteral("建议先拷贝并校验后再清理"),
                     QStringLiteral("Suggest copy and verify first"));
}

QString L10n::cleanupNoVerifyRecordWarning() {
    return localized(QStringLiteral("未检测到此卡的校验通过记录，建议先完成拷贝+校验后再清理"),
                     QStringLiteral("No verification record found for this card. Suggest copy + verify first."));
}

// Names the card and asks the user to make sure of the copy, whereas cleanupNoVerifyRecordWarning
// says "this card" and needs a place where it is clear which one is meant.
QString L10n::cleanupNoVerifyRecordError(const QString& name) {
    return filled(QStringLiteral("⚠️ 未检测到「{1}」的校验通过记录。请确认素材已安全拷贝后再清理。"),
                  QStringLiteral("⚠️ No verification record found for \"{1}\". Confirm files are safely copied before cleaning."),
                  {name});
}

QString L10n::cleanupUnknownSize() {
    return localized(QStringLiteral("未知大小"),
                     QStringLiteral("Unknown size"));
}

QString L10n::cleanupNoFolderSelected() {
    return localized(QStringLiteral("未选择任何文件夹"),
                     QStringLiteral("No folder selected"));
}

// A line break separates the problem from the advice, so the text needs a place that can show two
// lines. cleanupCardReadOnlyGeneric gives the same advice in one run and without a card name.
QString L10n::cleanupReadOnlyError(const QString& name) {
    return filled(QStringLiteral("「{1}」为只读模式，无法删除文件。\n请检查 SD 卡侧面写保护开关是否锁定，或重新插拔存储卡。"),
                  QStringLiteral("\"{1}\" is read-only. Cannot delete files.\nCheck if the SD card's write-protect switch is locked, or reinsert the card."),
                  {name});
}

QString L10n::cleanupCardReadOnlyGeneric() {
    return localized(QStringLiteral("存储卡为只读模式，无法删除。请检查 SD 卡侧面写保护开关是否锁定，或重新插拔存储卡。"),
                     QStringLiteral("SD card is read-only. Cannot delete files. Check if the write-protect switch is locked, or reinsert the card."));
}

// Says that the card "may be" read-only because a failed write does not prove the cause. Where the
// read-only state is known, cleanupReadOnlyError is the firmer text.
QString L10n::cleanupWriteTestFailed(const QString& name) {
    return filled(QStringLiteral("「{1}」写入测试失败，可能为只读模式。请重新插拔存储卡。"),
                  QStringLiteral("\"{1}\" write test failed. It may be read-only. Please reinsert the card."),
                  {name});
}

QString L10n::cleanupNoDeletableContent() {
    return localized(QStringLiteral("所选文件夹内没有可删除的内容"),
                     QStringLiteral("No deletable content in selected folders"));
}

// The error text is passed on as received, so only the words before the colon follow the chosen
// language.
QString L10n::cleanupDeleteFailed(const QString& errorText) {
    return filled(QStringLiteral("删除失败：{1}"),
                  QStringLiteral("Delete failed: {1}"),
                  {errorText});
}

QString L10n::cleanupMediaPhoto() {
    return localized(QStringLiteral("照片"),
                     QStringLiteral("Photo"));
}

QString L10n::cleanupMediaVideo() {
    return localized(QStringLiteral("视频"),
                     QStringLiteral("Video"));
}

QString L10n::cleanupMediaAudio() {
    return localized(QStringLiteral("音频"),
                     QStringLiteral("Audio"));
}

QString L10n::cleanupMediaMixed() {
    return localized(QStringLiteral("混合"),
                     QStringLiteral("Mixed"));
}

// States that nothing was deleted, so the check that the card is still the scanned one has to come
// before the first deletion. Returned after some files had already gone, the sentence would be
// untrue.
QString L10n::cleanupCardChanged(const QString& name) {
    return filled(QStringLiteral("「{1}」已不是扫描时的那张存储卡，未删除任何内容。请重新扫描。"),
                  QStringLiteral("\"{1}\" is no longer the card that was scanned. Nothing was deleted. Please scan again."),
                  {name});
}
