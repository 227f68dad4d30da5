// Texts: Folder templates, naming rules, conflict policies and the template manager.
#include "l10n/L10n.h"

#include "l10n/CountText.h"

// Supplies the wording for choosing a subfolder layout, a naming rule and an answer to files that
// already exist, and for the dialog that edits the layouts. Folder layouts come as a name and a
// description, which have to tell of the same levels in the same order. Fixed wording goes through
// localized, Chinese first and English second; the three texts that carry a value go through
// filled, which puts it at {1}. The functions only describe: no path is built and no file is
// touched here, so a change of behaviour elsewhere needs its wording changed here too.
QString L10n::templateFlatName() {
    return localized(QStringLiteral("不建子文件夹"),
                     QStringLiteral("No Subfolders"));
}

// Describes the same outcome as templateManagerFlatDesc, so the two should change together.
QString L10n::templateFlatDesc() {
    return localized(QStringLiteral("所有文件直接放入目标文件夹"),
                     QStringLiteral("All files go directly into destination folder"));
}

QString L10n::templateDateName() {
    return localized(QStringLiteral("按拍摄日期"),
                     QStringLiteral("By Date"));
}

QString L10n::templateDateDesc() {
    return localized(QStringLiteral("根据文件拍摄日期自动分到日期子文件夹"),
                     QStringLiteral("Auto-organize by capture date into date subfolders"));
}

// The slash stands for a folder level, with the outer folder named first: Project/Date means date
// folders inside a project folder.
QString L10n::templateProjectDateName() {
    return localized(QStringLiteral("项目名/日期"),
                     QStringLiteral("Project/Date"));
}

QString L10n::templateProjectDateDesc() {
    return localized(QStringLiteral("顶层按项目名，下层按拍摄日期组织"),
                     QStringLiteral("Top-level by project, sub-level by capture date"));
}

// The same two levels as templateProjectDateName turned round, so each date folder holds project
// folders. Swapping the two names would send the user to the wrong layout.
QString L10n::templateDateProjectName() {
    return localized(QStringLiteral("日期/项目名"),
                     QStringLiteral("Date/Project"));
}

QString L10n::templateDateProjectDesc() {
    return localized(QStringLiteral("顶层按拍摄日期，下层按项目名组织"),
                     QStringLiteral("Top-level by date, sub-level by project"));
}

QString L10n::templateProjectDateCameraName() {
    return localized(QStringLiteral("项目名/日期/机器"),
                     QStringLiteral("Project/Date/Camera"));
}

// The arrows run from the outermost folder to the innermost, in the order the slashes give in the
// name.
QString L10n::templateProjectDateCameraDesc() {
    return localized(QStringLiteral("项目 → 日期 → 拍摄机器，三级结构"),
                     QStringLiteral("Project → Date → Camera, three-tier structure"));
}

QString L10n::templateCameraDateName() {
    return localized(QStringLiteral("机器名/日期"),
                     QStringLiteral("Camera/Date"));
}

QString L10n::templateCameraDateDesc() {
    return localized(QStringLiteral("按拍摄机器分类，下层按日期"),
                     QStringLiteral("Group by camera, sub-level by date"));
}

QString L10n::templateCameraProjectDateName() {
    return localized(QStringLiteral("机器/项目/日期"),
                     QStringLiteral("Camera/Project/Date"));
}

// Has the same three levels as templateProjectDateCameraDesc, but the camera is outermost here and
// innermost there.
QString L10n::templateCameraProjectDateDesc() {
    return localized(QStringLiteral("机器 → 项目 → 日期，适合多机位项目"),
                     QStringLiteral("Camera → Project → Date, ideal for multi-camera projects"));
}

QString L10n::templateYearMonthDayName() {
    return localized(QStringLiteral("年/月/日"),
                     QStringLiteral("Year/Month/Day"));
}

// Each part of the date is a level of its own, which gives three nested folders where
// templateDateDesc speaks of date subfolders only.
QString L10n::templateYearMonthDayDesc() {
    return localized(QStringLiteral("按年/月/日三级目录组织"),
                     QStringLiteral("Three-level directory by year/month/day"));
}

QString L10n::templateProjectYearMonthName() {
    return localized(QStringLiteral("项目/年/月"),
                     QStringLiteral("Project/Year/Month"));
}

// Stops at the month: project, year and month make the three levels, and no day folder is
// promised.
QString L10n::templateProjectYearMonthDesc() {
    return localized(QStringLiteral("项目 → 年份 → 月份，适合长期项目"),
                     QStringLiteral("Project → Year → Month, ideal for long-term projects"));
}

QString L10n::templateCameraOnlyName() {
    return localized(QStringLiteral("单独机器名"),
                     QStringLiteral("Camera Only"));
}

// From here to templateDateOnlyDesc the layouts have a single level, and each description says so
// to set it apart from the nested ones.
QString L10n::templateCameraOnlyDesc() {
    return localized(QStringLiteral("只按拍摄机器分一个子文件夹"),
                     QStringLiteral("Single subfolder by camera name"));
}

QString L10n::templateCardNameName() {
    return localized(QStringLiteral("单独卡名"),
                     QStringLiteral("Card Name Only"));
}

// Goes by the name of the storage card, not by the camera as templateCameraOnlyDesc does.
QString L10n::templateCardNameDesc() {
    return localized(QStringLiteral("按存储卡名称分一个子文件夹"),
                     QStringLiteral("Single subfolder by storage card name"));
}

QString L10n::templateProjectOnlyName() {
    return localized(QStringLiteral("单独项目名"),
                     QStringLiteral("Project Only"));
}

QString L10n::templateProjectOnlyDesc() {
    return localized(QStringLiteral("按项目名称分一个子文件夹"),
                     QStringLiteral("Single subfolder by project name"));
}

QString L10n::templateDateOnlyName() {
    return localized(QStringLiteral("单独日期"),
                     QStringLiteral("Date Only"));
}

// The date meant is the capture date, as in templateDateDesc, and not the day of the copy.
QString L10n::templateDateOnlyDesc() {
    return localized(QStringLiteral("按拍摄日期分一个子文件夹"),
                     QStringLiteral("Single subfolder by capture date"));
}

QString L10n::templateCustomName() {
    return localized(QStringLiteral("自定义"),
                     QStringLiteral("Custom"));
}

// The structure is typed in at run time, so unlike its neighbours this description can name no
// levels. templateManagerRuntimeInput uses the same words for it.
QString L10n::templateCustomDesc() {
    return localized(QStringLiteral("自行输入子文件夹结构模板（运行时输入）"),
                     QStringLiteral("Enter custom subfolder structure template (runtime input)"));
}

// The LTO prefix is the same in both languages and tells this entry from templateProjectDateName,
// which names the same levels.
QString L10n::templateLTOProjectDateName() {
    return localized(QStringLiteral("LTO: 项目名/日期"),
                     QStringLiteral("LTO: Project/Date"));
}

// The limit of 2 fits the two levels in the name, project and date. The uppercase and hyphen rules
// are only stated here; the code that makes the folder names has to keep them.
QString L10n::templateLTOProjectDateDesc() {
    return localized(QStringLiteral("LTO 兼容：大写无连字符，路径深度≤2"),
                     QStringLiteral("LTO compatible: uppercase, no hyphens, depth ≤ 2"));
}

QString L10n::templateLTOProjectDateCameraName() {
    return localized(QStringLiteral("LTO: 项目/日期/机器"),
                     QStringLiteral("LTO: Project/Date/Camera"));
}

// Names three levels and therefore leaves out the depth limit of 2 that templateLTOProjectDateDesc
// gives.
QString L10n::templateLTOProjectDateCameraDesc() {
    return localized(QStringLiteral("LTO 兼容：三级目录，全大写无特殊字符"),
                     QStringLiteral("LTO compatible: three-tier, all uppercase, no special chars"));
}

QString L10n::templateLTOCameraDateName() {
    return localized(QStringLiteral("LTO: 机器/日期"),
                     QStringLiteral("LTO: Camera/Date"));
}

QString L10n::templateLTOCameraDateDesc() {
    return localized(QStringLiteral("LTO 兼容：机器→日期，全大写无特殊字符"),
                     QStringLiteral("LTO compatible: Camera→Date, all uppercase, no special chars"));
}

QString L10n::templateUntitled() {
    return localized(QStringLiteral("未命名"),
                     QStringLiteral("Untitled"));
}

QString L10n::namingRuleCardName() {
    return localized(QStringLiteral("使用存储卡名"),
                     QStringLiteral("Card Name"));
}

QString L10n::namingRuleCustom() {
    return localized(QStringLiteral("自定义名称"),
                     QStringLiteral("Custom Name"));
}

// The underscore joins both parts into one name, whereas the slash in templateProjectDateName
// separates two folder levels. The order of the words is the order of the parts.
QString L10n::namingRuleProjectDate() {
    return localized(QStringLiteral("项目名_日期"),
                     QStringLiteral("Project_Date"));
}

QString L10n::namingRuleDateProject() {
    return localized(QStringLiteral("日期_项目名"),
                     QStringLiteral("Date_Project"));
}

// Puts the card name before the date; namingRuleDateCardName is the reverse, so the pair must not
// be mixed up.
QString L10n::namingRuleCardNameDate() {
    return localized(QStringLiteral("卡名_日期"),
                     QStringLiteral("CardName_Date"));
}

QString L10n::namingRuleDateCardName() {
    return localized(QStringLiteral("日期_卡名"),
                     QStringLiteral("Date_CardName"));
}

// The English equals templateProjectOnlyName but the Chinese does not, so the two functions cannot
// be merged.
QString L10n::namingRuleProjectOnly() {
    return localized(QStringLiteral("仅项目名"),
                     QStringLiteral("Project Only"));
}

// Shares its English with templateDateOnlyName while the Chinese differs, as with the project rule
// above.
QString L10n::namingRuleDateOnly() {
    return localized(QStringLiteral("仅日期"),
                     QStringLiteral("Date Only"));
}

QString L10n::namingRuleMonthDay() {
    return localized(QStringLiteral("月-日"),
                     QStringLiteral("Month-Day"));
}

// The English shows the digit pattern itself, two for the month and two for the day with no
// separator: 7 March reads 0307. The hyphen is what sets namingRuleMonthDay apart.
QString L10n::namingRuleMonthDayCompact() {
    return localized(QStringLiteral("月日（数字）"),
                     QStringLiteral("MMDD"));
}

QString L10n::conflictSkip() {
    return localized(QStringLiteral("跳过已存在的文件"),
                     QStringLiteral("Skip existing files"));
}

// The condition is about the source: by this wording a source that is older or of the same age
// does not replace the existing file.
QString L10n::conflictOverwriteIfNewer() {
    return localized(QStringLiteral("源文件较新时覆盖"),
                     QStringLiteral("Overwrite if source is newer"));
}

// Replaces without comparing ages, which is what separates it from conflictOverwriteIfNewer.
QString L10n::conflictAlwaysOverwrite() {
    return localized(QStringLiteral("始终覆盖目标文件"),
                     QStringLiteral("Always overwrite"));
}

// It is the incoming file that gets a new name; the existing one keeps its own, and so both
// remain.
QString L10n::conflictRename() {
    return localized(QStringLiteral("自动重命名新文件（保留两份）"),
                     QStringLiteral("Auto-rename new file (keep both)"));
}

// Starts the short forms of the four policies above. Each must keep the meaning of its long form,
// since both describe one choice.
QString L10n::conflictSkipShort() {
    return localized(QStringLiteral("跳过"),
                     QStringLiteral("Skip"));
}

// The short form leaves out which side is newer; conflictOverwriteIfNewer says that it is the
// source.
QString L10n::conflictOverwriteNewerShort() {
    return localized(QStringLiteral("覆盖较新"),
                     QStringLiteral("Overwrite newer"));
}

// Only the Chinese is shorter than in conflictAlwaysOverwrite; the English is the same in both.
QString L10n::conflictAlwaysOverwriteShort() {
    return localized(QStringLiteral("始终覆盖"),
                     QStringLiteral("Always overwrite"));
}

QString L10n::conflictRenameShort() {
    return localized(QStringLiteral("重命名保留"),
                     QStringLiteral("Rename keep"));
}

QString L10n::templateManagerTitle() {
    return localized(QStringLiteral("子文件夹结构管理"),
                     QStringLiteral("Subfolder Structure Manager"));
}

// Promises a way back to the defaults for built-in templates only, so it should not be read as
// covering templates the user added.
QString L10n::templateManagerHint() {
    return localized(QStringLiteral("可更名、修改模板、增减前后缀，内置模板可恢复默认"),
                     QStringLiteral("Rename, modify templates, add prefixes/suffixes. Built-in templates can be restored to defaults."));
}

// Covers the whole list, while templateManagerRestoreDefault is worded for a single template.
QString L10n::templateManagerResetAll() {
    return localized(QStringLiteral("全部恢复默认"),
                     QStringLiteral("Restore All Defaults"));
}

QString L10n::templateManagerAddNew() {
    return localized(QStringLiteral("添加新模板"),
                     QStringLiteral("Add New Template"));
}

// The count is turned into text by CountText::grouped before it is put at {1}: 12 gives "12
// templates".
QString L10n::templateManagerCount(int count) {
    return filled(QStringLiteral("{1} 个模板"),
                  QStringLiteral("{1} templates"),
                  {CountText::grouped(count)});
}

// The counterpart of templateManagerHide: a hidden template can be brought back, and the count
// tells how many are waiting. With 2 it reads "Restore 2 hidden".
QString L10n::templateManagerRestoreHidden(int count) {
    return filled(QStringLiteral("恢复 {1} 个已隐藏"),
                  QStringLiteral("Restore {1} hidden"),
                  {CountText::grouped(count)});
}

QString L10n::templateManagerDeleteTitle() {
    return localized(QStringLiteral("删除模板"),
                     QStringLiteral("Delete Template"));
}

// The line break sets the warning apart from the question and has to stay in both wordings. name
// is put between the quotation marks each language uses. Unlike hiding, deletion is announced as
// final.
QString L10n::templateManagerDeleteConfirm(const QString& name) {
    return filled(QStringLiteral("确定要删除模板「{1}」吗？\n此操作不可撤销。"),
                  QStringLiteral("Are you sure you want to delete template \"{1}\"?\nThis action cannot be undone."),
                  {name});
}

QString L10n::templateManagerBuiltIn() {
    return localized(QStringLiteral("内置"),
                     QStringLiteral("Built-in"));
}

QString L10n::templateManagerModified() {
    return localized(QStringLiteral("已修改"),
                     QStringLiteral("Modified"));
}

QString L10n::templateManagerEdit() {
    return localized(QStringLiteral("编辑模板"),
                     QStringLiteral("Edit Template"));
}

QString L10n::templateManagerRestoreDefault() {
    return localized(QStringLiteral("恢复默认值"),
                     QStringLiteral("Restore Default"));
}

// Says what hiding does, so that it is not taken for deletion: the template leaves the menu but
// templateManagerRestoreHidden offers it again.
QString L10n::templateManagerHide() {
    return localized(QStringLiteral("隐藏此模板（不显示在菜单中）"),
                     QStringLiteral("Hide this template (won't show in menu)"));
}

QString L10n::templateManagerRuntimeInput() {
    return localized(QStringLiteral("运行时输入"),
                     QStringLiteral("Runtime Input"));
}

QString L10n::templateManagerNewTemplate() {
    return localized(QStringLiteral("新建模板"),
                     QStringLiteral("New Template"));
}

QString L10n::templateManagerNameLabel() {
    return localized(QStringLiteral("模板名称"),
                     QStringLiteral("Template Name"));
}

QString L10n::templateManagerNamePlaceholder() {
    return localized(QStringLiteral("如: 自定义项目结构"),
                     QStringLiteral("e.g. Custom Project Structure"));
}

// Marked optional, which the labels for the name and the pattern are not; a form that starts to
// require a description needs this text changed.
QString L10n::templateManagerDescLabel() {
    return localized(QStringLiteral("描述（可选）"),
                     QStringLiteral("Description (optional)"));
}

QString L10n::templateManagerDescPlaceholder() {
    return localized(QStringLiteral("简要说明此模板的用途"),
                     QStringLiteral("Briefly describe the purpose of this template"));
}

QString L10n::templateManagerPatternLabel() {
    return localized(QStringLiteral("子文件夹结构模式"),
                     QStringLiteral("Subfolder Structure Pattern"));
}

// The braces hold variable names the user is meant to type, not numbered markers to be filled, so
// the text goes through localized. The sample means a camera folder with a date folder inside.
QString L10n::templateManagerPatternPlaceholder() {
    return localized(QStringLiteral("如: {camera}/{date}"),
                     QStringLiteral("e.g. {camera}/{date}"));
}

// The variable names stay untranslated because they are typed exactly as shown. When the set of
// variables changes, both wordings have to change with it.
QString L10n::templateManagerVariablesHint() {
    return localized(QStringLiteral("可用变量: {project} {camera} {date} {year} {month} {day}"),
                     QStringLiteral("Available variables: {project} {camera} {date} {year} {month} {day}"));
}

QString L10n::templateManagerDateFormatLabel() {
    return localized(QStringLiteral("日期格式"),
                     QStringLiteral("Date Format"));
}

// Both wordings are the same on purpose of the format: the Chinese characters for year, month and
// day are part of the resulting date, so translating them would show a different format.
QString L10n::templateManagerDateFormatChinese() {
    return localized(QStringLiteral("YYYY年MM月DD日"),
                     QStringLiteral("YYYY年MM月DD日"));
}

QString L10n::templateManagerIconLabel() {
    return localized(QStringLiteral("图标 (符号名)"),
                     QStringLiteral("Icon (symbol name)"));
}

// Only the words around the sample are translated; folder.fill is a symbol name and must stay as
// it is.
QString L10n::templateManagerIconPlaceholder() {
    return localized(QStringLiteral("如: folder.fill"),
                     QStringLiteral("e.g. folder.fill"));
}

// The listed symbol names are identical in both languages for the same reason. The list says
// common, so other names are not ruled out.
QString L10n::templateManagerIconHints() {
    return localized(QStringLiteral("常用: folder / folder.fill / camera / calendar / rectangle.stack"),
                     QStringLiteral("Common: folder / folder.fill / camera / calendar / rectangle.stack"));
}

QString L10n::templateManagerFlatLabel() {
    return localized(QStringLiteral("扁平结构（不建子文件夹）"),
                     QStringLiteral("Flat Structure (no subfolders)"));
}

// Describes the switched-on state only, with the same result as templateFlatDesc.
QString L10n::templateManagerFlatDesc() {
    return localized(QStringLiteral("开启后所有文件直接放入目标文件夹，不创建子目录"),
                     QStringLiteral("When enabled, all files go directly into the destination folder without creating subdirectories"));
}

QString L10n::templateManagerPreview() {
    return localized(QStringLiteral("模式预览"),
                     QStringLiteral("Pattern Preview"));
}

// A sample project name, translated so that an example reads naturally in either language.
QString L10n::templateManagerPreviewProject() {
    return localized(QStringLiteral("项目A"),
                     QStringLiteral("Project A"));
}

QString L10n::templateManagerPreviewDestFolder() {
    return localized(QStringLiteral("目标文件夹"),
                     QStringLiteral("Destination Folder"));
}

// A sample word in the user's language; the dialog's hint mentions the suffixes a template can
// have.
QString L10n::templateManagerPreviewSuffix() {
    return localized(QStringLiteral("素材"),
                     QStringLiteral("Media"));
}
