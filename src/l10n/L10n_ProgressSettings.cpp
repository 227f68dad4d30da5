// Texts: Copy progress and settings.
#include "l10n/L10n.h"

// Supplies the Chinese and English wording shown while cards are copied, verified and backed up,
// and for the settings that steer this work. Apart from progressSpeedLimited, which fills in a
// number, the methods hand a fixed pair of texts to localized, Chinese first. Counts, sizes and
// times shown next to these labels therefore have to come from the caller. Many settings texts
// describe behaviour such as hashing or throttling that is not carried out here, so they must be
// edited when that behaviour changes. No state is kept and no order of calls is needed.
QString L10n::progressCopyTitle() {
    return localized(QStringLiteral("拷贝进度"),
                     QStringLiteral("Copy Progress"));
}

// Has the same wording as progressVerifyStatus in both languages. As separate methods, the title
// and the status label can be reworded independently; a change meant for both has to be made
// twice.
QString L10n::progressVerifyTitle() {
    return localized(QStringLiteral("校验进度"),
                     QStringLiteral("Verify Progress"));
}

QString L10n::progressBatchTitle() {
    return localized(QStringLiteral("批量拷贝进度"),
                     QStringLiteral("Batch Copy Progress"));
}

QString L10n::progressOverview() {
    return localized(QStringLiteral("总览"),
                     QStringLiteral("Overview"));
}

QString L10n::progressCardStatus() {
    return localized(QStringLiteral("各卡状态"),
                     QStringLiteral("Card Status"));
}

// Heads the files whose verification failed, while progressCopyFailedFiles heads those whose
// copying failed. Mixing the two up would send the user looking for the wrong cause.
QString L10n::progressFailedFiles() {
    return localized(QStringLiteral("校验失败的文件"),
                     QStringLiteral("Verification Failed Files"));
}

QString L10n::progressCopyFailedFiles() {
    return localized(QStringLiteral("拷贝失败的文件"),
                     QStringLiteral("Copy Failed Files"));
}

// Follows a number. The English starts with a space, giving "12 files", while the Chinese has none
// because the measure word joins directly to the number.
QString L10n::progressFilesVerifiedSimple() {
    return localized(QStringLiteral("个文件"),
                     QStringLiteral(" files"));
}

QString L10n::progressCancel() {
    return localized(QStringLiteral("取消"),
                     QStringLiteral("Cancel"));
}

QString L10n::progressWaiting() {
    return localized(QStringLiteral("等待开始"),
                     QStringLiteral("Waiting"));
}

// Differs from progressWaiting: there the work has not begun, here it is held up by a destination
// that has not answered, such as a slow network share. The separate text keeps a stalled disk from
// looking like a queued card.
QString L10n::progressWaitingForDestination() {
    return localized(QStringLiteral("等待目标位置响应"),
                     QStringLiteral("Waiting for the destination to answer"));
}

QString L10n::progressScanningFiles() {
    return localized(QStringLiteral("正在扫描文件…"),
                     QStringLiteral("Scanning files…"));
}

QString L10n::progressCopyingFiles() {
    return localized(QStringLiteral("正在拷贝文件…"),
                     QStringLiteral("Copying files…"));
}

QString L10n::progressVerifyingFiles() {
    return localized(QStringLiteral("正在校验文件…"),
                     QStringLiteral("Verifying files…"));
}

QString L10n::progressSyncingBackup() {
    return localized(QStringLiteral("正在同步备份…"),
                     QStringLiteral("Syncing backup…"));
}

QString L10n::progressCompleted() {
    return localized(QStringLiteral("拷贝完成"),
                     QStringLiteral("Copy Complete"));
}

// The copy itself ran to its end and the errors come from the check afterwards, as the Chinese
// text spells out. progressCopyFailed is the text for a copy that did not succeed.
QString L10n::progressCompletedWithErrors() {
    return localized(QStringLiteral("拷贝完成（有校验错误）"),
                     QStringLiteral("Copy completed (with errors)"));
}

QString L10n::progressCopyFailed() {
    return localized(QStringLiteral("拷贝失败"),
                     QStringLiteral("Copy Failed"));
}

QString L10n::progressCancelled() {
    return localized(QStringLiteral("已取消"),
                     QStringLiteral("Cancelled"));
}

QString L10n::progressFilesLabel() {
    return localized(QStringLiteral("文件"),
                     QStringLiteral("Files"));
}

QString L10n::progressDataLabel() {
    return localized(QStringLiteral("数据量"),
                     QStringLiteral("Data Size"));
}

QString L10n::progressCopySpeed() {
    return localized(QStringLiteral("拷贝速度"),
                     QStringLiteral("Copy Speed"));
}

QString L10n::progressVerifyStatus() {
    return localized(QStringLiteral("校验进度"),
                     QStringLiteral("Verify Progress"));
}

QString L10n::progressVerifyErrors() {
    return localized(QStringLiteral("校验错误"),
                     QStringLiteral("Verify Errors"));
}

QString L10n::progressETA() {
    return localized(QStringLiteral("预计剩余"),
                     QStringLiteral("ETA"));
}

// Stands in for a figure that cannot be given yet. An estimate of the time left needs some
// measured speed first, so the start of a copy has none to show.
QString L10n::progressCalculating() {
    return localized(QStringLiteral("计算中…"),
                     QStringLiteral("Calculating…"));
}

QString L10n::progressLiveHash() {
    return localized(QStringLiteral("实时哈希对比"),
                     QStringLiteral("Live Hash Compare"));
}

QString L10n::progressSourceLabel() {
    return localized(QStringLiteral("源"),
                     QStringLiteral("Source"));
}

QString L10n::progressTargetLabel() {
    return localized(QStringLiteral("目标"),
                     QStringLiteral("Target"));
}

QString L10n::progressAllPassed() {
    return localized(QStringLiteral("所有文件校验通过"),
                     QStringLiteral("All files verified"));
}

QString L10n::progressPassed() {
    return localized(QStringLiteral("通过"),
                     QStringLiteral("Passed"));
}

QString L10n::progressFailed() {
    return localized(QStringLiteral("失败"),
                     QStringLiteral("Failed"));
}

QString L10n::settingsVerificationSection() {
    return localized(QStringLiteral("数据校验"),
                     QStringLiteral("Verification"));
}

QString L10n::settingsFullMD5() {
    return localized(QStringLiteral("完整校验 (MD5)"),
                     QStringLiteral("Full Verify (MD5)"));
}

QString L10n::settingsFullSHA256() {
    return localized(QStringLiteral("完整校验 (SHA-256)"),
                     QStringLiteral("Full Verify (SHA-256)"));
}

QString L10n::settingsDualVerify() {
    return localized(QStringLiteral("双校验 (SHA-256 + MD5)"),
                     QStringLiteral("Dual (SHA-256 + MD5)"));
}

QString L10n::settingsQuickVerifyShort() {
    return localized(QStringLiteral("快速"),
                     QStringLiteral("Quick"));
}

QString L10n::shortDualVerify() {
    return localized(QStringLiteral("双校验"),
                     QStringLiteral("Dual"));
}

QString L10n::settingsNoVerifyDesc() {
    return localized(QStringLiteral("拷贝完成后不执行数据验证"),
                     QStringLiteral("No verification after copy"));
}

// Existence and size are a weak test: a 1,000-byte file with one changed byte is still 1,000 bytes
// long and passes. Finding such a change takes one of the hash modes, which is why the text says
// outright that no hash is calculated.
QString L10n::settingsQuickVerifyDesc() {
    return localized(QStringLiteral("检查文件是否存在及大小一致，不计算哈希"),
                     QStringLiteral("Check file existence and size, no hash"));
}

// The manifest file name appears in both languages here and again in settingsMD5ManifestSupport.
// It has to match the file that is really written, so renaming that file means changing four
// literals.
QString L10n::settingsMD5Desc() {
    return localized(QStringLiteral("逐文件 MD5 校验，生成 MD5_MANIFEST.json 支持离线验证"),
                     QStringLiteral("Per-file MD5, generates MD5_MANIFEST.json for offline verification"));
}

// Claims hardware acceleration, while settingsSHA256Desc describes the same mode without it. The
// processor is not examined here, so the caller has to pick the text that is true for the machine.
// settingsDualDescAS and settingsDualDesc form a pair of the same kind.
QString L10n::settingsSHA256DescAS() {
    return localized(QStringLiteral("逐文件 SHA-256 严格校验（CPU SHA 指令扩展硬件加速，极快）"),
                     QStringLiteral("Per-file SHA-256 (CPU SHA extensions hardware accelerated, very fast)"));
}

QString L10n::settingsSHA256Desc() {
    return localized(QStringLiteral("逐文件 SHA-256 严格校验，源与目标同步计算比对"),
                     QStringLiteral("Per-file SHA-256, source/target sync compare"));
}

QString L10n::settingsDualDescAS() {
    return localized(QStringLiteral("SHA-256 + MD5 同时计算（硬件加速，双倍保障）"),
                     QStringLiteral("SHA-256 + MD5 (hardware accelerated, dual protection)"));
}

QString L10n::settingsDualDesc() {
    return localized(QStringLiteral("SHA-256 + MD5 同时计算，业界最高数据安全标准"),
                     QStringLiteral("SHA-256 + MD5, highest industry standard"));
}

QString L10n::settingsNoVerifySummary() {
    return localized(QStringLiteral("不验证数据完整性"),
                     QStringLiteral("Data integrity not verified"));
}

QString L10n::settingsQuickVerifySummary() {
    return localized(QStringLiteral("快速比对文件存在及大小"),
                     QStringLiteral("Quick file existence & size check"));
}

// Worded as a condition, so it stays true on a machine without these CPU extensions as well.
QString L10n::settingsSHA256FasterOnAS() {
    return localized(QStringLiteral("有 CPU SHA 指令扩展时 SHA-256 更快"),
                     QStringLiteral("SHA-256 is faster with CPU SHA extensions"));
}

QString L10n::settingsMD5ManifestSupport() {
    return localized(QStringLiteral("生成 MD5_MANIFEST.json 支持离线校验"),
                     QStringLiteral("Generates MD5_MANIFEST.json for offline check"));
}

QString L10n::settingsSHA256PerFile() {
    return localized(QStringLiteral("逐文件 SHA-256 严格校验"),
                     QStringLiteral("Per-file SHA-256 strict verify"));
}

QString L10n::settingsHardwareAccel() {
    return localized(QStringLiteral("硬件加速"),
                     QStringLiteral("Hardware Accelerated"));
}

QString L10n::settingsDontUnplugVerify() {
    return localized(QStringLiteral("校验期间勿拔卡"),
                     QStringLiteral("Do not unplug during verification"));
}

QString L10n::settingsDualHighest() {
    return localized(QStringLiteral("SHA-256 + MD5 双校验，业界最高标准"),
                     QStringLiteral("SHA-256 + MD5 dual, highest standard"));
}

QString L10n::shortDualVerifySHA256() {
    return localized(QStringLiteral("SHA-256 + MD5 双校验"),
                     QStringLiteral("SHA-256 + MD5 Dual"));
}

QString L10n::settingsCopyBehavior() {
    return localized(QStringLiteral("拷贝行为"),
                     QStringLiteral("Copy Behavior"));
}

QString L10n::settingsMediaOnly() {
    return localized(QStringLiteral("仅拷贝媒体文件"),
                     QStringLiteral("Media Files Only"));
}

QString L10n::settingsTodayOnly() {
    return localized(QStringLiteral("仅拷贝今日素材"),
                     QStringLiteral("Today's Files Only"));
}

QString L10n::settingsAutoEject() {
    return localized(QStringLiteral("完成后弹出存储卡"),
                     QStringLiteral("Eject After Completion"));
}

QString L10n::settingsMoreSettings() {
    return localized(QStringLiteral("更多设置"),
                     QStringLiteral("More Settings"));
}

// A hand-written list of the five topics in this section. It is not derived from the settings, so
// adding or moving one means editing both languages here.
QString L10n::settingsMoreSettingsDesc() {
    return localized(QStringLiteral("父目录 · 网络卷 · 备份 · 线程 · 通知"),
                     QStringLiteral("Parent dir · Network · Backup · Threads · Notifications"));
}

QString L10n::settingsKeepParentDir() {
    return localized(QStringLiteral("保留一级父目录"),
                     QStringLiteral("Keep Parent Directory"));
}

// One level is kept, the folder that directly holds the file: for DCIM/100ABC/IMG_1.JPG that is
// 100ABC, not DCIM.
QString L10n::settingsKeepParentDirDesc() {
    return localized(QStringLiteral("拷贝时保留源文件的直接父文件夹结构"),
                     QStringLiteral("Preserve direct parent folder structure of source files"));
}

QString L10n::settingsShowNetwork() {
    return localized(QStringLiteral("显示网络卷"),
                     QStringLiteral("Show Network Volumes"));
}

QString L10n::settingsShowNetworkDesc() {
    return localized(QStringLiteral("显示 NAS、网络共享等远程存储卷"),
                     QStringLiteral("Show NAS, network shares, etc."));
}

QString L10n::settingsParallelCopy() {
    return localized(QStringLiteral("并行拷贝"),
                     QStringLiteral("Parallel Copy"));
}

QString L10n::settingsParallelVerify() {
    return localized(QStringLiteral("并行校验"),
                     QStringLiteral("Parallel Verify"));
}

QString L10n::settingsConcurrentCards() {
    return localized(QStringLiteral("并发卡数"),
                     QStringLiteral("Concurrent Cards"));
}

// The number is an upper limit, not a target: with a limit of 2 and five cards selected, two are
// worked on at once and three wait their turn.
QString L10n::settingsConcurrentCardsDesc() {
    return localized(QStringLiteral("多卡批量拷贝时同时处理的卡片上限"),
                     QStringLiteral("Max cards to process simultaneously in batch"));
}

QString L10n::settingsOneMainMultiBackup() {
    return localized(QStringLiteral("一主多备（可选）"),
                     QStringLiteral("Backup Destinations (optional)"));
}

// Sets out the order: the main copy comes first and the backup follows it. The end of the main
// copy is therefore not yet the end of the job, and progressSyncingBackup names the stage in
// between.
QString L10n::settingsBackupDesc() {
    return localized(QStringLiteral("主拷贝完成后，自动同步一份到备份目标"),
                     QStringLiteral("After main copy, auto-sync to backup destination"));
}

QString L10n::settingsAddBackupFolder() {
    return localized(QStringLiteral("添加备份目标文件夹"),
                     QStringLiteral("Add Backup Destination Folder"));
}

QString L10n::settingsClear() {
    return localized(QStringLiteral("清除"),
                     QStringLiteral("Clear"));
}

QString L10n::settingsSystemNotifications() {
    return localized(QStringLiteral("系统通知"),
                     QStringLiteral("System Notifications"));
}

QString L10n::settingsTestNotification() {
    return localized(QStringLiteral("测试通知"),
                     QStringLiteral("Test Notification"));
}

QString L10n::settingsCompletionSound2() {
    return localized(QStringLiteral("完成时播放提示音"),
                     QStringLiteral("Play sound on completion"));
}

QString L10n::settingsNotificationTestTitle() {
    return localized(QStringLiteral("ZavuRovuzod"),
                     QStringLiteral("Vovi Image Copier"));
}

// A fixed text; the permission is not checked here. The claim holds because the user can read it
// only if the notification was displayed.
QString L10n::settingsNotificationTestBody() {
    return localized(QStringLiteral("通知权限已启用 ✅"),
                     QStringLiteral("Notification permission granted ✅"));
}

QString L10n::settingsIOThrottle() {
    return localized(QStringLiteral("I/O 限速"),
                     QStringLiteral("I/O Throttle"));
}

// Takes the place of a number when there is no speed limit. progressSpeedLimited has no such case,
// so the caller has to tell the two apart.
QString L10n::settingsUnlimited() {
    return localized(QStringLiteral("不限"),
                     QStringLiteral("Unlimited"));
}

// The limit applies to one card, so the load adds up when several are copied at once: two cards at
// 128 MB/s can reach 256 MB/s together. The recommended range is plain text in both languages and
// is not tied to the values the setting accepts.
QString L10n::settingsIOThrottleDesc() {
    return localized(QStringLiteral("限制单卡拷贝速度上限，避免占满 I/O（NAS 推荐 128-256 MB/s）"),
                     QStringLiteral("Limit per-card copy speed to avoid saturating I/O (NAS: 128-256 MB/s)"));
}

QString L10n::settingsMigration() {
    return localized(QStringLiteral("设置迁移"),
                     QStringLiteral("Settings Migration"));
}

QString L10n::settingsExport() {
    return localized(QStringLiteral("导出"),
                     QStringLiteral("Export"));
}

QString L10n::settingsImport() {
    return localized(QStringLiteral("导入"),
                     QStringLiteral("Import"));
}

QString L10n::settingsExportTitle() {
    return localized(QStringLiteral("导出设置"),
                     QStringLiteral("Export Settings"));
}

// Names JSON as the format, as settingsImportMessage does for reading the file back. The two texts
// have to change together if the format does.
QString L10n::settingsExportMessage() {
    return localized(QStringLiteral("选择 JSON 设置文件的保存位置，可在其他 Linux 电脑上导入"),
                     QStringLiteral("Choose location for JSON settings file"));
}

QString L10n::settingsImportTitle() {
    return localized(QStringLiteral("导入设置"),
                     QStringLiteral("Import Settings"));
}

QString L10n::settingsImportMessage() {
    return localized(QStringLiteral("选择之前导出的 VoviSettings JSON 文件"),
                     QStringLiteral("Select previously exported VoviSettings JSON file"));
}

QString L10n::settingsFeedbackSection() {
    return localized(QStringLiteral("意见反馈"),
                     QStringLiteral("Feedback"));
}

QString L10n::settingsReportBug() {
    return localized(QStringLiteral("报告 Bug"),
                     QStringLiteral("Report Bug"));
}

QString L10n::settingsFeatureSuggestion() {
    return localized(QStringLiteral("功能建议"),
                     QStringLiteral("Feature Suggestion"));
}

// The escape takes exactly four hex digits, so the emoji after it is not swallowed. Typing an
// ordinary space instead would look the same in the source but allow the line to break there.
QString L10n::settingsFeedbackNote() {
    // A no-break space keeps the eyes with the last word: alone on a line of
    // their own they read as a cut text.
    return localized(QStringLiteral("你的反馈会发送到开发者后台，每条都会看\u00A0👀"),
                     QStringLiteral("Your feedback goes to the developer dashboard\u00A0👀"));
}

// Expects whole megabytes per second and converts nothing: 200 gives "Limited to 200 MB/s", while
// a rate in bytes would be shown as a huge number. Zero is not treated as unlimited and would read
// "Limited to 0 MB/s".
QString L10n::progressSpeedLimited(qint64 megabytesPerSecond) {
    return filled(QStringLiteral("限速 {1} MB/s"),
                  QStringLiteral("Limited to {1} MB/s"),
                  {QString::number(megabytesPerSecond)});
}

// Names the bar for assistive technology such as screen readers, which cannot rely on a title
// standing nearby. The copy, verification and backup bars have a name each, because otherwise they
// could not be told apart by ear.
QString L10n::progressBarAccessibleName() {
    return localized(QStringLiteral("拷贝进度"),
                     QStringLiteral("Copy progress"));
}

QString L10n::verifyBarAccessibleName() {
    return localized(QStringLiteral("校验进度"),
                     QStringLiteral("Verification progress"));
}

QString L10n::backupBarAccessibleName() {
    return localized(QStringLiteral("备份拷贝进度"),
                     QStringLiteral("Backup copy progress"));
}
