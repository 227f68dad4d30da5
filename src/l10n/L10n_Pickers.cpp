// Texts: Destination picker, quick targets and the combined volume picker.
#include "l10n/L10n.h"

#include "l10n/CountText.h"

// Supplies the Chinese and English wording for picking source cards and choosing where they are
// copied to, from plain labels to refusals of a destination. Each method builds its text on the
// spot and keeps no state, so calls may come in any order. Fixed wording goes to localized;
// wording with numbered marks goes to filled, together with a list of values. Both take the
// Chinese text first and the English second, and the choice of language is left to them. Mark {1}
// stands for the first value in the list and {2} for the second, wherever they appear in the
// sentence.
QString L10n::destPickerTitle() {
    return localized(QStringLiteral("目的地文件夹"),
                     QStringLiteral("Destination Folder"));
}

QString L10n::destPickerClickChange() {
    return localized(QStringLiteral("点击更换目标文件夹"),
                     QStringLiteral("Click to change destination folder"));
}

QString L10n::destPickerSelectRootFolder() {
    return localized(QStringLiteral("选择目标文件夹"),
                     QStringLiteral("Select Destination Folder"));
}

// A fixed list of examples, not built from the volumes that are present. Support for another kind
// of destination has to be added here by hand, in both languages.
QString L10n::destPickerRootHint() {
    return localized(QStringLiteral("本地 / 外置硬盘 / SMB / NAS"),
                     QStringLiteral("Local / External / SMB / NAS"));
}

QString L10n::destPickerProjectFolderName() {
    return localized(QStringLiteral("项目文件夹名称"),
                     QStringLiteral("Project Folder Name"));
}

QString L10n::destPickerRequired() {
    return localized(QStringLiteral("(必填)"),
                     QStringLiteral("(Required)"));
}

// The wording ties an empty field to the card name. volPickerFolderNameHint and
// volPickerBatchFolderNameHint say the same, so a change to that fallback means changing all three
// texts.
QString L10n::destPickerOptionalCardName() {
    return localized(QStringLiteral("(可选，留空则用卡名)"),
                     QStringLiteral("(Optional, empty uses card name)"));
}

QString L10n::destPickerProjectNamePlaceholder() {
    return localized(QStringLiteral("输入项目文件夹名称…"),
                     QStringLiteral("Enter project folder name…"));
}

QString L10n::destPickerAdvancedOptions() {
    return localized(QStringLiteral("高级选项"),
                     QStringLiteral("Advanced Options"));
}

// A hand-written summary of four topics, with no link in code to the headings such as
// destPickerNamingRule or destPickerConflictResolution. If an option group is added, dropped or
// renamed, this line has to be edited along with it.
QString L10n::destPickerAdvancedOptionsDesc() {
    return localized(QStringLiteral("命名规则 · 文件夹结构 · 冲突处理 · 媒体分类"),
                     QStringLiteral("Naming · Folder Structure · Conflict · Media"));
}

QString L10n::destPickerSubfolderStructure() {
    return localized(QStringLiteral("子文件夹结构"),
                     QStringLiteral("Subfolder Structure"));
}

QString L10n::destPickerFlatNoSubfolders() {
    return localized(QStringLiteral("扁平，不建子文件夹"),
                     QStringLiteral("Flat, no subfolders"));
}

QString L10n::destPickerEnterCustomTemplate() {
    return localized(QStringLiteral("输入自定义模板…"),
                     QStringLiteral("Enter custom template…"));
}

// The path goes in front of a made-up last part, so "ProjectA/CamB" reads "e.g.
// ProjectA/CamB/files…". The slash is part of the pattern: a path that already ends in one would
// show two.
QString L10n::destPickerExamplePath(const QString& path) {
    return filled(QStringLiteral("例: {1}/素材…"),
                  QStringLiteral("e.g. {1}/files…"),
                  {path});
}

QString L10n::destPickerCustomTemplate() {
    return localized(QStringLiteral("自定义模板"),
                     QStringLiteral("Custom Template"));
}

// The names in braces are meant to be shown as they stand, so the text goes through localized and
// no values are filled in. They are what the user types into a template, which is why they stay
// the same in both languages; translating one would advertise a variable by the wrong name.
QString L10n::destPickerPatternVars() {
    return localized(QStringLiteral("可用: {project} {camera} {date} {year} {month} {day}"),
                     QStringLiteral("Available: {project} {camera} {date} {year} {month} {day}"));
}

// Braces are shown literally here too. The slash in the example marks a folder level: it describes
// a date folder inside a camera folder. The names used must be among those listed by
// destPickerPatternVars.
QString L10n::destPickerPatternPlaceholder() {
    return localized(QStringLiteral("如: {camera}/{date}"),
                     QStringLiteral("e.g. {camera}/{date}"));
}

QString L10n::destPickerPrefixSuffixOptional() {
    return localized(QStringLiteral("前后缀（可选）"),
                     QStringLiteral("Prefix/Suffix (optional)"));
}

QString L10n::destPickerPrefixText() {
    return localized(QStringLiteral("前置文字"),
                     QStringLiteral("Prefix"));
}

QString L10n::destPickerSeparator() {
    return localized(QStringLiteral("分隔符"),
                     QStringLiteral("Separator"));
}

QString L10n::destPickerSuffixText() {
    return localized(QStringLiteral("后置文字"),
                     QStringLiteral("Suffix"));
}

// A word for the choice of having no separator. It is for display and must not end up in a folder
// name itself.
QString L10n::destPickerSepNone() {
    return localized(QStringLiteral("不使用"),
                     QStringLiteral("None"));
}

// The symbol comes first and its name after it, because a lone low line is easy to misread in a
// list. The whole string is a label, not the separator: joining "ProjectA" and "Final" with it
// would give "ProjectA_ UnderscoreFinal" instead of "ProjectA_Final". The hyphen label below is
// built the same way.
QString L10n::destPickerSepUnderscore() {
    return localized(QStringLiteral("_ 下划线"),
                     QStringLiteral("_ Underscore"));
}

QString L10n::destPickerSepHyphen() {
    return localized(QStringLiteral("- 短横线"),
                     QStringLiteral("- Hyphen"));
}

QString L10n::destPickerPrefixPlaceholder() {
    return localized(QStringLiteral("项目A"),
                     QStringLiteral("ProjectA"));
}

QString L10n::destPickerSuffixPlaceholder() {
    return localized(QStringLiteral("成片"),
                     QStringLiteral("Final"));
}

QString L10n::destPickerNamingRule() {
    return localized(QStringLiteral("命名规则"),
                     QStringLiteral("Naming Rule"));
}

QString L10n::destPickerConflictResolution() {
    return localized(QStringLiteral("冲突处理"),
                     QStringLiteral("Conflict Resolution"));
}

QString L10n::destPickerAutoSplitMedia() {
    return localized(QStringLiteral("混合时自动分 图片/视频 子文件夹"),
                     QStringLiteral("Auto-split Photo/Video subfolders when mixed"));
}

// States the condition for the split: a card with 300 photos and 1 video counts as mixed, while
// one with 300 photos and no video stays flat. The text has to follow the rule if that condition
// changes.
QString L10n::destPickerAutoSplitMediaDesc() {
    return localized(QStringLiteral("仅卡内同时有照片和视频时生效；纯照片或纯视频的卡不分层"),
                     QStringLiteral("Only when card has both photos and videos; pure cards remain flat"));
}

QString L10n::destPickerFinalStructure() {
    return localized(QStringLiteral("最终输出结构"),
                     QStringLiteral("Final Output Structure"));
}

// An empty prefix still gives "Prefix: " with nothing behind it, since the value is not checked
// here. Whether to show the line at all is for the caller to decide; destPickerSuffixLabel behaves
// the same.
QString L10n::destPickerPrefixLabel(const QString& prefix) {
    return filled(QStringLiteral("前缀: {1}"),
                  QStringLiteral("Prefix: {1}"),
                  {prefix});
}

QString L10n::destPickerSuffixLabel(const QString& suffix) {
    return filled(QStringLiteral("后缀: {1}"),
                  QStringLiteral("Suffix: {1}"),
                  {suffix});
}

QString L10n::destPickerCustomFallback() {
    return localized(QStringLiteral("自定义"),
                     QStringLiteral("Custom"));
}

// Starts with a slash so that it looks right where a path would otherwise stand. It is a notice
// and must not be taken for a real folder: test whether a destination is set, not whether this
// string is empty.
QString L10n::destPickerUnselectedDest() {
    return localized(QStringLiteral("/未选择目标"),
                     QStringLiteral("/No destination selected"));
}

QString L10n::destPickerImagesLabel() {
    return localized(QStringLiteral("图片（照片类文件）"),
                     QStringLiteral("Photos"));
}

QString L10n::destPickerVideosLabel() {
    return localized(QStringLiteral("视频（视频类文件）"),
                     QStringLiteral("Videos"));
}

QString L10n::destPickerAutoDetect() {
    return localized(QStringLiteral("自动检测"),
                     QStringLiteral("Auto-detect"));
}

// The three extensions are examples, as the ellipsis shows. This text does not decide what counts
// as media, so extending the supported formats does not require a change here.
QString L10n::destPickerMediaFilesLabel() {
    return localized(QStringLiteral("素材文件 (JPG, MOV, ARW… )"),
                     QStringLiteral("Media files (JPG, MOV, ARW…)"));
}

// Explains the risk of two settings together: no subfolders, and names without the card name. If
// cards A and B both hold IMG_0001.JPG, both files are headed for the same folder. Either remedy
// named in the text, card-name naming or a template with subfolders, keeps the cards apart.
QString L10n::destPickerFlatWarning() {
    return localized(QStringLiteral("扁平结构下，命名规则未含卡名，多张卡的文件会混在同一文件夹中。建议选择含卡名的命名规则或为非扁平结构模板。"),
                     QStringLiteral("Flat structure without card-name rule: files from multiple cards will mix. Enable card-name naming or use non-flat template."));
}

QString L10n::destPickerClear() {
    return localized(QStringLiteral("清除"),
                     QStringLiteral("Clear"));
}

// Speaks of cards on the left, so it fits a layout with the card list on that side.
// volPickerPerCardHint gives similar advice for a layout with the cards above; the two are not
// interchangeable.
QString L10n::destPickerPerCardHint() {
    return localized(QStringLiteral("左侧每张卡可单独指定目标"),
                     QStringLiteral("Each card on left can target individually"));
}

// The arrow is an ordinary character in the text and points at the card list. If the list moves to
// another side, both the arrow and the word "left" have to change, in both languages.
QString L10n::destPickerSelectCardFirst() {
    return localized(QStringLiteral("← 请先在左侧勾选存储卡"),
                     QStringLiteral("← Please select cards on the left first"));
}

QString L10n::destPickerSelectDestFolder() {
    return localized(QStringLiteral("← 请选择目标文件夹"),
                     QStringLiteral("← Please select destination folder"));
}

QString L10n::destPickerEnterProjectName() {
    return localized(QStringLiteral("请输入项目/文件夹名称"),
                     QStringLiteral("Enter project/folder name"));
}

// Used for a missing drive, while destPickerDestinationShareNotConnected covers a missing network
// share. The distinction tells the user whether to plug something in or to reconnect over the
// network, so the caller has to know which kind it is.
QString L10n::destPickerDestinationDriveNotConnected(const QString& path) {
    return filled(QStringLiteral("目标磁盘未连接：{1}"), QStringLiteral("The destination drive is not connected: {1}"),
                  {path});
}

QString L10n::destPickerDestinationShareNotConnected(const QString& path) {
    return filled(QStringLiteral("目标网络共享未连接：{1}"), QStringLiteral("The destination share is not connected: {1}"),
                  {path});
}

// Mounting a drive on a folder hides what the folder held before, so a copy to the same path would
// land on the other drive. The list order differs from the reading order: with path "/data/job",
// drive "USB1" and mount point "/data", the English ends in "(USB1 at /data): /data/job".
QString L10n::destPickerDestinationCoveredByDrive(const QString& path, const QString& drive, const QString& mountPoint) {
    return filled(QStringLiteral("目标文件夹选择之后，另一块磁盘挂载在了它上面（{2}，挂载于 {3}）：{1}"),
                  QStringLiteral("A drive has been mounted over the destination folder since it was chosen ({2} at {3}): {1}"),
                  {path, drive, mountPoint});
}

// For a mount point that is in use, but by a different drive from the one picked: the path looks
// valid although the disk behind it has changed. The mount point is {2} yet comes first in the
// sentence, so the list must stay path first, mount point second.
QString L10n::destPickerDestinationAnotherDrive(const QString& path, const QString& mountPoint) {
    return filled(QStringLiteral("{2} 处挂载的是另一块磁盘（不是所选的那块）：{1}"),
                  QStringLiteral("Another drive is mounted at {2} (not the one chosen): {1}"), {path, mountPoint});
}

// Names the case where source and destination share one card. Such a copy would leave both sets of
// files on the same medium, so losing the card would lose both.
QString L10n::destPickerDestinationOnCard(const QString& path) {
    return filled(QStringLiteral("目标文件夹位于正在拷贝的卡上：{1}"),
                  QStringLiteral("The destination is on the card being copied: {1}"), {path});
}

// The lengths are bytes, not characters: 90 Chinese characters take 270 bytes in UTF-8, so a limit
// of 255 refuses a name that looks short. Both numbers come from the caller and must use the same
// unit. They are written with QString::number, without the grouping used for card counts.
QString L10n::folderNameTooLong(const QString& name, int bytes, int limit) {
    return filled(QStringLiteral("文件夹名“{1}”过长：{2} 字节，目标位置最多接受 {3} 字节。"),
                  QStringLiteral("The folder name “{1}” is too long: {2} bytes, the destination takes at most {3}."),
                  {name, QString::number(bytes), QString::number(limit)});
}

// Names the offending character as well as the file system, because a name accepted on one disk
// may be refused on another. The English text is two adjacent literals that the compiler joins
// without adding anything, so the space after "not" at the end of the first piece is needed.
QString L10n::folderNameRefusedCharacter(const QString& name, const QString& character, const QString& fileSystem) {
    return filled(QStringLiteral("文件夹名“{1}”含有“{2}”，目标位置的文件系统（{3}）不接受名称中的这个字符。"),
                  QStringLiteral("The folder name “{1}” holds “{2}”, which the destination’s file system ({3}) does not "
                                 "take in names."),
                  {name, character, fileSystem});
}

QString L10n::destPickerCardRemarkPlaceholder() {
    return localized(QStringLiteral("卡备注（如拍摄人员、注意事项…）"),
                     QStringLiteral("Card remark (e.g. photographer, notes…)"));
}

QString L10n::volPickerQuickTarget() {
    return localized(QStringLiteral("快速目标"),
                     QStringLiteral("Quick Target"));
}

QString L10n::volPickerManage() {
    return localized(QStringLiteral("管理"),
                     QStringLiteral("Manage"));
}

QString L10n::volPickerDeletePreset() {
    return localized(QStringLiteral("删除预设"),
                     QStringLiteral("Delete Preset"));
}

QString L10n::volPickerSelectCopyDestDir() {
    return localized(QStringLiteral("选择拷贝目标目录"),
                     QStringLiteral("Select copy destination directory"));
}

QString L10n::volPickerModifyPath() {
    return localized(QStringLiteral("修改路径…"),
                     QStringLiteral("Modify Path…"));
}

QString L10n::volPickerSelectNewPath() {
    return localized(QStringLiteral("选择新路径"),
                     QStringLiteral("Select New Path"));
}

// The preset name is set in quotation marks that suit each language, corner brackets in Chinese
// and straight quotes in English. The backslashes keep the straight quotes from ending the
// literal.
QString L10n::volPickerSelectNewPathMsg(const QString& name) {
    return filled(QStringLiteral("为「{1}」选择新的文件夹路径"),
                  QStringLiteral("Select new folder path for \"{1}\""),
                  {name});
}

// The assigned count comes first and the selected count second, so 2 of 5 reads "2/5 cards
// assigned destination". Both parameters are int, so swapping them at a call would compile and
// show "5/2".
QString L10n::volPickerAssignedNOfM(int assigned, int selected) {
    return filled(QStringLiteral("已为 {1}/{2} 张卡分配目标"),
                  QStringLiteral("{1}/{2} cards assigned destination"),
                  {CountText::grouped(assigned), CountText::grouped(selected)});
}

// The English pattern is joined from three pieces before filled puts in the number: a count of 1
// gives "1 storage card selected", 3 gives "3 storage cards selected", and 0 takes the plural too.
// The Chinese noun does not change with the number, so one pattern serves there.
QString L10n::volPickerSelectedNVolumes(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("已选 {1} 张存储卡"),
                  QStringLiteral("{1} storage card") + pluralS(count) + QStringLiteral(" selected"),
                  {CountText::grouped(count)});
}

QString L10n::volPickerManagePresets() {
    return localized(QStringLiteral("管理目标预设"),
                     QStringLiteral("Manage Destination Presets"));
}

QString L10n::volPickerAddAsTargetPanel() {
    return localized(QStringLiteral("添加为目标"),
                     QStringLiteral("Add as Target"));
}

QString L10n::volPickerAddQuickTargetMsg() {
    return localized(QStringLiteral("选择要添加为快速目标的文件夹"),
                     QStringLiteral("Select folder to add as quick target"));
}

QString L10n::volPickerNoPresets() {
    return localized(QStringLiteral("暂无目标预设"),
                     QStringLiteral("No Destination Presets"));
}

// Both languages carry a line break inside the text, so the label needs room for two lines. The
// first line describes adding a preset by hand, the second the automatic way through the main
// page.
QString L10n::volPickerNoPresetsDesc() {
    return localized(QStringLiteral("点击下方按钮选择文件夹添加预设\n或直接在主页选择目标文件夹，将自动创建"),
                     QStringLiteral("Click below to add a preset folder,\nor select a destination on the main page to auto-create"));
}

QString L10n::volPickerSelectFolderAdd() {
    return localized(QStringLiteral("选择文件夹"),
                     QStringLiteral("Select Folder"));
}

QString L10n::volPickerNameLabel() {
    return localized(QStringLiteral("名称"),
                     QStringLiteral("Name"));
}

QString L10n::volPickerDefaultLabel() {
    return localized(QStringLiteral("默认"),
                     QStringLiteral("Default"));
}

QString L10n::volPickerRename() {
    return localized(QStringLiteral("重命名"),
                     QStringLiteral("Rename"));
}

QString L10n::volPickerSetAsDefault() {
    return localized(QStringLiteral("设为默认"),
                     QStringLiteral("Set as Default"));
}

QString L10n::volPickerSelectThisTarget() {
    return localized(QStringLiteral("选中此目标"),
                     QStringLiteral("Select This Target"));
}

QString L10n::volPickerAddFolder() {
    return localized(QStringLiteral("添加文件夹…"),
                     QStringLiteral("Add Folder…"));
}

QString L10n::volPickerDiscoverSMB() {
    return localized(QStringLiteral("发现 SMB"),
                     QStringLiteral("Discover SMB"));
}

// Covers two situations with one message: no share is mounted, or the mounted ones are saved
// already. The second sentence of the English text runs across two literals, and the space after
// the semicolon keeps the words apart once they are joined.
QString L10n::volPickerNoNewSMBShare() {
    return localized(QStringLiteral("未发现新的已挂载 SMB 共享。请先在文件管理器中连接共享；已保存的共享不会重复添加。"),
                     QStringLiteral("No new mounted SMB share found. Connect the share in the file manager first; "
                                    "shares already saved are not added again."));
}

QString L10n::volPickerSingle() {
    return localized(QStringLiteral("单卡"),
                     QStringLiteral("Single"));
}

QString L10n::volPickerBatch() {
    return localized(QStringLiteral("批量"),
                     QStringLiteral("Batch"));
}

QString L10n::volPickerSourceCardMultiple() {
    return localized(QStringLiteral("源存储卡（多选）"),
                     QStringLiteral("Source Cards (Multi-Select)"));
}

QString L10n::volPickerSourceCardSingle() {
    return localized(QStringLiteral("源存储卡"),
                     QStringLiteral("Source Card"));
}

QString L10n::volPickerScanning() {
    return localized(QStringLiteral("正在扫描可用卷…"),
                     QStringLiteral("Scanning available volumes…"));
}

QString L10n::volPickerPleaseSelect() {
    return localized(QStringLiteral("请选择存储卡"),
                     QStringLiteral("Please select a card"));
}

QString L10n::volPickerNotSelected() {
    return localized(QStringLiteral("未选择"),
                     QStringLiteral("Not selected"));
}

// Starts with a space because it follows a size, as in "64 GB available". Without the space the
// unit and the word would run together.
QString L10n::volPickerAvailableSuffix() {
    return localized(QStringLiteral(" 可用"),
                     QStringLiteral(" available"));
}

QString L10n::volPickerSelectOtherFolder() {
    return localized(QStringLiteral("选择其他文件夹…"),
                     QStringLiteral("Select Other Folder…"));
}

QString L10n::volPickerSelectFolder() {
    return localized(QStringLiteral("选择文件夹…"),
                     QStringLiteral("Select Folder…"));
}

QString L10n::volPickerAssignTarget() {
    return localized(QStringLiteral("分配目标"),
                     QStringLiteral("Assign Target"));
}

QString L10n::volPickerClearTarget() {
    return localized(QStringLiteral("清除目标"),
                     QStringLiteral("Clear Target"));
}

QString L10n::volPickerClearAssignment() {
    return localized(QStringLiteral("清除分配"),
                     QStringLiteral("Clear Assignment"));
}

QString L10n::volPickerClickSwitchFolder() {
    return localized(QStringLiteral("点击切换目标文件夹"),
                     QStringLiteral("Click to switch destination folder"));
}

QString L10n::volPickerAssignCopyTarget() {
    return localized(QStringLiteral("为此卡指定拷贝目标"),
                     QStringLiteral("Assign copy destination for this card"));
}

QString L10n::volPickerSelectAll() {
    return localized(QStringLiteral("全选"),
                     QStringLiteral("Select All"));
}

QString L10n::volPickerDeselectAll() {
    return localized(QStringLiteral("取消全选"),
                     QStringLiteral("Deselect All"));
}

// Built like volPickerSelectedNVolumes, with a shorter noun. Both take the ending from pluralS, so
// the singular rule need not be repeated in either pattern.
QString L10n::volPickerSelectedNCards(int count) {
    // English adds "s" unless the count is exactly 1.
    return filled(QStringLiteral("已选 {1} 张卡"),
                  QStringLiteral("{1} card") + pluralS(count) + QStringLiteral(" selected"),
                  {CountText::grouped(count)});
}

QString L10n::volPickerTargetFolder() {
    return localized(QStringLiteral("目标文件夹"),
                     QStringLiteral("Destination Folder"));
}

QString L10n::volPickerChange() {
    return localized(QStringLiteral("更改"),
                     QStringLiteral("Change"));
}

QString L10n::volPickerSelectTargetFolder() {
    return localized(QStringLiteral("选择目标文件夹…"),
                     QStringLiteral("Select destination folder…"));
}

// Describes two scopes by position: the cards above take one target at a time, the presets below
// apply to the whole selection. Swapping the two areas on screen would make the hint wrong.
QString L10n::volPickerPerCardHint() {
    return localized(QStringLiteral("上方每张卡可单独指定目标，下方预设可批量分配"),
                     QStringLiteral("Each card above can have its own target; presets below assign to all"));
}

QString L10n::volPickerClickAssignAll() {
    return localized(QStringLiteral("点按分配给所有选中卡"),
                     QStringLiteral("Click to assign to all selected cards"));
}

QString L10n::volPickerFolderNameHint() {
    return localized(QStringLiteral("目标文件夹名（留空则使用卡名）"),
                     QStringLiteral("Destination folder name (leave empty for card name)"));
}

QString L10n::volPickerBatchFolderNameHint() {
    return localized(QStringLiteral("批量文件夹名（留空用卡名）"),
                     QStringLiteral("Batch folder name (empty = card name)"));
}

QString L10n::volPickerCardName() {
    return localized(QStringLiteral("卡名"),
                     QStringLiteral("Card Name"));
}

QString L10n::volPickerNoTargetAssigned() {
    return localized(QStringLiteral("未分配目标"),
                     QStringLiteral("No target assigned"));
}

// Tells the user that a card without a target is still copied, to the default destination, rather
// than skipped. Keep it in line with what happens to such cards when the copy starts.
QString L10n::volPickerUseDefaultTarget() {
    return localized(QStringLiteral("未分配目标的卡将使用默认目标"),
                     QStringLiteral("Unassigned cards will use default destination"));
}

// Ends in a colon and a space because the destination is put directly after it. Trimming the text
// would make it stick to the path.
QString L10n::volPickerFilesCopyTo() {
    return localized(QStringLiteral("文件将拷贝到: "),
                     QStringLiteral("Files will copy to: "));
}

QString L10n::volPickerSelectTargetFolderPanel() {
    return localized(QStringLiteral("选择目标文件夹"),
                     QStringLiteral("Select Destination Folder"));
}

QString L10n::volPickerSelectForCardPanel() {
    return localized(QStringLiteral("为此卡选择目标"),
                     QStringLiteral("Select Destination for Card"));
}

QString L10n::volPickerSelectForCardMsg() {
    return localized(QStringLiteral("选择该存储卡的拷贝目标文件夹"),
                     QStringLiteral("Choose copy destination for this card"));
}

QString L10n::volPickerAssignCamera() {
    return localized(QStringLiteral("指定机位"),
                     QStringLiteral("Assign Camera"));
}

QString L10n::volPickerCustomCamera() {
    return localized(QStringLiteral("自定义…"),
                     QStringLiteral("Custom…"));
}

QString L10n::volPickerRemoveCameraTag() {
    return localized(QStringLiteral("移除机位标记"),
                     QStringLiteral("Remove Camera Tag"));
}

QString L10n::volPickerAssignCopyDest() {
    return localized(QStringLiteral("分配拷贝目标"),
                     QStringLiteral("Assign Copy Destination"));
}

QString L10n::volPickerSetAsTarget() {
    return localized(QStringLiteral("设为目标路径"),
                     QStringLiteral("Set as Target Path"));
}

// The wording speaks of the file manager in general, whatever the method name suggests, so it fits
// different desktops.
QString L10n::volPickerShowInFinder() {
    return localized(QStringLiteral("在文件管理器中显示"),
                     QStringLiteral("Show in File Manager"));
}

QString L10n::volPickerEjectSource() {
    return localized(QStringLiteral("推出数据源"),
                     QStringLiteral("Eject Source"));
}

QString L10n::volPickerTotalCapacity() {
    return localized(QStringLiteral("总容量: "),
                     QStringLiteral("Total: "));
}

QString L10n::volPickerEstimatedCopy() {
    return localized(QStringLiteral("预计拷贝: "),
                     QStringLiteral("Est. Copy: "));
}

QString L10n::volPickerUsedLabel() {
    return localized(QStringLiteral("已用: "),
                     QStringLiteral("Used: "));
}

// Goes in front of the size, as in "Available: 64 GB", whereas volPickerAvailableSuffix goes
// behind it. Using both around one value would say the same thing twice.
QString L10n::volPickerFreeLabel() {
    return localized(QStringLiteral("可用: "),
                     QStringLiteral("Available: "));
}

// The English matches volPickerTotalCapacity but the Chinese does not, so replacing one method by
// the other would change what Chinese users see.
QString L10n::volPickerTotalLabel() {
    return localized(QStringLiteral("总量: "),
                     QStringLiteral("Total: "));
}
