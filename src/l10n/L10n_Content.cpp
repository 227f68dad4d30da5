// Texts: Main window.
#include "l10n/L10n.h"

#include "l10n/CountText.h"

// Holds its own copy of the title instead of calling appName(), and the Chinese-side text differs
// from the one there, so the two can't be swapped for each other without changing what is shown.
QString L10n::contentAppTitle() {
    return localized(QStringLiteral("Vovi Redoroz"),
                     QStringLiteral("Vovi Image Copier"));
}

QString L10n::contentLifetimeFree() {
    return localized(QStringLiteral("终身免费"),
                     QStringLiteral("Lifetime Free"));
}

QString L10n::contentTagline() {
    return localized(QStringLiteral("专业影像团队的素材备份管家"),
                     QStringLiteral("Professional media backup manager"));
}

// The Chinese wording is stronger than the English: it says this is the only address where updates
// are published.
QString L10n::contentOfficialSite() {
    return localized(QStringLiteral("唯一更新发布地址"),
                     QStringLiteral("Official update site"));
}

QString L10n::contentCustomShortcut() {
    return localized(QStringLiteral("自定义快捷键…"),
                     QStringLiteral("Custom Shortcut…"));
}

QString L10n::contentAboutApp() {
    return localized(QStringLiteral("关于 ZavuRovuzod"),
                     QStringLiteral("About Vovi Image Copier"));
}

QString L10n::contentHelp() {
    return localized(QStringLiteral("帮助"),
                     QStringLiteral("Help"));
}

QString L10n::contentVisitWebsite() {
    return localized(QStringLiteral("访问官网"),
                     QStringLiteral("Visit Website"));
}

QString L10n::contentContactDev() {
    return localized(QStringLiteral("联系开发者"),
                     QStringLiteral("Contact Developer"));
}

QString L10n::contentEmailCopied() {
    return localized(QStringLiteral("邮箱已复制到剪贴板"),
                     QStringLiteral("Email copied to clipboard"));
}

// The address takes the place of {1} in whichever language is chosen, so the user still has
// something to type in when no browser opens. The marker must stay in both templates, or that
// language would lose the address.
QString L10n::contentNoBrowser(const QString& address) {
    return filled(QStringLiteral("没有可用的网页浏览器打开网站。请手动访问 {1}"),
                  QStringLiteral("No web browser could open the website. Visit {1} by hand."), {address});
}

QString L10n::contentStorageAndSource() {
    return localized(QStringLiteral("存储卡与素材源"),
                     QStringLiteral("Cards & Source"));
}

QString L10n::contentCopyMedia() {
    return localized(QStringLiteral("拷贝素材"),
                     QStringLiteral("Copy Media"));
}

QString L10n::contentCleanupMedia() {
    return localized(QStringLiteral("清理素材"),
                     QStringLiteral("Cleanup Media"));
}

QString L10n::contentSelectDestination() {
    return localized(QStringLiteral("请选择目标文件夹"),
                     QStringLiteral("Please select destination folder"));
}

QString L10n::contentSelectCard() {
    return localized(QStringLiteral("请勾选存储卡"),
                     QStringLiteral("Please select a card"));
}

QString L10n::contentEnterProjectName() {
    return localized(QStringLiteral("请输入项目/文件夹名称"),
                     QStringLiteral("Please enter project/folder name"));
}

// A general prompt that names no missing item, whereas the three prompts above each point at one:
// the destination, the card or the name.
QString L10n::contentCompleteAllOptions() {
    return localized(QStringLiteral("请完成所有选项"),
                     QStringLiteral("Please complete all options"));
}

QString L10n::contentScanning() {
    return localized(QStringLiteral("扫描中"),
                     QStringLiteral("Scanning"));
}

QString L10n::contentCopying() {
    return localized(QStringLiteral("拷贝中"),
                     QStringLiteral("Copying"));
}

QString L10n::contentVerifying() {
    return localized(QStringLiteral("校验中"),
                     QStringLiteral("Verifying"));
}

QString L10n::contentSyncingBackup() {
    return localized(QStringLiteral("同步备份中"),
                     QStringLiteral("Syncing Backup"));
}

QString L10n::contentCompleted() {
    return localized(QStringLiteral("完成"),
                     QStringLiteral("Done"));
}

QString L10n::contentFailed() {
    return localized(QStringLiteral("失败"),
                     QStringLiteral("Failed"));
}

QString L10n::contentCancelled() {
    return localized(QStringLiteral("已取消"),
                     QStringLiteral("Cancelled"));
}

QString L10n::contentPreparing() {
    return localized(QStringLiteral("准备中"),
                     QStringLiteral("Preparing"));
}

// Arguments fill the markers by position: copied goes to {1} and total to {2}, so 3 and 12 read
// "3/12 files". Both counts pass through CountText::grouped() first, because filled() is given
// text and not integers.
QString L10n::contentNFiles(int copied, int total) {
    return filled(QStringLiteral("{1}/{2} 文件"),
                  QStringLiteral("{1}/{2} files"),
                  {CountText::grouped(copied), CountText::grouped(total)});
}

// The plural ending is joined to the English template before filled() replaces {1}: 1 gives "1
// card", 3 gives "3 cards" and 0 gives "0 cards". pluralS() takes the raw integer, while the
// displayed number is the grouped text. Chinese uses a measure word and needs no ending.
QString L10n::contentNCard(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("{1} 张存储卡"),
                  QStringLiteral("{1} card") + pluralS(count),
                  {CountText::grouped(count)});
}

// Same wording as batchCopy(), stored separately, so editing one leaves the other unchanged.
QString L10n::contentBatchCopy() {
    return localized(QStringLiteral("批量拷贝"),
                     QStringLiteral("Batch Copy"));
}

// Finished comes first and total second, as in contentNFiles(): 2 of 5 reads "2/5 done".
QString L10n::contentNComplete(int finished, int total) {
    return filled(QStringLiteral("{1}/{2} 完成"),
                  QStringLiteral("{1}/{2} done"),
                  {CountText::grouped(finished), CountText::grouped(total)});
}

QString L10n::contentCancelAll() {
    return localized(QStringLiteral("全部取消"),
                     QStringLiteral("Cancel All"));
}

// Carries the same two texts as contentCompleted(). They are independent, so a wording change
// meant for both has to be made twice.
QString L10n::contentDone() {
    return localized(QStringLiteral("完成"),
                     QStringLiteral("Done"));
}

// Repeats the texts of contentFailed(); as with contentDone(), the copies can drift apart if only
// one is edited.
QString L10n::contentFailed2() {
    return localized(QStringLiteral("失败"),
                     QStringLiteral("Failed"));
}

QString L10n::contentCopyCompleted() {
    return localized(QStringLiteral("拷贝完成"),
                     QStringLiteral("Copy Complete"));
}

// Words a copy that ran to its end but needs a look, which is a different message from
// contentCopyFailedAlert(). Keep them distinct so that a finished copy with problems isn't read as
// one that failed outright.
QString L10n::contentCopyWithErrors() {
    return localized(QStringLiteral("拷贝完成（需检查）"),
                     QStringLiteral("Copy Complete (needs check)"));
}

QString L10n::contentDataSafe() {
    return localized(QStringLiteral("数据已安全抵达，请放心"),
                     QStringLiteral("Data safely transferred"));
}

QString L10n::contentVerificationFailed() {
    return localized(QStringLiteral("部分文件校验未通过，建议重新拷贝"),
                     QStringLiteral("Some files failed verification, re-copy recommended"));
}

QString L10n::contentSource() {
    return localized(QStringLiteral("来源"),
                     QStringLiteral("Source"));
}

QString L10n::contentFileCount() {
    return localized(QStringLiteral("文件数量"),
                     QStringLiteral("File Count"));
}

QString L10n::contentDataTotal() {
    return localized(QStringLiteral("数据总量"),
                     QStringLiteral("Data Total"));
}

QString L10n::contentDuration() {
    return localized(QStringLiteral("耗时"),
                     QStringLiteral("Duration"));
}

QString L10n::contentAvgSpeed() {
    return localized(QStringLiteral("平均速度"),
                     QStringLiteral("Avg Speed"));
}

// The English equals verification(), but the Chinese is the shorter form without the word for
// data. Replacing one with the other would alter the Chinese display.
QString L10n::contentVerification2() {
    return localized(QStringLiteral("校验"),
                     QStringLiteral("Verification"));
}

QString L10n::contentAllPassedCheck() {
    return localized(QStringLiteral("全部通过 ✓"),
                     QStringLiteral("All Passed ✓"));
}

// Both parameters are integers, so a swapped call still builds and reports the counts the wrong
// way round. With passed 98 and failed 2 the English reads "Passed 98, Failed 2".
QString L10n::contentPassFailed(int passed, int failed) {
    return filled(QStringLiteral("通过 {1}, 失败 {2}"),
                  QStringLiteral("Passed {1}, Failed {2}"),
                  {CountText::grouped(passed), CountText::grouped(failed)});
}

QString L10n::contentAlgorithm() {
    return localized(QStringLiteral("算法"),
                     QStringLiteral("Algorithm"));
}

QString L10n::contentOpenDest() {
    return localized(QStringLiteral("打开目标文件夹"),
                     QStringLiteral("Open Destination"));
}

// Built like contentNoBrowser(): the folder is placed in the message so the user can open it by
// hand after the automatic attempt found no file manager.
QString L10n::contentNoFileManager(const QString& folder) {
    return filled(QStringLiteral("没有可用的文件管理器打开目标文件夹。请手动打开 {1}"),
                  QStringLiteral("No file manager could open the destination folder. Open {1} by hand."), {folder});
}

QString L10n::contentEjectCard() {
    return localized(QStringLiteral("弹出存储卡"),
                     QStringLiteral("Eject Card"));
}

QString L10n::contentCleanCard() {
    return localized(QStringLiteral("清理存储卡"),
                     QStringLiteral("Clean Card"));
}

QString L10n::contentGotIt() {
    return localized(QStringLiteral("知道了"),
                     QStringLiteral("Got it"));
}

QString L10n::contentNewVersion() {
    return localized(QStringLiteral("发现新版本"),
                     QStringLiteral("New Version Available"));
}

// The arrow is part of both strings, so a caller that adds its own would show two.
QString L10n::contentCanGoDownload() {
    return localized(QStringLiteral("→ 可前往官网下载"),
                     QStringLiteral("→ Download from website"));
}

QString L10n::contentGoDownload() {
    return localized(QStringLiteral("前往下载"),
                     QStringLiteral("Download"));
}

QString L10n::contentIgnoreVersion() {
    return localized(QStringLiteral("忽略此版本"),
                     QStringLiteral("Ignore This Version"));
}

QString L10n::contentCopyFailedAlert() {
    return localized(QStringLiteral("拷贝失败"),
                     QStringLiteral("Copy Failed"));
}

QString L10n::contentUnknownError() {
    return localized(QStringLiteral("未知错误"),
                     QStringLiteral("Unknown Error"));
}

QString L10n::contentCopyManifestConfirm() {
    return localized(QStringLiteral("拷贝清单确认"),
                     QStringLiteral("Copy Manifest Confirmation"));
}

// Appending the plural ending works only because "card" is the last word of the English template:
// 2 gives "Start copying 2 cards". If words were added after it, the "s" would land on the wrong
// word.
QString L10n::contentStartCopyNCards(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("开始拷贝 {1} 张卡"),
                  QStringLiteral("Start copying {1} card") + pluralS(count),
                  {CountText::grouped(count)});
}

// The quotation marks belong to the templates, corner brackets in Chinese and straight quotes in
// English, so the name should be passed without its own. Nothing here checks for an empty name,
// which would leave an empty pair of quotes.
QString L10n::contentStartCopyCard(const QString& name) {
    return filled(QStringLiteral("开始拷贝「{1}」"),
                  QStringLiteral("Start copying \"{1}\""),
                  {name});
}

// The key combination is fixed text and isn't read from any shortcut setting. If the confirming
// keys change, both strings must be changed with them.
QString L10n::contentCmdReturnConfirm() {
    return localized(QStringLiteral("按下 Ctrl+↩ 快速确认"),
                     QStringLiteral("Press Ctrl+↩ to confirm"));
}

QString L10n::contentSourceCard() {
    return localized(QStringLiteral("来源存储卡"),
                     QStringLiteral("Source Card"));
}

// There is no test for an empty remark; one would leave just the label and its colon, so a caller
// that wants no line in that case has to decide before calling.
QString L10n::contentRemark(const QString& remark) {
    return filled(QStringLiteral("备注: {1}"),
                  QStringLiteral("Remark: {1}"),
                  {remark});
}

QString L10n::contentDestinationTarget() {
    return localized(QStringLiteral("目标位置"),
                     QStringLiteral("Destination"));
}

// The Chinese names the scheme of one main copy with several backups, while the English shortens
// it to "Backup". The text in {1} is inserted as given, so a caller with several targets has to
// join them into one string first.
QString L10n::contentOneMainMultiBackup(const QString& to) {
    return filled(QStringLiteral("一主多备: 同步到 {1}"),
                  QStringLiteral("Backup: sync to {1}"),
                  {to});
}

QString L10n::contentFolderNaming() {
    return localized(QStringLiteral("文件夹命名"),
                     QStringLiteral("Folder Naming"));
}

QString L10n::contentFlatNoSubfolders() {
    return localized(QStringLiteral("平铺（不创建子文件夹）"),
                     QStringLiteral("Flat (no subfolders)"));
}

// The pattern is shown as passed in, after the label; it isn't expanded into a sample folder name
// here.
QString L10n::contentCustomPattern(const QString& pattern) {
    return filled(QStringLiteral("自定义: {1}"),
                  QStringLiteral("Custom: {1}"),
                  {pattern});
}

QString L10n::contentAutoSplitByType() {
    return localized(QStringLiteral("自动按类型分目录 (照片 / 视频 / 音频)"),
                     QStringLiteral("Auto-split by type (Photos / Videos / Audio)"));
}

// Despite the name, this holds only the prefix label. It ends in a space so that the value can
// follow directly, and contentSeparator() supplies the rest of the line.
QString L10n::contentPrefixSuffix() {
    return localized(QStringLiteral("前缀: "),
                     QStringLiteral("Prefix: "));
}

// Holds the dot and the suffix label together. Joined in order with contentPrefixSuffix() and the
// values A and B, the line reads "Prefix: A  ·  Suffix: B". The spaces at both ends are part of
// the layout and would be missed if trimmed.
QString L10n::contentSeparator() {
    return localized(QStringLiteral("  ·  后缀: "),
                     QStringLiteral("  ·  Suffix: "));
}

QString L10n::contentCopyStrategy() {
    return localized(QStringLiteral("拷贝策略"),
                     QStringLiteral("Copy Strategy"));
}

QString L10n::contentCopyMediaOnlyDesc() {
    return localized(QStringLiteral("仅拷贝媒体文件（图片 / 视频 / 音频）"),
                     QStringLiteral("Media files only (Photos / Videos / Audio)"));
}

QString L10n::contentCopyAllFiles() {
    return localized(QStringLiteral("拷贝所有文件"),
                     QStringLiteral("Copy all files"));
}

QString L10n::contentCopyTodayOnlyDesc() {
    return localized(QStringLiteral("仅拷贝今日修改的文件"),
                     QStringLiteral("Today's modified files only"));
}

// The limit of 4 is typed into both languages and isn't taken from a constant, so a change to the
// number of parallel copies has to be repeated here.
QString L10n::contentMultiCardParallel() {
    return localized(QStringLiteral("多卡并行拷贝（最多 4 张同时）"),
                     QStringLiteral("Multi-card parallel copy (up to 4 concurrent)"));
}

QString L10n::contentSingleCardCopy() {
    return localized(QStringLiteral("单卡拷贝"),
                     QStringLiteral("Single card copy"));
}

QString L10n::contentPreviewWarningSectionLabel() {
    return localized(QStringLiteral("⚠️ 预览文件提醒"),
                     QStringLiteral("⚠️ Preview File Notice"));
}

// The mode name is quoted inside the sentence, and contentPreviewJPGKeepDesc() quotes it again
// when telling the user what to turn off. Rename the mode in both, or the instructions will point
// at a name the user can't find.
QString L10n::contentMediaOnlyModeActive() {
    return localized(QStringLiteral("已开启「仅媒体文件」模式"),
                     QStringLiteral("\"Media files only\" mode is active"));
}

// Describes two conditions that must both hold: the JPG shares its name with a RAW file and is
// smaller than 3MB. A 2MB JPG beside its RAW file fits the description; a 5MB one doesn't. The
// threshold is only text here, so it has to be kept in step with the rule that does the skipping.
QString L10n::contentPreviewJPGSkipDesc() {
    return localized(QStringLiteral("拍摄现场常见的 RAW+JPG 配套文件中，小于 3MB 的同名 JPG 将被识别为相机预览图并自动跳过，不会拷贝。"),
                     QStringLiteral("Among common RAW+JPG pairings, sub-3MB JPGs with the same name are identified as camera previews and automatically skipped during copy."));
}

// Continues the explanation in contentPreviewJPGSkipDesc() by giving the way to keep every JPG. If
// that setting moves or changes its effect, this advice must change too.
QString L10n::contentPreviewJPGKeepDesc() {
    return localized(QStringLiteral("这些预览 JPG 在现场只用于快速回看，不参与后期制作。如果您需要保留全部 JPG，请在设置中关闭「仅媒体文件」。"),
                     QStringLiteral("These preview JPGs are for on-set review only and are not used in post-production. To keep all JPGs, disable \"Media files only\" in Settings."));
}

// Both sizes arrive as finished text, so units and rounding are the caller's choice. The line
// breaks give three lines: with "12 GB" and "8 GB", the heading, then "Need 12 GB", then
// "Available 8 GB". The parameters share a type, so swapping them still builds but reverses the
// message.
QString L10n::contentDestSpaceInsufficientDetail(const QString& need, const QString& avail) {
    return filled(QStringLiteral("目标磁盘空间不足\n需要 {1}\n可用 {2}"),
                  QStringLiteral("Insufficient destination space\nNeed {1}\nAvailable {2}"),
                  {need, avail});
}

// Same layout and argument order as contentDestSpaceInsufficientDetail(), with a heading that
// names the backup, so the user knows which disk to free.
QString L10n::contentBackupSpaceInsufficientDetail(const QString& need, const QString& avail) {
    return filled(QStringLiteral("备份目标磁盘空间不足\n需要 {1}\n可用 {2}"),
                  QStringLiteral("Backup destination space insufficient\nNeed {1}\nAvailable {2}"),
                  {need, avail});
}

QString L10n::contentSelectBackupDest() {
    return localized(QStringLiteral("选择备份目标"),
                     QStringLiteral("Select Backup Destination"));
}

QString L10n::contentSelectBackupDestMsg() {
    return localized(QStringLiteral("选择一主多备的备份目标文件夹"),
                     QStringLiteral("Select backup destination folder"));
}

// Prints the number as given, without splitting it into minutes: 75 gives "75 sec". Choosing
// between this and the two longer forms below is left to the caller. Durations use plain
// QString::number() instead of the grouped form used for counts.
QString L10n::contentDurationFormat(int seconds) {
    return filled(QStringLiteral("{1} 秒"),
                  QStringLiteral("{1} sec"),
                  {QString::number(seconds)});
}

// Expects a duration already split into parts. For 125 seconds the caller passes 2 and 5, giving
// "2 min 5 sec"; passing 125 as the seconds would print it unchanged.
QString L10n::contentDurationFormatMS(int minutes, int seconds) {
    return filled(QStringLiteral("{1} 分 {2} 秒"),
                  QStringLiteral("{1} min {2} sec"),
                  {QString::number(minutes), QString::number(seconds)});
}

// Takes only hours and minutes, although the name ends in HMS. A duration of 3,725 seconds is 1
// hour, 2 minutes and 5 seconds, and it appears as "1 hr 2 min" with the seconds left out.
QString L10n::contentDurationFormatHMS(int hours, int minutes) {
    return filled(QStringLiteral("{1} 时 {2} 分"),
                  QStringLiteral("{1} hr {2} min"),
                  {QString::number(hours), QString::number(minutes)});
}

// The compact counterpart of contentDurationFormat(), with no space before the unit: 45 gives
// "45s".
QString L10n::contentDurationETAS(int seconds) {
    return filled(QStringLiteral("{1}秒"),
                  QStringLiteral("{1}s"),
                  {QString::number(seconds)});
}

// Parts aren't padded with zeros, so 2 and 5 give "2m5s" and not "2m05s". The width of the text
// therefore changes as the values do.
QString L10n::contentDurationETAMS(int minutes, int seconds) {
    return filled(QStringLiteral("{1}分{2}秒"),
                  QStringLiteral("{1}m{2}s"),
                  {QString::number(minutes), QString::number(seconds)});
}

// Takes hours first and then minutes, which the name doesn't show; 1 and 2 give "1h2m". Passing
// minutes and seconds would still build but label them with the wrong units.
QString L10n::contentDurationETA(int hours, int minutes) {
    return filled(QStringLiteral("{1}时{2}分"),
                  QStringLiteral("{1}h{2}m"),
                  {QString::number(hours), QString::number(minutes)});
}

// A fixed phrase with no number in it, so it can stand where a duration would be shown while none
// is known yet.
QString L10n::contentCalculating() {
    return localized(QStringLiteral("计算中…"),
                     QStringLiteral("Calculating…"));
}

QString L10n::contentBatchMode() {
    return localized(QStringLiteral("批量模式"),
                     QStringLiteral("Batch Mode"));
}

QString L10n::contentSelectCopySource() {
    return localized(QStringLiteral("选择拷贝源与目标"),
                     QStringLiteral("Select Source & Destination"));
}
