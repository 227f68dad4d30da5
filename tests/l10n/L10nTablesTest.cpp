/*
 * Checks the L10n text functions through the fixture's english() and chinese() helpers, which set
 * the current language and then call the function they are given. Functions without parameters sit
 * in tables as plain pointers and are walked in a loop; those that take a value are wrapped in a
 * lambda, so that the call happens after the switch. The first test looks for empty or
 * untranslated texts, the second compares chosen texts character for character, and the third
 * searches a list for words that must not appear. The language stays set after a helper returns,
 * so each lookup goes through a helper.
 */
#include "L10nFixture.h"

#include <QRegularExpression>

namespace {

using TextTables = L10nTest;

// The first and last plain key of every table group: each answers in both
// languages, and the two differ wherever the texts are not meant to be the same.
TEST_F(TextTables, EveryGroupAnswersInBothLanguages) {
    // The table holds the functions, not their results, because the text depends on the language
    // at the time of the call. Entries are picked by hand, so a new table group is covered only
    // once its functions are added here.
    const struct {
        const char* key;
        QString (*text)();
        // True means the two texts must be identical, not merely that they may be. If such a text
        // is later translated, the flag has to change with it.
        bool sameInBothLanguages;
    } samples[] = {
        {"appName", L10n::appName, false},
        {"batchCompleted", L10n::batchCompleted, false},
        {"verification", L10n::verification, false},
        {"bothVerifyDesc", L10n::bothVerifyDesc, false},
        {"templateFlatName", L10n::templateFlatName, false},
        {"templateUntitled", L10n::templateUntitled, false},
        {"namingRuleCardName", L10n::namingRuleCardName, false},
        {"namingRuleMonthDayCompact", L10n::namingRuleMonthDayCompact, false},
        {"conflictSkip", L10n::conflictSkip, false},
        {"conflictRenameShort", L10n::conflictRenameShort, false},
        {"templateManagerTitle", L10n::templateManagerTitle, false},
        {"templateManagerPreviewSuffix", L10n::templateManagerPreviewSuffix, false},
        {"cameraPresetManager", L10n::cameraPresetManager, false},
        {"add", L10n::add, false},
        {"cameraPresetIconA", L10n::cameraPresetIconA, false},
        {"cameraPresetIconWalk", L10n::cameraPresetIconWalk, false},
        {"helpTitle", L10n::helpTitle, false},
        {"helpTopic10Title", L10n::helpTopic10Title, false},
        {"copierBackupNotWritable", L10n::copierBackupNotWritable, false},
        {"copierMixedMediaDetected", L10n::copierMixedMediaDetected, false},
        {"menuShowApp", L10n::menuShowApp, false},
        {"menuBarOpenWindow", L10n::menuBarOpenWindow, false},
        {"watchCopyComplete", L10n::watchCopyComplete, false},
        {"watchCopyFailed", L10n::watchCopyFailed, false},
        {"speedRealtime", L10n::speedRealtime, false},
        {"speedFilesPerSec", L10n::speedFilesPerSec, false},
        {"feedbackTitle", L10n::feedbackTitle, false},
        {"feedbackUnsent", L10n::feedbackUnsent, false},
        {"feedbackBugReport", L10n::feedbackBugReport, false},
        {"feedbackOther", L10n::feedbackOther, false},
        {"feedbackBugPlaceholder", L10n::feedbackBugPlaceholder, false},
        {"feedbackOtherPlaceholder", L10n::feedbackOtherPlaceholder, false},
        {"feedbackSystemInfoPreview", L10n::feedbackSystemInfoPreview, false},
        {"feedbackTime", L10n::feedbackTime, false},
        {"feedbackSubmitted", L10n::feedbackSubmitted, false},
        {"feedbackUnexpectedStatus", L10n::feedbackUnexpectedStatus, false},
        {"pdfTitle", L10n::pdfTitle, false},
        {"pdfAuthor", L10n::pdfAuthor, false},
        {"pdfReportDate", L10n::pdfReportDate, false},
        {"pdfSoftwareVersion", L10n::pdfSoftwareVersion, false},
        {"pdfCopyOverview", L10n::pdfCopyOverview, false},
        {"pdfAllPassedWithCheck", L10n::pdfAllPassedWithCheck, false},
        {"pdfMediaStats", L10n::pdfMediaStats, false},
        {"pdfOtherLabel", L10n::pdfOtherLabel, false},
        {"pdfVerificationDetail", L10n::pdfVerificationDetail, false},
        {"pdfManifestNote", L10n::pdfManifestNote, false},
        {"pdfFileDetail", L10n::pdfFileDetail, false},
        {"pdfVerificationFailedFilesLabel", L10n::pdfVerificationFailedFilesLabel, false},
        {"cleanupTitle2", L10n::cleanupTitle2, false},
        {"cleanupNoMediaFound", L10n::cleanupNoMediaFound, false},
        {"cleanupScanningFolders", L10n::cleanupScanningFolders, false},
        {"cleanupFolders", L10n::cleanupFolders, false},
        {"cleanupEmptyFolderHint", L10n::cleanupEmptyFolderHint, false},
        {"cleanupExpandFileList", L10n::cleanupExpandFileList, false},
        {"cleanupTrashDetail", L10n::cleanupTrashDetail, false},
        {"cleanupConfirmDelete", L10n::cleanupConfirmDelete, false},
        {"cleanupFinalConfirm", L10n::cleanupFinalConfirm, false},
        {"cleanupAllVerifiedBanner", L10n::cleanupAllVerifiedBanner, false},
        {"cleanupConfirmNonStandard", L10n::cleanupConfirmNonStandard, false},
        {"cleanupDeleting", L10n::cleanupDeleting, false},
        {"cleanupAllClearedSafe", L10n::cleanupAllClearedSafe, false},
        {"cleanupQuickClean", L10n::cleanupQuickClean, false},
        {"cleanupNoVerifyRecordWarning", L10n::cleanupNoVerifyRecordWarning, false},
        {"cleanupUnknownSize", L10n::cleanupUnknownSize, false},
        {"cleanupMediaMixed", L10n::cleanupMediaMixed, false},
        {"progressCopyTitle", L10n::progressCopyTitle, false},
        {"progressCancel", L10n::progressCancel, false},
        {"progressWaiting", L10n::progressWaiting, false},
        {"progressCancelled", L10n::progressCancelled, false},
        {"progressFilesLabel", L10n::progressFilesLabel, false},
        {"progressFailed", L10n::progressFailed, false},
        {"settingsVerificationSection", L10n::settingsVerificationSection, false},
        {"settingsDualDesc", L10n::settingsDualDesc, false},
        {"settingsNoVerifySummary", L10n::settingsNoVerifySummary, false},
        {"shortDualVerifySHA256", L10n::shortDualVerifySHA256, false},
        {"settingsCopyBehavior", L10n::settingsCopyBehavior, false},
        {"settingsConcurrentCardsDesc", L10n::settingsConcurrentCardsDesc, false},
        {"settingsOneMainMultiBackup", L10n::settingsOneMainMultiBackup, false},
        {"settingsIOThrottleDesc", L10n::settingsIOThrottleDesc, false},
        {"settingsMigration", L10n::settingsMigration, false},
        {"settingsFeedbackNote", L10n::settingsFeedbackNote, false},
        {"contentAppTitle", L10n::contentAppTitle, false},
        {"contentEmailCopied", L10n::contentEmailCopied, false},
        {"contentStorageAndSource", L10n::contentStorageAndSource, false},
        {"contentCleanupMedia", L10n::contentCleanupMedia, false},
        {"contentSelectDestination", L10n::contentSelectDestination, false},
        {"contentCompleteAllOptions", L10n::contentCompleteAllOptions, false},
        {"contentScanning", L10n::contentScanning, false},
        {"contentFailed2", L10n::contentFailed2, false},
        {"contentCopyCompleted", L10n::contentCopyCompleted, false},
        {"contentGotIt", L10n::contentGotIt, false},
        {"contentNewVersion", L10n::contentNewVersion, false},
        {"contentIgnoreVersion", L10n::contentIgnoreVersion, false},
        {"contentCopyFailedAlert", L10n::contentCopyFailedAlert, false},
        {"contentUnknownError", L10n::contentUnknownError, false},
        {"contentCopyManifestConfirm", L10n::contentCopyManifestConfirm, false},
        {"contentPreviewJPGKeepDesc", L10n::contentPreviewJPGKeepDesc, false},
        {"contentSelectBackupDest", L10n::contentSelectBackupDest, false},
        {"contentSelectBackupDestMsg", L10n::contentSelectBackupDestMsg, false},
        {"contentCalculating", L10n::contentCalculating, false},
        {"contentBatchMode", L10n::contentBatchMode, false},
        {"contentSelectCopySource", L10n::contentSelectCopySource, false},
        {"cardPickerQuickAdd", L10n::cardPickerQuickAdd, false},
        {"cardPickerUnknown", L10n::cardPickerUnknown, false},
        {"cardPickerSelectFolder", L10n::cardPickerSelectFolder, false},
        {"cardPickerSelectDestMessage", L10n::cardPickerSelectDestMessage, false},
        {"cardPickerAssignCamera", L10n::cardPickerAssignCamera, false},
        {"cardPickerEject", L10n::cardPickerEject, false},
        {"cardPickerTotalCapacity", L10n::cardPickerTotalCapacity, false},
        {"cardPickerScanningMedia", L10n::cardPickerScanningMedia, false},
        {"logToday", L10n::logToday, false},
        {"logNoHistory", L10n::logNoHistory, false},
        {"logLoadingHistory", L10n::logLoadingHistory, false},
        {"logReadingReport", L10n::logReadingReport, false},
        {"logReportUnreadable", L10n::logReportUnreadable, false},
        {"logDeliveryReport", L10n::logDeliveryReport, false},
        {"logExportDeliveryPDF", L10n::logExportDeliveryPDF, false},
        {"logExportPDFTitle", L10n::logExportPDFTitle, false},
        {"logExportCSVMessage", L10n::logExportCSVMessage, false},
        {"destPickerTitle", L10n::destPickerTitle, false},
        {"destPickerCardRemarkPlaceholder", L10n::destPickerCardRemarkPlaceholder, false},
        {"volPickerQuickTarget", L10n::volPickerQuickTarget, false},
        {"volPickerDiscoverSMB", L10n::volPickerDiscoverSMB, false},
        {"volPickerSingle", L10n::volPickerSingle, false},
        {"volPickerTotalLabel", L10n::volPickerTotalLabel, false},
        {"aboutTitle", L10n::aboutTitle, false},
        {"aboutVersionHistory", L10n::aboutVersionHistory, false},
        {"aboutPain1", L10n::aboutPain1, false},
        {"aboutPain12", L10n::aboutPain12, false},
        {"aboutAdvTitle1", L10n::aboutAdvTitle1, false},
        {"aboutAdvDesc6", L10n::aboutAdvDesc6, false},
        {"aboutTechLabel1", L10n::aboutTechLabel1, false},
        {"aboutTechValue4", L10n::aboutTechValue4, false},
        {"aboutVersion140", L10n::aboutVersion140, false},
        {"aboutMadeWithLove", L10n::aboutMadeWithLove, true},
        {"aboutCopyright", L10n::aboutCopyright, false},
    };
    for (const auto& s : samples) {
        const QString en = english(s.text);
        const QString zh = chinese(s.text);
        // Emptiness needs its own checks, since the comparison below would miss it: an empty
        // Chinese text differs from a filled English one and passes with the flag false, and two
        // empty texts pass with it true.
        EXPECT_FALSE(en.isEmpty()) << s.key;
        EXPECT_FALSE(zh.isEmpty()) << s.key;
        // Compares two booleans, so it fails in both directions. batchCompleted gives "completed"
        // and "完成", so false meets false; aboutMadeWithLove gives one text twice, so true meets
        // true. A text left untranslated gives true against false.
        EXPECT_EQ(en == zh, s.sameInBothLanguages) << s.key;
    }
}

// Texts are compared whole, so blanks count: " files/s" keeps the one before the word while "个/秒"
// has none. Some rows agree in one language only: volPickerTotalCapacity and volPickerTotalLabel
// are both "Total: " in English but "总容量: " and "总量: " in Chinese, so merging the two functions
// would break a row.
TEST_F(TextTables, BlanksEscapesAndSymbolsSurviveAsWritten) {
    const struct {
        QString (*text)();
        // Held as UTF-8 bytes that u8() decodes at the comparison. The heart in aboutMadeWithLove
        // is two code points, U+2764 and the variation selector U+FE0F, followed by two blanks;
        // losing the selector is hard to see but fails.
        const char* en;
        const char* zh;
    } cases[] = {
        {L10n::batchCompleted, "completed", "完成"},
        {L10n::speedFilesPerSec, " files/s", "个/秒"},
        {L10n::progressFilesVerifiedSimple, " files", "个文件"},
        {L10n::feedbackNetworkFailed, "Network submission failed, saved locally: ", "网络提交失败，已保存到本地："},
        {L10n::contentSeparator, "  ·  Suffix: ", "  ·  后缀: "},
        {L10n::contentPrefixSuffix, "Prefix: ", "前缀: "},
        {L10n::destPickerMediaFilesLabel, "Media files (JPG, MOV, ARW…)", "素材文件 (JPG, MOV, ARW… )"},
        {L10n::volPickerTotalCapacity, "Total: ", "总容量: "},
        {L10n::volPickerTotalLabel, "Total: ", "总量: "},
        {L10n::namingRuleMonthDayCompact, "MMDD", "月日（数字）"},
        {L10n::conflictRenameShort, "Rename keep", "重命名保留"},
        {L10n::conflictAlwaysOverwrite, "Always overwrite", "始终覆盖目标文件"},
        {L10n::conflictAlwaysOverwriteShort, "Always overwrite", "始终覆盖"},
        {L10n::templateManagerDateFormatChinese, "YYYY年MM月DD日", "YYYY年MM月DD日"},
        {L10n::aboutMadeWithLove, "Made with \u2764\uFE0F  in China", "Made with \u2764\uFE0F  in China"},
        {L10n::settingsNotificationTestBody, "Notification permission granted ✅", "通知权限已启用 ✅"},
        {L10n::copierMediaFolderImage, "Images", "图片"},
        {L10n::copierMediaFolderVideo, "Videos", "视频"},
        {L10n::feedbackBugPlaceholder,
         "Describe how to reproduce the bug:\n1. What you did\n2. Expected result\n3. What actually happened",
         "请描述 Bug 的复现步骤：\n1. 做了什么操作\n2. 期望的结果\n3. 实际发生了什么"},
        {L10n::aboutTechValue5, "Free for life · No subscription · No in-app purchase", "终身免费 · 无订阅 · 无内购"},
    };
    // Rows carry no key, so a failure is identified by the texts themselves. The fixture header's
    // PrintTo puts them in quotes, which makes stray blanks at either end visible.
    for (const auto& c : cases) {
        EXPECT_EQ(english(c.text), u8(c.en));
        EXPECT_EQ(chinese(c.text), u8(c.zh));
    }
    // These functions take parameters and do not fit the table's pointer type. Count 3 and size "2
    // MB" give "3 | 2 MB" in English, while Chinese adds a counter word and puts two blanks on
    // each side of the bar.
    EXPECT_EQ(english([] { return L10n::pdfMediaCountWithSize(3, u8("2 MB")); }), u8("3 | 2 MB"));
    EXPECT_EQ(chinese([] { return L10n::pdfMediaCountWithSize(3, u8("2 MB")); }), u8("3 个  |  2 MB"));
    // The path lands in the middle of the text, with a blank line before and after it. The
    // adjacent literals form one string, so the break ending the first one separates the first two
    // bullets.
    EXPECT_EQ(english([] { return L10n::copierDestNotWritable(u8("/mnt/x")); }),
              u8("Destination folder is not writable\n\nPath: /mnt/x\n\nPlease check:\n• SMB/NAS connection is working\n"
                 "• Folder has write permission\n• Disk is not full or read-only"));
    // Only the start is checked: two line breaks and the warning sign, a single UTF-16 unit, make
    // up the three characters taken. Trimming the text would lose the breaks and fail here.
    EXPECT_EQ(english([] { return L10n::cleanupMissingCardsWarning(u8("A, B")); }).left(3), u8("\n\n⚠"));
    // The two functions share their Chinese wording but not their English one, so using one in
    // place of the other goes unnoticed until the language is English.
    EXPECT_EQ(chinese(L10n::cleanupShowInFinder), chinese(L10n::cleanupLocateInFinder));
    EXPECT_NE(english(L10n::cleanupShowInFinder), english(L10n::cleanupLocateInFinder));
}

// Texts that named a facility of another desktop now name the Linux one.
TEST_F(TextTables, NoTextNamesAnotherDesktopsFacilities) {
    // The list is kept by hand, and a text that is not in it is not searched. Functions with
    // parameters cannot be stored here, so one of them is checked after the loop.
    QString (*const texts[])() = {
        L10n::helpTopic2Desc,           L10n::helpTopic8Desc,         L10n::helpTopic9Desc,
        L10n::cleanupTrashPermissionHint, L10n::cleanupOpenPrivacySettings, L10n::cleanupLocateFolder,
        L10n::cleanupShowInFinder,      L10n::cleanupLocateInFinder,  L10n::settingsSHA256DescAS,
        L10n::settingsSHA256FasterOnAS, L10n::settingsExportMessage,  L10n::contentCmdReturnConfirm,
        L10n::cardPickerShowInFinder,   L10n::volPickerShowInFinder,  L10n::aboutPain1,
        L10n::aboutAdvTitle1,           L10n::aboutAdvDesc1,          L10n::aboutAdvDesc2,
        L10n::aboutAdvDesc4,            L10n::aboutTechValue4,        L10n::aboutVersion150,
        L10n::aboutVersion140,          L10n::aboutVersion110,
    };
    // Matching is case-sensitive and finds a term anywhere in the text. \bMac\b has word bounds,
    // so "Machine" passes, while Command and Option have none, so "Options" counts as a hit too.
    // The bracketed class at the end matches any one of its key symbols.
    const QRegularExpression foreign(
        u8("Finder|访达|macOS|\\bMac\\b|Apple|Full Disk|完整磁盘|System Settings|Keychain|钥匙串|DMG|Command|Option|[⌘⌥⌃]"));
    for (auto text : texts) {
        // A braced list is evaluated left to right, so the English text is fetched before the
        // language switches to Chinese. The array holds no names, which is why a failure prints
        // the text.
        for (const QString& t : {english(text), chinese(text)}) EXPECT_FALSE(foreign.match(t).hasMatch()) << t.toStdString();
    }
    // Only the English form is searched. The Chinese one is compared whole in the next check,
    // which rules out the foreign words as well and shows that the name goes inside the corner
    // brackets.
    EXPECT_FALSE(foreign.match(english([] { return L10n::cleanupShowInFinderWithName(u8("CARD")); })).hasMatch());
    EXPECT_EQ(chinese([] { return L10n::cleanupShowInFinderWithName(u8("CARD")); }), u8("在文件管理器中查看「CARD」"));
    // The search above proves only what is absent; this asks for the replacement, a shortcut
    // written with Ctrl, at the very start of the text.
    EXPECT_TRUE(english(L10n::helpTopic9Desc).startsWith(u8("Default shortcut is Ctrl+C.")));
}

}  // namespace
