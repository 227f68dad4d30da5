// Texts: Camera positions and help topics.
#include "l10n/L10n.h"
#include "platform/BuildInfo.h"

// Supplies the texts for editing camera positions and for the help topics, and turns colour names
// and position identifiers into display names. Most methods pass a Chinese and an English text to
// localized; the delete question uses filled to insert a name. The two lookup methods compare
// their argument with known keys and hand back the argument itself when none fits, so they return
// something usable for user-made entries. One help topic also reads the service address from
// BuildInfo. Nothing is stored between calls, and no order of calls is needed.
QString L10n::cameraPresetManager() {
    return localized(QStringLiteral("机位预设管理"),
                     QStringLiteral("Camera Preset Manager"));
}

// The Chinese text quotes the menu entry whose wording comes from cardPickerAssignCamera. The
// quotation is a hand-written copy, so renaming that entry means changing it here as well. The
// English text refers only to the right-click menu.
QString L10n::cameraPresetDesc() {
    return localized(QStringLiteral("右键菜单「指定机位」中显示的选项。所有机位均可编辑名称、图标和颜色，也可删除。"),
                     QStringLiteral("Camera options in right-click menu. Edit name, icon, color, or delete."));
}

QString L10n::cameraPresetAdd() {
    return localized(QStringLiteral("添加机位"),
                     QStringLiteral("Add Camera"));
}

QString L10n::cameraPresetReset() {
    return localized(QStringLiteral("重置默认"),
                     QStringLiteral("Reset Defaults"));
}

// Tells the user that a reset throws away every custom change. cameraPresetReset is only the short
// button text, so the warning about the loss is found here and should survive any rewording.
QString L10n::cameraPresetResetHelp() {
    return localized(QStringLiteral("恢复为内置默认机位列表（将丢失所有自定义修改）"),
                     QStringLiteral("Restore default camera list (loses all custom changes)"));
}

QString L10n::cameraPresetDone() {
    return localized(QStringLiteral("完成"),
                     QStringLiteral("Done"));
}

QString L10n::cameraPresetEdit() {
    return localized(QStringLiteral("编辑机位"),
                     QStringLiteral("Edit Camera"));
}

// Has the same wording as cameraPresetAdd at present, but is a separate text, paired with
// cameraPresetEdit. Changing one does not change the other.
QString L10n::cameraPresetAddCamera() {
    return localized(QStringLiteral("添加机位"),
                     QStringLiteral("Add Camera"));
}

QString L10n::cameraPresetName() {
    return localized(QStringLiteral("机位名称"),
                     QStringLiteral("Camera Name"));
}

// Gives examples of names that are not among the built-in positions in cameraPresetDefaultName.
// Keep it that way when editing, so that the hint suggests something the user would really have to
// add.
QString L10n::cameraPresetNamePlaceholder() {
    return localized(QStringLiteral("例如：G机、斯坦尼康、水下…"),
                     QStringLiteral("e.g. G Cam, Steadicam, Underwater…"));
}

QString L10n::cameraPresetColor() {
    return localized(QStringLiteral("颜色"),
                     QStringLiteral("Color"));
}

QString L10n::cameraPresetIcon() {
    return localized(QStringLiteral("图标"),
                     QStringLiteral("Icon"));
}

QString L10n::cameraPresetDeleteTitle() {
    return localized(QStringLiteral("确认删除"),
                     QStringLiteral("Confirm Delete"));
}

// The name is placed between quotation marks that belong to the pattern, with corner brackets in
// Chinese and double quotes in English. Pass the bare name: for "Underwater" the English question
// begins: Delete camera "Underwater"? A built-in position should be passed by its display name and
// not by its identifier.
QString L10n::cameraPresetDeleteConfirm(const QString& name) {
    return filled(QStringLiteral("确定要删除机位「{1}」吗？此操作不可撤销。"),
                  QStringLiteral("Delete camera \"{1}\"? This cannot be undone."),
                  {name});
}

QString L10n::cameraPresetEditHelp() {
    return localized(QStringLiteral("编辑此机位"),
                     QStringLiteral("Edit this camera"));
}

QString L10n::cameraPresetDeleteHelp() {
    return localized(QStringLiteral("删除此机位"),
                     QStringLiteral("Delete this camera"));
}

// The bare word, without an object. Use cameraPresetAdd where the label has to say what is being
// added.
QString L10n::add() {
    return localized(QStringLiteral("添加"),
                     QStringLiteral("Add"));
}

// The icon texts describe the picture and not the position it is used for. This one reads "Letter
// A", while cameraPresetDefaultName gives "Camera A" for the built-in position, so the two are not
// interchangeable.
QString L10n::cameraPresetIconA() {
    return localized(QStringLiteral("A字母"),
                     QStringLiteral("Letter A"));
}

QString L10n::cameraPresetIconB() {
    return localized(QStringLiteral("B字母"),
                     QStringLiteral("Letter B"));
}

QString L10n::cameraPresetIconC() {
    return localized(QStringLiteral("C字母"),
                     QStringLiteral("Letter C"));
}

QString L10n::cameraPresetIconD() {
    return localized(QStringLiteral("D字母"),
                     QStringLiteral("Letter D"));
}

QString L10n::cameraPresetIconCamera() {
    return localized(QStringLiteral("摄像机"),
                     QStringLiteral("Camera"));
}

QString L10n::cameraPresetIconMacro() {
    return localized(QStringLiteral("微距"),
                     QStringLiteral("Macro"));
}

QString L10n::cameraPresetIconPortable() {
    return localized(QStringLiteral("便携"),
                     QStringLiteral("Portable"));
}

QString L10n::cameraPresetIconDrone() {
    return localized(QStringLiteral("无人机"),
                     QStringLiteral("Drone"));
}

QString L10n::cameraPresetIconFPV() {
    return localized(QStringLiteral("穿越机"),
                     QStringLiteral("FPV"));
}

QString L10n::cameraPresetIconPanorama() {
    return localized(QStringLiteral("全景"),
                     QStringLiteral("Panorama"));
}

// Here the English says "Medium Shot", while the built-in position "mid" is just "Medium" in
// cameraPresetDefaultName. The Chinese is the same in both places.
QString L10n::cameraPresetIconMedium() {
    return localized(QStringLiteral("中景"),
                     QStringLiteral("Medium Shot"));
}

QString L10n::cameraPresetIconVideo() {
    return localized(QStringLiteral("视频"),
                     QStringLiteral("Video"));
}

QString L10n::cameraPresetIconAudio() {
    return localized(QStringLiteral("录音"),
                     QStringLiteral("Audio"));
}

QString L10n::cameraPresetIconWireless() {
    return localized(QStringLiteral("无线"),
                     QStringLiteral("Wireless"));
}

QString L10n::cameraPresetIconVehicle() {
    return localized(QStringLiteral("车载"),
                     QStringLiteral("Vehicle"));
}

QString L10n::cameraPresetIconTelephoto() {
    return localized(QStringLiteral("望远"),
                     QStringLiteral("Telephoto"));
}

QString L10n::cameraPresetIconLight() {
    return localized(QStringLiteral("灯光"),
                     QStringLiteral("Light"));
}

QString L10n::cameraPresetIconTimelapse() {
    return localized(QStringLiteral("延时"),
                     QStringLiteral("Timelapse"));
}

QString L10n::cameraPresetIconStabilizer() {
    return localized(QStringLiteral("稳定器"),
                     QStringLiteral("Stabilizer"));
}

QString L10n::cameraPresetIconTag() {
    return localized(QStringLiteral("标签"),
                     QStringLiteral("Tag"));
}

QString L10n::cameraPresetIconStar() {
    return localized(QStringLiteral("星标"),
                     QStringLiteral("Star"));
}

QString L10n::cameraPresetIconScope() {
    return localized(QStringLiteral("瞄准"),
                     QStringLiteral("Scope"));
}

QString L10n::cameraPresetIconEye() {
    return localized(QStringLiteral("眼"),
                     QStringLiteral("Eye"));
}

QString L10n::cameraPresetIconPerson() {
    return localized(QStringLiteral("人物"),
                     QStringLiteral("Person"));
}

// The wording is about motion in both languages although the method name speaks of walking. Search
// by the method name, not by the visible word, when looking for where it is used.
QString L10n::cameraPresetIconWalk() {
    return localized(QStringLiteral("运动"),
                     QStringLiteral("Motion"));
}

QString L10n::helpTitle() {
    return localized(QStringLiteral("帮助"),
                     QStringLiteral("Help"));
}

QString L10n::helpDone() {
    return localized(QStringLiteral("完成"),
                     QStringLiteral("Done"));
}

QString L10n::helpBack() {
    return localized(QStringLiteral("返回"),
                     QStringLiteral("Back"));
}

// The help has ten topics, each a title and a description sharing a number. To move a topic, move
// both methods' texts together.
QString L10n::helpTopic1Title() {
    return localized(QStringLiteral("三面板布局"),
                     QStringLiteral("Three-Panel Layout"));
}

// The panel names in quotation marks are written out by hand and not taken from other text
// methods. When a panel is renamed, this description has to be edited in both languages, or the
// help will point to a label that is no longer on screen.
QString L10n::helpTopic1Desc() {
    return localized(QStringLiteral("左侧「存储卡与素材源」选择存储卡和拷贝/清理模式；中间「目的地文件夹」设置输出位置与文件夹命名规则；右侧「设置」调整校验策略与偏好。面板之间的分隔线可拖拽调整宽度。"),
                     QStringLiteral("Left panel \"Cards & Sources\" selects cards and copy/cleanup modes; middle \"Destination\" sets output location and folder naming; right \"Settings\" adjusts verification and preferences. Dividers between panels are draggable."));
}

QString L10n::helpTopic2Title() {
    return localized(QStringLiteral("拷贝素材（单卡模式）"),
                     QStringLiteral("Copy Media (Single Card)"));
}

// The five steps are one string with line breaks inside, and the step numbers are typed in.
// Inserting a step means renumbering those after it in both languages. Ctrl+C is the default
// shortcut, also written out in helpTopic9Desc, so a new default has to be entered in both topics.
QString L10n::helpTopic2Desc() {
    return localized(QStringLiteral("1. 在左侧选择一张存储卡\n2. 在中间面板选择目的地文件夹\n3. 在「设置」面板配置筛选条件（仅媒体文件、仅今日等）\n4. 点击「开始拷贝」按钮（或按快捷键 Ctrl+C）\n5. 拷贝完成后自动校验，可选自动弹出存储卡"),
                     QStringLiteral("1. Select a card in the left panel\n2. Choose destination in the middle panel\n3. Configure filters in Settings (media only, today only, etc.)\n4. Click \"Start Copy\" (or press Ctrl+C)\n5. Auto-verify after copy, optional auto-eject"));
}

QString L10n::helpTopic3Title() {
    return localized(QStringLiteral("批量模式"),
                     QStringLiteral("Batch Mode"));
}

// The Chinese and English steps match one to one, and the mode and button names are quoted copies.
// The last line is a remark on progress and not an action, though it is numbered like the others.
QString L10n::helpTopic3Desc() {
    return localized(QStringLiteral("1. 点击左侧「批量模式」切换\n2. 勾选多张存储卡（每张可设置独立目的地）\n3. 点击「批量开始」一键处理所有选中的卡\n4. 批量模式下每张卡的拷贝进度独立显示，互不阻塞"),
                     QStringLiteral("1. Switch to Batch Mode in the left panel\n2. Check multiple cards (each can have its own destination)\n3. Click \"Batch Start\" to process all selected cards\n4. Each card's progress shows independently, non-blocking"));
}

QString L10n::helpTopic4Title() {
    return localized(QStringLiteral("机位标签"),
                     QStringLiteral("Camera Tags"));
}

// The tag is tied to the card's name, which is what lets it be recognised after the card is
// plugged in again. It follows from this description that a card given another name is not matched
// to its earlier tag.
QString L10n::helpTopic4Desc() {
    return localized(QStringLiteral("在左侧存储卡面板中，可为每张卡打上机位标签（A机 / B机 / 航拍 / 花絮 等）。\n标签绑定卡名，拔插后自动识别。拷贝时自动按机位归类到对应文件夹，无需手动整理。"),
                     QStringLiteral("Assign camera tags to cards (A Cam / B Cam / Drone / BTS etc.) in the left panel.\nTags bind to card name, auto-recognized on reinsert. Auto-organized into camera folders during copy."));
}

QString L10n::helpTopic5Title() {
    return localized(QStringLiteral("一主多备"),
                     QStringLiteral("Primary + Backup"));
}

// Names the path through the settings with an arrow, so a renamed or moved settings page needs
// this text changed too. aboutAdvDesc5 makes the same promise in the About view.
QString L10n::helpTopic5Desc() {
    return localized(QStringLiteral("在「设置 → 更多设置」中添加备份目标文件夹。\n主拷贝完成后，系统自动将素材同步一份到备份目标，双副本防单点故障，素材安全万无一失。"),
                     QStringLiteral("Add backup destination in Settings → More Settings.\nAfter primary copy completes, system auto-syncs a copy to backup — dual copies prevent single point of failure."));
}

QString L10n::helpTopic6Title() {
    return localized(QStringLiteral("清理素材"),
                     QStringLiteral("Cleanup Media"));
}

// The last line says that cleaned media cannot be recovered. It is the consequence the user
// accepts at step 3, so it must stay in both languages even if the steps are shortened.
QString L10n::helpTopic6Desc() {
    return localized(QStringLiteral("1. 点击左侧「清理素材」标签\n2. 选择要清理的存储卡\n3. 确认清理——将深度擦除卡内所有媒体与缓存文件\n4. 清理后卡内媒体将被彻底删除，无法恢复"),
                     QStringLiteral("1. Click Cleanup tab in the left panel\n2. Select cards to clean\n3. Confirm cleanup — deep erases all media and cache files\n4. Media will be permanently deleted, unrecoverable"));
}

QString L10n::helpTopic7Title() {
    return localized(QStringLiteral("文件夹结构"),
                     QStringLiteral("Folder Structure"));
}

// The opening line ends in a colon and each template follows on its own line after a bullet.
// Adding or dropping a template means changing the same line in both languages; the bullets are
// plain characters in the string, not formatting.
QString L10n::helpTopic7Desc() {
    return localized(QStringLiteral("「目的地设置」中可选择文件夹结构模板：\n• 扁平结构：所有文件直接放入目标文件夹\n• 按卡名：每张卡创建独立子文件夹\n• 按日期：按拍摄日期自动分类\n• 自定义：使用模式字符组合命名"),
                     QStringLiteral("Choose folder structure template in Destination Settings:\n• Flat: all files directly in destination\n• By Card: subfolder per card\n• By Date: auto-sort by capture date\n• Custom: use pattern tokens to name folders"));
}

QString L10n::helpTopic8Title() {
    return localized(QStringLiteral("校验方案"),
                     QStringLiteral("Verification Methods"));
}

// The number of methods is spelled out in the first line and must agree with the bullets below it:
// none, quick, MD5 and SHA-256 make four. A fifth method would need a new bullet and a new count
// in both languages. Quick compares only existence and size, so it cannot notice changed content
// of equal length.
QString L10n::helpTopic8Desc() {
    return localized(QStringLiteral("「设置」面板中可选择四种校验方案：\n• 不验证：仅拷贝，不做数据校验\n• 快速验证：比对文件存在及大小，速度快\n• MD5 完整校验：生成 MD5_MANIFEST.json 清单文件\n• SHA-256 完整校验：CPU SHA 指令扩展硬件加速，极快且严格"),
                     QStringLiteral("Four verification methods available in Settings:\n• No Verify: copy only, no data check\n• Quick: check existence + size, fast\n• MD5 Full: generates MD5_MANIFEST.json manifest\n• SHA-256 Full: CPU SHA extensions hardware accelerated, very fast and strict"));
}

QString L10n::helpTopic9Title() {
    return localized(QStringLiteral("快捷键"),
                     QStringLiteral("Shortcuts"));
}

QString L10n::helpTopic9Desc() {
    return localized(QStringLiteral("默认快捷键为 Ctrl+C，可在右上角菜单 →「自定义快捷键…」中修改修饰键和按键，支持 Ctrl / Alt / Shift / Super 组合键。"),
                     QStringLiteral("Default shortcut is Ctrl+C. Customize via top-right menu → Custom Shortcut…, supports Ctrl / Alt / Shift / Super combos."));
}

QString L10n::helpTopic10Title() {
    return localized(QStringLiteral("检查更新"),
                     QStringLiteral("Check for Updates"));
}

// Asks BuildInfo for the address on every call, so the help follows the address the build is set
// up with and none is written into the text. The address is fetched once and used in both
// languages.
QString L10n::helpTopic10Desc() {
    // The address is inserted after the pieces are chosen, never filled.
    const QString site = BuildInfo::serviceBaseUrl();
    // Both sentences are joined in full before localized chooses, so each must contain the
    // address. In Chinese it sits inside brackets that are part of the literals. In English it
    // stands bare, and the spaces at the end of the first piece and the start of the second keep
    // it apart from the words around it.
    return localized(QStringLiteral("右上角菜单 →「检查更新」会自动比对官网 (") + site
                         + QStringLiteral(") 最新版本号。如有新版本会显示下载链接与更新内容。"),
                     QStringLiteral("Top-right menu → Check for Updates compares against ") + site
                         + QStringLiteral(" for the latest version. Download link and changelog shown if available."));
}

// Translates a colour key into a label by testing twelve keys in turn. The keys are lower-case
// English words and must stay as they are, whatever the labels say, because callers pass them in.
// Comparison respects case: "blue" gives "Blue" or its Chinese word, while "BLUE" matches nothing
// and comes back as "BLUE" in either language.
QString L10n::cameraPresetColorLabel(const QString& colorName) {
    // Exact match only; an unknown colour name is shown as it is.
    if (colorName == QLatin1String("blue"))
        return localized(QStringLiteral("蓝"), QStringLiteral("Blue"));
    if (colorName == QLatin1String("red"))
        return localized(QStringLiteral("红"), QStringLiteral("Red"));
    if (colorName == QLatin1String("orange"))
        return localized(QStringLiteral("橙"), QStringLiteral("Orange"));
    if (colorName == QLatin1String("green"))
        return localized(QStringLiteral("绿"), QStringLiteral("Green"));
    if (colorName == QLatin1String("purple"))
        return localized(QStringLiteral("紫"), QStringLiteral("Purple"));
    if (colorName == QLatin1String("pink"))
        return localized(QStringLiteral("粉"), QStringLiteral("Pink"));
    // Teal takes the Chinese word that is also common for cyan, which is why cyan further down is
    // given the word for sky blue. Giving both the same word would leave the user with two
    // different colours under one label.
    if (colorName == QLatin1String("teal"))
        return localized(QStringLiteral("青"), QStringLiteral("Teal"));
    if (colorName == QLatin1String("indigo"))
        return localized(QStringLiteral("靛"), QStringLiteral("Indigo"));
    if (colorName == QLatin1String("mint"))
        return localized(QStringLiteral("薄荷"), QStringLiteral("Mint"));
    if (colorName == QLatin1String("brown"))
        return localized(QStringLiteral("棕"), QStringLiteral("Brown"));
    if (colorName == QLatin1String("yellow"))
        return localized(QStringLiteral("黄"), QStringLiteral("Yellow"));
    if (colorName == QLatin1String("cyan"))
        return localized(QStringLiteral("天蓝"), QStringLiteral("Cyan"));
    // An empty name matches none of the keys and therefore comes back empty. A new colour needs
    // its own test above this line, or its key is displayed untranslated in both languages.
    return colorName;
}

// Compares the whole identifier with fourteen known ones, so "audio" is not mistaken for "a", and
// the order of the tests does not affect the result. The display name follows the current
// language, while the identifier stays the same in both; code that needs to recognise a position
// should therefore compare identifiers and not these names.
QString L10n::cameraPresetDefaultName(const QString& id) {
    // Built-in positions only; any other identifier (a user-made position) is its own name.
    if (id == QLatin1String("a"))
        return localized(QStringLiteral("A机"), QStringLiteral("Camera A"));
    if (id == QLatin1String("b"))
        return localized(QStringLiteral("B机"), QStringLiteral("Camera B"));
    if (id == QLatin1String("c"))
        return localized(QStringLiteral("C机"), QStringLiteral("Camera C"));
    if (id == QLatin1String("d"))
        return localized(QStringLiteral("D机"), QStringLiteral("Camera D"));
    // The digit is part of the identifier and is not parsed. "drone1" becomes "Drone 1", but
    // "drone3" has no test and would be shown as "drone3".
    if (id == QLatin1String("drone1"))
        return localized(QStringLiteral("无人机1"), QStringLiteral("Drone 1"));
    if (id == QLatin1String("drone2"))
        return localized(QStringLiteral("无人机2"), QStringLiteral("Drone 2"));
    if (id == QLatin1String("roaming1"))
        return localized(QStringLiteral("游机1"), QStringLiteral("Roaming 1"));
    if (id == QLatin1String("roaming2"))
        return localized(QStringLiteral("游机2"), QStringLiteral("Roaming 2"));
    if (id == QLatin1String("fpv"))
        return localized(QStringLiteral("穿越机"), QStringLiteral("FPV"));
    // The Chinese label equals the one of cameraPresetIconPanorama, whereas the English words
    // differ. Do not merge the two texts on the strength of the Chinese alone.
    if (id == QLatin1String("wide"))
        return localized(QStringLiteral("全景"), QStringLiteral("Wide"));
    if (id == QLatin1String("mid"))
        return localized(QStringLiteral("中景"), QStringLiteral("Medium"));
    if (id == QLatin1String("closeup"))
        return localized(QStringLiteral("特写"), QStringLiteral("Close-up"));
    if (id == QLatin1String("detail"))
        return localized(QStringLiteral("详情"), QStringLiteral("Detail"));
    if (id == QLatin1String("audio"))
        return localized(QStringLiteral("录音"), QStringLiteral("Audio"));
    // Reached when no built-in identifier fits. An empty identifier ends here too and gives an
    // empty name, so a caller that needs visible text must check for that itself.
    return id;
}
