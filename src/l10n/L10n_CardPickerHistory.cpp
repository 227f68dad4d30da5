// Texts: Card picker and copy history.
#include "l10n/CountText.h"
#include "l10n/L10n.h"

// Supplies the texts of the card picker and of the copy history. Fixed wording goes through
// localized with Chinese first and English second; wording with a number or name goes through
// filled, where the first value in the braces takes place {1} and the second {2}. Counts of files
// and cards are turned into text by CountText before filling, while percentages use plain digits.
// Names and sizes arrive as finished text and are inserted as given. The methods hold no state, so
// a caller asks again whenever a value changes.
QString L10n::cardPickerQuickAdd() {
    return localized(QStringLiteral("快速添加机位"),
                     QStringLiteral("Quick Add Camera"));
}

QString L10n::cardPickerCameraName() {
    return localized(QStringLiteral("输入机位名称"),
                     QStringLiteral("Enter camera name"));
}

QString L10n::cardPickerAddAndAssign() {
    return localized(QStringLiteral("添加并指定"),
                     QStringLiteral("Add & Assign"));
}

// Describes both effects of cardPickerAddAndAssign: the name becomes a custom position and is
// assigned to the current card at once. Keep both halves, since the second is easily overlooked by
// the user.
QString L10n::cardPickerQuickAddDesc() {
    return localized(QStringLiteral("输入名称后将添加为自定义机位并指定给当前存储卡"),
                     QStringLiteral("Name will be added as custom camera assigned to this card"));
}

// Concerns the search for volumes. cardPickerScanningMedia is the text for looking through the
// media on a card, so the two must not be exchanged.
QString L10n::cardPickerScanning() {
    return localized(QStringLiteral("正在扫描可用卷…"),
                     QStringLiteral("Scanning available volumes…"));
}

QString L10n::cardPickerWaitingForCard() {
    return localized(QStringLiteral("等待插入存储卡"),
                     QStringLiteral("Waiting for storage card…"));
}

QString L10n::cardPickerSelectAll() {
    return localized(QStringLiteral("全选"),
                     QStringLiteral("Select All"));
}

// The Chinese word is the general one for cancelling, while the English says "Deselect". It is
// meant as the opposite of cardPickerSelectAll, so using it on a dialog's cancel button would read
// wrongly in English.
QString L10n::cardPickerDeselect() {
    return localized(QStringLiteral("取消"),
                     QStringLiteral("Deselect"));
}

QString L10n::cardPickerSynced() {
    return localized(QStringLiteral("已同步"),
                     QStringLiteral("Synced"));
}

QString L10n::cardPickerSyncDest() {
    return localized(QStringLiteral("同步目标"),
                     QStringLiteral("Sync Dest"));
}

// The number stands after the verb in Chinese and before it in English. This is why the whole
// phrase is a pattern and is not put together from a word and a number.
QString L10n::cardPickerSelectedCount(int count) {
    return filled(QStringLiteral("已选 {1}"),
                  QStringLiteral("{1} Selected"),
                  {CountText::grouped(count)});
}

// Expects whole percent, not a fraction: 45 gives "45% used". The percent sign is in the pattern,
// and the value is neither limited nor checked here, so keeping it between 0 and 100 is up to the
// caller.
QString L10n::cardPickerUsedPercent(int percent) {
    return filled(QStringLiteral("{1}% 已用"),
                  QStringLiteral("{1}% used"),
                  {QString::number(percent)});
}

// Both sizes must arrive formatted, with their units, because the pattern adds none. "12 GB" and
// "64 GB" give "Used 12 GB / 64 GB". The two parameters have the same type, so swapping them is
// not caught by the compiler.
QString L10n::cardPickerUsedOfTotal(const QString& used, const QString& total) {
    return filled(QStringLiteral("已用 {1} / {2}"),
                  QStringLiteral("Used {1} / {2}"),
                  {used, total});
}

QString L10n::cardPickerRemarkPlaceholder() {
    return localized(QStringLiteral("备注（如拍摄人员、注意事项…）"),
                     QStringLiteral("Notes (e.g. crew, remarks…)"));
}

QString L10n::cardPickerUnknown() {
    return localized(QStringLiteral("未知"),
                     QStringLiteral("Unknown"));
}

QString L10n::cardPickerSelectFolder() {
    return localized(QStringLiteral("选择文件夹…"),
                     QStringLiteral("Select Folder…"));
}

QString L10n::cardPickerSetAsGlobal() {
    return localized(QStringLiteral("设为全局目标路径"),
                     QStringLiteral("Set as Global Destination"));
}

QString L10n::cardPickerRestoreGlobal() {
    return localized(QStringLiteral("还原为全局目标"),
                     QStringLiteral("Restore Global Destination"));
}

// Ends in an ellipsis, as does cardPickerSelectFolder. The dialog title
// cardPickerSelectDestForCard says nearly the same without one, so choose by place of use.
QString L10n::cardPickerForThisCard() {
    return localized(QStringLiteral("为此卡选择目标…"),
                     QStringLiteral("Select destination for this card…"));
}

QString L10n::cardPickerLockToGlobal() {
    return localized(QStringLiteral("锁定为全局目标路径"),
                     QStringLiteral("Lock as Global Destination"));
}

QString L10n::cardPickerAssignDest() {
    return localized(QStringLiteral("分配目标"),
                     QStringLiteral("Assign Dest"));
}

// Uses an arrow before the folder name, where cardPickerGlobalTargetNamed uses a colon. The
// Chinese words are otherwise the same, so the sign is the only visible difference there.
QString L10n::cardPickerUseGlobalNamed(const QString& folderName) {
    return filled(QStringLiteral("使用全局目标 → {1}"),
                  QStringLiteral("Use global dest → {1}"),
                  {folderName});
}

QString L10n::cardPickerGlobalTargetNamed(const QString& folderName) {
    return filled(QStringLiteral("使用全局目标: {1}"),
                  QStringLiteral("Global target: {1}"),
                  {folderName});
}

QString L10n::cardPickerDestNamed(const QString& folderName) {
    return filled(QStringLiteral("目标: {1}"),
                  QStringLiteral("Dest: {1}"),
                  {folderName});
}

QString L10n::cardPickerCurrentNamed(const QString& folderName) {
    return filled(QStringLiteral("当前: {1}"),
                  QStringLiteral("Current: {1}"),
                  {folderName});
}

QString L10n::cardPickerSelectDestForCard() {
    return localized(QStringLiteral("为此卡选择目标"),
                     QStringLiteral("Select Destination for Card"));
}

QString L10n::cardPickerSelectDestMessage() {
    return localized(QStringLiteral("选择该存储卡的拷贝目标文件夹"),
                     QStringLiteral("Choose copy destination for this card"));
}

QString L10n::cardPickerAssignCamera() {
    return localized(QStringLiteral("指定机位"),
                     QStringLiteral("Assign Camera"));
}

QString L10n::cardPickerManageCameras() {
    return localized(QStringLiteral("管理机位…"),
                     QStringLiteral("Manage Cameras…"));
}

QString L10n::cardPickerQuickAddMenu() {
    return localized(QStringLiteral("快速添加…"),
                     QStringLiteral("Quick Add…"));
}

QString L10n::cardPickerRemoveCamera() {
    return localized(QStringLiteral("移除机位标记"),
                     QStringLiteral("Remove Camera Tag"));
}

QString L10n::cardPickerAssignDestMenu() {
    return localized(QStringLiteral("分配拷贝目标"),
                     QStringLiteral("Assign Copy Destination"));
}

QString L10n::cardPickerSelectFolderMenu() {
    return localized(QStringLiteral("选择文件夹…"),
                     QStringLiteral("Select Folder…"));
}

// The Chinese equals cardPickerRestoreGlobal, but the English is shorter. Replacing one method by
// the other would go unnoticed in Chinese and change the English label.
QString L10n::cardPickerRestoreGlobalMenu() {
    return localized(QStringLiteral("还原为全局目标"),
                     QStringLiteral("Restore Global"));
}

QString L10n::cardPickerLockGlobal() {
    return localized(QStringLiteral("锁定为全局路径"),
                     QStringLiteral("Lock as Global Path"));
}

// The label speaks of the file manager in both languages, whatever the method name suggests, so it
// fits any desktop.
QString L10n::cardPickerShowInFinder() {
    return localized(QStringLiteral("在文件管理器中显示"),
                     QStringLiteral("Show in File Manager"));
}

QString L10n::cardPickerEject() {
    return localized(QStringLiteral("弹出"),
                     QStringLiteral("Eject"));
}

// The quotation marks are part of the pattern, so pass the volume name without any.
// cardPickerEject is the label to use when there is no name to show.
QString L10n::cardPickerEjectVolumeNamed(const QString& name) {
    return filled(QStringLiteral("弹出「{1}」"),
                  QStringLiteral("Eject \"{1}\""),
                  {name});
}

QString L10n::cardPickerTotalCapacity() {
    return localized(QStringLiteral("总容量"),
                     QStringLiteral("Total Capacity"));
}

QString L10n::cardPickerEstimated() {
    return localized(QStringLiteral("预计"),
                     QStringLiteral("Est."));
}

QString L10n::cardPickerImage() {
    return localized(QStringLiteral("图片"),
                     QStringLiteral("Images"));
}

QString L10n::cardPickerVideo() {
    return localized(QStringLiteral("视频"),
                     QStringLiteral("Videos"));
}

QString L10n::cardPickerAudio() {
    return localized(QStringLiteral("音频"),
                     QStringLiteral("Audio"));
}

// The cut flag is handed to CountText::atLeast together with the count, and the pattern is the
// same in either case. Any difference for a cut count therefore lies in the number text alone, and
// the flag must describe the same scan as the count.
QString L10n::cardPickerTotalFilesCount(int count, bool cut) {
    return filled(QStringLiteral("共 {1} 个文件"),
                  QStringLiteral("{1} files total"),
                  {CountText::atLeast(count, cut)});
}

// States a finished result. Show it only once the scan is done: cardPickerScanningMedia covers the
// time before, and cardPickerMediaNotAnswering the case where the volume stops responding, in
// which nothing is known about its media.
QString L10n::cardPickerNoMediaFound() {
    return localized(QStringLiteral("未发现媒体文件"),
                     QStringLiteral("No media files found"));
}

QString L10n::cardPickerScanningMedia() {
    return localized(QStringLiteral("扫描中…"),
                     QStringLiteral("Scanning…"));
}

QString L10n::cardPickerMediaNotAnswering() {
    return localized(QStringLiteral("此卷没有响应，无法完成扫描"),
                     QStringLiteral("Not answering: the scan cannot finish"));
}

QString L10n::logToday() {
    return localized(QStringLiteral("今天"),
                     QStringLiteral("Today"));
}

QString L10n::logYesterday() {
    return localized(QStringLiteral("昨天"),
                     QStringLiteral("Yesterday"));
}

QString L10n::logExportAllCSV() {
    return localized(QStringLiteral("导出全部为 CSV…"),
                     QStringLiteral("Export All as CSV…"));
}

QString L10n::logClear() {
    return localized(QStringLiteral("清空"),
                     QStringLiteral("Clear"));
}

QString L10n::logExportMenuHelp() {
    return localized(QStringLiteral("导出 / 清空历史记录"),
                     QStringLiteral("Export / Clear History"));
}

QString L10n::logSearchPlaceholder() {
    return localized(QStringLiteral("搜索卡名或项目名…"),
                     QStringLiteral("Search card or project name…"));
}

// Means that there are no records, so it should not appear while they are still being loaded;
// logLoadingHistory is for that time.
QString L10n::logNoHistory() {
    return localized(QStringLiteral("暂无拷贝记录"),
                     QStringLiteral("No copy history"));
}

QString L10n::logLoadingHistory() {
    return localized(QStringLiteral("正在加载拷贝历史…"),
                     QStringLiteral("Loading copy history…"));
}

QString L10n::logReadingReport() {
    return localized(QStringLiteral("正在读取报告…"),
                     QStringLiteral("Reading the report…"));
}

// The counterpart of logReadingReport for a report whose file cannot be read. It speaks of the
// file and not of the copy, so it says nothing about whether the copy itself succeeded.
QString L10n::logReportUnreadable() {
    return localized(QStringLiteral("无法读取此报告的文件"),
                     QStringLiteral("This report's file can no longer be read"));
}

// Copied comes first and total second: 48 and 50 give "48/50 files". Both are plain integers, so
// the compiler does not notice if they are exchanged.
QString L10n::logFilesStat(int copied, int total) {
    return filled(QStringLiteral("{1}/{2} 文件"),
                  QStringLiteral("{1}/{2} files"),
                  {CountText::grouped(copied), CountText::grouped(total)});
}

QString L10n::logPassPercent(int percent) {
    return filled(QStringLiteral("{1}% 通过"),
                  QStringLiteral("{1}% passed"),
                  {QString::number(percent)});
}

// Ends in a colon because the failed files are meant to follow it. The count is the number of all
// failures, including those that are not listed individually.
QString L10n::logVerifyFailedCount(int count) {
    return filled(QStringLiteral("校验失败 ({1}):"),
                  QStringLiteral("Verification failed ({1}):"),
                  {CountText::grouped(count)});
}

// Takes the number of entries left out, not the total. With 12 failures and 5 of them listed, the
// caller subtracts and passes 7, which gives "…7 more". With nothing left out the line should not
// be asked for, since 0 would still produce a text.
QString L10n::logAndMoreN(int count) {
    return filled(QStringLiteral("…还有 {1} 个"),
                  QStringLiteral("…{1} more"),
                  {CountText::grouped(count)});
}

QString L10n::logDeliveryReport() {
    return localized(QStringLiteral("交付报告"),
                     QStringLiteral("Delivery Report"));
}

QString L10n::logExportCSV() {
    return localized(QStringLiteral("导出 CSV"),
                     QStringLiteral("Export CSV"));
}

QString L10n::logExportSingleCSV() {
    return localized(QStringLiteral("导出单条报告为 CSV 文件，可用 Excel 打开"),
                     QStringLiteral("Export single report as CSV for Excel"));
}

// The Chinese also mentions the checksum list and the media statistics, which the English leaves
// out. If the contents of the report change, look at the Chinese text in particular.
QString L10n::logExportDeliveryPDF() {
    return localized(QStringLiteral("导出专业 PDF 交付报告（含校验清单、媒体统计）"),
                     QStringLiteral("Export professional PDF delivery report"));
}

QString L10n::logExportPDFTitle() {
    return localized(QStringLiteral("导出 PDF 交付报告"),
                     QStringLiteral("Export PDF Delivery Report"));
}

QString L10n::logExportPDFMessage() {
    return localized(QStringLiteral("选择 PDF 交付报告的保存位置"),
                     QStringLiteral("Choose location to save PDF delivery report"));
}

// Builds a file name and not a sentence, and it differs by language, so code that looks for
// earlier reports cannot rely on one fixed beginning. The values are inserted without cleaning:
// characters that are not allowed in a file name, such as a slash, must have been removed from
// both beforehand. "CardA" and "Day1" give "Vovi_Delivery_Report_CardA_Day1.pdf".
QString L10n::logPDFFilename(const QString& safeName, const QString& date) {
    return filled(QStringLiteral("Vovi交付报告_{1}_{2}.pdf"),
                  QStringLiteral("Vovi_Delivery_Report_{1}_{2}.pdf"),
                  {safeName, date});
}

QString L10n::logExportCSVTitle() {
    return localized(QStringLiteral("导出拷贝报告"),
                     QStringLiteral("Export Copy Report"));
}

// The programs named are examples for opening the file. logExportSingleCSV mentions only one of
// them, so the two texts need separate edits if the recommendation changes.
QString L10n::logExportCSVMessage() {
    return localized(QStringLiteral("选择 CSV 文件的保存位置（可用 Excel / Numbers 打开）"),
                     QStringLiteral("Choose location to save CSV (opens with Excel / Numbers)"));
}
